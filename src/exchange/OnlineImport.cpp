#include "exchange/OnlineImport.h"

#include "app/Converters.h"
#include "app/FieldShooting.h"
#include "app/FigureTarget.h"
#include "app/Numbers.h"
#include "entry/Standblatt.h"
#include "evaluation/Weighting.h"
#include "platform/db/Connection.h"
#include "platform/db/FileIdentity.h"
#include "platform/db/Functions.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/UiServices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

namespace online {

namespace {

// A grid cell as a whole number: empty counts as 0; nullopt for digits beyond 32 bits.
std::optional<int> cellNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return 0;
    if (std::fabs(v) > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(std::nearbyint(v));
}

int shotCell(const QString& text)
{
    return cellNumber(text).value_or(0);
}

bool emptyOrZero(const QString& text)
{
    return text.isEmpty() || text == QLatin1String("0");
}

// A shot-data value as it may go into the database: digits with "." as the decimal point.
bool isShotNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return re.match(text).hasMatch();
}

QString shotField(const QString& line, int n)
{
    QString copy = line;
    return CsvField(copy, n);
}

// The log file, opened for appending for one tick; the box gets its lines through the host.
class TickLog {
public:
    TickLog(const QString& path, TickHost& host)
        : m_file(path)
        , m_host(host)
    {
        if (!path.isEmpty())
            m_open = m_file.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    // Shown in the box and written to the file.
    void both(const QString& line)
    {
        m_host.boxLine(line);
        file(line);
    }
    // The file only (the descriptions of failed steps).
    void file(const QString& line)
    {
        if (m_open) {
            m_file.write(shell::toWindows1252(line + kCrLf, shell::Unmappable::QuestionMark));
            m_file.flush();
        }
    }

private:
    QFile m_file;
    TickHost& m_host;
    bool m_open = false;
};

// Runs one step of the tick; a failure is shown and logged, and the tick goes on.
template <typename F>
bool guardedImport(TickLog& log, F&& step)
{
    try {
        step();
        return true;
    } catch (const db::DbError& e) {
        log.both(e.message());
    } catch (const shell::FileError& e) {
        log.both(e.message());
    } catch (const std::exception& e) {
        log.both(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

struct Shot {
    double punkte = 0;
    double tiefschuss = 0;
};

struct OnlinePassage {
    qint64 subID = 0;
    bool detail = false;
    int schuesse = 0;
    int resschuesse = 0;
    db::Value total;
    db::Value wertung;
};

struct OnlineShooter {
    qint64 userID = 0;
    QString namen;
    QString vorname;
    db::Value gewehrID;
    QString weapon; // the weapon's description
    evaluation::AwardWishes wishes; // his standing wishes (ka, kk, ak)
};

int roundEven(double v)
{
    return int(std::nearbyint(v));
}

// ---- Reading phase ----------------------------------------------------------------------------

// The fingerprint of a shot-data line (64-bit FNV-1a): the same on every station and run, and
// cheap enough for every line a tick reads.
qint64 lineFingerprint(QByteArrayView raw)
{
    quint64 h = 14695981039346656037ULL;
    for (const char c : raw) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    return qint64(h);
}

// A line of the file without its line end.
QByteArrayView lineText(QByteArrayView bytes, qsizetype from, qsizetype nl)
{
    QByteArrayView raw = bytes.sliced(from, nl - from);
    if (raw.endsWith('\r'))
        raw.chop(1);
    return raw;
}

// Lines of one content (fingerprint): how many the open database keeps as taken, how many other
// databases keep, and how many equal lines of the file came so far. The n-th equal line of the file
// is taken already while the open database keeps n of them, and is another database's while it and
// the others keep that many: a line read for one database is withheld from the others exactly while
// that one keeps its shot.
struct KeptLines {
    qint64 mine = 0;
    qint64 others = 0;
    qint64 seen = 0;
};
using KeptByContent = std::unordered_map<qint64, KeptLines>;

// Whether another database keeps any line: its shots (waiting, or of series it took), the lines it
// keeps for a passage code not mapped, the lines of the series it took before starting anew, and the
// lines an earlier version read for it.
bool othersKeepLines(db::Connection& onlineDb, qint64 number)
{
    return onlineDb
        .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM online WHERE datenbank < ?1)"
                               " OR EXISTS (SELECT 1 FROM online WHERE datenbank > ?1)"
                               " OR EXISTS (SELECT 1 FROM geschrieben WHERE datenbank < ?1)"
                               " OR EXISTS (SELECT 1 FROM geschrieben WHERE datenbank > ?1)"
                               " OR EXISTS (SELECT 1 FROM ungelesen WHERE datenbank <> ?1)"
                               " OR EXISTS (SELECT 1 FROM altgelesen WHERE datenbank <> ?1)"),
                {number})
        .toBool();
}

// What the databases keep, by content. A line gives one shot for each exercise of its code, so a
// database keeps as many lines of a content as its exercise with the most such shots holds; what it
// took before starting anew, and what an earlier version read for it, may be the same lines.
KeptByContent keptLines(db::Connection& onlineDb, qint64 number, bool others)
{
    KeptByContent kept;
    for (const db::Row& r : onlineDb.query(
             QStringLiteral("SELECT zeile, Max(n) FROM (SELECT zeile, Count(*) AS n FROM online"
                            " WHERE datenbank = ?1 AND zeile IS NOT NULL GROUP BY zeile, UebungID) GROUP BY zeile"
                            " UNION ALL SELECT fingerabdruck, Count(*) FROM ungelesen"
                            " WHERE datenbank = ?1 AND fingerabdruck IS NOT NULL GROUP BY fingerabdruck"),
             {number}))
        kept[r.at(0).toInt()].mine += r.at(1).toInt();
    if (!others)
        return kept;
    for (const db::Row& r : onlineDb.query(
             QStringLiteral("SELECT zeile, Max(n) FROM ("
                            "  SELECT datenbank, zeile, Count(*) AS n FROM online WHERE datenbank <> ?1 AND zeile IS NOT NULL"
                            "  GROUP BY datenbank, zeile, UebungID"
                            "  UNION ALL SELECT datenbank, zeile, anzahl FROM geschrieben WHERE datenbank <> ?1"
                            "  UNION ALL SELECT datenbank, fingerabdruck, Count(*) FROM altgelesen WHERE datenbank <> ?1"
                            "  GROUP BY datenbank, fingerabdruck)"
                            " GROUP BY datenbank, zeile"
                            " UNION ALL SELECT fingerabdruck, Count(*) FROM ungelesen"
                            " WHERE datenbank <> ?1 AND fingerabdruck IS NOT NULL GROUP BY datenbank, fingerabdruck"),
             {number}))
        kept[r.at(0).toInt()].others += r.at(1).toInt();
    return kept;
}

void readPhase(db::Connection& onlineDb, qint64 number, const TickSetup& setup, TickLog& log, TickHost& host,
               TickResult& result)
{
    convertEarlierReading(onlineDb, setup.shotFile, setup.columns);
    // The part's place in the file; none before its first tick.
    const std::optional<db::Row> param = onlineDb.queryOne(
        QStringLiteral("SELECT Anzahl, Versatz, Pruefsumme FROM parameter WHERE datenbank = ?"), {number});
    const qint64 anzahl = param ? std::max<qint64>(1, param->at(0).toInt()) : 1;
    const qint64 versatz = param ? std::max<qint64>(0, param->at(1).toInt()) : 0;
    const QByteArray summe = param ? param->at(2).toString().toLatin1() : QByteArray();

    QFile file(setup.shotFile);
    if (!file.open(QIODevice::ReadOnly))
        throw shell::FileError(QStringLiteral("Fichier de données de tir pas lisible: %1 (%2)")
                                   .arg(setup.shotFile, file.errorString()));
    host.progress(1);

    // The part read by earlier ticks must still begin the file; otherwise it is a new file.
    QCryptographicHash hash(QCryptographicHash::Md5);
    bool sameFile = versatz == 0;
    if (versatz > 0 && file.size() >= versatz) {
        qint64 left = versatz;
        while (left > 0) {
            const QByteArray chunk = file.read(std::min<qint64>(left, 1 << 20));
            if (chunk.isEmpty())
                break;
            hash.addData(chunk);
            left -= chunk.size();
        }
        sameFile = left == 0 && hash.result().toHex() == summe;
    }
    qint64 offset = versatz;
    qint64 lineNo = versatz > 0 ? anzahl : 1;
    // Without an offset (a resume point of the line number alone) the lines before it are counted only.
    qint64 skipBefore = versatz > 0 ? 0 : anzahl;
    if (!sameFile) {
        log.both(QStringLiteral("Nouveau fichier de données de tir: lecture depuis la ligne 1"));
        hash.reset();
        file.seek(0);
        offset = 0;
        lineNo = 1;
        skipBefore = 0;
    }
    const QByteArray restBytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw shell::FileError(QStringLiteral("Fichier de données de tir pas lisible: %1 (%2)")
                                   .arg(setup.shotFile, file.errorString()));
    const QByteArrayView rest(restBytes);

    // Each line is judged by what the databases keep when another keeps any, and when the file is
    // read from its first line again (what the part took already is not taken twice). Otherwise no
    // line read now can be kept by any, and none is looked up.
    const bool others = othersKeepLines(onlineDb, number);
    KeptByContent kept;
    if (others || offset == 0)
        kept = keptLines(onlineDb, number, others);
    // Equal lines before the place the part goes on from count among the file's equal lines.
    if (!kept.empty() && offset > 0) {
        if (!file.seek(0))
            throw shell::FileError(QStringLiteral("Fichier de données de tir pas lisible: %1 (%2)")
                                       .arg(setup.shotFile, file.errorString()));
        const QByteArray before = file.read(offset);
        for (qsizetype from = 0, nl; (nl = before.indexOf('\n', from)) >= 0; from = nl + 1)
            if (const auto k = kept.find(lineFingerprint(lineText(before, from, nl))); k != kept.end())
                ++k->second.seen;
    }
    file.close();

    const ColumnMap& c = setup.columns;
    db::Transaction t(onlineDb);
    db::Statement insert(onlineDb, QStringLiteral("INSERT INTO online (barcodeID, punkte, stichID, tiefschuss, UebungID, zeile,"
                                                  " datenbank) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    db::Statement keepUnread(onlineDb, QStringLiteral("INSERT INTO ungelesen (stichID, zeile, fingerabdruck, datenbank)"
                                                      " VALUES (?, ?, ?, ?)"));
    // Lines kept for a passage code the map now holds are read first, in the order they came; the
    // others stay kept.
    std::set<QString> mapped;
    for (const PassageRow& row : setup.rows)
        mapped.insert(row.code);
    struct KeptLine {
        qint64 id;
        QString line;
        qint64 print;
    };
    std::vector<KeptLine> nowMapped;
    for (const db::Row& r : onlineDb.query(
             QStringLiteral("SELECT id, stichID, zeile, fingerabdruck FROM ungelesen WHERE datenbank = ? ORDER BY id"), {number}))
        if (mapped.count(r.at(1).toString()))
            nowMapped.push_back({r.at(0).toInt(), r.at(2).toString(), r.at(3).toInt()});
    // What could not be read: lines that are no shot data (the first of them), and lines of each
    // passage code the passage map does not hold; these are kept until it does.
    qint64 notShotData = 0;
    qint64 firstNotShotData = 0;
    qint64 otherDatabase = 0;
    std::map<QString, qint64> unknownCodes;
    enum class Taken { Stored, Dropped, NoShotData, UnknownCode };
    const auto take = [&](const QString& line, qint64 print) {
        if (shotField(line, c.matchshot) == QLatin1String("0") || shotField(line, c.insdel) == QLatin1String("2")
            || shotField(line, c.logtype) == QLatin1String("12"))
            return Taken::Dropped;
        const QString practice = shotField(line, c.practice);
        const QString startnr = shotField(line, c.startnr);
        const QString primary = shotField(line, c.primary);
        const QString secondary = shotField(line, c.secondary);
        if (!isShotNumber(startnr) || !isShotNumber(primary) || !isShotNumber(secondary) || !isShotNumber(practice))
            return Taken::NoShotData;
        bool matched = false;
        for (const PassageRow& row : setup.rows) {
            if (row.code != practice)
                continue;
            matched = true;
            insert.execute({startnr, primary.toDouble(), practice.toLongLong(), secondary.toDouble(), row.uebungID, print, number});
            ++result.shotsStored;
        }
        return matched ? Taken::Stored : Taken::UnknownCode;
    };

    for (const KeptLine& k : nowMapped) {
        take(k.line, k.print);
        onlineDb.execute(QStringLiteral("DELETE FROM ungelesen WHERE id = ?"), {k.id});
    }

    qsizetype pos = 0;
    // Only a line with its line end counts: a line still being written is read on a later tick.
    for (qsizetype nl; (nl = rest.indexOf('\n', pos)) >= 0; pos = nl + 1, ++lineNo) {
        ++result.linesRead;
        const bool countedOnly = lineNo < skipBefore;
        if (countedOnly && kept.empty())
            continue;
        const QByteArrayView raw = lineText(rest, pos, nl);
        const qint64 print = lineFingerprint(raw);
        if (const auto k = kept.empty() ? kept.end() : kept.find(print); k != kept.end()) {
            const qint64 n = k->second.seen++;
            // Taken already (the file is read again), or another database's.
            if (countedOnly || n < k->second.mine)
                continue;
            if (n < k->second.mine + k->second.others) {
                ++otherDatabase;
                continue;
            }
        }
        if (countedOnly)
            continue;
        const QString line = shell::fromWindows1252(raw.toByteArray());
        switch (take(line, print)) {
        case Taken::Stored:
            host.events();
            break;
        case Taken::Dropped:
            break;
        case Taken::NoShotData:
            if (notShotData++ == 0)
                firstNotShotData = lineNo;
            break;
        case Taken::UnknownCode: {
            const QString code = shotField(line, c.practice);
            ++unknownCodes[code];
            keepUnread.execute({code, line, print, number});
            break;
        }
        }
    }
    const QString shown = QDir::toNativeSeparators(setup.shotFile);
    if (notShotData > 0)
        log.both(QStringLiteral("%1: %2 ligne(s) ne sont pas des données de tir (la première: ligne %3), pas lue(s)!")
                     .arg(shown)
                     .arg(notShotData)
                     .arg(firstNotShotData));
    if (otherDatabase > 0)
        log.both(QStringLiteral("%1: %2 ligne(s) lue(s) pour une autre base de données, pas reprise(s) dans celle-ci!")
                     .arg(shown)
                     .arg(otherDatabase));
    for (const auto& [code, lines] : unknownCodes)
        log.both(QStringLiteral("%1: %2 ligne(s) de l'indice de passage %3 inconnu, gardée(s) jusqu'à son attribution!")
                     .arg(shown)
                     .arg(lines)
                     .arg(code));
    hash.addData(rest.first(pos));
    if (setup.beforeStep)
        setup.beforeStep(TickStep::Resume);
    onlineDb.execute(QStringLiteral("INSERT INTO parameter (datenbank, Anzahl, Versatz, Pruefsumme) VALUES (?, ?, ?, ?)"
                                    " ON CONFLICT (datenbank) DO UPDATE SET Anzahl = excluded.Anzahl, Versatz = excluded.Versatz,"
                                    " Pruefsumme = excluded.Pruefsumme"),
                     {number, lineNo, offset + pos, QString::fromLatin1(hash.result().toHex())});
    t.commit();
    host.progress(2);
}

// ---- Series split between parts --------------------------------------------------------------

// The log line of a series whose start number no shooter of the database has.
QString notFoundLine(const QString& barcode)
{
    return QStringLiteral("Tireur avec un code de bar %1 non trouvé!").arg(barcode);
}

// A shot of a series as a part holds it: the id it came under gives its place.
struct HeldShot {
    qint64 id = 0;
    db::Value punkte;
    db::Value tiefschuss;
    db::Value zeile;
};

// The shots a part holds untransferred of a start number's series of a passage code: one for each line,
// as its exercise with the most of them holds them, in the order they came.
std::vector<HeldShot> heldShots(db::Connection& onlineDb, qint64 part, const QString& barcode, qint64 stich)
{
    std::map<qint64, std::vector<HeldShot>> byExercise;
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT UebungID, id, punkte, tiefschuss, zeile FROM online"
                                                          " WHERE datenbank = ? AND transferiert = 0 AND stichID = ? AND barcodeID = ?"
                                                          " ORDER BY UebungID, id"),
                                           {part, stich, barcode}))
        byExercise[r.at(0).toInt()].push_back({r.at(1).toInt(), r.at(2), r.at(3), r.at(4)});
    std::vector<HeldShot> most;
    for (auto& [exercise, shots] : byExercise)
        if (shots.size() > most.size())
            most = std::move(shots);
    return most;
}

