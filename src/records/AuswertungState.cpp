/*
 * Defines the three shared pointers to the record objects behind open dialogs, and a reset that
 * empties them all.
 */
#include "records/AuswertungState.h"

#include "records/clsAuswertung.h"
#include "records/clsRang.h"
#include "records/clsSubAuswertung.h"

std::shared_ptr<clsAuswertung> gclsAuswertung;
std::shared_ptr<clsSubAuswertung> gclsSubAuswertung;
std::shared_ptr<clsRang> gclsRang;

void resetAuswertungState()
{
    gclsAuswertung.reset();
    gclsSubAuswertung.reset();
    gclsRang.reset();
}
