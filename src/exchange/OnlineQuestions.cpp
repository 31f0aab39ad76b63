#include "exchange/OnlineLedger.h"
#include "exchange/OnlineLines.h"
#include "exchange/OnlineParts.h"
#include "exchange/OnlineTick.h"

#include "app/Converters.h"
#include "platform/db/Connection.h"
#include "platform/db/Functions.h"

#include <QDir>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

// What Start names and asks about before the open festival takes anything: what waits for other
// festivals, their series it can write, a copy's or an earlier version's part, and what a festival
// whose file cannot be found keeps.
namespace online {

namespace {

struct Part {
    qint64 number = 0;
    QString key;
    QString file;
    int series = 0;
    int lines = 0;
};

// Every part that holds anything waiting, in the order of their numbers.
std::vector<Part> waitingParts(db::Connection& onlineDb)
{
    std::vector<Part> out;
    for (const db::Row& r : onlineDb.query(
             QStringLiteral("SELECT d.id, d.schluessel, d.pfad,"
                            " (SELECT Count(*) FROM (SELECT DISTINCT barcodeID, stichID, UebungID, serie FROM online o"
                            "  WHERE o.datenbank = d.id AND o.transferiert = 0)),"
                            " (SELECT Count(*) FROM ungelesen u WHERE u.datenbank = d.id)"
                            " FROM datenbanken d ORDER BY d.id"))) {
        Part p{r.at(0).toInt(), r.at(1).toString(), r.at(2).toString(), int(r.at(3).toInt()), int(r.at(4).toInt())};
        if (p.series > 0 || p.lines > 0)
            out.push_back(p);
    }
    return out;
}

QString waitingLine(const WaitingElsewhere& w)
{
    const QString where = w.file.isEmpty() ? QStringLiteral("une base de données inconnue (version antérieure)") : w.file;
    QStringList what;
    if (w.series > 0 || w.split.isEmpty())
        what << QStringLiteral("%1 série(s)").arg(w.series);
    if (w.lines > 0)
        what << QStringLiteral("%1 ligne(s) d'un indice de passage inconnu").arg(w.lines);
    if (!w.split.isEmpty())
        what << QStringLiteral("%1 série(s) partagée(s) avec celle-ci").arg(w.split.size());
    QString line = where + QStringLiteral(": ") + what.join(QStringLiteral(", "));
    if (w.lost)
        line += QStringLiteral(" (base de données introuvable)");
    return line;
}

} // namespace

std::vector<WaitingElsewhere> waitingElsewhere(db::Connection& onlineDb, qint64 number, const std::vector<SplitSeries>& split,
                                               const ColumnMap& columns, const std::vector<PassageRow>& rows)
{
    std::vector<WaitingElsewhere> out;
    for (const Part& p : waitingParts(onlineDb)) {
        if (p.number == number || p.key.isEmpty())
            continue;
        WaitingElsewhere w{p.file, p.series, p.lines, p.number};
        const Standing standing = standingBeside(onlineDb, number, p.number);
        w.lost = standing == Standing::Asked;
        // Its series waiting, by start number and code (each exercise's one), and what it named of them.
        std::map<std::pair<QString, qint64>, std::vector<qint64>> waiting;
        for (const db::Row& r : onlineDb.query(
                 QStringLiteral("SELECT DISTINCT barcodeID, stichID, UebungID, serie FROM online WHERE datenbank = ?"
                                " AND transferiert = 0"),
                 {p.number}))
            waiting[{startNumber(r.at(0).toString()), r.at(1).toInt()}].push_back(r.at(2).toInt());
        std::set<std::pair<QString, qint64>> named;
        std::set<std::tuple<QString, qint64, qint64>> namedByExercise;
        // Its series that no festival transfers (lacking shots), by exercise, as its series are counted.
        int never = 0;
        std::set<QString> reasons;
        // Its shots of series split with the open database are named as such, not as its own.
        std::set<std::pair<QString, qint64>> halves;
        for (const SplitSeries& s : split)
            for (const SplitSeries::There& t : s.there)
                if (t.part == p.number && halves.insert({s.barcode, s.stich}).second) {
                    w.split << QStringLiteral("%1, %2: %3 coup(s) là-bas et %4 ici")
                                   .arg(s.shooter, s.exercise)
                                   .arg(t.shots)
                                   .arg(s.here);
                    if (const auto it = waiting.find({s.barcode, s.stich}); it != waiting.end())
                        w.series -= int(it->second.size());
                }
        for (const db::Row& r : onlineDb.query(
                 QStringLiteral("SELECT barcodeID, stichID, UebungID, grund FROM wartend WHERE datenbank = ?"), {p.number})) {
            const std::pair<QString, qint64> key{startNumber(r.at(0).toString()), r.at(1).toInt()};
            named.insert(key);
            namedByExercise.insert({key.first, key.second, r.at(2).toInt()});
            if (!r.at(3).isNull() && !halves.count(key)) {
                reasons.insert(r.at(3).toString());
                never += writtenNowhere(r.at(3).toString());
            }
        }
        // Its series that shots let go at this start left lacking, before its tick names them.
        std::set<std::pair<QString, qint64>> lacking;
        for (const auto& key : Ledger(onlineDb).lackingLetGo(p.number, columns, rows))
            if (!halves.count(key) && !named.count(key)) {
                lacking.insert(key);
                if (const auto it = waiting.find(key); it != waiting.end())
                    never += int(it->second.size());
            }
        w.never = never;
        for (const QString& r : reasons)
            w.reasons << r;
        // Its series in progress, its halves of split series aside: only a free part's may be joined here.
        if (standing != Standing::Asked) {
            int n = 0;
            for (const auto& [key, exercises] : waiting)
                if (!halves.count(key) && !lacking.count(key))
                    for (const qint64 exercise : exercises)
                        n += !namedByExercise.count({key.first, key.second, exercise});
            (standing == Standing::Free ? w.inProgress : w.apart) = n;
        }
        out.push_back(w);
    }
    return out;
}

QString waitingElsewhereText(const std::vector<WaitingElsewhere>& waiting)
{
    if (waiting.empty())
        return {};
    // So many reasons are named, each with its shooter; the log of that database holds them all.
    constexpr int kReasonsShown = 10;
    QStringList lines{QStringLiteral("Des données de tir attendent pour une autre base de données et ne sont pas transférées"
                                     " dans celle-ci:")};
    bool promised = false;
    bool reasons = false;
    bool inProgress = false;
    bool apart = false;
    bool lost = false;
    bool split = false;
    for (const WaitingElsewhere& w : waiting) {
        lines << waitingLine(w);
        for (int i = 0; i < w.reasons.size() && i < kReasonsShown; ++i)
            lines << QStringLiteral("- ") + w.reasons[i];
        if (w.reasons.size() > kReasonsShown)
            lines << QStringLiteral("- … et %1 de plus").arg(w.reasons.size() - kReasonsShown);
        for (const QString& s : w.split)
            lines << QStringLiteral("- série partagée: ") + s;
        lost = lost || w.lost;
        split = split || !w.split.isEmpty();
        if (w.lost)
            continue;
        promised = promised || w.series > w.never || w.lines > 0;
        reasons = reasons || !w.reasons.isEmpty();
        inProgress = inProgress || w.inProgress > 0;
        apart = apart || w.apart > 0;
    }
    QStringList closing;
    // Each sentence says only what will happen: a database that cannot be found is never opened, and a
    // split series completes in neither until one of them takes the other half.
    if (promised) {
        QString s = lost ? QStringLiteral("Celles d'une base de données qui se trouve seront transférées quand elle sera ouverte"
                                          " et le transfert démarré")
                         : QStringLiteral("Elles seront transférées quand cette base de données sera ouverte et le transfert démarré");
        if (reasons)
            s += QStringLiteral(", celles en attente une fois leur cause levée");
        closing << s + QLatin1Char('.');
    }
    // A series in progress there is joined by the tick only where the scoring system goes on with it in
    // the same shot-data file; in another, it is split and asked about where this festival read the file
    // it began in too, and is no part of this festival's series where it did not.
    if (inProgress)
        closing << QStringLiteral(
            "Une série en cours là-bas que le système de tir poursuit ici dans le même fichier de données de"
            " tir y est jointe; poursuivie dans un autre fichier, elle est partagée si celle-ci a lu aussi"
            " le fichier où elle a commencé, et le démarrage demande s'il faut la reprendre. Les autres y"
            " restent.");
    if (apart)
        closing << QStringLiteral(
            "Une série en cours dans une base de données tenue à part n'est pas jointe ici: poursuivie ici,"
            " elle est partagée si celle-ci a lu aussi le fichier de données de tir où elle a commencé, et le"
            " démarrage demande s'il faut la reprendre.");
    if (lost)
        closing << QStringLiteral("Celles d'une base de données introuvable y restent.");
    if (split)
        closing << QStringLiteral(
            "Une série partagée n'est transférée dans aucune des bases de données qui en ont lu des coups tant"
            " que ses coups ne sont pas repris dans l'une d'elles à son démarrage.");
    if (!closing.isEmpty())
        lines << closing.join(QLatin1Char(' '));
    return lines.join(kCrLf);
}

std::vector<SplitSeries> splitSeries(db::Connection& onlineDb, db::Connection& main, qint64 number, const QString& shotFile,
                                     const ColumnMap& columns, const std::vector<PassageRow>& rows)
{
    std::vector<SplitSeries> out;
    const ShotFile file = ShotFile::read(shotFile);
    LinesByShooter names(main, rows);
    for (const Ledger::Split& s : Ledger(onlineDb).splits(main, number, file, columns, rows)) {
        SplitSeries split{s.barcode, s.stich, s.key, names.who(startNumber(s.barcode)), s.exercise, s.here, {}};
        for (const Ledger::Holding& h : s.there)
            split.there.push_back({h.part, partPath(onlineDb, h.part), h.lines});
        out.push_back(std::move(split));
    }
    return out;
}

QString splitQuestion(const std::vector<SplitSeries>& split, db::Connection& main)
{
    const bool two = std::all_of(split.begin(), split.end(), [](const SplitSeries& s) { return s.there.size() == 1; });
    QStringList lines{
        two ? QStringLiteral(
            "Des séries sont partagées entre cette base de données et une autre; aucune des deux ne les"
            " transfère:")
            : QStringLiteral("Des séries sont partagées entre cette base de données et d'autres; aucune ne les"
                             " transfère:")};
    for (const SplitSeries& s : split) {
        QStringList where{QStringLiteral("%1 coup(s) ici").arg(s.here)};
        for (const SplitSeries::There& t : s.there)
            where << QStringLiteral("%1 coup(s) lus pour %2").arg(t.shots).arg(t.file);
        const QString last = where.takeLast();
        lines << QStringLiteral("- %1, %2: %3")
                     .arg(s.shooter, s.exercise, where.join(QStringLiteral(", ")) + QStringLiteral(" et ") + last);
    }
    lines << QStringLiteral("Reprendre ces coups-là dans %1, pour que chaque série y soit entière?").arg(openFileOf(main).shown);
    lines << QStringLiteral("Non: chaque série reste partagée, et la question revient au prochain démarrage sur ce fichier de"
                            " données de tir.");
    return lines.join(kCrLf);
}

void takeSplit(db::Connection& onlineDb, db::Connection& main, qint64 number, const QString& shotFile,
               const ColumnMap& columns, const std::vector<PassageRow>& rows, const std::vector<SplitSeries>& split,
               const QString& logPath, TickHost& host)
{
    std::vector<Ledger::Split> asked;
    for (const SplitSeries& s : split) {
        Ledger::Split a{s.barcode, s.stich, s.key, s.exercise, s.here, {}};
        for (const SplitSeries::There& t : s.there)
            a.there.push_back({t.part, t.shots});
        asked.push_back(std::move(a));
    }
    const ShotFile file = ShotFile::read(shotFile);
    const QStringList told = Ledger(onlineDb).takeSplits(main, number, file, columns, rows, asked);
    TickLog log(logPath, host);
    for (const QString& line : told)
        log.both(line);
}

LetGo lettingGo(db::Connection& onlineDb, db::Connection& main, qint64 number, const QString& shotFile,
                const ColumnMap& columns, const std::vector<PassageRow>& rows)
{
    LetGo out;
    const ShotFile file = ShotFile::read(shotFile);
    const Ledger::NotHeld notHeld = Ledger(onlineDb).notHeld(number, file);
    out.shots = notHeld.shots;
    LinesByShooter series(main, rows);
    for (const Ledger::NotHeld::Named& n : notHeld.named)
        for (int i = 0; i < n.lines; ++i)
            series.add(startNumber(n.barcode), QString::number(n.stich));
    for (const LinesByShooter::Entry& e : series.entries())
        out.named << series.heading(e, QStringLiteral("coup(s)"));
    LinesByShooter lines(main, rows);
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT id, stichID, zeile FROM ungelesen WHERE datenbank = ? ORDER BY id"),
                                           {number}))
        if (std::find(notHeld.lines.begin(), notHeld.lines.end(), r.at(0).toInt()) != notHeld.lines.end()) {
            out.lines.push_back(r.at(0).toInt());
            lines.add(startNumber(shotField(r.at(2).toString(), columns.startnr)), r.at(1).toString());
        }
    for (const LinesByShooter::Entry& e : lines.entries())
        out.named << lines.heading(e);
    return out;
}

