#include "reports/ReportsCommands.h"

#include "reports/BatchPrint.h"
#include "reports/EvaluateCommand.h"
#include "reports/GroupedEvaluation.h"
#include "reports/frmTagesliste.h"

void registerReportsCommands(frmmirel& w)
{
    reports::installEvaluateCommand(w);
    reports::installGroupedEvaluationCommand(w);
    reports::installDayListCommand(w);
    reports::installBatchPrint(w);
}
