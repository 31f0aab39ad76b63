#include "platform/browser/ReportPane.h"

#include <QCoreApplication>
#include <QList>

#include <unistd.h>

namespace browser {

void prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium refuses to start its sandbox for root; the pane only shows local files with
    // scripts off, so it runs without one rather than not at all.
    if (::geteuid() == 0) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
        if (!flags.split(' ').contains("--no-sandbox"))
            flags = flags.isEmpty() ? QByteArray("--no-sandbox") : flags + " --no-sandbox";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

} // namespace browser
