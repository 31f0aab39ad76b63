/*
 * Keeps in the database what was read of each shot-data file, so that a later reading can tell
 * known lines from new ones. A file finds its record by content: the record's length and chain are
 * tested against the file's beginning, while the path is only noted. fileRecord finds or makes the
 * record and appends the new lines in packed chunks, which readLines unpacks again, all or none.
 * goOnLooking hands the kept look to the file, and keepLook later asks the file for its look and
 * writes that back under the record's id.
 */
#include "exchange/OnlineFiles.h"

#include "exchange/OnlineLedger.h"
#include "exchange/OnlineLines.h"
#include "platform/db/Connection.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <optional>
#include <set>

namespace online {

namespace {

// A record's lines as one chunk of text: place, chain and fingerprint of each, eight bytes each.
constexpr qsizetype kReadLineBytes = 24;

// Packs the lines from `from` up to but not including `to`. Little-endian order is fixed so that
// readLines gets the same numbers on every machine. As 24 bytes divide by three, each line becomes
// 32 base64 characters without padding: a chunk of 2048 lines is 49152 bytes, or 65536 characters.
QString packedLines(const ShotFile& file, size_t from, size_t to)
{
    // The bytes start uninitialised; the three writes of eight bytes per line fill them
    // completely, so a change of the layout must change kReadLineBytes too.
    QByteArray bytes(qsizetype(to - from) * kReadLineBytes, Qt::Uninitialized);
    char* out = bytes.data();
    for (size_t i = from; i < to; ++i, out += kReadLineBytes) {
        qToLittleEndian<qint64>(file.lines()[i].place, out);
        qToLittleEndian<qint64>(file.lines()[i].chain, out + 8);
        qToLittleEndian<qint64>(file.print(i), out + 16);
    }
    return QString::fromLatin1(bytes.toBase64());
}

// The lines of a file from line `from` on into its record, which keeps the lines before them; in chunks of
// a few thousand lines, so that no reading asks much memory at once.
void keepLinesRead(db::Connection& onlineDb, qint64 datei, const ShotFile& file, size_t from)
{
    constexpr size_t kChunk = 2048;
    db::Statement insert(onlineDb, QStringLiteral("INSERT INTO dateizeilen (datei, von, zeilen) VALUES (?, ?, ?)"));
    for (size_t at = from; at < file.size(); at += kChunk)
        insert.execute({datei, qint64(at), packedLines(file, at, std::min(file.size(), at + kChunk))});
    // The count covers the whole record, the lines before `from` included; readLines checks the
    // unpacked lines against it.
    onlineDb.execute(QStringLiteral("UPDATE dateien SET zeilen = ? WHERE id = ?"), {qint64(file.size()), datei});
}

// The record a file begins with that holds the most of it.
struct Begun {
    qint64 id = 0;
    qint64 length = 0;
    qint64 lines = 0; // the lines read it keeps
};

// Several records can match, for instance one of 100 and one of 200 bytes that both open the same
// file; the longer wins. Among equal lengths the lowest id stays, as the comparison is strict and
// the rows come by id.
std::optional<Begun> longestBegun(db::Connection& onlineDb, const ShotFile& file)
{
    std::optional<Begun> found;
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT id, laenge, kette, zeilen FROM dateien ORDER BY id")))
        if (file.beginsWith(r.at(1).toInt(), r.at(2).toInt()) && (!found || r.at(1).toInt() > found->length))
            found = Begun{r.at(0).toInt(), r.at(1).toInt(), r.at(3).toInt()};
    return found;
}

// The column map as one text, which goOnLooking compares to see whether a kept look was made with
// the same columns. The default map gives 1;2;3;5;28;17;22. Another order here would make the
// looks already kept unusable.
QString columnsText(const ColumnMap& c)
{
    return QStringList{QString::number(c.startnr),   QString::number(c.primary), QString::number(c.matchshot),
                       QString::number(c.secondary), QString::number(c.practice), QString::number(c.insdel),
                       QString::number(c.logtype)}
        .join(QLatin1Char(';'));
}

QString fieldsText(const std::vector<int>& fields)
{
    QStringList out;
    for (const int n : fields)
        out << QString::number(n);
    return out.join(QLatin1Char(';'));
}

// The reverse of fieldsText. Skipping empty parts matters for an empty list: its text is empty,
// and would otherwise come back as one field 0.
std::vector<int> fieldsFrom(const QString& text)
{
    std::vector<int> out;
    for (const QString& n : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out.push_back(n.toInt());
    return out;
}

// The codes of a record's look, as kept.
std::vector<Look::Code> codesKept(db::Connection& onlineDb, qint64 datei)
{
    std::vector<Look::Code> out;
    for (const db::Row& r :
         onlineDb.query(QStringLiteral("SELECT stichID, paare, gleich, felder FROM blick WHERE datei = ? ORDER BY rowid"), {datei}))
        out.push_back({r.at(0).toString().toLatin1(), r.at(1).toInt(), r.at(2).toInt(), fieldsFrom(r.at(3).toString())});
    return out;
}

} // namespace

qint64 fileRecord(db::Connection& onlineDb, const ShotFile& file)
{
    if (file.size() == 0)
        return 0;
    const qint64 end = file.lines().back().end;
    const qint64 chain = file.chainBefore(file.size());
    const std::optional<Begun> found = longestBegun(onlineDb, file);
    if (!found) {
        onlineDb.execute(QStringLiteral("INSERT INTO dateien (laenge, kette, pfad) VALUES (?, ?, ?)"),
                         {end, chain, file.path()});
        const qint64 id = onlineDb.lastInsertId();
        keepLinesRead(onlineDb, id, file, 0);
        return id;
    }
    if (end > found->length)
        onlineDb.execute(QStringLiteral("UPDATE dateien SET laenge = ?, kette = ? WHERE id = ?"), {end, chain, found->id});
    // IS NOT also compares with NULL, so a record without a path gets one, and an unchanged path
    // causes no write.
    onlineDb.execute(QStringLiteral("UPDATE dateien SET pfad = ? WHERE id = ? AND pfad IS NOT ?"), {file.path(), found->id, file.path()});
    // A record an earlier version made keeps no lines yet: they are all kept now, while the file holds them.
    if (found->lines < qint64(file.size()))
        keepLinesRead(onlineDb, found->id, file, size_t(found->lines));
    return found->id;
}

// Unlike longestBegun this gives every matching record, because a line may have been kept under a
// shorter record that the file also begins with.
std::set<qint64> recordsBegun(db::Connection& onlineDb, const ShotFile& file)
{
    std::set<qint64> out;
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT id, laenge, kette FROM dateien")))
        if (file.beginsWith(r.at(1).toInt(), r.at(2).toInt()))
            out.insert(r.at(0).toInt());
    return out;
}

std::optional<size_t> heldIn(const ShotFile& file, const std::set<qint64>& begun, const db::Value& datei,
                             const db::Value& place, const db::Value& chain)
{
    if (!datei.isNull() && !begun.count(datei.toInt()))
        return std::nullopt;
    return file.holding(place, chain);
}

// An empty result means the lines cannot be relied on as complete; a caller never gets a part of
// them.
std::vector<ReadLine> readLines(db::Connection& onlineDb, qint64 datei)
{
    std::vector<ReadLine> out;
    const std::optional<db::Row> record
        = onlineDb.queryOne(QStringLiteral("SELECT zeilen FROM dateien WHERE id = ?"), {datei});
    if (!record || record->at(0).toInt() <= 0)
        return out;
    for (const db::Row& r : onlineDb.query(
             QStringLiteral("SELECT von, zeilen FROM dateizeilen WHERE datei = ? ORDER BY von"), {datei})) {
        if (r.at(0).toInt() != qint64(out.size()))
            return {}; // a gap: not every line is kept
        const QByteArray bytes = QByteArray::fromBase64(r.at(1).toString().toLatin1());
        for (qsizetype k = 0; k + kReadLineBytes <= bytes.size(); k += kReadLineBytes)
            out.push_back({qFromLittleEndian<qint64>(bytes.constData() + k), qFromLittleEndian<qint64>(bytes.constData() + k + 8),
                           qFromLittleEndian<qint64>(bytes.constData() + k + 16)});
    }
    // A missing last chunk leaves no gap to notice, and a chunk cut short loses its incomplete
    // line in the loop above; the count finds both.
    if (qint64(out.size()) != record->at(0).toInt())
        return {};
    return out;
}

void keepRewrittenLines(db::Connection& onlineDb, qint64 datei, const ShotFile& file)
{
    onlineDb.execute(QStringLiteral("DELETE FROM dateizeilen WHERE datei = ?"), {datei});
    keepLinesRead(onlineDb, datei, file, 0);
}

// Restores the kept look without walking the new lines. Whenever a condition fails it returns with
// the file untouched.
void goOnLooking(db::Connection& onlineDb, const ShotFile& file, const ColumnMap& columns)
{
    const std::optional<Begun> begun = longestBegun(onlineDb, file);
    if (!begun)
        return;
    const std::optional<db::Row> kept = onlineDb.queryOne(
        QStringLiteral("SELECT blick, blickspalten FROM dateien WHERE id = ?"), {begun->id});
    // A look made with other columns read other values, and one that reaches beyond the record's
    // length covers lines that the match with this file does not vouch for.
    if (!kept || kept->at(0).isNull() || kept->at(1).toString() != columnsText(columns) || kept->at(0).toInt() > begun->length)
        return;
    // The look's end is kept as a place in the file; this turns it into the index of the first
    // line not walked yet.
    const std::optional<size_t> walked = file.boundaryAt(kept->at(0).toInt());
    if (!walked)
        return;
    const Look::LineAt lineAt = [&](size_t i) { return file.raw(i); };
    // The last shots the new lines go on from, of their start numbers and codes only.
    std::set<QByteArray> startnrs;
    std::set<QByteArray> codes;
    for (const auto& [startnr, code] : Look::shotsIn(lineAt, *walked, file.size(), columns)) {
        startnrs.insert(startnr);
        codes.insert(code);
    }
    const auto textList = [](const std::set<QByteArray>& values) {
        QStringList list;
        for (const QByteArray& v : values)
            list << QString::fromLatin1(v);
        return QStringLiteral("[\"") + list.join(QStringLiteral("\",\"")) + QStringLiteral("\"]");
    };
    std::vector<Look::Last> lasts;
    // Start numbers and codes are matched as two separate lists, so the start number of one new
    // shot may come back with the code of another. Only last shots before the first new line are
    // taken.
    if (!startnrs.empty())
        for (const db::Row& r : onlineDb.query(
                 QStringLiteral("SELECT stichID, barcodeID, stelle FROM blickletzte WHERE datei = ?1 AND stichID IN"
                                " (SELECT value FROM json_each(?2)) AND barcodeID IN (SELECT value FROM json_each(?3))"),
                 {begun->id, textList(codes), textList(startnrs)}))
            if (const std::optional<size_t> line = file.lineAt(r.at(2).toInt()); line && *line < *walked)
                lasts.push_back({r.at(1).toString().toLatin1(), r.at(0).toString().toLatin1(), *line});
    Look look(columns);
    look.restore(codesKept(onlineDb, begun->id), *walked, lasts);
    file.goOnFrom(std::move(look));
}

// Writes only what changed where the look was restored, and everything where it was made afresh.
void keepLook(db::Connection& onlineDb, qint64 datei, const ShotFile& file, const ColumnMap& columns)
{
    if (datei == 0)
        return;
    // Taken before the look is asked for, to set where the kept look ended against how far this
    // one has walked.
    const size_t kept = file.lookKept();
    const Look& look = file.look(columns);
    if (look.restored() && kept == look.walked())
        return; // no line walked since it was kept
    // A restored look knows only the last shots that goOnLooking loaded for the new lines; the
    // other rows are still valid and must stay. A look made afresh replaces them all.
    if (!look.restored())
        onlineDb.execute(QStringLiteral("DELETE FROM blickletzte WHERE datei = ?"), {datei});
    onlineDb.execute(QStringLiteral("DELETE FROM blick WHERE datei = ?"), {datei});
    db::Statement code(onlineDb,
                       QStringLiteral("INSERT INTO blick (datei, stichID, paare, gleich, felder) VALUES (?, ?, ?, ?, ?)"));
    for (const Look::Code& c : look.codes())
        code.execute({datei, QString::fromLatin1(c.code), c.pairs, c.equal, fieldsText(c.varying)});
    db::Statement last(onlineDb, QStringLiteral("INSERT OR REPLACE INTO blickletzte (datei, stichID, barcodeID, stelle)"
                                                " VALUES (?, ?, ?, ?)"));
    // The line's place is stored, not its index; goOnLooking finds the index again through lineAt.
    for (const Look::Last& l : look.lastsChanged([&](size_t i) { return file.raw(i); }))
        last.execute({datei, QString::fromLatin1(l.code), QString::fromLatin1(l.startnr), file.lines()[l.line].place});
    // End and columns are what goOnLooking tests before it uses the rows written above. An empty
    // file has no last line to ask, hence the 0.
    onlineDb.execute(QStringLiteral("UPDATE dateien SET blick = ?, blickspalten = ? WHERE id = ?"),
                     {file.size() == 0 ? qint64(0) : file.lines().back().end, columnsText(columns), datei});
}

// A record without kept codes has no entry in the map, so a caller must look it up with find
// rather than expect an empty list.
std::map<qint64, std::vector<Look::Code>> looksKept(db::Connection& onlineDb, const std::vector<qint64>& records)
{
    std::map<qint64, std::vector<Look::Code>> out;
    for (const db::Row& r : onlineDb.query(
             QStringLiteral("SELECT datei, stichID, paare, gleich, felder FROM blick WHERE datei IN (SELECT value FROM"
                            " json_each(?)) ORDER BY rowid"),
             {numberList(records)}))
        out[r.at(0).toInt()].push_back(
            {r.at(1).toString().toLatin1(), r.at(2).toInt(), r.at(3).toInt(), fieldsFrom(r.at(4).toString())});
    return out;
}

// The check for a rewritten file comes before the file is handed out, and so before a caller's
// fileRecord, which makes a new record for a file that begins with none.
ShotFile readShotFile(db::Connection& onlineDb, const QString& path)
{
    ShotFile file = ShotFile::read(path);
    recogniseRewritten(onlineDb, file);
    return file;
}

} // namespace online
