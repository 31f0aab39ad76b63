#pragma once

#include <QString>

// The application's settings: named text values in the section "Settings" of an INI file in the
// user's XDG config folder. No cache: every read and write goes to the file.
namespace settings {

QString get(const QString& key, const QString& defaultValue = QString());
void set(const QString& key, const QString& value);
void remove(const QString& key);
bool contains(const QString& key);

// The program's folder in the user's XDG config folder ($XDG_CONFIG_HOME/Vantrel).
QString configFolder();

// The INI file in use; tests point it into a temporary folder.
QString filePath();
void setFilePath(const QString& path);

} // namespace settings
