/*
 * Walks through database rows with one cursor, m_pos, and writes changes back one row at a time. A
 * set opened on a table loads only the rowids and reads a row when it is asked for; a set opened
 * on a query or a view holds its rows in memory and is read-only. Changes gather in m_buffer, with
 * m_dirty marking the fields that were set, until update() turns them into an INSERT or UPDATE.
 * Moving, find(), requery() and addNew() write a pending change first, while cancelUpdate() and
 * close() drop it.
 */
#include "platform/db/Recordset.h"
#include "platform/db/SchemaText.h"

namespace db {

Recordset::Recordset(Connection& conn)
    : m_conn(conn)
{
}

Recordset::~Recordset() = default;

void Recordset::close()
{
    m_open = false;
    m_readOnly = true;
    m_table.clear();
    m_keyColumn.clear();
    m_selectSql.clear();
    m_params.clear();
    m_fieldNames.clear();
    m_names.reset();
    m_keys.clear();
    m_fetch.reset();
    m_cache.reset();
    m_rows.clear();
    m_pos = -1;
    m_mode = EditMode::None;
    m_buffer.clear();
    m_dirty.clear();
}

QString Recordset::quotedTable() const
{
    return quoteIdentifier(m_table);
}

void Recordset::openTable(const QString& table, const QString& where, const Params& params,
                          const QString& orderBy)
{
    close();
    // The lookup ignores case, and the name as stored in the schema is used from here on.
    const auto found = m_conn.queryOne(
        QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE"),
        {table});
    if (!found)
        throw DbError(QStringLiteral("no such table: %1").arg(table));
    const QString name = found->at(0).toString();
    QString tail;
    if (!where.trimmed().isEmpty())
        tail += QStringLiteral(" WHERE ") + where;

    // A view has no rowid to fetch or update a row by, so it is opened as a query and becomes
    // read-only.
    if (found->at(1).toString() == QLatin1String("view")) {
        if (!orderBy.trimmed().isEmpty())
            tail += QStringLiteral(" ORDER BY ") + orderBy;
        openQuery(QStringLiteral("SELECT * FROM ") + quoteIdentifier(name) + tail, params);
        // Set only now because openQuery() runs close(), which clears m_table.
        m_table = name;
        return;
    }

    m_table = name;
    int pkCount = 0;
    QString pkName;
    QString pkType;
    for (const Row& col : m_conn.query(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {name})) {
        m_fieldNames << col.at(0).toString();
        // pk is the column's 1-based place in the primary key and 0 for a column outside it, so a
        // count above 1 means a composite key.
        if (col.at(2).toInt() > 0) {
            ++pkCount;
            pkName = col.at(0).toString();
            pkType = col.at(1).toString();
        }
    }
    // Only a lone INTEGER PRIMARY KEY is the rowid itself; any other key leaves the rowid as key.
    if (pkCount == 1 && pkType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        m_keyColumn = pkName;
    m_names = std::make_shared<const QStringList>(m_fieldNames);

    // The rowid as last term settles ties, so rows with equal sort values keep the same order at
    // each load. An orderBy of Name gives ORDER BY Name, rowid.
    tail += QStringLiteral(" ORDER BY ")
        + (orderBy.trimmed().isEmpty() ? QStringLiteral("rowid") : orderBy + QStringLiteral(", rowid"));
    m_selectSql = QStringLiteral("SELECT rowid FROM ") + quotedTable() + tail;
    m_params = params;
    // Prepared once and reused by current() for each row. Its values are paired with m_names by
    // position, so both must have the same column order.
    m_fetch.emplace(m_conn, QStringLiteral("SELECT * FROM ") + quotedTable() + QStringLiteral(" WHERE rowid = ?"));
    m_readOnly = false;
    m_open = true;
    load();
}

void Recordset::openQuery(const QString& sql, const Params& params)
{
    close();
    m_selectSql = sql;
    m_params = params;
    m_readOnly = true;
    m_open = true;
    load();
}

// Rereads the keys or rows with the stored SQL and parameters. The cursor goes to the first row,
// not back to where it was.
void Recordset::requery()
{
    if (!m_open)
        throw DbError(QStringLiteral("Recordset is not open"));
    savePending();
    load();
}

void Recordset::load()
{
    m_cache.reset();
    m_keys.clear();
    m_rows.clear();
    Statement st(m_conn, m_selectSql);
    st.bindAll(m_params);
    if (m_readOnly) {
        // Names are collected at the first load only; a requery() would otherwise append them to
        // m_fieldNames a second time.
        if (!m_names) {
            for (int i = 0; i < st.columnCount(); ++i)
                m_fieldNames << st.columnName(i);
            m_names = std::make_shared<const QStringList>(m_fieldNames);
        }
        while (st.step()) {
            Row r = st.row();
            m_rows.emplace_back(m_names, std::move(r.values()));
        }
    } else {
        while (st.step())
            m_keys.push_back(st.column(0).toInt());
    }
    // Also 0 for an empty set, where bof() and eof() are both true because the count is 0.
    m_pos = 0;
}

// ---- position ------------------------------------------------------------------------------

int Recordset::recordCount() const
{
    return m_readOnly ? int(m_rows.size()) : int(m_keys.size());
}

bool Recordset::bof() const
{
    return !m_open || recordCount() == 0 || m_pos < 0;
}

// Rows lie at 0 to count - 1. With 3 rows, m_pos 3 is EOF and -1 is BOF; a closed or empty set is
// at both ends.
bool Recordset::eof() const
{
    return !m_open || recordCount() == 0 || m_pos >= recordCount();
}

void Recordset::moveFirst()
{
    if (!m_open)
        throw DbError(QStringLiteral("Recordset is not open"));
    savePending();
    m_cache.reset(); // a row is read afresh each time the set moves onto it
    m_pos = 0;
}

void Recordset::moveLast()
{
    if (!m_open)
        throw DbError(QStringLiteral("Recordset is not open"));
    savePending();
    m_cache.reset(); // a row is read afresh each time the set moves onto it
    // The count is taken after savePending(), so a row just added is included.
    m_pos = recordCount() == 0 ? 0 : recordCount() - 1;
}

void Recordset::moveNext()
{
    if (eof())
        throw DbError(QStringLiteral("moveNext past the end of the record set"));
    // Saving a new row moves the cursor onto it, and the step counts from there. With 3 rows, a
    // pending addNew() is saved at position 3 and the step leads to 4, which is EOF.
    savePending();
    m_cache.reset(); // a row is read afresh each time the set moves onto it
    ++m_pos;
}

void Recordset::movePrevious()
{
    if (bof())
        throw DbError(QStringLiteral("movePrevious before the start of the record set"));
    savePending();
    m_cache.reset(); // a row is read afresh each time the set moves onto it
    --m_pos;
}

// Searches the loaded keys in order without asking the database, so a row inserted by another
// station is found only after requery(). A miss leaves the set at EOF, not on the former row.
bool Recordset::find(qint64 key)
{
    if (!m_open || m_readOnly)
        throw DbError(QStringLiteral("find needs a record set opened on a table"));
    savePending();
    m_cache.reset(); // a row is read afresh each time the set moves onto it
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] == key) {
            m_pos = int(i);
            return true;
        }
    }
    m_pos = recordCount();
    return false;
}

