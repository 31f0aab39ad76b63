/*
 * Gives an SQLite connection its text collations, its LIKE rule and a few scalar functions, and
 * gives C++ callers the same rules as plain functions. registerFunctions is the entry point:
 * SQLite then calls the static callbacks, which unpack their arguments, deal with Null and mostly
 * hand the work to the public functions, so a statement and C++ code reach the same answer.
 * Collations and NAMETEXT first try a path for plain ASCII bytes that builds no QString; it must
 * give exactly what the general path gives. Nothing here keeps state between calls.
 */
#include "platform/db/Functions.h"

#include <QDate>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/db/Value.h"

namespace db {

namespace {

// An empty text counts as ASCII. Without the cast, bytes from 0x80 up would be negative where char
// is signed and would pass the test.
bool isAscii(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

// The ASCII branch must order texts as compareNoCase does, since one column can hold both kinds:
// lower-case letters decide first, then length, so "ab" comes before "ABC".
int collateNoCase(void*, int n1, const void* p1, int n2, const void* p2)
{
    const char* a = static_cast<const char*>(p1);
    const char* b = static_cast<const char*>(p2);
    if (isAscii(a, n1) && isAscii(b, n2)) {
        int n = std::min(n1, n2);
        for (int i = 0; i < n; ++i) {
            int ca = std::tolower(static_cast<unsigned char>(a[i]));
            int cb = std::tolower(static_cast<unsigned char>(b[i]));
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
    }
    return compareNoCase(QString::fromUtf8(a, n1), QString::fromUtf8(b, n2));
}

// Builds the first-level key of the list order: lower case, with accents removed, so "Été" gives
// "ete". Different texts can share a key; compareSortKeyed separates them afterwards.
QString sortKey(const QString& s)
{
    QString key;
    key.reserve(s.size());
    for (QChar c : s) {
        if (c.unicode() < 0x80) {
            key.append(c.toLower());
            continue;
        }
        if (c == QChar(0x00DF)) { // sharp s sorts as "ss"
            key.append(QLatin1String("ss"));
            continue;
        }
        // Decomposition splits É into E and U+0301; dropping the non-spacing mark leaves "e". An
        // accent already written as its own character is dropped the same way, so both spellings
        // share a key.
        const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
        for (QChar d : decomposed)
            if (d.category() != QChar::Mark_NonSpacing)
                key.append(d.toCaseFolded());
    }
    return key;
}

int collateSort(void*, int n1, const void* p1, int n2, const void* p2)
{
    // Two ASCII texts compare as compareSort compares them, without building sort keys: by the
    // lower-case letters, then exactly.
    const auto* a = static_cast<const unsigned char*>(p1);
    const auto* b = static_cast<const unsigned char*>(p2);
    if (isAscii(static_cast<const char*>(p1), n1) && isAscii(static_cast<const char*>(p2), n2)) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : int(c); };
        const int n = std::min(n1, n2);
        for (int i = 0; i < n; ++i)
            if (lower(a[i]) != lower(b[i]))
                return lower(a[i]) < lower(b[i]) ? -1 : 1;
        // The shorter text goes first before case is looked at: "AB" and "ab" both precede "abc".
        if (n1 != n2)
            return n1 < n2 ? -1 : 1;
        // Reached only when the texts differ at most in case. The exact bytes then decide, "Abc"
        // before "abc" as 0x41 is below 0x61, so 0 is left for identical texts.
        for (int i = 0; i < n; ++i)
            if (a[i] != b[i])
                return a[i] < b[i] ? -1 : 1;
        return 0;
    }
    return compareSort(QString::fromUtf8(static_cast<const char*>(p1), n1),
                       QString::fromUtf8(static_cast<const char*>(p2), n2));
}

QString argText(sqlite3_value* v)
{
    // The text is fetched before the byte count because fetching may convert the value to UTF-8,
    // and the count must be that of the converted form.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// SQLite passes the operands of "x LIKE y" as like(y, x), so argv[0] is the pattern and argv[1]
// the text.
void likeFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // A default QChar is the null character, which likeAt reads as "no escape character".
    QChar escape;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        // The size counts UTF-16 units, so an escape character outside the basic plane is refused
        // too. A Null escape arrives as an empty string and ends here as well.
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    sqlite3_result_int(ctx, likeMatch(argText(argv[0]), argText(argv[1]), escape) ? 1 : 0);
}

// PATTERNROUND(x, decimals): x as a number pattern with that many decimals prints it, so that
// values printed alike compare equal; Null for Null.
void patternRoundFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const double value = sqlite3_value_double(argv[0]);
    const int decimals = std::clamp(sqlite3_value_int(argv[1]), 0, 15);
    // At 1e15 and above, 15 significant digits reach no decimal place, so there is nothing to
    // round. Infinite values must not get to patternRoundedDigits, which needs an exponent in the
    // printed text.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15) {
        sqlite3_result_double(ctx, value);
        return;
    }
    // Parsing the digits with a decimal exponent gives the double nearest to the printed decimal:
    // 2.345 at two decimals becomes "235e-2", the same double as a literal 2.35. Dividing by
    // repeated factors could miss it.
    const QByteArray text = patternRoundedDigits(value, decimals) + 'e' + QByteArray::number(-decimals);
    const double rounded = std::strtod(text.constData(), nullptr);
    // The digits carry the magnitude only, so the sign is put back here.
    sqlite3_result_double(ctx, value < 0 ? -rounded : rounded);
}

