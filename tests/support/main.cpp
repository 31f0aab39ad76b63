// Test main: an offscreen application whose HOME and XDG folders lie in a temporary folder, so
// settings, desktop and storage folder never touch the real ones.
#include "platform/browser/ReportPane.h"
#include "platform/widgets/QtUi.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
    QByteArray platform = "offscreen";
    // A screen of another size, for a test run in a process of its own (testenv::onScreenOfSize).
    if (const QList<QByteArray> size = qgetenv(testenv::kScreenVariable).split('x'); size.size() == 2) {
        const QString config = home.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": )" + size[0] + R"(, "height": )"
                          + size[1] + "}]}")
                   < 0)
            return 2;
        file.close();
        platform += ":configfile=" + config.toUtf8();
    }
    qputenv("QT_QPA_PLATFORM", platform);
    qputenv("TZ", "Europe/Zurich");
    browser::prepareApplication();
    QApplication app(argc, argv);
    // What a test does not script reaches the Qt services, as in the program.
    ui::installQtUi();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
