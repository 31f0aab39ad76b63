/*
 * Prepares the browser engine, creates the Qt application, sets up interface services, language
 * and dialog fitting, then passes the command registration to SubMain; the event loop starts only
 * if SubMain returns true.
 */
#include "CommandWiring.h"
#include "mainwindow/SubMain.h"
#include "platform/browser/ReportPane.h"
#include "platform/ui/Language.h"
#include "platform/widgets/QtUi.h"
#include "platform/widgets/ScreenFit.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The report pane's engine takes its settings before the application exists.
    browser::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    ui::installQtUi();
    ui::setLanguage(ui::Language::French);
    ui::fitDialogsToScreen();
    if (!SubMain(registerAllCommands))
        return 0;
    return app.exec();
}
