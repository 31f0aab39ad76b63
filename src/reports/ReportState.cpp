#include "reports/ReportState.h"

bool fromTagesliste = false;
ReportHooks gReportHooks;
bool ssvOK = false;
QString ssvKanton;
QString ssvBemerkung;

void resetReportState()
{
    fromTagesliste = false;
    gReportHooks = {};
    ssvOK = false;
    ssvKanton.clear();
    ssvBemerkung.clear();
}
