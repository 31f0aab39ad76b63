#include "exchange/OnlineFiles.h"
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

namespace {

// A tick's reading of the shot-data file, step by step, within one transaction.
class Reading {
public:
    Reading(db::Connection& onlineDb, qint64 number, const TickSetup& setup, TickLog& log, TickHost& host,
            TickResult& result, ReadReport& report)
        : m_db(onlineDb)
        , m_number(number)
        , m_setup(setup)
        , m_log(log)
        , m_host(host)
        , m_result(result)
        , m_report(report)
        , m_insert(onlineDb, QStringLiteral("INSERT INTO online (barcodeID, punkte, stichID, tiefschuss, UebungID, zeile, datei,"
                                            " stelle, kette, serie, datenbank, lesung) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
        , m_keepUnread(onlineDb, QStringLiteral("INSERT INTO ungelesen (stichID, zeile, fingerabdruck, datei, stelle, kette,"
                                                " datenbank, lesung) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"))
    {
    }
    // Where the part goes on in the file, the number of that line and the file read; in a file rewritten,
    // the lines before it that are no lines read before are read too.
    void resume(const ShotFile& file, const std::optional<db::Row>& param, const std::optional<Rewritten>& rewritten);
    void read();

private:
    enum class Taken { Stored, Dropped, NoShotData, UnknownCode };
    qint64 readingNumber();
    Taken take(const LineShot& s, qint64 print, const db::Value& fileId, const db::Value& stelle, const db::Value& kette,
               const db::Value& serie, const db::Value& lesung);
    std::vector<Taking> keptToTake(std::vector<KeptLine>& kept);
    void newToTake(const std::vector<Ledger::Owned>& owners, size_t first, std::vector<Taking>& taking);
    void readBefore();
    db::Value readingOf(const FileLine& line);
    void write(const std::vector<Taking>& taking);
    void putInRetaken(bool earlier);
    void keepPlace();

    db::Connection& m_db;
    qint64 m_number;
    const TickSetup& m_setup;
    TickLog& m_log;
    TickHost& m_host;
    TickResult& m_result;
    ReadReport& m_report;
    db::Statement m_insert;
    db::Statement m_keepUnread;
    const ShotFile* m_file = nullptr;
    size_t m_from = 0;
    std::vector<size_t> m_before; // lines before m_from to read
    qint64 m_lineNo = 1;
    qint64 m_datei = 0;
    std::set<qint64> m_begun;
    // This reading: what it brings is told from what came in another, and its file is one the part read.
    qint64 m_reading = 0;
    // The lines read before the part started anew keep the reading that brought them first.
    std::map<qint64, std::pair<qint64, db::Value>> m_readBefore;
};

void Reading::resume(const ShotFile& file, const std::optional<db::Row>& param, const std::optional<Rewritten>& rewritten)
{
    m_file = &file;
    const qint64 anzahl = param ? std::max<qint64>(1, param->at(0).toInt()) : 1;
    const qint64 versatz = param ? std::max<qint64>(0, param->at(1).toInt()) : 0;
    if (versatz > 0) {
        if (const std::optional<size_t> next = resumePoint(file, versatz, param->at(3), param->at(2).toString()))
            m_from = *next;
        else
            m_log.both(QStringLiteral("Nouveau fichier de données de tir: lecture depuis la ligne 1"));
    } else if (!rewritten) {
        // A resume point of the line number alone (an earlier version's): the lines before it are counted only.
        m_from = std::min<size_t>(size_t(anzahl - 1), file.size());
        m_result.linesRead += int(m_from);
    }
    m_lineNo = versatz > 0 && m_from > 0 ? anzahl : qint64(m_from) + 1;
    if (!rewritten)
        return;
    m_log.both(QStringLiteral("%1: fichier de données de tir récrit, %2 des %3 ligne(s) lue(s) y sont reconnue(s) et ne"
                              " sont pas lues à nouveau")
                   .arg(QDir::toNativeSeparators(m_setup.shotFile))
                   .arg(rewritten->recognised)
                   .arg(rewritten->read));
    for (size_t i = 0; i < m_from; ++i)
        if (!rewritten->readBefore[i])
            m_before.push_back(i);
}

qint64 Reading::readingNumber()
{
    if (m_reading == 0) {
        m_db.execute(QStringLiteral("INSERT INTO lesungen (datenbank, datei) VALUES (?, ?)"), {m_number, m_datei});
        m_reading = m_db.lastInsertId();
    }
    return m_reading;
}

Reading::Taken Reading::take(const LineShot& s, qint64 print, const db::Value& fileId, const db::Value& stelle,
                             const db::Value& kette, const db::Value& serie, const db::Value& lesung)
{
    if (s.kind == LineShot::Dropped)
        return Taken::Dropped;
    if (s.kind == LineShot::NoShotData)
        return Taken::NoShotData;
    bool matched = false;
    for (const PassageRow& row : m_setup.rows) {
        if (row.code != s.practice)
            continue;
        matched = true;
        m_insert.execute({s.startnr, s.primary, s.practice.toLongLong(), s.secondary, row.uebungID, print, fileId, stelle,
                          kette, serie, m_number, lesung.isNull() ? db::Value(readingNumber()) : lesung});
        ++m_result.shotsStored;
    }
    return matched ? Taken::Stored : Taken::UnknownCode;
}

// The lines kept for a passage code the map now holds, in the order they came, each as of the reading that
// kept it (the others stay kept).
std::vector<Taking> Reading::keptToTake(std::vector<KeptLine>& kept)
{
    std::set<QString> mapped;
    for (const PassageRow& row : m_setup.rows)
        mapped.insert(row.code);
    for (db::Row& r :
         m_db.query(QStringLiteral("SELECT id, stichID, zeile, fingerabdruck, datei, stelle, kette, serie,"
                                   " lesung FROM ungelesen WHERE datenbank = ? ORDER BY id"),
                    {m_number}))
        if (mapped.count(r.at(1).toString()))
            kept.push_back({std::move(r), {}});
    std::vector<Taking> taking;
    for (KeptLine& k : kept) {
        const QString text = k.row.at(2).toString();
        const std::optional<size_t> line = heldIn(*m_file, m_begun, k.row.at(4), k.row.at(5), k.row.at(6));
        if (!line)
            k.bytes = shell::toWindows1252(text, shell::Unmappable::QuestionMark);
        taking.push_back({readShotLine(text, m_setup.columns), line, &k});
    }
    return taking;
}

// The new lines no part keeps, each read once; those another part keeps are withheld.
void Reading::newToTake(const std::vector<Ledger::Owned>& owners, size_t first, std::vector<Taking>& taking)
{
    const std::vector<FileLine>& lines = m_file->lines();
    const auto take = [&](size_t i, qint64 lineNo) {
        ++m_result.linesRead;
        const Ledger::Owned& owner = owners[i - first];
        if (owner.part == m_number || owner.part == Ledger::Owned::kLetGo)
            return; // taken already, or let go: the file is read again
        if (owner.part != 0) {
            m_report.withheld.push_back({lines[i].place, i, owner.part});
            return;
        }
        taking.push_back({readShotLine(m_file->text(i), m_setup.columns), i, nullptr, lineNo});
    };
    for (const size_t i : m_before)
        take(i, qint64(i) + 1);
    qint64 lineNo = m_lineNo;
    for (size_t i = m_from; i < lines.size(); ++i, ++lineNo)
        take(i, lineNo);
    m_lineNo = lineNo;
}

void Reading::readBefore()
{
    for (const db::Row& r : m_db.query(
             QStringLiteral("SELECT stelle, kette, lesung FROM wiedergelesen WHERE datenbank = ? AND datei = ?"),
             {m_number, m_datei}))
        m_readBefore.emplace(r.at(0).toInt(), std::pair(r.at(1).toInt(), r.at(2)));
}

db::Value Reading::readingOf(const FileLine& line)
{
    const auto before = m_readBefore.find(line.place);
    return before != m_readBefore.end() && before->second.first == line.chain ? before->second.second
                                                                              : db::Value(readingNumber());
}

// What the reading takes, in order: a line sent again is held back and named; a kept line is taken as it
// was kept; a new line is stored, or named as no shot data, or kept for a code the map does not hold.
void Reading::write(const std::vector<Taking>& taking)
{
    const std::vector<FileLine>& lines = m_file->lines();
    const ColumnMap& c = m_setup.columns;
    for (const Taking& k : taking) {
        if (k.kept)
            m_db.execute(QStringLiteral("DELETE FROM ungelesen WHERE id = ?"), {k.kept->row.at(0)});
        if (k.sentAgain) {
            if (k.line && k.kept)
                keepRepeat(m_db, m_number, k.kept->row.at(4), k.kept->row.at(5), k.kept->row.at(6), false);
            else if (k.line)
                keepRepeat(m_db, m_number, db::Value(m_datei), db::Value(lines[*k.line].place),
                           db::Value(lines[*k.line].chain), false);
            const QString text = k.line ? m_file->text(*k.line) : shell::fromWindows1252(k.kept->bytes);
            m_report.sentAgain.push_back(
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
        switch (take(k.shot, m_file->print(i), m_datei, lines[i].place, lines[i].chain, db::Value(), readingOf(lines[i]))) {
        case Taken::Stored:
            m_host.events();
            break;
        case Taken::Dropped:
            break;
        case Taken::NoShotData:
            if (m_report.notShotData++ == 0)
                m_report.firstNotShotData = k.lineNo;
            break;
        case Taken::UnknownCode: {
            const QString line = m_file->text(i);
            const QString code = shotField(line, c.practice);
            ++m_report.unknownCodes[code];
            m_keepUnread.execute({code, line, m_file->print(i), m_datei, lines[i].place, lines[i].chain, m_number,
                                  readingOf(lines[i])});
            break;
        }
        }
    }
}

// The lines taken for a shot sent again that are shots after all, judged where new lines may have changed
// what tells shots apart: each put in at its place, among the shots read after it, as the reading takes a
// line; named only where a series of it was taken since.
void Reading::putInRetaken(bool earlier)
{
    if (m_from >= m_file->size() && !earlier)
        return;
    const ColumnMap& c = m_setup.columns;
    for (const Retaken& r : shotsAfterAll(m_db, m_number, *m_file, c, m_datei)) {
        ReadReport::SentAgain named{std::pair(r.line, r.repeats), r.shot.startnr, r.shot.practice,
                                    shotField(m_file->text(r.line), c.primary)};
        if (r.takenAfter) {
            (r.earlier ? m_report.earlierTakenWithout : m_report.takenWithout).push_back(std::move(named));
            continue;
        }
        const FileLine& l = m_file->lines()[r.line];
        const db::Value lesung = r.lesung.isNull() ? db::Value(readingNumber()) : r.lesung;
        if (take(r.shot, m_file->print(r.line), r.datei, l.place, l.chain, db::Value(), lesung) == Taken::UnknownCode)
            m_keepUnread.execute({r.shot.practice, m_file->text(r.line), m_file->print(r.line), r.datei, l.place, l.chain,
                                  m_number, lesung});
        (r.earlier ? m_report.earlierPutIn : m_report.putIn).push_back(std::move(named));
    }
}

// The part's place in the file, after its last complete line.
void Reading::keepPlace()
{
    const std::vector<FileLine>& lines = m_file->lines();
    const qint64 end = lines.empty() ? 0 : lines.back().end;
    m_db.execute(QStringLiteral("INSERT INTO parameter (datenbank, Anzahl, Versatz, Pruefsumme, Kette) VALUES (?, ?, ?, '', ?)"
                                " ON CONFLICT (datenbank) DO UPDATE SET Anzahl = excluded.Anzahl, Versatz = excluded.Versatz,"
                                " Pruefsumme = excluded.Pruefsumme, Kette = excluded.Kette"),
                 {m_number, m_lineNo, end, m_file->chainBefore(lines.size())});
}

void Reading::read()
{
    const ColumnMap& c = m_setup.columns;
    db::Transaction t(m_db);
    goOnLooking(m_db, *m_file, c);
    dropKeptRepeats(m_db, m_number, *m_file, c, m_report);
    const bool earlier = keepEarlierRepeats(m_db, m_number, *m_file, c);
    // Whose each line is: taken already by this part, another's, or free.
    const size_t first = m_before.empty() ? m_from : m_before.front();
    const std::vector<Ledger::Owned> owners = Ledger(m_db).owners(*m_file, first, m_number, c);
    m_datei = fileRecord(m_db, *m_file);
    m_begun = recordsBegun(m_db, *m_file);
    std::vector<KeptLine> kept;
    std::vector<Taking> taking = keptToTake(kept);
    newToTake(owners, first, taking);
    findSentAgain(*m_file, c, taking);
    readBefore();
    write(taking);
    if (!m_readBefore.empty())
        m_db.execute(QStringLiteral("DELETE FROM wiedergelesen WHERE datenbank = ? AND datei = ?"), {m_number, m_datei});
    putInRetaken(earlier);
    // A file read without a line brought is read all the same: another part's shots in it may join this
    // part's series.
    if (m_datei != 0 && m_reading == 0
        && !db::exists(m_db, QStringLiteral("SELECT 1 FROM lesungen WHERE datenbank = ? AND datei = ?"), {m_number, m_datei}))
        readingNumber();
    keepLook(m_db, m_datei, *m_file, c);
    if (m_setup.beforeStep)
        m_setup.beforeStep(TickStep::Resume);
    keepPlace();
    t.commit();
}

} // namespace

void readPhase(db::Connection& onlineDb, qint64 number, const TickSetup& setup, TickLog& log, TickHost& host, TickResult& result,
               ReadReport& report)
{
    convertEarlierReading(onlineDb, setup.shotFile, setup.columns);
    report.file = ShotFile::read(setup.shotFile);
    const std::optional<Rewritten> rewritten = recogniseRewritten(onlineDb, *report.file);
    // The part's place in the file; none before its first tick.
    const std::optional<db::Row> param = onlineDb.queryOne(
        QStringLiteral("SELECT Anzahl, Versatz, Pruefsumme, Kette FROM parameter WHERE datenbank = ?"), {number});
    host.progress(1);
    Reading reading(onlineDb, number, setup, log, host, result, report);
    reading.resume(*report.file, param, rewritten);
    reading.read();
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
