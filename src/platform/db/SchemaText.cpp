/*
 * Takes a CREATE TABLE statement apart into head, items and tail, and joins them into SQL again,
 * so that single columns can be handled as text. Comments are stripped first, so the scan for
 * parentheses and commas cannot trip over punctuation inside them. Items are then blank-collapsed,
 * which the name and definition helpers rely on when they cut an unquoted item at its first space.
 * The scan knows quotes and parenthesis depth but no other grammar, so it does not validate the
 * SQL.
 */
#include "platform/db/SchemaText.h"

#include <QRegularExpression>

namespace db {

namespace {

// The text with comments removed; quoted parts are kept as they are.
QString withoutComments(const QString& sql)
{
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // Quoted text is copied through to its closing mark, so a default such as '--' is not
        // taken for a comment. A doubled quote closes here and opens a new quoted part on the next
        // turn, which copies the same characters.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            out += c;
            for (++i; i < n; ++i) {
                out += sql[i];
                if (sql[i] == close)
                    break;
            }
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            // The loop stopped on the newline and the for loop steps over it, so this space stands
            // for both and keeps the words on either side apart.
            out += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 1;
            out += QLatin1Char(' ');
            continue;
        }
        out += c;
    }
    return out;
}

QString collapsed(const QString& s)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(s).replace(blanks, QStringLiteral(" ")).trimmed();
}

bool isConstraint(const QString& item)
{
    // The word boundary keeps a column called "checked" from passing as a CHECK constraint. A
    // quoted column name starts with its quote mark and so never matches.
    static const QRegularExpression re(QStringLiteral("^(CONSTRAINT|PRIMARY|UNIQUE|CHECK|FOREIGN)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(item).hasMatch();
}

} // namespace

// Splits at commas of depth 1 and stops at the parenthesis that closes the first one opened.
// "CREATE TABLE t (a INTEGER, b DECIMAL(10,2)) WITHOUT ROWID" gives two items, as the comma in
// (10,2) lies at depth 2, and the tail "WITHOUT ROWID".
TableText parseCreateTable(const QString& sql)
{
    const QString text = withoutComments(sql);
    TableText t;
    int depth = 0;
    int open = -1;
    int itemStart = -1;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            for (++i; i < n && text[i] != close; ++i) {
            }
            continue;
        }
        if (c == QLatin1Char('(')) {
            if (depth++ == 0 && open < 0) {
                open = i;
                itemStart = i + 1;
            }
        } else if (c == QLatin1Char(')')) {
            if (--depth == 0 && open >= 0) {
                t.items << collapsed(text.mid(itemStart, i - itemStart));
                t.head = collapsed(text.left(open));
                t.tail = collapsed(text.mid(i + 1));
                return t;
            }
        } else if (c == QLatin1Char(',') && depth == 1) {
            t.items << collapsed(text.mid(itemStart, i - itemStart));
            itemStart = i + 1;
        }
    }
    // Without a complete outer pair of parentheses the whole text becomes the head; items found on
    // the way are dropped.
    return TableText{collapsed(text), {}, {}};
}

QString TableText::itemName(const QString& item)
{
    if (item.isEmpty() || isConstraint(item))
        return QString();
    const QChar first = item[0];
    if (first == QLatin1Char('"') || first == QLatin1Char('`') || first == QLatin1Char('[')) {
        const QChar close = first == QLatin1Char('[') ? QLatin1Char(']') : first;
        QString name;
        for (int i = 1; i < item.size(); ++i) {
            if (item[i] == close) {
                // A doubled quote inside the name stands for one: "a""b" yields a"b. Square
                // brackets have no such escape, so the first ] ends the name.
                if (close != QLatin1Char(']') && i + 1 < item.size() && item[i + 1] == close) {
                    name += close;
                    ++i;
                    continue;
                }
                break;
            }
            name += item[i];
        }
        return name;
    }
    const int space = int(item.indexOf(QLatin1Char(' ')));
    return space < 0 ? item : item.left(space);
}

QString TableText::itemDefinition(const QString& item)
{
    if (itemName(item).isEmpty())
        return QString();
    const QChar first = item[0];
    int end = 0;
    if (first == QLatin1Char('"') || first == QLatin1Char('`') || first == QLatin1Char('[')) {
        const QChar close = first == QLatin1Char('[') ? QLatin1Char(']') : first;
        // Walks the quoted name by the same rules as itemName; the two must agree on where it
        // ends.
        for (end = 1; end < item.size(); ++end) {
            if (item[end] == close) {
                if (close != QLatin1Char(']') && end + 1 < item.size() && item[end + 1] == close) {
                    ++end;
                    continue;
                }
                break;
            }
        }
        // Steps past the closing quote. For an unclosed name, end now lies beyond the text and
        // mid() returns nothing.
        ++end;
    } else {
        end = int(item.indexOf(QLatin1Char(' ')));
        // A bare name without a type has an empty definition, just as a constraint has.
        if (end < 0)
            return QString();
    }
    return item.mid(end).trimmed();
}

int TableText::columnItem(const QString& column) const
{
    for (int i = 0; i < items.size(); ++i)
        if (itemName(items[i]).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TableText::toSql() const
{
    QString sql = head + QStringLiteral(" (") + items.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!tail.isEmpty())
        sql += QLatin1Char(' ') + tail;
    return sql;
}

QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace db
