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
    bool inMetres = false;    // a unit follows it, or it is a distance as clubs name one ("300er")
    bool year = false;        // four digits without a separator, or the second year of a span ("2025/26")
    bool numbering = false;   // a passage's or a group's number ("Stich 12")
    qsizetype start = 0;
    qsizetype end = 0; // the index right after it (and after the clubs' "er")
};

// The distances one shoots at, those of the federation's weapons: 10 and 30 m (crossbow), 10, 50
// and 300 m (rifle), 10, 25 and 50 m (pistol). A number after a passage's or a group's name that is
// one of them may be that distance.
bool shotAt(int metres)
{
    return metres == 10 || metres == 25 || metres == 30 || metres == 50 || metres == 300;
}

// The distances a number standing alone names ("FS 300", "Feldschiessen 300er"): those the stand
// sheets and the association's files know.
bool namedAlone(int metres)
{
    return metres == 300 || metres == 50 || metres == 25;
}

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

// Whether a unit of length follows a number's end, after blanks or not, as a word of its own.
bool unitAfter(const QString& text, qsizetype end)
{
    static const QRegularExpression unit(QStringLiteral("\\s*(m|mt|meter|metern|meters|metre|metres|mètre|mètres|metro|metri)"
                                                        "(?!\\p{L})"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::UseUnicodePropertiesOption);
    return unit.match(text, end, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch();
}

// The words naming a passage, a series, a group or a number ("Stich 12", "Gruppe 3", "Nr. 4"), as
// alternatives of a regular expression.
QString numberingWords()
{
    return QStringLiteral("stich|passe|passage|serie|série|gruppe|groupe|gruppo|équipe|equipe|team|squadra|ablösung"
                          "|relève|releve|nummer|numéro|numero|nr|no|n°");
}

// A regular expression that finds one of the words (alternatives) right before the end of a text,
// with or without a full stop.
QRegularExpression wordsAtEnd(const QString& words)
{
    return QRegularExpression(QStringLiteral("(?<!\\p{L})(") + words + QStringLiteral(")\\.?\\s*$"),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

// Whether a word naming a passage, a series, a group or a number stands right before a text's
// index ("Stich 12", "Gruppe 3", "Nr. 4"): what follows is its number.
bool numberingBefore(const QString& text, qsizetype start)
{
    static const QRegularExpression words = wordsAtEnd(numberingWords());
    return words.match(QStringView(text).left(start)).hasMatch();
}

// Whether a word stands right before a text's index that makes the number there no distance of
// its own: a passage's, a series', a group's or a number's name ("Stich 25", "Nr. 50"), a month
// ("May 25") or a currency ("Fr. 50", "CHF 25").
bool labelBefore(const QString& text, qsizetype start)
{
    static const QRegularExpression words = wordsAtEnd(
        numberingWords()
        + QStringLiteral("|januar|februar|märz|april|mai|juni|juli|august|september|oktober|november|dezember"
                         "|janvier|février|mars|avril|juin|juillet|août|septembre|octobre|décembre"
                         "|gennaio|febbraio|marzo|aprile|maggio|giugno|luglio|agosto|settembre|ottobre|dicembre"
                         "|january|february|march|may|june|july|october|december"
                         "|jan|feb|mar|apr|jun|jul|aug|sep|sept|oct|okt|nov|dec|dez"
                         "|fr|frs|sfr|chf|eur|€"));
    return words.match(QStringView(text).left(start)).hasMatch();
}

// Whether a word follows a text's index, after blanks: what the number before it counts ("50 Jahre",
// "25 mai", "25 Schuss").
bool wordAfter(const QString& text, qsizetype end)
{
    while (end < text.size() && text[end].isSpace())
        ++end;
    return end < text.size() && text[end].isLetter();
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
        const bool unit = unitAfter(text, end);
        const QStringView number = QStringView(text).mid(i, end - i);
        const bool plain = std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
        NumberInText n{wholeMetres(number), unit || !ordinalAfter(text, end), unit, false, false, i, end};
        // Four digits alone are a year ("2026"), not a distance in a list of them; so are two that
        // give the next year after one and a slash or a dash ("2025/26", "2025-26").
        static const QRegularExpression spanOfYears(QStringLiteral("^\\s*[/\\-\u2013]\\s*$"));
        n.year = plain
            && (number.size() == 4
                || (number.size() == 2 && !numbers.empty() && numbers.back().year && numbers.back().value && n.value
                    && *n.value == (*numbers.back().value + 1) % 100
                    && spanOfYears.match(QStringView(text).mid(numbers.back().end, i - numbers.back().end)).hasMatch()));
        // "300er", "50er", "25er": the distance's shooting, as clubs name it.
        if (clubSuffixAfter(text, end)) {
            n.inMetres = n.value && namedAlone(*n.value);
            n.end = end + 2;
        }
        // A passage's or a group's number, unless it may be a distance itself ("Stich 25/50 m").
        n.numbering = !unit && n.value && !shotAt(*n.value) && numberingBefore(text, i);
        numbers.push_back(n);
        i = end;
    }
    return numbers;
}

// Whether the text between two numbers joins them into one list of distances, each offered
// ("25/50", "300 und 50", "25 ed 50", "25 ou 50", "25 oder 50", "25 or 50"), or into a span of them
// ("25-50", "25 - 50", "25 bis 50", "25 à 50", "da 25 a 50", "25 to 50"), in the four languages.
bool joined(QStringView between)
{
    static const QRegularExpression joiner(
        QStringLiteral("^\\s*(/|\\+|&|,|;|-|\u2013|\u2014|and|und|u\\.|et|e|ed|or|oder|ou|o|od|bzw\\.|resp\\.|bis|à|a|au|to)"
                       "\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return joiner.match(between).hasMatch();
}

} // namespace

std::optional<int> distanceOf(const QString& description)
{
    const std::vector<NumberInText> numbers = numbersIn(description);
    auto between = [&](size_t i) { return QStringView(description).mid(numbers[i].end, numbers[i + 1].start - numbers[i].end); };
    // A year, a passage's or a group's number ("Stich 3, 300 m", "Gruppe 1-300m") and a number
    // below any distance one shoots at name no distance beside another.
    auto mayJoin = [](const NumberInText& n) { return !n.year && !n.numbering && n.value && *n.value >= 10; };

    // From the last number back: a number names metres when a unit follows it, or when it is joined
    // to a number that does.
    std::set<int> named;
    bool nextInMetres = false;
    for (size_t i = numbers.size(); i-- > 0;) {
        const NumberInText& n = numbers[i];
        const bool inMetres = n.own && n.value && (n.inMetres || (nextInMetres && mayJoin(n) && joined(between(i))));
        if (inMetres)
            named.insert(*n.value);
        nextInMetres = inMetres;
    }

    // Else a list of numbers joined ("FS 300", "Tir 300 et 50", "2026, 25er") whose every number is
    // one of its own that is 300, 50 or 25 names those, a year or a passage's or a group's number
    // among them left aside ("Stich 3, 300"), where no word before them makes them something's
    // number ("Stich 25", "May 25", "Fr. 50") and none after them is what they count ("50 Jahre",
    // "25 mai", "25 Schuss"). Another number among them makes them a date, a span or a code
    // ("25-27 mai", "25/05/2026", "24/25"): none. Those a word before or after sets aside may
    // still be a weapon's distance ("Gewehr 300 und Pistole 25", "G300 Pistole 50"): beside
    // another, none.
    std::set<int> ownDistances;
    std::set<int> setAside;
    for (size_t first = 0, last = 0; first < numbers.size(); first = ++last) {
        while (last + 1 < numbers.size() && joined(between(last)))
            ++last;
        std::vector<const NumberInText*> list;
        for (size_t i = first; i <= last; ++i)
            if (!numbers[i].year && !numbers[i].numbering)
                list.push_back(&numbers[i]);
        if (list.empty())
            continue;
        std::set<int> listed;
        bool distances = true;
        for (const NumberInText* n : list) {
            if (n->own && n->value && namedAlone(*n->value))
                listed.insert(*n->value);
            else
                distances = false;
        }
        if (!distances)
            continue;
        const bool labelled = labelBefore(description, list.front()->start) || wordAfter(description, list.back()->end);
        (labelled ? setAside : ownDistances).insert(listed.begin(), listed.end());
    }
    if (named.empty() && !std::includes(ownDistances.begin(), ownDistances.end(), setAside.begin(), setAside.end()))
        return std::nullopt;

    const std::set<int>& distances = named.empty() ? ownDistances : named;
    if (distances.size() != 1)
        return std::nullopt;
    return *distances.begin();
}

} // namespace fieldshooting