// The passage map's exercises of a code, and the length of its series (the largest "Coupe" among them).
std::vector<const PassageRow*> rowsOfCode(const std::vector<PassageRow>& rows, const QString& code, int& length)
{
    std::vector<const PassageRow*> out;
    length = 0;
    for (const PassageRow& r : rows)
        if (r.code == code) {
            out.push_back(&r);
            length = std::max(length, r.coupe);
        }
    return out;
}

// The shots of a series that other parts hold go into the open database's part with its own, one for
// each exercise of their code, in the order they came: the parts they leave no longer hold them, and
// what waited for them there is gone.
void joinHere(db::Connection& onlineDb, qint64 number, const std::vector<PassageRow>& rows, const QString& barcode, qint64 stich,
              const std::vector<qint64>& from)
{
    int length = 0;
    const std::vector<const PassageRow*> exercises = rowsOfCode(rows, QString::number(stich), length);
    std::vector<HeldShot> shots = heldShots(onlineDb, number, barcode, stich);
    for (qint64 part : from) {
        const std::vector<HeldShot> theirs = heldShots(onlineDb, part, barcode, stich);
        shots.insert(shots.end(), theirs.begin(), theirs.end());
    }
    std::sort(shots.begin(), shots.end(), [](const HeldShot& a, const HeldShot& b) { return a.id < b.id; });
    std::vector<qint64> parts = from;
    parts.push_back(number);
    for (qint64 part : parts) {
        onlineDb.execute(QStringLiteral("DELETE FROM online WHERE datenbank = ? AND transferiert = 0 AND stichID = ? AND barcodeID = ?"),
                         {part, stich, barcode});
        onlineDb.execute(QStringLiteral("DELETE FROM wartend WHERE datenbank = ? AND stichID = ? AND barcodeID = ?"), {part, stich, barcode});
    }
    db::Statement insert(onlineDb, QStringLiteral("INSERT INTO online (barcodeID, punkte, stichID, tiefschuss, UebungID, zeile,"
                                                  " datenbank) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const HeldShot& s : shots)
        for (const PassageRow* row : exercises)
            insert.execute({barcode, s.punkte, stich, s.tiefschuss, row->uebungID, s.zeile, number});
}

// Who a start number is in the open database: "Schütze" and his name, else the start number.
QString whoIs(db::Connection& main, const QString& barcode)
{
    if (const std::optional<db::Row> s = main.queryOne(
            QStringLiteral("SELECT namen, vorname FROM schuetzen WHERE barcode = ? ORDER BY UserID LIMIT 1"), {barcode}))
        return QStringLiteral("Schütze %1 %2").arg(s->at(0).toString(), s->at(1).toString());
    return QStringLiteral("Code de bar %1").arg(barcode);
}

QString partPath(db::Connection& onlineDb, qint64 part)
{
    const QString path = onlineDb.scalar(QStringLiteral("SELECT pfad FROM datenbanken WHERE id = ?"), {part}).toString();
    return path.isEmpty() ? QStringLiteral("une base de données inconnue (version antérieure)") : path;
}

// A series the scoring system went on with while another database was open lies in two parts. The
// open database's series in progress takes the shots another part holds of it, where together they
// make no more than its length; otherwise the series is named, by shooter, and waits.
void joinSplitSeries(db::Connection& onlineDb, db::Connection& main, qint64 number, const TickSetup& setup, TickLog& log)
{
    // Untransferred lines by series: other parts', then the open one's.
    const QString series = QStringLiteral("SELECT barcodeID, stichID, Max(n) FROM (SELECT barcodeID, stichID, Count(*) AS n"
                                          " FROM online WHERE datenbank = ? AND transferiert = 0 GROUP BY UebungID, stichID, barcodeID)"
                                          " GROUP BY barcodeID, stichID");
    std::map<std::pair<QString, qint64>, std::vector<std::pair<qint64, qint64>>> theirs;
    for (const db::Row& p : onlineDb.query(QStringLiteral("SELECT id FROM datenbanken WHERE id <> ?"), {number}))
        for (const db::Row& r : onlineDb.query(series, {p.at(0)}))
            theirs[{r.at(0).toString(), r.at(1).toInt()}].push_back({p.at(0).toInt(), r.at(2).toInt()});
    if (theirs.empty())
        return;
    db::Statement wait(onlineDb, QStringLiteral("INSERT INTO wartend (datenbank, barcodeID, stichID, UebungID, grund)"
                                                " VALUES (?, ?, ?, ?, ?) ON CONFLICT (datenbank, barcodeID, stichID, UebungID)"
                                                " DO UPDATE SET grund = excluded.grund WHERE grund IS NOT excluded.grund"));
    db::Transaction t(onlineDb);
    for (const db::Row& r : onlineDb.query(series, {number})) {
        const QString barcode = r.at(0).toString();
        const qint64 stich = r.at(1).toInt();
        const auto other = theirs.find({barcode, stich});
        if (other == theirs.end())
            continue;
        int length = 0;
        const std::vector<const PassageRow*> exercises = rowsOfCode(setup.rows, QString::number(stich), length);
        const qint64 mine = r.at(2).toInt();
        if (exercises.empty() || mine >= length)
            continue;
        // A complete series another part holds is a series of its own (waiting there for its own
        // cause), not the beginning of this one.
        qint64 elsewhere = 0;
        std::vector<qint64> parts;
        QStringList paths;
        for (const auto& [part, lines] : other->second) {
            if (lines >= length)
                continue;
            elsewhere += lines;
            parts.push_back(part);
            paths << partPath(onlineDb, part);
        }
        if (parts.empty())
            continue;
        const QString who = whoIs(main, barcode);
        const QString exercise = exercises.front()->description;
        if (mine + elsewhere <= length) {
            joinHere(onlineDb, number, setup.rows, barcode, stich, parts);
            log.both(QStringLiteral("%1: %2 coup(s) de la série du %3 lus pour %4 y sont joints.")
                         .arg(who)
                         .arg(elsewhere)
                         .arg(exercise, paths.join(QStringLiteral(", "))));
            continue;
        }
        const QString line = QStringLiteral("%1: la série du %2 est partagée, %3 coup(s) ici et %4 lus pour %5, pour %6;"
                                            " elle n'est pas transférée!")
                                 .arg(who, exercise)
                                 .arg(mine)
                                 .arg(elsewhere)
                                 .arg(paths.join(QStringLiteral(", ")))
                                 .arg(length);
        bool told = false;
        for (const PassageRow* row : exercises)
            if (wait.execute({number, barcode, stich, row->uebungID, line}) > 0 && !told) {
                log.both(line);
                told = true;
            }
    }
    t.commit();
}

// ---- Transfer phase ---------------------------------------------------------------------------

std::vector<OnlinePassage> passagesOf(db::Connection& main, qint64 uebungID)
{
    std::vector<OnlinePassage> out;
    for (const db::Row& r : main.query(
             QStringLiteral("SELECT s.subID, s.detail, s.schuesse, s.resschuesse, s.total, w.wertung"
                            " FROM (uebungen u INNER JOIN subprogramme s ON u.progID = s.progID)"
                            " LEFT JOIN wertung w ON s.wertungID = w.wertungID"
                            " WHERE u.uebungID = ? ORDER BY s.progID, s.subID"),
             {uebungID}))
        out.push_back({r.at(0).toInt(), r.at(1).toBool(), roundEven(r.at(2).toDouble()), roundEven(r.at(3).toDouble()),
                       r.at(4), r.at(5)});
    return out;
}

// Whether the exercise keeps whole points: every maximum of its passages (the value per shot, the
// passage total) is a whole number, as on a sheet where points are typed digit by digit.
bool keepsWholePoints(const std::vector<OnlinePassage>& passages)
{
    const auto whole = [](const db::Value& v) { return v.isNullOrEmpty() || v.toDouble() == std::floor(v.toDouble()); };
    return std::all_of(passages.begin(), passages.end(),
                       [&](const OnlinePassage& p) { return whole(p.wertung) && whole(p.total); });
}

struct RowToWrite {
    qint64 subID;
    double punkte;
};

enum class SeriesOutcome { Rows, Limit, RunsOut };

// The rows of one series: the passages in order, each taking its shots after the skipped ones. A
// shot or a passage total is judged against its maximum as a typed sheet's line is. A passage total
// is the exact sum of its shots; where the exercise keeps whole points it is rounded once, as a
// typed total holds a whole number.
SeriesOutcome rowsOfSeries(const std::vector<Shot>& shots, const std::vector<OnlinePassage>& passages, int du,
                           bool wholePoints, std::vector<RowToWrite>& rows)
{
    size_t next = size_t(std::max(0, du - 1));
    bool limit = false;
    for (const OnlinePassage& p : passages) {
        if (p.detail) {
            for (int i = 0; i < p.schuesse; ++i) {
                if (next >= shots.size())
                    return SeriesOutcome::RunsOut;
                const double v = shots[next++].punkte;
                if (!p.wertung.isNullOrEmpty() && !entry::pointsAboveMaximum(v, p.wertung.toDouble()))
                    rows.push_back({p.subID, v});
                else
                    limit = true;
            }
        } else {
            double sum = 0;
            for (int i = 0; i < p.resschuesse; ++i) {
                if (next >= shots.size())
                    return SeriesOutcome::RunsOut;
                sum += shots[next++].punkte;
            }
            sum = wholePoints ? Round(db::pointSum(sum)) : db::pointSum(sum);
            if (!p.total.isNullOrEmpty() && !entry::pointsAboveMaximum(sum, p.total.toDouble()))
                rows.push_back({p.subID, sum});
            else
                limit = true;
        }
    }
    return limit ? SeriesOutcome::Limit : SeriesOutcome::Rows;
}

// The series as the lines of a typed sheet (each row its points and its passage's maximum), so that
// the sheet's own rules judge it.
std::vector<entry::SheetRow> sheetLinesOf(const std::vector<RowToWrite>& rows, const std::vector<OnlinePassage>& passages)
{
    std::vector<entry::SheetRow> lines;
    lines.reserve(rows.size());
    for (const RowToWrite& r : rows) {
        entry::SheetRow line;
        line.text = QString::number(r.punkte, 'g', 15);
        const auto p = std::find_if(passages.begin(), passages.end(), [&](const OnlinePassage& q) { return q.subID == r.subID; });
        if (p != passages.end())
            line.maximum = (p->detail ? p->wertung : p->total).toString();
        line.subId = r.subID;
        lines.push_back(line);
    }
    return lines;
}

// The low shot: the highest secondary value (rounded) among the shots of the range, counted from
// the series' first shot.
int lowShot(const std::vector<Shot>& shots, int basDu, int basAu)
{
    int tief = 0;
    for (size_t i = 0; i < shots.size(); ++i) {
        const int p = int(i) + 1;
        if (p >= basDu && p <= basAu && shots[i].tiefschuss > tief)
            tief = roundEven(shots[i].tiefschuss);
    }
    return tief;
}

class Transfer {
public:
    Transfer(db::Connection& onlineDb, db::Connection& main, qint64 number, const TickSetup& setup, TickLog& log,
             TickHost& host, TickResult& result)
        : m_online(onlineDb)
        , m_number(number)
        , m_main(main)
        , m_setup(setup)
        , m_log(log)
        , m_host(host)
        , m_result(result)
        , m_fieldShooting(fieldshooting::isFile(main))
        // By the shooter's index: the exercise's would walk every row of the exercise.
        , m_hasRows(main, QStringLiteral("SELECT subID, punkte FROM punkte WHERE +uebungID = ? AND userID = ? ORDER BY pos, punktID"))
        , m_insert(main, QStringLiteral("INSERT INTO punkte (uebungID, subID, userID, gewehrID, pos, punkte, kranz, karte,"
                                        " beide, tiefschuss, aFigur, Edit) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
        , m_mark(onlineDb, QStringLiteral("UPDATE online SET transferiert = -1 WHERE stichID = ? AND barcodeID = ?"
                                          " AND UebungID = ? AND transferiert = 0 AND datenbank = ?"))
        // A waiting series is named again only when its reason changes.
        , m_wait(onlineDb, QStringLiteral("INSERT INTO wartend (datenbank, barcodeID, stichID, UebungID, grund)"
                                          " VALUES (?, ?, ?, ?, ?) ON CONFLICT (datenbank, barcodeID, stichID, UebungID)"
                                          " DO UPDATE SET grund = excluded.grund WHERE grund IS NOT excluded.grund"))
    {
    }

    void run()
    {
        const std::vector<ExerciseShots> exercises = exercisesWithShots(m_main);
        if (exercises.empty())
            return;
        const double step = std::nearbyint(98.0 / double(exercises.size()));
        int n = 0;
        for (const ExerciseShots& ex : exercises) {
            ++n;
            // Paired by id: an exercise added while the window is open has no row and waits.
            const auto it = std::find_if(m_setup.rows.begin(), m_setup.rows.end(),
                                         [&](const PassageRow& r) { return r.uebungID == ex.uebungID; });
            if (it == m_setup.rows.end())
                continue;
            guardedImport(m_log, [&] { exercise(*it, ex.description, n, step); });
            m_host.progress(std::min(100, int(n * step + 2)));
            m_host.passed(int(it - m_setup.rows.begin()));
        }
    }

private:
    void exercise(const PassageRow& row, const QString& description, int n, double step)
    {
        const std::vector<OnlinePassage> passages = passagesOf(m_main, row.uebungID);
        const bool wholePoints = keepsWholePoints(passages);
        m_admitted.clear();
        for (const auto& [id, description] : entry::admittedWeapons(m_main, row.uebungID))
            m_admitted.insert(id);
        int length = 0;
        for (const PassageRow& r : m_setup.rows)
            if (r.code == row.code)
                length = std::max(length, r.coupe);
        // All waiting shots of the exercise in one read, grouped by start number.
        std::map<QString, std::vector<Shot>> series;
        std::vector<QString> order;
        for (const db::Row& r : m_online.query(QStringLiteral("SELECT barcodeID, punkte, tiefschuss FROM online"
                                                              " WHERE UebungID = ? AND stichID = ? AND transferiert = 0"
                                                              " AND datenbank = ? ORDER BY barcodeID, id"),
                                               {row.uebungID, row.code.toLongLong(), m_number})) {
            const QString code = r.at(0).toString();
            auto [it, fresh] = series.try_emplace(code);
            if (fresh)
                order.push_back(code);
            it->second.push_back({r.at(1).toDouble(), r.at(2).toDouble()});
        }
        std::vector<QString> complete;
        for (const QString& code : order) {
            const int shots = int(series[code].size());
            if (shots == length)
                complete.push_back(code);
            else if (shots > length)
                tooMany(row, code, shots, length);
        }
        if (complete.empty())
            return;
        // The all-figures flag as a typed sheet of the exercise gets it on saving: no person ticks it here.
        m_figureComputed = figures::computesFlag(m_main, row.uebungID);
        m_figures = m_figureComputed ? entry::readFigureValues(m_main, row.uebungID) : std::map<qint64, db::Value>{};
        m_description = description;
        // One write transaction for the exercise's shooters, each in a savepoint of its own; the series
        // are marked only after it has committed, so a failure in between leaves them to the next
        // tick, which finds their rows and only marks them.
        std::vector<QString> handled;
        {
            db::Transaction t(m_main);
            int k = 0;
            for (const QString& code : complete) {
                ++k;
                if (guardedImport(m_log, [&] { oneSeries(row, code, series[code], passages, wholePoints); }) && m_handled)
                    handled.push_back(code);
                const double value = (n - 1) * step + step / double(complete.size()) * k + 2;
                m_host.progress(std::min(100, int(value)));
                m_host.events();
            }
            t.commit();
        }
        if (handled.empty())
            return;
        if (m_setup.beforeStep)
            m_setup.beforeStep(TickStep::Mark);
        db::Transaction t(m_online);
        for (const QString& code : handled)
            m_mark.execute({row.code.toLongLong(), code, row.uebungID, m_number});
        t.commit();
    }

    // A series with more shots than its passage (sent twice, a shot repeated) cannot be cut into the
    // passage's shots: it waits, named once with its reason, until a new start clears it.
    void tooMany(const PassageRow& row, const QString& barcode, int shots, int length)
    {
        const OnlineShooter* shooter = find(barcode);
        const QString who = shooter ? QStringLiteral("Schütze %1 %2").arg(shooter->namen, shooter->vorname)
                                    : QStringLiteral("Code de bar %1").arg(barcode);
        const QString line = QStringLiteral("%1: la série du %2 a %3 coups pour %4, la série n'est pas transférée!")
                                 .arg(who, row.description)
                                 .arg(shots)
                                 .arg(length);
        if (m_wait.execute({m_number, barcode, row.code.toLongLong(), row.uebungID, line}) > 0)
            m_log.both(line);
    }

    // Sets m_handled when the series may be marked as transferred.
    void oneSeries(const PassageRow& row, const QString& barcode, const std::vector<Shot>& shots,
                   const std::vector<OnlinePassage>& passages, bool wholePoints)
    {
        m_handled = false;
        const db::Value stich = row.code.toLongLong();
        // The series stays untransferred for a later tick; the log says why, once for each reason.
        const auto holdBack = [&](const QString& line) {
            if (m_wait.execute({m_number, barcode, stich, row.uebungID, line}) > 0)
                m_log.both(line);
        };
        const OnlineShooter* shooter = find(barcode);
        if (!shooter) {
            // Kept for the shooter who may be added later.
            holdBack(notFoundLine(barcode));
            return;
        }
        std::vector<RowToWrite> rows;
        const SeriesOutcome outcome = rowsOfSeries(shots, passages, row.du, wholePoints, rows);
        std::vector<RowToWrite> his;
        m_hasRows.bindAll({row.uebungID, shooter->userID});
        while (m_hasRows.step())
            his.push_back({m_hasRows.column(0).toInt(), m_hasRows.column(1).toDouble()});
        m_hasRows.reset();
        if (!his.empty()) {
            // The series' own rows, written by a tick that could not mark it: it is marked now.
            const auto same = [](const RowToWrite& a, const RowToWrite& b) { return a.subID == b.subID && a.punkte == b.punkte; };
            if (outcome == SeriesOutcome::Rows && std::equal(his.begin(), his.end(), rows.begin(), rows.end(), same)) {
                m_handled = true;
                return;
            }
            // His results of the exercise stay as they are, and so does the series: it waits until his
            // rows are gone (then it is transferred) or a new start clears it.
            holdBack(QStringLiteral("Schütze %1 %2: a déjà des résultats dans %3, la série n'est pas transférée!")
                     .arg(shooter->namen, shooter->vorname, row.description));
            return;
        }
        // The weapon as the entry windows admit it: one the exercise admits, and for a group member one
        // his group's field admits. Otherwise the series waits until his weapon or the admissions change.
        const qint64 weapon = shooter->gewehrID.toInt();
        const QString weaponText = shooter->weapon.isEmpty() ? QStringLiteral("(aucune)") : shooter->weapon;
        if (!m_admitted.count(weapon)) {
            holdBack(QStringLiteral("Schütze %1 %2: l'arme %3 n'est pas admise dans %4, la série n'est pas transférée!")
                     .arg(shooter->namen, shooter->vorname, weaponText, row.description));
            return;
        }
        const entry::GroupRule group = entry::readGroupRule(m_main, row.uebungID, shooter->userID, weapon);
        if (group.member && !group.weaponAdmitted) {
            holdBack(QStringLiteral("Schütze %1 %2: l'arme %3 est interdite dans son groupe du %4, la série n'est pas transférée!")
                     .arg(shooter->namen, shooter->vorname, weaponText, row.description));
            return;
        }
        m_online.execute(QStringLiteral("DELETE FROM wartend WHERE datenbank = ? AND barcodeID = ? AND stichID = ? AND UebungID = ?"),
                         {m_number, barcode, stich, row.uebungID});
        switch (outcome) {
        case SeriesOutcome::RunsOut:
            m_log.both(QStringLiteral("Schütze %1 %2: la série du %3 n'a pas assez de coups!")
                           .arg(shooter->namen, shooter->vorname, row.description));
            break;
        case SeriesOutcome::Limit:
            m_log.both(QStringLiteral("Schütze %1 %2 hat Wertebereich beim %3 überschritten!")
                           .arg(shooter->namen, shooter->vorname, row.description));
            break;
        case SeriesOutcome::Rows:
            write(row, *shooter, rows, lowShot(shots, row.basDu, row.basAu),
                  entry::savedFigureFlag(false, m_figureComputed, sheetLinesOf(rows, passages), m_figures, m_fieldShooting,
                                         m_description));
            break;
        }
        m_handled = true;
    }

    // The first shooter (by id) of each barcode, read once per tick when a series is complete.
    const OnlineShooter* find(const QString& barcode)
    {
        if (!m_shootersRead) {
            for (const db::Row& r : m_main.query(
                     QStringLiteral("SELECT s.UserID, s.namen, s.vorname, s.gewehrID, s.ka, s.kk, s.ak, s.barcode, g.description"
                                    " FROM schuetzen s LEFT JOIN gewehr g ON g.gewehrID = s.gewehrID"
                                    " WHERE s.barcode IS NOT NULL ORDER BY s.UserID"))) {
                evaluation::AwardWishes wishes;
                wishes.kranz = r.at(4).toBool();
                wishes.karte = r.at(5).toBool();
                wishes.beide = r.at(6).toBool();
                m_shooters.try_emplace(r.at(7).toString(), OnlineShooter{r.at(0).toInt(), r.at(1).toString(), r.at(2).toString(),
                                                                         r.at(3), r.at(8).toString(), wishes});
            }
            m_shootersRead = true;
        }
        const auto it = m_shooters.find(barcode);
        return it == m_shooters.end() ? nullptr : &it->second;
    }

    // The wishes of the sheet: his standing ones, else those a new typed sheet starts with; field
    // shooting has its fixed ones.
    evaluation::AwardWishes wishesOf(const OnlineShooter& s)
    {
        evaluation::AwardWishes w;
        if (m_fieldShooting) {
            w.kranz = w.karte = true;
            return w;
        }
        if (s.wishes.beide || s.wishes.kranz || s.wishes.karte)
            return s.wishes;
        if (!m_defaultsRead) {
            m_defaults = entry::readDefaultWishes(m_main).value_or(evaluation::AwardWishes{});
            m_defaultsRead = true;
        }
        return m_defaults;
    }

    void write(const PassageRow& row, const OnlineShooter& s, const std::vector<RowToWrite>& rows, int tief, bool figur)
    {
        const evaluation::AwardWishes w = wishesOf(s);
        // Stamped as a typed sheet's rows are: the day lists find the day by it.
        const db::Value stamp(ui::Ui().now());
        db::Transaction t(m_main); // a savepoint: the shooter's rows stand or fall together
        int pos = 2;
        for (const RowToWrite& r : rows)
            m_insert.execute({row.uebungID, r.subID, s.userID, s.gewehrID, pos++, r.punkte, w.kranz, w.karte, w.beide, tief, figur,
                              stamp});
        t.commit();
        ++m_result.seriesWritten;
        // No distinction can be counted for him until a wish is set on his sheet.
        if (!w.beide && !w.kranz && !w.karte)
            m_log.both(QStringLiteral("Schütze %1 %2: la série du %3 est importée sans distinction souhaitée!")
                           .arg(s.namen, s.vorname, row.description));
    }

    db::Connection& m_online;
    qint64 m_number; // the open database's number: only its shots are taken
    db::Connection& m_main;
    const TickSetup& m_setup;
    TickLog& m_log;
    TickHost& m_host;
    TickResult& m_result;
    bool m_fieldShooting;
    std::unordered_map<QString, OnlineShooter> m_shooters;
    bool m_shootersRead = false;
    bool m_handled = false;
    std::set<qint64> m_admitted; // the weapons the exercise in hand admits
    evaluation::AwardWishes m_defaults;
    bool m_defaultsRead = false;
    // The exercise in hand: whether its flag is computed, its figure values, its description.
    bool m_figureComputed = false;
    std::map<qint64, db::Value> m_figures;
    QString m_description;
    db::Statement m_hasRows;
    db::Statement m_insert;
    db::Statement m_mark;
    db::Statement m_wait;
};

} // namespace

std::vector<ExerciseShots> exercisesWithShots(db::Connection& main)
{
    std::vector<ExerciseShots> out;
    for (const db::Row& r : main.query(QStringLiteral(
             "SELECT uebungen.uebungID, uebungen.description, Sum(subprogramme.resschuesse),"
             " Sum(subprogramme.schuesse) FROM uebungen INNER JOIN subprogramme ON uebungen.progID = subprogramme.progID"
             " GROUP BY uebungen.uebungID, uebungen.description"
             " HAVING Sum(subprogramme.resschuesse) > 0 OR Sum(subprogramme.schuesse) > 0"
             " ORDER BY uebungen.description, uebungen.uebungID")))
        // A Null sum adds nothing.
        out.push_back({r.at(0).toInt(), r.at(1).toString(), roundEven(r.at(3).toDouble() + r.at(2).toDouble())});
    return out;
}

namespace {

// The headings of the passage map's shot-range columns 3 to 6.
const char* const kRangeHeadings[] = {"du coup", "au coup", "Coup de bas du coup", "Coup de bas au coup"};

// Whether a column (3 to 6) of a passage map row fits Start's rules on the shot ranges: the shot range
// holds the exercise's shots, the low-shot range lies within it.
bool rangeColumnFits(const QStringList& row, int col)
{
    const auto at = [&](int c) { return shotCell(row.value(c)); };
    const int du = at(3), au = at(4), basDu = at(5), basAu = at(6), coupe = at(7);
    if (emptyOrZero(row.value(col)))
        return false;
    if (col == 3 || col == 4)
        return !emptyOrZero(row.value(3)) && !emptyOrZero(row.value(4)) && au - du + 1 == coupe && du <= au;
    return !emptyOrZero(row.value(5)) && !emptyOrZero(row.value(6)) && basDu <= basAu && du <= basDu && basDu <= au && du <= basAu
        && basAu <= au;
}

bool rangesFit(const QStringList& row)
{
    for (int col = 3; col <= 6; ++col)
        if (!rangeColumnFits(row, col))
            return false;
    return true;
}

} // namespace

std::set<int> followProgramme(QStringList& row, const QStringList& kept)
{
    while (row.size() < 9)
        row << QString();
    row[2] = kept.value(0);
    const int coupe = shotCell(row[7]);
    // The shot count the ranges were kept for; where it was not kept, ranges that read 1 to n and 1 to
    // n are what the window derived from a programme of n shots.
    std::optional<int> then;
    if (!kept.value(5).isEmpty())
        then = shotCell(kept.value(5));
    else if (kept.value(1) == QLatin1String("1") && kept.value(3) == QLatin1String("1") && kept.value(2) == kept.value(4)
             && !emptyOrZero(kept.value(2)))
        then = shotCell(kept.value(2));
    std::set<int> typed;
    for (int col = 3; col <= 6; ++col) {
        const bool first = col == 3 || col == 5;
        const QString derived = first ? QStringLiteral("1") : then ? QString::number(*then) : row[7];
        if (kept.value(col - 2) == derived && then != coupe)
            continue;
        row[col] = kept.value(col - 2);
        if (row[col] != derived)
            typed.insert(col);
    }
    std::set<int> unfit;
    if (then == coupe)
        return unfit;
    for (int col : typed)
        if (!rangeColumnFits(row, col))
            unfit.insert(col);
    return unfit;
}

QStringList startRuleLines(const MapTexts& maps, const QString& startliste, const QString& schussdatei)
{
    QStringList lines;
    for (size_t i = 0; i < maps.stich.size(); ++i) {
        const QString n = QString::number(i + 1);
        QStringList row = maps.stich[i];
        while (row.size() < 9)
            row << QString();
        if (row[2].isEmpty())
            lines << QStringLiteral("L'indice de passage dans la ligne ") + n + QStringLiteral("  1 doit être numérique!");
        if (emptyOrZero(row[3]))
            lines << QStringLiteral("Le secteur de tir dans la ligne ") + n + QStringLiteral(" doit être numérique et plus grand 0!");
        if (emptyOrZero(row[4]))
            lines << QStringLiteral("Le secteur de tir dans la ligne ") + n + QStringLiteral(" doit être numérique et plus grand 0!");
        if (emptyOrZero(row[5]))
            lines << QStringLiteral("Tiefschussbereich (von) in Zeile  ") + n + QStringLiteral(" muss numerisch und grössser 0 sein!");
        if (emptyOrZero(row[6]))
            lines << QStringLiteral("Le secteur de tir de bas dans la ligne ") + n
                    + QStringLiteral(" doit être numérique et plus grand 0!");
        const int du = shotCell(row[3]), au = shotCell(row[4]), basDu = shotCell(row[5]), basAu = shotCell(row[6]), coupe = shotCell(row[7]);
        if (au - du + 1 != coupe)
            lines << QStringLiteral("Secteur de tir dans la ligne ") + n + QStringLiteral(" inégalement nombre de tirs");
        if (au < du)
            lines << QStringLiteral("Le tir dans la ligne ") + n + QStringLiteral("doit être plus petit ou comme le tir");
        if (basAu < basDu)
            lines << QStringLiteral("Le tir de bas dans la ligne ") + n
                    + QStringLiteral("doit être plus petit ou comme le tir de bas");
        if (!(du <= basDu && basDu <= au && du <= basAu && basAu <= au))
            lines << QStringLiteral("Un secteur de tir de bas dans la ligne ") + n
                    + QStringLiteral(" dans le secteur de tir on se trouve");
        for (int col = 2; col <= 7; ++col)
            if (!cellNumber(row[col])) {
                lines << QStringLiteral("Le nombre dans la ligne ") + n + QStringLiteral(" est trop grand!");
                break;
            }
        if (const auto carried = maps.carried.find(i); carried != maps.carried.end())
            for (int col : carried->second)
                if (col >= 3 && col <= 6 && !rangeColumnFits(row, col))
                    lines << QStringLiteral("La colonne « %1 » de la ligne %2 (%3) a été saisie pour un autre nombre de coups et"
                                            " ne convient plus aux %4 coups du programme!")
                                 .arg(QString::fromUtf8(kRangeHeadings[col - 3]), n, row[1], row[7]);
    }
    for (int r = 0; r < maps.spalten.size() && r <= 7; ++r) {
        const QString n = QString::number(r);
        if (maps.spalten[r].isEmpty())
            lines << QStringLiteral("L'attribution de colonne dans la ligne ") + n + QStringLiteral(" doit être numérique!");
        else if (r > 0 && !cellNumber(maps.spalten[r]))
            lines << QStringLiteral("L'attribution de colonne dans la ligne ") + n + QStringLiteral(" est trop grande!");
    }
    if (startliste.isEmpty())
        lines << QStringLiteral("Fichier de liste de commencement pas non pondéré!");
    else if (!QFile::exists(startliste))
        lines << QStringLiteral("Fichier de liste de commencement pas non trouvé!");
    if (schussdatei.isEmpty())
        lines << QStringLiteral("Fichier de données de tir pas non pondéré!");
    else if (!QFile::exists(schussdatei))
        lines << QStringLiteral("Fichier de données de tir pas non trouvé!");
    return lines;
}

ColumnMap columnMapOf(const MapTexts& maps)
{
    auto at = [&](int r) { return r < maps.spalten.size() ? shotCell(maps.spalten[r]) : 0; };
    return {at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
}

std::vector<PassageRow> passageRowsOf(const MapTexts& maps)
{
    std::vector<PassageRow> rows;
    for (QStringList r : maps.stich) {
        while (r.size() < 9)
            r << QString();
        rows.push_back({r[0].toLongLong(), r[1], r[2], shotCell(r[3]), shotCell(r[4]), shotCell(r[5]), shotCell(r[6]), shotCell(r[7])});
    }
    return rows;
}

void upgradeParameterDatabase(db::Connection& onlineDb, db::Connection& main)
{
    const auto hasColumn = [&](const QString& table, const char* column) {
        return onlineDb.columnNames(table).contains(QLatin1String(column), Qt::CaseInsensitive);
    };
    const auto addColumn = [&](const QString& table, const char* column, const char* type) {
        if (!hasColumn(table, column))
            onlineDb.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, QLatin1String(column), QLatin1String(type)));
    };
    db::Transaction t(onlineDb);
    onlineDb.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ungelesen (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                    " stichID TEXT, zeile TEXT, fingerabdruck INTEGER, datenbank INTEGER)"));
    onlineDb.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS datenbanken (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                    " schluessel TEXT NOT NULL UNIQUE, pfad TEXT, protokoll TEXT)"));
    onlineDb.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS stichzuordnung (datenbank INTEGER NOT NULL, UebungID INTEGER NOT NULL,"
                                    " stichID TEXT, vonSchuss TEXT, bisSchuss TEXT, tiefVon TEXT, tiefBis TEXT,"
                                    " PRIMARY KEY (datenbank, UebungID))"));
    onlineDb.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS geschrieben (datenbank INTEGER NOT NULL, zeile INTEGER NOT NULL,"
                                    " anzahl INTEGER NOT NULL, PRIMARY KEY (datenbank, zeile))"));
    // The byte ranges an earlier version kept of what it read (gelesen) stay until the shot-data file
    // is known: then they become lines (convertEarlierReading).
    onlineDb.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS altgelesen (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                    " datenbank INTEGER NOT NULL, barcodeID TEXT, stichID TEXT, zeile TEXT, fingerabdruck INTEGER)"));
    addColumn(QStringLiteral("online"), "zeile", "INTEGER");
    addColumn(QStringLiteral("online"), "datenbank", "INTEGER");
    addColumn(QStringLiteral("ungelesen"), "datenbank", "INTEGER");
    addColumn(QStringLiteral("wartend"), "grund", "TEXT");
    addColumn(QStringLiteral("datenbanken"), "protokoll", "TEXT");
    addColumn(QStringLiteral("parameter"), "Spalten", "TEXT");
    addColumn(QStringLiteral("stichzuordnung"), "Coupe", "TEXT");
    if (!hasColumn(QStringLiteral("wartend"), "datenbank")) {
        // Its key takes the database: a new table in its place.
        onlineDb.execute(QStringLiteral("CREATE TABLE wartend_neu (datenbank INTEGER NOT NULL, barcodeID NUMERIC NOT NULL,"
                                        " stichID INTEGER NOT NULL, UebungID INTEGER NOT NULL, grund TEXT,"
                                        " PRIMARY KEY (datenbank, barcodeID, stichID, UebungID))"));
        onlineDb.execute(QStringLiteral("INSERT INTO wartend_neu (datenbank, barcodeID, stichID, UebungID, grund)"
                                        " SELECT 0, barcodeID, stichID, UebungID, grund FROM wartend"));
        onlineDb.execute(QStringLiteral("DROP TABLE wartend"));
        onlineDb.execute(QStringLiteral("ALTER TABLE wartend_neu RENAME TO wartend"));
    }
    const bool stationPlace = !hasColumn(QStringLiteral("parameter"), "datenbank");
    if (stationPlace)
        onlineDb.execute(QStringLiteral("ALTER TABLE parameter ADD COLUMN datenbank INTEGER"));
    // What names no database was read by an earlier version for the database open at the station:
    // the series in progress go on there, and those waiting are taken once their cause is gone.
    const qint64 number = databaseNumber(onlineDb, main);
    onlineDb.execute(QStringLiteral("UPDATE online SET datenbank = ? WHERE datenbank IS NULL"), {number});
    onlineDb.execute(QStringLiteral("UPDATE ungelesen SET datenbank = ? WHERE datenbank IS NULL"), {number});
    onlineDb.execute(QStringLiteral("UPDATE OR REPLACE wartend SET datenbank = ? WHERE datenbank = 0"), {number});
    if (stationPlace) {
        // The station's one place in the file and its log were that database's too.
        onlineDb.execute(QStringLiteral("DELETE FROM parameter WHERE rowid <> (SELECT Min(rowid) FROM parameter)"));
        onlineDb.execute(QStringLiteral("UPDATE parameter SET datenbank = ?"), {number});
        onlineDb.execute(QStringLiteral("UPDATE datenbanken SET protokoll = ? WHERE id = ? AND protokoll IS NULL"),
                         {kLogFile, number});
    }
    onlineDb.execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS parameter_datenbank ON parameter (datenbank)"));
    // Each database's shots by their state: a tick finds what another keeps, and what waits, without
    // walking every shot.
    onlineDb.execute(QStringLiteral("DROP INDEX IF EXISTS online_serie"));
    onlineDb.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS online_teil ON online (datenbank, transferiert, UebungID, stichID,"
                                    " barcodeID)"));
    t.commit();
}

