/*
 * Stores text settings in one group of an INI file and supplies the config folder that the
 * registry store also uses. Each access opens its own QSettings on the current path, so an
 * override applies from the next call. Changes go through store, which reports a failed write to
 * the user.
 */
#include "platform/settings/Settings.h"
#include "platform/ui/UiServices.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace settings {

namespace {

QString& settingsOverridePath()
{
    static QString path;
    return path;
}

const QString kSection = QStringLiteral("Settings/");

// Writes the change through; a file that cannot be written is told, or the choice would vanish unseen.
void store(QSettings& s)
{
    // Without sync() the write would wait for the destructor, too late for status() to show its
    // failure.
    s.sync();
    if (s.status() != QSettings::NoError)
        ui::Ui().msgBox(QStringLiteral("Les réglages ne peuvent pas être enregistrés dans %1.")
                            .arg(QDir::toNativeSeparators(s.fileName())),
                        ui::Icon::Exclamation);
}

} // namespace

QString configFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Set but empty counts as unset.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Vantrel");
}

QString filePath()
{
    if (!settingsOverridePath().isEmpty())
        return settingsOverridePath();
    return configFolder() + QStringLiteral("/Vantrel.ini");
}

// Moves only the INI file; configFolder stays the same.
void setFilePath(const QString& path)
{
    settingsOverridePath() = path;
}

QString get(const QString& key, const QString& defaultValue)
{
    QSettings s(filePath(), QSettings::IniFormat);
    const QVariant v = s.value(kSection + key);
    // A stored empty string is valid and is returned; the default stands in only for a missing
    // key.
    return v.isValid() ? v.toString() : defaultValue;
}

void set(const QString& key, const QString& value)
{
    QSettings s(filePath(), QSettings::IniFormat);
    s.setValue(kSection + key, value);
    store(s);
}

void remove(const QString& key)
{
    QSettings s(filePath(), QSettings::IniFormat);
    // QSettings also removes keys nested below this one.
    s.remove(kSection + key);
    store(s);
}

bool contains(const QString& key)
{
    QSettings s(filePath(), QSettings::IniFormat);
    return s.contains(kSection + key);
}

} // namespace settings
