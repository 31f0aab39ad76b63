/*
 * Compares what is stored for a part with the series built from it and with the file read now, and
 * answers with ids, series and counts. splits lists the series that have waiting shots in other
 * parts; takeSplits is handed such a list, builds the series afresh and moves the shots through
 * takeIn. notHeld goes the other way, from the stored lines to the file, to find those the file
 * does not bear out.
 */
#include "exchange/OnlineLedger.h"

#include "exchange/OnlineLines.h"
#include "exchange/OnlineParts.h"
#include "exchange/OnlineStandings.h"
#include "platform/db/Connection.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

// What Start asks about a part's series and lines: series split between festivals, lines an earlier
// version read, and what a start anew would let go.
namespace online {

// Builds the series without a file. Several series of one start number and code that let shots go
// give a single pair, so the size of the set is no count of series.
std::set<std::pair<QString, qint64>> Ledger::lackingLetGo(qint64 part, const ColumnMap& columns,
                                                          const std::vector<PassageRow>& rows)
{
    std::set<std::pair<QString, qint64>> out;
    for (const Series& s : series(part, nullptr, columns, rows))
        if (s.letGo > 0)
            out.insert({s.barcode, s.stich});
    return out;
}

std::vector<Ledger::Split> Ledger::splits(db::Connection& main, qint64 open, const ShotFile& file,
                                          const ColumnMap& columns, const std::vector<PassageRow>& rows)
{
    std::vector<Split> out;
    Standings standings(m_db, main);
    for (const Series& s : series(open, &file, columns, rows)) {
        if (s.cut == Series::Cut::Lacking)
            continue;
        // What the tick takes in on its own is not asked about, nor what the lost-file question covers.
        if (standings.takenInByTheTick(s))
            continue;
        // Waiting lines by part, leaving out parts whose standing is Asked. With 3 waiting in part
        // 5 and 2 in part 7, the split's there becomes {5, 3}, {7, 2}, in ascending order of part
        // as the map keeps it.
        std::map<qint64, int> counts;
        for (const Held& l : s.lines)
            if (l.kind == Held::Waiting && standings.of(l.part) != Standing::Asked)
                ++counts[l.part];
        if (counts.empty())
            continue;
        int length = 0;
        // front() needs at least one row for the code; length is only there because rowsOfCode
        // asks for it.
        Split split{s.barcode, s.stich, s.key, rowsOfCode(rows, QString::number(s.stich), length).front()->description,
                    s.here()};
        for (const auto& [part, n] : counts)
            split.there.push_back({part, n});
        out.push_back(std::move(split));
    }
    return out;
}

// Matches by start number, code and key against series built anew, so a split whose series is no
// longer found is passed over without a message. Each series is taken in by its own takeIn call,
// which commits before the next one begins.
QStringList Ledger::takeSplits(db::Connection& main, qint64 open, const ShotFile& file, const ColumnMap& columns,
                               const std::vector<PassageRow>& rows, const std::vector<Split>& split)
{
    QStringList told;
    for (const Series& s : series(open, &file, columns, rows)) {
        const auto asked = std::find_if(split.begin(), split.end(), [&](const Split& sp) {
            return sp.barcode == s.barcode && sp.stich == s.stich && sp.key == s.key;
        });
        if (asked == split.end())
            continue;
        std::set<qint64> from;
        std::vector<Holding> taken;
        for (const Holding& h : asked->there) {
            // Counted again from the series as it stands now, not from the number in the split: a
            // part with nothing waiting any more drops out, and the message gives the present
            // count.
            const int n = waitingIn(s, h.part);
            if (n > 0) {
                from.insert(h.part);
                taken.push_back({h.part, n});
            }
        }
        if (from.empty())
            continue;
        takeIn(open, rows, {{&s, from}});
        int shots = 0;
        for (const Holding& h : taken)
            shots += h.lines;
        // Exercise and parts go in through one arg call, so a % and digit within the exercise's
        // text is not taken for the next placeholder.
        told << QStringLiteral("%1: %2 coup(s) de la série du %3 %4 y sont joints.")
                    .arg(whoIs(main, s.barcode))
                    .arg(shots)
                    .arg(asked->exercise, readFor(m_db, taken));
    }
    return told;
}

// A row drops out if online has its file, place and chain, or its fingerprint where either side
// lacks a place, or if geschrieben has its fingerprint. Equal content at two known places is thus
// not enough for a match in online, whose rows count whatever their transferiert.
std::set<qint64> Ledger::earlierOnly(qint64 part)
{
    std::set<qint64> out;
    for (const db::Row& r : m_db.query(
             QStringLiteral("SELECT a.id FROM altgelesen a WHERE a.datenbank = ?1"
                            " AND NOT (a.stelle IS NOT NULL AND EXISTS (SELECT 1 FROM online o WHERE o.datei = a.datei"
                            "  AND o.stelle = a.stelle AND o.kette = a.kette AND o.datenbank = ?1))"
                            " AND NOT EXISTS (SELECT 1 FROM online o WHERE o.zeile = a.fingerabdruck AND o.datenbank = ?1"
                            "  AND (o.stelle IS NULL OR a.stelle IS NULL))"
                            " AND NOT EXISTS (SELECT 1 FROM geschrieben g WHERE g.datenbank = ?1 AND g.zeile = a.fingerabdruck)"),
             {part}))
        out.insert(r.at(0).toInt());
    return out;
}

Ledger::NotHeld Ledger::notHeld(qint64 part, const ShotFile& file)
{
    NotHeld out;
    // A line kept with its place, in a file the file read now begins with; one without is known by its
    // content.
    const std::set<qint64> begun = recordsBegun(m_db, file);
    std::unordered_set<qint64> contents;
    bool contentsRead = false;
    const auto holds = [&](const db::Value& datei, const db::Value& place, const db::Value& chain,
                           const db::Value& print) {
        // A line with a place is judged by it alone; equal content elsewhere in the file does not
        // make it held.
        if (!place.isNull())
            return heldIn(file, begun, datei, place, chain).has_value();
        // The fingerprints of the whole file are gathered only when the first line without a place
        // turns up.
        if (!contentsRead) {
            for (size_t i = 0; i < file.size(); ++i)
                contents.insert(file.print(i));
            contentsRead = true;
        }
        return contents.count(print.toInt()) > 0;
    };
    // By start number and code: its lines with a place, and of those without one the exercise that
    // holds most.
    struct Count {
        // A line is stored once for each exercise of its code, so rows would count it several
        // times. The set folds them by file and place.
        std::set<std::pair<qint64, qint64>> placed;
        std::map<qint64, int> placeless;
    };
    std::map<std::pair<QString, qint64>, size_t> index;
    std::vector<Count> counts;
    for (const db::Row& r :
         m_db.query(QStringLiteral("SELECT id, barcodeID, stichID, UebungID, datei, stelle, kette, zeile FROM online"
                                   " WHERE datenbank = ? AND transferiert = 0 ORDER BY id"),
                    {part})) {
        if (holds(r.at(4), r.at(5), r.at(6), r.at(7)))
            continue;
        out.shots.push_back(r.at(0).toInt());
        // The index is the position in out.named; counts grows in step with it, so one number
        // serves both.
        const auto [it, fresh] = index.try_emplace({r.at(1).toString(), r.at(2).toInt()}, out.named.size());
        if (fresh) {
            out.named.push_back({r.at(1).toString(), r.at(2).toInt(), 0});
            counts.emplace_back();
        }
        Count& c = counts[it->second];
        if (r.at(5).isNull())
            ++c.placeless[r.at(3).toInt()];
        else
            c.placed.insert({r.at(4).toInt(), r.at(5).toInt()});
    }
    for (size_t i = 0; i < out.named.size(); ++i) {
        int most = 0;
        for (const auto& [exercise, n] : counts[i].placeless)
            most = std::max(most, n);
        // With 5 places under two exercises, and 3 and 2 rows without a place, this gives 5 + 3 =
        // 8 lines, while out.shots holds all 15 row ids.
        out.named[i].lines = int(counts[i].placed.size()) + most;
    }
    for (const db::Row& r : m_db.query(
             QStringLiteral("SELECT id, datei, stelle, kette, fingerabdruck FROM ungelesen WHERE datenbank = ? ORDER BY id"),
             {part}))
        if (!holds(r.at(1), r.at(2), r.at(3), r.at(4)))
            out.lines.push_back(r.at(0).toInt());
    return out;
}

} // namespace online
