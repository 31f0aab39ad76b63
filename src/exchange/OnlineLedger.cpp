#include "exchange/OnlineLedger.h"

#include "exchange/OnlineLines.h"
#include "exchange/OnlineParts.h"
#include "platform/db/Connection.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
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
      " WHERE datei IN (SELECT value FROM json_each(?1)) AND %1"
      " UNION ALL SELECT datenbank, fingerabdruck, stelle, kette, 1, 0, NULL, serie FROM ungelesen"
      " WHERE datei IN (SELECT value FROM json_each(?1)) AND %2"
      " UNION ALL SELECT datenbank, fingerabdruck, stelle, kette, 2, 0, NULL, NULL FROM altgelesen"
      " WHERE datei IN (SELECT value FROM json_each(?1)) AND %2";

// The lines kept in the files given from a place (?2) on.
QString keptFrom()
{
    return QString::fromLatin1(kKeptIn).arg(QStringLiteral("stelle >= ?2"), QStringLiteral("stelle >= ?2"));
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
                          " WHERE datei IS NULL AND zeile IN (SELECT value FROM json_each(?1))"
                          " UNION ALL SELECT datenbank, fingerabdruck, stelle, kette, 1, 0, NULL, serie FROM ungelesen"
                          " WHERE datei IS NULL AND fingerabdruck IN (SELECT value FROM json_each(?1))"
                          " UNION ALL SELECT datenbank, fingerabdruck, stelle, kette, 2, 0, NULL, NULL FROM altgelesen"
                          " WHERE datei IS NULL AND fingerabdruck IN (SELECT value FROM json_each(?1))"
                          " UNION ALL SELECT datenbank, zeile, NULL, NULL, 3, anzahl, NULL, NULL FROM geschrieben"
                          " WHERE zeile IN (SELECT value FROM json_each(?1))");
}

