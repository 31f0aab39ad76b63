/*
 * Reads what waits in the online database into plain structs, turns those into the French texts
 * put to the person, and carries out the answers. Each subject takes the same path: a gathering
 * function fills the structs, a text function renders them, and for split series and unsettled
 * parts a third function gets the same structs back and has the change made. Split series have to
 * be gathered before waitingElsewhere runs, because it takes their halves out of its counts. What
 * waits is told by the tables alone: untransferred rows of online, kept lines in ungelesen, and
 * the reasons in wartend.
 */
#include "exchange/OnlineFiles.h"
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

// A row of datenbanken with what waits under it. An empty key marks the part of an earlier
// version, tied to no known file: waitingElsewhere passes over it, unsettledParts asks about it.
struct Part {
    qint64 number = 0;
    QString key;
    QString file;
    // Counted by exercise, not by shot: a code with two exercises stores each shot twice, so ten
    // shots of one shooter there are 20 rows of online and 2 series.
    int series = 0;
    // Lines kept for a passage code the map did not hold; they belong to no series yet and are
    // counted one by one.
    int lines = 0;
};

// Every part that holds anything waiting, in the order of their numbers.
std::vector<Part> waitingParts(db::Connection& onlineDb)
{
    std::vector<Part> out;
    // The inner SELECT DISTINCT is needed because Count cannot take several columns at once; rows
    // whose serie is NULL fall together as one series there.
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

// "0 série(s)" is written only when no split series is named. A part whose 2 series are both
// halves comes here with series 0 and reads just "2 série(s) partagée(s) avec celle-ci"; one with
// kept lines alone reads "0 série(s), 3 ligne(s)…".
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

// Sorts each other part's waiting series into groups that must not overlap: halves of split series
// come first and leave the series count, then those no festival transfers, then those still in
// progress. The later groups are each tested against the sets filled before them, so the order of
// the steps matters.
std::vector<WaitingElsewhere> waitingElsewhere(db::Connection& onlineDb, qint64 number, const std::vector<SplitSeries>& split,
                                               const ColumnMap& columns, const std::vector<PassageRow>& rows)
{
    std::vector<WaitingElsewhere> out;
    for (const Part& p : waitingParts(onlineDb)) {
        if (p.number == number || p.key.isEmpty())
            continue;
        WaitingElsewhere w{p.file, p.series, p.lines, p.number};
        const Standing standing = standingBeside(onlineDb, number, p.number);
        // Parts without a key were passed over above, so Asked can here only mean a festival file
        // that cannot be found.
        w.lost = standing == Standing::Asked;
        // Its series waiting, by start number and code (each exercise's one), and what it named of them.
        std::map<std::pair<QString, qint64>, std::vector<qint64>> waiting;
        // Gives one vector entry for each series counted in w.series, so a vector's size can be
        // taken off that count or added to another. The key uses startNumber, as do the keys built
        // from wartend below; without it the two would not meet.
        for (const db::Row& r : onlineDb.query(
                 QStringLiteral("SELECT DISTINCT barcodeID, stichID, UebungID, serie FROM online WHERE datenbank = ?"
                                " AND transferiert = 0"),
                 {p.number}))
            waiting[{startNumber(r.at(0).toString()), r.at(1).toInt()}].push_back(r.at(2).toInt());
        // Kept at two grains: lackingLetGo answers by start number and code, so one named exercise
        // rules the pair out there, while the count in progress goes exercise by exercise.
        std::set<std::pair<QString, qint64>> named;
        std::set<std::tuple<QString, qint64, qint64>> namedByExercise;
        // Its series that no festival transfers (lacking shots), by exercise, as its series are counted.
        int never = 0;
        std::set<QString> reasons;
        // Its shots of series split with the open database are named as such, not as its own.
        std::set<std::pair<QString, qint64>> halves;
        // The insert into halves lets a start number and code through once, so a series is neither
        // listed nor subtracted twice for the same part.
        for (const SplitSeries& s : split)
            for (const SplitSeries::There& t : s.there)
                if (t.part == p.number && halves.insert({s.barcode, s.stich}).second) {
                    w.split << QStringLiteral("%1, %2: %3 coup(s) là-bas et %4 ici")
                                   .arg(s.shooter, s.exercise)
                                   .arg(t.shots)
                                   .arg(s.here);
                    // Takes off the pair's series in all its exercises: with 5 series waiting and
                    // a split code of two exercises, 3 remain.
                    if (const auto it = waiting.find({s.barcode, s.stich}); it != waiting.end())
                        w.series -= int(it->second.size());
                }
        for (const db::Row& r : onlineDb.query(
                 QStringLiteral("SELECT barcodeID, stichID, UebungID, grund FROM wartend WHERE datenbank = ?"), {p.number})) {
            const std::pair<QString, qint64> key{startNumber(r.at(0).toString()), r.at(1).toInt()};
            named.insert(key);
            namedByExercise.insert({key.first, key.second, r.at(2).toInt()});
            // A row without a reason still counts as named, and so not as in progress, but adds
            // nothing to the list.
            if (!r.at(3).isNull() && !halves.count(key)) {
                reasons.insert(r.at(3).toString());
                // Adds 0 or 1 for each row, while the set above keeps equal texts once: two
                // exercises with the same line give one reason shown and 2 in never.
                never += writtenNowhere(r.at(3).toString());
            }
        }
        // Its series that shots let go at this start left lacking, before its tick names them.
        std::set<std::pair<QString, qint64>> lacking;
        // Has to come after wartend is read: a pair already named there has been counted, and
        // would be counted again here.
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
            // What is left once halves, lacking pairs and named exercises are out. A pair with two
            // exercises, one of them named, adds 1. The sum goes to inProgress for a free part and
            // to apart for one kept apart.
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

// Lists each part with its reasons and split series, and meanwhile sets flags that pick the
// closing sentences. With nothing waiting the text is empty.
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
        // With 13 reasons, ten are written out and this line says "… et 3 de plus".
        if (w.reasons.size() > kReasonsShown)
            lines << QStringLiteral("- … et %1 de plus").arg(w.reasons.size() - kReasonsShown);
        for (const QString& s : w.split)
            lines << QStringLiteral("- série partagée: ") + s;
        lost = lost || w.lost;
        split = split || !w.split.isEmpty();
        // The flags for lost and split are set before this, since their sentences hold for a lost
        // part too; those after it promise a transfer or a joining, which a lost part cannot have.
        if (w.lost)
            continue;
        // A part with 3 series, all 3 in never, and no kept lines promises nothing. Kept lines do
        // count, as their code may still be assigned.
        promised = promised || w.series > w.never || w.lines > 0;
        reasons = reasons || !w.reasons.isEmpty();
        inProgress = inProgress || w.inProgress > 0;
        apart = apart || w.apart > 0;
    }
    QStringList closing;
    // Each sentence says only what will happen: a database that cannot be found is never opened, and a
    // split series completes in neither until one of them takes the other half.
    if (promised) {
        // The promise is narrowed to databases that can be found as soon as one in the list is
        // lost.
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
    // There may be no closing at all, for instance when the only part holds nothing but series
    // that no festival transfers.
    if (!closing.isEmpty())
        lines << closing.join(QLatin1Char(' '));
    return lines.join(kCrLf);
}

// Adds shooter names and database paths to what the ledger finds. Barcode, stich and key stay as
// the ledger gave them, because takeSplit hands them back to it.
std::vector<SplitSeries> splitSeries(db::Connection& onlineDb, db::Connection& main, qint64 number, const QString& shotFile,
                                     const ColumnMap& columns, const std::vector<PassageRow>& rows)
{
    std::vector<SplitSeries> out;
    const ShotFile file = readShotFile(onlineDb, shotFile);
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
    // One series with shots in two other databases is enough to put the whole introduction in the
    // plural.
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
        // The last place is joined with "et": "4 coup(s) ici, 3 coup(s) lus pour A et 3 coup(s)
        // lus pour B". This relies on each series having at least one other holder, or nothing
        // would stand before the "et".
        const QString last = where.takeLast();
        lines << QStringLiteral("- %1, %2: %3")
                     .arg(s.shooter, s.exercise, where.join(QStringLiteral(", ")) + QStringLiteral(" et ") + last);
    }
    lines << QStringLiteral("Reprendre ces coups-là dans %1, pour que chaque série y soit entière?").arg(openFileOf(main).shown);
    lines << QStringLiteral("Non: chaque série reste partagée, et la question revient au prochain démarrage sur ce fichier de"
                            " données de tir.");
    return lines.join(kCrLf);
}

// Rebuilds the ledger's form from the series the person was asked about and passes it along with
// the file as it reads now, so that the ledger has both the answer's scope and the present state.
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
    const ShotFile file = readShotFile(onlineDb, shotFile);
    const QStringList told = Ledger(onlineDb).takeSplits(main, number, file, columns, rows, asked);
    // With an empty logPath no file is opened, and the lines reach the box only.
    TickLog log(logPath, host);
    for (const QString& line : told)
        log.both(line);
}

