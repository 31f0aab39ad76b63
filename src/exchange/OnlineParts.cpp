/*
 * Ties the open database to its numbered part in the online database. A part is a row of
 * datenbanken; its key is id:N for a database with an application id, datei:PATH for one without,
 * or id:N datei:PATH for a copy that keeps apart, and pfad is the path it is looked for under.
 * databaseNumber finds or creates that row, and its number then selects the rows behind the log
 * name, the resume line and the start anew. stillHolds, which looks into the file itself, decides
 * both whether a moved file takes its part along and how another part stands beside the open one.
 */
#include "exchange/OnlineLedger.h"
#include "exchange/OnlineLines.h"
#include "exchange/OnlineParts.h"

#include "app/Converters.h"
#include "platform/db/Connection.h"
#include "platform/db/FileIdentity.h"
#include "platform/db/Functions.h"
#include "platform/shell/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace online {

// An application_id of 0 is SQLite's default and counts here as having no id, so such a database
// is known by its path alone. canonicalFilePath is empty when the file does not exist, hence the
// absolute path in its place. Keys are built from `path`, with forward slashes; `shown` has the
// system's separators and is the form stored in and compared with pfad.
OpenFile openFileOf(db::Connection& main)
{
    const QFileInfo file(main.path());
    OpenFile f;
    f.id = main.scalar(QStringLiteral("PRAGMA application_id")).toInt();
    f.path = file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
    f.shown = QDir::toNativeSeparators(f.path);
    return f;
}

// For id 77 at C:/a/b.db this gives "id:77 datei:C:/a/b.db". keyId relies on the blank after the
// number, and databaseNumber searches by the part before the path, so the form must change in all
// three places or in none.
QString copyKey(const OpenFile& f)
{
    return QStringLiteral("id:%1 datei:%2").arg(f.id).arg(f.path);
}

// True while the file at the path is a SQLite database with this application id. It reads the
// file's bytes without opening it as a database.
bool stillHolds(const QString& path, qint64 id)
{
    QFile file(QDir::fromNativeSeparators(path));
    if (!file.exists())
        return false;
    // A file that exists but cannot be opened, locked for instance, counts as still holding the
    // database: its part is then neither moved to another path nor reported lost on mere doubt.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayView("SQLite format 3", 16)))
        return false;
    return db::headerIdentity(reinterpret_cast<const unsigned char*>(header.constData())).id == quint32(id);
}

namespace {

// The id in a part's key ("id:N", or "id:N datei:PATH" for a copy that keeps apart); 0 for none.
qint64 keyId(const QString& key)
{
    // "id:77 datei:C:/a/b.db" loses its first three characters and is cut at the first blank,
    // which leaves 77. A key of the form datei:PATH gives 0, as does text that is no number.
    return key.startsWith(QLatin1String("id:")) ? key.mid(3).section(QLatin1Char(' '), 0, 0).toLongLong() : 0;
}

} // namespace

// Whether the file a part belongs to is gone from its path. A key with an id needs that very
// database there, so another database put under the same name counts as lost; a key without one
// can only be checked for the file's existence. An empty key names no file and is never lost,
// which is why standingFor tests for it separately.
bool lostFile(const QString& key, const QString& path)
{
    if (key.isEmpty())
        return false;
    if (const qint64 id = keyId(key))
        return !stillHolds(path, id);
    return !QFile::exists(QDir::fromNativeSeparators(path));
}

namespace {

// How a part stands beside a database of the given own id (0: none).
Standing standingFor(db::Connection& onlineDb, qint64 openId, qint64 part)
{
    // The order of the tests matters: a part whose file is gone is asked about even if it has the
    // id of the open database. KeptApart is left for a file that is still there and shares that
    // id, so one is a copy of the other. A number without a row is Free.
    const std::optional<db::Row> r = onlineDb.queryOne(QStringLiteral("SELECT schluessel, pfad FROM datenbanken WHERE id = ?"), {part});
    if (!r)
        return Standing::Free;
    const QString key = r->at(0).toString();
    if (key.isEmpty() || lostFile(key, r->at(1).toString()))
        return Standing::Asked;
    return openId != 0 && keyId(key) == openId ? Standing::KeptApart : Standing::Free;
}

} // namespace

