/*
 * Defines the program-wide pointers of the payments tree and the function that empties them. The
 * record objects are shared: a reset drops only the reference kept here, and an object still held
 * elsewhere lives on. The editors, evaluator and reports are plain pointers, cleared without
 * deleting what they point to, so their owners stay responsible for them.
 */
#include "competition/PaymentState.h"

#include "competition/clsBargaben.h"
#include "competition/clsBargabenDetail.h"
#include "competition/clsDoppel.h"
#include "competition/clsEinsatz.h"
#include "competition/clsPunktweise.h"
#include "competition/clsWettAusw.h"
#include "competition/clsWettkampf.h"

std::shared_ptr<clsEinsatz> gclsEinsatz;
std::shared_ptr<clsDoppel> gclsDoppel;
std::shared_ptr<clsBargaben> gclsBargaben;
std::shared_ptr<clsBargabenDetail> gclsBargabenDetail;
std::shared_ptr<clsPunktweise> gclsPunktweise;
std::shared_ptr<clsWettkampf> gclsWettkampf;
std::shared_ptr<clsWettAusw> gclsWettAusw;
CompetitionEditors* gCompetitionEditors = nullptr;
CompetitionEvaluator* gCompetitionEvaluator = nullptr;
namespace competition {
CompetitionReports* gCompetitionReports = nullptr;
}

void resetPaymentState()
{
    gclsEinsatz.reset();
    gclsDoppel.reset();
    gclsBargaben.reset();
    gclsBargabenDetail.reset();
    gclsPunktweise.reset();
    gclsWettkampf.reset();
    gclsWettAusw.reset();
    gCompetitionEditors = nullptr;
    gCompetitionEvaluator = nullptr;
    competition::gCompetitionReports = nullptr;
}
