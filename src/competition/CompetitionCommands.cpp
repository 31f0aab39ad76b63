#include "competition/CompetitionCommands.h"

#include "competition/CompetitionEvaluation.h"
#include "competition/PaymentCommands.h"
#include "competition/PaymentState.h"
#include "competition/clsWettAusw.h"
#include "competition/clsWettkampf.h"
#include "reports/WettkampfSektionsberichte.h"
#include "reports/WriteWettkampfbericht.h"

namespace {

// The competition and competition-evaluation editors: -1 opens a new record.
void registerCompetitionEditors(frmmirel& w)
{
    providePaymentEditors(w, {[](qint64 id) {
                                  if (id < 0)
                                      records::openEditor(gclsWettkampf, id);
                                  else
                                      records::openExisting(gclsWettkampf, id);
                              },
                              [](qint64 id) {
                                  if (id < 0)
                                      records::openEditor(gclsWettAusw, id);
                                  else
                                      records::openExisting(gclsWettAusw, id);
                              }});
}

} // namespace

void registerCompetitionCommands(frmmirel& w)
{
    registerPaymentCommands(w);
    registerCompetitionEditors(w);
    competition::registerCompetitionEvaluation(w);
    competition::gCompetitionReports.report = [](db::Connection& conn, evaluation::AuswertungContext& ctx,
                                                 evaluation::Protocol&, qint64 wettkampfID) {
        reports::WriteWettkampfbericht(conn, ctx, wettkampfID);
    };
    competition::gCompetitionReports.sectionReports = [](db::Connection& conn, evaluation::AuswertungContext& ctx,
                                                         evaluation::Protocol& protocol, qint64 wettkampfID) {
        reports::WriteWettkampfSektionsberichte(conn, ctx, protocol, wettkampfID);
    };
}
