#include "platform/browser/PaneEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace browser {

namespace {

QString& libraryOverride()
{
    static QString path;
    return path;
}

// Beside the library that holds this code, where the build and an installation put it, by its
// absolute path: another file of that name on the library path is never taken instead. (Only when
// that library cannot be told is the name looked up as a linked library's would be.)
QString engineLibraryPath()
{
    if (!libraryOverride().isEmpty())
        return libraryOverride();
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&createPaneEngine), &info) || !info.dli_fname)
        return QString::fromLatin1(kPaneEngineLibrary);
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath(
        QString::fromLatin1(kPaneEngineLibrary));
}

} // namespace

PaneEngine* createPaneEngine(QWidget* parent, QString* error)
{
    // Resolved once per path; a failed load is tried again on the next call.
    static CreatePaneEngine create = nullptr;
    static QString loadedFrom;
    const QString path = engineLibraryPath();
    if (!create || path != loadedFrom) {
        // The engine cannot be unloaded once it has started: a loaded engine library is never closed.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        auto found = handle ? reinterpret_cast<CreatePaneEngine>(dlsym(handle, kPaneEngineFactory)) : nullptr;
        if (!found) {
            const char* why = dlerror();
            if (error)
                *error = QStringLiteral("Le navigateur des rapports ne peut pas être chargé: ")
                         + (why ? QString::fromLocal8Bit(why) : QDir::toNativeSeparators(path));
            if (handle)
                dlclose(handle);
            return nullptr;
        }
        create = found;
        loadedFrom = path;
    }
    return create(parent);
}

void setEngineLibraryForTests(const QString& path)
{
    libraryOverride() = path;
}

} // namespace browser
