#include "exchange/OnlineFiles.h"
#include "exchange/OnlineLedger.h"
#include "exchange/OnlineLines.h"
#include "exchange/OnlineParts.h"
#include "exchange/OnlineTick.h"

#include "app/Converters.h"
#include "platform/db/Connection.h"
#include "platform/db/Functions.h"

#include <map>
#include <optional>
#include <set>
#include <tuple>

// What Start offers the open festival of other festivals' parts: series and lines of its shooters that
// another festival could not write, and the lines a festival whose file cannot be found keeps.
namespace online {

namespace {

// The search for what the open part may claim of other parts, by part, start number and code.
class ClaimSearch {
public:
    ClaimSearch(db::Connection& onlineDb, db::Connection& main, qint64 number, const ColumnMap& columns,
                const std::vector<PassageRow>& rows)
        : m_db(onlineDb)
        , m_main(main)
        , m_number(number)
        , m_columns(columns)
        , m_rows(rows)
        , m_open(openFileOf(main))
        , m_ledger(onlineDb)
    {
    }
    void addUnfoundSeries();
    void addKeptLines();
    std::vector<Claimable> found();

private:
    std::optional<QString> shooterHere(const QString& barcode);
    Claimable* entry(qint64 part, const QString& file, const QString& barcode, const QString& code);
    bool otherDatabase(qint64 part);
    bool keptAsItsSeries(qint64 part, qint64 id);

