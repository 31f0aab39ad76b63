/*
 * Converts, copies and frees tagged variant values, and keeps one-dimensional arrays of them.
 * VariantChangeType follows a by-reference source and takes its own copy; classify then sorts that
 * copy into a few kinds, and convert builds the wanted type from an exact decimal, a double or
 * text. Ownership follows the type tag: strings, arrays and object references belong to the
 * variant unless VT_BYREF is set, and clearing, copying and moving all depend on that rule. Code
 * that holds borrowed bits for a moment must set the tag back to VT_EMPTY before the holder is
 * destroyed. Arrays store their elements as variants, so copying and freeing an array reuses the
 * same rules.
 */
#include "platform/com/Variant.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace com {

// Elements are whole variants even when the array has a plain type; each then carries the array's
// own tag, so its destructor frees strings and object references without help from the array code.
struct SAFEARRAY {
    VARTYPE vt = VT_EMPTY;
    LONG lower = 0;
    std::vector<Variant> items;
};

namespace {

static_assert(sizeof(DECIMAL) == 16, "the union is copied through its largest member");

// Copies tag and payload without taking ownership. Afterwards two variants refer to the same
// string, array or object, so the caller must either duplicate the resource or set one of the tags
// to VT_EMPTY.
void copyBits(Variant& d, const Variant& s)
{
    d.vt = s.vt;
    d.wReserved1 = s.wReserved1;
    d.wReserved2 = s.wReserved2;
    d.wReserved3 = s.wReserved3;
    std::memcpy(static_cast<void*>(&d.decVal), &s.decVal, sizeof d.decVal);
}

bool isObject(VARTYPE vt)
{
    return vt == VT_DISPATCH || vt == VT_UNKNOWN;
}

// --- exact decimals: a 96-bit magnitude, a scale of 0 to 28, a sign --------------------------

using u128 = unsigned __int128;
using i128 = __int128;
// 2^96 - 1, the largest magnitude that Hi32 and Lo64 of a DECIMAL can hold together.
constexpr u128 kMax96 = (u128(1) << 96) - 1;
constexpr int kMaxScale = 28;

// The value is mant / 10^scale, negated when neg is set: mant 12345 with scale 4 is 1.2345. While
// a number is being worked on, mant may use the full 128 bits and scale may pass 28; normalise
// brings both back into range.
struct Dec {
    u128 mant = 0;
    int scale = 0;
    bool neg = false;
};

// n must not exceed 38, because 10^39 no longer fits in 128 bits. A zero or negative n gives 1.
u128 pow10(int n)
{
    u128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Divides by 10^n, rounding half to even.
u128 divRound(u128 m, int n)
{
    if (n <= 0)
        return m;
    // A 128-bit magnitude is below 3.5 * 10^38, so divided by 10^39 or more it is less than one
    // half and rounds to 0. The test also keeps pow10 within its range.
    if (n > 38)
        return 0;
    const u128 p = pow10(n);
    const u128 q = m / p, r = m % p, half = p / 2;
    // On an exact tie the quotient moves up only when it is odd: 25 / 10 gives 2, while 35 / 10
    // gives 4.
    if (r > half || (r == half && (q & 1)))
        return q + 1;
    return q;
}

// Brings the magnitude within 96 bits and the scale within 28 by dropping digits after the point.
HRESULT normalise(Dec& d)
{
    // Digits go one at a time, and only while there are some after the point. A magnitude that is
    // still too large at scale 0 cannot be shortened without changing its size, so it is an
    // overflow.
    while ((d.mant > kMax96 || d.scale > kMaxScale) && d.scale > 0) {
        d.mant = divRound(d.mant, 1);
        --d.scale;
    }
    if (d.mant > kMax96)
        return DISP_E_OVERFLOW;
    // Zero carries no sign, so a small negative number that rounds away does not become a negative
    // zero.
    if (d.mant == 0)
        d.neg = false;
    return S_OK;
}

Dec fromDECIMAL(const DECIMAL& v)
{
    Dec d;
    d.mant = (u128(v.Hi32) << 64) | v.Lo64;
    d.scale = v.scale;
    d.neg = (v.sign & DECIMAL_NEG) != 0;
    return d;
}

// Expects a magnitude within 96 bits and a scale within 28, as normalise leaves them; the casts
// here would cut off higher bits without notice.
DECIMAL toDECIMAL(const Dec& d)
{
    DECIMAL v{};
    v.scale = BYTE(d.scale);
    v.sign = d.neg ? DECIMAL_NEG : 0;
    v.Hi32 = ULONG(d.mant >> 64);
    v.Lo64 = ULONGLONG(d.mant);
    return v;
}

// Taking the value as 128 bits lets the lowest 64-bit integer be negated without overflow. A scale
// above 0 marks an integer that already counts fractions, as currency does with 4.
Dec fromInteger(i128 v, int scale = 0)
{
    Dec d;
    d.neg = v < 0;
    d.mant = d.neg ? u128(-v) : u128(v);
    d.scale = scale;
    return d;
}

QString decToText(const Dec& d, bool trimZeros)
{
    std::string digits;
    u128 m = d.mant;
    do {
        digits.insert(digits.begin(), char('0' + int(m % 10)));
        m /= 10;
    } while (m);
    if (d.scale > 0) {
        // Pads with zeros so that one digit stands before the point. For mant 5 and scale 2, two
        // zeros make "005", and the point two places from the end gives "0.05".
        if (int(digits.size()) <= d.scale)
            digits.insert(digits.begin(), size_t(d.scale - int(digits.size()) + 1), '0');
        digits.insert(digits.end() - d.scale, '.');
        // Trimming runs only when there is a point, and it stops there, so zeros of the whole part
        // stay: 1.5000 becomes "1.5", 20.0000 becomes "20", and 100 with scale 0 is left alone.
        if (trimZeros) {
            while (digits.back() == '0')
                digits.pop_back();
            if (digits.back() == '.')
                digits.pop_back();
        }
    }
    if (d.neg && d.mant != 0)
        digits.insert(digits.begin(), '-');
    return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

// "[+-]digits[.digits][e[+-]digits]" with blanks around it.
HRESULT decFromText(QStringView text, Dec* out)
{
    const QString t = text.trimmed().toString();
    qsizetype i = 0;
    Dec d;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        d.neg = t[i++] == u'-';
    bool anyDigit = false, overflow = false;
    int dropped = 0;  // integer digits that did not fit
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        anyDigit = true;
        // Below this limit one more digit cannot overflow 128 bits. Once it is passed mant no
        // longer changes, so later digits are skipped without rounding; those before the point are
        // counted in dropped and return as part of the exponent.
        if (d.mant > (u128(~u128(0)) / 10) - 10) {
            // Keep 38 digits; further ones only shift the value.
            if (!point)
                ++dropped;
            continue;
        }
        d.mant = d.mant * 10 + u128(c.unicode() - u'0');
        if (point)
            ++d.scale;
    }
    if (!anyDigit)
        return DISP_E_TYPEMISMATCH;
    long exponent = 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool expNeg = false;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
            expNeg = t[i++] == u'-';
        bool expDigit = false;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            expDigit = true;
            // The cap keeps the exponent from overflowing on a long row of digits; the rest are
            // still read, so the syntax check stays complete.
            if (exponent < 100000)
                exponent = exponent * 10 + (t[i].unicode() - u'0');
        }
        if (!expDigit)
            return DISP_E_TYPEMISMATCH;
        if (expNeg)
            exponent = -exponent;
    }
    // Anything left over, such as a unit or a second point, makes the whole text no number.
    if (i != t.size())
        return DISP_E_TYPEMISMATCH;
    exponent += dropped;
    // The exponent moves the point by changing the scale. "1.5e-2" has mant 15 and scale 1, which
    // becomes scale 3 and so 0.015; "1.5e3" becomes scale -2, which the loop below turns into 1500
    // with scale 0.
    long scale = long(d.scale) - exponent;
    while (scale < 0) {
        // The check comes before the multiplication, so mant * 10 stays well within 128 bits. A
        // last step that ends above 96 bits at scale 0 is caught by normalise.
        if (d.mant > kMax96)
            overflow = true;
        if (overflow || d.mant == 0)
            break;
        d.mant *= 10;
        ++scale;
    }
    if (overflow || (scale < 0 && d.mant != 0))
        return DISP_E_OVERFLOW;
    // Reached only for a zero with a large exponent, such as "0e50", which is simply 0.
    if (scale < 0)
        scale = 0;
    while (scale > 38) {
        d.mant = divRound(d.mant, 1);
        --scale;
    }
    d.scale = int(scale);
    const HRESULT hr = normalise(d);
    if (FAILED(hr))
        return hr;
    *out = d;
    return S_OK;
}