void convertEarlierReading(db::Connection& onlineDb, const QString& shotFile, const ColumnMap& columns)
{
    if (!db::exists(onlineDb, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'gelesen'")))
        return;
    QFile file(shotFile);
    if (!file.open(QIODevice::ReadOnly))
        return; // the parts wait for a file that can be read
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return;
    db::Transaction t(onlineDb);
    db::Statement line(onlineDb, QStringLiteral("INSERT INTO altgelesen (datenbank, barcodeID, stichID, zeile, fingerabdruck)"
                                                " VALUES (?, ?, ?, ?, ?)"));
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT id, datenbank, von, bis, summe FROM gelesen ORDER BY datenbank, von"))) {
        const qint64 from = r.at(2).toInt();
        const qint64 to = r.at(3).toInt();
        if (from < 0 || to <= from || to > bytes.size())
            continue;
        const QByteArrayView part = QByteArrayView(bytes).sliced(from, to - from);
        if (QCryptographicHash::hash(part, QCryptographicHash::Md5).toHex() != r.at(4).toString().toLatin1())
            continue;
        // Its complete lines: the rest of a line begun before it is none of them.
        qsizetype pos = 0;
        if (from > 0 && bytes.at(from - 1) != '\n')
            pos = part.contains('\n') ? part.indexOf('\n') + 1 : part.size();
        for (qsizetype nl; (nl = part.indexOf('\n', pos)) >= 0; pos = nl + 1) {
            const QByteArrayView raw = lineText(part, pos, nl);
            const QString text = shell::fromWindows1252(raw.toByteArray());
            line.execute({r.at(1), shotField(text, columns.startnr), shotField(text, columns.practice), text, lineFingerprint(raw)});
        }
        onlineDb.execute(QStringLiteral("DELETE FROM gelesen WHERE id = ?"), {r.at(0)});
    }
    if (!db::exists(onlineDb, QStringLiteral("SELECT 1 FROM gelesen")))
        onlineDb.execute(QStringLiteral("DROP TABLE gelesen"));
    t.commit();
}

namespace {

struct OpenFile {
    qint64 id = 0;       // the database's own id, 0 for a file without one
    QString path;        // canonical where it exists
    QString shown;       // as the person reads it
};

OpenFile openFileOf(db::Connection& main)
{
    const QFileInfo file(main.path());
    OpenFile f;
    f.id = main.scalar(QStringLiteral("PRAGMA application_id")).toInt();
    f.path = file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
    f.shown = QDir::toNativeSeparators(f.path);
    return f;
}

// The key of a copy's part of its own.
QString copyKey(const OpenFile& f)
{
    return QStringLiteral("id:%1 datei:%2").arg(f.id).arg(f.path);
}

// Whether the file under a path a part was read under still holds the database of the given id (the
// original beside a copy). Nothing there, or another database, is a file moved away; a file there that
// cannot be read is taken to hold it, so that nothing moves on a guess.
bool stillHolds(const QString& path, qint64 id)
{
    QFile file(QDir::fromNativeSeparators(path));
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayView("SQLite format 3", 16)))
        return false;
    return db::headerIdentity(reinterpret_cast<const unsigned char*>(header.constData())).id == quint32(id);
}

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
                            " (SELECT Count(*) FROM (SELECT DISTINCT barcodeID, stichID, UebungID FROM online o"
                            "  WHERE o.datenbank = d.id AND o.transferiert = 0)),"
                            " (SELECT Count(*) FROM ungelesen u WHERE u.datenbank = d.id)"
                            " FROM datenbanken d ORDER BY d.id"))) {
        Part p{r.at(0).toInt(), r.at(1).toString(), r.at(2).toString(), int(r.at(3).toInt()), int(r.at(4).toInt())};
        if (p.series > 0 || p.lines > 0)
            out.push_back(p);
    }
    return out;
}

