#pragma once

#include "exchange/OnlineLedger.h"
#include "exchange/OnlineParts.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

// What the settling of a tick and Start's questions share about the other parts a series holds shots of.
namespace online {

// How the other parts stand beside the open festival, each looked up once.
class Standings {
public:
    Standings(db::Connection& onlineDb, db::Connection& main);
    Standing of(qint64 part);
    // Whether the tick takes a series' shots in other parts in on its own: the scoring system went on
    // with it here, in the same file, while only free festivals were open.
    bool takenInByTheTick(const Ledger::Series& s);

private:
    db::Connection& m_db;
    OpenFile m_here;
    std::map<qint64, Standing> m_standings;
};

// Of a series' lines, the waiting shots other parts hold (of the part given).
int waitingIn(const Ledger::Series& s, std::optional<qint64> part = std::nullopt);

// "lus pour A, B": where the shots of other parts were read.
QString readFor(db::Connection& onlineDb, const std::vector<Ledger::Holding>& parts);

} // namespace online