// ---- fields --------------------------------------------------------------------------------

int Recordset::indexOf(QStringView name) const
{
    for (int i = 0; i < m_fieldNames.size(); ++i)
        if (QStringView(m_fieldNames.at(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Recordset::requireRow() const
{
    if (bof() || eof())
        throw DbError(QStringLiteral("No current record (BOF or EOF)"));
}

void Recordset::requireWritable() const
{
    if (!m_open)
        throw DbError(QStringLiteral("Recordset is not open"));
    if (m_readOnly)
        throw DbError(QStringLiteral("The record set is read-only"));
}

// The reference points into m_rows or m_cache, so it must not be kept across a move, an update or
// a reload.
const Row& Recordset::current() const
{
    requireRow();
    if (m_readOnly)
        return m_rows[size_t(m_pos)];
    const qint64 k = m_keys[size_t(m_pos)];
    // Repeated field reads on one row share a single fetch; the key comparison guards against
    // serving a different row's values.
    if (!m_cache || m_cacheKey != k) {
        Statement& st = const_cast<Statement&>(*m_fetch);
        st.reset();
        st.bind(1, Value(k));
        const bool found = st.step();
        if (!found) {
            st.reset();
            throw DbError(QStringLiteral("The record no longer exists (deleted by another station)"), kRecordGone);
        }
        Row r = st.row();
        // A statement left on a row keeps its read transaction open, so it is reset as soon as the
        // values are taken.
        st.reset();
        m_cache.emplace(m_names, std::move(r.values()));
        m_cacheKey = k;
    }
    return *m_cache;
}

Value Recordset::field(QStringView name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("No field %1 in the record set").arg(name));
    // While adding, every field comes from the buffer, and one not yet set reads as null even if
    // the table has a default for it. While editing, untouched fields still come from the stored
    // row.
    if (m_mode == EditMode::Add || (m_mode == EditMode::Edit && m_dirty[size_t(i)]))
        return m_buffer[size_t(i)];
    return current().at(i);
}

Row Recordset::row() const
{
    if (m_mode == EditMode::Add)
        return Row(m_names, m_buffer);
    Row r = current();
    if (m_mode == EditMode::Edit)
        for (size_t i = 0; i < m_dirty.size(); ++i)
            if (m_dirty[i])
                r.values()[i] = m_buffer[i];
    return r;
}

qint64 Recordset::key() const
{
    if (m_readOnly)
        throw DbError(QStringLiteral("A query has no key"));
    // A new row has no rowid until update() has inserted it.
    if (m_mode == EditMode::Add)
        return 0;
    requireRow();
    return m_keys[size_t(m_pos)];
}

// ---- changes -------------------------------------------------------------------------------

void Recordset::setField(QStringView name, const Value& value)
{
    requireWritable();
    const int i = indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("No field %1 in the record set").arg(name));
    // The first field set on a row starts the edit; after addNew() the mode is already Add and the
    // buffer stands ready.
    if (m_mode == EditMode::None) {
        requireRow();
        m_mode = EditMode::Edit;
        m_buffer.assign(size_t(fieldCount()), Value());
        m_dirty.assign(size_t(fieldCount()), false);
    }
    m_buffer[size_t(i)] = value;
    // The flag tells a field set to null from one never set, as both hold a null Value in the
    // buffer.
    m_dirty[size_t(i)] = true;
}

void Recordset::addNew()
{
    requireWritable();
    savePending();
    // m_pos stays put until the insert, so cancelUpdate() returns to the row that was current
    // before.
    m_mode = EditMode::Add;
    m_buffer.assign(size_t(fieldCount()), Value());
    m_dirty.assign(size_t(fieldCount()), false);
}

void Recordset::cancelUpdate()
{
    m_mode = EditMode::None;
    m_buffer.clear();
    m_dirty.clear();
}

void Recordset::savePending()
{
    if (m_mode != EditMode::None)
        update();
}

// Returns the key of the written row, or 0 when nothing is pending and there is no current row or
// the set is read-only. If the statement throws, mode and buffer remain, so the change can be
// tried again or cancelled, and a move that triggered it does not take place.
qint64 Recordset::update()
{
    if (m_mode == EditMode::None)
        return (m_readOnly || bof() || eof()) ? 0 : key();
    requireWritable();

    QStringList columns;
    Params values;
    // Only fields that were set are written: an insert leaves the others to their column defaults,
    // and an update does not overwrite what another station changed in them.
    for (size_t i = 0; i < m_dirty.size(); ++i) {
        if (m_dirty[i]) {
            columns << quoteIdentifier(m_fieldNames.at(int(i)));
            values.push_back(m_buffer[i]);
        }
    }

    qint64 written = 0;
    if (m_mode == EditMode::Add) {
        // SQLite accepts no empty column list, so a row without any set field needs this form.
        if (columns.isEmpty()) {
            m_conn.execute(QStringLiteral("INSERT INTO ") + quotedTable() + QStringLiteral(" DEFAULT VALUES"));
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            m_conn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quotedTable(), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                           values);
        }
        // Read directly after the INSERT, before another one on this connection can change it. The
        // key goes to the end of the list whatever the sort order or filter says; requery() puts
        // it in its place.
        written = m_conn.lastInsertId();
        m_keys.push_back(written);
        m_pos = int(m_keys.size()) - 1;
    } else {
        requireRow();
        written = m_keys[size_t(m_pos)];
        // Empty when dropUnchanged() has cleared every flag; the edit then ends without a write.
        if (!columns.isEmpty()) {
            QStringList sets;
            for (const QString& c : columns)
                sets << c + QStringLiteral(" = ?");
            // The rowid is bound last to match the final mark: two changed fields give three
            // marks, the third in the WHERE.
            values.emplace_back(written);
            const int changed = m_conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                                   .arg(quotedTable(), sets.join(QStringLiteral(", "))),
                                               values);
            // SQLite counts a matched row even when its values stay the same, so 0 means that no
            // row has this rowid.
            if (changed == 0)
                throw DbError(QStringLiteral("The record no longer exists (deleted by another station)"), kRecordGone);
            // A new value of the key column moves the row to that key.
            const int k = m_keyColumn.isEmpty() ? -1 : indexOf(m_keyColumn);
            // If the key field goes from 7 to 12, the UPDATE still finds the row by 7, then the
            // list entry becomes 12 and 12 is returned. With the old key left in the list, the
            // next read would report the record as gone.
            if (k >= 0 && m_dirty[size_t(k)] && !m_buffer[size_t(k)].isNull()) {
                written = m_buffer[size_t(k)].toInt();
                m_keys[size_t(m_pos)] = written;
            }
        }
    }
    // The next read then shows the row as the database stored it, including defaults and the
    // effects of triggers.
    m_cache.reset();
    cancelUpdate();
    return written;
}

