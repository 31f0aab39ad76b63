#pragma once

#include <QtGlobal>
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

// The competition editors, lent to the payments commands by the competition side while the main
// window lives. While there are none, Edit on a competition says so and the entries that add one do
// nothing.
class CompetitionEditors {
public:
    virtual ~CompetitionEditors() = default;
    // Opens the competition editor on a record (-1: a new one).
    virtual void editCompetition(qint64 wettkampfID) = 0;
    // Opens the competition-evaluation editor on a record (-1: a new one under the selected
    // competition).
    virtual void editEvaluation(qint64 subwettID) = 0;
};
extern CompetitionEditors* gCompetitionEditors;

// The competition evaluation command on one competition, lent likewise: the grouped evaluation runs
// it with gruppiertMode set, and does nothing while there is none.
class CompetitionEvaluator {
public:
    virtual ~CompetitionEvaluator() = default;
    virtual void evaluateCompetition(qint64 wettkampfID) = 0;
};
extern CompetitionEvaluator* gCompetitionEvaluator;

namespace payments {

// The writers of the competition reports, lent by the competition commands while the main window
// lives; while there are none, a settled run stops before its report and says so. Each writes its
// files into Reports and shows them; they run inside the run's write transaction, so a failing
// report takes the run back.
class CompetitionReports {
public:
    virtual ~CompetitionReports() = default;
    // The competition report.
    virtual void writeReport(db::Connection& conn, evaluation::AuswertungContext& ctx, evaluation::Protocol& protocol,
                             qint64 wettkampfID) = 0;
    // The reports per section of a grouped evaluation.
    virtual void writeSectionReports(db::Connection& conn, evaluation::AuswertungContext& ctx,
                                     evaluation::Protocol& protocol, qint64 wettkampfID) = 0;
};
extern CompetitionReports* gCompetitionReports;

} // namespace payments

// Back to the state of a fresh start (tests).
void resetPaymentState();
