/*
 * Compares a live database with the table list in kTables, then tries each listed table with a
 * real row. expectCompleteSchema first compares the table names in both directions. For each table
 * it then parses the column text and holds it against what SQLite reports about the declaration.
 * Last, expectColumnBehaviour inserts a row, reads it back and rolls back, which shows what a
 * declaration alone cannot: Null replacement, collation and date conversion.
 */
#include "SchemaCheck.h"

#include "SchemaColumns.h"

#include <QSet>
#include <algorithm>
#include <QStringList>
#include <gtest/gtest.h>

using db::Value;

namespace {

struct Column {
    QString name;
    QChar kind;
};

// Splits first at spaces, then at the colon: "alt:N neu:N" gives {alt, N} and {neu, N}. Every item
// needs a colon and a kind letter, since parts.at(1).at(0) is read without a check.
std::vector<Column> parseColumns(const char* text)
{
    std::vector<Column> out;
    for (const QString& item : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        out.push_back({parts.at(0), parts.at(1).at(0)});
    }
    return out;
}

QString declaredType(QChar kind)
{
    switch (kind.toLatin1()) {
    case 'C':
    case 'L':
    case 'B':
        return QStringLiteral("INTEGER");
    case 'N':
        return QStringLiteral("REAL");
    case 'T':
        return QStringLiteral("TEXT");
    case 'D':
        return QStringLiteral("DATETEXT");
    }
    // An unknown kind letter ends here with a null string, which then fails the comparison with
    // the declared type.
    return QString();
}

// Inserts one row of typical values (Null into every yes/no column), reads it back and rolls back.
void expectColumnBehaviour(db::Connection& conn, const QString& table, const std::vector<Column>& columns)
{
    const QDateTime when(QDate(2024, 3, 9), QTime(14, 5, 30));
    QStringList names;
    QStringList marks;
    db::Params params;
    for (const Column& c : columns) {
        // The counter is left out so that SQLite assigns it. Every other column must add one name,
        // one mark and one parameter, or the INSERT no longer matches up.
        if (c.kind == QLatin1Char('C'))
            continue;
        names << c.name;
        marks << QStringLiteral("?");
        switch (c.kind.toLatin1()) {
        case 'L': params.emplace_back(7); break;
        case 'N': params.emplace_back(2.5); break;
        case 'B': params.emplace_back(nullptr); break;
        case 'T': params.emplace_back(QStringLiteral("Éa")); break;
        case 'D': params.emplace_back(when); break;
        }
    }
    db::Transaction t(conn);
    conn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 params);
    // An INTEGER PRIMARY KEY is an alias of the rowid, so this id finds the row in tables with or
    // without a counter and is also the value expected in a C column.
    const qint64 rowid = conn.lastInsertId();
    const auto row = conn.queryOne(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(table), {rowid});
    ASSERT_TRUE(row.has_value());
    for (const Column& c : columns) {
        SCOPED_TRACE((table + QLatin1Char('.') + c.name).toStdString());
        const Value v = row->value(c.name);
        switch (c.kind.toLatin1()) {
        case 'C':
            EXPECT_EQ(v.type(), Value::Type::Int);
            EXPECT_EQ(v.toInt(), rowid);
            break;
        case 'L':
            EXPECT_EQ(v.type(), Value::Type::Int);
            break;
        case 'N':
            EXPECT_EQ(v.type(), Value::Type::Double);
            break;
        case 'B':
            EXPECT_EQ(v.type(), Value::Type::Int);
            EXPECT_EQ(v.toInt(), 0);
            break;
        case 'D':
            EXPECT_TRUE(v.isDateTime());
            EXPECT_EQ(v.toDateTime(), when);
            break;
        case 'T': {
            // The comparison runs in SQL because the collation belongs to the column; comparing
            // the returned strings here would not exercise it.
            const QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE rowid = ? AND %2 = ?").arg(table, c.name);
            EXPECT_EQ(conn.scalar(sql, {rowid, QStringLiteral("éA")}).toInt(), 1) << "case must not matter";
            EXPECT_EQ(conn.scalar(sql, {rowid, QStringLiteral("ea")}).toInt(), 0) << "accents stay apart";
            break;
        }
        }
    }
    t.rollback();
}

std::string sortedNames(const QSet<QString>& names)
{
    // A QSet has no fixed order, so sorting keeps failure messages stable. An empty set gives "",
    // the value the callers expect.
    QStringList list(names.begin(), names.end());
    list.sort();
    return list.join(QLatin1Char(' ')).toStdString();
}

} // namespace

void expectCompleteSchema(db::Connection& conn)
{
    QSet<QString> expectedTables;
    for (const auto& t : schema_columns::kTables)
        expectedTables.insert(QString::fromLatin1(t.table));
    // The underscore is escaped because LIKE treats it as a wildcard. The filter drops SQLite's
    // own tables, such as sqlite_sequence, which AUTOINCREMENT brings along.
    QSet<QString> actualTables;
    for (const db::Row& r : conn.query(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")))
        actualTables.insert(r[0].toString());
    EXPECT_EQ(sortedNames(actualTables - expectedTables), "") << "tables not in the schema";
    EXPECT_EQ(sortedNames(expectedTables - actualTables), "") << "missing tables";

    for (const auto& t : schema_columns::kTables) {
        const QString table = QString::fromLatin1(t.table);
        SCOPED_TRACE(table.toStdString());
        const std::vector<Column> columns = parseColumns(t.columns);
        const std::vector<db::Row> info = conn.query(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"), {table});
        // Guards the info[i] accesses below. A wrong count returns from the whole function, so the
        // tables after this one stay unchecked in that run.
        ASSERT_EQ(info.size(), columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            const Column& c = columns[i];
            SCOPED_TRACE(c.name.toStdString());
            EXPECT_EQ(info[i][0].toString().toStdString(), c.name.toStdString()) << "name and letter case";
            EXPECT_EQ(info[i][1].toString().toStdString(), declaredType(c.kind).toStdString());
            EXPECT_EQ(info[i][4].toInt() != 0, c.kind == QLatin1Char('C')) << "only the counter is the key";
            EXPECT_EQ(info[i][2].toInt() != 0, c.kind == QLatin1Char('B')) << "only yes/no columns refuse Null";
            if (c.kind == QLatin1Char('B')) {
                EXPECT_EQ(info[i][3].toString().toStdString(), "0");
            }
        }
        const QString sql = conn.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {table}).toString();
        const bool hasCounter = std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.kind == QLatin1Char('C'); });
        EXPECT_EQ(sql.contains(QStringLiteral("AUTOINCREMENT")), hasCounter);
        expectColumnBehaviour(conn, table, columns);
    }
}