double decToDouble(const Dec& d)
{
    const QByteArray text = decToText(d, false).toLatin1();
    return std::strtod(text.constData(), nullptr);
}

// Writes the fewest digits that read back as the same number. The width matters: the float nearest
// 0.1 prints as "0.1" with single set, but would show its further digits if printed as a double.
QString shortestText(double v, bool single)
{
    char buf[64];
    const auto r = single ? std::to_chars(buf, buf + sizeof buf, float(v)) : std::to_chars(buf, buf + sizeof buf, v);
    QString s = QString::fromLatin1(buf, qsizetype(r.ptr - buf));
    return s.replace(QLatin1Char('e'), QLatin1Char('E'));
}

// Goes through the shortest text, so the double 0.1 becomes exactly 0.1 and not the long binary
// fraction behind it. Infinities and NaN are refused first, so that they report an overflow and
// not a type mismatch.
HRESULT decFromDouble(double v, Dec* out)
{
    if (!std::isfinite(v))
        return DISP_E_OVERFLOW;
    return decFromText(shortestText(v, false), out);
}

// Rounds to a whole number (half to even) within [lo, hi].
HRESULT decToInteger(const Dec& d, i128 lo, i128 hi, i128* out)
{
    // The magnitude is rounded and the sign applied afterwards, so ties behave alike on both sides
    // of zero: 2.5 gives 2 and -2.5 gives -2.
    const u128 m = divRound(d.mant, d.scale);
    // Keeps the magnitude below 2^126, so that the signed cast and the negation below cannot
    // overflow.
    if (m > u128(~u128(0) >> 2))
        return DISP_E_OVERFLOW;
    const i128 v = d.neg ? -i128(m) : i128(m);
    if (v < lo || v > hi)
        return DISP_E_OVERFLOW;
    *out = v;
    return S_OK;
}

HRESULT doubleToInteger(double v, i128 lo, i128 hi, i128* out)
{
    // NaN has to be stopped here, since it would pass both range comparisons below and reach the
    // integer cast.
    if (!std::isfinite(v))
        return DISP_E_OVERFLOW;
    const double r = std::nearbyint(v);  // the default rounding: half to even
    if (r < -1.8e19 || r > 1.9e19)
        return DISP_E_OVERFLOW;
    const i128 i = r < 0 ? -i128(static_cast<unsigned long long>(-r)) : i128(static_cast<unsigned long long>(r));
    if (i < lo || i > hi)
        return DISP_E_OVERFLOW;
    *out = i;
    return S_OK;
}

