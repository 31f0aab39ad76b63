#include "exchange/OnlineRepeats.h"

#include "exchange/OnlineLedger.h"
#include "exchange/OnlineTick.h"
#include "platform/db/Connection.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace online {

namespace {

// Of the lines given (in their order in the file), those no part keeps in any way, as the ledger gives
// each line's keeper with no part open: a shot of any state, one let go, a kept line, a line an earlier
// version read or wrote, by its place, or by its content where a part keeps lines without one.
std::vector<size_t> keptByNone(db::Connection& onlineDb, const ShotFile& file, const std::vector<size_t>& lines,
                               const ColumnMap& columns)
{
    const std::vector<Ledger::Owned> owners = Ledger(onlineDb).ownersOf(file, lines, 0, columns);
    std::vector<size_t> free;
    for (size_t k = 0; k < lines.size(); ++k)
        if (owners[k].part == 0)
            free.push_back(lines[k]);
    return free;
}

// Whether a series of each line's start number and code was taken after it (by any part), in one query:
// of each start number and code, the last place of a shot taken in the files given, and whether one was
// taken without a place (an earlier version's), which may stand after it.
void markTakenAfter(db::Connection& onlineDb, const ShotFile& file, const std::set<qint64>& begun,
                    std::vector<Retaken>& out)
{
    QJsonArray barcodes;
    std::set<QString> asked;
    for (const Retaken& r : out)
        if (asked.insert(r.shot.startnr).second)
            barcodes.append(r.shot.startnr);
    struct Taken {
        bool placeless = false;
        std::optional<qint64> last;
    };
    std::map<std::pair<QString, qint64>, Taken> taken;
    for (const db::Row& r : onlineDb.query(
             QStringLiteral("SELECT barcodeID, stichID, Max(datei IS NULL), Max(CASE WHEN datei IS NULL THEN NULL ELSE stelle END)"
                            " FROM online WHERE barcodeID IN (SELECT value FROM json_each(?1)) AND transferiert IN (-1, 2)"
                            " AND (datei IN (SELECT value FROM json_each(?2)) OR datei IS NULL) GROUP BY barcodeID, stichID"),
             {QString::fromUtf8(QJsonDocument(barcodes).toJson(QJsonDocument::Compact)), numberList(begun)})) {
        Taken& t = taken[{startNumber(r.at(0).toString()), r.at(1).toInt()}];
        t.placeless = t.placeless || r.at(2).toInt() != 0;
        if (!r.at(3).isNull())
            t.last = std::max(t.last.value_or(r.at(3).toInt()), r.at(3).toInt());
    }
    for (Retaken& r : out) {
        const auto t = taken.find({r.shot.startnr, r.shot.practice.toLongLong()});
        r.takenAfter = t != taken.end()
                       && (t->second.placeless || (t->second.last && *t->second.last > file.lines()[r.line].place));
    }
}

// Where each line is put in: of the part's shot read last before it in the file, the file's record and
// the reading; else the file read now and the part's first reading of that file. Looked for among the
// lines just before each line first (by their places, in each file the file read now begins with), then,
// for the lines with none there, in one walk over the part's shots up to the last of them.
void placeAfterLastShot(db::Connection& onlineDb, qint64 number, const ShotFile& file, const std::set<qint64>& begun,
                        qint64 datei, std::vector<Retaken>& out)
{
    constexpr size_t kNear = 4;
    const auto nearFrom = [&](size_t line) { return line > kNear ? line - kNear : 0; };
    std::set<qint64> near;
    for (const Retaken& r : out)
        for (size_t i = nearFrom(r.line); i < r.line; ++i)
            near.insert(file.lines()[i].place);
    std::map<qint64, std::pair<db::Value, db::Value>> shots; // the part's, by place
    for (const qint64 record : begun)
        for (const db::Row& row : onlineDb.query(
                 QStringLiteral("SELECT stelle, datenbank, lesung FROM online WHERE datei = ? AND stelle IN"
                                " (SELECT value FROM json_each(?))"),
                 {record, numberList(near)}))
            if (row.at(1).toInt() == number && !row.at(2).isNull())
                shots.emplace(row.at(0).toInt(), std::pair(db::Value(record), row.at(2)));
    std::vector<Retaken*> farther;
    for (Retaken& r : out) {
        const auto after = shots.lower_bound(file.lines()[r.line].place);
        if (after != shots.begin() && std::prev(after)->first >= file.lines()[nearFrom(r.line)].place) {
            r.datei = std::prev(after)->second.first;
            r.lesung = std::prev(after)->second.second;
        } else if (nearFrom(r.line) > 0) {
            farther.push_back(&r);
        }
    }
    if (!farther.empty()) {
        db::Statement walk(onlineDb,
                           QStringLiteral("SELECT stelle, datei, lesung FROM online WHERE datenbank = ? AND datei IN"
                                          " (SELECT value FROM json_each(?)) AND stelle < ? AND lesung IS NOT NULL"
                                          " ORDER BY stelle"));
        walk.bindAll({number, numberList(begun), file.lines()[farther.back()->line].place});
        bool stepped = walk.step();
        db::Value lastDatei;
        db::Value lastLesung;
        for (Retaken* r : farther) {
            for (const qint64 place = file.lines()[r->line].place; stepped && walk.column(0).toInt() < place;
                 stepped = walk.step()) {
                lastDatei = walk.column(1);
                lastLesung = walk.column(2);
            }
            r->datei = lastDatei;
            r->lesung = lastLesung;
        }
    }
    std::map<qint64, db::Value> firstReading;
    for (const db::Row& row : onlineDb.query(
             QStringLiteral("SELECT datei, Min(id) FROM lesungen WHERE datenbank = ? GROUP BY datei"), {number}))
        firstReading.emplace(row.at(0).toInt(), row.at(1));
    for (Retaken& r : out) {
        if (r.datei.isNull())
            r.datei = db::Value(datei);
        if (r.lesung.isNull()) {
            const auto first = firstReading.find(r.datei.toInt());
            if (first != firstReading.end())
                r.lesung = first->second;
        }
    }
}

} // namespace

