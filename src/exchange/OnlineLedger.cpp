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
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace online {

namespace {

// Where a kept line comes from.
enum Source { FromShot = 0, FromUnread = 1, FromEarlier = 2, FromWritten = 3 };

// Every kept line, in one shape: part, fingerprint, place, chain, source, state (a shot's transfer
// state; the number of equal lines an earlier version's record stands for), exercise, series. ?1: the
// files as a list.
const char* const kKeptIn
    = "SELECT datenbank, zeile, stelle, kette, 0, transferiert, UebungID, serie FROM online"
      " WHERE datei IN (SELECT value FROM json_each(?1)) AND transferiert <> 3 AND %1"
      " UNION ALL SELECT datenbank, fingerabdruck, stelle, kette, 1, 0, NULL, serie FROM ungelesen"
      " WHERE datei IN (SELECT value FROM json_each(?1)) AND %2"
      " UNION ALL SELECT datenbank, fingerabdruck, stelle, kette, 2, 0, NULL, NULL FROM altgelesen"
      " WHERE datei IN (SELECT value FROM json_each(?1)) AND %2";

// The lines kept in the files given from a place (?2) on.
QString keptFrom()
{
    return QString::fromLatin1(kKeptIn).arg(QStringLiteral("stelle >= ?2"), QStringLiteral("stelle >= ?2"));
}

// The lines kept in the files given at the places of a list (?2).
QString keptAt()
{
    return QString::fromLatin1(kKeptIn).arg(QStringLiteral("stelle IN (SELECT value FROM json_each(?2))"),
                                            QStringLiteral("stelle IN (SELECT value FROM json_each(?2))"));
}

// The lines kept in the files given whose content is one of a list (?2).
QString keptOfContentIn()
{
    return QString::fromLatin1(kKeptIn).arg(QStringLiteral("zeile IN (SELECT value FROM json_each(?2))"),
                                            QStringLiteral("fingerabdruck IN (SELECT value FROM json_each(?2))"));
}

// The lines kept in no file known (an earlier version's) whose content is one of a list (?1).
QString keptOfContentWithoutFile()
{
    return QStringLiteral("SELECT datenbank, zeile, stelle, kette, 0, transferiert, UebungID, serie FROM online"
                          " WHERE datei IS NULL AND transferiert <> 3 AND zeile IN (SELECT value FROM json_each(?1))"
                          " UNION ALL SELECT datenbank, fingerabdruck, stelle, kette, 1, 0, NULL, serie FROM ungelesen"
                          " WHERE datei IS NULL AND fingerabdruck IN (SELECT value FROM json_each(?1))"
                          " UNION ALL SELECT datenbank, fingerabdruck, stelle, kette, 2, 0, NULL, NULL FROM altgelesen"
                          " WHERE datei IS NULL AND fingerabdruck IN (SELECT value FROM json_each(?1))"
                          " UNION ALL SELECT datenbank, zeile, NULL, NULL, 3, anzahl, NULL, NULL FROM geschrieben"
                          " WHERE zeile IN (SELECT value FROM json_each(?1))");
}

struct Kept {
    qint64 part = 0;
    qint64 print = 0;
    db::Value place;
    db::Value chain;
    int source = FromShot;
    qint64 state = 0;
    qint64 exercise = 0;
    qint64 serie = 0;
    // The open part's own reading: a shot waiting or taken, or a kept line.
    bool own() const { return (source == FromShot && (state == 0 || state == -1)) || source == FromUnread; }
    // The series (or kind of kept line) within its part.
    qint64 group() const
    {
        const qint64 kind = source == FromShot ? (state == 0 ? 0 : state == -1 ? 1 : 2) : 2 + source;
        return serie * 8 + kind;
    }
    // Equal lines of one exercise and state make one count; a part keeps as many lines of a content as
    // its largest count.
    std::pair<int, qint64> count() const
    {
        return {source, source == FromShot ? exercise * 3 + (state == 0 || state == -1 ? 0 : 1) : 0};
    }
};

Kept keptOf(const db::Row& r)
{
    Kept k;
    k.part = r.at(0).toInt();
    k.print = r.at(1).toInt();
    k.place = r.at(2);
    k.chain = r.at(3);
    k.source = int(r.at(4).toInt());
    k.state = r.at(5).toInt();
    k.exercise = r.at(6).toInt();
    k.serie = r.at(7).toInt();
    return k;
}

// Whether two stored values are the same to the letter (a large start number is not read as a double).
bool identical(const db::Value& a, const db::Value& b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case db::Value::Type::Int:
        return a.toInt() == b.toInt();
    case db::Value::Type::Double:
        return a.toDouble() == b.toDouble();
    case db::Value::Type::Null:
    case db::Value::Type::Empty:
        return true;
    default:
        return a.toString() == b.toString();
    }
}

// A part's rows of a statement (start number, code, series, exercise, id, points, secondary,
// fingerprint, place, chain, file, reading) by series, in the order their series first come; of each
// series the exercise that holds the most of its shots gives its lines. Rows come ordered by start
// number, so a series is looked up only where a row's keys differ from the row before.
std::vector<Ledger::Pile> pilesOf(db::Statement& st, qint64 part)
{
    std::vector<Ledger::Pile> out;
    std::vector<std::map<qint64, std::vector<Ledger::Shot>>> byExercise;
    std::map<std::tuple<QString, qint64, bool, qint64>, size_t> index;
    db::Value keys[4];
    std::vector<Ledger::Shot>* shots = nullptr;
    while (st.step()) {
        bool same = shots != nullptr;
        for (int i = 0; i < 4; ++i) {
            db::Value v = st.column(i);
            if (same && !identical(v, keys[i]))
                same = false;
            keys[i] = std::move(v);
        }
        if (!same) {
            const auto key = std::tuple(keys[0].toString(), keys[1].toInt(), keys[2].isNull(), keys[2].toInt());
            const auto [it, fresh] = index.try_emplace(key, out.size());
            if (fresh) {
                out.push_back({part, std::get<0>(key), std::get<1>(key), keys[2], {}});
                byExercise.emplace_back();
            }
            shots = &byExercise[it->second][keys[3].toInt()];
        }
        shots->push_back({st.column(4).toInt(), st.column(5), st.column(6), st.column(7), st.column(8), st.column(9),
                          st.column(10), st.column(11)});
    }
    for (size_t i = 0; i < out.size(); ++i) {
        auto most = byExercise[i].begin();
        for (auto e = byExercise[i].begin(); e != byExercise[i].end(); ++e)
            if (e->second.size() > most->second.size())
                most = e;
        out[i].shots = std::move(most->second);
    }
    return out;
}

// Adds a shot taken over into the open part, with its line's evidence and the reading that brought it:
// start number, points, code, secondary, exercise, fingerprint, file, place, chain, part, reading.
db::Statement shotTakenOver(db::Connection& onlineDb)
{
    return db::Statement(onlineDb,
                         QStringLiteral("INSERT INTO online (barcodeID, punkte, stichID, tiefschuss, UebungID, zeile, datei,"
                                        " stelle, kette, datenbank, lesung) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
}

// The contents of the lines no part keeps by their place (from line `from` on) that hold a value in a
// field that tells shots apart for their code, judged in the file given.
std::set<qint64> toldApartIn(const ShotFile& file, size_t from, const std::vector<Ledger::Owned>& owned,
                             const ColumnMap& columns)
{
    std::map<qint64, size_t> lineOf;
    for (size_t i = from; i < file.size(); ++i)
        if (owned[i - from].part == 0)
            lineOf.try_emplace(file.print(i), i);
    std::vector<std::optional<QByteArrayView>> asked;
    for (const auto& [print, i] : lineOf)
        asked.emplace_back(file.raw(i));
    const std::vector<bool> told = file.toldApart(asked, columns);
    std::set<qint64> out;
    size_t k = 0;
    for (const auto& [print, i] : lineOf)
        if (told[k++])
            out.insert(print);
    return out;
}

} // namespace

std::vector<Ledger::Owned> Ledger::owners(const ShotFile& file, size_t from, qint64 open, const ColumnMap& columns)
{
    return owners(file, from, open, columns, nullptr);
}

std::vector<Ledger::Owned> Ledger::ownersOf(const ShotFile& file, const std::vector<size_t>& asked, qint64 open,
                                            const ColumnMap& columns)
{
    if (asked.empty())
        return {};
    const std::vector<Owned> all = owners(file, asked.front(), open, columns, &asked);
    std::vector<Owned> out;
    out.reserve(asked.size());
    for (const size_t i : asked)
        out.push_back(all[i - asked.front()]);
    return out;
}

std::vector<Ledger::Owned> Ledger::owners(const ShotFile& file, size_t from, qint64 open, const ColumnMap& columns,
                                          const std::vector<size_t>* only)
{
    const std::vector<FileLine>& lines = file.lines();
    std::vector<Owned> out(from < lines.size() ? lines.size() - from : 0);
    if (out.empty())
        return out;
    // The files read before that this one still begins with: their lines are its lines, known by their
    // place. The lines of the others are known by their content, as are an earlier version's.
    const std::set<qint64> begun = recordsBegun(m_db, file);
    const std::vector<qint64> inFile(begun.begin(), begun.end());
    std::vector<qint64> elsewhere;
    for (const db::Row& r : m_db.query(QStringLiteral("SELECT id FROM dateien")))
        if (!begun.count(r.at(0).toInt())
            && db::exists(m_db,
                          QStringLiteral(
                              "SELECT 1 FROM online WHERE datei = ?1 UNION ALL SELECT 1 FROM ungelesen WHERE datei = ?1"
                              " UNION ALL SELECT 1 FROM altgelesen WHERE datei = ?1"),
                          {r.at(0)}))
            elsewhere.push_back(r.at(0).toInt());
    // Lines known by their content alone, or none.
    const bool byContentToo
        = !elsewhere.empty()
          || db::exists(
              m_db, QStringLiteral(
                        "SELECT 1 FROM online WHERE datei IS NULL UNION ALL SELECT 1 FROM ungelesen WHERE datei IS NULL"
                        " UNION ALL SELECT 1 FROM altgelesen WHERE datei IS NULL UNION ALL SELECT 1 FROM geschrieben"));
    // A line kept by its place: the open part's own reading first, then another part's.
    const auto place = [&](const Kept& k, size_t i) {
        Owned& o = out[i - from];
        if (o.part == 0 || (k.part == open && o.part != open))
            o = {k.part, k.group()};
    };
    // Where only some lines are asked about and none is known by its content, the rows at their places.
    QString places;
    if (only && !byContentToo) {
        std::vector<qint64> at;
        for (const size_t i : *only)
            at.push_back(lines[i].place);
        places = numberList(at);
    }
    if (!inFile.empty())
        for (const db::Row& r : places.isEmpty() ? m_db.query(keptFrom(), {numberList(inFile), lines[from].place})
                                                 : m_db.query(keptAt(), {numberList(inFile), places})) {
            const Kept k = keptOf(r);
            if (k.part == open && !k.own())
                continue;
            if (const std::optional<size_t> i = file.holding(k.place, k.chain); i && *i >= from)
                place(k, *i);
        }
    // Read again, it would undo what the person chose when letting it go.
    if (!inFile.empty())
        for (const db::Row& r : m_db.query(
                 QStringLiteral("SELECT DISTINCT stelle, kette FROM online WHERE transferiert = 3"
                                " AND datei IN (SELECT value FROM json_each(?1)) AND ")
                     + (places.isEmpty() ? QStringLiteral("stelle >= ?2") : QStringLiteral("stelle IN (SELECT value FROM json_each(?2))")),
                 {numberList(inFile), places.isEmpty() ? db::Value(lines[from].place) : db::Value(places)})) {
            const std::optional<size_t> i = file.holding(r.at(0), r.at(1));
            if (i && *i >= from && out[*i - from].part == 0)
                out[*i - from].part = Owned::kLetGo;
        }
    if (!byContentToo)
        return out;
    std::set<qint64> prints;
    for (size_t i = from; i < lines.size(); ++i)
        if (out[i - from].part == 0)
            prints.insert(file.print(i));
    if (prints.empty())
        return out;
    std::vector<db::Row> byContent = m_db.query(keptOfContentWithoutFile(), {numberList(prints)});
    if (!elsewhere.empty()) {
        // A file that does not begin with the lines read of a file before is a next file: its line is one
        // read there only where a field tells a shot sent again from a second shot of the same value in
        // it, judged within the file read now. Where none does, it is a new line whatever line read
        // before it equals: a second shot of that value, in a next file of the seven fields only.
        const std::set<qint64> told = toldApartIn(file, from, out, columns);
        if (!told.empty()) {
            std::vector<db::Row> more = m_db.query(keptOfContentIn(), {numberList(elsewhere), numberList(told)});
            byContent.insert(byContent.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
    }
    struct Count {
        std::map<std::pair<int, qint64>, qint64> counts;
        qint64 unread = 0;
        qint64 group = 0;
        qint64 lines() const
        {
            qint64 most = 0;
            for (const auto& [key, n] : counts)
                most = std::max(most, n);
            return most + unread;
        }
    };
    std::unordered_map<qint64, std::map<qint64, Count>> floating;
    std::unordered_set<size_t> placedBefore;
    for (const db::Row& r : byContent) {
        const Kept k = keptOf(r);
        if (k.part == open && !k.own())
            continue;
        // A line of a file since changed after it (or an earlier version's, kept with its place) is still
        // its line here.
        if (const std::optional<size_t> i = file.holding(k.place, k.chain)) {
            if (*i >= from)
                place(k, *i);
            else
                placedBefore.insert(*i);
            continue;
        }
        auto [it, fresh] = floating[k.print].try_emplace(k.part);
        if (fresh)
            it->second.group = k.group();
        if (k.source == FromUnread)
            ++it->second.unread;
        else
            it->second.counts[k.count()] += k.source == FromWritten ? k.state : 1;
    }
    if (floating.empty())
        return out;
    // The n-th equal line of the file that no part keeps by its place is kept while the parts keep n
    // of that content: the open part's first, then the others' by their number.
    std::set<qint64> contents;
    for (const auto& [print, parts] : floating)
        contents.insert(print);
    if (!inFile.empty())
        for (const db::Row& r : m_db.query(keptOfContentIn(), {numberList(inFile), numberList(contents)})) {
            const Kept k = keptOf(r);
            if (k.part == open && !k.own())
                continue;
            if (const std::optional<size_t> i = file.holding(k.place, k.chain); i && *i < from)
                placedBefore.insert(*i);
        }
    struct Share {
        qint64 part;
        qint64 lines;
        qint64 group;
    };
    std::unordered_map<qint64, std::vector<Share>> shares;
    std::unordered_map<qint64, qint64> seen;
    for (const auto& [print, parts] : floating) {
        std::vector<Share>& s = shares[print];
        if (const auto mine = parts.find(open); mine != parts.end())
            s.push_back({open, mine->second.lines(), mine->second.group});
        for (const auto& [part, c] : parts)
            if (part != open)
                s.push_back({part, c.lines(), c.group});
    }
    for (size_t i = 0; i < from; ++i)
        if (!placedBefore.count(i) && shares.count(file.print(i)))
            ++seen[file.print(i)];
    for (size_t i = from; i < lines.size(); ++i) {
        Owned& o = out[i - from];
        const auto s = o.part == 0 ? shares.find(file.print(i)) : shares.end();
        if (s == shares.end())
            continue;
        qint64 n = seen[file.print(i)]++;
        for (const Share& share : s->second) {
            if (n < share.lines) {
                o = {share.part, share.group};
                break;
            }
            n -= share.lines;
        }
    }
    return out;
}

std::set<qint64> recordsBegun(db::Connection& onlineDb, const ShotFile& file)
{
    std::set<qint64> out;
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT id, laenge, kette FROM dateien")))
        if (file.beginsWith(r.at(1).toInt(), r.at(2).toInt()))
            out.insert(r.at(0).toInt());
    return out;
}

std::optional<size_t> heldIn(const ShotFile& file, const std::set<qint64>& begun, const db::Value& datei,
                             const db::Value& place, const db::Value& chain)
{
    if (!datei.isNull() && !begun.count(datei.toInt()))
        return std::nullopt;
    return file.holding(place, chain);
}

qint64 fileRecord(db::Connection& onlineDb, const ShotFile& file)
{
    if (file.size() == 0)
        return 0;
    const qint64 end = file.lines().back().end;
    struct Found {
        qint64 id;
        qint64 length;
    };
    std::optional<Found> found;
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT id, laenge, kette FROM dateien ORDER BY id")))
        if (file.beginsWith(r.at(1).toInt(), r.at(2).toInt()) && (!found || r.at(1).toInt() > found->length))
            found = Found{r.at(0).toInt(), r.at(1).toInt()};
    const qint64 chain = file.chainBefore(file.size());
    if (!found) {
        onlineDb.execute(QStringLiteral("INSERT INTO dateien (laenge, kette, pfad) VALUES (?, ?, ?)"),
                         {end, chain, file.path()});
        return onlineDb.lastInsertId();
    }
    if (end > found->length)
        onlineDb.execute(QStringLiteral("UPDATE dateien SET laenge = ?, kette = ? WHERE id = ?"), {end, chain, found->id});
    return found->id;
}

std::vector<Ledger::Pile> Ledger::piles(qint64 part, int state)
{
    db::Statement st(
        m_db,
        QStringLiteral(
            "SELECT barcodeID, stichID, serie, UebungID, id, punkte, tiefschuss, zeile, stelle, kette, datei, lesung"
            " FROM online WHERE datenbank = ? AND transferiert = ? ORDER BY barcodeID, stichID, serie, UebungID, id"));
    st.bindAll({part, state});
    return pilesOf(st, part);
}

bool Ledger::tookAnother(qint64 part, qint64 exercise, const Pile& series)
{
    // A series taken before is the same lines where it was read again (a start anew, a file read
    // again from its first line): lines of equal content.
    std::multiset<qint64> contents;
    for (const Shot& s : series.shots)
        contents.insert(s.zeile.toInt());
    for (const db::Row& r :
         m_db.query(QStringLiteral("SELECT zeile FROM online WHERE datenbank = ? AND UebungID = ? AND barcodeID = ?"
                                   " AND transferiert IN (-1, 2)"),
                    {part, exercise, series.barcode}))
        if (!contents.count(r.at(0).toInt()))
            return true;
    return false;
}

void Ledger::takeOver(qint64 open, const std::vector<PassageRow>& rows, const std::vector<Pile>& series)
{
    db::Statement insert = shotTakenOver(m_db);
    db::Transaction t(m_db);
    for (const Pile& p : series) {
        int length = 0;
        const std::vector<const PassageRow*> exercises = rowsOfCode(rows, QString::number(p.stich), length);
        m_db.execute(QStringLiteral(
                         "DELETE FROM online WHERE datenbank = ? AND barcodeID = ? AND stichID = ? AND transferiert = 0"
                         " AND serie IS ?"),
                     {p.part, p.barcode, p.stich, p.serie});
        m_db.execute(QStringLiteral("DELETE FROM wartend WHERE datenbank = ? AND barcodeID = ? AND stichID = ?"),
                     {p.part, p.barcode, p.stich});
        qint64 first = 0;
        for (const Shot& s : p.shots)
            for (const PassageRow* row : exercises) {
                insert.execute({p.barcode, s.punkte, p.stich, s.tiefschuss, row->uebungID, s.zeile, s.datei, s.stelle,
                                s.kette, open, s.lesung});
                if (first == 0)
                    first = m_db.lastInsertId();
            }
        if (first != 0)
            m_db.execute(QStringLiteral("UPDATE online SET serie = ? WHERE id >= ? AND datenbank = ?"),
                         {first, first, open});
    }
    t.commit();
}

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

// Of a series' lines, the waiting shots other parts hold (of the part given).
int waitingIn(const Ledger::Series& s, std::optional<qint64> part = std::nullopt)
{
    return int(std::count_if(s.lines.begin(), s.lines.end(), [&](const Ledger::Held& h) {
        return h.kind == Ledger::Held::Waiting && (!part || h.part == *part);
    }));
}

// "lus pour A, B": where the shots of other parts were read.
QString readFor(db::Connection& onlineDb, const std::vector<Ledger::Holding>& parts)
{
    QStringList where;
    for (const Ledger::Holding& h : parts)
        where << partPath(onlineDb, h.part);
    return QStringLiteral("lus pour ") + where.join(QStringLiteral(", "));
}

// "6 coup(s) ici et 4 lus pour A", "2 coup(s) ici, 2 lus pour A et 2 lus pour B": where a split
// series' shots lie.
QString splitOver(db::Connection& onlineDb, int here, const std::vector<Ledger::Holding>& parts)
{
    QStringList each{QStringLiteral("%1 coup(s) ici").arg(here)};
    for (const Ledger::Holding& h : parts)
        each << QStringLiteral("%1 lus pour %2").arg(h.lines).arg(partPath(onlineDb, h.part));
    const QString last = each.takeLast();
    return each.join(QStringLiteral(", ")) + QStringLiteral(" et ") + last;
}

// "aucune des deux", "aucune des trois" …: none of the festivals that hold a series' shots.
QString noneOf(size_t festivals)
{
    static const char* const kWords[] = {"deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf", "dix"};
    return QStringLiteral("aucune des ")
           + (festivals >= 2 && festivals - 2 < std::size(kWords) ? QLatin1String(kWords[festivals - 2])
                                                                  : QString::number(festivals));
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
    std::vector<Series> out;
    // The files the part read (another part's lines join its shots only there), with its first reading
    // of each. Read with its first shot.
    std::map<qint64, qint64> read;
    bool readKnown = false;
    // Every shot of the start numbers and codes a shot waits for here, in every part.
    std::map<std::pair<QString, qint64>, Sequences> keys;
    for (const db::Row& r : m_db.query(
             QStringLiteral(
                 "SELECT o.barcodeID, o.stichID, o.datei, o.stelle, o.kette, o.zeile, o.datenbank, o.UebungID,"
                 " o.transferiert, o.serie, o.id, o.punkte, o.tiefschuss, o.lesung"
                 " FROM (SELECT DISTINCT barcodeID, stichID FROM online WHERE datenbank = ? AND transferiert = 0) k"
                 " CROSS JOIN online o ON o.barcodeID = k.barcodeID AND o.stichID = k.stichID"),
             {open})) {
        if (!readKnown) {
            for (const db::Row& f : m_db.query(
                     QStringLiteral("SELECT datei, Min(id) FROM lesungen WHERE datenbank = ? GROUP BY datei"), {open}))
                read.emplace(f.at(0).toInt(), f.at(1).toInt());
            readKnown = true;
        }
        Sequences& s = keys[{startNumber(r.at(0).toString()), r.at(1).toInt()}];
        const qint64 id = r.at(10).toInt();
        if (!s.ids.insert(id).second)
            continue;
        CutRow row{id,      r.at(6).toInt(), r.at(7).toInt(), int(r.at(8).toInt()), r.at(9), r.at(11), r.at(12),
                   r.at(5), r.at(13), r.at(2).toInt()};
        if (r.at(2).isNull() || r.at(3).isNull()) {
            s.placeless.push_back(std::move(row));
            continue;
        }
        if (row.part != open && !read.count(r.at(2).toInt())) {
            s.outside.push_back(std::move(row));
            continue;
        }
        CutLine& line = s.lines[{r.at(2).toInt(), r.at(3).toInt()}];
        line.kette = r.at(4);
        line.rows.push_back(std::move(row));
    }
    if (keys.empty())
        return out;
    // The files read before that the file read now holds (a next file holds none of their lines).
    const std::set<qint64> begun = file ? recordsBegun(m_db, *file) : std::set<qint64>();
    // Where the part's series in progress holds shots without a place (read by an earlier version), it
    // cannot be cut: its shots are gathered, those read since with them.
    for (auto& [key, s] : keys) {
        const auto running = [&](const CutRow& r) { return r.part == open && r.state == 0 && r.serie.isNull(); };
        if (std::none_of(s.placeless.begin(), s.placeless.end(), running))
            continue;
        for (auto line = s.lines.begin(); line != s.lines.end();) {
            std::vector<CutRow>& rows = line->second.rows;
            std::copy_if(rows.begin(), rows.end(), std::back_inserter(s.placeless), running);
            rows.erase(std::remove_if(rows.begin(), rows.end(), running), rows.end());
            line = rows.empty() ? s.lines.erase(line) : std::next(line);
        }
    }
    // A line other parts hold only as waiting shots, with the bytes of a line before it in the same file
    // where a repeat can be told there: an earlier version took that line sent again for a shot of theirs
    // (the open part's went at its reading). It is no line of the series here, nor taken in with it;
    // that part's own tick takes it once and names it.
    if (file) {
        std::vector<std::pair<Sequences*, std::pair<qint64, qint64>>> repeats;
        std::vector<std::optional<QByteArrayView>> asked;
        const auto othersWaiting = [&](const CutLine& line) {
            return std::all_of(line.rows.begin(), line.rows.end(),
                               [&](const CutRow& r) { return r.part != open && r.state == 0; });
        };
        for (auto& [key, s] : keys) {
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
                if (const std::optional<size_t> i = heldIn(*file, begun, db::Value(at.first), db::Value(at.second), line.kette)) {
                    repeats.emplace_back(&s, at);
                    asked.emplace_back(file->raw(*i));
                }
            }
        }
        const std::vector<bool> told = repeats.empty() ? std::vector<bool>() : file->toldApart(asked, columns);
        for (size_t k = 0; k < repeats.size(); ++k)
            if (told[k])
                repeats[k].first->lines.erase(repeats[k].second);
    }
    // The lines other parts keep of them in the files the part read (a code their map did not hold, or
    // read by an earlier version).
    for (const db::Row& r : m_db.query(
             QStringLiteral(
                 "SELECT datenbank, stichID, zeile, NULL, datei, stelle, kette FROM ungelesen"
                 " WHERE datenbank <> ?1 AND datei IS NOT NULL AND stelle IS NOT NULL"
                 " UNION ALL SELECT datenbank, stichID, zeile, barcodeID, datei, stelle, kette FROM altgelesen"
                 " WHERE datenbank <> ?1 AND datei IS NOT NULL AND stelle IS NOT NULL"),
             {open})) {
        if (!read.count(r.at(4).toInt()))
            continue;
        bool number = false;
        const qint64 stich = r.at(1).toString().toLongLong(&number);
        if (!number || r.at(1).toString() != QString::number(stich))
            continue;
        const QString text = r.at(2).toString();
        const QString barcode = startNumber(r.at(3).isNull() ? shotField(text, columns.startnr) : r.at(3).toString());
        const auto s = keys.find({barcode, stich});
        if (s == keys.end())
            continue;
        CutLine& line = s->second.lines[{r.at(4).toInt(), r.at(5).toInt()}];
        if (line.kette.isNull())
            line.kette = r.at(6);
        line.keptBy.push_back(r.at(0).toInt());
    }
    // Other parts' series in progress of a start number and code that its sequence does not reach (in a
    // file the part did not read, or without a place; with `all`, those within it too), by part: the
    // shots of the exercise that holds most of each.
    const auto outside = [&](const Sequences& s, bool all, int length) {
        std::map<std::pair<qint64, qint64>, std::map<qint64, int>> bySeries;
        const auto add = [&](const CutRow& r) {
            if (r.part != open && r.state == 0)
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
        std::vector<Holding> stays;
        for (const auto& [part, n] : byPart)
            stays.push_back({part, n});
        return stays;
    };
    // The files each other part read, where asked for.
    std::optional<std::map<qint64, std::set<qint64>>> readBy;
    // Whether another part whose shots a series holds read a file this part did not that holds shots of
    // its start number and code waiting: in that part's eyes the series may begin there.
    const auto begunUnseen = [&](const Sequences& s, const std::vector<Holding>& there) {
        if (std::none_of(s.outside.begin(), s.outside.end(), [](const CutRow& r) { return r.state == 0; }))
            return false;
        if (!readBy) {
            readBy.emplace();
            for (const db::Row& r : m_db.query(QStringLiteral("SELECT DISTINCT datenbank, datei FROM lesungen")))
                (*readBy)[r.at(0).toInt()].insert(r.at(1).toInt());
        }
        for (const Holding& h : there) {
            const std::set<qint64>& files = (*readBy)[h.part];
            for (const CutRow& r : s.outside)
                if (r.state == 0 && files.count(r.datei))
                    return true;
        }
        return false;
    };
    for (const auto& [key, s] : keys) {
        const auto& [barcode, stich] = key;
        int length = 0;
        const std::vector<const PassageRow*> exercises = rowsOfCode(rows, QString::number(stich), length);
        if (exercises.empty() || length <= 0)
            continue;
        std::vector<const CutLine*> lines;
        std::vector<std::pair<qint64, qint64>> places;
        for (const auto& [at, line] : inReadingOrder(s.lines, open, read)) {
            lines.push_back(line);
            places.push_back(at);
        }
        // Whether the series after a split one wait on it: the shooter's first series is the one an
        // exercise takes. A series taken begins the count anew, and so do lines let go (the pieces
        // leave them out).
        bool afterSplit = false;
        size_t cut = 0;
        for (const Piece& piece : cutInto(lines, size_t(length))) {
            if (piece.from != cut)
                afterSplit = false;
            cut = piece.to;
            Series series{barcode, stich,
                          QStringLiteral("%1:%2").arg(places[piece.from].first).arg(places[piece.from].second)};
            series.cut = piece.complete ? Series::Cut::Whole
                         : piece.broken ? Series::Cut::Lacking
                                        : Series::Cut::InProgress;
            series.letGo = piece.letGo;
            series.afterSplit = !piece.taken && afterSplit;
            bool waitsHere = false;
            bool inFile = file != nullptr;
            for (size_t i = piece.from; i < piece.to; ++i) {
                const CutLine& line = *lines[i];
                const auto [datei, stelle] = places[i];
                if (inFile && !heldIn(*file, begun, db::Value(datei), db::Value(stelle), line.kette))
                    inFile = false;
                const auto held = [&](auto&& test) { return std::find_if(line.rows.begin(), line.rows.end(), test); };
                if (held([&](const CutRow& r) { return r.part == open && r.state != 3; }) != line.rows.end()) {
                    series.lines.push_back({Held::Here, open, datei, stelle});
                    waitsHere = waitsHere
                                || held([&](const CutRow& r) { return r.part == open && r.state == 0; })
                                       != line.rows.end();
                } else if (const auto w = held([&](const CutRow& r) { return r.state == 0; }); w != line.rows.end()) {
                    series.lines.push_back({Held::Waiting, w->part, datei, stelle});
                } else if (!line.keptBy.empty()) {
                    series.lines.push_back({Held::Kept, line.keptBy.front(), datei, stelle});
                } else if (const auto t = held([&](const CutRow& r) { return r.state == -1 || r.state == 2; });
                           t != line.rows.end()) {
                    series.lines.push_back({Held::Kept, t->part, datei, stelle});
                }
            }
            const std::vector<Holding> there = series.there();
            if (piece.taken)
                afterSplit = false;
            else if (there.size() + (series.here() > 0 ? 1 : 0) > 1)
                afterSplit = true;
            if (!waitsHere)
                continue;
            const bool waitingThere = std::any_of(series.lines.begin(), series.lines.end(),
                                                  [](const Held& h) { return h.kind == Held::Waiting; });
            const bool keptThere = std::any_of(series.lines.begin(), series.lines.end(),
                                               [](const Held& h) { return h.kind == Held::Kept; });
            series.goesOnHere
                = inFile && series.cut != Series::Cut::Lacking && waitingThere && !keptThere && !begunUnseen(s, there);
            // Its shots by exercise, where every line of it is held here: the waiting row of the line,
            // else (a series taken before, read again) the row taken.
            const bool mine = !piece.taken || piece.taken->first == open;
            if (series.here() == int(piece.to - piece.from) && mine && !series.afterSplit)
                for (const PassageRow* ex : exercises) {
                    Pile p{open, barcode, stich, piece.taken ? db::Value(piece.taken->second) : db::Value(), {}};
                    p.exercise = ex->uebungID;
                    p.key = series.key;
                    p.taken = piece.taken.has_value();
                    for (size_t i = piece.from; i < piece.to && p.shots.size() == i - piece.from; ++i) {
                        const CutRow* pick = nullptr;
                        for (const CutRow& r : lines[i]->rows)
                            if (r.part == open && r.exercise == ex->uebungID && r.state != 3
                                && (!pick || (r.state == 0 && pick->state != 0)))
                                pick = &r;
                        if (!pick)
                            break;
                        p.shots.push_back(shotOf(*pick, places[i].first, places[i].second, lines[i]->kette));
                        if (pick->state == 0)
                            p.waiting.push_back(pick->id);
                    }
                    if (p.shots.size() == piece.to - piece.from && !p.waiting.empty())
                        series.shots.push_back(std::move(p));
                }
            if (series.cut == Series::Cut::InProgress && there.empty() && !series.afterSplit)
                series.stays = outside(s, false, length);
            out.push_back(std::move(series));
        }
        // The waiting shots without a place, by exercise and series as the part keeps them, in the order
        // they came, each a line of its own: cut as every sequence is.
        std::map<std::pair<qint64, qint64>, std::vector<CutLine>> gathered;
        for (const CutRow& r : s.placeless) {
            if (r.part != open || r.state != 0)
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
                Series series{barcode, stich, serie.isNull() ? QString() : QStringLiteral("serie:") + serie.toString()};
                series.cut = piece.complete ? Series::Cut::Whole : Series::Cut::InProgress;
                Pile p{open, barcode, stich, serie, {}};
                p.exercise = at.first;
                p.key = series.key;
                for (size_t i = piece.from; i < piece.to; ++i) {
                    const CutRow& r = ordered[i]->rows.front();
                    series.lines.push_back({Held::Here, open, 0, 0});
                    p.shots.push_back(
                        {r.id, r.punkte, r.tiefschuss, r.zeile, db::Value(), db::Value(), db::Value(), r.lesung});
                    p.waiting.push_back(r.id);
                }
                if (series.cut == Series::Cut::InProgress && serie.isNull())
                    series.stays = outside(s, true, length);
                series.shots.push_back(std::move(p));
                out.push_back(std::move(series));
            }
        }
    }
    return out;
}

void Ledger::takeIn(qint64 open, const std::vector<PassageRow>& rows, const std::vector<Taking>& taking)
{
    db::Statement shot(
        m_db, QStringLiteral("SELECT punkte, tiefschuss, zeile, kette, lesung FROM online WHERE datenbank = ?"
                             " AND datei = ? AND stelle = ? AND transferiert = 0 ORDER BY id LIMIT 1"));
    db::Statement gone(
        m_db,
        QStringLiteral("DELETE FROM online WHERE datenbank = ? AND datei = ? AND stelle = ? AND transferiert = 0"));
    db::Statement named(
        m_db,
        QStringLiteral("DELETE FROM wartend WHERE datenbank = ? AND barcodeID = ? AND stichID = ? AND serie = ?"));
    db::Statement insert = shotTakenOver(m_db);
    db::Transaction t(m_db);
    for (const auto& [s, from] : taking) {
        int length = 0;
        const std::vector<const PassageRow*> exercises = rowsOfCode(rows, QString::number(s->stich), length);
        for (const Held& l : s->lines) {
            if (l.kind != Held::Waiting || !from.count(l.part))
                continue;
            shot.bindAll({l.part, l.datei, l.stelle});
            if (!shot.step()) {
                shot.reset();
                continue;
            }
            const db::Row r = shot.row();
            shot.reset();
            gone.execute({l.part, l.datei, l.stelle});
            for (const PassageRow* ex : exercises)
                insert.execute({s->barcode, r.at(0), s->stich, r.at(1), ex->uebungID, r.at(2), l.datei, l.stelle, r.at(3),
                                open, r.at(4)});
        }
        for (const qint64 part : from)
            named.execute({part, s->barcode, s->stich, s->key});
    }
    t.commit();
}

namespace {

// How the other parts stand beside the open festival, each looked up once.
class Standings {
public:
    Standings(db::Connection& onlineDb, db::Connection& main)
        : m_db(onlineDb)
        , m_here(openFileOf(main))
    {
    }
    Standing of(qint64 part)
    {
        auto [it, fresh] = m_standings.try_emplace(part, Standing::Free);
        if (fresh)
            it->second = standingAtStart(m_db, m_here, part);
        return it->second;
    }
    // Whether the tick takes a series' shots in other parts in on its own: the scoring system went on
    // with it here, in the same file, while only free festivals were open.
    bool takenInByTheTick(const Ledger::Series& s)
    {
        return s.goesOnHere && std::all_of(s.lines.begin(), s.lines.end(), [&](const Ledger::Held& h) {
                   return h.kind == Ledger::Held::Here || of(h.part) == Standing::Free;
               });
    }

private:
    db::Connection& m_db;
    OpenFile m_here;
    std::map<qint64, Standing> m_standings;
};

} // namespace

Ledger::Settled Ledger::settle(db::Connection& main, qint64 open, const ShotFile* file, const ColumnMap& columns,
                               const std::vector<PassageRow>& rows)
{
    Settled out;
    std::vector<Series> found = series(open, file, columns, rows);
    if (found.empty())
        return out;
    Standings standings(m_db, main);
    const auto exerciseOf = [&](qint64 stich) {
        int length = 0;
        return rowsOfCode(rows, QString::number(stich), length).front()->description;
    };
    std::map<QString, QString> names;
    const auto who = [&](const QString& barcode) {
        auto [it, fresh] = names.try_emplace(barcode);
        if (fresh)
            it->second = whoIs(main, barcode);
        return it->second;
    };
    // A series the scoring system went on with here, in the same file, while a free festival was open:
    // its shots there are taken in.
    std::vector<Taking> taking;
    for (const Series& s : found) {
        if (!standings.takenInByTheTick(s))
            continue;
        const std::vector<Holding> there = s.there();
        std::set<qint64> from;
        for (const Holding& h : there)
            from.insert(h.part);
        taking.push_back({&s, from});
        for (const Held& l : s.lines)
            if (l.kind == Held::Waiting)
                out.places.insert(l.stelle);
        out.told << QStringLiteral("%1: %2 coup(s) de la série du %3 %4 y sont joints.")
                        .arg(who(s.barcode))
                        .arg(waitingIn(s))
                        .arg(exerciseOf(s.stich), readFor(m_db, there));
    }
    if (!taking.empty()) {
        takeIn(open, rows, taking);
        found = series(open, file, columns, rows);
    }
    db::Statement wait(
        m_db, QStringLiteral("INSERT INTO wartend (datenbank, barcodeID, stichID, UebungID, serie, grund)"
                             " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (datenbank, barcodeID, stichID, UebungID, serie)"
                             " DO UPDATE SET grund = excluded.grund"));
    db::Statement clear(
        m_db,
        QStringLiteral("DELETE FROM wartend WHERE datenbank = ? AND barcodeID = ? AND stichID = ? AND serie = ?"));
    // What the part named of each series, by exercise, read once.
    std::map<std::tuple<QString, qint64, QString>, std::map<qint64, QString>> named;
    for (const db::Row& r : m_db.query(
             QStringLiteral("SELECT barcodeID, stichID, serie, UebungID, grund FROM wartend WHERE datenbank = ?"), {open}))
        named[{startNumber(r.at(0).toString()), r.at(1).toInt(), r.at(2).toString()}][r.at(3).toInt()]
            = r.at(4).toString();
    // What the previous version named of a start number and code as a whole (the empty series) names
    // nothing once its shots are cut into series, each named by its first line; while they are
    // gathered it names them still.
    std::set<std::pair<QString, qint64>> asAWhole;
    for (const auto& [key, byExercise] : named)
        if (std::get<2>(key).isEmpty())
            asAWhole.insert({std::get<0>(key), std::get<1>(key)});
    for (const Series& s : found)
        if (s.key.isEmpty())
            asAWhole.erase({s.barcode, s.stich});
    db::Transaction t(m_db);
    for (Series& s : found) {
        if (asAWhole.erase({s.barcode, s.stich}))
            m_db.execute(QStringLiteral("DELETE FROM wartend WHERE datenbank = ? AND barcodeID = ? AND stichID = ?"
                                        " AND serie = ''"),
                         {open, s.barcode, s.stich});
        int length = 0;
        const std::vector<const PassageRow*> exercises = rowsOfCode(rows, QString::number(s.stich), length);
        const std::vector<Holding> there = s.there();
        QString reason;
        if (s.letGo > 0)
            reason = letGoLine(who(s.barcode), s.letGo, exercises.front()->description);
        else if (s.cut == Series::Cut::Lacking)
            reason = brokenLine(who(s.barcode), int(s.lines.size()), exercises.front()->description);
        else if (!there.empty() && !s.afterSplit)
            reason = QStringLiteral(
                         "%1: la série du %2 est partagée, %3; elle n'est transférée dans %4 tant que ses coups ne"
                         " sont pas repris dans l'une à son démarrage!")
                         .arg(who(s.barcode), exercises.front()->description, splitOver(m_db, s.here(), there),
                              noneOf(1 + there.size()));
        else if (s.afterSplit) {
            // Named once it holds as many shots as a series; until then it is one in progress.
            if (s.cut == Series::Cut::Whole || !there.empty())
                reason = afterLine(who(s.barcode), exercises.front()->description);
        } else if (!s.stays.empty()) {
            int shots = 0;
            for (const Holding& h : s.stays)
                shots += h.lines;
            reason = QStringLiteral("%1: %2 coup(s) de la série du %3 %4 n'en font pas partie et y restent.")
                         .arg(who(s.barcode))
                         .arg(shots)
                         .arg(exercises.front()->description, readFor(m_db, s.stays));
        }
        if (reason.isEmpty()) {
            // A series in progress with nothing to name: what was named of it is gone.
            if (s.cut != Series::Cut::Whole) {
                if (named.count({s.barcode, s.stich, s.key}))
                    clear.execute({open, s.barcode, s.stich, s.key});
            } else {
                for (Pile& p : s.shots)
                    out.whole[p.exercise].push_back(std::move(p));
            }
            continue;
        }
        const auto was = named.find({s.barcode, s.stich, s.key});
        bool told = false;
        for (const PassageRow* row : exercises) {
            if (was != named.end()) {
                const auto same = was->second.find(row->uebungID);
                if (same != was->second.end() && same->second == reason)
                    continue;
            }
            wait.execute({open, s.barcode, s.stich, row->uebungID, s.key, reason});
            if (!told) {
                out.told << reason;
                told = true;
            }
        }
    }
    t.commit();
    return out;
}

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
        std::map<qint64, int> counts;
        for (const Held& l : s.lines)
            if (l.kind == Held::Waiting && standings.of(l.part) != Standing::Asked)
                ++counts[l.part];
        if (counts.empty())
            continue;
        int length = 0;
        Split split{s.barcode, s.stich, s.key, rowsOfCode(rows, QString::number(s.stich), length).front()->description,
                    s.here()};
        for (const auto& [part, n] : counts)
            split.there.push_back({part, n});
        out.push_back(std::move(split));
    }
    return out;
}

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
        told << QStringLiteral("%1: %2 coup(s) de la série du %3 %4 y sont joints.")
                    .arg(whoIs(main, s.barcode))
                    .arg(shots)
                    .arg(asked->exercise, readFor(m_db, taken));
    }
    return told;
}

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
        if (!place.isNull())
            return heldIn(file, begun, datei, place, chain).has_value();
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
