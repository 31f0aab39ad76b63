/*
 * Gives Qt's dialogs French words through one translator installed on the application. A lookup
 * tries the constant table first, by exact context and source text, and passes misses to a second
 * translator loaded from Qt's own French catalogue. When that has nothing either, its null string
 * makes Qt go on to its other translators and finally to the source text. The application object
 * must exist before installation, since it becomes the translator's parent.
 */
#include "platform/ui/FrenchQtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace ui {

namespace {

struct Text {
    const char* context;
    // Compared byte for byte, so the & of the shortcut key, the %1 and the line breaks must stand
    // exactly as in Qt's text.
    const char* source;
    // UTF-8; keeps any %1 of the source, which the dialog fills in after translation.
    const char* french;
};

// Qt's own source texts, by the context that translates them.
constexpr Text kTexts[] = {
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Save", "Enregistrer"},
    {"QPlatformTheme", "Save All", "Tout enregistrer"},
    {"QPlatformTheme", "Open", "Ouvrir"},
    {"QPlatformTheme", "&Yes", "&Oui"},
    {"QPlatformTheme", "Yes to &All", "Oui à &tout"},
    {"QPlatformTheme", "&No", "&Non"},
    {"QPlatformTheme", "N&o to All", "Non à t&out"},
    {"QPlatformTheme", "Abort", "Abandonner"},
    {"QPlatformTheme", "Retry", "Réessayer"},
    {"QPlatformTheme", "Ignore", "Ignorer"},
    {"QPlatformTheme", "Close", "Fermer"},
    {"QPlatformTheme", "Cancel", "Annuler"},
    {"QPlatformTheme", "Discard", "Ne pas enregistrer"},
    {"QPlatformTheme", "Help", "Aide"},
    {"QPlatformTheme", "Apply", "Appliquer"},
    {"QPlatformTheme", "Reset", "Réinitialiser"},
    {"QPlatformTheme", "Restore Defaults", "Valeurs par défaut"},
    {"QFileDialog", "Look in:", "Regarder dans:"},
    {"QFileDialog", "File &name:", "&Nom du fichier:"},
    {"QFileDialog", "Files of type:", "Type de fichier:"},
    {"QFileDialog", "&Open", "&Ouvrir"},
    {"QFileDialog", "&Save", "&Enregistrer"},
    {"QFileDialog", "&Choose", "&Choisir"},
    {"QFileDialog", "Directory:", "Dossier:"},
    {"QFileDialog", "Back", "Précédent"},
    {"QFileDialog", "Forward", "Suivant"},
    {"QFileDialog", "Parent Directory", "Dossier parent"},
    {"QFileDialog", "Create New Folder", "Nouveau dossier"},
    {"QFileDialog", "List View", "Liste"},
    {"QFileDialog", "Detail View", "Détails"},
    {"QFileSystemModel", "Name", "Nom"},
    {"QFileSystemModel", "Size", "Taille"},
    {"QFileSystemModel", "Type", "Type"},
    {"QFileSystemModel", "Date Modified", "Modifié le"},
    {"QFileSystemModel", "Computer", "Ordinateur"},
    {"QAbstractFileIconProvider", "Folder", "Dossier"},
    {"QPrintDialog", "Print", "Imprimer"},
    {"QPrintDialog", "&Print", "&Imprimer"},
    {"QPrintDialog", "&Options >>", "&Options >>"},
    {"QPrintDialog", "&Options <<", "&Options <<"},
    {"QPrintDialog", "Print to File (PDF)", "Imprimer dans un fichier (PDF)"},
    {"QPrintDialog", "Local file", "Fichier local"},
    {"QPrintDialog", "Write PDF file", "Ecrire un fichier PDF"},
    {"QPrintDialog", "%1 already exists.\nDo you want to overwrite it?",
     "Le fichier %1 existe déjà.\nVoulez-vous le remplacer?"},
    {"QPrintDialog", "%1 is a directory.\nPlease choose a different file name.",
     "%1 est un dossier.\nVeuillez choisir un autre nom de fichier."},
    {"QPrintDialog", "File %1 is not writable.\nPlease choose a different file name.",
     "Le fichier %1 ne peut pas être écrit.\nVeuillez choisir un autre nom de fichier."},
    {"QPrintWidget", "Printer", "Imprimante"},
    {"QPrintWidget", "&Name:", "&Nom:"},
    {"QPrintWidget", "P&roperties", "P&ropriétés"},
    {"QPrintWidget", "Location:", "Emplacement:"},
    {"QPrintWidget", "Type:", "Type:"},
    {"QPrintWidget", "Output &file:", "&Fichier de sortie:"},
    {"QPrintPreviewDialog", "Print Preview", "Aperçu avant impression"},
};

// The table's words first; every other text of Qt's dialogs (their refusals, tool tips, menus) in
// Qt's own French translation, which the system's Qt translations package brings.
class FrenchQtTexts : public QTranslator {
public:
    // If the catalogue cannot be loaded, m_qtbase stays empty and only the table's texts are
    // French.
    explicit FrenchQtTexts(QObject* parent)
        : QTranslator(parent)
    {
        (void)m_qtbase.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    // This object loads no catalogue into itself, so the base class would call it empty, and
    // QCoreApplication sends no LanguageChange event for an empty translator.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        if (!context || !sourceText)
            return QString();
        // "Save" under QPlatformTheme gives "Enregistrer", "&Save" under QFileDialog gives
        // "&Enregistrer". A row equal to its source, such as "OK", still ends the search here.
        for (const Text& t : kTexts)
            if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, sourceText) == 0)
                return QString::fromUtf8(t.french);
        return m_qtbase.translate(context, sourceText, disambiguation, n);
    }

private:
    // Not installed itself; it is reached only through translate() above.
    QTranslator m_qtbase;
};

} // namespace

QTranslator* installFrenchQtTexts()
{
    // installTranslator() takes no ownership, so it is the parent that deletes the translator with
    // the application. Each call adds another one; setLanguage() avoids a second by keeping the
    // first in a QPointer.
    auto* translator = new FrenchQtTexts(QCoreApplication::instance());
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace ui
