#pragma once

#include "platform/db/Value.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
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
// was deleted or moved away; another file was put in its place; another station compacted it and
// the compacted file cannot be opened; the file, or its folder, is write-protected (the owner's
// write permission is clear, which holds for the administrator too).
inline constexpr int kFileGone = 0x10001;
inline constexpr int kFileReplaced = 0x10002;
inline constexpr int kFileCompacted = 0x10003;
inline constexpr int kFileWriteProtected = 0x10004;
inline constexpr int kFolderWriteProtected = 0x10005;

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
    bool recordGone() const { return m_code == kRecordGone; }
    // The file under the path is no longer the one the connection works on (deleted, moved,
    // replaced, or compacted into a file that cannot be opened): the database must be opened again.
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
    Connection* m_conn;
    sqlite3_stmt* m_stmt = nullptr;
    mutable std::shared_ptr<const QStringList> m_names;
    std::vector<bool> m_dateColumns;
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

    qint64 lastInsertId() const;
    int changes() const;
    bool inTransaction() const;

    bool tableExists(const QString& table);
    QStringList tableNames();
    QStringList columnNames(const QString& table);

    // Another station's compaction puts a new file in the place of the one this connection opened
    // (one rename), while this connection would go on with the old, deleted one: after a station
    // was suspended for minutes, say. Outside a transaction every statement first looks whether
    // the file under the path is still the one opened and, when not, opens the new one in its
    // place, but only when the new file carries the compaction mark of the file this connection
    // has open (compactionMark): a copy of another database, or an older copy of this one, put in
    // its place is never followed, as the rows written since would go into the wrong file.
    // Otherwise the old file stays open: it reads as before, and a write fails with a DbError that
    // says what happened (needsReopen()).
    // Whether another file than the one opened lies under the path.
    bool fileReplacedOnDisk() const;
    // Opens the file under the path in place of the old one when another station compacted it
    // and no transaction is open; true when it did.
    bool followReplacedFile();
    // Throws the DbError that says why the file under the path cannot take a write now (see the
    // codes above); returns when it can, as far as the file system tells. A read-only connection
    // and a database in memory are not checked. Runs before every write outside a transaction
    // and before a write transaction begins.
    void checkWritable();

    // The mark a compaction leaves in its copy (the file's user version): made of the identity of
    // the file it was compacted from (its inode, which stays taken while a station holds the file
    // open) and that file's own mark.
    static qint32 compactionMark(quint64 inode, qint32 previousMark);
    // The mark (user version) of the file this connection has open.
    qint32 fileMark() const;

    [[noreturn]] void throwError(const QString& context, int code) const;

private:
    // A new handle on the path, set up as every connection is; notes the file's identity. Only
    // the first opening of a ReadWriteCreate connection may make the file.
    sqlite3* openHandle(bool mayCreate);
    // The cache back at its usual size once a widened transaction ended.
    void narrowCache();
    // A transaction begins (BEGIN IMMEDIATE checks that the file takes writes first).
    void begin(bool immediate);
    // A failure of a write that the file under the path explains (gone, replaced, write-protected)
    // becomes the DbError that says so; any other failure keeps SQLite's code and text.
    [[noreturn]] void throwFailure(const QString& message, int code) const;
    // Why the file under the path cannot take a write; 0 when nothing the file system tells stops it.
    int fileProblem() const;
    friend class Transaction;

    QString m_path;
    Mode m_mode = Mode::ReadWrite;
    sqlite3* m_db = nullptr;
    int m_busyTimeout = 10000;
    bool m_wideCache = false;
    // The identity of the file opened (device and inode); none for a file SQLite keeps in memory.
    bool m_hasFileId = false;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    // The file last found under the path in place of the one opened and not followed, and why
    // (kFileReplaced, kFileCompacted): it is judged once, not at every statement.
    quint64 m_refusedDevice = 0;
    quint64 m_refusedInode = 0;
    int m_refusedAs = 0;
};

// Rolls back unless committed. Nested inside an open transaction it becomes a savepoint.
class Transaction {
public:
    enum class Kind { Deferred, Immediate };
    explicit Transaction(Connection& conn, Kind kind = Kind::Immediate);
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

} // namespace db
