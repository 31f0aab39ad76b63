#include "app/FieldShooting.h"

#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <vector>

namespace fieldshooting {

bool isKind(const QString& dbTemplate)
{
    return dbTemplate == QLatin1String("FS");
}

bool isFile(db::Connection& conn)
{
    return isKind(conn.scalar(QStringLiteral("SELECT dbTemplate FROM version LIMIT 1")).toString());
}

namespace {

struct NumberInText {
    std::optional<int> value; // none: no whole number, or too long for a distance
    bool own = false;         // not an ordinal, not part of a word
    bool inMetres = false;    // a unit follows it
    bool year = false;        // four digits, without a separator
    qsizetype start = 0;
    qsizetype end = 0; // the index right after it
};

bool digitAt(const QString& text, qsizetype i)
{
    return i >= 0 && i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
}

// A number's whole value in metres: its digits, a separator between them grouping thousands ("3'300",
// "1.300"); a separator before fewer or more than three digits makes no whole number ("12.5").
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
    return end + 1 < text.size() && text[end].toLower() == QLatin1Char('e') && text[end + 1].toLower() == QLatin1Char('r')
        && (end + 2 >= text.size() || !text[end + 2].isLetter());
}

// What stands right after a number makes it an ordinal or part of a word: a letter ("25e",
// "3a"), a degree sign ("25°") or a full stop before a blank ("25. Feldschiessen"); not the
// clubs' "er" ("300er").
bool ordinalAfter(const QString& text, qsizetype end)
{
    if (end >= text.size() || clubSuffixAfter(text, end))
        return false;
    const QChar c = text[end];
    if (c.isLetter() || c == QChar(0x00B0) || c == QChar(0x00BA))
        return true;
    return c == QLatin1Char('.') && end + 1 < text.size() && text[end + 1].isSpace();
}

// Whether a unit of length follows a number's end, after blanks or not, as a word of its own.
bool unitAfter(const QString& text, qsizetype end)
{
    static const QRegularExpression unit(QStringLiteral("\\s*(m|meter|metern|meters|metre|metres|mètre|mètres|metro|metri)"
                                                        "(?!\\p{L})"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::UseUnicodePropertiesOption);
    return unit.match(text, end, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch();
}

// The numbers standing in a text: runs of digits, a separator between two digits ("3'300", "1.300")
// belonging to the number; a unit right after one ("300m") makes it no part of a word.
std::vector<NumberInText> numbersIn(const QString& text)
{
    auto joins = [&text](qsizetype i) {
        const QChar c = text[i];
        return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char('.') || c == QLatin1Char(',');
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
        const bool inMetres = unitAfter(text, end);
        const QStringView number = QStringView(text).mid(i, end - i);
        // Four digits alone are a year ("2026"), not a distance in a list of them.
        const bool year = number.size() == 4 && std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
        numbers.push_back({wholeMetres(number), inMetres || !ordinalAfter(text, end), inMetres, year, i, end});
        i = end;
    }
    return numbers;
}

// Whether the text between two numbers joins them into one list of distances ("25/50", "300 und 50",
// "25 ed 50"), or into a span of them ("25-50", "25 bis 50"); a dash between blanks parts a title
// ("Stich 3 - 300 m").
bool joined(QStringView between)
{
    static const QRegularExpression joiner(QStringLiteral("^(\\s*(/|\\+|&|,|and|und|et|ed|e|bis)\\s*|-|\u2013)$"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::UseUnicodePropertiesOption);
    return joiner.match(between.toString()).hasMatch();
}

} // namespace

std::optional<int> distanceOf(const QString& description)
{
    const std::vector<NumberInText> numbers = numbersIn(description);
    // From the last number back: a number names metres when a unit follows it, or when it is joined
    // to a number that does.
    std::set<int> named;
    std::set<int> ownDistances;
    bool nextInMetres = false;
    for (size_t i = numbers.size(); i-- > 0;) {
        const NumberInText& n = numbers[i];
        const bool inMetres = n.own && n.value
            && (n.inMetres
                || (nextInMetres && !n.year
                    && joined(QStringView(description).mid(n.end, numbers[i + 1].start - n.end))));
        if (inMetres)
            named.insert(*n.value);
        if (n.own && n.value && (*n.value == 300 || *n.value == 50 || *n.value == 25))
            ownDistances.insert(*n.value);
        nextInMetres = inMetres;
    }
    const std::set<int>& distances = named.empty() ? ownDistances : named;
    if (distances.size() != 1)
        return std::nullopt;
    return *distances.begin();
}

} // namespace fieldshooting
