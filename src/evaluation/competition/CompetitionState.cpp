/*
 * Holds the one list shared program-wide, and its reset.
 */
#include "evaluation/competition/CompetitionState.h"

std::vector<evaluation::competition::StakeEntry> gDoppelgeldListe;

void ResetDoppelgeldListe()
{
    gDoppelgeldListe.clear();
}
