/*
 * Matches the trimmed text against two whole-text patterns, year first or day first, and leaves
 * the calendar check to QDate.
 */
#include "app/DateInput.h"

#include <QRegularExpression>

std::optional<QDate> ReadDateText(const QString& text)
{
    const QString t = text.trimmed();
    // A time after the date is accepted but dropped.
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?: \d{1,2}:\d{2}(?::\d{2})?)?$)"));
    // The \2 demands the same separator twice: "5.7/2008" gives none.
    static const QRegularExpression dmy(QStringLiteral(R"(^(\d{1,2})([./-])(\d{1,2})\2(\d{2}|\d{4})$)"));
    int day = 0, month = 0, year = 0;
    if (const QRegularExpressionMatch m = iso.match(t); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if (const QRegularExpressionMatch m = dmy.match(t); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(3).toInt();
        year = m.captured(4).toInt();
        if (m.captured(4).size() == 2)
            year += year < 30 ? 2000 : 1900;
    } else {
        return std::nullopt;
    }
    // Only a year typed with four digits can still be below 100: "0050" is refused here, though
    // QDate would accept year 50.
    if (year < 100)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}
