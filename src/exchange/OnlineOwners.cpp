#include "exchange/OnlineLedger.h"

#include "exchange/OnlineFiles.h"

#include "exchange/OnlineLines.h"
#include "exchange/OnlineLook.h"
#include "platform/db/Connection.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

// Whose a line of the shot-data file is: the files read before, and the lines parts keep in them, by
// their place or by their content.
namespace online {

namespace {

// Where a kept line comes from.
enum Source { FromShot = 0, FromUnread = 1, FromEarlier = 2, FromWritten = 3 };

// Every kept line, in one shape: part, fingerprint, place, chain, source, state (a shot's transfer
// state; the number of equal lines an earlier version's record stands for), exercise, series, file. ?1:
// the files as a list.
const char* const kKeptIn
    = "SELECT datenbank, zeile, stelle, kette, 0, transferiert, UebungID, serie, datei FROM online"
      " WHERE datei IN (SELECT value FROM json_each(?1)) AND transferiert <> 3 AND %1"
      " UNION ALL SELECT datenbank, fingerabdruck, stelle, kette, 1, 0, NULL, serie, datei FROM ungelesen"
      " WHERE datei IN (SELECT value FROM json_each(?1)) AND %2"
      " UNION ALL SELECT datenbank, fingerabdruck, stelle, kette, 2, 0, NULL, NULL, datei FROM altgelesen"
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
    return QStringLiteral("SELECT datenbank, zeile, stelle, kette, 0, transferiert, UebungID, serie, NULL FROM online"
                          " WHERE datei IS NULL AND transferiert <> 3 AND zeile IN (SELECT value FROM json_each(?1))"
                          " UNION ALL SELECT datenbank, fingerabdruck, stelle, kette, 1, 0, NULL, serie, NULL FROM ungelesen"
                          " WHERE datei IS NULL AND fingerabdruck IN (SELECT value FROM json_each(?1))"
                          " UNION ALL SELECT datenbank, fingerabdruck, stelle, kette, 2, 0, NULL, NULL, NULL FROM altgelesen"
                          " WHERE datei IS NULL AND fingerabdruck IN (SELECT value FROM json_each(?1))"
                          " UNION ALL SELECT datenbank, zeile, NULL, NULL, 3, anzahl, NULL, NULL, NULL FROM geschrieben"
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
    qint64 datei = 0;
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
    k.datei = r.at(8).toInt();
    return k;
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

// Where the lines of the file read now may be kept: in the files read before that it still begins with
// (their lines are its lines, known by their place), or by their content, in the others and where an
// earlier version kept them without a file.
struct KeptWhere {
    std::vector<qint64> inFile;
    std::vector<qint64> elsewhere; // files it does not begin with that hold kept lines
    bool byContentToo = false;     // lines known by their content alone, or none
};

KeptWhere keptWhere(db::Connection& onlineDb, const ShotFile& file)
{
    KeptWhere out;
    const std::set<qint64> begun = recordsBegun(onlineDb, file);
    out.inFile.assign(begun.begin(), begun.end());
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT id FROM dateien")))
        if (!begun.count(r.at(0).toInt())
            && db::exists(onlineDb,
                          QStringLiteral(
                              "SELECT 1 FROM online WHERE datei = ?1 UNION ALL SELECT 1 FROM ungelesen WHERE datei = ?1"
                              " UNION ALL SELECT 1 FROM altgelesen WHERE datei = ?1"),
                          {r.at(0)}))
            out.elsewhere.push_back(r.at(0).toInt());
    out.byContentToo
        = !out.elsewhere.empty()
          || db::exists(
              onlineDb,
              QStringLiteral(
                  "SELECT 1 FROM online WHERE datei IS NULL UNION ALL SELECT 1 FROM ungelesen WHERE datei IS NULL"
                  " UNION ALL SELECT 1 FROM altgelesen WHERE datei IS NULL UNION ALL SELECT 1 FROM geschrieben"));
    return out;
}

// The keeper of each line from `from` on, as far as it is known so far.
class Keepers {
public:
    Keepers(const ShotFile& file, size_t from, qint64 open)
        : m_file(file)
        , m_from(from)
        , m_open(open)
        , m_out(from < file.size() ? file.size() - from : 0)
    {
    }
    size_t from() const { return m_from; }
    qint64 open() const { return m_open; }
    const ShotFile& file() const { return m_file; }
    Ledger::Owned& at(size_t i) { return m_out[i - m_from]; }
    const std::vector<Ledger::Owned>& all() const { return m_out; }
    std::vector<Ledger::Owned> take() { return std::move(m_out); }
    // A line kept by its place: the open part's own reading first, then another part's.
    void place(const Kept& k, size_t i)
    {
        Ledger::Owned& o = at(i);
        if (o.part == 0 || (k.part == m_open && o.part != m_open))
            o = {k.part, k.group()};
    }
    // What the open part took before it started anew, or an earlier version read for it, is not its own
    // reading and withholds nothing from it.
    bool passesOver(const Kept& k) const { return k.part == m_open && !k.own(); }

private:
    const ShotFile& m_file;
    size_t m_from;
    qint64 m_open;
    std::vector<Ledger::Owned> m_out;
};

// The lines kept by their place in the files the file read now begins with: from line `from` on, or
// where `places` (a list) is given, at those places alone.
void ownByPlace(db::Connection& onlineDb, const KeptWhere& where, const QString& places, Keepers& keepers)
{
    if (where.inFile.empty())
        return;
    const ShotFile& file = keepers.file();
    const qint64 fromPlace = file.lines()[keepers.from()].place;
    for (const db::Row& r : places.isEmpty() ? onlineDb.query(keptFrom(), {numberList(where.inFile), fromPlace})
                                             : onlineDb.query(keptAt(), {numberList(where.inFile), places})) {
        const Kept k = keptOf(r);
        if (keepers.passesOver(k))
            continue;
        if (const std::optional<size_t> i = file.holding(k.place, k.chain); i && *i >= keepers.from())
            keepers.place(k, *i);
    }
}

// The lines let go at a start anew that no part keeps stay let go: read again, they would undo what the
// person chose when letting them go.
void ownLetGo(db::Connection& onlineDb, const KeptWhere& where, const QString& places, Keepers& keepers)
{
    if (where.inFile.empty())
        return;
    const ShotFile& file = keepers.file();
    for (const db::Row& r : onlineDb.query(
             QStringLiteral("SELECT DISTINCT stelle, kette FROM online WHERE transferiert = 3"
                            " AND datei IN (SELECT value FROM json_each(?1)) AND ")
                 + (places.isEmpty() ? QStringLiteral("stelle >= ?2")
                                     : QStringLiteral("stelle IN (SELECT value FROM json_each(?2))")),
             {numberList(where.inFile),
              places.isEmpty() ? db::Value(file.lines()[keepers.from()].place) : db::Value(places)})) {
        const std::optional<size_t> i = file.holding(r.at(0), r.at(1));
        if (i && *i >= keepers.from() && keepers.at(*i).part == 0)
            keepers.at(*i).part = Ledger::Owned::kLetGo;
    }
}

// The file read last before the file read now, of those it does not begin with. The record a rewritten
// file's lines gone were moved to (no path: no file was read as it) is no file read, though it took the
// readings of the file it came from.
std::optional<qint64> fileReadLast(db::Connection& onlineDb, const std::vector<qint64>& elsewhere)
{
    const std::optional<db::Row> r = onlineDb.queryOne(
        QStringLiteral("SELECT l.datei FROM lesungen l JOIN dateien d ON d.id = l.datei WHERE d.pfad IS NOT NULL"
                       " AND l.datei IN (SELECT value FROM json_each(?)) ORDER BY l.id DESC LIMIT 1"),
        {numberList(elsewhere)});
    if (!r)
        return std::nullopt;
    return r->at(0).toInt();
}

// The lines of a next file that it holds too few pairs of their code of to judge (fewer than two), by
// content: the code each is of.
std::map<qint64, QByteArray> unjudgedIn(const ShotFile& file, const ColumnMap& columns, const Keepers& keepers,
                                        const std::set<qint64>& told)
{
    std::map<qint64, QByteArray> out;
    const Look& look = file.look(columns);
    for (size_t i = keepers.from(); i < file.size(); ++i) {
        if (keepers.all()[i - keepers.from()].part != 0 || told.count(file.print(i)))
            continue;
        const std::optional<ShotFields> shot = shotFieldsOf(file.raw(i), columns);
        if (!shot)
            continue;
        const Look::Code* code = look.code(shot->code);
        if (!code || code->pairs < 2)
            out.emplace(file.print(i), shot->code.toByteArray());
    }
    return out;
}

// The lines equal to a line of the file read last before a next file, of a code whose fields told shots
// apart in that file, where the next file holds too few pairs of that code to judge: that line read again
// (a scoring system that begins its next file with the last line it wrote).
std::vector<db::Row> readAgainAtTheTop(db::Connection& onlineDb, const KeptWhere& where, const ColumnMap& columns,
                                       const Keepers& keepers, const std::set<qint64>& told)
{
    const std::map<qint64, QByteArray> unjudged = unjudgedIn(keepers.file(), columns, keepers, told);
    if (unjudged.empty())
        return {};
    const std::optional<qint64> before = fileReadLast(onlineDb, where.elsewhere);
    if (!before)
        return {};
    std::set<qint64> prints;
    for (const auto& [print, code] : unjudged)
        prints.insert(print);
    const std::vector<Look::Code> codes = looksKept(onlineDb, {*before})[*before];
    Look look;
    look.restore(codes, 0, {});
    std::vector<db::Row> out;
    for (db::Row& r : onlineDb.query(keptOfContentIn(), {numberList(std::vector<qint64>{*before}), numberList(prints)})) {
        const Look::Code* code = look.code(unjudged.at(r.at(1).toInt()));
        if (code && code->tells())
            out.push_back(std::move(r));
    }
    return out;
}

// The lines kept by their content that may be lines of the file read now no part keeps by its place:
// an earlier version's without a file, and those of a next file's files before it, where a field tells a
// shot sent again from a second shot of the same value in the file read now, or where it holds too few
// pairs of the line's code to judge and the fields told in the file read last before it. Elsewhere a line
// of a next file is a new line whatever line read before it equals: a second shot of that value, in a next
// file of the seven fields only.
std::vector<db::Row> keptByContent(db::Connection& onlineDb, const KeptWhere& where, const ColumnMap& columns,
                                   const Keepers& keepers)
{
    const ShotFile& file = keepers.file();
    std::set<qint64> prints;
    for (size_t i = keepers.from(); i < file.size(); ++i)
        if (keepers.all()[i - keepers.from()].part == 0)
            prints.insert(file.print(i));
    if (prints.empty())
        return {};
    std::vector<db::Row> rows = onlineDb.query(keptOfContentWithoutFile(), {numberList(prints)});
    if (!where.elsewhere.empty()) {
        const std::set<qint64> told = toldApartIn(file, keepers.from(), keepers.all(), columns);
        if (!told.empty()) {
            std::vector<db::Row> more
                = onlineDb.query(keptOfContentIn(), {numberList(where.elsewhere), numberList(told)});
            rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
        std::vector<db::Row> atTheTop = readAgainAtTheTop(onlineDb, where, columns, keepers, told);
        rows.insert(rows.end(), std::make_move_iterator(atTheTop.begin()), std::make_move_iterator(atTheTop.end()));
    }
    return rows;
}

// How many lines of a content each part keeps without their place in the file read now.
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
using Floating = std::unordered_map<qint64, std::map<qint64, Count>>; // by content, by part

// Of the lines kept by their content: those the file still holds at their place are placed (a line of a
// file since changed after it, or an earlier version's kept with its place); the others float, counted
// by content and part. `placedBefore`: lines before `from` kept so.
Floating floatingKept(const std::vector<db::Row>& byContent, Keepers& keepers, std::unordered_set<size_t>& placedBefore)
{
    Floating floating;
    for (const db::Row& r : byContent) {
        const Kept k = keptOf(r);
        if (keepers.passesOver(k))
            continue;
        if (const std::optional<size_t> i = keepers.file().holding(k.place, k.chain)) {
            if (*i >= keepers.from())
                keepers.place(k, *i);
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
    return floating;
}

// The n-th equal line of the file that no part keeps by its place is kept while the parts keep n of that
// content: the open part's first, then the others' by their number. Lines before `from` count, but for
// those kept by their place.
void shareOutFloating(const Floating& floating, const std::unordered_set<size_t>& placedBefore, Keepers& keepers)
{
    struct Share {
        qint64 part;
        qint64 lines;
        qint64 group;
    };
    const ShotFile& file = keepers.file();
    std::unordered_map<qint64, std::vector<Share>> shares;
    for (const auto& [print, parts] : floating) {
        std::vector<Share>& s = shares[print];
        if (const auto mine = parts.find(keepers.open()); mine != parts.end())
            s.push_back({keepers.open(), mine->second.lines(), mine->second.group});
        for (const auto& [part, c] : parts)
            if (part != keepers.open())
                s.push_back({part, c.lines(), c.group});
    }
    std::unordered_map<qint64, qint64> seen;
    for (size_t i = 0; i < keepers.from(); ++i)
        if (!placedBefore.count(i) && shares.count(file.print(i)))
            ++seen[file.print(i)];
    for (size_t i = keepers.from(); i < file.size(); ++i) {
        Ledger::Owned& o = keepers.at(i);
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
}

// The lines no part keeps by their place that parts keep by their content.
void ownByContent(db::Connection& onlineDb, const KeptWhere& where, const ColumnMap& columns, Keepers& keepers)
{
    const std::vector<db::Row> byContent = keptByContent(onlineDb, where, columns, keepers);
    if (byContent.empty())
        return;
    std::unordered_set<size_t> placedBefore;
    const Floating floating = floatingKept(byContent, keepers, placedBefore);
    if (floating.empty())
        return;
    // Lines before `from` that the files it begins with keep by their place are no n-th equal line.
    std::set<qint64> contents;
    for (const auto& [print, parts] : floating)
        contents.insert(print);
    if (!where.inFile.empty())
        for (const db::Row& r : onlineDb.query(keptOfContentIn(), {numberList(where.inFile), numberList(contents)})) {
            const Kept k = keptOf(r);
            if (keepers.passesOver(k))
                continue;
            if (const std::optional<size_t> i = keepers.file().holding(k.place, k.chain); i && *i < keepers.from())
                placedBefore.insert(*i);
        }
    shareOutFloating(floating, placedBefore, keepers);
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
    Keepers keepers(file, from, open);
    if (keepers.all().empty())
        return keepers.take();
    const KeptWhere where = keptWhere(m_db, file);
    // Where only some lines are asked about and none is known by its content, the rows at their places.
    QString places;
    if (only && !where.byContentToo) {
        std::vector<qint64> at;
        for (const size_t i : *only)
            at.push_back(file.lines()[i].place);
        places = numberList(at);
    }
    ownByPlace(m_db, where, places, keepers);
    ownLetGo(m_db, where, places, keepers);
    if (where.byContentToo)
        ownByContent(m_db, where, columns, keepers);
    return keepers.take();
}

} // namespace online
