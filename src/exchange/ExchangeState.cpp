/*
 * Defines the exchange globals and clears them together, letting go of the shared connection.
 */
#include "exchange/ExchangeState.h"

#include "platform/db/Connection.h"

QString gImportDatei;
int gAnzDatensaetze = 0;
std::shared_ptr<db::Connection> gOnlineConnection;

void resetExchangeState()
{
    gImportDatei.clear();
    gAnzDatensaetze = 0;
    gOnlineConnection.reset();
}
