/*
 * Ties competitions to the main window: one call lends it the record editors and report writers
 * through global pointers and registers the evaluation, which reaches the writers only through
 * such a pointer.
 */
#include "payments/CompetitionCommands.h"

#include "mainwindow/Lend.h"
#include "mainwindow/frmmirel.h"
#include "payments/CompetitionEvaluation.h"
#include "payments/PaymentCommands.h"
#include "payments/PaymentState.h"
#include "payments/clsWettAusw.h"
#include "payments/clsWettkampf.h"
#include "reports/WettkampfSektionsberichte.h"
#include "reports/WriteWettkampfbericht.h"

namespace {

// The competition and competition-evaluation editors: -1 opens a new record.
class Editors : public CompetitionEditors {
public:
    void editCompetition(qint64 id) override
    {
        // Any negative id takes the new-record path; 0 and above count as existing, so -1 opens a
        // new record and 7 opens record 7.
        if (id < 0)
            records::openEditor(gclsWettkampf, id);
        else
            records::openExisting(gclsWettkampf, id);
    }
    void editEvaluation(qint64 id) override
    {
        if (id < 0)
            records::openEditor(gclsWettAusw, id);
        else
            records::openExisting(gclsWettAusw, id);
    }
};

// The reports' own writers of the competition reports.
class ReportWriters : public payments::CompetitionReports {
public:
    // Runs inside the evaluation's write transaction, so an exception from here rolls back the
    // rankings and the settlement too.
    void writeReport(db::Connection& conn, evaluation::AuswertungContext& ctx, evaluation::Protocol&,
                     qint64 wettkampfID) override
    {
        reports::WriteWettkampfbericht(conn, ctx, wettkampfID);
    }
    // Chosen when gruppiertMode was set; a line left in the protocol withholds the run's closing
    // success line.
    void writeSectionReports(db::Connection& conn, evaluation::AuswertungContext& ctx, evaluation::Protocol& protocol,
                             qint64 wettkampfID) override
    {
        reports::WriteWettkampfSektionsberichte(conn, ctx, protocol, wettkampfID);
    }
};

} // namespace

void registerCompetitionCommands(frmmirel& w)
{
    registerPaymentCommands(w);
    mainwindow::lendWhileWindowLives<Editors>(w, gCompetitionEditors);
    payments::registerCompetitionEvaluation(w);
    // While this pointer is null, a settled run still commits but ends as NoReport.
    mainwindow::lendWhileWindowLives<ReportWriters>(w, payments::gCompetitionReports);
}