QString letGoQuestion(const LetGo& letGo, db::Connection& main)
{
    QStringList lines{QStringLiteral("Commencer à nouveau abandonne ces données de tir en attente, qu'aucune ligne du fichier"
                                     " de données de tir lu à nouveau ne contient:")};
    for (int i = 0; i < letGo.named.size() && i < kNamedInBox; ++i)
        lines << QStringLiteral("- ") + letGo.named[i];
    if (letGo.named.size() > kNamedInBox)
        lines << QStringLiteral("- … et %1 de plus").arg(letGo.named.size() - kNamedInBox);
    lines << QStringLiteral("Les abandonner?");
    lines << QStringLiteral("Oui: elles comptent comme jamais lues, et les coups suivants de ces tireurs commencent leur"
                            " série sans elles.");
    lines << QStringLiteral("Non: elles restent en attente dans %1.").arg(openFileOf(main).shown);
    return lines.join(kCrLf);
}

std::vector<Claimable> claimable(db::Connection& onlineDb, db::Connection& main, qint64 number, const ColumnMap& columns,
                                 const std::vector<PassageRow>& rows)
{
    std::map<std::tuple<qint64, QString, qint64>, Claimable> found;
    std::map<QString, std::optional<QString>> shooters;
    const auto shooterHere = [&](const QString& barcode) {
        auto [it, fresh] = shooters.try_emplace(barcode);
        if (fresh)
            if (const std::optional<db::Row> s = main.queryOne(
                    QStringLiteral("SELECT namen, vorname FROM schuetzen WHERE barcode = ? ORDER BY UserID LIMIT 1"), {barcode}))
                it->second = s->at(0).toString() + QLatin1Char(' ') + s->at(1).toString();
        return it->second;
    };
    // The open database's exercise of a code, when its map holds the code and the start number is its shooter's.
    const auto entry = [&](qint64 part, const QString& file, const QString& barcode, const QString& code) -> Claimable* {
        int length = 0;
        const std::vector<const PassageRow*> exercises = rowsOfCode(rows, code, length);
        if (exercises.empty())
            return nullptr;
        const std::optional<QString> who = shooterHere(barcode);
        if (!who)
            return nullptr;
        const qint64 stich = code.toLongLong();
        auto [it, fresh] = found.try_emplace({part, barcode, stich});
        if (fresh)
            it->second = {part, file, barcode, stich, *who, exercises.front()->description};
        return &it->second;
    };
    // An earlier version's part is asked about before (unsettledParts), and so is the part of the same
    // database beside a copy, which keeps apart once the person said so, and a part whose file cannot be
    // found (lostParts).
    const OpenFile f = openFileOf(main);
    std::map<qint64, bool> asked;
    const auto otherDatabase = [&](qint64 part) {
        auto [it, fresh] = asked.try_emplace(part);
        if (fresh)
            it->second = askedAtStart(onlineDb, f, part);
        return !it->second;
    };
    Ledger ledger(onlineDb);
    std::map<qint64, std::vector<Ledger::Pile>> waiting;
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT DISTINCT w.datenbank, d.pfad, w.barcodeID, w.stichID, w.grund"
                                                          " FROM wartend w INNER JOIN datenbanken d ON d.id = w.datenbank"
                                                          " WHERE w.datenbank <> ? ORDER BY w.datenbank, w.barcodeID, w.stichID"),
                                           {number})) {
        const QString barcode = r.at(2).toString();
        if (r.at(4).toString() != notFoundLine(barcode) || !otherDatabase(r.at(0).toInt()))
            continue;
        Claimable* c = entry(r.at(0).toInt(), r.at(1).toString(), barcode, QString::number(r.at(3).toInt()));
        if (!c || c->shots > 0)
            continue;
        // Its complete series; one it has begun since is no part of them.
        int length = 0;
        rowsOfCode(rows, QString::number(c->stich), length);
        auto [there, fresh] = waiting.try_emplace(c->part);
        if (fresh)
            there->second = ledger.piles(c->part);
        for (const Ledger::Pile& p : there->second)
            if (p.barcode == barcode && p.stich == c->stich && int(p.shots.size()) >= length)
                c->shots += int(p.shots.size());
    }
    // A line an earlier version read for a part that the part keeps as a shot, or as a line of a series
    // it took, is that part's series.
    std::map<qint64, std::set<qint64>> earlierOnly;
    const auto keeps = [&](qint64 part, qint64 id) {
        auto [it, fresh] = earlierOnly.try_emplace(part);
        if (fresh)
            it->second = ledger.earlierOnly(part);
        return it->second.count(id) == 0;
    };
    // The lines it keeps for a code its map did not hold, then those an earlier version read for it (with
    // their start number), each in the order they came.
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT u.id, u.datenbank, d.pfad, u.stichID, u.zeile, d.schluessel, 0, NULL,"
                                                          " NULL FROM ungelesen u INNER JOIN datenbanken d ON d.id = u.datenbank"
                                                          " WHERE u.datenbank <> ?1"
                                                          " UNION ALL SELECT a.id, a.datenbank, d.pfad, a.stichID, a.zeile, d.schluessel,"
                                                          " 1, a.barcodeID, a.fingerabdruck FROM altgelesen a"
                                                          " INNER JOIN datenbanken d ON d.id = a.datenbank WHERE a.datenbank <> ?1"
                                                          " ORDER BY 7, 1"),
                                           {number})) {
        if (!otherDatabase(r.at(1).toInt()))
            continue;
        const bool earlier = r.at(6).toBool();
        if (earlier && keeps(r.at(1).toInt(), r.at(0).toInt()))
            continue;
        const QString barcode = startNumber(earlier ? r.at(7).toString() : shotField(r.at(4).toString(), columns.startnr));
        if (Claimable* c = entry(r.at(1).toInt(), r.at(2).toString(), barcode, r.at(3).toString()))
            (earlier ? c->earlier : c->lines).push_back(r.at(0).toInt());
    }
    std::vector<Claimable> out;
    for (auto& [key, c] : found)
        if (c.shots > 0 || !c.lines.empty() || !c.earlier.empty())
            out.push_back(std::move(c));
    return out;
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

