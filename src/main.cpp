#include "CommandWiring.h"
#include "mainwindow/SubMain.h"
#include "platform/browser/ReportPane.h"
#include "platform/ui/FrenchQtTexts.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The report pane's engine takes its settings before the application exists.
    browser::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    ui::installFrenchQtTexts();
    if (!SubMain(registerAllCommands))
        return 0;
    return app.exec();
}
