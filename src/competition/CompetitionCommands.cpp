#include "competition/CompetitionCommands.h"

#include "competition/PaymentCommands.h"

void registerCompetitionCommands(frmmirel& w)
{
    registerPaymentCommands(w);
}
