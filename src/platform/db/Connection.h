#pragma once

#include "platform/db/FileIdentity.h"
#include "platform/db/FileWatch.h"
#include "platform/db/Value.h"
#include "platform/db/WriteWatch.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

using Params = std::vector<Value>;

// The code of a DbError raised when a row the program wants to change is gone (another station
// deleted it).
inline constexpr int kRecordGone = 0x10000;
// Codes of a DbError raised when the file under the connection's path cannot take a write: the file
// was deleted or moved away; another file was put in its place (found in the middle of a write);
// the file, or its folder, is write-protected (the owner's write permission is clear, which holds
// for the administrator too); another database, an older copy of the same database, a file that is
// no database, or a copy of the same database that went on by itself (written elsewhere, without
// what this station saw) was copied over it or renamed into its place. The detail of each is the
// file's path. (A damaged file in place keeps SQLite's code, with the path.)
inline constexpr int kFileGone = 0x10001;
inline constexpr int kFileReplaced = 0x10002;
inline constexpr int kFileWriteProtected = 0x10004;
inline constexpr int kFolderWriteProtected = 0x10005;
inline constexpr int kFileOtherDatabase = 0x10006;
inline constexpr int kFileOlderCopy = 0x10007;
inline constexpr int kFileNoDatabase = 0x10008;
inline constexpr int kFileOtherCopy = 0x10009;
// The code of a DbError raised by a write on a connection opened to read only.
inline constexpr int kOpenedReadOnly = 0x1000A;
// The codes below keep their lower byte free of SQLite's codes, which callers read there.
// The file was replaced while a save wrote into it, and the file now in place holds a page of that
// save (the save is refused) where SQLite's integrity check finds it damaged. A file noted so
// (RefusedSave) is refused with it too, for reads and writes, until a copy is put in place again or
// the file repaired. The detail is the file's path.
inline constexpr int kFileHoldsRefusedSave = 0x10100;
// The file was replaced while a save wrote into it by a copy of the state the save judged, which took
// pages of the save: the save is refused, and the copy got back from the save's journal what it held
// there, so that it is the copy as it was put there. The save is to be made again.
inline constexpr int kFileReplacedDuringSave = 0x10300;
// The file was replaced while a save wrote into it, and the file now in place, which reads whole, holds
// a page as the save wrote it that the station cannot tell from one the copy held already: it is
// refused to every station, for reads and writes, until a copy is put in place again or the person
// keeps the file as it is (the note goes). The detail is the file's path.
inline constexpr int kFileMayHoldRefusedSave = 0x10500;
// Added to the code of what the file put in place is (kFileOlderCopy, kFileOtherDatabase …) where the
// save refused may have left a page in it as kFileMayHoldRefusedSave tells: the sentence says that too.
inline constexpr int kMayHoldRefusedSave = 0x100000;
// A file that holds pages of a refused save could not be checked yet (another station's lock kept the
// check out, or a copy still under way wrote the file meanwhile): it is neither read nor written
// until it is, and the next statement checks it again.
inline constexpr int kFileNotCheckedYet = 0x10400;
// A page of a save was held back before the save's mark stood in the file (WriteWatch): the save
// failed with nothing written, the file and the disk are sound, and the command may be run again.
inline constexpr int kWriteHeldBack = 0x10200;

// Every SQLite failure surfaces as this exception, carrying SQLite's code and own message.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, int code = 0);
    // What the person reads: for a common failure one French sentence, with the database's own
    // text on a second line for support (describeFailure); otherwise the text itself.
    QString message() const { return describeFailure(m_code, m_detail); }
    // The database's own text.
    QString detail() const { return m_detail; }
    int code() const { return m_code; }
    // SQLite's primary result code (SQLITE_BUSY, SQLITE_CORRUPT …); 0 for a code of the program's own
    // (kFile…), whose lower byte would read as one of SQLite's.
    int sqlitePrimary() const { return sqlitePrimaryOf(m_code); }
    static int sqlitePrimaryOf(int code) { return code >= kRecordGone ? 0 : code & 0xff; }
    bool recordGone() const { return m_code == kRecordGone; }
    // The file under the path is no longer the one the connection works on (deleted, moved, or
    // replaced by another file): the database must be opened again.
    bool needsReopen() const;

    // The one mapping from a failure's code to the French sentence that tells it (empty for a
    // failure that has none); and the message made of it and the database's text.
    static QString sentenceFor(int code);
    static QString describeFailure(int code, const QString& detail);

