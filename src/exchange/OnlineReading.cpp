#include "exchange/OnlineLedger.h"
#include "exchange/OnlineParts.h"
#include "exchange/OnlineRepeats.h"
#include "exchange/OnlineTick.h"

#include "app/Converters.h"
#include "platform/db/Functions.h"
#include "platform/shell/TextFile.h"

#include <QCryptographicHash>
#include <QDir>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace online {

TickLog::TickLog(const QString& path, TickHost& host)
    : m_file(path)
    , m_host(host)
{
    if (!path.isEmpty())
        m_open = m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void TickLog::both(const QString& line)
{
    m_host.boxLine(line);
    file(line);
}

void TickLog::box(const QString& line)
{
    m_host.boxLine(line);
}

void TickLog::file(const QString& line)
{
    if (m_open) {
        m_file.write(shell::toWindows1252(line + kCrLf, shell::Unmappable::QuestionMark));
        m_file.flush();
    }
}

namespace {

// Where the part goes on in the file: the line after those earlier ticks read, where the file still
// begins with them (by the chain over them, or the checksum an earlier version kept); otherwise the
// file is a new one, read from its first line.
std::optional<size_t> resumePoint(const ShotFile& file, qint64 versatz, const db::Value& kette, const QString& summe)
{
    const std::optional<size_t> next = file.boundaryAt(versatz);
    if (!next)
        return std::nullopt;
    if (!kette.isNullOrEmpty())
        return file.chainBefore(*next) == kette.toInt() ? next : std::nullopt;
    const QByteArray md5 = QCryptographicHash::hash(file.bytesBefore(versatz), QCryptographicHash::Md5).toHex();
    return md5 == summe.toLatin1() ? next : std::nullopt;
}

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

// A line kept for a passage code the map now holds, as it was kept (ungelesen), and its bytes where the
// file read now no longer holds it.
struct KeptLine {
    db::Row row; // id, stichID, zeile, fingerabdruck, datei, stelle, kette, serie, lesung
    QByteArray bytes;
};

// A line the reading takes: a kept one, or a new line no part keeps; whether it is a line sent again stays
// with it.
struct Taking {
    LineShot shot;
    std::optional<size_t> line;     // in the file read now, where it holds the line
    const KeptLine* kept = nullptr; // a kept line
    qint64 lineNo = 0;              // a new line's number
    // The scoring system sent it again (taken once), and the line it repeats where the file holds both.
    bool sentAgain = false;
    std::optional<size_t> repeats = {};
};

// Which of the lines taken the scoring system sent again: a line holding a shot with the same bytes as a
// line before it in its file, where a repeat can be told in that file's lines at all. Where the file read
// now holds the line, any line before it there; a kept line of a file no longer at hand is known by the
// lines kept of that file with it, in the order they came.
void findSentAgain(const ShotFile& file, const ColumnMap& columns, std::vector<Taking>& taking)
{
    std::vector<size_t> held;
    for (const Taking& k : taking)
        if (k.shot.kind == LineShot::Shot && k.line)
            held.push_back(*k.line);
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    const std::vector<std::optional<size_t>> before = file.sentBefore(held);
    std::vector<Taking*> found;
    std::vector<std::optional<QByteArrayView>> asked;
    // Kept lines by the file they were kept of (none known: 0).
    struct Gone {
        std::vector<QByteArray> lines;
        std::set<QByteArray> seen;
        std::vector<Taking*> found;
        std::vector<std::optional<QByteArrayView>> asked;
    };
    std::map<qint64, Gone> gone;
    for (Taking& k : taking) {
        if (k.shot.kind != LineShot::Shot)
            continue;
        if (k.line) {
            k.repeats = before[size_t(std::lower_bound(held.begin(), held.end(), *k.line) - held.begin())];
            if (k.repeats) {
                found.push_back(&k);
                asked.push_back(file.raw(*k.line));
            }
            continue;
        }
        const QByteArray& bytes = k.kept->bytes;
        Gone& g = gone[k.kept->row.at(4).isNull() ? 0 : k.kept->row.at(4).toInt()];
        if (!g.seen.insert(bytes).second) {
            g.found.push_back(&k);
            g.asked.push_back(QByteArrayView(bytes));
        }
        g.lines.push_back(bytes);
    }
    const auto mark = [](const std::vector<Taking*>& found, const std::vector<bool>& told) {
        for (size_t n = 0; n < found.size(); ++n) {
            found[n]->sentAgain = told[n];
            if (!told[n])
                found[n]->repeats.reset();
        }
    };
    mark(found, file.toldApart(asked, columns));
    for (const auto& [datei, g] : gone)
        if (!g.found.empty())
            mark(g.found, toldApart(g.lines, g.asked, columns));
}

} // namespace

void readPhase(db::Connection& onlineDb, qint64 number, const TickSetup& setup, TickLog& log, TickHost& host, TickResult& result,
               ReadReport& report)
{
    convertEarlierReading(onlineDb, setup.shotFile, setup.columns);
    // The part's place in the file; none before its first tick.
    const std::optional<db::Row> param = onlineDb.queryOne(
        QStringLiteral("SELECT Anzahl, Versatz, Pruefsumme, Kette FROM parameter WHERE datenbank = ?"), {number});
    const qint64 anzahl = param ? std::max<qint64>(1, param->at(0).toInt()) : 1;
    const qint64 versatz = param ? std::max<qint64>(0, param->at(1).toInt()) : 0;

    report.file = ShotFile::read(setup.shotFile);
    const ShotFile& file = *report.file;
    const std::vector<FileLine>& lines = file.lines();
    host.progress(1);

    size_t from = 0;
    if (versatz > 0) {
        if (const std::optional<size_t> next = resumePoint(file, versatz, param->at(3), param->at(2).toString()))
            from = *next;
        else
            log.both(QStringLiteral("Nouveau fichier de données de tir: lecture depuis la ligne 1"));
    } else {
        // A resume point of the line number alone (an earlier version's): the lines before it are counted only.
        from = std::min<size_t>(size_t(anzahl - 1), lines.size());
        result.linesRead += int(from);
    }
    qint64 lineNo = versatz > 0 && from > 0 ? anzahl : qint64(from) + 1;

    db::Transaction t(onlineDb);
    const ColumnMap& c = setup.columns;
    dropKeptRepeats(onlineDb, number, file, c, report);
    const bool earlier = keepEarlierRepeats(onlineDb, number, file, c);
    // Whose each line is: taken already by this part, another's, or free.
    const std::vector<Ledger::Owned> owners = Ledger(onlineDb).owners(file, from, number, c);

    const qint64 datei = fileRecord(onlineDb, file);
    const std::set<qint64> begun = recordsBegun(onlineDb, file);
    // This reading: what it brings is told from what came in another, and its file is one the part read.
    qint64 reading = 0;
    const auto readingNumber = [&] {
        if (reading == 0) {
            onlineDb.execute(QStringLiteral("INSERT INTO lesungen (datenbank, datei) VALUES (?, ?)"), {number, datei});
            reading = onlineDb.lastInsertId();
        }
        return reading;
    };
    db::Statement insert(onlineDb, QStringLiteral("INSERT INTO online (barcodeID, punkte, stichID, tiefschuss, UebungID, zeile, datei,"
                                                  " stelle, kette, serie, datenbank, lesung) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    db::Statement keepUnread(onlineDb, QStringLiteral("INSERT INTO ungelesen (stichID, zeile, fingerabdruck, datei, stelle, kette,"
                                                      " datenbank, lesung) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    enum class Taken { Stored, Dropped, NoShotData, UnknownCode };
    const auto take = [&](const LineShot& s, qint64 print, const db::Value& fileId, const db::Value& stelle,
                          const db::Value& kette, const db::Value& serie, const db::Value& lesung) {
        if (s.kind == LineShot::Dropped)
            return Taken::Dropped;
        if (s.kind == LineShot::NoShotData)
            return Taken::NoShotData;
        bool matched = false;
        for (const PassageRow& row : setup.rows) {
            if (row.code != s.practice)
                continue;
            matched = true;
            insert.execute({s.startnr, s.primary, s.practice.toLongLong(), s.secondary, row.uebungID, print, fileId, stelle, kette, serie,
                            number, lesung.isNull() ? db::Value(readingNumber()) : lesung});
            ++result.shotsStored;
        }
        return matched ? Taken::Stored : Taken::UnknownCode;
    };

    // What the reading takes, in order: the lines kept for a passage code the map now holds, in the order
    // they came, each as of the reading that kept it (the others stay kept); then the new lines no part
    // keeps, each read once.
    std::vector<KeptLine> kept;
    std::set<QString> mapped;
    for (const PassageRow& row : setup.rows)
        mapped.insert(row.code);
    for (db::Row& r :
         onlineDb.query(QStringLiteral("SELECT id, stichID, zeile, fingerabdruck, datei, stelle, kette, serie,"
                                       " lesung FROM ungelesen WHERE datenbank = ? ORDER BY id"),
                        {number}))
        if (mapped.count(r.at(1).toString()))
            kept.push_back({std::move(r), {}});
    std::vector<Taking> taking;
    for (KeptLine& k : kept) {
        const QString text = k.row.at(2).toString();
        const std::optional<size_t> line = heldIn(file, begun, k.row.at(4), k.row.at(5), k.row.at(6));
        if (!line)
            k.bytes = shell::toWindows1252(text, shell::Unmappable::QuestionMark);
        taking.push_back({readShotLine(text, c), line, &k});
    }
    for (size_t i = from; i < lines.size(); ++i, ++lineNo) {
        ++result.linesRead;
        const Ledger::Owned& owner = owners[i - from];
        if (owner.part == number || owner.part == Ledger::Owned::kLetGo)
            continue; // taken already, or let go: the file is read again
        if (owner.part != 0) {
            report.withheld.push_back({lines[i].place, i, owner.part});
            continue;
        }
        taking.push_back({readShotLine(file.text(i), c), i, nullptr, lineNo});
    }
    findSentAgain(file, c, taking);

    // The lines read before the part started anew keep the reading that brought them first.
    std::map<qint64, std::pair<qint64, db::Value>> readBefore;
    for (const db::Row& r : onlineDb.query(
             QStringLiteral("SELECT stelle, kette, lesung FROM wiedergelesen WHERE datenbank = ? AND datei = ?"),
             {number, datei}))
        readBefore.emplace(r.at(0).toInt(), std::pair(r.at(1).toInt(), r.at(2)));
    const auto readingOf = [&](const FileLine& line) {
        const auto before = readBefore.find(line.place);
        return before != readBefore.end() && before->second.first == line.chain ? before->second.second
                                                                                : db::Value(readingNumber());
    };
    for (const Taking& k : taking) {
        if (k.kept)
            onlineDb.execute(QStringLiteral("DELETE FROM ungelesen WHERE id = ?"), {k.kept->row.at(0)});
        if (k.sentAgain) {
            if (k.line && k.kept)
                keepRepeat(onlineDb, number, k.kept->row.at(4), k.kept->row.at(5), k.kept->row.at(6), false);
            else if (k.line)
                keepRepeat(onlineDb, number, db::Value(datei), db::Value(lines[*k.line].place),
                           db::Value(lines[*k.line].chain), false);
            const QString text = k.line ? file.text(*k.line) : shell::fromWindows1252(k.kept->bytes);
            report.sentAgain.push_back(
                {k.line && k.repeats ? std::optional(std::pair(*k.line, *k.repeats)) : std::nullopt, k.shot.startnr,
                 k.shot.practice, shotField(text, c.primary)});
            continue;
        }
        if (k.kept) {
            const db::Row& r = k.kept->row;
            take(k.shot, r.at(3).toInt(), r.at(4), r.at(5), r.at(6), r.at(7), r.at(8));
            continue;
        }
        const size_t i = *k.line;
        switch (take(k.shot, file.print(i), datei, lines[i].place, lines[i].chain, db::Value(), readingOf(lines[i]))) {
        case Taken::Stored:
            host.events();
            break;
        case Taken::Dropped:
            break;
        case Taken::NoShotData:
            if (report.notShotData++ == 0)
                report.firstNotShotData = k.lineNo;
            break;
        case Taken::UnknownCode: {
            const QString line = file.text(i);
            const QString code = shotField(line, c.practice);
            ++report.unknownCodes[code];
            keepUnread.execute({code, line, file.print(i), datei, lines[i].place, lines[i].chain, number, readingOf(lines[i])});
            break;
        }
        }
    }
    if (!readBefore.empty())
        onlineDb.execute(QStringLiteral("DELETE FROM wiedergelesen WHERE datenbank = ? AND datei = ?"), {number, datei});
    // The lines taken for a shot sent again that are shots after all, judged where new lines may have
    // changed what tells shots apart: each put in at its place, among the shots read after it, as the
    // reading takes a line; named only where a series of it was taken since.
    if (from < lines.size() || earlier)
        for (const Retaken& r : shotsAfterAll(onlineDb, number, file, c, datei)) {
            ReadReport::SentAgain named{std::pair(r.line, r.repeats), r.shot.startnr, r.shot.practice,
                                        shotField(file.text(r.line), c.primary)};
            if (r.takenAfter) {
                (r.earlier ? report.earlierTakenWithout : report.takenWithout).push_back(std::move(named));
                continue;
            }
            const FileLine& l = lines[r.line];
            const db::Value lesung = r.lesung.isNull() ? db::Value(readingNumber()) : r.lesung;
            if (take(r.shot, file.print(r.line), r.datei, l.place, l.chain, db::Value(), lesung) == Taken::UnknownCode)
                keepUnread.execute({r.shot.practice, file.text(r.line), file.print(r.line), r.datei, l.place, l.chain,
                                    number, lesung});
            (r.earlier ? report.earlierPutIn : report.putIn).push_back(std::move(named));
        }
    // A file read without a line brought is read all the same: another part's shots in it may join
    // this part's series.
    if (datei != 0 && reading == 0
        && !db::exists(onlineDb, QStringLiteral("SELECT 1 FROM lesungen WHERE datenbank = ? AND datei = ?"), {number, datei}))
        readingNumber();
    if (setup.beforeStep)
        setup.beforeStep(TickStep::Resume);
    const qint64 end = lines.empty() ? 0 : lines.back().end;
    onlineDb.execute(QStringLiteral("INSERT INTO parameter (datenbank, Anzahl, Versatz, Pruefsumme, Kette) VALUES (?, ?, ?, '', ?)"
                                    " ON CONFLICT (datenbank) DO UPDATE SET Anzahl = excluded.Anzahl, Versatz = excluded.Versatz,"
                                    " Pruefsumme = excluded.Pruefsumme, Kette = excluded.Kette"),
                     {number, lineNo, end, file.chainBefore(lines.size())});
    t.commit();
    host.progress(2);
}

void tellRead(db::Connection& onlineDb, db::Connection& main, const ReadReport& report, const std::set<qint64>& joined,
              const TickSetup& setup, TickLog& log)
{
    const QString shown = QDir::toNativeSeparators(setup.shotFile);
    if (report.notShotData > 0)
        log.both(QStringLiteral("%1: %2 ligne(s) ne sont pas des données de tir (la première: ligne %3), pas lue(s)!")
                     .arg(shown)
                     .arg(report.notShotData)
                     .arg(report.firstNotShotData));
    // By shooter and where they were read: so many in the box, all in the log.
    LinesByShooter withheld(main, setup.rows);
    std::map<qint64, QString> where;
    for (const ReadReport::Withheld& w : report.withheld) {
        if (joined.count(w.place))
            continue;
        auto [it, fresh] = where.try_emplace(w.part);
        if (fresh)
            it->second = partPath(onlineDb, w.part);
        const QString text = report.file->text(w.line);
        withheld.add(startNumber(shotField(text, setup.columns.startnr)), shotField(text, setup.columns.practice), it->second);
    }
    if (withheld.lines() > 0) {
        log.both(QStringLiteral("%1: %2 ligne(s) lue(s) pour une autre base de données, pas reprise(s) dans celle-ci!")
                     .arg(shown)
                     .arg(withheld.lines()));
        const std::vector<LinesByShooter::Entry>& named = withheld.entries();
        for (size_t i = 0; i < named.size(); ++i) {
            const QString line = QStringLiteral("- %1, lue(s) pour %2").arg(withheld.heading(named[i]), named[i].kind);
            if (i < size_t(kNamedInBox))
                log.both(line);
            else
                log.file(line);
        }
        if (named.size() > size_t(kNamedInBox))
            log.box(QStringLiteral("- … et %1 de plus (voir le journal)").arg(named.size() - size_t(kNamedInBox)));
    }
    // Each by its line, so many in the box, all in the log.
    const auto byLine = [&](const std::vector<ReadReport::SentAgain>& named, const QString& what) {
        if (named.empty())
            return;
        log.both(QStringLiteral("%1: %2 ").arg(shown, QString::number(named.size())) + what);
        for (size_t k = 0; k < named.size(); ++k) {
            const ReadReport::SentAgain& s = named[k];
            int length = 0;
            const std::vector<const PassageRow*> exercises = rowsOfCode(setup.rows, s.code, length);
            const QString where = s.lines ? QStringLiteral("ligne %1 (comme la ligne %2): ")
                                                .arg(s.lines->first + 1)
                                                .arg(s.lines->second + 1)
                                          : QString();
            const QString line = QStringLiteral("- %1%2, %3, coup %4")
                                     .arg(where, withheld.who(s.startnr),
                                          exercises.empty() ? QStringLiteral("indice de passage %1").arg(s.code)
                                                            : exercises.front()->description,
                                          s.value);
            if (k < size_t(kNamedInBox))
                log.both(line);
            else
                log.file(line);
        }
        if (named.size() > size_t(kNamedInBox))
            log.box(QStringLiteral("- … et %1 de plus (voir le journal)").arg(named.size() - size_t(kNamedInBox)));
    };
    byLine(report.sentAgain, QStringLiteral("ligne(s) identique(s) à une ligne déjà lue, le coup envoyé à nouveau n'est"
                                            " pris qu'une fois!"));
    byLine(report.earlierPutIn, QStringLiteral("ligne(s) qu'une version antérieure a prise(s) pour un coup envoyé à"
                                               " nouveau sont des coups, reprise(s) à leur place!"));
    byLine(report.earlierTakenWithout, QStringLiteral("ligne(s) qu'une version antérieure a prise(s) pour un coup envoyé"
                                                      " à nouveau sont des coups d'une série déjà écrite sans elle(s),"
                                                      " rien n'est écrit deux fois!"));
    byLine(report.putIn, QStringLiteral("ligne(s) prise(s) pour un coup envoyé à nouveau sont des coups, aucun champ ne"
                                        " distinguant plus deux coups, reprise(s) à leur place!"));
    // Taken rightly as sent again by the evidence then, such a line may be a repeat all the same: the
    // series written stands, and the line is named for what it may be.
    byLine(report.takenWithout, QStringLiteral("ligne(s) prise(s) pour un coup envoyé à nouveau, peut-être des coups"
                                               " d'une série déjà écrite sans elle(s), rien n'est écrit deux fois!"));
    for (const auto& [code, lines] : report.unknownCodes)
        log.both(QStringLiteral("%1: %2 ligne(s) de l'indice de passage %3 inconnu, gardée(s) jusqu'à son attribution!")
                     .arg(shown)
                     .arg(lines)
                     .arg(code));
}

} // namespace online
