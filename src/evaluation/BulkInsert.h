#pragma once

#include "platform/db/Connection.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace evaluation {

// Appends many rows to one table, several rows per INSERT statement: the statement's set-up is
// paid once per batch instead of once per row. Call finish() to write the last, partial batch.
// A row is given at once as Values (add) or column by column in column order (whole, number,
// flag, text, null), which keeps a loop over many rows free of Values.
class BulkInsert {
public:
    BulkInsert(db::Connection& conn, const QString& table, const QStringList& columns, int batchRows = 256);

    // One row: as many values as columns.
    void add(std::initializer_list<db::Value> values);

    BulkInsert& whole(qint64 v) { return push({Cell::Whole, v, 0}); }
    BulkInsert& number(double v) { return push({Cell::Number, 0, v}); }
    BulkInsert& number(const std::optional<double>& v) { return v ? number(*v) : null(); }
    // A Yes/No column: -1 or 0.
    BulkInsert& flag(bool v) { return whole(v ? -1 : 0); }
    BulkInsert& text(const std::optional<QString>& v);
    BulkInsert& null() { return push({Cell::Null, 0, 0}); }

    void finish();

private:
    struct Cell {
        enum Kind : quint8 { Null, Whole, Number, Text } kind;
        qint64 whole; // Whole; the index into m_texts for Text
        double number;
    };
    BulkInsert& push(const Cell& cell)
    {
        m_cells.push_back(cell);
        if (m_cells.size() == m_batchCells)
            flush();
        return *this;
    }
    db::Statement statement(int rows);
    void flush();

    db::Connection& m_conn;
    QString m_head;
    int m_columns;
    int m_batchRows;
    size_t m_batchCells;
    std::optional<db::Statement> m_full;
    std::vector<Cell> m_cells;
    std::vector<QString> m_texts;
};

} // namespace evaluation
