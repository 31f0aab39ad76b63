#include "platform/db/FileIdentity.h"
#include "platform/db/Connection.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QRandomGenerator>

namespace db {

namespace {

const QString kCompactionTableSql = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS compactions (compaction INTEGER, changeCounter INTEGER, made DATETEXT)");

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
    // Numbers of our own, never outside text: the pragmas take no parameters.
    conn.executeScript(QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2;")
                           .arg(qint32(id))
                           .arg(qint32(compactions)));
}

} // namespace

std::optional<quint32> FileIdentity::madeAt(quint32 compaction) const
{
    const auto found = madeFrom.find(compaction);
    return found == madeFrom.end() ? std::nullopt : std::optional<quint32>(found->second);
}

FileVerdict judgeFile(const FileIdentity& seen, const FileIdentity& now)
{
    if (seen.id != 0 && now.id != seen.id)
        return FileVerdict::OtherDatabase;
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

FileIdentity readFileIdentity(sqlite3* handle)
{
    // A statement that has given its row keeps the read lock until it is finalized: the header and
    // the history are read under it, so no station is in the middle of writing them (and a station
    // killed in the middle of a write has been rolled back).
    sqlite3_stmt* lock = nullptr;
    FinalizeOnExit finalize(lock);
    int rc = sqlite3_prepare_v2(handle, "PRAGMA user_version", -1, &lock, nullptr);
    if (rc != SQLITE_OK)
        identityUnreadable(handle, rc);
    rc = sqlite3_step(lock);
    if (rc != SQLITE_ROW)
        identityUnreadable(handle, rc);
    // The header as the file holds it (not the page SQLite may still hold of a file copied over
    // it): read through SQLite's own descriptor, as another descriptor of this process would drop
    // the process's locks on the file when closed.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        throw DbError(QStringLiteral("unable to read the database header"), SQLITE_CANTOPEN);
    unsigned char header[100] = {};
    rc = file->pMethods->xRead(file, header, int(sizeof header), 0);
    // A file shorter than a header (an empty database) reads as zeros.
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
    FileIdentity identity;
    identity.changeCounter = headerWord(header + 24);
    identity.id = headerWord(header + 68);
    // A file without id may carry another meaning in its user version (the mark of an older version).
    identity.compactions = identity.id == 0 ? 0 : headerWord(header + 60);
    if (identity.compactions > 0)
        readHistory(handle, identity.madeFrom);
    return identity;
}

bool hasIdentity(Connection& conn)
{
    return conn.scalar(QStringLiteral("PRAGMA application_id")).toInt() != 0
           && conn.tableExists(QString::fromLatin1(kCompactionTable));
}

void giveIdentity(Connection& conn)
{
    conn.execute(kCompactionTableSql);
    if (conn.scalar(QStringLiteral("PRAGMA application_id")).toInt() == 0)
        writeHeaderFields(conn, newDatabaseId(), 0);
}

void stampRewrite(Connection& copy, const FileIdentity& from)
{
    copy.execute(kCompactionTableSql);
    writeHeaderFields(copy, from.id != 0 ? from.id : newDatabaseId(), from.compactions + 1);
    copy.execute(QStringLiteral("INSERT INTO compactions (compaction, changeCounter, made) VALUES (?, ?, ?)"),
                 {qint64(from.compactions) + 1, qint64(from.changeCounter), Value(QDateTime::currentDateTime())});
}

} // namespace db
