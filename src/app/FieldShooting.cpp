#include "app/FieldShooting.h"

#include <array>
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
    QStringView digits;
    qsizetype end = 0; // the index right after it
};

// The numbers standing in a text: runs of digits, a separator between two digits ("3'300", "1.300")
// belonging to the number.
std::vector<NumberInText> numbersIn(const QString& text)
{
    auto digit = [&text](qsizetype i) {
        return i >= 0 && i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
    };
    auto joins = [&text](qsizetype i) {
        const QChar c = text[i];
        return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char('.') || c == QLatin1Char(',');
    };
    std::vector<NumberInText> numbers;
    for (qsizetype i = 0; i < text.size();) {
        if (!digit(i)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (digit(end) || (digit(end - 1) && digit(end + 1) && joins(end)))
            ++end;
        numbers.push_back({QStringView(text).mid(i, end - i), end});
        i = end;
    }
    return numbers;
}

// Whether the number ending at `end` is followed by the unit: "m", after blanks or not, as a word.
bool inMetres(const QString& text, qsizetype end)
{
    while (end < text.size() && text[end] == QLatin1Char(' '))
        ++end;
    return end < text.size() && text[end] == QLatin1Char('m') && (end + 1 == text.size() || !text[end + 1].isLetter());
}

} // namespace

bool atThreeHundredMetres(const QString& description)
{
    for (const NumberInText& n : numbersIn(description))
        if (n.digits == QLatin1String("300"))
            return true;
    return false;
}

std::optional<int> distanceOf(const QString& description)
{
    static constexpr std::array<int, 3> kDistances = {300, 50, 25};
    std::optional<int> found;
    std::optional<int> foundInMetres;
    bool several = false;
    bool severalInMetres = false;
    for (const NumberInText& n : numbersIn(description)) {
        for (const int d : kDistances) {
            if (n.digits != QString::number(d))
                continue;
            several = several || (found && *found != d);
            found = d;
            if (inMetres(description, n.end)) {
                severalInMetres = severalInMetres || (foundInMetres && *foundInMetres != d);
                foundInMetres = d;
            }
        }
    }
    if (!several)
        return found;
    return severalInMetres ? std::nullopt : foundInMetres;
}

} // namespace fieldshooting
