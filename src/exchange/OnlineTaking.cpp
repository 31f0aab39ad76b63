#include "exchange/OnlineLedger.h"

#include "exchange/OnlineLines.h"
#include "exchange/OnlineParts.h"
#include "exchange/OnlineStandings.h"
#include "platform/db/Connection.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <tuple>

// What becomes of the open part's series: read as piles, taken over or taken in from other parts, and
// settled before the transfer (handed over whole, or named for why they wait).
namespace online {

namespace {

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

// Who a start number is and which exercise a code's series are named by, each looked up once.
class Naming {
public:
    Naming(db::Connection& main, const std::vector<PassageRow>& rows)
        : m_main(main)
        , m_rows(rows)
    {
    }
    const QString& who(const QString& barcode)
    {
        auto [it, fresh] = m_names.try_emplace(barcode);
        if (fresh)
            it->second = whoIs(m_main, barcode);
        return it->second;
    }
    QString exerciseOf(qint64 stich) const
    {
        int length = 0;
        return rowsOfCode(m_rows, QString::number(stich), length).front()->description;
    }

private:
    db::Connection& m_main;
    const std::vector<PassageRow>& m_rows;
    std::map<QString, QString> m_names;
};

// Why a series waits, as the log names it; empty where it is in progress with nothing to name, or whole.
QString whyItWaits(db::Connection& onlineDb, const Ledger::Series& s, Naming& naming)
{
    using Series = Ledger::Series;
    const QString exercise = naming.exerciseOf(s.stich);
    const std::vector<Ledger::Holding> there = s.there();
    if (s.letGo > 0)
        return letGoLine(naming.who(s.barcode), s.letGo, exercise);
    if (s.cut == Series::Cut::Lacking)
        return brokenLine(naming.who(s.barcode), int(s.lines.size()), exercise);
    if (!there.empty() && !s.afterSplit)
        return QStringLiteral(
                   "%1: la série du %2 est partagée, %3; elle n'est transférée dans %4 tant que ses coups ne"
                   " sont pas repris dans l'une à son démarrage!")
            .arg(naming.who(s.barcode), exercise, splitOver(onlineDb, s.here(), there), noneOf(1 + there.size()));
    if (s.afterSplit) {
        // Named once it holds as many shots as a series; until then it is one in progress.
        if (s.cut == Series::Cut::Whole || !there.empty())
            return afterLine(naming.who(s.barcode), exercise);
        return {};
    }
    if (s.stays.empty())
        return {};
    int shots = 0;
    for (const Ledger::Holding& h : s.stays)
        shots += h.lines;
    return QStringLiteral("%1: %2 coup(s) de la série du %3 %4 n'en font pas partie et y restent.")
        .arg(naming.who(s.barcode))
        .arg(shots)
        .arg(exercise, readFor(onlineDb, s.stays));
}

// What the part named of each series, by exercise.
using Named = std::map<std::tuple<QString, qint64, QString>, std::map<qint64, QString>>;

Named namedBefore(db::Connection& onlineDb, qint64 open)
{
    Named named;
    for (const db::Row& r : onlineDb.query(
             QStringLiteral("SELECT barcodeID, stichID, serie, UebungID, grund FROM wartend WHERE datenbank = ?"), {open}))
        named[{startNumber(r.at(0).toString()), r.at(1).toInt(), r.at(2).toString()}][r.at(3).toInt()]
            = r.at(4).toString();
    return named;
}

// What the previous version named of a start number and code as a whole (the empty series) names
// nothing once its shots are cut into series, each named by its first line; while they are gathered it
// names them still.
std::set<std::pair<QString, qint64>> namedAsAWhole(const Named& named, const std::vector<Ledger::Series>& found)
{
    std::set<std::pair<QString, qint64>> asAWhole;
    for (const auto& [key, byExercise] : named)
        if (std::get<2>(key).isEmpty())
            asAWhole.insert({std::get<0>(key), std::get<1>(key)});
    for (const Ledger::Series& s : found)
        if (s.key.isEmpty())
            asAWhole.erase({s.barcode, s.stich});
    return asAWhole;
}

// Each series settled: one whole is handed over by exercise, one that waits is named once for its reason,
// and what was named of one in progress with nothing to name is gone.
void nameOrHandOver(db::Connection& onlineDb, qint64 open, const std::vector<PassageRow>& rows,
                    std::vector<Ledger::Series>& found, Naming& naming, Ledger::Settled& out)
{
    db::Statement wait(
        onlineDb, QStringLiteral("INSERT INTO wartend (datenbank, barcodeID, stichID, UebungID, serie, grund)"
                             " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (datenbank, barcodeID, stichID, UebungID, serie)"
                             " DO UPDATE SET grund = excluded.grund"));
    db::Statement clear(
        onlineDb,
        QStringLiteral("DELETE FROM wartend WHERE datenbank = ? AND barcodeID = ? AND stichID = ? AND serie = ?"));
    const Named named = namedBefore(onlineDb, open);
    std::set<std::pair<QString, qint64>> asAWhole = namedAsAWhole(named, found);
    db::Transaction t(onlineDb);
    for (Ledger::Series& s : found) {
        if (asAWhole.erase({s.barcode, s.stich}))
            onlineDb.execute(QStringLiteral("DELETE FROM wartend WHERE datenbank = ? AND barcodeID = ? AND stichID = ?"
                                        " AND serie = ''"),
                         {open, s.barcode, s.stich});
        const QString reason = whyItWaits(onlineDb, s, naming);
        if (reason.isEmpty()) {
            // A series in progress with nothing to name: what was named of it is gone.
            if (s.cut != Ledger::Series::Cut::Whole) {
                if (named.count({s.barcode, s.stich, s.key}))
                    clear.execute({open, s.barcode, s.stich, s.key});
            } else {
                for (Ledger::Pile& p : s.shots)
                    out.whole[p.exercise].push_back(std::move(p));
            }
            continue;
        }
        int length = 0;
        const auto was = named.find({s.barcode, s.stich, s.key});
        bool told = false;
        for (const PassageRow* row : rowsOfCode(rows, QString::number(s.stich), length)) {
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
}

} // namespace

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

Ledger::Settled Ledger::settle(db::Connection& main, qint64 open, const ShotFile* file, const ColumnMap& columns,
                               const std::vector<PassageRow>& rows)
{
    Settled out;
    std::vector<Series> found = series(open, file, columns, rows);
    if (found.empty())
        return out;
    Standings standings(m_db, main);
    Naming naming(main, rows);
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
                        .arg(naming.who(s.barcode))
                        .arg(waitingIn(s))
                        .arg(naming.exerciseOf(s.stich), readFor(m_db, there));
    }
    if (!taking.empty()) {
        takeIn(open, rows, taking);
        found = series(open, file, columns, rows);
    }
    nameOrHandOver(m_db, open, rows, found, naming, out);
    return out;
}


} // namespace online
