/*
 * Defines the global pointers through which the payment commands, dialogs and evaluation reach
 * each other, and puts them back to empty together.
 */
#include "payments/PaymentState.h"

#include "payments/clsBargaben.h"
#include "payments/clsBargabenDetail.h"
#include "payments/clsDoppel.h"
#include "payments/clsEinsatz.h"
#include "payments/clsPunktweise.h"
#include "payments/clsWettAusw.h"
#include "payments/clsWettkampf.h"

std::shared_ptr<clsEinsatz> gclsEinsatz;
std::shared_ptr<clsDoppel> gclsDoppel;
std::shared_ptr<clsBargaben> gclsBargaben;
std::shared_ptr<clsBargabenDetail> gclsBargabenDetail;
std::shared_ptr<clsPunktweise> gclsPunktweise;
std::shared_ptr<clsWettkampf> gclsWettkampf;
std::shared_ptr<clsWettAusw> gclsWettAusw;
CompetitionEditors* gCompetitionEditors = nullptr;
CompetitionEvaluator* gCompetitionEvaluator = nullptr;
namespace payments {
CompetitionReports* gCompetitionReports = nullptr;
}

void resetPaymentState()
{
    // Gives up this reference alone; a record that another shared_ptr still holds lives on.
    gclsEinsatz.reset();
    gclsDoppel.reset();
    gclsBargaben.reset();
    gclsBargabenDetail.reset();
    gclsPunktweise.reset();
    gclsWettkampf.reset();
    gclsWettAusw.reset();
    // These pointers are lent and do not own their targets, so clearing them destroys nothing.
    gCompetitionEditors = nullptr;
    gCompetitionEvaluator = nullptr;
    payments::gCompetitionReports = nullptr;
}
