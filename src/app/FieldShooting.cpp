#include "app/FieldShooting.h"

namespace fieldshooting {

bool isKind(const QString& dbTemplate)
{
    return dbTemplate == QLatin1String("FS");
}

bool isFile(db::Connection& conn)
{
    return isKind(conn.scalar(QStringLiteral("SELECT dbTemplate FROM version LIMIT 1")).toString());
}

bool atThreeHundredMetres(const QString& description)
{
    auto digit = [&description](qsizetype i) {
        return i >= 0 && i < description.size() && description[i] >= QLatin1Char('0') && description[i] <= QLatin1Char('9');
    };
    auto joins = [&description](qsizetype i) {
        const QChar c = description[i];
        return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char('.') || c == QLatin1Char(',');
    };
    for (qsizetype i = 0; i < description.size();) {
        if (!digit(i)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (digit(end) || (digit(end - 1) && digit(end + 1) && joins(end)))
            ++end;
        if (QStringView(description).mid(i, end - i) == QLatin1String("300"))
            return true;
        i = end;
    }
    return false;
}

} // namespace fieldshooting