bool parseDouble(QStringView text, double* out)
{
    const QByteArray t = text.trimmed().toLatin1();
    if (t.isEmpty())
        return false;
    const char* begin = t.constData();
    const char* end = begin + t.size();
    // from_chars accepts no leading plus, so it is stepped over. The end check refuses trailing
    // characters: "12" is read, "12abc" is not.
    const auto r = std::from_chars(begin + (*begin == '+' ? 1 : 0), end, *out);
    return r.ec == std::errc() && r.ptr == end;
}

// --- dates ----------------------------------------------------------------------------------

constexpr double kMinDate = -657434.0;                      // 1 January 100
constexpr double kMaxDate = 2958465.99999999;               // 31 December 9999, 23:59:59
// Day number 0 of a DATE; whole days count from here, negative ones before it.
const QDate kDateZero(1899, 12, 30);

// The sign of a DATE belongs to the day alone, and the fraction is a time that runs forward within
// that day. Hence the fraction is subtracted for earlier days: 29 December 1899 at 6:00 is day -1
// and 0.25, stored as -1.25, while 31 December 1899 at 6:00 is 1.25.
bool dateFromParts(const QDate& day, int seconds, DATE* out)
{
    if (!day.isValid() || seconds < 0 || seconds >= 86400)
        return false;
    const double days = double(kDateZero.daysTo(day));
    const double fraction = seconds / 86400.0;
    *out = days < 0 ? days - fraction : days + fraction;
    return true;
}

// digits is the number of digits written, not the size of the year. With two digits, 29 becomes
// 2029 and 30 becomes 1930; a year written with four digits is kept as it stands.
int expandYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

// Reads month/day/year, day.month.year, year-month-day, or a time alone, which counts as day zero.
// The separators keep the three date forms apart, so the order of the tries does not change the
// result.
HRESULT dateFromText(QStringView text, DATE* out)
{
    // This part brings four groups of its own: hour, minute, second and the letter of AM or PM.
    // They follow the three groups of a date, so firstTime is 4 after a date and 1 for a time
    // alone; a new group in one of the patterns shifts these numbers.
    static const QString time = QStringLiteral(R"((\d{1,2}):(\d{2})(?::(\d{2}))?(?:\s*([AaPp])[Mm])?)");
    static const QRegularExpression us(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})(?:\s+%1)?$)").arg(time));
    static const QRegularExpression dotted(QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{2}|\d{4})(?:\s+%1)?$)").arg(time));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]%1)?$)").arg(time));
    static const QRegularExpression timeOnly(QStringLiteral("^%1$").arg(time));
    const QString t = text.trimmed().toString();
    QDate day = kDateZero;
    QRegularExpressionMatch m;
    int firstTime = 0;
    if ((m = us.match(t)).hasMatch()) {
        day = QDate(expandYear(m.captured(3).toInt(), int(m.capturedLength(3))), m.captured(1).toInt(), m.captured(2).toInt());
        firstTime = 4;
    } else if ((m = dotted.match(t)).hasMatch()) {
        day = QDate(expandYear(m.captured(3).toInt(), int(m.capturedLength(3))), m.captured(2).toInt(), m.captured(1).toInt());
        firstTime = 4;
    } else if ((m = iso.match(t)).hasMatch()) {
        day = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        firstTime = 4;
    } else if ((m = timeOnly.match(t)).hasMatch()) {
        firstTime = 1;
    } else {
        return DISP_E_TYPEMISMATCH;
    }
    // The patterns check only the digits, so a day such as 2/30/2001 is refused here.
    if (!day.isValid())
        return DISP_E_TYPEMISMATCH;
    int seconds = 0;
    if (m.capturedLength(firstTime) > 0) {
        int hour = m.captured(firstTime).toInt();
        const int minute = m.captured(firstTime + 1).toInt();
        // Seconds that were not written leave an empty capture, which reads as 0.
        const int second = m.captured(firstTime + 2).toInt();
        const QString half = m.captured(firstTime + 3).toLower();
        if (!half.isEmpty()) {
            if (hour < 1 || hour > 12)
                return DISP_E_TYPEMISMATCH;
            // The remainder turns 12 into 0 before the afternoon is added, so 12 AM is hour 0, 12
            // PM is hour 12 and 1 PM is hour 13.
            hour = hour % 12 + (half == QLatin1String("p") ? 12 : 0);
        }
        if (hour > 23 || minute > 59 || second > 59)
            return DISP_E_TYPEMISMATCH;
        seconds = hour * 3600 + minute * 60 + second;
    }
    if (!dateFromParts(day, seconds, out))
        return DISP_E_TYPEMISMATCH;
    return S_OK;
}

HRESULT dateToText(DATE d, QString* out)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(d >= kMinDate && d <= kMaxDate + 1))
        return DISP_E_OVERFLOW;
    double whole = std::trunc(d);
    // The distance from the whole day is taken without its sign, matching dateFromParts: -1.25 is
    // day -1 at 6:00, not six hours before it.
    long long seconds = std::llround(std::fabs(d - whole) * 86400.0);
    if (seconds >= 86400) {
        seconds = 0;
        whole += d < 0 ? -1 : 1;
    }
    const QDate day = kDateZero.addDays(qint64(whole));
    const QString dayText = QStringLiteral("%1/%2/%3").arg(day.month()).arg(day.day()).arg(day.year());
    const QString timeText = QStringLiteral("%1:%2:%3")
                                 .arg(seconds / 3600)
                                 .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // Day zero stands for a time without a date: 0.75 gives "18:00:00". At exact midnight there is
    // no time to show, so 0 gives "12/30/1899", and 1.5 gives "12/31/1899 12:00:00".
    if (whole == 0 && seconds != 0)
        *out = timeText;
    else if (seconds == 0)
        *out = dayText;
    else
        *out = dayText + QLatin1Char(' ') + timeText;
    return S_OK;
}

