#include "platform/db/FileIdentity.h"
#include "platform/db/Connection.h"
#include "platform/db/WriteWatch.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <cstring>

namespace db {

namespace {

const QString kCompactionTableSql = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS compactions (compaction INTEGER, changeCounter INTEGER, made DATETEXT)");
const QString kWriteMarkTableSql = QStringLiteral("CREATE TABLE IF NOT EXISTS writemarks (number INTEGER, mark INTEGER)");
const QString kWriteMarkIndexSql = QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS writemarks_number ON writemarks (number)");

// The newest mark, the oldest number, and the mark under the number asked for (?1), in one row; no
// row when the file keeps no mark.
const char* const kMarksSql = "SELECT number, mark, (SELECT min(number) FROM writemarks),"
                              " (SELECT mark FROM writemarks WHERE number = ?1)"
                              " FROM writemarks ORDER BY number DESC LIMIT 1";
// Marks beyond those kept go when a batch of this many has gathered, not one at every write.
constexpr qint64 kWriteMarkBatch = 512;

quint32 headerWord(const unsigned char* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

[[noreturn]] void identityUnreadable(sqlite3* handle, int rc)
{
    throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)), rc);
}

class FinalizeOnExit {
public:
    explicit FinalizeOnExit(sqlite3_stmt*& statement)
        : m_statement(statement)
    {
    }
    ~FinalizeOnExit() { sqlite3_finalize(m_statement); }
    FinalizeOnExit(const FinalizeOnExit&) = delete;
    FinalizeOnExit& operator=(const FinalizeOnExit&) = delete;

private:
    sqlite3_stmt*& m_statement;
};

// A statement on a table that may have been made by another station since the handle read the
// schema: a statement that reads the file makes SQLite notice a changed schema and read it again.
// Null when the table is not there.
sqlite3_stmt* prepareOnCurrentSchema(sqlite3* handle, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        return statement;
    if ((rc & 0xff) != SQLITE_ERROR)
        identityUnreadable(handle, rc);
    rc = sqlite3_exec(handle, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        identityUnreadable(handle, rc);
    rc = sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
    if ((rc & 0xff) == SQLITE_ERROR)
        return nullptr;
    if (rc != SQLITE_OK)
        identityUnreadable(handle, rc);
    return statement;
}

void readMarks(sqlite3* handle, sqlite3_stmt* marks, std::optional<qint64> asked, FileIdentity& identity)
{
    sqlite3_reset(marks);
    if (asked)
        sqlite3_bind_int64(marks, 1, *asked);
    else
        sqlite3_bind_null(marks, 1);
    const int rc = sqlite3_step(marks);
    if (rc == SQLITE_ROW) {
        identity.newest = WriteMark{sqlite3_column_int64(marks, 0), sqlite3_column_int64(marks, 1)};
        identity.oldestMark = sqlite3_column_int64(marks, 2);
        if (asked && sqlite3_column_type(marks, 3) != SQLITE_NULL)
            identity.asked = WriteMark{*asked, sqlite3_column_int64(marks, 3)};
    } else if (rc != SQLITE_DONE) {
        sqlite3_reset(marks);
        identityUnreadable(handle, rc);
    }
    sqlite3_reset(marks);
}

void readHistory(sqlite3* handle, std::map<quint32, quint32>& madeFrom)
{
    sqlite3_stmt* rows = nullptr;
    FinalizeOnExit finalize(rows);
    const int prepared = sqlite3_prepare_v2(handle, "SELECT compaction, changeCounter FROM compactions ORDER BY rowid", -1,
                                            &rows, nullptr);
    // A file without the table has no history; that is an answer too.
    if ((prepared & 0xff) == SQLITE_ERROR)
        return;
    if (prepared != SQLITE_OK)
        identityUnreadable(handle, prepared);
    int rc;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW)
        madeFrom[quint32(sqlite3_column_int64(rows, 0))] = quint32(sqlite3_column_int64(rows, 1));
    if (rc != SQLITE_DONE)
        identityUnreadable(handle, rc);
}

