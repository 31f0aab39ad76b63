#include "evaluation/BulkInsert.h"

namespace evaluation {

BulkInsert::BulkInsert(db::Connection& conn, const QString& table, const QStringList& columns, int batchRows)
    : m_conn(conn)
    , m_head(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
             + QStringLiteral(") VALUES "))
    , m_columns(int(columns.size()))
    , m_batchRows(batchRows)
{
    m_values.reserve(size_t(m_columns * m_batchRows));
}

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
    Q_ASSERT(int(values.size()) == m_columns);
    m_values.insert(m_values.end(), values.begin(), values.end());
    if (int(m_values.size()) == m_columns * m_batchRows)
        flush();
}

void BulkInsert::flush()
{
    const int rows = int(m_values.size()) / m_columns;
    if (rows == 0)
        return;
    std::optional<db::Statement> tail;
    if (rows < m_batchRows)
        tail.emplace(statement(rows));
    else if (!m_full)
        m_full.emplace(statement(m_batchRows));
    db::Statement& st = tail ? *tail : *m_full;
    st.reset();
    for (size_t i = 0; i < m_values.size(); ++i)
        st.bind(int(i) + 1, m_values[i]);
    st.step();
    m_values.clear();
}

void BulkInsert::finish()
{
    flush();
}

} // namespace evaluation