    db::Connection& m_db;
    db::Connection& m_main;
    qint64 m_number;
    const ColumnMap& m_columns;
    const std::vector<PassageRow>& m_rows;
    const OpenFile m_open;
    Ledger m_ledger;
    std::map<std::tuple<qint64, QString, qint64>, Claimable> m_found;
    std::map<QString, std::optional<QString>> m_shooters;
    std::map<qint64, bool> m_asked;
    std::map<qint64, std::vector<Ledger::Pile>> m_waiting;
    std::map<qint64, std::set<qint64>> m_earlierOnly;
};

std::optional<QString> ClaimSearch::shooterHere(const QString& barcode)
{
    auto [it, fresh] = m_shooters.try_emplace(barcode);
    if (fresh)
        if (const std::optional<db::Row> s = m_main.queryOne(
                QStringLiteral("SELECT namen, vorname FROM schuetzen WHERE barcode = ? ORDER BY UserID LIMIT 1"), {barcode}))
            it->second = s->at(0).toString() + QLatin1Char(' ') + s->at(1).toString();
    return it->second;
}

// The open database's exercise of a code, when its map holds the code and the start number is its shooter's.
Claimable* ClaimSearch::entry(qint64 part, const QString& file, const QString& barcode, const QString& code)
{
    int length = 0;
    const std::vector<const PassageRow*> exercises = rowsOfCode(m_rows, code, length);
    if (exercises.empty())
        return nullptr;
    const std::optional<QString> who = shooterHere(barcode);
    if (!who)
        return nullptr;
    const qint64 stich = code.toLongLong();
    auto [it, fresh] = m_found.try_emplace({part, barcode, stich});
    if (fresh)
        it->second = {part, file, barcode, stich, *who, exercises.front()->description};
    return &it->second;
}

// An earlier version's part is asked about before (unsettledParts), and so is the part of the same
// database beside a copy, which keeps apart once the person said so, and a part whose file cannot be
// found (lostParts).
bool ClaimSearch::otherDatabase(qint64 part)
{
    auto [it, fresh] = m_asked.try_emplace(part);
    if (fresh)
        it->second = askedAtStart(m_db, m_open, part);
    return !it->second;
}

// A line an earlier version read for a part that the part keeps as a shot, or as a line of a series it
// took, is that part's series.
bool ClaimSearch::keptAsItsSeries(qint64 part, qint64 id)
{
    auto [it, fresh] = m_earlierOnly.try_emplace(part);
    if (fresh)
        it->second = m_ledger.earlierOnly(part);
    return it->second.count(id) == 0;
}

// The complete series another part found no shooter for; one it has begun since is no part of them.
void ClaimSearch::addUnfoundSeries()
{
    for (const db::Row& r : m_db.query(QStringLiteral("SELECT DISTINCT w.datenbank, d.pfad, w.barcodeID, w.stichID, w.grund"
                                                      " FROM wartend w INNER JOIN datenbanken d ON d.id = w.datenbank"
                                                      " WHERE w.datenbank <> ? ORDER BY w.datenbank, w.barcodeID, w.stichID"),
                                       {m_number})) {
        const QString barcode = r.at(2).toString();
        if (r.at(4).toString() != notFoundLine(barcode) || !otherDatabase(r.at(0).toInt()))
            continue;
        Claimable* c = entry(r.at(0).toInt(), r.at(1).toString(), barcode, QString::number(r.at(3).toInt()));
        if (!c || c->shots > 0)
            continue;
        int length = 0;
        rowsOfCode(m_rows, QString::number(c->stich), length);
        auto [there, fresh] = m_waiting.try_emplace(c->part);
        if (fresh)
            there->second = m_ledger.piles(c->part);
        for (const Ledger::Pile& p : there->second)
            if (p.barcode == barcode && p.stich == c->stich && int(p.shots.size()) >= length)
                c->shots += int(p.shots.size());
    }
}

// The lines another part keeps for a code its map did not hold, then those an earlier version read for it
// (with their start number), each in the order they came.
void ClaimSearch::addKeptLines()
{
    for (const db::Row& r : m_db.query(QStringLiteral("SELECT u.id, u.datenbank, d.pfad, u.stichID, u.zeile, d.schluessel, 0, NULL,"
                                                      " NULL FROM ungelesen u INNER JOIN datenbanken d ON d.id = u.datenbank"
                                                      " WHERE u.datenbank <> ?1"
                                                      " UNION ALL SELECT a.id, a.datenbank, d.pfad, a.stichID, a.zeile, d.schluessel,"
                                                      " 1, a.barcodeID, a.fingerabdruck FROM altgelesen a"
                                                      " INNER JOIN datenbanken d ON d.id = a.datenbank WHERE a.datenbank <> ?1"
                                                      " ORDER BY 7, 1"),
                                       {m_number})) {
        if (!otherDatabase(r.at(1).toInt()))
            continue;
        const bool earlier = r.at(6).toBool();
        if (earlier && keptAsItsSeries(r.at(1).toInt(), r.at(0).toInt()))
            continue;
        const QString barcode = startNumber(earlier ? r.at(7).toString() : shotField(r.at(4).toString(), m_columns.startnr));
        if (Claimable* c = entry(r.at(1).toInt(), r.at(2).toString(), barcode, r.at(3).toString()))
            (earlier ? c->earlier : c->lines).push_back(r.at(0).toInt());
    }
}

std::vector<Claimable> ClaimSearch::found()
{
    std::vector<Claimable> out;
    for (auto& [key, c] : m_found)
        if (c.shots > 0 || !c.lines.empty() || !c.earlier.empty())
            out.push_back(std::move(c));
    return out;
}

} // namespace

std::vector<Claimable> claimable(db::Connection& onlineDb, db::Connection& main, qint64 number, const ColumnMap& columns,
                                 const std::vector<PassageRow>& rows)
{
    ClaimSearch search(onlineDb, main, number, columns, rows);
    search.addUnfoundSeries();
    search.addKeptLines();
    return search.found();
}

QString claimQuestion(const std::vector<Claimable>& found, db::Connection& main)
{
    QStringList lines{QStringLiteral("Des séries lues pour une autre base de données sont de tireurs de celle-ci:")};
    for (const Claimable& c : found) {
        QStringList what;
        if (c.shots > 0)
            what << QStringLiteral("%1 coup(s), tireur non trouvé là-bas").arg(c.shots);
        if (!c.lines.empty())
            what << QStringLiteral("%1 ligne(s) d'un indice de passage inconnu là-bas").arg(c.lines.size());
        if (!c.earlier.empty())
            what << QStringLiteral("%1 ligne(s) lue(s) par une version antérieure pour ce fichier-là, peut-être déjà transférée(s)"
                                   " là-bas")
                        .arg(c.earlier.size());
        lines << QStringLiteral("%1: %2 (code de bar %3), %4: %5")
                     .arg(c.file, c.shooter, c.barcode, c.exercise, what.join(QStringLiteral(", ")));
    }
    lines << QStringLiteral("Les transférer dans %1?").arg(openFileOf(main).shown);
    lines << QStringLiteral("Non: elles y restent, et la question revient au prochain démarrage.");
    return lines.join(kCrLf);
}

namespace {

// Lines another part kept become the open part's kept lines, read by its next tick: each kind of them
// of a start number and code as a series of its own (its number the negative id of its first line, so
// that it meets no series numbered by a shot's id).
class KeptTaken {
public:
    KeptTaken(db::Connection& onlineDb, qint64 number)
        : m_db(onlineDb)
        , m_number(number)
    {
    }
    // A line as the open part keeps it: its code, text, fingerprint, file, place, chain and the reading
    // that brought it, in a series of the given key.
    void add(const QString& series, const db::Value& code, const db::Value& text, const db::Value& print,
             const db::Value& file, const db::Value& place, const db::Value& chain, const db::Value& reading)
    {
        const auto it = m_series.find(series);
        m_db.execute(QStringLiteral("INSERT INTO ungelesen (stichID, zeile, fingerabdruck, datei, stelle, kette, datenbank,"
                                    " serie, lesung) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {code, text, print, file, place, chain, m_number,
                      it == m_series.end() ? db::Value() : db::Value(it->second), reading});
        if (it == m_series.end()) {
            const qint64 id = m_db.lastInsertId();
            m_series.emplace(series, -id);
            m_db.execute(QStringLiteral("UPDATE ungelesen SET serie = ? WHERE id = ?"), {-id, id});
        }
    }

private:
    db::Connection& m_db;
    qint64 m_number;
    std::map<QString, qint64> m_series;
};

} // namespace

void claim(db::Connection& onlineDb, qint64 number, const std::vector<PassageRow>& rows,
           const std::vector<Claimable>& found)
{
    Ledger ledger(onlineDb);
    KeptTaken kept(onlineDb, number);
    db::Transaction t(onlineDb);
    for (const Claimable& c : found) {
        if (c.shots > 0) {
            // Each complete series there is written as itself here.
            int length = 0;
            rowsOfCode(rows, QString::number(c.stich), length);
            std::vector<Ledger::Pile> complete;
            for (Ledger::Pile& p : ledger.piles(c.part))
                if (p.barcode == c.barcode && p.stich == c.stich && int(p.shots.size()) >= length)
                    complete.push_back(std::move(p));
            ledger.takeOver(number, rows, complete);
        }
        // The lines it kept for a code its map did not hold, and those an earlier version read for it.
        const QString series = QStringLiteral("%1 %2 %3").arg(c.part).arg(c.barcode).arg(c.stich);
        for (const auto& [table, ids] :
             {std::pair(QStringLiteral("ungelesen"), &c.lines), std::pair(QStringLiteral("altgelesen"), &c.earlier)})
            for (qint64 id : *ids)
                if (const std::optional<db::Row> r = onlineDb.queryOne(
                        QStringLiteral(
                            "SELECT stichID, zeile, fingerabdruck, datei, stelle, kette, %2 FROM %1 WHERE id = ?")
                            .arg(table, table == QLatin1String("ungelesen") ? QStringLiteral("lesung")
                                                                            : QStringLiteral("NULL")),
                        {id})) {
                    kept.add(table + QLatin1Char(' ') + series, r->at(0), r->at(1), r->at(2), r->at(3), r->at(4),
                             r->at(5), r->at(6));
                    onlineDb.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id});
                }
    }
    t.commit();
}