// Shots the part keeps waiting that an earlier version took from a line sent again, which it kept as one
// shot more: a line with the fingerprint of a line before it in the same file (of whichever part), or, kept
// without a place, one with the fingerprint of a shot of the same start number, code and exercise the part
// kept before it. Each is taken once, as a line read now is (where a repeat can be told in it): its shots
// go, and so does what was named of a series begun with it; the report names it, by its line where the
// file still holds both.
void dropKeptRepeats(db::Connection& onlineDb, qint64 number, const ShotFile& file, const ColumnMap& columns,
                     ReadReport& report)
{
    const auto value = [](const db::Value& v) { return QString::number(v.toDouble(), 'g', 15); };
    // By the shooter's index: the file's would walk every line before it.
    const std::vector<db::Row> placed = onlineDb.query(
        QStringLiteral("SELECT o.datei, o.stelle, o.kette, o.barcodeID, o.stichID, o.punkte, Min(e.stelle), e.kette"
                       " FROM online o JOIN online e ON e.barcodeID = o.barcodeID AND e.stichID = o.stichID"
                       " AND +e.datei = o.datei AND e.zeile = o.zeile AND +e.stelle < o.stelle"
                       " WHERE o.datenbank = ? AND o.transferiert = 0 GROUP BY o.datei, o.stelle"),
        {number});
    // Without a place, each the n-th of its fingerprint in its exercise, as the n-th equal line of the file.
    const std::vector<db::Row> placeless = onlineDb.query(
        QStringLiteral("SELECT id, barcodeID, stichID, zeile, vor, punkte FROM (SELECT o.*, (SELECT Count(*)"
                       "  FROM online e WHERE e.barcodeID = o.barcodeID AND e.stichID = o.stichID"
                       "  AND e.datenbank = o.datenbank AND e.UebungID = o.UebungID AND e.datei IS NULL"
                       "  AND e.zeile = o.zeile AND e.id < o.id) AS vor"
                       " FROM online o WHERE o.datenbank = ? AND o.transferiert = 0 AND o.datei IS NULL"
                       " AND o.zeile IS NOT NULL) WHERE vor > 0 ORDER BY id"),
        {number});
    if (placed.empty() && placeless.empty())
        return;
    const std::set<qint64> begun = recordsBegun(onlineDb, file);
    std::vector<std::optional<size_t>> lineOf;
    for (const db::Row& r : placed)
        lineOf.push_back(heldIn(file, begun, r.at(0), r.at(1), r.at(2)));
    std::map<qint64, std::vector<size_t>> linesOf;
    for (const db::Row& r : placeless)
        linesOf.try_emplace(r.at(3).toInt());
    if (!linesOf.empty())
        for (size_t i = 0; i < file.size(); ++i)
            if (const auto it = linesOf.find(file.print(i)); it != linesOf.end())
                it->second.push_back(i);
    for (const db::Row& r : placeless) {
        const std::vector<size_t>& lines = linesOf[r.at(3).toInt()];
        lineOf.push_back(lines.empty() ? std::nullopt : std::optional(lines.front()));
    }
    std::vector<std::optional<QByteArrayView>> asked;
    for (const std::optional<size_t>& line : lineOf)
        asked.push_back(line ? std::optional(file.raw(*line)) : std::nullopt);
    // A line the file no longer holds is judged by the lines of its code.
    std::vector<QByteArray> codes;
    for (const db::Row& r : placed)
        codes.push_back(r.at(4).toString().toLatin1());
    for (const db::Row& r : placeless)
        codes.push_back(r.at(2).toString().toLatin1());
    const std::vector<bool> told = file.toldApart(asked, columns, codes);

    for (size_t k = 0; k < placed.size(); ++k) {
        if (!told[k])
            continue;
        const db::Row& r = placed[k];
        onlineDb.execute(
            QStringLiteral("DELETE FROM online WHERE datenbank = ? AND datei = ? AND stelle = ? AND transferiert = 0"),
            {number, r.at(0), r.at(1)});
        onlineDb.execute(QStringLiteral("DELETE FROM wartend WHERE datenbank = ? AND serie = ?"),
                         {number, QStringLiteral("%1:%2").arg(r.at(0).toInt()).arg(r.at(1).toInt())});
        if (lineOf[k])
            keepRepeat(onlineDb, number, r.at(0), r.at(1), r.at(2), false);
        const std::optional<size_t> earlier = heldIn(file, begun, r.at(0), r.at(6), r.at(7));
        report.sentAgain.push_back(
            {lineOf[k] && earlier ? std::optional(std::pair(*lineOf[k], *earlier)) : std::nullopt,
             startNumber(r.at(3).toString()), r.at(4).toString(), value(r.at(5))});
    }
    // Kept once for each exercise of its code, it is named once.
    std::map<std::tuple<QString, qint64, qint64, size_t>, QString> named;
    for (size_t k = 0; k < placeless.size(); ++k) {
        if (!told[placed.size() + k])
            continue;
        const db::Row& r = placeless[k];
        onlineDb.execute(QStringLiteral("DELETE FROM online WHERE id = ?"), {r.at(0)});
        named.try_emplace({startNumber(r.at(1).toString()), r.at(2).toInt(), r.at(3).toInt(), size_t(r.at(4).toInt())},
                          value(r.at(5)));
    }
    for (const auto& [at, shot] : named) {
        const auto& [startnr, stich, print, n] = at;
        const std::vector<size_t>& lines = linesOf[print];
        report.sentAgain.push_back({n < lines.size() ? std::optional(std::pair(lines[n], lines.front())) : std::nullopt,
                                    startnr, QString::number(stich), shot});
    }
}