// Clears the flag of each field whose buffered value equals the one in shown, so that update()
// leaves that column alone. Fields are matched by name, and one that shown lacks stays marked. The
// mode remains Edit even if no flag is left.
void Recordset::dropUnchanged(const Row& shown)
{
    if (m_mode != EditMode::Edit)
        return;
    for (size_t i = 0; i < m_dirty.size(); ++i) {
        if (!m_dirty[i])
            continue;
        const int j = shown.indexOf(m_fieldNames.at(int(i)));
        if (j >= 0 && sameStoredValue(m_buffer[i], shown.at(j)))
            m_dirty[i] = false;
    }
}

// Puts back a saved key list and cursor and drops any pending change unwritten. The database is
// not asked, so a key whose row has since gone shows up only when the row is read.
void Recordset::restorePosition(const Position& p)
{
    cancelUpdate();
    m_keys = p.keys;
    m_pos = p.pos;
    m_cache.reset();
}

void Recordset::deleteRecord()
{
    requireWritable();
    // The new row was never inserted, so dropping the buffer is all there is to delete.
    if (m_mode == EditMode::Add) {
        cancelUpdate();
        return;
    }
    requireRow();
    cancelUpdate();
    m_conn.execute(QStringLiteral("DELETE FROM ") + quotedTable() + QStringLiteral(" WHERE rowid = ?"),
                   {Value(m_keys[size_t(m_pos)])});
    // m_pos is unchanged and so stands on the following row; a loop that deletes must not also
    // call moveNext(). With keys 5, 8, 9 at position 1, deleting 8 leads to 9, and deleting 9 then
    // leads to EOF.
    m_keys.erase(m_keys.begin() + m_pos);
    m_cache.reset();
}

} // namespace db
