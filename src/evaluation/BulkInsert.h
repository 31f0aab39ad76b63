#pragma once

#include "platform/db/Connection.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace evaluation {

// Appends many rows to one table, several rows per INSERT statement: the statement's set-up is
// paid once per batch instead of once per row. Call finish() to write the last, partial batch.
class BulkInsert {
public:
    BulkInsert(db::Connection& conn, const QString& table, const QStringList& columns, int batchRows = 64);

    // One row: as many values as columns.
    void add(std::initializer_list<db::Value> values);
    void finish();

private:
    db::Statement statement(int rows);
    void flush();

    db::Connection& m_conn;
    QString m_head;
    int m_columns;
    int m_batchRows;
    std::optional<db::Statement> m_full;
    std::vector<db::Value> m_values;
};

} // namespace evaluation