bool partWaits(db::Connection& onlineDb, qint64 number)
{
    return db::exists(onlineDb, QStringLiteral("SELECT 1 FROM online WHERE datenbank = ? AND transferiert = 0"), {number})
        || db::exists(onlineDb, QStringLiteral("SELECT 1 FROM ungelesen WHERE datenbank = ?"), {number});
}

QString waitingLine(const WaitingElsewhere& w)
{
    const QString where = w.file.isEmpty() ? QStringLiteral("une base de données inconnue (version antérieure)") : w.file;
    QString line = QStringLiteral("%1: %2 série(s)").arg(where).arg(w.series);
    if (w.lines > 0)
        line += QStringLiteral(", %1 ligne(s) d'un indice de passage inconnu").arg(w.lines);
    return line;
}

} // namespace

qint64 databaseNumber(db::Connection& onlineDb, db::Connection& main)
{
    const OpenFile f = openFileOf(main);
    if (f.id != 0) {
        if (const std::optional<db::Row> own = onlineDb.queryOne(QStringLiteral("SELECT id FROM datenbanken WHERE schluessel = ?"),
                                                                 {copyKey(f)}))
            return own->at(0).toInt();
    }
    const QString key = f.id != 0 ? QStringLiteral("id:%1").arg(f.id) : QStringLiteral("datei:") + f.path;
    if (const std::optional<db::Row> known = onlineDb.queryOne(QStringLiteral("SELECT id, pfad FROM datenbanken WHERE schluessel = ?"),
                                                               {key})) {
        const qint64 number = known->at(0).toInt();
        const QString was = known->at(1).toString();
        if (was == f.shown)
            return number;
        // A moved file takes its part along: the path it was read under no longer holds it.
        if (f.id == 0 || !stillHolds(was, f.id)) {
            onlineDb.execute(QStringLiteral("UPDATE datenbanken SET pfad = ? WHERE id = ?"), {f.shown, number});
            return number;
        }
        // The database still lies there: this file is a copy. A copy that kept apart and was moved since
        // takes its own part along.
        const QString copies = QStringLiteral("id:%1 datei:").arg(f.id);
        for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT id, pfad FROM datenbanken WHERE substr(schluessel, 1, ?) = ?"),
                                               {copies.size(), copies}))
            if (!stillHolds(r.at(1).toString(), f.id)) {
                onlineDb.execute(QStringLiteral("UPDATE datenbanken SET schluessel = ?, pfad = ? WHERE id = ?"),
                                 {copyKey(f), f.shown, r.at(0)});
                return r.at(0).toInt();
            }
        // One that finds nothing waiting takes the part along; otherwise Start asks.
        if (!partWaits(onlineDb, number))
            onlineDb.execute(QStringLiteral("UPDATE datenbanken SET pfad = ? WHERE id = ?"), {f.shown, number});
        return number;
    }
    onlineDb.execute(QStringLiteral("INSERT INTO datenbanken (schluessel, pfad) VALUES (?, ?)"), {key, f.shown});
    return onlineDb.lastInsertId();
}