// --- one value, sorted by what it can become --------------------------------------------------

enum class ValueKind { Empty, Null, Exact, Real, Text, Object, Other };

// kind tells which of the other fields holds the value; the rest keep their defaults and mean
// nothing.
struct Value {
    ValueKind kind = ValueKind::Other;
    Dec exact;          // Exact (integers, bools as -1/0, currency, decimals)
    double real = 0;    // Real (R4, R8, DATE)
    QString text;       // Text
};

// Reduces the many source types to a few kinds, so that each target needs one rule per kind and
// not one per source type. Types without a case, such as VT_ERROR and arrays, stay Other, which
// the conversions answer with a type mismatch.
Value classify(const Variant& v)
{
    Value r;
    switch (v.vt) {
    case VT_EMPTY: r.kind = ValueKind::Empty; break;
    case VT_NULL: r.kind = ValueKind::Null; break;
    case VT_I1: r.kind = ValueKind::Exact; r.exact = fromInteger(v.cVal); break;
    case VT_UI1: r.kind = ValueKind::Exact; r.exact = fromInteger(v.bVal); break;
    case VT_I2: r.kind = ValueKind::Exact; r.exact = fromInteger(v.iVal); break;
    case VT_UI2: r.kind = ValueKind::Exact; r.exact = fromInteger(v.uiVal); break;
    case VT_I4: r.kind = ValueKind::Exact; r.exact = fromInteger(v.lVal); break;
    case VT_UI4: r.kind = ValueKind::Exact; r.exact = fromInteger(v.ulVal); break;
    case VT_INT: r.kind = ValueKind::Exact; r.exact = fromInteger(v.intVal); break;
    case VT_UINT: r.kind = ValueKind::Exact; r.exact = fromInteger(v.uintVal); break;
    case VT_I8: r.kind = ValueKind::Exact; r.exact = fromInteger(v.llVal); break;
    case VT_UI8: r.kind = ValueKind::Exact; r.exact = fromInteger(v.ullVal); break;
    case VT_BOOL: r.kind = ValueKind::Exact; r.exact = fromInteger(v.boolVal ? -1 : 0); break;
    // Currency is an integer counting ten-thousandths, so 15000 with scale 4 is 1.5.
    case VT_CY: r.kind = ValueKind::Exact; r.exact = fromInteger(v.cyVal.int64, 4); break;
    case VT_DECIMAL: r.kind = ValueKind::Exact; r.exact = fromDECIMAL(v.decVal); break;
    case VT_R4: r.kind = ValueKind::Real; r.real = v.fltVal; break;
    case VT_R8: r.kind = ValueKind::Real; r.real = v.dblVal; break;
    case VT_DATE: r.kind = ValueKind::Real; r.real = v.date; break;
    case VT_BSTR: r.kind = ValueKind::Text; r.text = bstrToQString(v.bstrVal); break;
    case VT_DISPATCH:
    case VT_UNKNOWN: r.kind = ValueKind::Object; break;
    default: break;
    }
    return r;
}

