#include "platform/settings/Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace settings {

namespace {

QString& overridePath()
{
    static QString path;
    return path;
}

const QString kSection = QStringLiteral("Settings/");

} // namespace

QString configFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Vantrel");
}

QString filePath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return configFolder() + QStringLiteral("/Vantrel.ini");
}

void setFilePath(const QString& path)
{
    overridePath() = path;
}

QString get(const QString& key, const QString& defaultValue)
{
    QSettings s(filePath(), QSettings::IniFormat);
    const QVariant v = s.value(kSection + key);
    return v.isValid() ? v.toString() : defaultValue;
}

void set(const QString& key, const QString& value)
{
    QSettings s(filePath(), QSettings::IniFormat);
    s.setValue(kSection + key, value);
    s.sync();
}

void remove(const QString& key)
{
    QSettings s(filePath(), QSettings::IniFormat);
    s.remove(kSection + key);
    s.sync();
}

bool contains(const QString& key)
{
    QSettings s(filePath(), QSettings::IniFormat);
    return s.contains(kSection + key);
}

} // namespace settings
