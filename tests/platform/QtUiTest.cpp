// The program's own dialogs and rules of QtUi that hold whatever answers a person gives.
#include "platform/ui/Language.h"
#include "platform/widgets/QtUi.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

namespace {

TEST(QtUiSaveFile, ANameWithoutExtensionGetsTheFiltersOne)
{
    const struct {
        const char* typed;
        const char* filter;
        const char* result;
    } cases[] = {
        {"/d/Presse", "Texte RTF (*.rtf)", "/d/Presse.rtf"},
        {"/d/Rangliste", "Excel Tabelle (*.xlsx)", "/d/Rangliste.xlsx"},
        {"/d/fête", "Banque de données Vantrel (*.mdb)", "/d/fête.mdb"},
        {"/d/Presse.txt", "Texte RTF (*.rtf)", "/d/Presse.txt"},   // an extension of its own stays
        {"/d.x/Presse", "Texte RTF (*.rtf)", "/d.x/Presse.rtf"}, // a point in a folder is none
        {"/d/liste", "Liste (*_stl.csv)", "/d/liste.csv"},
        {"/d/a", "Tableaux (*.xlsx *.xls);;Tous (*.*)", "/d/a.xlsx"}, // the first pattern
        {"/d/a", "Tous les fichiers (*.*)", "/d/a"},
        {"/d/a", "Tous les fichiers (*)", "/d/a"},
        {"/d/a", "", "/d/a"},
        {"", "Texte RTF (*.rtf)", ""}, // cancelled stays cancelled
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::withFilterSuffix(QString::fromUtf8(c.typed), QString::fromUtf8(c.filter)),
                  QString::fromUtf8(c.result))
            << c.typed << " | " << c.filter;
    // The scripted dialog answers as the real one does.
    ui::ScriptedUi scripted;
    scripted.answerFile(QStringLiteral("/d/Presse"));
    EXPECT_EQ(scripted.saveFile(QStringLiteral("Presse"), QStringLiteral("/d"), QStringLiteral("Texte RTF (*.rtf)"), {}),
              QStringLiteral("/d/Presse.rtf"));
}

// Where print jobs become files, the printer dialog is the program's own: it shows the folder and
// the name the job will get for the printer chosen, in the program's language (Qt's own button too),
// and nothing else to fill in.
TEST(QtUiPrintDialog, JobsWrittenAsFilesShowTheirFolderAndName)
{
    const struct {
        ui::Language language;
        const char* title;
        const char* buttons;
    } cases[] = {
        {ui::Language::French, "Imprimer", "&Imprimer|Annuler"},
        {ui::Language::English, "Print", "&Print|Cancel"},
    };
    for (const auto& c : cases) {
        ui::setLanguage(c.language);
        const QString folder = testenv::freshDir(QStringLiteral("jobs"));
        ui::PrintFiles files{{QStringLiteral("Bureau"), QStringLiteral("Etiquettes")},
                             [&folder](const QString& printer) {
                                 return QDir(folder).filePath(QStringLiteral("Reçu - ") + printer + QStringLiteral(".pdf"));
                             }};
        QStringList seen;
        QString title;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            const auto read = [&] {
                const auto* where = dialog->findChild<QLabel*>(QStringLiteral("lblDossier"));
                const auto* file = dialog->findChild<QLabel*>(QStringLiteral("lblFichier"));
                return where && file ? where->text() + u'|' + file->text() : QString();
            };
            seen << read();
            auto* printer = dialog->findChild<QComboBox*>();
            ASSERT_NE(printer, nullptr);
            printer->setCurrentText(QStringLiteral("Etiquettes"));
            seen << read();
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            seen << buttons->button(QDialogButtonBox::Ok)->text() + u'|'
                        + buttons->button(QDialogButtonBox::Cancel)->text();
            buttons->button(QDialogButtonBox::Ok)->click();
        });
        ui::QtUi qt;
        QPrinter printer;
        QString name = QStringLiteral("Bureau");
        EXPECT_TRUE(qt.printDialog(printer, name, &files));
        EXPECT_EQ(name, QStringLiteral("Etiquettes"));
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        ASSERT_EQ(seen.size(), 3);
        const QString shownFolder = QDir::toNativeSeparators(folder);
        EXPECT_EQ(seen[0], shownFolder + QStringLiteral("|Reçu - Bureau.pdf"));
        EXPECT_EQ(seen[1], shownFolder + QStringLiteral("|Reçu - Etiquettes.pdf"));
        EXPECT_EQ(seen[2], QString::fromUtf8(c.buttons));
        EXPECT_TRUE(printer.outputFileName().isEmpty());
    }
    // Qt's own texts again for the tests that follow.
    ui::setLanguage(ui::Language::English);
}

// The font dialog lists the installed families: a layout's face opens on the family that stands
// in for it, with its size and style, and OK on it as it was gives back exactly what came in.
TEST(QtUiFontDialog, AFaceOfTheTableOpensOnItsStandInAndComesBackUnchanged)
{
    const struct {
        ui::FontChoice start;
        const char* family; // what the dialog shows
        const char* style;
    } cases[] = {
        {{QStringLiteral("Arial"), 16, true, false, false, false}, "Liberation Sans", "Bold"},
        {{QStringLiteral("Times New Roman"), 10.5, false, true, true, false}, "Liberation Serif", "Italic"},
        {{QStringLiteral("DejaVu Sans"), 9, false, false, false, true}, "DejaVu Sans", "Book"},
    };
    for (const auto& c : cases) {
        QFont shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = dialog->currentFont();
            dialog->accept();
        });
        ui::QtUi qt;
        ui::FontChoice font = c.start;
        ASSERT_TRUE(qt.chooseFont(font)) << c.family;
        EXPECT_EQ(shown.family(), QLatin1String(c.family));
        EXPECT_EQ(shown.styleName().isEmpty() ? QFontDatabase::styleString(shown) : shown.styleName(),
                  QLatin1String(c.style))
            << c.family;
        EXPECT_EQ(font.name, c.start.name);
        EXPECT_EQ(font.size, c.start.size) << c.family;
        EXPECT_EQ(font.bold, c.start.bold) << c.family;
        EXPECT_EQ(font.italic, c.start.italic) << c.family;
        EXPECT_EQ(font.underline, c.start.underline) << c.family;
        EXPECT_EQ(font.strikeOut, c.start.strikeOut) << c.family;
    }
}

} // namespace