private:
    QString m_detail;
    int m_code;
};

// One result row; fields are found by name without regard to case.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const QStringList> names, std::vector<Value> values);

    int size() const { return int(m_values.size()); }
    int indexOf(QStringView name) const;
    bool has(QStringView name) const { return indexOf(name) >= 0; }
    const Value& at(int i) const { return m_values.at(size_t(i)); }
    // A missing field reads as Null.
    Value value(QStringView name) const;
    Value operator[](QStringView name) const { return value(name); }
    const Value& operator[](int i) const { return at(i); }
    QString columnName(int i) const { return m_names ? m_names->at(i) : QString(); }
    const QStringList& columnNames() const;
    std::vector<Value>& values() { return m_values; }
    const std::vector<Value>& values() const { return m_values; }

private:
    std::shared_ptr<const QStringList> m_names;
    std::vector<Value> m_values;
};

class Connection;

// A prepared statement; positional "?" parameters, bound from 1.
class Statement {
public:
    Statement(Connection& conn, const QString& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;

    void bind(int index, const Value& v);
    void bindAll(const Params& params);
    // Binding without building a Value first, for loops that write many rows.
    void bindNull(int index);
    void bindInt(int index, qint64 v);
    void bindDouble(int index, double v);
    void bindText(int index, QStringView text);
    // Advances to the next row; false when the statement is done.
    bool step();
    void reset();
    // Ready to run again with the bindings kept: for a caller that binds every parameter anew.
    void rewind();
    // Resets, binds, runs to the end; returns the number of changed rows.
    int execute(const Params& params = {});

    int columnCount() const;
    QString columnName(int i) const;
    // The column of that name without regard to case; -1 when the statement has none.
    int columnIndex(QStringView name) const;
    Value column(int i) const;
    Row row() const;

    // The current row's column as SQLite holds it, without building a Value: for loops over many
    // rows that write each column out at once. The text is the stored UTF-8, valid until the next
    // step or reset; a date column is not read as a date here.
    enum class ColumnType { Null, Int, Double, Text, Blob };
    struct StoredColumn {
        ColumnType type = ColumnType::Null;
        qint64 whole = 0;    // Int
        double real = 0;     // Double
        QByteArrayView utf8; // Text
    };
    StoredColumn stored(int i) const;

private:
    // A run begins: a write outside a transaction becomes a write transaction of its own (judged,
    // and marked when it ends); a read outside one looks at the file first.
    void beginRun();
    // Prepared again on the connection's handle (it followed a compacted file), bindings kept.
    void prepareAgain();
    // The statement's own write transaction ends with its run: committed when it ran through,
    // rolled back when it failed or was left in the middle.
    void commitOwnTransaction();
    void rollBackOwnTransaction();

    Connection* m_conn;
    sqlite3_stmt* m_stmt = nullptr;
    mutable std::shared_ptr<const QStringList> m_names;
    std::vector<bool> m_dateColumns;
    bool m_ownTransaction = false;
};

class Connection {
public:
    enum class Mode { ReadWrite, ReadWriteCreate, ReadOnly };

    explicit Connection(const QString& path, Mode mode = Mode::ReadWrite);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    static std::shared_ptr<Connection> open(const QString& path, Mode mode = Mode::ReadWrite);

    QString path() const { return m_path; }
    sqlite3* handle() const { return m_db; }
    // Opened to be read only: every write fails.
    bool readOnly() const { return m_mode == Mode::ReadOnly; }

    // Runs one statement with bound parameters; returns the number of changed rows.
    int execute(const QString& sql, const Params& params = {});
    // Runs several statements without parameters (schema scripts).
    void executeScript(const QString& sql);
    std::vector<Row> query(const QString& sql, const Params& params = {});
    std::optional<Row> queryOne(const QString& sql, const Params& params = {});
    // First column of the first row; Null when there is no row.
    Value scalar(const QString& sql, const Params& params = {});
    Statement prepare(const QString& sql) { return Statement(*this, sql); }
    // Empties tables that hold only what a run derived from rows kept elsewhere in the file,
    // without zeroing their freed pages first (the system library zeroes by default, which
    // rewrites and journals every page of a large work table on each run).
    void clearWorkTables(std::initializer_list<const char*> tables);

    // For one large job inside a write transaction (an evaluation of tens of thousands of shooters
    // reads and rewrites more pages than one cache holds): until the outermost transaction ends,
    // the page cache may grow into the part of the shared page-cache area that no other
    // connection holds. The area is resident anyway, so this costs no memory; the other
    // connections keep the pages they hold. Without the area, or outside a transaction, nothing
    // changes.
    void widenCacheForTransaction();

