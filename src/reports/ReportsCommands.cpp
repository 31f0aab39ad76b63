/*
 * Ties three menu names to their handlers in the given main window, then connects the batch
 * printing to the same window; the table is built once, on the first call.
 */
#include "reports/ReportsCommands.h"

#include "mainwindow/CommandTable.h"
#include "reports/BatchPrint.h"
#include "reports/EvaluateCommand.h"
#include "reports/GroupedEvaluation.h"

void registerReportsCommands(frmmirel& w)
{
    static const mainwindow::CommandTable commands = {
        {"mnuAuswAuswerten", reports::mnuAuswAuswerten_Click},
        {"mnuAuswGruppiert", reports::mnuAuswGruppiert_Click},
        {"mnuDatDruck", reports::mnuDatDruck_Click},
    };
    mainwindow::setCommands(w, commands);
    reports::connectBatchPrint(w);
}