// Takes the id from the open file itself; standingBeside takes it from the key stored for the open
// part and so needs no connection to the database.
Standing standingAtStart(db::Connection& onlineDb, const OpenFile& open, qint64 part)
{
    return standingFor(onlineDb, open.id, part);
}

// Where the open part's key is a path alone, keyId gives 0 and the answer can be Asked or Free but
// not KeptApart.
Standing standingBeside(db::Connection& onlineDb, qint64 open, qint64 part)
{
    return standingFor(onlineDb,
                       keyId(onlineDb.scalar(QStringLiteral("SELECT schluessel FROM datenbanken WHERE id = ?"), {open}).toString()),
                       part);
}

// For display: a part without a path yields a French phrase, so the result must not be used as a
// file name.
QString partPath(db::Connection& onlineDb, qint64 part)
{
    const QString path = onlineDb.scalar(QStringLiteral("SELECT pfad FROM datenbanken WHERE id = ?"), {part}).toString();
    return path.isEmpty() ? QStringLiteral("une base de données inconnue (version antérieure)") : path;
}

// The barcode is compared as it is stored, not through startNumber as in LinesByShooter::who.
// Where several shooters share one, the lowest UserID wins.
QString whoIs(db::Connection& main, const QString& barcode)
{
    if (const std::optional<db::Row> s = main.queryOne(
            QStringLiteral("SELECT namen, vorname FROM schuetzen WHERE barcode = ? ORDER BY UserID LIMIT 1"), {barcode}))
        return QStringLiteral("Schütze %1 %2").arg(s->at(0).toString(), s->at(1).toString());
    return QStringLiteral("Code de bar %1").arg(barcode);
}

QString notFoundLine(const QString& barcode)
{
    return QStringLiteral("Tireur avec un code de bar %1 non trouvé!").arg(barcode);
}

namespace {

// writtenNowhere recognises a line by this ending alone. Lines already written with an older
// wording would no longer be recognised if the text changed, and a message that is to count must
// end with it exactly.
const QString kNowhere = QStringLiteral("; elle n'est transférée dans aucune base de données!");

} // namespace

QString letGoLine(const QString& who, int shots, const QString& exercise)
{
    return QStringLiteral("%1: la série du %2 a perdu %3 coup(s), abandonné(s) au démarrage")
               .arg(who, exercise)
               .arg(shots)
           + kNowhere;
}

QString brokenLine(const QString& who, int shots, const QString& exercise)
{
    return QStringLiteral("%1: la série du %2 n'a que %3 coup(s) avant une série déjà transférée")
               .arg(who, exercise)
               .arg(shots)
           + kNowhere;
}

// Lacks the ending kNowhere, so writtenNowhere is false for it: the series is held back for now,
// not given up.
QString afterLine(const QString& who, const QString& exercise)
{
    return QStringLiteral("%1: la série du %2 qui suit sa série partagée n'est transférée qu'une fois celle-ci reprise"
                          " dans une base de données à son démarrage!")
        .arg(who, exercise);
}

bool writtenNowhere(const QString& line)
{
    return line.endsWith(kNowhere);
}

LinesByShooter::LinesByShooter(db::Connection& main, const std::vector<PassageRow>& rows)
    : m_main(main)
    , m_rows(rows)
{
}

// Adds a line to the entry of its start number, code and kind. m_index gives the entry's position,
// so entries stay in the order they were first met: lines A, B, A make entry A with two lines,
// then B with one, and m_lines is 3.
void LinesByShooter::add(const QString& startnr, const QString& code, const QString& kind, double points)
{
    const auto [it, fresh] = m_index.try_emplace({startnr, code, kind}, m_entries.size());
    if (fresh)
        m_entries.push_back({startnr, code, kind});
    Entry& e = m_entries[it->second];
    ++e.lines;
    e.points += points;
    ++m_lines;
}

