#include "app/DescriptionNumbers.h"

#include "app/DescriptionWords.h"

#include <QRegularExpression>
#include <algorithm>

namespace fieldshooting::description {

namespace {

bool digitAt(const QString& text, qsizetype i)
{
    return i >= 0 && i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
}

// A number's whole value in metres: its digits, a separator between them grouping thousands ("3'300",
// "1.300"); a separator before fewer or more than three digits makes no whole number ("12.5", "10:00").
std::optional<int> wholeMetres(QStringView number)
{
    QString digits;
    qsizetype group = -1; // digits since the last separator, -1 before the first
    for (const QChar c : number) {
        if (c.isDigit()) {
            digits += c;
            if (group >= 0)
                ++group;
            continue;
        }
        if (group >= 0 && group != 3)
            return std::nullopt;
        group = 0;
    }
    if ((group >= 0 && group != 3) || digits.size() > 6)
        return std::nullopt;
    return digits.toInt();
}

// Whether "er" ends the word a number begins: "300er", "50er", as clubs name a distance's shooting.
bool clubSuffixAfter(const QString& text, qsizetype end)
{
    return end + 1 < text.size() && text[end].toLower() == QLatin1Char('e')
           && text[end + 1].toLower() == QLatin1Char('r') && (end + 2 >= text.size() || !text[end + 2].isLetter());
}

// What stands right after a number makes it an ordinal or part of a word: a letter ("25e",
// "3a"), a degree sign ("25°") or a full stop before anything ("25. Feldschiessen", the days
// "25./26. Mai", the francs "50.-"); not the clubs' "er" ("300er").
bool ordinalAfter(const QString& text, qsizetype end)
{
    if (end >= text.size() || clubSuffixAfter(text, end))
        return false;
    const QChar c = text[end];
    if (c.isLetter() || c == QChar(0x00B0) || c == QChar(0x00BA))
        return true;
    return c == QLatin1Char('.') && end + 1 < text.size();
}

// Where the letters glued to a number's start begin ("G300", "U25"); its start where none are.
qsizetype lettersBefore(const QString& text, qsizetype start)
{
    qsizetype from = start;
    while (from > 0 && text[from - 1].isLetter())
        --from;
    return from;
}

// What the letters glued to a number's start make of it.
enum class Glued { Nothing, Name, Age, Code };

// "U25", "Ü60": an age category. The letters of a discipline shot at that distance make a code
// ("G300", "SM50", "LG10"); one or two other letters name a model or a target ("K31", "A10", "P10").
// A longer word glued to it is that word and that number, as if the blank were there ("Stand10",
// "Feldschiessen300").
Glued gluedBefore(const QString& text, qsizetype start, std::optional<int> value)
{
    const qsizetype from = lettersBefore(text, start);
    if (start - from == 0 || start - from > 2)
        return Glued::Nothing;
    const QString letters = text.mid(from, start - from).toLower();
    if (letters == QLatin1String("u") || letters == QStringLiteral("\u00fc"))
        return Glued::Age;
    const Distance* d = distanceAt(value);
    const char* codes = d ? d->codes : kDisciplines;
    if (qstrcmp(codes, "*") == 0)
        return Glued::Code;
    return QString::fromLatin1(codes).split(u' ').contains(letters) ? Glued::Code : Glued::Name;
}

} // namespace

bool aDay(const NumberInText& n)
{
    return n.value && *n.value >= 1 && *n.value <= 31;
}

std::vector<NumberInText> numbersIn(const QString& text)
{
    auto joins = [&text](qsizetype i) {
        const QChar c = text[i];
        return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char('.') || c == QLatin1Char(',')
               || c == QLatin1Char(':');
    };
    std::vector<NumberInText> numbers;
    for (qsizetype i = 0; i < text.size();) {
        if (!digitAt(text, i)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (digitAt(text, end) || (digitAt(text, end - 1) && digitAt(text, end + 1) && joins(end)))
            ++end;
        const std::optional<qsizetype> unitEnd = unitAfter(text, end);
        const bool unit = unitEnd.has_value();
        const QStringView number = QStringView(text).mid(i, end - i);
        const bool plain = std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
        NumberInText n;
        n.value = wholeMetres(number);
        const Glued glued = gluedBefore(text, i, n.value);
        n.name = glued == Glued::Name || glued == Glued::Age;
        n.own = unit || (!ordinalAfter(text, end) && !n.name);
        n.inMetres = n.unit = unit;
        n.coded = glued == Glued::Code;
        // "60+ 300 m", "Veteranen 75+": an age, but not the first of two numbers added ("25+50").
        n.age = glued == Glued::Age
                || (!unit && n.value && *n.value < 100 && end < text.size() && text[end] == QLatin1Char('+')
                    && !digitAt(text, end + 1));
        n.head = glued == Glued::Nothing ? i : lettersBefore(text, i);
        n.start = i;
        n.end = end;
        n.tail = unit ? *unitEnd : end;
        // Four digits alone are a year ("2026"), not a distance in a list of them; so are two that
        // give the next year after one and a slash or a dash ("2025/26", "2025-26").
        static const QRegularExpression spanOfYears(QStringLiteral("^\\s*[/\\-\u2013]\\s*$"));
        n.year = plain
                 && (number.size() == 4
                     || (number.size() == 2 && !numbers.empty() && numbers.back().year && numbers.back().value
                         && n.value && *n.value == (*numbers.back().value + 1) % 100
                         && spanOfYears.match(QStringView(text).mid(numbers.back().end, i - numbers.back().end))
                                .hasMatch()));
        // "300er", "50er", "25er": the distance's shooting, as clubs name it; "10er", "5er": a series.
        if (!unit && clubSuffixAfter(text, end)) {
            const Distance* d = distanceAt(n.value);
            n.inMetres = d && d->byClubs;
            n.own = n.own && n.inMetres;
            n.coded = n.coded || n.inMetres;
            n.end = n.tail = end + 2;
        }
        // A passage's or a group's number, unless it may be a distance itself ("Stich 25/50 m").
        n.numbering = !unit && n.value && !distanceAt(n.value) && numberingBefore(text, i);
        numbers.push_back(n);
        i = end;
    }
    // A date written in figures: a day, a month and a year ("25/05/2026", "25-5-26"), or a day and a
    // month written with its nought ("25/05").
    static const QRegularExpression date(
        QStringLiteral("(?<![\\d'\u2019.,:/-])(\\d{1,2})([/-])(\\d{1,2})(?:\\2(\\d{4}|\\d{2}))?"
                       "(?![\\d'\u2019.,:/-]?\\d)"));
    for (auto m = date.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch d = m.next();
        const int day = d.captured(1).toInt();
        const int month = d.captured(3).toInt();
        if (day < 1 || day > 31 || month < 1 || month > 12 || (!d.hasCaptured(4) && !d.captured(3).startsWith(u'0')))
            continue;
        for (NumberInText& n : numbers)
            n.date = n.date || (n.start >= d.capturedStart() && n.start < d.capturedEnd());
    }
    // A span of days before their month, in figures ("25-27.5.2026", "25.-27.5.", "25-26.5."): the
    // first day is read as a number of its own, the second with its month.
    static const QRegularExpression days(
        QStringLiteral("(?<![\\d'\u2019.,:/-])(\\d{1,2})\\.?\\s*[-\u2013/]\\s*(\\d{1,2})\\.(\\d{1,2})"
                       "(?:\\.(?:\\d{4}|\\d{2})?)?(?![\\d'\u2019.,:/-]?\\d)"));
    for (auto m = days.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch d = m.next();
        const int first = d.captured(1).toInt();
        const int second = d.captured(2).toInt();
        const int month = d.captured(3).toInt();
        if (first < 1 || first >= second || second > 31 || month < 1 || month > 12)
            continue;
        for (NumberInText& n : numbers)
            n.date = n.date || (n.start >= d.capturedStart() && n.start < d.capturedEnd());
    }
    return numbers;
}

} // namespace fieldshooting::description
