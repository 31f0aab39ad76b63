/*
 * Connects the competition part of the program to its main window. It registers the payment
 * commands and the competition evaluation, and lends the window's session two small adapters
 * through the global pointers gCompetitionEditors and competition::gCompetitionReports. Code that
 * wants an editor opened or a report written goes through those pointers and so needs neither the
 * record classes nor the report functions.
 */
#include "competition/CompetitionCommands.h"

#include "competition/CompetitionEvaluation.h"
#include "competition/PaymentCommands.h"
#include "competition/PaymentState.h"
#include "competition/clsWettAusw.h"
#include "competition/clsWettkampf.h"
#include "mainwindow/Lend.h"
#include "mainwindow/frmmirel.h"
#include "reports/WettkampfSektionsberichte.h"
#include "reports/WriteWettkampfbericht.h"

namespace {

// The competition and competition-evaluation editors: -1 opens a new record.
class Editors : public CompetitionEditors {
public:
    void editCompetition(qint64 id) override
    {
        // Any negative id takes the new-record path, not just -1; 0 is already treated as an
        // existing record.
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
class ReportWriters : public competition::CompetitionReports {
public:
    void writeReport(db::Connection& conn, evaluation::AuswertungContext& ctx, evaluation::Protocol&,
                     qint64 wettkampfID) override
    {
        // This report takes no protocol, so that parameter stays unnamed; the section reports
        // below do pass theirs on.
        reports::WriteWettkampfbericht(conn, ctx, wettkampfID);
    }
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
    competition::registerCompetitionEvaluation(w);
    mainwindow::lendWhileWindowLives<ReportWriters>(w, competition::gCompetitionReports);
}