// Expects a start number as startNumber returns it, since the names are stored under that form.
// The shooters are read at the first call and kept, so a shooter entered later is not seen by this
// object.
QString LinesByShooter::who(const QString& startnr)
{
    if (!m_shootersRead) {
        // try_emplace keeps the first name for a start number, so the ascending order makes the
        // lowest UserID win, also where two different barcodes come down to the same start number.
        for (const db::Row& r :
             m_main.query(QStringLiteral("SELECT barcode, namen, vorname FROM schuetzen WHERE barcode IS NOT NULL ORDER BY UserID")))
            m_shooters.try_emplace(startNumber(r.at(0).toString()), r.at(1).toString() + QLatin1Char(' ') + r.at(2).toString());
        m_shootersRead = true;
    }
    const auto it = m_shooters.find(startnr);
    return it == m_shooters.end() ? QStringLiteral("code de bar %1").arg(startnr)
                                  : QStringLiteral("%1 (code de bar %2)").arg(it->second, startnr);
}

// Several exercises may share a code; the first in the order of the rows gives its description.
// `length` is only there because rowsOfCode needs somewhere to put it.
QString LinesByShooter::heading(const Entry& e, const QString& unit)
{
    int length = 0;
    const std::vector<const PassageRow*> exercises = rowsOfCode(m_rows, e.code, length);
    return QStringLiteral("%1, %2: %3 %4")
        .arg(who(e.startnr),
             exercises.empty() ? QStringLiteral("indice de passage %1").arg(e.code) : exercises.front()->description)
        .arg(e.lines)
        .arg(unit);
}

// The pointers lead into `rows` and hold only while that vector lives unchanged. `length` is
// overwritten with the largest coupe of the matching rows: 10 and 40 give 40, no match gives 0.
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

namespace {

// Something waits when the part has a shot in state 0 or any unread line; shots taken or let go do
// not count.
bool partWaits(db::Connection& onlineDb, qint64 number)
{
    return db::exists(onlineDb, QStringLiteral("SELECT 1 FROM online WHERE datenbank = ? AND transferiert = 0"), {number})
        || db::exists(onlineDb, QStringLiteral("SELECT 1 FROM ungelesen WHERE datenbank = ?"), {number});
}

} // namespace

// Finds the open database's part, or creates one. It may also update the stored path or key, so it
// is no mere lookup.
qint64 databaseNumber(db::Connection& onlineDb, db::Connection& main)
{
    const OpenFile f = openFileOf(main);
    if (f.id != 0) {
        // Asked first because a copy that keeps apart has the same id as its original: the plain
        // key id:N would find the original's part.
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
            // Without an id the key already matched by path, so it is the same file and only pfad
            // needs renewing. With an id, the old path has just been found not to hold the
            // database.
            onlineDb.execute(QStringLiteral("UPDATE datenbanken SET pfad = ? WHERE id = ?"), {f.shown, number});
            return number;
        }
        // The database still lies there: this file is a copy. A copy that kept apart and was moved since
        // takes its own part along.
        const QString copies = QStringLiteral("id:%1 datei:").arg(f.id);
        // The compared prefix ends after "datei:", so for id 7 neither the plain key "id:7" nor
        // "id:77 datei:..." matches, only copies of that very id.
        for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT id, pfad FROM datenbanken WHERE substr(schluessel, 1, ?) = ?"),
                                               {copies.size(), copies}))
            if (!stillHolds(r.at(1).toString(), f.id)) {
                // Key and path change together: the key contains the path, and the next call finds
                // this part through copyKey.
                onlineDb.execute(QStringLiteral("UPDATE datenbanken SET schluessel = ?, pfad = ? WHERE id = ?"),
                                 {copyKey(f), f.shown, r.at(0)});
                return r.at(0).toInt();
            }
        // One that finds nothing waiting takes the part along; otherwise Start asks.
        if (!partWaits(onlineDb, number))
            onlineDb.execute(QStringLiteral("UPDATE datenbanken SET pfad = ? WHERE id = ?"), {f.shown, number});
        // Where something waits, pfad still names the other file, and both files get the same
        // number until the question is settled.
        return number;
    }
    onlineDb.execute(QStringLiteral("INSERT INTO datenbanken (schluessel, pfad) VALUES (?, ?)"), {key, f.shown});
    return onlineDb.lastInsertId();
}

