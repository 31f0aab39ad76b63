/*
 * Passes the one main window to six registration functions in a fixed order, records first and
 * payments last, and keeps no state itself.
 */
#include "CommandWiring.h"

#include "entry/EntryCommands.h"
#include "exchange/ExchangeCommands.h"
#include "payments/PaymentCommands.h"
#include "printing/PrintingCommands.h"
#include "records/RecordsCommands.h"
#include "reports/ReportsCommands.h"

void registerAllCommands(frmmirel& w)
{
    registerRecordsCommands(w);
    registerReportsCommands(w);
    registerExchangeCommands(w);
    registerPrintingCommands(w);
    registerEntryCommands(w);
    registerPaymentCommands(w);
}