// Looks at the source type before the kind, because booleans and currency are Exact too but have
// their own text. Currency loses its trailing zeros, while a decimal keeps them: 1.50 stays
// "1.50".
HRESULT toText(const Variant& src, const Value& v, USHORT flags, QString* out)
{
    switch (src.vt) {
    case VT_EMPTY: *out = QLatin1String(""); return S_OK;
    case VT_BOOL:
        if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
            *out = src.boolVal ? QStringLiteral("True") : QStringLiteral("False");
        else
            *out = src.boolVal ? QStringLiteral("-1") : QStringLiteral("0");
        return S_OK;
    case VT_CY: *out = decToText(v.exact, true); return S_OK;
    case VT_R4: *out = shortestText(src.fltVal, true); return S_OK;
    case VT_R8: *out = shortestText(src.dblVal, false); return S_OK;
    case VT_DATE: return dateToText(src.date, out);
    default: break;
    }
    if (v.kind == ValueKind::Exact) {
        *out = decToText(v.exact, false);
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

// Text may be one of the words, in either case, or a number, where zero is false: "0.0" gives
// false and "2" gives true. Other text is a type mismatch.
HRESULT toBool(const Value& v, VARIANT_BOOL* out)
{
    switch (v.kind) {
    case ValueKind::Empty: *out = VARIANT_FALSE; return S_OK;
    case ValueKind::Exact: *out = v.exact.mant ? VARIANT_TRUE : VARIANT_FALSE; return S_OK;
    case ValueKind::Real: *out = v.real != 0 ? VARIANT_TRUE : VARIANT_FALSE; return S_OK;
    case ValueKind::Text: {
        const QString t = v.text.trimmed();
        if (!t.compare(QLatin1String("True"), Qt::CaseInsensitive) || !t.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive)) {
            *out = VARIANT_TRUE;
            return S_OK;
        }
        if (!t.compare(QLatin1String("False"), Qt::CaseInsensitive) || !t.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive)) {
            *out = VARIANT_FALSE;
            return S_OK;
        }
        double d;
        if (!parseDouble(t, &d))
            return DISP_E_TYPEMISMATCH;
        *out = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
}

HRESULT toExact(const Value& v, Dec* out)
{
    switch (v.kind) {
    case ValueKind::Empty: *out = Dec{}; return S_OK;
    case ValueKind::Exact: *out = v.exact; return S_OK;
    case ValueKind::Real: return decFromDouble(v.real, out);
    case ValueKind::Text: return decFromText(v.text, out);
    default: return DISP_E_TYPEMISMATCH;
    }
}

HRESULT toDouble(const Value& v, double* out)
{
    switch (v.kind) {
    case ValueKind::Empty: *out = 0; return S_OK;
    case ValueKind::Exact: *out = decToDouble(v.exact); return S_OK;
    case ValueKind::Real: *out = v.real; return S_OK;
    case ValueKind::Text: return parseDouble(v.text, out) ? S_OK : DISP_E_TYPEMISMATCH;
    default: return DISP_E_TYPEMISMATCH;
    }
}

// A double is rounded directly, since its size may lie outside what a Dec can hold; other kinds go
// through the exact decimal, so large 64-bit integers lose no digits.
HRESULT toInteger(const Value& v, i128 lo, i128 hi, i128* out)
{
    if (v.kind == ValueKind::Real)
        return doubleToInteger(v.real, lo, hi, out);
    Dec d;
    HRESULT hr = toExact(v, &d);
    if (hr == DISP_E_OVERFLOW)
        return hr;
    if (FAILED(hr)) {
        // Text such as "1E+30" that is no exact number but still a number.
        double x;
        if (v.kind == ValueKind::Text && parseDouble(v.text, &x))
            return doubleToInteger(x, lo, hi, out);
        return hr;
    }
    return decToInteger(d, lo, hi, out);
}

// Also tells convert whether the target is an integer at all: false sends it on to the other
// types. VT_BOOL is left out on purpose of its own rule in toBool.
bool integerRange(VARTYPE vt, i128* lo, i128* hi)
{
    switch (vt) {
    case VT_I1: *lo = -128; *hi = 127; return true;
    case VT_UI1: *lo = 0; *hi = 255; return true;
    case VT_I2: *lo = -32768; *hi = 32767; return true;
    case VT_UI2: *lo = 0; *hi = 65535; return true;
    case VT_I4:
    case VT_INT: *lo = std::numeric_limits<std::int32_t>::min(); *hi = std::numeric_limits<std::int32_t>::max(); return true;
    case VT_UI4:
    case VT_UINT: *lo = 0; *hi = std::numeric_limits<std::uint32_t>::max(); return true;
    case VT_I8: *lo = std::numeric_limits<std::int64_t>::min(); *hi = std::numeric_limits<std::int64_t>::max(); return true;
    case VT_UI8: *lo = 0; *hi = std::numeric_limits<std::uint64_t>::max(); return true;
    default: return false;
    }
}

// The value must already lie within integerRange for vt, because the casts cut off higher bits
// without notice.
void storeInteger(Variant& r, VARTYPE vt, i128 i)
{
    r.vt = vt;
    switch (vt) {
    case VT_I1: r.cVal = CHAR(i); break;
    case VT_UI1: r.bVal = BYTE(i); break;
    case VT_I2: r.iVal = SHORT(i); break;
    case VT_UI2: r.uiVal = USHORT(i); break;
    case VT_I4: r.lVal = LONG(i); break;
    case VT_INT: r.intVal = INT(i); break;
    case VT_UI4: r.ulVal = ULONG(i); break;
    case VT_UINT: r.uintVal = UINT(i); break;
    case VT_I8: r.llVal = LONGLONG(i); break;
    case VT_UI8: r.ullVal = ULONGLONG(i); break;
    default: break;
    }
}

// r must come in empty, as its fields are written without freeing what was there. src must not be
// by reference; VariantChangeType has resolved that before.
HRESULT convert(const Variant& src, USHORT flags, VARTYPE vt, Variant& r)
{
    if (src.vt == vt)
        return VariantCopy(&r, &src);
    const Value v = classify(src);
    // Tested before the null check, so every source, VT_NULL included, can be turned into
    // VT_EMPTY.
    if (vt == VT_EMPTY)
        return S_OK;
    // Null converts to no other value, not even to 0 or an empty text; only the same-type copy and
    // VT_EMPTY above accept it.
    if (v.kind == ValueKind::Null || vt == VT_NULL)
        return DISP_E_TYPEMISMATCH;
    if (v.kind == ValueKind::Object) {
        if (vt == VT_UNKNOWN) {
            r.vt = VT_UNKNOWN;
            r.punkVal = src.punkVal;
            if (r.punkVal)
                r.punkVal->AddRef();
            return S_OK;
        }
        if (vt == VT_DISPATCH) {
            r.vt = VT_DISPATCH;
            r.punkVal = nullptr;
            // A null object stays a null object of the new type, without a query.
            if (!src.punkVal)
                return S_OK;
            // A successful query hands over a counted reference, which r then owns, so no AddRef
            // follows.
            return src.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&r.punkVal));
        }
        return DISP_E_TYPEMISMATCH;
    }
    i128 lo, hi;
    if (integerRange(vt, &lo, &hi)) {
        i128 i;
        const HRESULT hr = toInteger(v, lo, hi, &i);
        if (SUCCEEDED(hr))
            storeInteger(r, vt, i);
        return hr;
    }
    switch (vt) {
    case VT_BSTR: {
        QString text;
        const HRESULT hr = v.kind == ValueKind::Text ? (text = v.text, S_OK) : toText(src, v, flags, &text);
        if (FAILED(hr))
            return hr;
        BSTR b = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
        if (!b)
            return E_OUTOFMEMORY;
        r.vt = VT_BSTR;
        r.bstrVal = b;
        return S_OK;
    }
    case VT_BOOL: {
        VARIANT_BOOL b;
        const HRESULT hr = toBool(v, &b);
        if (SUCCEEDED(hr)) {
            r.vt = VT_BOOL;
            r.boolVal = b;
        }
        return hr;
    }
    case VT_R4:
    case VT_R8: {
        double d;
        const HRESULT hr = toDouble(v, &d);
        if (FAILED(hr))
            return hr;
        if (vt == VT_R4) {
            // Only finite numbers can be too large here; an infinity is passed on as a float
            // infinity.
            if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
                return DISP_E_OVERFLOW;
            r.vt = VT_R4;
            r.fltVal = float(d);
        } else {
            r.vt = VT_R8;
            r.dblVal = d;
        }
        return S_OK;
    }
    case VT_DATE: {
        double d;
        HRESULT hr = v.kind == ValueKind::Text ? dateFromText(v.text, &d) : toDouble(v, &d);
        if (FAILED(hr))
            return hr;
        // The negated form also refuses NaN, which can arrive from a double.
        if (!(d >= kMinDate && d <= kMaxDate))
            return DISP_E_OVERFLOW;
        r.vt = VT_DATE;
        r.date = d;
        return S_OK;
    }
    case VT_CY: {
        i128 i;
        HRESULT hr;
        if (v.kind == ValueKind::Real) {
            // Currency is stored in ten-thousandths, so 2.5 becomes 25000; a product too large for
            // 64 bits is an overflow.
            hr = doubleToInteger(v.real * 10000.0, std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max(), &i);
        } else {
            Dec d;
            hr = toExact(v, &d);
            if (SUCCEEDED(hr)) {
                // Widens to four places first, so 1.5 (mant 15, scale 1) becomes 15000. A
                // magnitude of 96 bits times at most 10^4 still fits in 128.
                if (d.scale < 4) {
                    d.mant *= pow10(4 - d.scale);
                    d.scale = 4;
                }
                // Drops what goes beyond four places in one rounding: 1.23456 is mant 123456 with
                // scale 5 and becomes 12346, that is 1.2346. With scale 4 nothing changes.
                d.mant = divRound(d.mant, d.scale - 4);
                d.scale = 0;
                hr = decToInteger(d, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), &i);
            }
        }
        if (SUCCEEDED(hr)) {
            r.vt = VT_CY;
            r.cyVal.int64 = LONGLONG(i);
        }
        return hr;
    }
    case VT_DECIMAL: {
        Dec d;
        const HRESULT hr = toExact(v, &d);
        if (SUCCEEDED(hr)) {
            r.vt = VT_DECIMAL;
            r.decVal = toDECIMAL(d);
        }
        return hr;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

} // namespace

Variant::Variant(const Variant& other) : llVal(0)
{
    VariantCopy(this, &other);
}

// Takes over the payload and marks the source empty, so its destructor does not free what now
// belongs here.
Variant::Variant(Variant&& other) noexcept : llVal(0)
{
    copyBits(*this, other);
    other.vt = VT_EMPTY;
}

// VariantCopy deals with self-assignment, and it replaces the old value only once the copy has
// succeeded.
Variant& Variant::operator=(const Variant& other)
{
    VariantCopy(this, &other);
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    // Without this test a self-move would free the value and then copy its dead bits back.
    if (this != &other) {
        VariantClear(this);
        copyBits(*this, other);
        other.vt = VT_EMPTY;
    }
    return *this;
}

Variant::~Variant()
{
    VariantClear(this);
}

Variant Variant::fromI2(SHORT v)
{
    Variant r;
    r.vt = VT_I2;
    r.iVal = v;
    return r;
}

Variant Variant::fromI4(LONG v)
{
    Variant r;
    r.vt = VT_I4;
    r.lVal = v;
    return r;
}

Variant Variant::fromR4(float v)
{
    Variant r;
    r.vt = VT_R4;
    r.fltVal = v;
    return r;
}

Variant Variant::fromR8(double v)
{
    Variant r;
    r.vt = VT_R8;
    r.dblVal = v;
    return r;
}

Variant Variant::fromBool(bool v)
{
    Variant r;
    r.vt = VT_BOOL;
    r.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return r;
}

Variant Variant::fromText(const QString& text)
{
    Variant r;
    r.vt = VT_BSTR;
    r.bstrVal = bstrFromQString(text);
    return r;
}

// Takes a reference of its own, so the caller keeps its reference and still has to release it.
Variant Variant::fromUnknown(IUnknown* p)
{
    Variant r;
    r.vt = VT_UNKNOWN;
    r.punkVal = p;
    if (p)
        p->AddRef();
    return r;
}

Variant Variant::fromDispatch(IDispatch* p)
{
    Variant r;
    r.vt = VT_DISPATCH;
    r.pdispVal = p;
    // The union gives the pointer just stored as an IUnknown, which is how the rest of the code
    // counts references for both object types.
    if (r.punkVal)
        r.punkVal->AddRef();
    return r;
}

// Overwrites without freeing, so it is meant for raw storage or for a value whose content has been
// released or handed on.
void VariantInit(Variant* v)
{
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    v->llVal = 0;
}

// A by-reference variant points at storage of someone else, so nothing is freed for it. The tag
// ends as VT_EMPTY, so a second call finds nothing to release.
HRESULT VariantClear(Variant* v)
{
    if (!(v->vt & VT_BYREF)) {
        if (v->vt & VT_ARRAY)
            SafeArrayDestroy(v->parray);
        else if (v->vt == VT_BSTR)
            SysFreeString(v->bstrVal);
        else if (isObject(v->vt) && v->punkVal)
            v->punkVal->Release();
    }
    VariantInit(v);
    return S_OK;
}

// Builds the full copy before touching dest. Thus dest keeps its value when memory runs out, and
// src may live inside what dest owns, such as an element of its array.
HRESULT VariantCopy(Variant* dest, const Variant* src)
{
    if (dest == src)
        return S_OK;
    Variant copy;
    // From here copy holds the source's own pointers. Each failing return below must empty its tag
    // first, or its destructor would free what still belongs to src.
    copyBits(copy, *src);
    if (!(src->vt & VT_BYREF)) {
        if (src->vt & VT_ARRAY) {
            copy.parray = nullptr;
            if (src->parray) {
                const HRESULT hr = SafeArrayCopy(src->parray, &copy.parray);
                if (FAILED(hr)) {
                    copy.vt = VT_EMPTY;
                    return hr;
                }
            }
        } else if (src->vt == VT_BSTR && src->bstrVal) {
            // Copies by byte length, so embedded zeros and an odd number of bytes survive.
            copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(src->bstrVal), SysStringByteLen(src->bstrVal));
            if (!copy.bstrVal) {
                copy.vt = VT_EMPTY;
                return E_OUTOFMEMORY;
            }
        } else if (isObject(src->vt) && src->punkVal) {
            src->punkVal->AddRef();
        }
    }
    VariantClear(dest);
    copyBits(*dest, copy);
    // dest owns the resources now; an emptied tag keeps the destructor of copy from freeing them.
    copy.vt = VT_EMPTY;
    return S_OK;
}

