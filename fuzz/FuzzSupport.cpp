#include "FuzzSupport.h"

#include "designer/server/Module.h"
#include "platform/settings/Registry.h"
#include "platform/ui/ScriptedUi.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

std::vector<void (*)()>& warmUps()
{
    static std::vector<void (*)()> list;
    return list;
}

} // namespace

bool beforeFirstInput(void (*warm)())
{
    warmUps().push_back(warm);
    return true;
}

void startLibrary()
{
    static const bool started = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtFatalMsg)
                finding(qPrintable(message));
        });
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        // Kept for the life of the process, as the library it serves.
        static QApplication* app = new QApplication(argc, argv);
        static QTemporaryDir folder;
        registry::setFilePath(folder.filePath(QStringLiteral("registry.json")));
        static ui::ScriptedUi answers;
        ui::setUi(&answers);
        sarvik2::attachLibrary(QLocale(QLocale::English, QLocale::UnitedStates));
        // At the exit, before the static objects go: the library's own detach at its unload, with
        // the application still there, would run after the objects it tears down are gone.
        std::atexit([] {
            sarvik2::detachLibrary();
            delete app;
        });
        return true;
    }();
    (void)started;
}

QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

std::vector<com::ComPtr<com::IStream>> streamsOver(const QByteArray& bytes)
{
    return {streamOver(bytes), pngfixtures::memoryStreamOver(bytes)};
}

com::ComPtr<sarvik2::CHeapStream> newStream()
{
    return com::ComPtr<sarvik2::CHeapStream>::attach(new sarvik2::CHeapStream);
}

void finding(const char* what)
{
    std::fprintf(stderr, "finding: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startLibrary();
    for (void (*warm)() : fuzz::warmUps())
        warm();
    return 0;
}
