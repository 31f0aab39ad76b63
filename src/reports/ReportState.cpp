#include "reports/ReportState.h"

#include "reports/WriteSektionsberichte.h"
#include "reports/WriteSektionsstatistik.h"

namespace {

// The writers built so far; a test may take one away.
ReportHooks defaultHooks()
{
    ReportHooks h;
    h.writeSektionsberichte = reports::WriteSektionsberichte;
    h.writeSektionsstatistik = reports::WriteSektionsstatistik;
    return h;
}

} // namespace

bool fromTagesliste = false;
ReportHooks gReportHooks = defaultHooks();
bool ssvOK = false;
QString ssvKanton;
QString ssvBemerkung;
BatchPrintState gBatchPrint;

void resetReportState()
{
    fromTagesliste = false;
    gReportHooks = defaultHooks();
    ssvOK = false;
    ssvKanton.clear();
    ssvBemerkung.clear();
    gBatchPrint = {};
}