// Gives dest a value of its own in place of a reference. A plain source is just copied; a
// reference to another variant is followed until a value is reached.
HRESULT VariantCopyInd(Variant* dest, const Variant* src)
{
    if (!(src->vt & VT_BYREF))
        return VariantCopy(dest, src);
    const VARTYPE base = VARTYPE(src->vt & ~VT_BYREF);
    if (!src->byref)
        return E_INVALIDARG;
    if (base == VT_VARIANT)
        return VariantCopyInd(dest, src->pvarVal);
    Variant value;
    value.vt = base;
    if (base & VT_ARRAY) {
        value.parray = *src->pparray;
    } else {
        // Types are read by their size, not their meaning: a float goes through the 32-bit integer
        // member, and its bits arrive unchanged under the tag set above.
        switch (base) {
        case VT_I1: case VT_UI1: value.bVal = *src->pbVal; break;
        case VT_I2: case VT_UI2: case VT_BOOL: value.iVal = *src->piVal; break;
        case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: case VT_R4: value.lVal = *src->plVal; break;
        case VT_I8: case VT_UI8: case VT_R8: case VT_CY: case VT_DATE: value.llVal = *src->pllVal; break;
        case VT_DECIMAL: value.decVal = *src->pdecVal; break;
        case VT_BSTR: value.bstrVal = *src->pbstrVal; break;
        case VT_DISPATCH: case VT_UNKNOWN: value.punkVal = *src->ppunkVal; break;
        default: value.vt = VT_EMPTY; return DISP_E_BADVARTYPE;
        }
    }
    // value borrows the pointed-to storage: copy it out, then let go without freeing.
    const HRESULT hr = VariantCopy(dest, &value);
    value.vt = VT_EMPTY;
    return hr;
}

