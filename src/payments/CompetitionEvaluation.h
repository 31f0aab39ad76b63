#pragma once

#include "evaluation/AuswertungContext.h"
#include "evaluation/RunHost.h"
#include "payments/PaymentState.h"
#include "platform/db/Connection.h"

#include <QString>
#include <functional>

class frmmirel;

// The competition evaluation: every evaluation of one competition ranked by the engine into the
// competition work tables, its prize table checked, the money settled and the competition report
// written. A service over the connection, the evaluation context and a run host; the window's
// command only calls it.
namespace payments {

// What the run needs of the window besides an engine run's host.
class CompetitionHost : public evaluation::RunHost {
public:
    virtual int protocolCount() const = 0;
    // A line with the success picture.
    virtual void addSuccessLine(const QString& line) = 0;
    virtual void restoreCursor() = 0;
    // The Reports folder changed: the report list is read again.
    virtual void reportsChanged() = 0;
};

// How a run ended.
enum class RunEnd {
    Refused,      // another evaluation runs, or Reports could not be archived and emptied
    NoEvaluation, // the competition has no evaluation with an existing profile
    Message,      // a profile without exercises or with too many dropped results
    Protocol,     // stopped by lines in the protocol list
    Failed,       // an error: everything rolled back
    NoReport,     // settled, but the report could not be written
    Done,         // settled and reported
};

// The command on one competition. gruppiertMode chooses the reports per section and is off
// again when it returns, however it ended.
RunEnd EvaluateCompetition(db::Connection& conn, evaluation::AuswertungContext& ctx, CompetitionHost& host,
                           qint64 wettkampfID);

// "&Evaluer le concours" (F5) on the competition of the payments tree's selected node.
void mnuBarAuswerten_Click();
// Hands the command to the grouped competition evaluation (gCompetitionEvaluator) while the window lives.
void lendCompetitionEvaluator(frmmirel& w);

} // namespace payments
