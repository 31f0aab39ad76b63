#include "exchange/OnlineFiles.h"

#include "exchange/OnlineLedger.h"
#include "exchange/OnlineLines.h"
#include "platform/db/Connection.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

// A shot-data file rewritten under its path (restored from a copy, saved by an editor, copied back) is
// known for the file read before there: the lines read are matched to its lines, and what was kept of them
// moves with them.
namespace online {

namespace {

using Pairs = std::vector<std::pair<size_t, size_t>>;

// A range of the lines read [a0, a1) and of the file [b0, b1) still to be matched.
struct Span {
    size_t a0, a1, b0, b1;
};

// Where no line is unique in both, the longest common run of lines of a span small enough to compare
// line by line; a larger one is left unmatched.
constexpr size_t kComparedLineByLine = 1'000'000;

void commonLines(const std::vector<qint64>& a, const std::vector<qint64>& b, const Span& s, Pairs& out)
{
    const size_t n = s.a1 - s.a0;
    const size_t m = s.b1 - s.b0;
    if (n * m > kComparedLineByLine)
        return;
    std::vector<unsigned> table((n + 1) * (m + 1), 0);
    const auto at = [&](size_t i, size_t j) -> unsigned& { return table[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            at(i, j) = a[s.a0 + i] == b[s.b0 + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (a[s.a0 + i] == b[s.b0 + j]) {
            out.emplace_back(s.a0 + i, s.b0 + j);
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

// The lines that stand once in each side of a span, in the order of the lines read, and of those the
// longest run that keeps the order of the file too: the anchors the rest of the span is matched between.
Pairs anchorsOf(const std::vector<qint64>& a, const std::vector<qint64>& b, const Span& s)
{
    struct Seen {
        size_t inA = 0;
        size_t inB = 0;
        size_t atA = 0;
        size_t atB = 0;
    };
    std::unordered_map<qint64, Seen> seen;
    seen.reserve(s.a1 - s.a0 + s.b1 - s.b0);
    for (size_t i = s.a0; i < s.a1; ++i) {
        Seen& e = seen[a[i]];
        ++e.inA;
        e.atA = i;
    }
    for (size_t j = s.b0; j < s.b1; ++j)
        if (const auto e = seen.find(b[j]); e != seen.end()) {
            ++e->second.inB;
            e->second.atB = j;
        }
    Pairs unique;
    for (size_t i = s.a0; i < s.a1; ++i)
        if (const Seen& e = seen[a[i]]; e.inA == 1 && e.inB == 1)
            unique.emplace_back(i, e.atB);
    // The longest run increasing in the file's order (patience sorting).
    std::vector<size_t> tails;
    std::vector<size_t> before(unique.size(), SIZE_MAX);
    for (size_t k = 0; k < unique.size(); ++k) {
        const auto pos = std::lower_bound(tails.begin(), tails.end(), unique[k].second,
                                          [&](size_t t, size_t j) { return unique[t].second < j; });
        if (pos != tails.begin())
            before[k] = *(pos - 1);
        if (pos == tails.end())
            tails.push_back(k);
        else
            *pos = k;
    }
    Pairs out;
    for (size_t k = tails.empty() ? SIZE_MAX : tails.back(); k != SIZE_MAX; k = before[k])
        out.push_back(unique[k]);
    std::reverse(out.begin(), out.end());
    return out;
}

// The lines read matched to lines of the file, each side in its order: the lines they begin and end with
// alike, then between the lines unique in both, span by span, and where a span has none, line by line.
Pairs matchInOrder(const std::vector<qint64>& a, const std::vector<qint64>& b)
{
    Pairs out;
    std::vector<Span> todo{{0, a.size(), 0, b.size()}};
    while (!todo.empty()) {
        Span s = todo.back();
        todo.pop_back();
        while (s.a0 < s.a1 && s.b0 < s.b1 && a[s.a0] == b[s.b0])
            out.emplace_back(s.a0++, s.b0++);
        while (s.a0 < s.a1 && s.b0 < s.b1 && a[s.a1 - 1] == b[s.b1 - 1])
            out.emplace_back(--s.a1, --s.b1);
        if (s.a0 == s.a1 || s.b0 == s.b1)
            continue;
        const Pairs anchors = anchorsOf(a, b, s);
        if (anchors.empty()) {
            commonLines(a, b, s, out);
            continue;
        }
        size_t a0 = s.a0;
        size_t b0 = s.b0;
        for (const auto& [i, j] : anchors) {
            out.emplace_back(i, j);
            todo.push_back({a0, i, b0, j});
            a0 = i + 1;
            b0 = j + 1;
        }
        todo.push_back({a0, s.a1, b0, s.b1});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The record read last under the path of the file read now.
std::optional<qint64> readLastUnder(db::Connection& onlineDb, const QString& path)
{
    const std::optional<db::Row> r = onlineDb.queryOne(
        QStringLiteral("SELECT d.id FROM dateien d WHERE d.pfad = ? ORDER BY (SELECT Max(l.id) FROM lesungen l"
                       " WHERE l.datei = d.id) DESC, d.id DESC LIMIT 1"),
        {path});
    if (!r)
        return std::nullopt;
    return r->at(0).toInt();
}

// The table of the lines that move, empty.
db::Connection& movingTable(db::Connection& onlineDb)
{
    onlineDb.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS umzug (stelle INTEGER, kette INTEGER, neuDatei INTEGER,"
                                    " neuStelle INTEGER, neuKette INTEGER, PRIMARY KEY (stelle, kette))"));
    onlineDb.execute(QStringLiteral("DELETE FROM temp.umzug"));
    return onlineDb;
}

// A place no file's line begins at, for the tables keyed by their place while their lines move.
constexpr qint64 kOutOfTheWay = qint64(1) << 52;

// Moves what was kept of lines read of a file's record to where each is now: a line of the file, by its
// place and chain; or, for a line the file no longer holds, a place within the line before it there (no
// line begins there, and the lines kept in their order stay in it), or another record.
class Moving {
public:
    Moving(db::Connection& onlineDb, qint64 datei)
        : m_db(movingTable(onlineDb))
        , m_datei(datei)
    {
    }
    void to(const ReadLine& from, qint64 datei, qint64 place, qint64 chain)
    {
        if (datei == m_datei && from.place == place && from.chain == chain)
            return;
        m_insert.execute({from.place, from.chain, datei, place, chain});
        ++m_moved;
    }
    // Every kept line of the file's record, by its place and chain. A table keyed by its place takes its
    // lines first out of the way, so that no line meets one not yet moved.
    void moveKept()
    {
        if (m_moved == 0)
            return;
        for (const char* table : {"online", "ungelesen", "altgelesen"})
            m_db.execute(QStringLiteral("UPDATE %1 SET datei = m.neuDatei, stelle = m.neuStelle, kette = m.neuKette"
                                        " FROM temp.umzug m WHERE %1.datei = ? AND %1.stelle = m.stelle AND %1.kette = m.kette")
                             .arg(QLatin1String(table)),
                         {m_datei});
        for (const char* table : {"wiederholt", "wiedergelesen"}) {
            m_db.execute(QStringLiteral("UPDATE %1 SET datei = m.neuDatei, stelle = m.neuStelle + ?, kette = m.neuKette"
                                        " FROM temp.umzug m WHERE %1.datei = ? AND %1.stelle = m.stelle AND %1.kette = m.kette")
                             .arg(QLatin1String(table)),
                         {kOutOfTheWay, m_datei});
            m_db.execute(QStringLiteral("UPDATE %1 SET stelle = stelle - ? WHERE stelle >= ?").arg(QLatin1String(table)),
                         {kOutOfTheWay, kOutOfTheWay / 2});
        }
        m_db.execute(QStringLiteral("DELETE FROM temp.umzug"));
    }

private:
    db::Connection& m_db;
    qint64 m_datei;
    db::Statement m_insert{m_db, QStringLiteral("INSERT OR IGNORE INTO temp.umzug (stelle, kette, neuDatei, neuStelle, neuKette)"
                                                " VALUES (?, ?, ?, ?, ?)")};
    size_t m_moved = 0;
};

// Where the lines read that the file no longer holds (or not whole) go, in their order: before its first
// line (a negative place), or within the line of the file that the line before them read is now; where
// that line has too few bytes for them, or it is not whole, into a record of the file as it was (laenge,
// kette), which keeps them apart and after the lines read with them. Returns where each went (record and
// place), by line read; none for a line the file holds.
std::vector<std::optional<std::pair<qint64, qint64>>> placeLinesGone(db::Connection& onlineDb, qint64 datei,
                                                                     const std::vector<ReadLine>& read,
                                                                     const ShotFile& file, const Pairs& matched,
                                                                     Moving& moving)
{
    std::vector<std::optional<std::pair<qint64, qint64>>> went(read.size());
    const auto go = [&](size_t i, qint64 to, qint64 place) {
        moving.to(read[i], to, place, read[i].chain);
        went[i] = std::pair(to, place);
    };
    std::vector<std::optional<size_t>> now(read.size());
    for (const auto& [i, j] : matched)
        if (j < file.size())
            now[i] = j;
    qint64 apart = 0;
    const auto recordApart = [&] {
        if (apart == 0) {
            const std::optional<db::Row> was
                = onlineDb.queryOne(QStringLiteral("SELECT laenge, kette FROM dateien WHERE id = ?"), {datei});
            onlineDb.execute(QStringLiteral("INSERT INTO dateien (laenge, kette) VALUES (?, ?)"), {was->at(0), was->at(1)});
            apart = onlineDb.lastInsertId();
            onlineDb.execute(QStringLiteral("INSERT INTO lesungen (datenbank, datei) SELECT datenbank, ? FROM lesungen"
                                            " WHERE datei = ? GROUP BY datenbank ORDER BY Min(id)"),
                             {apart, datei});
        }
        return apart;
    };
    size_t first = 0;
    while (first < read.size() && !now[first])
        ++first;
    std::optional<size_t> after; // the line of the file the last line matched is now
    qint64 within = 0;
    for (size_t i = 0; i < read.size(); ++i) {
        if (now[i]) {
            after = now[i];
            within = 0;
        } else if (i < first) {
            go(i, datei, qint64(i) - qint64(first));
        } else if (const FileLine* line = after ? &file.lines()[*after] : nullptr; line && line->place + 1 + within < line->end) {
            go(i, datei, line->place + 1 + within++);
        } else {
            go(i, recordApart(), read[i].place);
        }
    }
    return went;
}

// The place each festival reads on from, where it stood in the file before: after the last line it had
// read there that the file holds now. The same for what an earlier version's reading had reached.
void moveResumePoints(db::Connection& onlineDb, const std::vector<ReadLine>& read, qint64 readEnd,
                      const ShotFile& file, const Pairs& matched)
{
    // The end of each line read, and the line of the file after the last one matched before it.
    std::unordered_map<qint64, size_t> lineEndingAt;
    for (size_t i = 0; i < read.size(); ++i)
        lineEndingAt.emplace(i + 1 < read.size() ? read[i + 1].place : readEnd, i + 1);
    std::vector<size_t> nextAfter(read.size() + 1, 0);
    size_t k = 0;
    for (size_t i = 0; i <= read.size(); ++i) {
        while (k < matched.size() && matched[k].first < i) {
            if (matched[k].second < file.size())
                nextAfter[i] = matched[k].second + 1;
            ++k;
        }
        if (i > 0)
            nextAfter[i] = std::max(nextAfter[i], nextAfter[i - 1]);
    }
    const auto boundary = [&](qint64 length, qint64 chain) -> std::optional<size_t> {
        const auto at = lineEndingAt.find(length);
        if (at == lineEndingAt.end() || read[at->second - 1].chain != chain)
            return std::nullopt;
        return nextAfter[at->second];
    };
    const auto endOf = [&](size_t next) { return next == 0 ? qint64(0) : file.lines()[next - 1].end; };
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT datenbank, Versatz, Kette FROM parameter WHERE Versatz > 0"
                                                          " AND Kette IS NOT NULL AND datenbank IS NOT NULL")))
        if (const std::optional<size_t> next = boundary(r.at(1).toInt(), r.at(2).toInt()))
            onlineDb.execute(QStringLiteral("UPDATE parameter SET Anzahl = ?, Versatz = ?, Kette = ?, Pruefsumme = ''"
                                            " WHERE datenbank = ?"),
                             {qint64(*next) + 1, endOf(*next), file.chainBefore(*next), r.at(0)});
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT datenbank, laenge, kette FROM altwiederholt")))
        if (const std::optional<size_t> next = boundary(r.at(1).toInt(), r.at(2).toInt()))
            onlineDb.execute(QStringLiteral("UPDATE altwiederholt SET laenge = ?, kette = ? WHERE datenbank = ?"),
                             {endOf(*next), file.chainBefore(*next), r.at(0)});
}

// A file rewritten whose last line was matched before its line end was written: once the line is whole,
// what was kept of the line read moves to it, and a festival that had read that line reads on after it.
// One that comes otherwise is a new line.
void finishAwaitedLines(db::Connection& onlineDb, const ShotFile& file)
{
    for (const db::Row& r : onlineDb.query(QStringLiteral(
             "SELECT a.datei, a.stelle, a.kette, a.bei, a.fingerabdruck, d.laenge, d.kette FROM ausstehend a"
             " JOIN dateien d ON d.id = a.datei"))) {
        if (!file.beginsWith(r.at(5).toInt(), r.at(6).toInt()))
            continue;
        const std::optional<size_t> line = file.lineAt(r.at(3).toInt());
        if (!line)
            continue; // not whole yet
        db::Transaction t(onlineDb);
        if (file.print(*line) == r.at(4).toInt()) {
            const FileLine& l = file.lines()[*line];
            Moving moving(onlineDb, r.at(0).toInt());
            moving.to({r.at(1).toInt(), r.at(2).toInt(), r.at(4).toInt()}, r.at(0).toInt(), l.place, l.chain);
            moving.moveKept();
            onlineDb.execute(QStringLiteral("UPDATE parameter SET Anzahl = Anzahl + 1, Versatz = ?, Kette = ? WHERE Versatz = ?"
                                            " AND Kette = ?"),
                             {l.end, l.chain, l.place, file.chainBefore(*line)});
        }
        onlineDb.execute(QStringLiteral("DELETE FROM ausstehend WHERE datei = ?"), {r.at(0)});
        t.commit();
    }
}

} // namespace

std::optional<Rewritten> recogniseRewritten(db::Connection& onlineDb, const ShotFile& file)
{
    finishAwaitedLines(onlineDb, file);
    const std::optional<QByteArrayView> unfinished = file.unfinished();
    if ((file.size() == 0 && !unfinished) || !recordsBegun(onlineDb, file).empty())
        return std::nullopt;
    const std::optional<qint64> before = readLastUnder(onlineDb, file.path());
    if (!before)
        return std::nullopt;
    const std::vector<ReadLine> read = readLines(onlineDb, *before);
    if (read.size() < 2)
        return std::nullopt;
    std::vector<qint64> a;
    a.reserve(read.size());
    for (const ReadLine& l : read)
        a.push_back(l.print);
    std::vector<qint64> b;
    b.reserve(file.size() + 1);
    for (size_t j = 0; j < file.size(); ++j)
        b.push_back(file.print(j));
    if (unfinished)
        b.push_back(lineFingerprint(*unfinished));
    const Pairs matched = matchInOrder(a, b);
    if (matched.size() < 2 || matched.size() * 2 <= read.size())
        return std::nullopt;

    const qint64 readEnd = onlineDb.scalar(QStringLiteral("SELECT laenge FROM dateien WHERE id = ?"), {*before}).toInt();
    db::Transaction t(onlineDb);
    Moving moving(onlineDb, *before);
    for (const auto& [i, j] : matched)
        if (j < file.size())
            moving.to(read[i], *before, file.lines()[j].place, file.lines()[j].chain);
    const auto went = placeLinesGone(onlineDb, *before, read, file, matched, moving);
    moving.moveKept();
    moveResumePoints(onlineDb, read, readEnd, file, matched);
    // The record is the file as it is now; the look over its lines is looked for anew.
    onlineDb.execute(QStringLiteral("UPDATE dateien SET laenge = ?, kette = ?, pfad = ?, blick = NULL WHERE id = ?"),
                     {file.size() == 0 ? qint64(0) : file.lines().back().end, file.chainBefore(file.size()), file.path(),
                      *before});
    onlineDb.execute(QStringLiteral("DELETE FROM blick WHERE datei = ?"), {*before});
    onlineDb.execute(QStringLiteral("DELETE FROM blickletzte WHERE datei = ?"), {*before});
    keepRewrittenLines(onlineDb, *before, file);
    onlineDb.execute(QStringLiteral("DELETE FROM ausstehend WHERE datei = ?"), {*before});
    // The last line, matched while its end is not written, waits where placeLinesGone put it.
    if (!matched.empty() && matched.back().second == file.size()) {
        const ReadLine& last = read[matched.back().first];
        const auto& at = went[matched.back().first];
        if (at && at->first == *before)
            onlineDb.execute(QStringLiteral("INSERT INTO ausstehend (datei, stelle, kette, bei, fingerabdruck) VALUES (?, ?, ?, ?, ?)"),
                             {*before, at->second, last.chain, file.size() == 0 ? qint64(0) : file.lines().back().end, last.print});
    }
    t.commit();

    Rewritten out{read.size(), matched.size(), std::vector<bool>(file.size(), false)};
    for (const auto& [i, j] : matched)
        if (j < file.size())
            out.readBefore[j] = true;
    return out;
}

} // namespace online