namespace {

// The parts other than the open one whose festival file cannot be found and that keep any line.
std::map<qint64, QString> partsLost(db::Connection& onlineDb, qint64 number)
{
    std::map<qint64, QString> out;
    for (const db::Row& r : onlineDb.query(
             QStringLiteral("SELECT d.id, d.schluessel, d.pfad FROM datenbanken d WHERE d.id <> ?1"
                            " AND (EXISTS (SELECT 1 FROM online o WHERE o.datenbank = d.id)"
                            " OR EXISTS (SELECT 1 FROM ungelesen u WHERE u.datenbank = d.id)"
                            " OR EXISTS (SELECT 1 FROM altgelesen a WHERE a.datenbank = d.id)"
                            " OR EXISTS (SELECT 1 FROM geschrieben g WHERE g.datenbank = d.id)) ORDER BY d.id"),
             {number}))
        if (lostFile(r.at(1).toString(), r.at(2).toString()))
            out.emplace(r.at(0).toInt(), r.at(2).toString());
    return out;
}

} // namespace

std::vector<LostPart> lostParts(db::Connection& onlineDb, db::Connection& main, qint64 number, const QString& shotFile,
                                const ColumnMap& columns, const std::vector<PassageRow>& rows)
{
    const std::map<qint64, QString> lost = partsLost(onlineDb, number);
    if (lost.empty())
        return {};
    const ShotFile file = readShotFile(onlineDb, shotFile);
    const std::vector<Ledger::Owned> owners = Ledger(onlineDb).owners(file, 0, number, columns);
    // By part, its lines by start number and code; a series it took (written into it) on its own, with
    // the sum of its shots, and what an earlier version read for it apart.
    std::map<qint64, LinesByShooter> kept;
    for (size_t i = 0; i < owners.size(); ++i) {
        const auto part = lost.find(owners[i].part);
        if (part == lost.end())
            continue;
        const LineShot s = readShotLine(file.text(i), columns);
        const QString text = file.text(i);
        const qint64 kind = owners[i].group % 8;
        const QString what = kind == 1 || kind == 2 || kind == 5 ? QStringLiteral("w%1").arg(owners[i].group)
                             : kind == 4                         ? QStringLiteral("e")
                                                                 : QString();
        kept.try_emplace(part->first, main, rows)
            .first->second.add(startNumber(shotField(text, columns.startnr)), shotField(text, columns.practice), what,
                               s.kind == LineShot::Shot ? s.primary : 0);
    }
    std::vector<LostPart> out;
    for (auto& [part, lines] : kept) {
        LostPart p{part, lost.at(part), {}, lines.lines()};
        for (const LinesByShooter::Entry& e : lines.entries()) {
            QString line = lines.heading(e);
            if (e.kind.startsWith(QLatin1Char('w'))) {
                line += QStringLiteral(", une série déjà transférée là-bas (%1)").arg(QString::number(db::pointSum(e.points), 'g', 15));
                p.written = true;
            } else if (e.kind == QLatin1String("e")) {
                line += QStringLiteral(", lue(s) par une version antérieure, peut-être déjà transférée(s) là-bas");
                p.written = true;
            }
            p.named << line;
        }
        out.push_back(p);
    }
    return out;
}

