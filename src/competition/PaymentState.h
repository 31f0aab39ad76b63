#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

class clsEinsatz;
class clsDoppel;
class clsBargaben;
class clsBargabenDetail;
class clsPunktweise;
class clsWettkampf;
class clsWettAusw;

namespace db {
class Connection;
}
namespace evaluation {
struct AuswertungContext;
class Protocol;
}

// Program-wide state of the payments tree: the instance of each record class whose dialog is
// open; empty otherwise.
extern std::shared_ptr<clsEinsatz> gclsEinsatz;
extern std::shared_ptr<clsDoppel> gclsDoppel;
extern std::shared_ptr<clsBargaben> gclsBargaben;
extern std::shared_ptr<clsBargabenDetail> gclsBargabenDetail;
extern std::shared_ptr<clsPunktweise> gclsPunktweise;
extern std::shared_ptr<clsWettkampf> gclsWettkampf;
extern std::shared_ptr<clsWettAusw> gclsWettAusw;

// What the competition editors and the competition evaluation give the payments commands once
// they stand (see providePaymentEditors, provideCompetitionEvaluation); empty until then.
struct CompetitionHooks {
    // Opens the competition editor on a record (-1: a new one).
    std::function<void(qint64 wettkampfID)> editCompetition;
    // Opens the competition-evaluation editor on a record (-1: a new one under the selected
    // competition).
    std::function<void(qint64 subwettID)> editEvaluation;
    // The competition evaluation command on one competition.
    std::function<void(qint64 wettkampfID)> evaluateCompetition;
};
extern CompetitionHooks gCompetitionHooks;

namespace competition {

// The writers of the competition reports: the competition report, and the reports per section of
// a grouped evaluation. Each writes its files into Reports and shows them; they run inside the
// run's write transaction, so a failing report takes the run back.
using CompetitionReportWriter =
    std::function<void(db::Connection&, evaluation::AuswertungContext&, evaluation::Protocol&, qint64 wettkampfID)>;
struct CompetitionReportWriters {
    CompetitionReportWriter report;
    CompetitionReportWriter sectionReports;
};
extern CompetitionReportWriters gCompetitionReports;

} // namespace competition

// Back to the state of a fresh start (tests).
void resetPaymentState();
