#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {

// A scrollable set of rows in the manner of an ADO record set.
//
// Opened on a table (optionally narrowed by a WHERE clause with bound parameters and ordered), it
// holds the keys of the rows and reads the current row when it is needed, so it sees what other
// stations changed meanwhile. Such a set can add, change and delete rows: INSERT, UPDATE and
// DELETE by key, the key being the table's INTEGER PRIMARY KEY column or, for a table without a
// counter, its rowid.
//
// Opened on a query (joins, aggregates, views), it holds the rows themselves and is read-only.
//
// Fields are found by name without regard to case. Reading a field that the set does not have,
// or reading while at bof() or eof(), throws DbError, as ADO raises an error there.
class Recordset {
public:
    enum class EditMode { None, Edit, Add };

    explicit Recordset(Connection& conn);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Opens on a table or view. where and orderBy are SQL written by the program (never data);
    // the values go in params. Without orderBy the rows come in the table's order (rowid).
    void openTable(const QString& table, const QString& where = QString(), const Params& params = {},
                   const QString& orderBy = QString());
    // Opens on a query; the set is read-only.
    void openQuery(const QString& sql, const Params& params = {});
    // Reads the set again with the same statement; stands on the first row.
    void requery();
    // Pending changes are dropped.
    void close();

    bool isOpen() const { return m_open; }
    bool isReadOnly() const { return m_readOnly; }
    // The table a table set was opened on; "" for a query.
    QString table() const { return m_table; }
    // The key column of a table set ("" when the rowid is the key, and for a query).
    QString keyColumn() const { return m_keyColumn; }

    // ---- position
    bool bof() const;
    bool eof() const;
    int recordCount() const;
    // 0-based index of the current row; -1 at BOF, recordCount() at EOF.
    int position() const { return m_pos; }
    // Moving away from a changed row saves it first (as ADO does).
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    // Moves to the row with this key; EOF when the set has none (table sets only).
    bool find(qint64 key);

    // ---- fields
    QStringList fieldNames() const { return m_fieldNames; }
    int fieldCount() const { return int(m_fieldNames.size()); }
    bool hasField(QStringView name) const { return indexOf(name) >= 0; }
    Value field(QStringView name) const;
    Value operator[](QStringView name) const { return field(name); }
    // The current row as a whole.
    Row row() const;
    // The key of the current row (after an insert: the new row's key); the rowid for a
    // table without a counter.
    qint64 key() const;

    // ---- changes (table sets only; a read-only set throws DbError)
    // Sets a field of the current row (starting an edit) or of the new row after addNew().
    void setField(QStringView name, const Value& value);
    // Starts a new row; fields not set take the table's defaults.
    void addNew();
    // Writes the pending change: INSERT for a new row, UPDATE of the changed fields otherwise.
    // Afterwards the set stands on the written row, read back from the table; returns its key.
    // Without a pending change it does nothing and returns the current key (0 at BOF/EOF).
    qint64 update();
    void cancelUpdate();
    EditMode editMode() const { return m_mode; }
    // The next read of the current row reads it from the table again, as after a write that did not
    // go through the set; nothing is read now.
    void forgetRow() { m_cache.reset(); }
    // Deletes the current row; the set then stands on the row that followed it (EOF when none).
    void deleteRecord();
    // Drops from the pending change every field whose value equals the one in `shown` (the row as
    // it was read when the person began): an update then writes only what the person changed, and
    // another station's change to any other column stays.
    void dropUnchanged(const Row& shown);

    // ---- undoing a failed write (table sets)
    // Where the set stands and which rows it holds; taking it reads nothing from the database.
    struct Position {
        std::vector<qint64> keys;
        int pos = -1;
    };
    Position savePosition() const { return {m_keys, m_pos}; }
    // After a write rolled back: the set stands again where it stood before, holding the same rows,
    // with no pending change; nothing is read from the database (it may be busy).
    void restorePosition(const Position& p);

private:
    int indexOf(QStringView name) const;
    void requireRow() const;
    void requireWritable() const;
    void savePending();
    void load();
    const Row& current() const;
    QString quotedTable() const;

    Connection& m_conn;
    bool m_open = false;
    bool m_readOnly = true;
    QString m_table;
    QString m_keyColumn;
    QString m_selectSql;
    Params m_params;
    QStringList m_fieldNames;
    std::shared_ptr<const QStringList> m_names;

    // Table sets: keys in order; the current row is read on demand.
    std::vector<qint64> m_keys;
    std::optional<Statement> m_fetch;
    mutable std::optional<Row> m_cache;
    mutable qint64 m_cacheKey = 0;
    // Query sets: the rows themselves.
    std::vector<Row> m_rows;

    int m_pos = -1;
    EditMode m_mode = EditMode::None;
    std::vector<Value> m_buffer;
    std::vector<bool> m_dirty;
};

} // namespace db