std::vector<WaitingElsewhere> unsettledParts(db::Connection& onlineDb, db::Connection& main, qint64 number)
{
    const QString here = openFileOf(main).shown;
    std::vector<WaitingElsewhere> out;
    for (const Part& p : waitingParts(onlineDb))
        if ((p.number == number && p.file != here) || p.key.isEmpty())
            out.push_back({p.key.isEmpty() ? QString() : p.file, p.series, p.lines, p.number});
    return out;
}

QString unsettledQuestion(const std::vector<WaitingElsewhere>& parts, db::Connection& main)
{
    QStringList lines{QStringLiteral("Des données de tir attendent qui n'ont pas été lues pour ce fichier:")};
    bool moved = false;
    bool older = false;
    for (const WaitingElsewhere& w : parts) {
        lines << waitingLine(w);
        (w.file.isEmpty() ? older : moved) = true;
    }
    lines << QStringLiteral("Les transférer dans %1?").arg(openFileOf(main).shown);
    if (moved)
        lines << QStringLiteral("Non: celles d'un autre chemin y restent, et ce fichier reçoit ses propres données de tir.");
    if (older)
        lines << QStringLiteral("Non: celles d'une version antérieure restent en attente, et la question revient au prochain"
                                " démarrage.");
    return lines.join(kCrLf);
}

