/*
 * Turns stored values, names and flags into the text of report cells. The number, year and date
 * helpers give an empty text for missing input, so a writer can put their result straight into a
 * cell. Data is cut to length first and escaped afterwards, so an entity made by the escaping
 * counts as one character and stays whole.
 */
#include "reports/ReportFormat.h"

#include "app/Converters.h"
#include "app/Numbers.h"

namespace reports {

QString Html(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // A single pass over the source: the "&" of an entity just written is not escaped a second
    // time.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString Fmt(const db::Value& value, const QString& pattern)
{
    if (value.isNullOrEmpty())
        return QString();
    return FormatNumber(value.toDouble(), pattern);
}

QString Stored(const db::Value& value)
{
    if (value.isDateTime())
        return NullToText(value);
    return value.toString();
}

QString NumberText(double value)
{
    return db::Value(value).toString();
}

QString Year(const db::Value& value)
{
    return FormatDate(value, QStringLiteral("yyyy"));
}

QString DateText(const db::Value& value)
{
    const QDateTime dt = value.toDateTime();
    return dt.isValid() ? ShortDate(dt.date()) : QString();
}

bool IsTrue(const db::Value& flag)
{
    return !flag.isNullOrEmpty() && flag.toBool();
}

QString ShortHtml(const std::vector<Piece>& pieces, int limit)
{
    // A negative limit counts as 0. Example with limit 10: the markup "&nbsp;" (6) and a text of 8
    // make 14, so the text is cut; the markup takes 6, the text gives its first 4 characters, and
    // "..." follows on top of the limit.
    limit = std::max(0, limit);
    qsizetype total = 0;
    for (const Piece& p : pieces)
        total += p.text.size();
    const bool cut = total > limit;
    QString out;
    qsizetype left = cut ? limit : total;
    for (const Piece& p : pieces) {
        if (left <= 0)
            break;
        const QString part = p.text.left(left);
        left -= part.size();
        out += p.markup ? part : Html(part);
    }
    if (cut)
        out += QLatin1String("...");
    return out;
}

QString ShortHtml(const QString& text, int limit)
{
    return Html(ShortText(text, limit));
}

QString ResultWithOldwert(const db::Value& resultat, const db::Value& oldwert, const QString& sFormat)
{
    QString text = Fmt(resultat, sFormat);
    // The old value does not follow the pattern: 92.5 with "0.0" and an old value of 88 gives
    // "92.5 / 88".
    if (!oldwert.isNullOrEmpty() && oldwert.toDouble() != 0)
        text += QStringLiteral(" / ") + Stored(oldwert);
    return text;
}

QString AwardMarks(bool kranz, bool karte, bool akarte)
{
    QString m;
    if (kranz)
        m += QLatin1String(" CO");
    if (karte)
        m += QLatin1String(" CA");
    if (akarte)
        m += QLatin1String(" CS");
    return m;
}

} // namespace reports
