#include "reports/ReportState.h"

bool fromTagesliste = false;
ReportHooks gReportHooks;

void resetReportState()
{
    fromTagesliste = false;
    gReportHooks = {};
}