    // How long a statement waits for another station's lock before it fails as busy (10 s).
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeout; }

    qint64 lastInsertId() const;
    int changes() const;
    bool inTransaction() const;

    bool tableExists(const QString& table);
    QStringList tableNames();
    QStringList columnNames(const QString& table);

    // The file under the path is watched (FileWatch): another database, an older copy of this one, a
    // copy that went on without what this station saw, or a file that is no database is never
    // followed nor written; this database compacted since is followed.

    // Whether another file than the one opened lies under the path.
    bool fileReplacedOnDisk() const { return m_watch.fileReplacedOnDisk(); }
    // Opens the file under the path in place of the old one when it is this database compacted
    // since and no transaction is open; true when it did. Never throws.
    bool followReplacedFile() { return m_watch.followReplacedFile(); }

    // The identity of the file this connection has open, read under a read lock (the write
    // transaction's, when one is open). Throws DbError when there is no definite answer.
    FileIdentity fileIdentity();

    // For the test support: runs `act` once, at the next page this connection writes into its
    // database file in a judged write transaction: the first page its COMMIT writes, or, when
    // atCommitOnly is false, also a page a large transaction spills before its COMMIT; not before
    // the transaction has written `afterPages` pages. At `moment`: right before the look at the file
    // ahead of that page, between that look and the page, or right before the journal is synced
    // ahead of it. An empty act takes the hook away.
    void beforeNextPageWrite(std::function<void()> act, bool atCommitOnly = true, int afterPages = 0,
                             PageMoment moment = PageMoment::BeforeLook);
    // For the test support: runs `act` each time the connection has taken the handle of another file
    // in place of its own (this database compacted since), before the statement that looked goes on
    // on it. An empty act takes the hook away.
    void afterFollow(std::function<void()> act) { m_watch.afterFollow(std::move(act)); }

    [[noreturn]] void throwError(const QString& context, int code) const;

private:
    // A new handle on the path, set up as every connection is; the identity on this machine of the
    // file it opened, none for a database in memory. Only the first opening of a ReadWriteCreate
    // connection may make the file.
    sqlite3* openHandle(bool mayCreate, std::optional<FileId>& id);
    // The cache back at its usual size once a widened transaction ended.
    void narrowCache();
    // A transaction begins: a deferred one as SQLite's BEGIN; a write transaction judged under its
    // lock (beginWrite, FileWatch).
    void begin(bool immediate);
    void beginWrite();
    void beginWriteBetween(const std::function<void()>& between);
    // The outermost transaction ends: committed with this station's mark when it changed the file,
    // or rolled back. rollBackQuietly leaves what failed before it as the error to tell.
    void commitWrite();
    void rollBack();
    void rollBackQuietly() noexcept;
    // A failure of a write that the file under the path explains (gone, replaced, write-protected)
    // becomes the DbError that says so; any other failure keeps SQLite's code and text.
    [[noreturn]] void throwFailure(const QString& message, int code) const;
    friend class Transaction;
    friend class Statement;
    friend class FileWatch;

    QString m_path;
    Mode m_mode = Mode::ReadWrite;
    sqlite3* m_db = nullptr;
    int m_busyTimeout = 10000;
    bool m_wideCache = false;
    // The changed rows of the last statement, when the mark left after it counted rows of its own.
    std::optional<int> m_changesShown;
    // The watch over the file the connection works on.
    FileWatch m_watch{*this};
};

// Rolls back unless committed. Nested inside an open transaction it becomes a savepoint.
class Transaction {
public:
    enum class Kind { Deferred, Immediate };
    explicit Transaction(Connection& conn, Kind kind = Kind::Immediate);
    // A write transaction whose wait for another station's lock does not hold the caller still:
    // the lock is asked for in short waits with `between` called after each (it lets the window
    // paint and hear a Cancel; what it throws ends the wait), until the busy timeout has passed,
    // and fails as busy then. Nested inside an open transaction it is a savepoint, as above.
    Transaction(Connection& conn, const std::function<void()>& between);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    Connection& m_conn;
    QString m_savepoint;
    bool m_open = true;
};

// Whether the statement finds a row.
inline bool exists(Connection& conn, const QString& sql, const Params& params = {})
{
    return conn.queryOne(sql, params).has_value();
}

} // namespace db
