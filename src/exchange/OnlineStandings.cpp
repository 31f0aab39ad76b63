/*
 * Judges other parts against the open festival and counts and words what they hold. The open file
 * is determined once, in the constructor, and each part's standing is kept from its first lookup,
 * so a change made later is not seen by the same object.
 */
#include "exchange/OnlineStandings.h"

#include <algorithm>

namespace online {

Standings::Standings(db::Connection& onlineDb, db::Connection& main)
    : m_db(onlineDb)
    , m_here(openFileOf(main))
{
}

Standing Standings::of(qint64 part)
{
    auto [it, fresh] = m_standings.try_emplace(part, Standing::Free);
    if (fresh)
        it->second = standingAtStart(m_db, m_here, part);
    return it->second;
}

bool Standings::takenInByTheTick(const Ledger::Series& s)
{
    // One line in a part that is not Free is enough to refuse the whole series.
    return s.goesOnHere && std::all_of(s.lines.begin(), s.lines.end(), [&](const Ledger::Held& h) {
               return h.kind == Ledger::Held::Here || of(h.part) == Standing::Free;
           });
}

int waitingIn(const Ledger::Series& s, std::optional<qint64> part)
{
    return int(std::count_if(s.lines.begin(), s.lines.end(), [&](const Ledger::Held& h) {
        return h.kind == Ledger::Held::Waiting && (!part || h.part == *part);
    }));
}

QString readFor(db::Connection& onlineDb, const std::vector<Ledger::Holding>& parts)
{
    QStringList where;
    for (const Ledger::Holding& h : parts)
        where << partPath(onlineDb, h.part);
    return QStringLiteral("lus pour ") + where.join(QStringLiteral(", "));
}

} // namespace online
