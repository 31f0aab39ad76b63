/*
 * Decides where the storage folder lies, builds the paths in it and creates what is missing.
 * SettleAblage picks the base and stores it in the settings; AblageBase asks the settings at each
 * call, and AblageFolder builds on that, so no path is kept here. CreateAblage works only from the
 * base it is given, which is why SettleAblage passes it on.
 */
#include "app/Ablage.h"

#include "app/FieldShooting.h"
#include "app/SettingsKeys.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Folders.h"
#include "platform/ui/UiServices.h"

#include <QDir>
#include <QFileInfo>

QString GetSpecialFolder(int id)
{
    switch (id) {
    case CSIDL_DESKTOP:
        return shell::desktopFolder();
    case CSIDL_PERSONAL:
        return shell::documentsFolder();
    case CSIDL_PROFILE:
        return shell::profileFolder();
    case CSIDL_PROGRAM_FILES:
        return QFileInfo(shell::programFolder()).absolutePath();
    default:
        return QString();
    }
}

bool IsProgramInstallFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // Cleaning makes spellings comparable: "/opt/x/../app/" becomes "/opt/app". The comparison is
    // by text alone.
    const QString clean = QDir::cleanPath(folder);
    return clean == shell::programFolder()
        || clean == QDir::cleanPath(GetSpecialFolder(CSIDL_PROGRAM_FILES) + QStringLiteral("/Vantrel"));
}

QString AblagePath(const QString& base, const QString& subfolder)
{
    QString path = base.isEmpty() ? GetSpecialFolder(CSIDL_DESKTOP) : base;
    // Adds the slash only where it is missing, so "/home/a" and "/home/a/" give the same path and
    // the root does not get two.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += kAblageName;
    if (!subfolder.isEmpty())
        path += QLatin1Char('/') + subfolder;
    return path;
}

QString AblageBase()
{
    const QString base = settings::get(setting::Ablageverzeichnis);
    return base.isEmpty() ? GetSpecialFolder(CSIDL_DESKTOP) : base;
}

QString AblageFolder(const QString& subfolder)
{
    return AblagePath(AblageBase(), subfolder);
}

void CreateAblage(const QString& base)
{
    // The storage folder heads the list because the subfolders lie inside it.
    QStringList folders{AblagePath(base)};
    for (const QString& sub : kAblageSubfolders)
        folders << AblagePath(base, sub);
    for (const QString& folder : folders) {
        if (QFileInfo(folder).isDir())
            continue;
        const QString error = shell::makeFolder(folder);
        if (!error.isEmpty())
            ui::Ui().msgBox(error, ui::Icon::Exclamation, ui::Buttons::OK);
    }
}

QString AblageNotice(const QString& desktop)
{
    // Without a desktop folder the storage folder lies in the home folder: say where it is.
    if (QDir::cleanPath(desktop) == shell::homeFolder())
        return QStringLiteral("Les fichiers de fichier se trouvent dans le dossier %1 avec le nom 'Vantrel Ablage'.")
            .arg(QDir::toNativeSeparators(desktop));
    return QStringLiteral("Les fichiers de fichier se trouvent sur le Desktop avec le nom 'Vantrel Ablage'.");
}

void SettleAblage(const QString& dbTemplate)
{
    // A settled base returns early and leaves the settings untouched. A field-shooting database
    // skips this block, so its desktop base replaces whatever was stored.
    if (!fieldshooting::isKind(dbTemplate)) {
        const QString base = settings::get(setting::Ablageverzeichnis);
        if (!base.isEmpty()) {
            CreateAblage(base);
            return;
        }
    }
    const QString desktop = GetSpecialFolder(CSIDL_DESKTOP);
    settings::set(setting::Ablageverzeichnis, desktop);
    settings::set(setting::Ablageoption, QStringLiteral("4"));
    CreateAblage(desktop);
    // The notice comes after CreateAblage, so messages about folders that could not be made appear
    // before it.
    if (fieldshooting::isKind(dbTemplate))
        ui::Ui().msgBox(AblageNotice(desktop), ui::Icon::Information, ui::Buttons::OK);
}
