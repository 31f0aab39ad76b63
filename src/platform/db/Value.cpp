/*
 * Converts a field value between the types its variant can hold, and compares two values. A
 * conversion does not report failure: text that is no number reads as 0, and text that is no date
 * as an invalid date-time. Dates travel as text through dateTimeText and back through
 * parseDateTime, which tries a hand-written reader before Qt's slower parsing. The operator ==
 * keeps the types apart except for numbers, while sameStoredValue also matches across types by
 * their text.
 */
#include "platform/db/Value.h"

#include <cmath>
#include <limits>

namespace db {

// An invalid date-time leaves the variant at its first alternative, so the value is Null and not a
// DateTime without a date.
Value::Value(const QDateTime& v)
{
    if (v.isValid())
        m_v = v;
}

Value::Value(const QDate& v)
{
    if (v.isValid())
        m_v = QDateTime(v, QTime(0, 0));
}

Value::Value(Value&& other) noexcept = default;

Value Value::empty()
{
    Value v;
    v.m_v = EmptyTag{};
    return v;
}

Value::Type Value::type() const
{
    // The variant's index is the type, so the enum Type and the variant's alternatives must keep
    // the same order: Null is 0, Empty 1, up to DateTime 5.
    return static_cast<Type>(m_v.index());
}

// A double outside the 64-bit range has no whole-number value: it reads as the nearest limit.
static qint64 wholeOf(double d)
{
    if (!std::isfinite(d))
        return 0;
    const double r = std::nearbyint(d);
    // As a double this literal is 2^63, the first value too large for qint64, so >= is needed:
    // casting it would be undefined.
    if (r >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (r <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

qint64 Value::toInt() const
{
    switch (type()) {
    case Type::Int:
        return std::get<qint64>(m_v);
    case Type::Double: {
        double d = std::get<double>(m_v);
        return wholeOf(d);
    }
    case Type::Text: {
        bool ok = false;
        const QString& s = std::get<QString>(m_v);
        // Whole numbers are tried first because a double loses digits beyond 2^53. "12.7" fails
        // here, then reads as a double and rounds to 13.
        qint64 i = s.trimmed().toLongLong(&ok);
        if (ok)
            return i;
        double d = s.trimmed().toDouble(&ok);
        return ok ? wholeOf(d) : 0;
    }
    case Type::DateTime:
        return std::get<QDateTime>(m_v).toSecsSinceEpoch();
    default:
        return 0;
    }
}

double Value::toDouble() const
{
    switch (type()) {
    case Type::Int:
        return double(std::get<qint64>(m_v));
    case Type::Double:
        return std::get<double>(m_v);
    case Type::Text: {
        bool ok = false;
        double d = std::get<QString>(m_v).trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    default:
        return 0.0;
    }
}

static QString plainNumber(double d)
{
    if (!std::isfinite(d))
        return QString::number(d);
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3".
    QString s = QString::number(d, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        // Fixed notation replaces the exponent: 0.00001234 comes as "1.234e-05" and ends as
        // "0.00001234". The decimal point stops the loop below, so 1e20 keeps its own zeros.
        s = QString::number(d, 'f', 15);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

QString Value::toString() const
{
    switch (type()) {
    case Type::Int:
        return QString::number(std::get<qint64>(m_v));
    case Type::Double:
        return plainNumber(std::get<double>(m_v));
    case Type::Text:
        return std::get<QString>(m_v);
    case Type::DateTime:
        return dateTimeText(std::get<QDateTime>(m_v));
    default:
        return QString();
    }
}

QDateTime Value::toDateTime() const
{
    switch (type()) {
    case Type::DateTime:
        return std::get<QDateTime>(m_v);
    case Type::Text:
        return parseDateTime(std::get<QString>(m_v));
    default:
        return QDateTime();
    }
}

QString Value::dateTimeText(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// The stored form "yyyy-MM-dd HH:mm:ss" read by hand: every date of a long list passes here.
bool readStored(const QString& t, QDateTime& out)
{
    // The length check comes first, as it keeps the indexes here and in num within the text.
    if (t.size() != 19 || t[4] != u'-' || t[7] != u'-' || (t[10] != u' ' && t[10] != u'T') || t[13] != u':'
        || t[16] != u':')
        return false;
    auto num = [&t](int from, int len, int& v) {
        v = 0;
        for (int i = from; i < from + len; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        return true;
    };
    int y, mo, d, h, mi, s;
    if (!num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d) || !num(11, 2, h) || !num(14, 2, mi) || !num(17, 2, s))
        return false;
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    // Digits alone are not enough: "2024-02-30 10:00:00" passes num but is refused here.
    if (!date.isValid() || !time.isValid())
        return false;
    out = QDateTime(date, time);
    return out.isValid();
}

} // namespace

QDateTime Value::parseDateTime(const QString& text)
{
    const QString t = text.trimmed();
    if (QDateTime fast; readStored(t, fast))
        return fast;
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!dt.isValid()) {
        QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

bool Value::operator==(const Value& other) const
{
    // The variant alone would call Int 3 and Double 3.0 different, as they are different
    // alternatives.
    if (isNumber() && other.isNumber())
        return toDouble() == other.toDouble();
    return m_v == other.m_v;
}

bool sameStoredValue(const Value& a, const Value& b)
{
    const bool blankA = a.isNullOrEmpty() || (a.isText() && a.toString().isEmpty());
    const bool blankB = b.isNullOrEmpty() || (b.isText() && b.toString().isEmpty());
    // A blank matches only another blank, so Null and 0 differ.
    if (blankA || blankB)
        return blankA == blankB;
    if (a.isNumber() && b.isNumber())
        return a.toDouble() == b.toDouble();
    if (a.type() == b.type())
        return a == b;
    // The number 2.5 matches the text "2.5" but not "2.50".
    return a.toString() == b.toString();
}

} // namespace db
