#include "exchange/OnlineLedger.h"

#include "exchange/OnlineLines.h"
#include "exchange/OnlineParts.h"
#include "platform/db/Connection.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>

// Which shots form a series: the lines a start number's shots run through, cut into series.
namespace online {

namespace {

// A shot's row as the cut reads it.
struct CutRow {
    qint64 id = 0;
    qint64 part = 0;
    qint64 exercise = 0;
    int state = 0;
    db::Value serie;
    db::Value punkte;
    db::Value tiefschuss;
    db::Value zeile;
    db::Value lesung;
    qint64 datei = 0;
};

// A line of a start number's sequence: the rows that hold its shot, and the parts that keep it as a
// line.
struct CutLine {
    db::Value kette;
    std::vector<CutRow> rows;
    std::vector<qint64> keptBy;
};

// A start number and code the open part waits for: the lines its shots run through (every part's in
// the files it read, and its own wherever they lie), by file and place; the other parts' rows of files
// it did not read; and the rows that have no place.
struct Sequences {
    std::map<std::pair<qint64, qint64>, CutLine> lines;
    std::vector<CutRow> outside;
    std::vector<CutRow> placeless;
    std::set<qint64> ids;
};

// Which series taken a line belongs to: the part and series of its first row taken.
std::optional<std::pair<qint64, qint64>> takenKey(const CutLine& line)
{
    const CutRow* first = nullptr;
    for (const CutRow& r : line.rows)
        if ((r.state == -1 || r.state == 2) && (!first || r.id < first->id))
            first = &r;
    if (!first)
        return std::nullopt;
    return std::pair(first->part, first->serie.toInt());
}

// A line let go at a start anew counts as never read, and the shots after it begin a series.
bool letGo(const CutLine& line)
{
    return line.keptBy.empty() && !line.rows.empty()
        && std::all_of(line.rows.begin(), line.rows.end(), [](const CutRow& r) { return r.state == 3; });
}

// A run of lines the cut makes a series: [from, to).
struct Piece {
    size_t from = 0;
    size_t to = 0;
    std::optional<std::pair<qint64, qint64>> taken;
    bool complete = false;
    bool broken = false;
    int letGo = 0; // of its shots, those let go at a start anew right after its lines
};

// The cut of a sequence: series of `length` lines, each from the line after the one before, so that the
// shots after a series begin the next, whenever they were read; the lines of a series taken stand as
// one, and the count starts again after them. Lines let go end the series they fall in, which lacks
// them, and the count starts again after them too: whether they were the shooter's or stale ones, the
// shots before them never make a series with those after them.
std::vector<Piece> cutInto(const std::vector<const CutLine*>& lines, size_t length)
{
    std::vector<Piece> out;
    size_t start = 0;
    std::optional<std::pair<qint64, qint64>> block;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (letGo(*lines[i])) {
            size_t end = i;
            while (end < lines.size() && letGo(*lines[end]))
                ++end;
            if (i > start)
                out.push_back({start, i, block, block.has_value(), !block.has_value(),
                               block ? 0 : int(std::min(end - i, length - (i - start)))});
            start = end;
            block.reset();
            i = end - 1;
            continue;
        }
        const std::optional<std::pair<qint64, qint64>> k = takenKey(*lines[i]);
        if (i > start && k != block) {
            out.push_back({start, i, block, block.has_value(), !block.has_value()});
            start = i;
        }
        block = k;
        if (!k && i + 1 - start == length) {
            out.push_back({start, i + 1, std::nullopt, true, false});
            start = i + 1;
        }
    }
    if (start < lines.size())
        out.push_back({start, lines.size(), block, block.has_value(), false});
    return out;
}

Ledger::Shot shotOf(const CutRow& r, qint64 datei, qint64 stelle, const db::Value& kette)
{
    return {r.id, r.punkte, r.tiefschuss, r.zeile, db::Value(stelle), kette, db::Value(datei), r.lesung};
}

// The lines of a sequence in the order the scoring system wrote them: a file's lines in their order
// there, and the files one after another as the part read them, so that a file the part goes back to
// goes on after what it read in between. A line is of the first reading that brought the part a shot
// of it (a line read again at a start anew stays of the reading that brought it first); another part's
// line, of the reading of the line before it in its file. A file's first lines are of the part's first
// reading of it (or of its first shot there, read before it last started anew).
std::vector<std::pair<std::pair<qint64, qint64>, const CutLine*>>
inReadingOrder(const std::map<std::pair<qint64, qint64>, CutLine>& lines, qint64 open,
               const std::map<qint64, qint64>& firstRead)
{
    const auto ownReading = [&](const CutLine& line) {
        std::optional<qint64> reading;
        for (const CutRow& r : line.rows)
            if (r.part == open && !r.lesung.isNull())
                reading = std::min(reading.value_or(r.lesung.toInt()), r.lesung.toInt());
        return reading;
    };
    std::vector<std::pair<qint64, std::pair<std::pair<qint64, qint64>, const CutLine*>>> byReading;
    byReading.reserve(lines.size());
    for (auto from = lines.begin(); from != lines.end();) {
        const qint64 file = from->first.first;
        const auto to = lines.lower_bound({file + 1, std::numeric_limits<qint64>::min()});
        std::optional<qint64> reading;
        if (const auto first = firstRead.find(file); first != firstRead.end())
            reading = first->second;
        for (auto it = from; it != to; ++it)
            if (const std::optional<qint64> own = ownReading(it->second)) {
                reading = std::min(reading.value_or(*own), *own);
                break;
            }
        qint64 at = reading.value_or(0);
        for (auto it = from; it != to; ++it) {
            at = std::max(at, ownReading(it->second).value_or(at));
            byReading.push_back({at, {it->first, &it->second}});
        }
        from = to;
    }
    std::stable_sort(byReading.begin(), byReading.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<std::pair<qint64, qint64>, const CutLine*>> out;
    out.reserve(byReading.size());
    for (const auto& [reading, placed] : byReading)
        out.push_back(placed);
    return out;
}

// The cut of the open part's series, step by step: the shots of every part that its start numbers and
// codes run through are gathered, what is no line of a series is left out, and each sequence is cut.
class SeriesCut {
public:
    SeriesCut(db::Connection& onlineDb, qint64 open, const ShotFile* file, const ColumnMap& columns,
              const std::vector<PassageRow>& rows)
        : m_db(onlineDb)
        , m_open(open)
        , m_file(file)
        , m_columns(columns)
        , m_rows(rows)
    {
    }
    std::vector<Ledger::Series> run();

private:
    using Key = std::pair<QString, qint64>;
    void gather();
    void gatherRunningPlaceless();
    void leaveOutOthersRepeats();
    void addKeptLines();
    std::vector<Ledger::Holding> stays(const Sequences& s, bool all, int length) const;
    bool begunUnseen(const Sequences& s, const std::vector<Ledger::Holding>& there);
    void cutSequence(const Key& key, const Sequences& s, std::vector<Ledger::Series>& out);
    void heldLines(Ledger::Series& series, const Piece& piece, bool& waitsHere, bool& inFile) const;
    void shotsByExercise(Ledger::Series& series, const Piece& piece,
                         const std::vector<const PassageRow*>& exercises) const;
    void cutPlaceless(const Key& key, const Sequences& s, const std::vector<const PassageRow*>& exercises,
                      int length, std::vector<Ledger::Series>& out) const;

    db::Connection& m_db;
    qint64 m_open;
    const ShotFile* m_file;
    const ColumnMap& m_columns;
    const std::vector<PassageRow>& m_rows;
    // The files the part read (another part's lines join its shots only there), with its first reading
    // of each.
    std::map<qint64, qint64> m_read;
    // Every shot of the start numbers and codes a shot waits for here, in every part.
    std::map<Key, Sequences> m_keys;
    // The files read before that the file read now holds (a next file holds none of their lines).
    std::set<qint64> m_begun;
    // The files each other part read, where asked for.
    std::optional<std::map<qint64, std::set<qint64>>> m_readBy;
    // The sequence being cut, in reading order.
    std::vector<const CutLine*> m_lines;
    std::vector<std::pair<qint64, qint64>> m_places;
};

std::vector<Ledger::Series> SeriesCut::run()
{
    std::vector<Ledger::Series> out;
    gather();
    if (m_keys.empty())
        return out;
    if (m_file)
        m_begun = recordsBegun(m_db, *m_file);
    gatherRunningPlaceless();
    leaveOutOthersRepeats();
    addKeptLines();
    for (const auto& [key, s] : m_keys) {
        int length = 0;
        const std::vector<const PassageRow*> exercises = rowsOfCode(m_rows, QString::number(key.second), length);
        if (exercises.empty() || length <= 0)
            continue;
        cutSequence(key, s, out);
        cutPlaceless(key, s, exercises, length, out);
    }
    return out;
}

void SeriesCut::gather()
{
    bool readKnown = false;
    for (const db::Row& r : m_db.query(
             QStringLiteral(
                 "SELECT o.barcodeID, o.stichID, o.datei, o.stelle, o.kette, o.zeile, o.datenbank, o.UebungID,"
                 " o.transferiert, o.serie, o.id, o.punkte, o.tiefschuss, o.lesung"
                 " FROM (SELECT DISTINCT barcodeID, stichID FROM online WHERE datenbank = ? AND transferiert = 0) k"
                 " CROSS JOIN online o ON o.barcodeID = k.barcodeID AND o.stichID = k.stichID"),
             {m_open})) {
        if (!readKnown) {
            for (const db::Row& f : m_db.query(
                     QStringLiteral("SELECT datei, Min(id) FROM lesungen WHERE datenbank = ? GROUP BY datei"), {m_open}))
                m_read.emplace(f.at(0).toInt(), f.at(1).toInt());
            readKnown = true;
        }
        Sequences& s = m_keys[{startNumber(r.at(0).toString()), r.at(1).toInt()}];
        const qint64 id = r.at(10).toInt();
        if (!s.ids.insert(id).second)
            continue;
        CutRow row{id,      r.at(6).toInt(), r.at(7).toInt(), int(r.at(8).toInt()), r.at(9), r.at(11), r.at(12),
                   r.at(5), r.at(13), r.at(2).toInt()};
        if (r.at(2).isNull() || r.at(3).isNull()) {
            s.placeless.push_back(std::move(row));
            continue;
        }
        if (row.part != m_open && !m_read.count(r.at(2).toInt())) {
            s.outside.push_back(std::move(row));
            continue;
        }
        CutLine& line = s.lines[{r.at(2).toInt(), r.at(3).toInt()}];
        line.kette = r.at(4);
        line.rows.push_back(std::move(row));
    }
}

// Where the part's series in progress holds shots without a place (read by an earlier version), it
// cannot be cut: its shots are gathered, those read since with them.
void SeriesCut::gatherRunningPlaceless()
{
    for (auto& [key, s] : m_keys) {
        const auto running = [&](const CutRow& r) { return r.part == m_open && r.state == 0 && r.serie.isNull(); };
        if (std::none_of(s.placeless.begin(), s.placeless.end(), running))
            continue;
        for (auto line = s.lines.begin(); line != s.lines.end();) {
            std::vector<CutRow>& rows = line->second.rows;
            std::copy_if(rows.begin(), rows.end(), std::back_inserter(s.placeless), running);
            rows.erase(std::remove_if(rows.begin(), rows.end(), running), rows.end());
            line = rows.empty() ? s.lines.erase(line) : std::next(line);
        }
    }
}

// A line other parts hold only as waiting shots, with the bytes of a line before it in the same file
// where a repeat can be told there: an earlier version took that line sent again for a shot of theirs
// (the open part's went at its reading). It is no line of the series here, nor taken in with it; that
// part's own tick takes it once and names it.
void SeriesCut::leaveOutOthersRepeats()
{
    if (!m_file)
        return;
    std::vector<std::pair<Sequences*, std::pair<qint64, qint64>>> repeats;
    std::vector<std::optional<QByteArrayView>> asked;
    const auto othersWaiting = [&](const CutLine& line) {
        return std::all_of(line.rows.begin(), line.rows.end(),
                           [&](const CutRow& r) { return r.part != m_open && r.state == 0; });
    };
    for (auto& [key, s] : m_keys) {
        if (std::none_of(s.lines.begin(), s.lines.end(), [&](const auto& l) { return othersWaiting(l.second); }))
            continue;
        std::set<std::pair<qint64, qint64>> seen; // file and fingerprint of the lines before
        for (const auto& [at, line] : s.lines) {
            bool again = false;
            for (const CutRow& r : line.rows)
                again = again || (!r.zeile.isNull() && seen.count({at.first, r.zeile.toInt()}) > 0);
            for (const CutRow& r : line.rows)
                if (!r.zeile.isNull())
                    seen.insert({at.first, r.zeile.toInt()});
            if (!again || !othersWaiting(line))
                continue;
            if (const std::optional<size_t> i
                = heldIn(*m_file, m_begun, db::Value(at.first), db::Value(at.second), line.kette)) {
                repeats.emplace_back(&s, at);
                asked.emplace_back(m_file->raw(*i));
            }
        }
    }
    const std::vector<bool> told = repeats.empty() ? std::vector<bool>() : m_file->toldApart(asked, m_columns);
    for (size_t k = 0; k < repeats.size(); ++k)
        if (told[k])
            repeats[k].first->lines.erase(repeats[k].second);
}

// The lines other parts keep of them in the files the part read (a code their map did not hold, or read
// by an earlier version).
void SeriesCut::addKeptLines()
{
    for (const db::Row& r : m_db.query(
             QStringLiteral(
                 "SELECT datenbank, stichID, zeile, NULL, datei, stelle, kette FROM ungelesen"
                 " WHERE datenbank <> ?1 AND datei IS NOT NULL AND stelle IS NOT NULL"
                 " UNION ALL SELECT datenbank, stichID, zeile, barcodeID, datei, stelle, kette FROM altgelesen"
                 " WHERE datenbank <> ?1 AND datei IS NOT NULL AND stelle IS NOT NULL"),
             {m_open})) {
        if (!m_read.count(r.at(4).toInt()))
            continue;
        bool number = false;
        const qint64 stich = r.at(1).toString().toLongLong(&number);
        if (!number || r.at(1).toString() != QString::number(stich))
            continue;
        const QString text = r.at(2).toString();
        const QString barcode = startNumber(r.at(3).isNull() ? shotField(text, m_columns.startnr) : r.at(3).toString());
        const auto s = m_keys.find({barcode, stich});
        if (s == m_keys.end())
            continue;
        CutLine& line = s->second.lines[{r.at(4).toInt(), r.at(5).toInt()}];
        if (line.kette.isNull())
            line.kette = r.at(6);
        line.keptBy.push_back(r.at(0).toInt());
    }
}

// Other parts' series in progress of a start number and code that its sequence does not reach (in a
// file the part did not read, or without a place; with `all`, those within it too), by part: the shots
// of the exercise that holds most of each.
std::vector<Ledger::Holding> SeriesCut::stays(const Sequences& s, bool all, int length) const
{
    std::map<std::pair<qint64, qint64>, std::map<qint64, int>> bySeries;
    const auto add = [&](const CutRow& r) {
        if (r.part != m_open && r.state == 0)
            ++bySeries[{r.part, r.serie.isNull() ? 0 : r.serie.toInt()}][r.exercise];
    };
    if (all)
        for (const auto& [at, line] : s.lines)
            std::for_each(line.rows.begin(), line.rows.end(), add);
    std::for_each(s.outside.begin(), s.outside.end(), add);
    std::for_each(s.placeless.begin(), s.placeless.end(), add);
    std::map<qint64, int> byPart;
    for (const auto& [series, counts] : bySeries) {
        int most = 0;
        for (const auto& [exercise, n] : counts)
            most = std::max(most, n);
        if (most < length)
            byPart[series.first] += most;
    }
    std::vector<Ledger::Holding> out;
    for (const auto& [part, n] : byPart)
        out.push_back({part, n});
    return out;
}

// Whether another part whose shots a series holds read a file this part did not that holds shots of its
// start number and code waiting: in that part's eyes the series may begin there.
bool SeriesCut::begunUnseen(const Sequences& s, const std::vector<Ledger::Holding>& there)
{
    if (std::none_of(s.outside.begin(), s.outside.end(), [](const CutRow& r) { return r.state == 0; }))
        return false;
    if (!m_readBy) {
        m_readBy.emplace();
        for (const db::Row& r : m_db.query(QStringLiteral("SELECT DISTINCT datenbank, datei FROM lesungen")))
            (*m_readBy)[r.at(0).toInt()].insert(r.at(1).toInt());
    }
    for (const Ledger::Holding& h : there) {
        const std::set<qint64>& files = (*m_readBy)[h.part];
        for (const CutRow& r : s.outside)
            if (r.state == 0 && files.count(r.datei))
                return true;
    }
    return false;
}

// Who holds each line of a piece: the open part, another part as a waiting shot, or another part as a
// kept line or a shot of a series it took. Whether the open part waits for one of them, and whether the
// file read now holds every one of them.
void SeriesCut::heldLines(Ledger::Series& series, const Piece& piece, bool& waitsHere, bool& inFile) const
{
    using Held = Ledger::Held;
    for (size_t i = piece.from; i < piece.to; ++i) {
        const CutLine& line = *m_lines[i];
        const auto [datei, stelle] = m_places[i];
        if (inFile && !heldIn(*m_file, m_begun, db::Value(datei), db::Value(stelle), line.kette))
            inFile = false;
        const auto held = [&](auto&& test) { return std::find_if(line.rows.begin(), line.rows.end(), test); };
        if (held([&](const CutRow& r) { return r.part == m_open && r.state != 3; }) != line.rows.end()) {
            series.lines.push_back({Held::Here, m_open, datei, stelle});
            waitsHere = waitsHere
                        || held([&](const CutRow& r) { return r.part == m_open && r.state == 0; }) != line.rows.end();
        } else if (const auto w = held([&](const CutRow& r) { return r.state == 0; }); w != line.rows.end()) {
            series.lines.push_back({Held::Waiting, w->part, datei, stelle});
        } else if (!line.keptBy.empty()) {
            series.lines.push_back({Held::Kept, line.keptBy.front(), datei, stelle});
        } else if (const auto t = held([&](const CutRow& r) { return r.state == -1 || r.state == 2; });
                   t != line.rows.end()) {
            series.lines.push_back({Held::Kept, t->part, datei, stelle});
        }
    }
}

// A piece's shots by exercise, where every line of it is held here: the waiting row of the line, else (a
// series taken before, read again) the row taken.
void SeriesCut::shotsByExercise(Ledger::Series& series, const Piece& piece,
                                const std::vector<const PassageRow*>& exercises) const
{
    for (const PassageRow* ex : exercises) {
        Ledger::Pile p{m_open, series.barcode, series.stich,
                       piece.taken ? db::Value(piece.taken->second) : db::Value(), {}};
        p.exercise = ex->uebungID;
        p.key = series.key;
        p.taken = piece.taken.has_value();
        for (size_t i = piece.from; i < piece.to && p.shots.size() == i - piece.from; ++i) {
            const CutRow* pick = nullptr;
            for (const CutRow& r : m_lines[i]->rows)
                if (r.part == m_open && r.exercise == ex->uebungID && r.state != 3
                    && (!pick || (r.state == 0 && pick->state != 0)))
                    pick = &r;
            if (!pick)
                break;
            p.shots.push_back(shotOf(*pick, m_places[i].first, m_places[i].second, m_lines[i]->kette));
            if (pick->state == 0)
                p.waiting.push_back(pick->id);
        }
        if (p.shots.size() == piece.to - piece.from && !p.waiting.empty())
            series.shots.push_back(std::move(p));
    }
}

void SeriesCut::cutSequence(const Key& key, const Sequences& s, std::vector<Ledger::Series>& out)
{
    using Series = Ledger::Series;
    int length = 0;
    const std::vector<const PassageRow*> exercises = rowsOfCode(m_rows, QString::number(key.second), length);
    m_lines.clear();
    m_places.clear();
    for (const auto& [at, line] : inReadingOrder(s.lines, m_open, m_read)) {
        m_lines.push_back(line);
        m_places.push_back(at);
    }
    // Whether the series after a split one wait on it: the shooter's first series is the one an exercise
    // takes. A series taken begins the count anew, and so do lines let go (the pieces leave them out).
    bool afterSplit = false;
    size_t cut = 0;
    for (const Piece& piece : cutInto(m_lines, size_t(length))) {
        if (piece.from != cut)
            afterSplit = false;
        cut = piece.to;
        Series series{key.first, key.second,
                      QStringLiteral("%1:%2").arg(m_places[piece.from].first).arg(m_places[piece.from].second)};
        series.cut = piece.complete ? Series::Cut::Whole : piece.broken ? Series::Cut::Lacking : Series::Cut::InProgress;
        series.letGo = piece.letGo;
        series.afterSplit = !piece.taken && afterSplit;
        bool waitsHere = false;
        bool inFile = m_file != nullptr;
        heldLines(series, piece, waitsHere, inFile);
        const std::vector<Ledger::Holding> there = series.there();
        if (piece.taken)
            afterSplit = false;
        else if (there.size() + (series.here() > 0 ? 1 : 0) > 1)
            afterSplit = true;
        if (!waitsHere)
            continue;
        const auto any = [&](Ledger::Held::Kind kind) {
            return std::any_of(series.lines.begin(), series.lines.end(),
                               [&](const Ledger::Held& h) { return h.kind == kind; });
        };
        series.goesOnHere = inFile && series.cut != Series::Cut::Lacking && any(Ledger::Held::Waiting)
                            && !any(Ledger::Held::Kept) && !begunUnseen(s, there);
        const bool mine = !piece.taken || piece.taken->first == m_open;
        if (series.here() == int(piece.to - piece.from) && mine && !series.afterSplit)
            shotsByExercise(series, piece, exercises);
        if (series.cut == Series::Cut::InProgress && there.empty() && !series.afterSplit)
            series.stays = stays(s, false, length);
        out.push_back(std::move(series));
    }
}

// The waiting shots without a place, by exercise and series as the part keeps them, in the order they
// came, each a line of its own: cut as every sequence is.
void SeriesCut::cutPlaceless(const Key& key, const Sequences& s, const std::vector<const PassageRow*>& exercises,
                             int length, std::vector<Ledger::Series>& out) const
{
    using Series = Ledger::Series;
    std::map<std::pair<qint64, qint64>, std::vector<CutLine>> gathered;
    for (const CutRow& r : s.placeless) {
        if (r.part != m_open || r.state != 0)
            continue;
        if (std::none_of(exercises.begin(), exercises.end(),
                         [&](const PassageRow* p) { return p->uebungID == r.exercise; }))
            continue;
        gathered[{r.exercise, r.serie.isNull() ? 0 : r.serie.toInt()}].push_back({db::Value(), {r}, {}});
    }
    for (auto& [at, own] : gathered) {
        std::sort(own.begin(), own.end(),
                  [](const CutLine& a, const CutLine& b) { return a.rows.front().id < b.rows.front().id; });
        std::vector<const CutLine*> ordered;
        for (const CutLine& line : own)
            ordered.push_back(&line);
        const db::Value serie = own.front().rows.front().serie;
        for (const Piece& piece : cutInto(ordered, size_t(length))) {
            Series series{key.first, key.second, serie.isNull() ? QString() : QStringLiteral("serie:") + serie.toString()};
            series.cut = piece.complete ? Series::Cut::Whole : Series::Cut::InProgress;
            Ledger::Pile p{m_open, key.first, key.second, serie, {}};
            p.exercise = at.first;
            p.key = series.key;
            for (size_t i = piece.from; i < piece.to; ++i) {
                const CutRow& r = ordered[i]->rows.front();
                series.lines.push_back({Ledger::Held::Here, m_open, 0, 0});
                p.shots.push_back({r.id, r.punkte, r.tiefschuss, r.zeile, db::Value(), db::Value(), db::Value(), r.lesung});
                p.waiting.push_back(r.id);
            }
            if (series.cut == Series::Cut::InProgress && serie.isNull())
                series.stays = stays(s, true, length);
            series.shots.push_back(std::move(p));
            out.push_back(std::move(series));
        }
    }
}

} // namespace

int Ledger::Series::here() const
{
    return int(std::count_if(lines.begin(), lines.end(), [](const Held& h) { return h.kind == Held::Here; }));
}

std::vector<Ledger::Holding> Ledger::Series::there() const
{
    std::map<qint64, int> byPart;
    for (const Held& h : lines)
        if (h.kind != Held::Here)
            ++byPart[h.part];
    std::vector<Holding> out;
    for (const auto& [part, n] : byPart)
        out.push_back({part, n});
    return out;
}

std::vector<Ledger::Series> Ledger::series(qint64 open, const ShotFile* file, const ColumnMap& columns,
                                           const std::vector<PassageRow>& rows)
{
    return SeriesCut(m_db, open, file, columns, rows).run();
}

} // namespace online
