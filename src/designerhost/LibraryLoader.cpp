/*
 * Finds the designer library, loads it into the process, has it register itself and creates the
 * designer object. That object is looked up by its registered name, so registerLibrary() goes
 * before createDesigner().
 */
#include "designerhost/LibraryLoader.h"

#include "designer/server/QnDesign.h"
#include "platform/com/Activation.h"
#include "platform/settings/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace designerhost {

QString libraryPath()
{
    // An empty variable counts as unset. The fallback starts from the program's folder, not the
    // working directory: /opt/app/bin gives /opt/app/bin/../lib/libsarvik2.so.
    const QString path = qEnvironmentVariable("SARVIK2_LIBRARY");
    if (!path.isEmpty())
        return path;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../lib/libsarvik2.so"));
}

bool registerLibrary(const QString& path, QString* failure)
{
    // The handle is not closed, so the library's code stays loaded for the objects made from it.
    // RTLD_NOW makes unresolved symbols fail here, not at a later call.
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!module) {
        *failure = QStringLiteral("The library \"%1\" cannot be loaded: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    auto registerServer = reinterpret_cast<com::DllRegisterServerFn>(dlsym(module, "DllRegisterServer"));
    if (!registerServer) {
        *failure = QStringLiteral("The library \"%1\" has no DllRegisterServer.").arg(path);
        return false;
    }
    const com::HRESULT hr = registerServer();
    if (com::FAILED(hr)) {
        *failure = QStringLiteral("Sarvik2 could not be registered (0x%1): the registry file \"%2\" cannot be read or written.")
                       .arg(quint32(hr), 8, 16, QLatin1Char('0'))
                       .arg(registry::filePath());
        return false;
    }
    return true;
}

com::HRESULT createDesigner(sarvik2::IQnDesign** designer, QString* failure)
{
    return com::createInstance(QString::fromLatin1(sarvik2::kDesignerProgId), sarvik2::IID_IQnDesign,
                               reinterpret_cast<void**>(designer), failure);
}

} // namespace designerhost
