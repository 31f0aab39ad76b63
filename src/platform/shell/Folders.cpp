/*
 * Resolves the user's and program's folders, creates single folders and picks the mount points
 * that act as drives. The desktop and documents lookups share one helper that falls back to the
 * home folder, so a missing XDG folder still gives a usable path. driveOf asks driveRoots afresh
 * on each call, so its answer follows mounts and unmounts.
 */
#include "platform/shell/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace shell {

namespace {

QString existingOrHome(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    if (!path.isEmpty() && QFileInfo(path).isDir())
        return QDir::cleanPath(path);
    return homeFolder();
}

} // namespace

QString homeFolder()
{
    return QDir::cleanPath(QDir::homePath());
}

QString desktopFolder()
{
    return existingOrHome(QStandardPaths::DesktopLocation);
}

QString documentsFolder()
{
    return existingOrHome(QStandardPaths::DocumentsLocation);
}

QString profileFolder()
{
    return homeFolder();
}

QString programFolder()
{
    const QString overridden = qEnvironmentVariable("VANTREL_PROGRAM_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(QDir(overridden).absolutePath());
    // applicationDirPath needs the application object; a call made before it exists goes on to the
    // /proc link instead.
    if (QCoreApplication::instance())
        return QDir::cleanPath(QCoreApplication::applicationDirPath());
    // Section 0 to -2 drops the last part: "/opt/app/run" gives "/opt/app".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString makeFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0777) == 0)
        return QString();
    // errno is read straight after mkdir, before another call can change it.
    switch (errno) {
    case EEXIST:
        return QStringLiteral("Le fichier existe déjà: %1").arg(path);
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Chemin d'accès introuvable: %1").arg(path);
    case EACCES:
    case EPERM:
        return QStringLiteral("Permission refusée: %1").arg(path);
    case EROFS:
        return QStringLiteral("Le support est protégé en écriture: %1").arg(path);
    case ENOSPC:
        return QStringLiteral("Disque plein: %1").arg(path);
    default:
        return QStringLiteral("Erreur d'accès au chemin/fichier: %1").arg(path);
    }
}

QStringList driveRoots()
{
    static const QStringList pseudo = {"proc",   "sysfs",  "devtmpfs", "devpts",  "cgroup",    "cgroup2",
                                       "securityfs", "pstore", "debugfs", "tracefs", "mqueue", "hugetlbfs",
                                       "fusectl", "configfs", "bpf",     "autofs",  "binfmt_misc", "overlay",
                                       "tmpfs",  "efivarfs", "nsfs",    "squashfs", "ramfs",   "rpc_pipefs"};
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        const QString root = s.rootPath();
        if (!s.isValid() || !s.isReady() || root == QLatin1String("/"))
            continue;
        if (pseudo.contains(QString::fromLatin1(s.fileSystemType())))
            continue;
        // Under /run just the removable media count: "/run/media/u/KEY" stays, "/run/user/1000"
        // goes.
        const bool system = root.startsWith(QLatin1String("/proc")) || root.startsWith(QLatin1String("/sys"))
            || root.startsWith(QLatin1String("/dev")) || root.startsWith(QLatin1String("/boot"))
            || (root.startsWith(QLatin1String("/run/")) && !root.startsWith(QLatin1String("/run/media/")));
        if (system || !QFileInfo(root).isDir())
            continue;
        // One folder can be mounted over more than once; it is listed a single time.
        if (!roots.contains(root))
            roots << root;
    }
    // The list holds at least "/", so begin() + 1 is valid, and "/" keeps its first place.
    std::sort(roots.begin() + 1, roots.end());
    return roots;
}

QString driveOf(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    QString best = QStringLiteral("/");
    for (const QString& root : driveRoots()) {
        if (root == QLatin1String("/"))
            continue;
        // The added slash keeps "/mnt/usb2/a" out of "/mnt/usb". Among nested roots the longest
        // wins: with "/mnt" and "/mnt/usb", the path "/mnt/usb/a" gives "/mnt/usb".
        if ((clean == root || clean.startsWith(root + QLatin1Char('/'))) && root.size() > best.size())
            best = root;
    }
    return best;
}

} // namespace shell