void keepRepeat(db::Connection& onlineDb, qint64 number, const db::Value& datei, const db::Value& stelle,
                const db::Value& kette, bool earlier)
{
    onlineDb.execute(QStringLiteral("INSERT OR IGNORE INTO wiederholt (datenbank, datei, stelle, kette, frueher)"
                                    " VALUES (?, ?, ?, ?, ?)"),
                     {number, datei, stelle, kette, earlier ? 1 : 0});
}

bool keepEarlierRepeats(db::Connection& onlineDb, qint64 number, const ShotFile& file, const ColumnMap& columns)
{
    const std::optional<db::Row> upTo
        = onlineDb.queryOne(QStringLiteral("SELECT laenge, kette FROM altwiederholt WHERE datenbank = ?"), {number});
    if (!upTo)
        return false;
    onlineDb.execute(QStringLiteral("DELETE FROM altwiederholt WHERE datenbank = ?"), {number});
    const std::optional<size_t> end = file.boundaryAt(upTo->at(0).toInt());
    if (!end || *end == 0 || file.chainBefore(*end) != upTo->at(1).toInt())
        return false;
    std::vector<size_t> read(*end);
    std::iota(read.begin(), read.end(), size_t(0));
    const std::vector<std::optional<size_t>> before = file.sentBefore(read);
    std::vector<size_t> found;
    for (size_t i = 0; i < *end; ++i)
        if (before[i] && readShotLine(file.text(i), columns).kind == LineShot::Shot)
            found.push_back(i);
    const qint64 datei = fileRecord(onlineDb, file);
    bool any = false;
    for (const size_t i : keptByNone(onlineDb, file, found, columns)) {
        keepRepeat(onlineDb, number, db::Value(datei), db::Value(file.lines()[i].place),
                   db::Value(file.lines()[i].chain), true);
        any = true;
    }
    return any;
}