// POINTSUM(x): pointSum of a number; Null and whole numbers stay as they are.
void pointSumFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Only floating-point values can carry noise from adding. Texts and blobs also pass through
    // unconverted.
    if (sqlite3_value_type(argv[0]) != SQLITE_FLOAT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    sqlite3_result_double(ctx, pointSum(sqlite3_value_double(argv[0])));
}

// NAMETEXT(x): nameText of a text; Null for Null.
void nameTextFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    // Most names are visible ASCII characters with single blanks between them: they are as read.
    auto visible = [](char c) { return c > 0x20 && c < 0x7f; };
    // The loop below ends before the last byte, so p[i + 1] stays inside the text. Bytes of 0x80
    // and above fail the test whether char is signed or not, and go to the full rule.
    bool asRead = n > 0 && visible(p[0]) && visible(p[n - 1]);
    for (int i = 1; asRead && i < n - 1; ++i)
        asRead = visible(p[i]) || (p[i] == ' ' && p[i + 1] != ' ');
    if (asRead) {
        sqlite3_result_text(ctx, p, n, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray t = nameText(QString::fromUtf8(p, n)).toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because t is destroyed on return.
    sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// Date parts of a stored date-time text; Null for Null or a text that is no date.
template <int Part>
void datePartFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QDateTime dt = Value::parseDateTime(argText(argv[0]));
    if (!dt.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QDate d = dt.date();
    sqlite3_result_int(ctx, Part == 0 ? d.year() : Part == 1 ? d.month() : d.day());
}

bool charEqualNoCase(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// Tells whether the pattern from pi on matches the whole rest of the text from ti on. Only a %
// needs recursion; other pattern characters advance both positions in the loop.
bool likeAt(const QString& p, qsizetype pi, const QString& t, qsizetype ti, QChar escape)
{
    while (pi < p.size()) {
        QChar c = p.at(pi);
        // Tested before the wildcards, so an escaped % or _ is compared as an ordinary character.
        // An escape with nothing after it matches no text.
        if (!escape.isNull() && c == escape) {
            if (pi + 1 >= p.size())
                return false;
            if (ti >= t.size() || !charEqualNoCase(p.at(pi + 1), t.at(ti)))
                return false;
            pi += 2;
            ++ti;
            continue;
        }
        if (c == QLatin1Char('%')) {
            // A run of % means the same as one; folding it here saves a level of recursion for
            // each extra sign.
            while (pi < p.size() && p.at(pi) == QLatin1Char('%'))
                ++pi;
            if (pi == p.size())
                return true;
            // Tries the rest of the pattern at each later position: for "%b" against "ab", k = 0
            // fails on "a" and k = 1 matches.
            for (qsizetype k = ti; k <= t.size(); ++k)
                if (likeAt(p, pi, t, k, escape))
                    return true;
            return false;
        }
        if (ti >= t.size())
            return false;
        if (c != QLatin1Char('_') && !charEqualNoCase(c, t.at(ti)))
            return false;
        ++pi;
        ++ti;
    }
    // The pattern is used up, so it matches only if the text is too: "ab" does not match "abc".
    return ti == t.size();
}

} // namespace

QString nameText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // A blank is held back until a visible character follows, so white space at the end is never
    // written.
    bool blank = false;
    bool ascii = true;
    for (const QChar c : text) {
        // Skipped characters leave the pending blank alone, so blanks on both sides of a
        // zero-width space still become one.
        switch (c.unicode()) {
        case 0x00AD:
        case 0x034F:
        case 0x061C:
        case 0x200B:
        case 0x200E:
        case 0x200F:
        case 0x2060:
        case 0xFEFF:
            continue;
        }
        ascii = ascii && c.unicode() < 0x80;
        if (c.isSpace()) {
            // With nothing written yet the white space is leading and is dropped.
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    // An accent written as a letter of its own after its base letter is the accented letter.
    return ascii ? out : out.normalized(QString::NormalizationForm_C);
}

int compareNoCase(const QString& a, const QString& b)
{
    int r = a.compare(b, Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

QString noCaseKey(const QString& text)
{
    // Each code point folded on its own, as the comparison folds them.
    const qsizetype n = text.size();
    const QChar* d = text.constData();
    qsizetype i = 0;
    // Lower-case ASCII is its own folded form, so a text without capitals or non-ASCII characters
    // is returned as it is. For "anna Berg" the scan stops at 5 and only the rest is folded.
    while (i < n && d[i].unicode() < 0x80 && !(d[i].unicode() >= 'A' && d[i].unicode() <= 'Z'))
        ++i;
    if (i == n)
        return text;
    QString key;
    key.reserve(n);
    key.append(d, i);
    for (; i < n; ++i) {
        char32_t c = d[i].unicode();
        // The two halves of a pair must be joined before folding, as neither half has a case of
        // its own. A lone half is kept as a single unit.
        if (d[i].isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(d[i], d[i + 1]);
            ++i;
        }
        c = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(c)) {
            key.append(QChar(QChar::highSurrogate(c)));
            key.append(QChar(QChar::lowSurrogate(c)));
        } else {
            key.append(QChar(char16_t(c)));
        }
    }
    return key;
}

int compareSort(const QString& a, const QString& b)
{
    return compareSortKeyed(a, sortKey(a), b, sortKey(b));
}

QString sortTextKey(const QString& text)
{
    return sortKey(text);
}

// Each key must be the sortTextKey of its own text. "Ete" and "été" share the key "ete", so the
// case-insensitive comparison puts the unaccented one first; "ABC" and "abc" tie there too and the
// exact comparison decides. Only identical texts give 0.
int compareSortKeyed(const QString& a, const QString& keyA, const QString& b, const QString& keyB)
{
    int r = keyA.compare(keyB);
    if (r == 0)
        r = a.compare(b, Qt::CaseInsensitive);
    if (r == 0)
        r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool likeMatch(const QString& pattern, const QString& text, QChar escape)
{
    return likeAt(pattern, 0, text, 0, escape);
}

// Signs that LIKE would read specially are escaped, the backslash included: "a*5%" becomes
// "a%5\%". No wildcard is added, so a pattern typed without one has to match the whole text.
QString likePatternFromTyped(const QString& typed)
{
    QString out;
    for (QChar c : typed) {
        if (c == QLatin1Char('*'))
            out += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            out += QLatin1Char('_');
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out;
}

// The result needs ESCAPE '\' in the statement: "50%" becomes "50\%%". An empty text gives "%",
// which matches every text that is not Null.
QString likePrefix(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('%');
}

// Rounds on decimal digits, not on the binary value. Expects a finite value, since the text is
// split at its "e".
QByteArray patternRoundedDigits(double value, int decimals)
{
    if (value == 0.0)
        return QByteArrayLiteral("0");
    char buf[40];
    // Fifteen significant digits hide the binary error: 1.005 is stored slightly below that, yet
    // prints as 1.00500000000000e+00 and rounds to 101 at two decimals.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: d.dddddddddddddde[+-]xx
    QByteArray digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.append(*p);
    const int exponent = std::atoi(p + 1);
    const int keep = exponent + 1 + decimals; // digits up to the last decimal place kept
    // The first digit lies at least two places beyond the last one kept, so it cannot round up:
    // 0.001 at one decimal gives keep = -1.
    if (keep < 0)
        return QByteArrayLiteral("0");
    QByteArray kept;
    if (keep >= digits.size()) {
        kept = digits + QByteArray(keep - digits.size(), '0');
    } else {
        kept = digits.left(keep);
        // The carry runs left over nines: 0.999 at two decimals keeps "99", turns it into "00" and
        // puts a 1 in front, giving 100. With keep = 0 nothing is kept, and 0.06 at one decimal
        // becomes "1".
        if (digits[keep] >= '5') {
            int i = int(kept.size()) - 1;
            while (i >= 0 && kept[i] == '9')
                kept[i--] = '0';
            if (i >= 0)
                ++kept[i];
            else
                kept.prepend('1');
        }
    }
    int lead = 0;
    while (lead < kept.size() - 1 && kept[lead] == '0')
        ++lead;
    kept = kept.mid(lead);
    // Empty when keep is 0 and the next digit rounds down, as for 0.04 at one decimal.
    return kept.isEmpty() ? QByteArrayLiteral("0") : kept;
}

double pointSum(double sum)
{
    // Six decimals of a sum past 10^9 would go beyond a double's digits; no sum of points gets there.
    if (!std::isfinite(sum) || std::fabs(sum) >= 1e9)
        return sum;
    constexpr double scale = [] {
        double s = 1;
        for (int i = 0; i < kPointSumDecimals; ++i)
            s *= 10;
        return s;
    }();
    // A whole number of millionths divided once is the double nearest to the decimal it writes.
    const double rounded = std::nearbyint(sum * scale) / scale;
    // A tiny negative sum such as -0.0000001 rounds to minus zero; this turns it into plain zero.
    return rounded == 0 ? 0.0 : rounded;
}

void registerFunctions(sqlite3* db)
{
    const int utf8 = SQLITE_UTF8;
    // SQLITE_DETERMINISTIC promises the same result for the same arguments, which SQLite requires
    // of functions used in indexes.
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // An index built with a collation is stored in its order, so a change to how these compare
    // leaves existing indexes out of order until they are rebuilt.
    sqlite3_create_collation_v2(db, "VANTREL_NOCASE", utf8, nullptr, collateNoCase, nullptr);
    sqlite3_create_collation_v2(db, "VANTREL_SORT", utf8, nullptr, collateSort, nullptr);
    // Registering under the name "like" replaces SQLite's built-in LIKE operator on this
    // connection. The form with ESCAPE is a separate function of three arguments and has to be
    // replaced as well.
    sqlite3_create_function_v2(db, "like", 2, det, nullptr, likeFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, det, nullptr, likeFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "YEAR", 1, det, nullptr, datePartFunc<0>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "MONTH", 1, det, nullptr, datePartFunc<1>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "DAY", 1, det, nullptr, datePartFunc<2>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "PATTERNROUND", 2, det, nullptr, patternRoundFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "POINTSUM", 1, det, nullptr, pointSumFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "NAMETEXT", 1, det, nullptr, nameTextFunc, nullptr, nullptr, nullptr);
}

} // namespace db
