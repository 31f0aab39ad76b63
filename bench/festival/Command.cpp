// The Evaluate command end to end on the festival database: the main window offscreen, the
// profile selected in its tree, the run and the single-programme list of every shooter written
// into the Reports folder and shown in the report pane.

#include "CommandWiring.h"
#include "Command.h"

#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/browser/ReportPane.h"
#include "platform/settings/Settings.h"
#include "reports/EvaluateCommand.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

double commandSeconds(const QString& databasePath, int profile, const QString& workFolder)
{
    settings::setFilePath(QDir(workFolder).filePath(QStringLiteral("Vantrel.ini")));
    settings::set(setting::Ablageverzeichnis, workFolder);
    gConnection = std::make_shared<db::Connection>(databasePath);
    gDBPath = databasePath;

    double seconds = -1;
    {
        frmmirel w;
        registerAllCommands(w);
        LadenListen();
        QTreeWidgetItem* node = mainwindow::findNode(w.treAuswertung, mainwindow::nodeKey(mainwindow::keys::Ausw, profile));
        if (!node) {
            std::fprintf(stderr, "profile node not found\n");
        } else {
            w.treAuswertung->setCurrentItem(node);
            QElapsedTimer t;
            t.start();
            const bool done = reports::Evaluate(w);
            seconds = t.nsecsElapsed() / 1e9;
            const QFileInfoList written = QDir(workFolder + QStringLiteral("/Vantrel Ablage/Reports")).entryInfoList(QDir::Files);
            std::printf("command %s; %lld report(s), %lld bytes\n", done ? "done" : "failed", qint64(written.size()),
                        written.isEmpty() ? 0LL : qint64(written.first().size()));
        }
    }
    gConnection.reset();
    gDBPath.clear();
    settings::setFilePath(QString());
    return seconds;
}

std::unique_ptr<QWidget> startReportEngine()
{
    return std::unique_ptr<QWidget>(browser::createReportPane());
}