std::vector<WaitingElsewhere> waitingElsewhere(db::Connection& onlineDb, qint64 number)
{
    std::vector<WaitingElsewhere> out;
    for (const Part& p : waitingParts(onlineDb))
        if (p.number != number && !p.key.isEmpty()) {
            out.push_back({p.file, p.series, p.lines, p.number});
            for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT DISTINCT grund FROM wartend WHERE datenbank = ? AND grund IS NOT NULL"
                                                                  " ORDER BY grund"),
                                                   {p.number}))
                out.back().reasons << r.at(0).toString();
            out.back().inProgress = int(onlineDb
                                            .scalar(QStringLiteral("SELECT Count(*) FROM (SELECT DISTINCT barcodeID, stichID, UebungID"
                                                                   " FROM online o WHERE datenbank = ?1 AND transferiert = 0 AND NOT EXISTS"
                                                                   " (SELECT 1 FROM wartend w WHERE w.datenbank = ?1 AND w.barcodeID = o.barcodeID"
                                                                   " AND w.stichID = o.stichID AND w.UebungID = o.UebungID))"),
                                                    {p.number})
                                            .toInt());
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
    bool reasons = false;
    bool inProgress = false;
    for (const WaitingElsewhere& w : waiting) {
        lines << waitingLine(w);
        for (int i = 0; i < w.reasons.size() && i < kReasonsShown; ++i)
            lines << QStringLiteral("- ") + w.reasons[i];
        if (w.reasons.size() > kReasonsShown)
            lines << QStringLiteral("- … et %1 de plus").arg(w.reasons.size() - kReasonsShown);
        reasons = reasons || !w.reasons.isEmpty();
        inProgress = inProgress || w.inProgress > 0;
    }
    QString closing = QStringLiteral("Elles seront transférées quand cette base de données sera ouverte et le transfert démarré");
    if (reasons)
        closing += QStringLiteral(", celles en attente une fois leur cause levée");
    closing += QLatin1Char('.');
    // A series in progress there that the scoring system goes on with here is joined by the tick.
    if (inProgress)
        closing += QStringLiteral(" Une série en cours qui se poursuit dans celle-ci y est jointe.");
    lines << closing;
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
    // database beside a copy, which keeps apart once the person said so.
    const OpenFile f = openFileOf(main);
    const QString sameId = QStringLiteral("id:%1").arg(f.id);
    const auto otherDatabase = [&](const QString& key) {
        return !key.isEmpty() && (f.id == 0 || (key != sameId && !key.startsWith(sameId + QStringLiteral(" datei:"))));
    };
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT DISTINCT w.datenbank, d.pfad, w.barcodeID, w.stichID, w.grund,"
                                                          " d.schluessel FROM wartend w INNER JOIN datenbanken d ON d.id = w.datenbank"
                                                          " WHERE w.datenbank <> ? ORDER BY w.datenbank, w.barcodeID, w.stichID"),
                                           {number})) {
        const QString barcode = r.at(2).toString();
        if (r.at(4).toString() != notFoundLine(barcode) || !otherDatabase(r.at(5).toString()))
            continue;
        Claimable* c = entry(r.at(0).toInt(), r.at(1).toString(), barcode, QString::number(r.at(3).toInt()));
        if (c && c->shots == 0)
            c->shots = int(heldShots(onlineDb, c->part, barcode, c->stich).size());
    }
    // The lines a part keeps as shots, or as lines of a series it took: such a line is that part's, also
    // where an earlier version read it for that part too.
    std::map<qint64, std::set<qint64>> keptThere;
    const auto keeps = [&](qint64 part, qint64 print) {
        auto [it, fresh] = keptThere.try_emplace(part);
        if (fresh)
            for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT zeile FROM online WHERE datenbank = ?1 AND zeile IS NOT NULL"
                                                                  " UNION SELECT zeile FROM geschrieben WHERE datenbank = ?1"),
                                                   {part}))
                it->second.insert(r.at(0).toInt());
        return it->second.count(print) > 0;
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
        if (!otherDatabase(r.at(5).toString()))
            continue;
        const bool earlier = r.at(6).toBool();
        if (earlier && keeps(r.at(1).toInt(), r.at(8).toInt()))
            continue;
        const QString barcode = earlier ? r.at(7).toString() : shotField(r.at(4).toString(), columns.startnr);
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

