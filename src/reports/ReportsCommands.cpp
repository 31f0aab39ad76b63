#include "reports/ReportsCommands.h"

#include "reports/EvaluateCommand.h"
#include "reports/GroupedEvaluation.h"

void registerReportsCommands(frmmirel& w)
{
    reports::installEvaluateCommand(w);
    reports::installGroupedEvaluationCommand(w);
}