// Works on its own copies, so dest and src may be the same variant, and dest keeps its old value
// when the conversion fails.
HRESULT VariantChangeType(Variant* dest, const Variant* src, USHORT flags, VARTYPE vt)
{
    Variant value;
    HRESULT hr = VariantCopyInd(&value, src);
    if (FAILED(hr))
        return hr;
    Variant result;
    hr = convert(value, flags, vt, result);
    if (FAILED(hr))
        return hr;
    if (vt == VT_EMPTY)
        VariantInit(&result);
    *dest = std::move(result);
    return S_OK;
}

// The locale has no effect: numbers and dates use the same fixed forms for each caller.
HRESULT VariantChangeTypeEx(Variant* dest, const Variant* src, LCID, USHORT flags, VARTYPE vt)
{
    return VariantChangeType(dest, src, flags, vt);
}

// Answers with a comparison code, not with success or failure. Lengths come from the strings
// themselves, so embedded zeros take part in the comparison; the locale is not used.
HRESULT VarBstrCmp(BSTR left, BSTR right, LCID, ULONG flags)
{
    const QStringView a(left, qsizetype(SysStringLen(left)));
    const QStringView b(right, qsizetype(SysStringLen(right)));
    const int c = a.compare(b, (flags & NORM_IGNORECASE) ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? VARCMP_LT : c > 0 ? VARCMP_GT : VARCMP_EQ;
}

// --- arrays ---------------------------------------------------------------------------------

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements)
{
    SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

// Supports one dimension, so just bounds[0] is read. Element types with array or reference bits
// are refused, as are empty and null; the answer is then a null pointer, as it is when memory runs
// out.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds)
{
    if (dims != 1 || (vt & (VT_ARRAY | VT_BYREF)) || vt == VT_EMPTY || vt == VT_NULL)
        return nullptr;
    auto* a = new (std::nothrow) SAFEARRAY;
    if (!a)
        return nullptr;
    a->vt = vt;
    a->lower = bounds[0].lLbound;
    try {
        a->items.resize(bounds[0].cElements);
    } catch (const std::bad_alloc&) {
        delete a;
        return nullptr;
    }
    // Tags the elements with the array's type, which lets their destructors free strings and
    // references later. Elements of a VT_VARIANT array choose their own type and are left as
    // created.
    if (vt != VT_VARIANT)
        for (Variant& item : a->items)
            item.vt = vt;
    return a;
}

// Deleting runs the destructor of each element, which releases what it owns; a null array is
// accepted.
HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    delete array;
    return S_OK;
}