void claim(db::Connection& onlineDb, qint64 number, const std::vector<PassageRow>& rows, const std::vector<Claimable>& found)
{
    db::Transaction t(onlineDb);
    for (const Claimable& c : found) {
        if (c.shots > 0)
            joinHere(onlineDb, number, rows, c.barcode, c.stich, {c.part});
        for (qint64 id : c.lines)
            onlineDb.execute(QStringLiteral("UPDATE ungelesen SET datenbank = ? WHERE id = ?"), {number, id});
        for (qint64 id : c.earlier) {
            onlineDb.execute(QStringLiteral("INSERT INTO ungelesen (stichID, zeile, fingerabdruck, datenbank)"
                                            " SELECT stichID, zeile, fingerabdruck, ? FROM altgelesen WHERE id = ?"),
                             {number, id});
            onlineDb.execute(QStringLiteral("DELETE FROM altgelesen WHERE id = ?"), {id});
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

QString logFileName(db::Connection& onlineDb, qint64 number)
{
    const std::optional<db::Row> row = onlineDb.queryOne(QStringLiteral("SELECT protokoll, pfad FROM datenbanken WHERE id = ?"), {number});
    if (!row)
        return kLogFile;
    if (!row->at(0).isNullOrEmpty())
        return row->at(0).toString();
    const QString base = CleanFileName(QFileInfo(QDir::fromNativeSeparators(row->at(1).toString())).completeBaseName());
    QString name = base.isEmpty() ? QStringLiteral("Online %1.log").arg(number) : QStringLiteral("Online %1.log").arg(base);
    // File names compare without regard to case on some systems.
    if (name.compare(kLogFile, Qt::CaseInsensitive) == 0
        || db::exists(onlineDb, QStringLiteral("SELECT 1 FROM datenbanken WHERE lower(protokoll) = lower(?) AND id <> ?"), {name, number}))
        name = QStringLiteral("Online %1 %2.log").arg(base).arg(number);
    onlineDb.execute(QStringLiteral("UPDATE datenbanken SET protokoll = ? WHERE id = ?"), {name, number});
    return name;
}

qint64 resumeLine(db::Connection& onlineDb, qint64 number)
{
    const std::optional<db::Row> row = onlineDb.queryOne(QStringLiteral("SELECT Anzahl FROM parameter WHERE datenbank = ?"), {number});
    return row ? std::max<qint64>(1, row->at(0).toInt()) : 1;
}

KeptMaps keptMaps(db::Connection& onlineDb, qint64 number)
{
    KeptMaps maps;
    if (const std::optional<db::Row> row = onlineDb.queryOne(QStringLiteral("SELECT Spalten FROM parameter WHERE datenbank = ?"), {number})) {
        const QStringList spalten = row->at(0).toString().split(QLatin1Char(';'));
        if (spalten.size() == 7)
            maps.spalten = spalten;
    }
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT UebungID, stichID, vonSchuss, bisSchuss, tiefVon, tiefBis, Coupe"
                                                          " FROM stichzuordnung WHERE datenbank = ?"),
                                           {number}))
        maps.stich[r.at(0).toInt()] = {r.at(1).toString(), r.at(2).toString(), r.at(3).toString(), r.at(4).toString(),
                                       r.at(5).toString(), r.at(6).toString()};
    return maps;
}