// The name is settled at the first call and stored, so it stays the same when the database is
// moved or renamed later. D:\club\Liga.db gives "Online Liga.log", or "Online Liga 4.log" for part
// 4 if another part already has that name. A number without a row gets kLogFile, and nothing is
// stored.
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
    // Stored at once, so that the check above finds the name taken when another part asks for its
    // own.
    onlineDb.execute(QStringLiteral("UPDATE datenbanken SET protokoll = ? WHERE id = ?"), {name, number});
    return name;
}

// Lines count from 1: a missing row or a stored 0 gives 1, a stored 57 gives 57.
qint64 resumeLine(db::Connection& onlineDb, qint64 number)
{
    const std::optional<db::Row> row = onlineDb.queryOne(QStringLiteral("SELECT Anzahl FROM parameter WHERE datenbank = ?"), {number});
    return row ? std::max<qint64>(1, row->at(0).toInt()) : 1;
}

// Puts a part back to the first line of the file. `notHeld` carries row ids of online (shots) and
// ungelesen (lines) that the file to be read does not hold; `keep` says whether they go on
// waiting. The steps inside the transaction depend on their order, since later ones delete what
// earlier ones copy or mark.
void startAnew(db::Connection& onlineDb, db::Connection& main, const QString& logPath, qint64 number,
               const LetGo& notHeld, bool keep)
{
    // What an earlier version read for it of a start number none of its shooters has: it cannot have
    // written that, and withholds it no longer. Start numbers are read as the transfer reads them.
    QStringList strangers;
    if (db::exists(onlineDb, QStringLiteral("SELECT 1 FROM altgelesen WHERE datenbank = ?"), {number})) {
        std::set<QString> barcodes;
        for (const db::Row& r : main.query(QStringLiteral("SELECT barcode FROM schuetzen WHERE barcode IS NOT NULL")))
            barcodes.insert(startNumber(r.at(0).toString()));
        // Strangers are judged by their start number but collected as stored, because the DELETE
        // below compares the stored text. A missing barcodeID is handled as an empty one in both
        // places.
        for (const db::Row& r : onlineDb.query(
                 QStringLiteral("SELECT DISTINCT Coalesce(barcodeID, '') FROM altgelesen WHERE datenbank = ?"), {number}))
            if (!barcodes.count(startNumber(r.at(0).toString())))
                strangers << r.at(0).toString();
    }
    // Builds a JSON array for json_each, such as [3,8]. No ids give [], and NOT IN an empty list
    // is true for every row, so the deletes below then spare nothing.
    const auto list = [](const auto& ids) {
        QStringList texts;
        for (const qint64 id : ids)
            texts << QString::number(id);
        return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
    };
    {
        db::Transaction t(onlineDb);
        for (const QString& barcode : strangers)
            onlineDb.execute(QStringLiteral("DELETE FROM altgelesen WHERE datenbank = ? AND Coalesce(barcodeID, '') = ?"), {number, barcode});
        // The shots of the series it took stay its own, as taken before this start: written into it,
        // their lines are never read for another. A line taken again since is kept once.
        onlineDb.execute(QStringLiteral("DELETE FROM online WHERE datenbank = ?1 AND transferiert = 2 AND EXISTS (SELECT 1 FROM online o"
                                        " WHERE o.datenbank = ?1 AND o.transferiert = -1 AND o.UebungID = online.UebungID"
                                        " AND (o.stelle = online.stelle AND o.kette = online.kette"
                                        "  OR online.stelle IS NULL AND o.zeile = online.zeile))"),
                         {number});
        // Must follow the delete above, which tells the older taking (2) from the newer (-1). If
        // both have place 40, the same chain and the same exercise, the 2 is deleted and the -1
        // becomes 2, leaving one row. In state 2 the line still counts as kept towards other
        // parts, while passesOver lets this part read it again.
        onlineDb.execute(QStringLiteral("UPDATE online SET transferiert = 2 WHERE datenbank = ? AND transferiert = -1"), {number});
        // What the file read again does not hold stays waiting where the person keeps it; let go, a shot
        // keeps its place as one let go, which every cut passes over as never read (a shot without a place
        // has none to keep).
        if (!keep) {
            // Must come before the delete of waiting shots, which would otherwise remove these
            // rows too. In state 3 they no longer count as kept by a part, but ownLetGo finds them
            // and marks their lines as let go. Those without a place stay in state 0 and are
            // deleted.
            onlineDb.execute(
                QStringLiteral("UPDATE online SET transferiert = 3 WHERE datenbank = ? AND transferiert = 0"
                               " AND stelle IS NOT NULL AND id IN (SELECT value FROM json_each(?))"),
                {number, list(notHeld.shots)});
        }
        // What the file read again brings back keeps the reading that brought it first.
        onlineDb.execute(QStringLiteral("INSERT OR IGNORE INTO wiedergelesen (datenbank, datei, stelle, kette, lesung)"
                                        " SELECT datenbank, datei, stelle, kette, lesung FROM online WHERE datenbank = ?1"
                                        " AND transferiert = 0 AND datei IS NOT NULL AND stelle IS NOT NULL AND lesung IS NOT NULL"
                                        " AND id NOT IN (SELECT value FROM json_each(?2))"
                                        " UNION ALL SELECT datenbank, datei, stelle, kette, lesung FROM ungelesen WHERE datenbank = ?1"
                                        " AND datei IS NOT NULL AND stelle IS NOT NULL AND lesung IS NOT NULL"
                                        " AND id NOT IN (SELECT value FROM json_each(?3))"),
                         {number, keep ? list(notHeld.shots) : QStringLiteral("[]"),
                          keep ? list(notHeld.lines) : QStringLiteral("[]")});
        // Comes after the copy into wiedergelesen, which reads these same rows. With keep and
        // shots 3 and 8 not held, all waiting shots but those two go; without keep, all of them.
        onlineDb.execute(QStringLiteral("DELETE FROM online WHERE datenbank = ? AND transferiert = 0"
                                        " AND id NOT IN (SELECT value FROM json_each(?))"),
                         {number, keep ? list(notHeld.shots) : QStringLiteral("[]")});
        onlineDb.execute(QStringLiteral("DELETE FROM wartend WHERE datenbank = ?"), {number});
        // What was taken for a shot sent again, by an earlier version too, is read again from the first
        // line, judged as every line is.
        onlineDb.execute(QStringLiteral("DELETE FROM altwiederholt WHERE datenbank = ?"), {number});
        onlineDb.execute(QStringLiteral("DELETE FROM wiederholt WHERE datenbank = ?"), {number});
        // Its series run through the files it reads from now on; where it keeps waiting shots, they go on
        // from the files before.
        if (!keep || notHeld.empty())
            onlineDb.execute(QStringLiteral("DELETE FROM lesungen WHERE datenbank = ?"), {number});
        // Unread lines follow the same rule as the shots, but have no state for being let go:
        // without keep they are all deleted.
        onlineDb.execute(
            QStringLiteral("DELETE FROM ungelesen WHERE datenbank = ? AND id NOT IN (SELECT value FROM json_each(?))"),
            {number, keep ? list(notHeld.lines) : QStringLiteral("[]")});
        // Creates the row or resets it, so resumeLine gives 1 afterwards. Offset, checksum and
        // chain go back with the line number, as they describe the position just given up.
        onlineDb.execute(QStringLiteral("INSERT INTO parameter (datenbank, Anzahl, Versatz, Pruefsumme, Kette) VALUES (?, 1, 0, '', NULL)"
                                        " ON CONFLICT (datenbank) DO UPDATE SET Anzahl = 1, Versatz = 0, Pruefsumme = '', Kette = NULL"),
                         {number});
        // The log is emptied only after this, because a file cannot be rolled back: if a statement
        // above fails, the old log is still there. If emptying it fails, the FileError reaches a
        // caller whose part has already been reset.
        t.commit();
    }
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw shell::FileError(QStringLiteral("%1 ne peut pas être vidé: %2").arg(logPath, log.errorString()));
}

} // namespace online
