// Test main: an offscreen application whose HOME and XDG folders lie in a temporary folder, so
// settings, desktop and storage folder never touch the real ones.
#include "platform/browser/ReportPane.h"
#include "platform/widgets/QtUi.h"

#include <QApplication>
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Europe/Zurich");
    browser::prepareApplication();
    QApplication app(argc, argv);
    // What a test does not script reaches the Qt services, as in the program.
    ui::installQtUi();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