// Gathers two kinds of data under one list: shots already stored, named by their code and counted
// in "coup(s)", and lines kept for an unknown code, counted in "ligne(s)". Two separate
// LinesByShooter keep the kinds from being added together.
LetGo lettingGo(db::Connection& onlineDb, db::Connection& main, qint64 number, const QString& shotFile,
                const ColumnMap& columns, const std::vector<PassageRow>& rows)
{
    LetGo out;
    const ShotFile file = readShotFile(onlineDb, shotFile);
    const Ledger::NotHeld notHeld = Ledger(onlineDb).notHeld(number, file);
    out.shots = notHeld.shots;
    LinesByShooter series(main, rows);
    // The ledger gives a count, whereas add takes one line at a time, hence the inner loop.
    for (const Ledger::NotHeld::Named& n : notHeld.named)
        for (int i = 0; i < n.lines; ++i)
            series.add(startNumber(n.barcode), QString::number(n.stich));
    for (const LinesByShooter::Entry& e : series.entries())
        out.named << series.heading(e, QStringLiteral("coup(s)"));
    LinesByShooter lines(main, rows);
    // Only ids the ledger reports as not held are taken, and they are kept in out.lines so that
    // exactly these rows can be told apart later. ungelesen has no column for the start number, so
    // it is read out of the kept line by the column map.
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

// Finds two cases: the open festival's own part when its recorded path is not the one shown now,
// and parts without a key. The latter get an empty file name, the mark by which waitingLine,
// unsettledQuestion and settleParts tell them apart.
std::vector<WaitingElsewhere> unsettledParts(db::Connection& onlineDb, db::Connection& main, qint64 number)
{
    const QString here = openFileOf(main).shown;
    std::vector<WaitingElsewhere> out;
    for (const Part& p : waitingParts(onlineDb))
        if ((p.number == number && p.file != here) || p.key.isEmpty())
            out.push_back({p.key.isEmpty() ? QString() : p.file, p.series, p.lines, p.number});
    return out;
}

// The meaning of "Non" differs between the two cases, so each is explained only where such a part
// is in the list.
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

// Returns the number of the part the open festival works with from here on, which differs from the
// one passed in after a refusal that creates a part. The single answer covers the whole list, so a
// call never both moves rows and creates a part.
qint64 settleParts(db::Connection& onlineDb, db::Connection& main, qint64 number, const std::vector<WaitingElsewhere>& parts,
                   bool take)
{
    const OpenFile f = openFileOf(main);
    qint64 result = number;
    // One transaction, so that a part's rows do not end up divided between two numbers if a step
    // fails.
    db::Transaction t(onlineDb);
    for (const WaitingElsewhere& w : parts) {
        if (w.file.isEmpty()) {
            if (!take)
                continue;
            // The rows change their number first and the part's own record is deleted last, when
            // these tables no longer refer to it.
            onlineDb.execute(QStringLiteral("UPDATE online SET datenbank = ? WHERE datenbank = ?"), {number, w.number});
            onlineDb.execute(QStringLiteral("UPDATE ungelesen SET datenbank = ? WHERE datenbank = ?"), {number, w.number});
            onlineDb.execute(QStringLiteral("UPDATE lesungen SET datenbank = ? WHERE datenbank = ?"), {number, w.number});
            // OR REPLACE lets a moved row take the place of one the open part already has under
            // the same unique key, where a plain UPDATE would fail.
            onlineDb.execute(QStringLiteral("UPDATE OR REPLACE wartend SET datenbank = ? WHERE datenbank = ?"), {number, w.number});
            onlineDb.execute(QStringLiteral("DELETE FROM datenbanken WHERE id = ?"), {w.number});
        } else if (take) {
            // The rows already stand under this number, so only the path changes; the next
            // comparison in unsettledParts then matches and the question does not return.
            onlineDb.execute(QStringLiteral("UPDATE datenbanken SET pfad = ? WHERE id = ?"), {f.shown, w.number});
        } else if (f.id != 0) {
            // Refused: the old part keeps its path and its data, and the file gets a new, empty
            // part under a copy's key. A file without an id gets none and goes on with the number
            // passed in. At most one entry comes this way, since only the open festival's own part
            // is listed with a file name.
            onlineDb.execute(QStringLiteral("INSERT INTO datenbanken (schluessel, pfad) VALUES (?, ?)"), {copyKey(f), f.shown});
            result = onlineDb.lastInsertId();
        }
    }
    t.commit();
    return result;
}


} // namespace online
