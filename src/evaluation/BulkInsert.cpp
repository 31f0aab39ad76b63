/*
 * Buffers the values of many rows as cells and sends them as multi-row INSERTs. Values from add
 * and from the typed calls end up in the same cell list; the cell that completes batchRows rows
 * triggers flush, which binds all cells in order and empties the buffers. Full batches share one
 * prepared statement, a shorter last batch gets its own. No destructor writes what is still
 * buffered, so rows are lost without finish.
 */
#include "evaluation/BulkInsert.h"

namespace evaluation {

// 6 columns and 256 rows make 1536 cells, and as many parameters in a full statement, which the
// database's parameter limit must allow. m_batchCells is computed from m_columns, so m_columns
// must stay declared before it.
BulkInsert::BulkInsert(db::Connection& conn, const QString& table, const QStringList& columns, int batchRows)
    : m_conn(conn)
    , m_head(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
             + QStringLiteral(") VALUES "))
    , m_columns(int(columns.size()))
    , m_batchRows(batchRows)
    , m_batchCells(size_t(m_columns) * size_t(batchRows))
{
    m_cells.reserve(m_batchCells);
}

// 2 columns and 2 rows give "(?, ?), (?, ?)" after the head.
db::Statement BulkInsert::statement(int rows)
{
    QStringList marks;
    for (int i = 0; i < m_columns; ++i)
        marks << QStringLiteral("?");
    const QString row = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList all;
    for (int i = 0; i < rows; ++i)
        all << row;
    return m_conn.prepare(m_head + all.join(QStringLiteral(", ")));
}

void BulkInsert::add(std::initializer_list<db::Value> values)
{
    // A row of another length would shift every later value into a wrong column; release builds do
    // not check this.
    Q_ASSERT(int(values.size()) == m_columns);
    for (const db::Value& v : values) {
        switch (v.type()) {
        case db::Value::Type::Null:
        case db::Value::Type::Empty:
            null();
            break;
        case db::Value::Type::Int:
            whole(v.toInt());
            break;
        case db::Value::Type::Double:
            number(v.toDouble());
            break;
        case db::Value::Type::Text:
        case db::Value::Type::DateTime:
            text(v.toString());
            break;
        }
    }
}

BulkInsert& BulkInsert::text(const std::optional<QString>& v)
{
    if (!v)
        return null();
    // The text goes in before its cell, because push may flush at once and flush reads the text
    // through the cell's index.
    m_texts.push_back(*v);
    return push({Cell::Text, qint64(m_texts.size() - 1), 0});
}

void BulkInsert::flush()
{
    const int rows = int(m_cells.size()) / m_columns;
    // Reached from finish when the row count was an exact multiple of the batch, or when no row
    // was added.
    if (rows == 0)
        return;
    std::optional<db::Statement> tail;
    if (rows < m_batchRows)
        tail.emplace(statement(rows));
    else if (!m_full)
        m_full.emplace(statement(m_batchRows));
    db::Statement& st = tail ? *tail : *m_full;
    // Every parameter is bound anew, so the last batch's bindings need no clearing.
    st.rewind();
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const Cell& c = m_cells[i];
        const int index = int(i) + 1;
        switch (c.kind) {
        case Cell::Null:
            st.bindNull(index);
            break;
        case Cell::Whole:
            st.bindInt(index, c.whole);
            break;
        case Cell::Number:
            st.bindDouble(index, c.number);
            break;
        case Cell::Text:
            st.bindText(index, m_texts[size_t(c.whole)]);
            break;
        }
    }
    st.step();
    m_cells.clear();
    m_texts.clear();
}

void BulkInsert::finish()
{
    flush();
}

} // namespace evaluation