template <typename T>
QString jsonList(const T& values)
{
    QStringList list;
    for (const qint64 v : values)
        list << QString::number(v);
    return QLatin1Char('[') + list.join(QLatin1Char(',')) + QLatin1Char(']');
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

// The place of a pile's first line, for ordering series; shots without one come after.
std::pair<qint64, qint64> firstLineOf(const Ledger::Pile& p)
{
    const Ledger::Shot& s = p.shots.front();
    return {s.stelle.isNull() ? std::numeric_limits<qint64>::max() : s.stelle.toInt(), s.id};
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

// The rows of a statement (start number, code, series, exercise, id, points, secondary, fingerprint,
// place, chain, file, and where the part is not given its part) by series, in the order their series
// first come; of each series the exercise that holds the most of its shots gives its lines. Rows come
// ordered by start number, so a series is looked up only where a row's keys differ from the row before.
std::vector<Ledger::Pile> pilesOf(db::Statement& st, std::optional<qint64> part)
{
    std::vector<Ledger::Pile> out;
    std::vector<std::map<qint64, std::vector<Ledger::Shot>>> byExercise;
    std::map<std::tuple<qint64, QString, qint64, bool, qint64>, size_t> index;
    db::Value keys[5];
    const int keyColumns = part ? 4 : 5;
    std::vector<Ledger::Shot>* shots = nullptr;
    while (st.step()) {
        bool same = shots != nullptr;
        for (int i = 0; i < keyColumns; ++i) {
            db::Value v = st.column(i < 4 ? i : 11);
            if (same && !identical(v, keys[i]))
                same = false;
            keys[i] = std::move(v);
        }
        if (!same) {
            const auto key = std::tuple(part ? *part : keys[4].toInt(), keys[0].toString(), keys[1].toInt(),
                                        keys[2].isNull(), keys[2].toInt());
            const auto [it, fresh] = index.try_emplace(key, out.size());
            if (fresh) {
                out.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), keys[2], {}});
                byExercise.emplace_back();
            }
            shots = &byExercise[it->second][keys[3].toInt()];
        }
        shots->push_back({st.column(4).toInt(), st.column(5), st.column(6), st.column(7), st.column(8), st.column(9),
                          st.column(10)});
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

// Adds a shot taken over into the open part, with its line's evidence: start number, points, code,
// secondary, exercise, fingerprint, file, place, chain, part.
db::Statement shotTakenOver(db::Connection& onlineDb)
{
    return db::Statement(onlineDb,
                         QStringLiteral("INSERT INTO online (barcodeID, punkte, stichID, tiefschuss, UebungID, zeile, datei,"
                                        " stelle, kette, datenbank) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
}

} // namespace

std::vector<Ledger::Owned> Ledger::owners(const ShotFile& file, size_t from, qint64 open)
{
    const std::vector<FileLine>& lines = file.lines();
    std::vector<Owned> out(from < lines.size() ? lines.size() - from : 0);
    if (out.empty())
        return out;
    // The files read before that this one still begins with: their lines are its lines, known by their
    // place. The lines of the others are known by their content, as are an earlier version's.
    std::vector<qint64> inFile;
    std::vector<qint64> elsewhere;
    for (const db::Row& r : m_db.query(QStringLiteral("SELECT id, laenge, kette FROM dateien")))
        if (file.beginsWith(r.at(1).toInt(), r.at(2).toInt()))
            inFile.push_back(r.at(0).toInt());
        else if (db::exists(
                     m_db,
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
    if (!inFile.empty())
        for (const db::Row& r : m_db.query(keptFrom(), {jsonList(inFile), lines[from].place})) {
            const Kept k = keptOf(r);
            if (k.part == open && !k.own())
                continue;
            if (const std::optional<size_t> i = file.holding(k.place, k.chain); i && *i >= from)
                place(k, *i);
        }
    if (!byContentToo)
        return out;
    std::set<qint64> prints;
    for (size_t i = from; i < lines.size(); ++i)
        if (out[i - from].part == 0)
            prints.insert(file.print(i));
    if (prints.empty())
        return out;
    std::vector<db::Row> byContent = m_db.query(keptOfContentWithoutFile(), {jsonList(prints)});
    if (!elsewhere.empty()) {
        std::vector<db::Row> more = m_db.query(keptOfContentIn(), {jsonList(elsewhere), jsonList(prints)});
        byContent.insert(byContent.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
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
        // A line of a file since changed after it is still its line here.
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
        for (const db::Row& r : m_db.query(keptOfContentIn(), {jsonList(inFile), jsonList(contents)})) {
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

qint64 fileRecord(db::Connection& onlineDb, const ShotFile& file)
{
    if (file.size() == 0)
        return 0;
    const qint64 end = file.lines().back().end;
    std::optional<std::pair<qint64, qint64>> found;
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT id, laenge, kette FROM dateien ORDER BY id")))
        if (file.beginsWith(r.at(1).toInt(), r.at(2).toInt()) && (!found || r.at(1).toInt() > found->second))
            found = {r.at(0).toInt(), r.at(1).toInt()};
    const qint64 chain = file.chainBefore(file.size());
    if (!found) {
        onlineDb.execute(QStringLiteral("INSERT INTO dateien (laenge, kette, pfad) VALUES (?, ?, ?)"),
                         {end, chain, file.path()});
        return onlineDb.lastInsertId();
    }
    if (end > found->second)
        onlineDb.execute(QStringLiteral("UPDATE dateien SET laenge = ?, kette = ?, pfad = ? WHERE id = ?"),
                         {end, chain, file.path(), found->first});
    return found->first;
}

std::vector<Ledger::Pile> Ledger::piles(qint64 part, int state, bool keptApart)
{
    db::Statement st(
        m_db,
        QStringLiteral("SELECT barcodeID, stichID, serie, UebungID, id, punkte, tiefschuss, zeile, stelle, kette, datei"
                       " FROM online WHERE datenbank = ? AND transferiert = ? AND (? = 0 OR serie IS NOT NULL)"
                       " ORDER BY barcodeID, stichID, serie, UebungID, id"));
    st.bindAll({part, state, keptApart});
    return pilesOf(st, part);
}

std::vector<Ledger::Pile> Ledger::seriesOf(qint64 part, qint64 exercise, qint64 stich)
{
    db::Statement st(
        m_db,
        QStringLiteral("SELECT barcodeID, stichID, serie, UebungID, id, punkte, tiefschuss, zeile, stelle, kette, datei"
                       " FROM online WHERE datenbank = ? AND UebungID = ? AND stichID = ? AND transferiert = 0"
                       " ORDER BY barcodeID, id"));
    st.bindAll({part, exercise, stich});
    std::vector<Pile> out = pilesOf(st, part);
    std::stable_sort(out.begin(), out.end(), [](const Pile& a, const Pile& b) {
        return a.barcode != b.barcode ? a.barcode < b.barcode : firstLineOf(a) < firstLineOf(b);
    });
    return out;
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
                                   " AND transferiert <> 0"),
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
                                s.kette, open});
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

// The start number and passage code of the file's lines, each line read once where the join asks.
class LineKeys {
public:
    LineKeys(const ShotFile& file, const ColumnMap& columns)
        : m_file(file)
        , m_columns(columns)
        , m_keys(file.size())
    {
    }
    // Whether line i is a shot of the start number and code.
    bool isShotOf(size_t i, const QString& barcode, const QString& code)
    {
        Key& k = m_keys[i];
        if (!k.read) {
            LineShot s = readShotLine(m_file.text(i), m_columns);
            k.read = true;
            k.shot = s.kind == LineShot::Shot;
            k.startnr = std::move(s.startnr);
            k.practice = std::move(s.practice);
        }
        return k.shot && k.startnr == barcode && k.practice == code;
    }

private:
    struct Key {
        bool read = false;
        bool shot = false;
        QString startnr;
        QString practice;
    };
    const ShotFile& m_file;
    const ColumnMap& m_columns;
    std::vector<Key> m_keys;
};

} // namespace

// What the join finds for one running series of the open part.
struct Ledger::Verdict {
    Pile series;
    std::vector<size_t> own; // its lines
    std::vector<const PassageRow*> exercises; // of its code
    std::vector<std::pair<Pile, std::vector<size_t>>> joined; // taken in, with their lines
    QString joinedText;
    std::vector<Pile> split; // the halves a festival keeps apart
    int here = 0;            // shots here, those taken in included
    QString reason;          // what is named of it, once
    QString stand;           // what the series and those beside it were when it was named
};

std::vector<Ledger::Verdict> Ledger::judge(db::Connection& main, qint64 open, const ShotFile& file,
                                           const ColumnMap& columns, const std::vector<PassageRow>& rows,
                                           const std::set<qint64>& taking, bool remembered)
{
    std::vector<Verdict> out;
    // The open part's running series in progress; without one there is nothing to join.
    std::vector<Pile> mine = piles(open);
    std::map<std::pair<QString, qint64>, Pile*> running;
    for (Pile& p : mine) {
        int length = 0;
        rowsOfCode(rows, QString::number(p.stich), length);
        if (p.serie.isNull() && int(p.shots.size()) < length)
            running[{p.barcode, p.stich}] = &p;
    }
    if (running.empty())
        return out;
    const OpenFile here = openFileOf(main);
    std::map<qint64, Standing> standings;
    const auto standingOf = [&](qint64 part) {
        auto [it, fresh] = standings.try_emplace(part, Standing::Free);
        if (fresh && part != open)
            it->second = standingAtStart(m_db, here, part);
        return it->second;
    };
    // The lines of a pile in this file, or nothing where any of them is not one of its lines.
    const auto linesOf = [&](const Pile& p) {
        std::vector<size_t> at;
        for (const Shot& s : p.shots) {
            const std::optional<size_t> i = file.holding(s.stelle, s.kette);
            if (!i)
                return std::vector<size_t>{};
            at.push_back(*i);
        }
        return at;
    };
    const auto from = [&](const Pile& p) {
        return p.part == open ? QStringLiteral("repris au démarrage")
                              : QStringLiteral("lus pour ") + partPath(m_db, p.part);
    };
    // How many shots series hold, and where they were read, as the log names them.
    const auto tally = [&](const auto& series) {
        size_t shots = 0;
        QStringList where;
        for (const Pile* p : series) {
            shots += p->shots.size();
            if (!where.contains(from(*p)))
                where << from(*p);
        }
        return std::pair(shots, where.join(QStringLiteral(", ")));
    };
    // The series of a start number and code that may belong to a running one: the other parts' waiting
    // series, and the open part's own taken over at Start.
    db::Statement others(
        m_db, QStringLiteral("SELECT barcodeID, stichID, serie, UebungID, id, punkte, tiefschuss, zeile, stelle, kette, datei,"
                             " datenbank FROM online WHERE barcodeID = ?1 AND stichID = ?2 AND transferiert = 0"
                             " AND (datenbank <> ?3 OR serie IS NOT NULL) ORDER BY datenbank, serie, UebungID, id"));
    db::Statement told(m_db, QStringLiteral("SELECT stand FROM wartend WHERE datenbank = ? AND barcodeID = ? AND stichID = ?"
                                            " AND UebungID = ?"));
    LineKeys keys(file, columns);
    for (auto& [key, series] : running) {
        const auto& [barcode, stich] = key;
        int length = 0;
        const QString code = QString::number(stich);
        const std::vector<const PassageRow*> exercises = rowsOfCode(rows, code, length);
        others.bindAll({barcode, stich, open});
        std::vector<Pile> all = pilesOf(others, std::nullopt);
        others.reset();
        std::vector<const Pile*> theirs;
        for (const Pile& p : all)
            if (int(p.shots.size()) < length)
                theirs.push_back(&p);
        if (theirs.empty())
            continue;
        // Named once: looked at again only where a shot of it or beside it came or went since.
        QString stand = QStringLiteral("%1:%2:%3")
                            .arg(series->shots.size())
                            .arg(series->shots.back().id)
                            .arg(file.holding(series->shots.front().stelle, series->shots.front().kette) ? 1 : 0);
        for (const Pile* p : theirs)
            stand += QStringLiteral(" %1/%2/%3:%4:%5")
                         .arg(p->part)
                         .arg(p->serie.isNull() ? 0 : p->serie.toInt())
                         .arg(int(standingOf(p->part)))
                         .arg(p->shots.size())
                         .arg(p->shots.back().id);
        if (remembered) {
            told.bindAll({open, barcode, stich, exercises.front()->uebungID});
            const bool same = told.step() && told.column(0).toString() == stand;
            told.reset();
            if (same)
                continue;
        }
        // Its first and last line in this file.
        const std::vector<size_t> own = linesOf(*series);
        const size_t first = own.empty() ? 0 : *std::min_element(own.begin(), own.end());
        const size_t last = own.empty() ? 0 : *std::max_element(own.begin(), own.end());
        // The lines of the series that may belong to it: another part's standing before it, the open
        // part's own (taken over at Start) and a festival's that keeps apart on either side, or between
        // its lines (the scoring system went on with it in one festival, then the other, then the first
        // again); a part Start asks about as a whole stays.
        std::map<size_t, const Pile*> near;
        std::vector<const Pile*> stay;
        std::map<const Pile*, std::vector<size_t>> at;
        for (const Pile* p : theirs) {
            const Standing standing = standingOf(p->part);
            std::vector<size_t> lines
                = own.empty() || standing == Standing::Asked ? std::vector<size_t>{} : linesOf(*p);
            const bool before = !lines.empty() && *std::max_element(lines.begin(), lines.end()) < first;
            const bool beside = (p->part == open || standing == Standing::KeptApart) && !lines.empty();
            if (!before && !beside) {
                stay.push_back(p);
                continue;
            }
            for (size_t i : lines)
                near[i] = p;
            at[p] = std::move(lines);
        }
        // From its first line back, and from its last line on, over the lines of its start number and
        // code: the series there belong to it while no other shot of them stands between.
        std::map<const Pile*, size_t> found;
        const auto reach = [&](size_t i) {
            if (const auto n = near.find(i); n != near.end()) {
                ++found[n->second];
                return true;
            }
            return !keys.isShotOf(i, barcode, code);
        };
        if (!near.empty()) {
            for (size_t i = first; i-- > near.begin()->first && reach(i);) { }
            for (size_t i = last + 1; i <= near.rbegin()->first && reach(i); ++i) { }
        }
        // Between its own lines likewise, while no shot of them there is another's.
        if (const auto inside = near.upper_bound(first); inside != near.end() && inside->first < last) {
            std::vector<size_t> mine = own;
            std::sort(mine.begin(), mine.end());
            std::map<const Pile*, size_t> between;
            bool clean = true;
            for (size_t i = first + 1; i < last && clean; ++i)
                if (const auto n = near.find(i); n != near.end())
                    ++between[n->second];
                else if (!std::binary_search(mine.begin(), mine.end(), i))
                    clean = !keys.isShotOf(i, barcode, code);
            if (clean)
                for (const auto& [p, n] : between)
                    found[p] += n;
        }
        std::vector<const Pile*> joinable;
        std::vector<const Pile*> apart;
        for (const auto& [p, lines] : at) {
            const bool reached = found[p] == lines.size();
            const bool keptApart = standingOf(p->part) == Standing::KeptApart && !taking.count(p->part);
            (reached ? (keptApart ? apart : joinable) : stay).push_back(p);
        }
        Verdict v;
        v.series = *series;
        v.own = own;
        v.exercises = exercises;
        v.stand = stand;
        v.here = int(series->shots.size());
        const QString who = whoIs(main, barcode);
        const QString exercise = exercises.front()->description;
        const auto tooLong = [&](size_t elsewhere, const QString& where) {
            return QStringLiteral("%1: la série du %2 est partagée, %3 coup(s) ici et %4 %5, pour %6; elle n'est "
                                  "pas transférée!")
                .arg(who, exercise)
                .arg(v.here)
                .arg(elsewhere)
                .arg(where)
                .arg(length);
        };
        if (!joinable.empty()) {
            const auto [elsewhere, where] = tally(joinable);
            if (v.here + elsewhere <= size_t(length)) {
                for (const Pile* p : joinable)
                    v.joined.push_back({*p, at[p]});
                v.joinedText = QStringLiteral("%1: %2 coup(s) de la série du %3 %4 y sont joints.")
                                   .arg(who)
                                   .arg(elsewhere)
                                   .arg(exercise, where);
                v.here += int(elsewhere);
            } else {
                v.reason = tooLong(elsewhere, where);
            }
        }
        if (v.reason.isEmpty() && !apart.empty()) {
            const auto [there, where] = tally(apart);
            if (v.here + there <= size_t(length)) {
                for (const Pile* p : apart)
                    v.split.push_back(*p);
                v.reason = QStringLiteral("%1: la série du %2 est partagée, %3 coup(s) ici et %4 %5, qui la tient à part;"
                                          " elle n'est transférée dans aucune des deux tant que ses coups ne sont pas"
                                          " repris dans l'une à son démarrage!")
                               .arg(who, exercise)
                               .arg(v.here)
                               .arg(there)
                               .arg(where);
            } else {
                v.reason = tooLong(there, where);
            }
        }
        if (v.reason.isEmpty() && !stay.empty()) {
            const auto [shots, where] = tally(stay);
            v.reason = QStringLiteral("%1: %2 coup(s) de la série du %3 %4 n'en font pas partie et y restent.")
                           .arg(who)
                           .arg(shots)
                           .arg(exercise, where);
        }
        out.push_back(std::move(v));
    }
    return out;
}

Ledger::Joined Ledger::join(db::Connection& main, qint64 open, const ShotFile& file, const ColumnMap& columns,
                            const std::vector<PassageRow>& rows, const std::set<qint64>& taking)
{
    Joined out;
    const std::vector<Verdict> verdicts = judge(main, open, file, columns, rows, taking, taking.empty());
    if (verdicts.empty())
        return out;
    db::Statement wait(m_db,
                       QStringLiteral("INSERT INTO wartend (datenbank, barcodeID, stichID, UebungID, grund, stand)"
                                      " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (datenbank, barcodeID, stichID, UebungID)"
                                      " DO UPDATE SET grund = excluded.grund, stand = excluded.stand"
                                      " WHERE grund IS NOT excluded.grund OR stand IS NOT excluded.stand"));
    db::Statement insert = shotTakenOver(m_db);
    db::Transaction t(m_db);
    for (const Verdict& v : verdicts) {
        const QString& barcode = v.series.barcode;
        const qint64 stich = v.series.stich;
        if (!v.joined.empty()) {
            // Its shots and theirs, in the order of their lines.
            std::vector<std::pair<size_t, const Shot*>> shots;
            for (size_t k = 0; k < v.series.shots.size(); ++k)
                shots.push_back({v.own[k], &v.series.shots[k]});
            for (const auto& [p, lines] : v.joined) {
                for (size_t k = 0; k < p.shots.size(); ++k) {
                    shots.push_back({lines[k], &p.shots[k]});
                    out.places.insert(p.shots[k].stelle.toInt());
                }
                m_db.execute(QStringLiteral("DELETE FROM online WHERE datenbank = ? AND barcodeID = ? AND stichID = ?"
                                            " AND transferiert = 0 AND serie IS ?"),
                             {p.part, barcode, stich, p.serie});
                m_db.execute(QStringLiteral("DELETE FROM wartend WHERE datenbank = ? AND barcodeID = ? AND stichID = ?"),
                             {p.part, barcode, stich});
            }
            std::sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            m_db.execute(QStringLiteral("DELETE FROM online WHERE datenbank = ? AND barcodeID = ? AND stichID = ?"
                                        " AND transferiert = 0 AND serie IS NULL"),
                         {open, barcode, stich});
            for (const auto& [line, s] : shots)
                for (const PassageRow* row : v.exercises)
                    insert.execute({barcode, s->punkte, stich, s->tiefschuss, row->uebungID, s->zeile, s->datei,
                                    s->stelle, s->kette, open});
            out.told << v.joinedText;
        }
        if (v.reason.isEmpty())
            continue;
        // Named once for each reason; the series taken in since makes another.
        const QString stand = v.joined.empty() ? v.stand : QString();
        bool named = false;
        for (const PassageRow* row : v.exercises) {
            const db::Value before = m_db.scalar(
                QStringLiteral("SELECT grund FROM wartend WHERE datenbank = ? AND barcodeID = ? AND stichID = ? AND UebungID = ?"),
                {open, barcode, stich, row->uebungID});
            wait.execute({open, barcode, stich, row->uebungID, v.reason, stand.isEmpty() ? db::Value() : db::Value(stand)});
            if (!named && before.toString() != v.reason) {
                out.told << v.reason;
                named = true;
            }
        }
    }
    t.commit();
    return out;
}

std::vector<Ledger::Split> Ledger::splits(db::Connection& main, qint64 open, const ShotFile& file,
                                          const ColumnMap& columns, const std::vector<PassageRow>& rows)
{
    std::vector<Split> out;
    for (const Verdict& v : judge(main, open, file, columns, rows, {}, false))
        for (const Pile& p : v.split)
            out.push_back({v.series.barcode, v.series.stich, v.exercises.front()->description, p.part, p.serie, v.here,
                           int(p.shots.size())});
    return out;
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
    // A line kept without its place is known by its content.
    std::unordered_set<qint64> contents;
    bool contentsRead = false;
    const auto holds = [&](const db::Value& place, const db::Value& chain, const db::Value& print) {
        if (!place.isNull())
            return file.holding(place, chain).has_value();
        if (!contentsRead) {
            for (size_t i = 0; i < file.size(); ++i)
                contents.insert(file.print(i));
            contentsRead = true;
        }
        return contents.count(print.toInt()) > 0;
    };
    for (Pile& p : piles(part))
        if (!std::all_of(p.shots.begin(), p.shots.end(), [&](const Shot& s) { return holds(s.stelle, s.kette, s.zeile); }))
            out.series.push_back(std::move(p));
    for (const db::Row& r : m_db.query(
             QStringLiteral("SELECT id, stelle, kette, fingerabdruck FROM ungelesen WHERE datenbank = ? ORDER BY id"), {part}))
        if (!holds(r.at(1), r.at(2), r.at(3)))
            out.lines.push_back(r.at(0).toInt());
    return out;
}

} // namespace online
