#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

// The text of a CREATE TABLE statement taken apart: what stands before the opening parenthesis,
// the column and constraint items between the parentheses (comments removed, blanks collapsed),
// and what follows the closing one ("WITHOUT ROWID", ...).
struct TableText {
    QString head;
    QStringList items;
    QString tail;

    // The index of the item that defines the column, compared without regard to case; -1 if none.
    int columnItem(const QString& column) const;
    // The item's column name (unquoted) and the definition after it; empty for table constraints.
    static QString itemName(const QString& item);
    static QString itemDefinition(const QString& item);
    QString toSql() const;
};

TableText parseCreateTable(const QString& sql);

// A name as an SQL identifier: between double quotes, inner quotes doubled. For names out of a
// schema, never for data.
QString quoteIdentifier(const QString& name);

} // namespace db