std::vector<Retaken> shotsAfterAll(db::Connection& onlineDb, qint64 number, const ShotFile& file,
                                   const ColumnMap& columns, qint64 datei)
{
    std::vector<Retaken> out;
    const std::vector<db::Row> repeats = onlineDb.query(
        QStringLiteral("SELECT rowid, datei, stelle, kette, frueher FROM wiederholt WHERE datenbank = ?"), {number});
    if (repeats.empty())
        return out;
    // The lines judged, held back no more.
    std::vector<qint64> judged;
    const auto dropJudged = [&] {
        if (!judged.empty())
            onlineDb.execute(QStringLiteral("DELETE FROM wiederholt WHERE rowid IN (SELECT value FROM json_each(?))"),
                             {numberList(judged)});
    };
    const std::set<qint64> begun = recordsBegun(onlineDb, file);
    std::vector<std::pair<size_t, const db::Row*>> held;
    std::set<size_t> seen;
    for (const db::Row& r : repeats) {
        const std::optional<size_t> i = heldIn(file, begun, r.at(1), r.at(2), r.at(3));
        if (!i)
            continue; // another file is read now
        if (!seen.insert(*i).second)
            judged.push_back(r.at(0).toInt());
        else
            held.emplace_back(*i, &r);
    }
    if (held.empty()) {
        dropJudged();
        return out;
    }
    std::sort(held.begin(), held.end());
    std::vector<size_t> lines;
    std::vector<std::optional<QByteArrayView>> asked;
    for (const auto& [i, r] : held) {
        lines.push_back(i);
        asked.emplace_back(file.raw(i));
    }
    const std::vector<std::optional<size_t>> before = file.sentBefore(lines);
    const std::vector<bool> told = file.toldApart(asked, columns);
    std::vector<std::pair<size_t, LineShot>> shots; // of `held`, and the shot its line holds
    std::vector<size_t> shotLines;
    for (size_t k = 0; k < held.size(); ++k) {
        if (told[k])
            continue;
        judged.push_back(held[k].second->at(0).toInt());
        if (LineShot shot = readShotLine(file.text(held[k].first), columns); before[k] && shot.kind == LineShot::Shot) {
            shots.emplace_back(k, std::move(shot));
            shotLines.push_back(held[k].first);
        }
    }
    dropJudged();
    const std::vector<size_t> free = keptByNone(onlineDb, file, shotLines, columns);
    for (auto& [k, shot] : shots)
        if (std::binary_search(free.begin(), free.end(), held[k].first))
            out.push_back({held[k].first, *before[k], std::move(shot), held[k].second->at(4).toInt() != 0});
    if (out.empty())
        return out;
    markTakenAfter(onlineDb, file, begun, out);
    placeAfterLastShot(onlineDb, number, file, begun, datei, out);
    return out;
}

} // namespace online