// A null array copies to a null array and counts as success.
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy)
{
    *copy = nullptr;
    if (!array)
        return S_OK;
    auto* a = new (std::nothrow) SAFEARRAY;
    if (!a)
        return E_OUTOFMEMORY;
    a->vt = array->vt;
    a->lower = array->lower;
    try {
        // The elements copy themselves through the Variant copy constructor, so strings are
        // duplicated and object references counted.
        a->items = array->items;
    } catch (const std::bad_alloc&) {
        delete a;
        return E_OUTOFMEMORY;
    }
    *copy = a;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array)
{
    return array ? 1 : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (!array)
        return E_INVALIDARG;
    *vt = array->vt;
    return S_OK;
}

// Dimensions count from 1, and since there is just one, another number is a bad index.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || dim != 1)
        return !array ? E_INVALIDARG : DISP_E_BADINDEX;
    *bound = array->lower;
    return S_OK;
}

// The bound is the last valid index: lower bound 1 with 3 elements gives 3. An empty array gives
// one less than its lower bound, so a loop from lower to upper does not run.
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || dim != 1)
        return !array ? E_INVALIDARG : DISP_E_BADINDEX;
    *bound = LONG(array->lower + LONGLONG(array->items.size()) - 1);
    return S_OK;
}

namespace {

// Turns an index counted from the lower bound into a position: with lower bound 1, index 3 is
// position 2. A null result covers a missing array as well as an index out of range, and the
// element still belongs to the array.
Variant* element(SAFEARRAY* array, const LONG* indices)
{
    if (!array || !indices)
        return nullptr;
    // The subtraction is done in 64 bits, since a high index minus a negative lower bound may not
    // fit in 32.
    const LONGLONG i = LONGLONG(indices[0]) - array->lower;
    if (i < 0 || i >= LONGLONG(array->items.size()))
        return nullptr;
    return &array->items[size_t(i)];
}

// Sizes of values that can be copied as plain bytes. Strings, objects and variants are not listed,
// because both element functions handle them before they ask for a size.
std::size_t valueSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: case VT_R4: return 4;
    case VT_I8: case VT_UI8: case VT_R8: case VT_CY: case VT_DATE: return 8;
    case VT_DECIMAL: return sizeof(DECIMAL);
    default: return 0;
    }
}

} // namespace

// value points to storage of the element type. The caller receives its own string copy or counted
// reference and has to free it; for a VT_VARIANT array the target must be an initialised variant,
// because its old content is cleared.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value)
{
    Variant* item = element(array, indices);
    if (!item || !value)
        return item ? E_INVALIDARG : DISP_E_BADINDEX;
    switch (array->vt) {
    case VT_VARIANT: return VariantCopy(static_cast<Variant*>(value), item);
    case VT_BSTR: {
        BSTR copy = item->bstrVal ? SysAllocStringLen(item->bstrVal, SysStringLen(item->bstrVal)) : nullptr;
        if (item->bstrVal && !copy)
            return E_OUTOFMEMORY;
        *static_cast<BSTR*>(value) = copy;
        return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
        if (item->punkVal)
            item->punkVal->AddRef();
        *static_cast<IUnknown**>(value) = item->punkVal;
        return S_OK;
    default:
        std::memcpy(value, &item->decVal, valueSize(array->vt));
        return S_OK;
    }
}

// For strings and objects value is the BSTR or interface pointer itself, not its address as in
// SafeArrayGetElement; for other types it points to the value. The array keeps its own copy or
// reference, so the caller still owns what it passed.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value)
{
    Variant* item = element(array, indices);
    if (!item)
        return DISP_E_BADINDEX;
    switch (array->vt) {
    case VT_VARIANT: return value ? VariantCopy(item, static_cast<const Variant*>(value)) : E_INVALIDARG;
    case VT_BSTR: {
        BSTR copy = nullptr;
        if (value) {
            const auto* text = static_cast<const OLECHAR*>(value);
            // The length is taken from the string's own prefix, so value must be a real BSTR and
            // not a plain character array.
            copy = SysAllocStringLen(text, SysStringLen(const_cast<BSTR>(text)));
            if (!copy)
                return E_OUTOFMEMORY;
        }
        // The old string goes only after the copy exists, so a failed allocation leaves the
        // element unchanged and an element's own string can be put back into it.
        SysFreeString(item->bstrVal);
        item->bstrVal = copy;
        return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        auto* p = static_cast<IUnknown*>(const_cast<void*>(value));
        // The new reference is taken before the old one is released; otherwise storing the same
        // object again could destroy it in between.
        if (p)
            p->AddRef();
        if (item->punkVal)
            item->punkVal->Release();
        item->punkVal = p;
        return S_OK;
    }
    default:
        if (!value)
            return E_INVALIDARG;
        std::memcpy(static_cast<void*>(&item->decVal), value, valueSize(array->vt));
        return S_OK;
    }
}

} // namespace com
