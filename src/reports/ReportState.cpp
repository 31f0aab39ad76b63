/*
 * Defines the program-wide report state, and the adapter through which the grouped evaluation
 * reaches the two section writers. The adapter lives as long as the program, so the global pointer
 * to it holds from the start and can be set again on reset.
 */
#include "reports/ReportState.h"

#include "reports/WriteSektionsberichte.h"
#include "reports/WriteSektionsstatistik.h"

namespace {

class ReportWriters : public SectionReportWriters {
public:
    bool writeSektionsberichte(db::Connection& conn, const evaluation::AuswertungContext& ctx) override
    {
        return reports::WriteSektionsberichte(conn, ctx);
    }
    bool writeSektionsstatistik(db::Connection& conn, const evaluation::AuswertungContext& ctx) override
    {
        return reports::WriteSektionsstatistik(conn, ctx);
    }
};
ReportWriters reportWriters;

} // namespace

bool fromTagesliste = false;
PressDialog* gPressDialog = nullptr;
SectionReportWriters* gSectionReportWriters = &reportWriters;
bool ssvOK = false;
QString ssvKanton;
QString ssvBemerkung;
BatchPrintState gBatchPrint;

void resetReportState()
{
    fromTagesliste = false;
    gPressDialog = nullptr;
    gSectionReportWriters = &reportWriters;
    ssvOK = false;
    ssvKanton.clear();
    ssvBemerkung.clear();
    // Back to the struct's defaults: no print function, a pause of 1000 ms, generation 0.
    gBatchPrint = {};
}