quint32 newDatabaseId()
{
    quint32 id = 0;
    while (id == 0)
        id = QRandomGenerator::system()->generate();
    return id;
}

void writeHeaderFields(Connection& conn, quint32 id, quint32 compactions)
{
    const bool hadId = conn.scalar(QStringLiteral("PRAGMA application_id")).toInt() != 0;
    // Numbers of our own, never outside text: the pragmas take no parameters.
    conn.executeScript(QStringLiteral("PRAGMA application_id = %1;").arg(qint32(id)));
    // The mark the write transaction has set by now stays in a file that has an id; a file without
    // one may hold another number of an older version there.
    const quint32 mark = hadId ? quint32(conn.scalar(QStringLiteral("PRAGMA user_version")).toInt()) & ~kCompactionsMask : 0;
    conn.executeScript(QStringLiteral("PRAGMA user_version = %1;").arg(qint32(mark | compactions)));
}

} // namespace

FileIdentity headerIdentity(const unsigned char* header)
{
    FileIdentity identity;
    identity.changeCounter = headerWord(header + 24);
    identity.id = headerWord(header + 68);
    // A file without id may carry another meaning in its user version (the mark of an older version).
    identity.compactions = identity.id == 0 ? 0 : headerWord(header + 60) & kCompactionsMask;
    return identity;
}

qint64 headerDatabaseSize(const unsigned char* header)
{
    static constexpr char kMagic[] = "SQLite format 3";
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return 0;
    const int pageSize = header[16] == 0 && header[17] == 1 ? 65536 : (header[16] << 8) | header[17];
    const quint32 pages = headerWord(header + 28);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || pages == 0 || headerWord(header + 24) != headerWord(header + 92))
        return 0;
    return qint64(pages) * pageSize;
}

