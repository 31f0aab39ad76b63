#include "exchange/ExchangeState.h"

QString gImportDatei;
int gAnzDatensaetze = 0;

void resetExchangeState()
{
    gImportDatei.clear();
    gAnzDatensaetze = 0;
}