qint64 settleParts(db::Connection& onlineDb, db::Connection& main, qint64 number, const std::vector<WaitingElsewhere>& parts,
                   bool take)
{
    const OpenFile f = openFileOf(main);
    qint64 result = number;
    db::Transaction t(onlineDb);
    for (const WaitingElsewhere& w : parts) {
        if (w.file.isEmpty()) {
            if (!take)
                continue;
            onlineDb.execute(QStringLiteral("UPDATE online SET datenbank = ? WHERE datenbank = ?"), {number, w.number});
            onlineDb.execute(QStringLiteral("UPDATE ungelesen SET datenbank = ? WHERE datenbank = ?"), {number, w.number});
            onlineDb.execute(QStringLiteral("UPDATE lesungen SET datenbank = ? WHERE datenbank = ?"), {number, w.number});
            onlineDb.execute(QStringLiteral("UPDATE OR REPLACE wartend SET datenbank = ? WHERE datenbank = ?"), {number, w.number});
            onlineDb.execute(QStringLiteral("DELETE FROM datenbanken WHERE id = ?"), {w.number});
        } else if (take) {
            onlineDb.execute(QStringLiteral("UPDATE datenbanken SET pfad = ? WHERE id = ?"), {f.shown, w.number});
        } else if (f.id != 0) {
            onlineDb.execute(QStringLiteral("INSERT INTO datenbanken (schluessel, pfad) VALUES (?, ?)"), {copyKey(f), f.shown});
            result = onlineDb.lastInsertId();
        }
    }
    t.commit();
    return result;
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
    const ShotFile file = ShotFile::read(shotFile);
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
    const ShotFile file = ShotFile::read(shotFile);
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