bool fileUnderWay(sqlite3_file* file)
{
    unsigned char header[100] = {};
    sqlite3_int64 size = 0;
    if (!file || !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return false;
    return size < qint64(sizeof header)
           || (file->pMethods->xRead(file, header, int(sizeof header), 0) == SQLITE_OK && size < headerDatabaseSize(header));
}

std::optional<quint32> FileIdentity::madeAt(quint32 compaction) const
{
    const auto found = madeFrom.find(compaction);
    return found == madeFrom.end() ? std::nullopt : std::optional<quint32>(found->second);
}

namespace {

FileVerdict judgeByCounter(const FileIdentity& seen, const FileIdentity& now)
{
    if (now.compactions < seen.compactions)
        return FileVerdict::OlderCopy;
    // The compaction that made the file the station saw stands in the history of every file that
    // descends from it.
    if (seen.compactions > 0) {
        const std::optional<quint32> making = seen.madeAt(seen.compactions);
        if (making && now.madeAt(seen.compactions) != making)
            return FileVerdict::OlderCopy;
    }
    if (now.compactions == seen.compactions)
        return now.changeCounter >= seen.changeCounter ? FileVerdict::Same : FileVerdict::OlderCopy;
    // The first compaction since started from a file that held at least what the station saw.
    const std::optional<quint32> first = now.madeAt(seen.compactions + 1);
    return first && *first >= seen.changeCounter ? FileVerdict::Compacted : FileVerdict::OlderCopy;
}

} // namespace

FileVerdict judgeFile(const FileIdentity& seen, const FileIdentity& now)
{
    if (seen.id != 0 && now.id != seen.id)
        return FileVerdict::OtherDatabase;
    const FileVerdict byCounter = judgeByCounter(seen, now);
    if (byCounter != FileVerdict::Same && byCounter != FileVerdict::Compacted)
        return byCounter;
    if (!seen.newest)
        return byCounter;
    if (now.newest && seen.newest->number < now.oldestMark)
        return byCounter;
    // Not behind what the station saw by its counter, yet without the newest mark it saw (none at
    // all, one ending before it, another one under its number): the file went on elsewhere from
    // an earlier state, so it holds writes of its own as well as lacking the station's.
    return now.newest && now.asked == seen.newest ? byCounter : FileVerdict::OtherCopy;
}

namespace {

// The identity of the file, read while a statement of the handle holds a read lock on it.
FileIdentity readUnderLock(sqlite3* handle, sqlite3_stmt* marks, std::optional<qint64> asked, quint32 expectedId = 0)
{
    // The header as the file holds it (not the page SQLite may still hold of a file copied over
    // it): read through SQLite's own descriptor, as another descriptor of this process would drop
    // the process's locks on the file when closed.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        throw DbError(QStringLiteral("unable to read the database header"), SQLITE_CANTOPEN);
    unsigned char header[100] = {};
    const int rc = file->pMethods->xRead(file, header, int(sizeof header), 0);
    // A file shorter than a header (an empty database) reads as zeros.
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
    FileIdentity identity = headerIdentity(header);
    // Another database's tables are not read: its schema may have the cookie of the one the handle
    // read before, and SQLite would take that one's pages for them.
    if (expectedId != 0 && identity.id != expectedId)
        return identity;
    if (identity.compactions > 0)
        readHistory(handle, identity.madeFrom);
    if (marks)
        readMarks(handle, marks, asked, identity);
    return identity;
}

// Steps the statement that holds the read lock to its row; throws when there is none.
void takeReadLock(sqlite3* handle, sqlite3_stmt* lock)
{
    const int rc = sqlite3_step(lock);
    if (rc != SQLITE_ROW) {
        sqlite3_reset(lock);
        identityUnreadable(handle, rc);
    }
}

} // namespace

FileIdentity readFileIdentity(sqlite3* handle, std::optional<qint64> askedMark)
{
    // A statement that has given its row keeps the read lock until it is finalized: the header, the
    // history and the marks are read under it, so no station is in the middle of writing them (and
    // a station killed in the middle of a write has been rolled back).
    sqlite3_stmt* lock = nullptr;
    FinalizeOnExit finalize(lock);
    const int rc = sqlite3_prepare_v2(handle, "PRAGMA user_version", -1, &lock, nullptr);
    if (rc != SQLITE_OK)
        identityUnreadable(handle, rc);
    takeReadLock(handle, lock);
    sqlite3_stmt* marks = prepareOnCurrentSchema(handle, kMarksSql);
    FinalizeOnExit finalizeMarks(marks);
    return readUnderLock(handle, marks, askedMark);
}

FileLook::FileLook(const QString& path)
{
    // Through the VFS of the connections: a journal it finds beside the file is played back only
    // into the file it belongs to.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, watchedVfsName());
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(m_handle);
        throw DbError(message, rc);
    }
    sqlite3_extended_result_codes(m_handle, 1);
    // A few pages at a time: the cache is emptied before every look anyway.
    sqlite3_exec(m_handle, "PRAGMA cache_size = 16", nullptr, nullptr, nullptr);
}

FileLook::~FileLook()
{
    sqlite3_finalize(m_lock);
    sqlite3_finalize(m_marks);
    sqlite3_close_v2(m_handle);
}

FileIdentity FileLook::read(std::optional<qint64> askedMark, int busyTimeout, quint32 expectedId)
{
    // A copy caught while it writes the file (`cp` truncates it, then writes it from its first bytes
    // on) is shorter than a header, or than the database its header describes: it is another file
    // put in place, not yet whole, and nothing of it is read.
    if (expectedId != 0) {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(m_handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && fileUnderWay(file))
            throw DbError(QStringLiteral("the file is being written"), kFileReplaced);
    }
    // Nothing of what an earlier look read stays: every page comes from the file.
    sqlite3_db_release_memory(m_handle);
    sqlite3_busy_timeout(m_handle, busyTimeout);
    if (!m_lock) {
        const int rc = sqlite3_prepare_v2(m_handle, "PRAGMA user_version", -1, &m_lock, nullptr);
        if (rc != SQLITE_OK)
            identityUnreadable(m_handle, rc);
    }
    takeReadLock(m_handle, m_lock);
    struct Release {
        sqlite3_stmt* lock;
        ~Release() { sqlite3_reset(lock); }
    } release{m_lock};
    // A file that had no mark table yet may have one now.
    if (!m_marks)
        m_marks = prepareOnCurrentSchema(m_handle, kMarksSql);
    return readUnderLock(m_handle, m_marks, askedMark, expectedId);
}

