#pragma once

#include <QString>
#include <QStringList>

// The user's folders, the program folder and the file-system roots, as Linux has them.
namespace shell {

// The user's home folder.
QString homeFolder();
// The XDG desktop folder when it exists, else the home folder.
QString desktopFolder();
// The XDG documents folder when it exists, else the home folder.
QString documentsFolder();
// The user profile: the home folder.
QString profileFolder();
// The folder of the running executable; the environment variable VANTREL_PROGRAM_DIR overrides it.
// Templates, mapping files and the like lie beside the program.
QString programFolder();

// Creates one folder, not its parents. Returns "" on success, else a French description of what
// failed (as a person reads it in a message box).
QString makeFolder(const QString& path);

// The roots that stand in for drives: "/" and the mount points of the real file systems (removable
// media, network shares), "/" first.
QStringList driveRoots();
// The root of driveRoots() under which the path lies ("/" when no other holds it).
QString driveOf(const QString& path);

} // namespace shell