void keepMaps(db::Connection& onlineDb, qint64 number, const MapTexts& maps)
{
    db::Transaction t(onlineDb);
    onlineDb.execute(QStringLiteral("INSERT INTO parameter (datenbank, Spalten) VALUES (?, ?)"
                                    " ON CONFLICT (datenbank) DO UPDATE SET Spalten = excluded.Spalten"),
                     {number, maps.spalten.mid(1, 7).join(QLatin1Char(';'))});
    std::map<qint64, db::Value> keptFor;
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT UebungID, Coupe FROM stichzuordnung WHERE datenbank = ?"), {number}))
        keptFor[r.at(0).toInt()] = r.at(1);
    onlineDb.execute(QStringLiteral("DELETE FROM stichzuordnung WHERE datenbank = ?"), {number});
    db::Statement row(onlineDb, QStringLiteral("INSERT OR REPLACE INTO stichzuordnung (datenbank, UebungID, stichID, vonSchuss,"
                                               " bisSchuss, tiefVon, tiefBis, Coupe) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (QStringList r : maps.stich) {
        bool ok = false;
        const qint64 uebungID = r.value(0).toLongLong(&ok);
        if (!ok)
            continue; // the empty row of a festival without exercises
        while (r.size() < 8)
            r << QString();
        row.execute({number, uebungID, r[2], r[3], r[4], r[5], r[6], rangesFit(r) ? db::Value(r[7]) : keptFor[uebungID]});
    }
    t.commit();
}

void startAnew(db::Connection& onlineDb, db::Connection& main, const QString& logPath, qint64 number)
{
    // What an earlier version read for it of a start number none of its shooters has: it cannot have
    // written that, and withholds it no longer. Start numbers are matched as the transfer matches them.
    QStringList strangers;
    if (db::exists(onlineDb, QStringLiteral("SELECT 1 FROM altgelesen WHERE datenbank = ?"), {number})) {
        std::set<QString> barcodes;
        for (const db::Row& r : main.query(QStringLiteral("SELECT barcode FROM schuetzen WHERE barcode IS NOT NULL")))
            barcodes.insert(r.at(0).toString());
        for (const db::Row& r : onlineDb.query(
                 QStringLiteral("SELECT DISTINCT Coalesce(barcodeID, '') FROM altgelesen WHERE datenbank = ?"), {number}))
            if (!barcodes.count(r.at(0).toString()))
                strangers << r.at(0).toString();
    }
    {
        db::Transaction t(onlineDb);
        for (const QString& barcode : strangers)
            onlineDb.execute(QStringLiteral("DELETE FROM altgelesen WHERE datenbank = ? AND Coalesce(barcodeID, '') = ?"), {number, barcode});
        // The lines of the series it took stay its own: written into it, they are never read for another.
        onlineDb.execute(QStringLiteral("INSERT INTO geschrieben (datenbank, zeile, anzahl)"
                                        " SELECT ?1, zeile, Max(n) FROM (SELECT zeile, Count(*) AS n FROM online"
                                        "  WHERE datenbank = ?1 AND transferiert <> 0 AND zeile IS NOT NULL GROUP BY zeile, UebungID)"
                                        " GROUP BY zeile"
                                        " ON CONFLICT (datenbank, zeile) DO UPDATE SET anzahl = Max(anzahl, excluded.anzahl)"),
                         {number});
        onlineDb.execute(QStringLiteral("DELETE FROM online WHERE datenbank = ?"), {number});
        onlineDb.execute(QStringLiteral("DELETE FROM wartend WHERE datenbank = ?"), {number});
        onlineDb.execute(QStringLiteral("DELETE FROM ungelesen WHERE datenbank = ?"), {number});
        onlineDb.execute(QStringLiteral("INSERT INTO parameter (datenbank, Anzahl, Versatz, Pruefsumme) VALUES (?, 1, 0, '')"
                                        " ON CONFLICT (datenbank) DO UPDATE SET Anzahl = 1, Versatz = 0, Pruefsumme = ''"),
                         {number});
        t.commit();
    }
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw shell::FileError(QStringLiteral("%1 ne peut pas être vidé: %2").arg(logPath, log.errorString()));
}

QString startListLine(const QString& barcode, const QString& namen, const QString& vorname)
{
    return QLatin1Char(';') + barcode + QLatin1Char(';') + namen + QLatin1Char(';') + vorname
        + QStringLiteral(";;;0;0;;;0;0;;0;0;0");
}

void writeStartList(db::Connection& main, const QString& path)
{
    const std::vector<db::Row> rows = main.query(
        QStringLiteral("SELECT schuetzen.barcode, schuetzen.namen, schuetzen.vorname From schuetzen ORDER BY schuetzen.barcode"));
    shell::writeLinesAsMade(path, [&](shell::EncodedLines& out) {
        for (const db::Row& r : rows)
            out << startListLine(r.at(0).toString(), r.at(1).toString(), r.at(2).toString());
        return true;
    });
}

QString stampNow()
{
    const QDateTime now = ui::Ui().now();
    return ShortDate(now.date()) + QLatin1Char(' ') + LongTime(now.time());
}

TickResult runTick(db::Connection& onlineDb, db::Connection& main, const TickSetup& setup, TickHost& host)
{
    TickResult result;
    TickLog log(setup.logPath, host);
    log.both(QStringLiteral("Temps de démarrage: ") + stampNow());
    host.events();
    qint64 number = setup.database;
    if (number != 0 || guardedImport(log, [&] { number = databaseNumber(onlineDb, main); })) {
        if (setup.format == 0)
            guardedImport(log, [&] { readPhase(onlineDb, number, setup, log, host, result); });
        guardedImport(log, [&] { joinSplitSeries(onlineDb, main, number, setup, log); });
        guardedImport(log, [&] {
            Transfer transfer(onlineDb, main, number, setup, log, host, result);
            transfer.run();
        });
    }
    log.both(QStringLiteral("Process fin: ") + stampNow());
    return result;
}

} // namespace online