bool hasIdentity(Connection& conn)
{
    return conn.scalar(QStringLiteral("PRAGMA application_id")).toInt() != 0
           && conn.tableExists(QString::fromLatin1(kCompactionTable)) && conn.tableExists(QString::fromLatin1(kWriteMarkTable));
}

void giveIdentity(Connection& conn)
{
    conn.execute(kCompactionTableSql);
    conn.execute(kWriteMarkTableSql);
    conn.execute(kWriteMarkIndexSql);
    if (conn.scalar(QStringLiteral("PRAGMA application_id")).toInt() == 0)
        writeHeaderFields(conn, newDatabaseId(), 0);
}

void giveNewIdentity(Connection& conn)
{
    conn.execute(kCompactionTableSql);
    conn.execute(kWriteMarkTableSql);
    conn.execute(kWriteMarkIndexSql);
    conn.execute(QStringLiteral("DELETE FROM compactions"));
    conn.execute(QStringLiteral("DELETE FROM writemarks"));
    writeHeaderFields(conn, newDatabaseId(), 0);
}

std::optional<WriteMark> leaveWriteMark(sqlite3* handle, qint64 oldestMark)
{
    const std::optional<WriteMark> before = newestWriteMark(handle);
    sqlite3_stmt* insert = prepareOnCurrentSchema(handle, "INSERT INTO writemarks (number, mark) VALUES (?, ?)");
    FinalizeOnExit finalize(insert);
    if (!insert)
        return std::nullopt;
    WriteMark mark{before ? before->number + 1 : 1, 0};
    while (mark.value == 0)
        mark.value = qint64(QRandomGenerator::global()->generate64());
    sqlite3_bind_int64(insert, 1, mark.number);
    sqlite3_bind_int64(insert, 2, mark.value);
    int rc = sqlite3_step(insert);
    if (rc != SQLITE_DONE)
        identityUnreadable(handle, rc);
    if (oldestMark > 0 && mark.number - oldestMark >= kWriteMarksKept + kWriteMarkBatch) {
        sqlite3_stmt* trim = nullptr;
        FinalizeOnExit finalizeTrim(trim);
        rc = sqlite3_prepare_v2(handle, "DELETE FROM writemarks WHERE number <= ?", -1, &trim, nullptr);
        if (rc != SQLITE_OK)
            identityUnreadable(handle, rc);
        sqlite3_bind_int64(trim, 1, mark.number - kWriteMarksKept);
        rc = sqlite3_step(trim);
        if (rc != SQLITE_DONE)
            identityUnreadable(handle, rc);
    }
    return mark;
}

std::optional<WriteMark> newestWriteMark(sqlite3* handle)
{
    sqlite3_stmt* newest = prepareOnCurrentSchema(handle, "SELECT number, mark FROM writemarks ORDER BY number DESC LIMIT 1");
    FinalizeOnExit finalize(newest);
    if (!newest)
        return std::nullopt;
    const int rc = sqlite3_step(newest);
    if (rc == SQLITE_ROW)
        return WriteMark{sqlite3_column_int64(newest, 0), sqlite3_column_int64(newest, 1)};
    if (rc != SQLITE_DONE)
        identityUnreadable(handle, rc);
    return std::nullopt;
}

void stampRewrite(Connection& copy, const FileIdentity& from)
{
    copy.execute(kCompactionTableSql);
    writeHeaderFields(copy, from.id != 0 ? from.id : newDatabaseId(), from.compactions + 1);
    copy.execute(QStringLiteral("INSERT INTO compactions (compaction, changeCounter, made) VALUES (?, ?, ?)"),
                 {qint64(from.compactions) + 1, qint64(from.changeCounter), Value(QDateTime::currentDateTime())});
}

} // namespace db
