#include "reports/ReportsCommands.h"

#include "reports/EvaluateCommand.h"

void registerReportsCommands(frmmirel& w)
{
    reports::installEvaluateCommand(w);
}