QString lostQuestion(const std::vector<LostPart>& lost, db::Connection& main)
{
    QStringList lines{
        QStringLiteral("Des lignes du fichier de données de tir sont gardées pour une base de données introuvable;"
                       " aucune autre base de données ne les lit:")};
    bool written = false;
    for (const LostPart& p : lost) {
        lines << QStringLiteral("%1: %2 ligne(s)").arg(p.file).arg(p.lines);
        for (int i = 0; i < p.named.size() && i < kNamedInBox; ++i)
            lines << QStringLiteral("- ") + p.named[i];
        if (p.named.size() > kNamedInBox)
            lines << QStringLiteral("- … et %1 de plus").arg(p.named.size() - kNamedInBox);
        written = written || p.written;
    }
    const QString here = openFileOf(main).shown;
    lines << QStringLiteral("Les transférer dans %1?").arg(here);
    // A series written there has its result in that file: where the file was only moved, taking it here
    // would give the shooter a second one.
    if (written)
        lines << QStringLiteral("Oui transfère aussi dans %1 les séries déjà transférées là-bas: si ce fichier n'a été que"
                                " déplacé, répondez Non et ouvrez-le là où il se trouve.")
                     .arg(here);
    // Asked about the lines of the file Start reads.
    lines << QStringLiteral("Non: elles y restent, et la question revient au prochain démarrage sur ce fichier de données de tir.");
    return lines.join(kCrLf);
}

