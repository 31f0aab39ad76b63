#include "competition/PaymentState.h"

#include "competition/clsBargaben.h"
#include "competition/clsBargabenDetail.h"
#include "competition/clsDoppel.h"
#include "competition/clsEinsatz.h"
#include "competition/clsPunktweise.h"

std::shared_ptr<clsEinsatz> gclsEinsatz;
std::shared_ptr<clsDoppel> gclsDoppel;
std::shared_ptr<clsBargaben> gclsBargaben;
std::shared_ptr<clsBargabenDetail> gclsBargabenDetail;
std::shared_ptr<clsPunktweise> gclsPunktweise;
CompetitionHooks gCompetitionHooks;

void resetPaymentState()
{
    gclsEinsatz.reset();
    gclsDoppel.reset();
    gclsBargaben.reset();
    gclsBargabenDetail.reset();
    gclsPunktweise.reset();
    gCompetitionHooks = {};
}
