#pragma once

#include <QtGlobal>
#include <vector>

// The double-money list: the stake lines of every evaluation settled in the last competition run,
// in the order of settlement, for the cash summaries of the competition report. Amounts in cents.
namespace evaluation::competition {

struct StakeEntry {
    qint64 subWettID = 0;
    qint64 alterID = 0;  // 0: the stake type has no amounts per age category (or no category fits)
    qint64 stake = 0;    // per participant
    qint64 count = 0;    // participants
    qint64 money = 0;    // stake × count
    qint64 net = 0;      // money less the share of the ammunition cost
};

} // namespace evaluation::competition

extern std::vector<evaluation::competition::StakeEntry> gDoppelgeldListe;

// Empties the list (at the start of every competition run, and for tests).
void ResetDoppelgeldListe();