void takeLost(db::Connection& onlineDb, qint64 number, const QString& shotFile, const ColumnMap& columns,
              const std::vector<LostPart>& lost)
{
    std::set<qint64> parts;
    for (const LostPart& p : lost)
        parts.insert(p.part);
    const ShotFile file = readShotFile(onlineDb, shotFile);
    const std::vector<Ledger::Owned> owners = Ledger(onlineDb).owners(file, 0, number, columns);
    KeptTaken kept(onlineDb, number);
    std::map<qint64, QStringList> prints;
    // The reading that brought each line there, by its place and chain, which it keeps here.
    std::map<std::pair<qint64, qint64>, db::Value> readings;
    for (const qint64 part : parts)
        for (const db::Row& r : onlineDb.query(
                 QStringLiteral("SELECT stelle, kette, lesung FROM online WHERE datenbank = ?1 AND stelle IS NOT NULL"
                                " UNION ALL SELECT stelle, kette, lesung FROM ungelesen WHERE datenbank = ?1"
                                " AND stelle IS NOT NULL"),
                 {part}))
            readings.try_emplace({r.at(0).toInt(), r.at(1).toInt()}, r.at(2));
    db::Transaction t(onlineDb);
    const qint64 datei = fileRecord(onlineDb, file);
    for (size_t i = 0; i < owners.size(); ++i) {
        if (!parts.count(owners[i].part))
            continue;
        const QString text = file.text(i);
        const QString code = shotField(text, columns.practice);
        const FileLine& line = file.lines()[i];
        const auto reading = readings.find({line.place, line.chain});
        kept.add(QStringLiteral("%1 %2 %3 %4")
                     .arg(owners[i].part)
                     .arg(owners[i].group)
                     .arg(startNumber(shotField(text, columns.startnr)), code),
                 code, text, file.print(i), datei, line.place, line.chain,
                 reading == readings.end() ? db::Value() : reading->second);
        prints[owners[i].part] << QString::number(file.print(i));
    }
    // The part keeps them no more, nor what waited for them.
    for (const auto& [part, list] : prints) {
        const QString json = QLatin1Char('[') + list.join(QLatin1Char(',')) + QLatin1Char(']');
        onlineDb.execute(
            QStringLiteral("DELETE FROM online WHERE datenbank = ? AND zeile IN (SELECT value FROM json_each(?))"),
            {part, json});
        for (const char* table : {"ungelesen", "altgelesen"})
            onlineDb.execute(
                QStringLiteral(
                    "DELETE FROM %1 WHERE datenbank = ? AND fingerabdruck IN (SELECT value FROM json_each(?))")
                    .arg(QLatin1String(table)),
                {part, json});
        onlineDb.execute(
            QStringLiteral("DELETE FROM geschrieben WHERE datenbank = ? AND zeile IN (SELECT value FROM json_each(?))"),
            {part, json});
        onlineDb.execute(
            QStringLiteral("DELETE FROM wartend WHERE datenbank = ?1 AND NOT EXISTS (SELECT 1 FROM online o"
                           " WHERE o.datenbank = ?1 AND o.transferiert = 0 AND o.barcodeID = wartend.barcodeID"
                           " AND o.stichID = wartend.stichID AND o.UebungID = wartend.UebungID)"),
            {part});
    }
    t.commit();
}

} // namespace online
