/*
 * Converts field values, flags, names and dates into the texts the program shows or writes, and
 * some texts back into values. The flag overloads for db::Value accept numbers only, so Null or a
 * text counts as not set. FormatDate works in two passes: it first cuts the pattern into tokens
 * and then writes them, because the meaning of "m" depends on the tokens around it.
 */
#include "app/Converters.h"

#include "app/Numbers.h"

#include <limits>

namespace {

bool isDigit(QChar c)
{
    // QChar::isDigit would also accept the decimal digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString removeChars(const QString& text, QStringView remove)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!remove.contains(c))
            out.append(c);
    return out;
}

QString trimBlanks(const QString& text)
{
    // Only the blank itself is trimmed; tabs and line breaks stay, which QString::trimmed would
    // remove too.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString NullToText(const db::Value& value)
{
    if (value.isDateTime()) {
        const QDateTime dt = value.toDateTime();
        QString s = ShortDate(dt.date());
        // Midnight stands for a date without a time, so a value stored at exactly 00:00:00 shows
        // its date alone.
        if (dt.time() != QTime(0, 0))
            s += QLatin1Char(' ') + LongTime(dt.time());
        return s;
    }
    return value.toString();
}

QString NullToSpace(const db::Value& value)
{
    const QString s = NullToText(value);
    return s.isEmpty() ? QStringLiteral(" ") : s;
}

db::Value TextToNull(const QString& text)
{
    return text.isEmpty() ? db::Value() : db::Value(text);
}

db::Value UndefinedToNull(const QString& text)
{
    return text.isEmpty() || text == kPasDefini ? db::Value() : db::Value(text);
}

db::Value ZeroToNull(qint64 number)
{
    return number == 0 ? db::Value() : db::Value(number);
}

qint32 TextToLong(const QString& text)
{
    if (text.isEmpty())
        return 0;
    return CLng(ParseNumber(text));
}

int OneToBool(int checkState)
{
    // The partly checked state 2 of a three-state box therefore gives False.
    return checkState == 1 ? kTrue : kFalse;
}

int BoolToOne(int flag)
{
    return flag == kTrue ? 1 : 0;
}

int BoolToOne(const db::Value& flag)
{
    // The type test comes first, so a text "-1" gives 0 like Null does.
    return flag.isNumber() && flag.toDouble() == kTrue ? 1 : 0;
}

QString OneToTrueText(int number)
{
    if (number == 1)
        return QStringLiteral("True");
    if (number == 0)
        return QStringLiteral("False");
    return QString();
}

QString BoolToJaNein(int flag)
{
    return flag == kTrue ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

QString BoolToJaNein(const db::Value& flag)
{
    // Going through BoolToOne brings a Null or a text down to kFalse, so the int overload sees
    // nothing but the two flag values.
    return BoolToJaNein(BoolToOne(flag) == 1 ? kTrue : kFalse);
}

QString BoolToOuiNon(int flag)
{
    return flag == kTrue ? QStringLiteral("Oui") : QStringLiteral("Non");
}

QString BoolToOuiNon(const db::Value& flag)
{
    return BoolToOuiNon(BoolToOne(flag) == 1 ? kTrue : kFalse);
}

QString FlagToB(int flag)
{
    // Here 1 counts as set, whereas BoolToOne and the Ja/Nein and Oui/Non converters accept -1
    // alone.
    return flag != 0 ? QStringLiteral("B") : QString();
}

QString FlagToB(const db::Value& flag)
{
    return flag.isNumber() && flag.toDouble() != 0 ? QStringLiteral("B") : QString();
}

int JaToBool(const QString& text)
{
    return text == QLatin1String("Ja") ? kTrue : kFalse;
}

int JaOrEmptyToBool(const db::Value& value)
{
    // Empty has to be caught before the text test, which would send it to False together with
    // Null.
    if (value.isEmpty())
        return kTrue;
    if (!value.isText())
        return kFalse;
    const QString s = value.toString();
    return s.isEmpty() || s == QLatin1String("Ja") ? kTrue : kFalse;
}

QString ShortText(const QString& text, int limit)
{
    // QString::left returns the whole text for a negative length, so without this a limit of -1
    // would give the full text plus "...". The result can be three characters longer than the
    // limit.
    limit = std::max(0, limit);
    if (text.size() <= limit)
        return text;
    return text.left(limit) + QStringLiteral("...");
}

int ColonPos(const QString& text)
{
    // indexOf gives -1 when nothing is found, which the added 1 turns into 0.
    return int(text.indexOf(QLatin1Char(':')) + 1);
}

QString DigitsOnly(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (isDigit(c))
            out.append(c);
    return out;
}

QString StripDigits(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (!isDigit(c))
            out.append(c);
    // Blanks inside the text stay, even where a number stood between them: "12 Rue 5 A" gives "Rue
    // A" with two blanks.
    return trimBlanks(out);
}

QString CleanFileName(const QString& text)
{
    // "St. Marc (A)" becomes "StMarc(A)": the parentheses stay.
    return removeChars(text, u". /\\,?*:\"><|");
}

QString CleanImportName(const QString& text)
{
    // "St. Marc (A)" becomes "St. Marc A".
    return removeChars(text, u"()/\\,?*:\"><|");
}

QString CsvField(QString& line, int n)
{
    // The added ";" closes the last field, so the loop finds its end like that of the others. It
    // stays in the caller's line and makes one more empty field for the next call: with "a;b",
    // field 3 gives ";" on the first call and "" on the second.
    line.append(QLatin1Char(';'));
    qsizetype start = 0;
    qsizetype fieldStart = 0;
    qsizetype fieldEnd = -1; // position of the field's closing ";"
    bool failed = false;
    // A field beyond the line's last stops the walk: a number far beyond them costs no more than the line.
    for (int i = 0; i < n; ++i) {
        const qsizetype found = line.indexOf(QLatin1Char(';'), start);
        if (found < 0) {
            failed = true;
            break;
        }
        fieldStart = start;
        fieldEnd = found;
        start = found + 1;
    }
    // A field can't contain ";", so this answer can't be mistaken for a field's content.
    if (n <= 0 || failed)
        return QStringLiteral(";");
    return line.mid(fieldStart, fieldEnd - fieldStart);
}

QString ShortDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString LongTime(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

namespace {

const char* const kMonths[] = {"janvier", "février", "mars", "avril", "mai", "juin", "juillet",
                               "août", "septembre", "octobre", "novembre", "décembre"};
const char* const kMonthsShort[] = {"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.",
                                    "août", "sept.", "oct.", "nov.", "déc."};
// Monday comes first, to match QDate::dayOfWeek, which counts from 1 for Monday; the month tables
// are likewise indexed by month minus 1.
const char* const kDays[] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString FormatDate(const QDateTime& value, const QString& pattern)
{
    // An invalid date has month and weekday 0, which would index the name tables at -1.
    if (!value.isValid())
        return QString();
    const QDate d = value.date();
    const QTime t = value.time();

    struct Token {
        QChar kind; // d m y h n s, or 0 for a literal
        int count;
        QString literal;
    };
    std::vector<Token> tokens;
    // A run of the same letter, in either case, becomes one token with its length; other
    // characters become one literal token each. "dd/MM" gives d2, the literal "." and m2.
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        if (QStringView(u"dmyhns").contains(c)) {
            qsizetype j = i;
            while (j < pattern.size() && pattern[j].toLower() == c)
                ++j;
            tokens.push_back({c, int(j - i), QString()});
            i = j;
        } else {
            tokens.push_back({QChar(), 0, c == QLatin1Char('/') ? QStringLiteral(".") : QString(pattern[i])});
            ++i;
        }
    }
    // "m" means minutes right after an hour or right before seconds (literals between them aside).
    auto neighbour = [&](size_t i, int step) -> QChar {
        // Walks in the given direction past literals to the next letter token; a null QChar means
        // there is none.
        for (qsizetype k = qsizetype(i) + step; k >= 0 && k < qsizetype(tokens.size()); k += step)
            if (!tokens[size_t(k)].kind.isNull())
                return tokens[size_t(k)].kind;
        return QChar();
    };

    QString out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& tk = tokens[i];
        const int n = tk.count;
        switch (tk.kind.unicode()) {
        // Three letters give a shortened name, "lundi" as "lun.", and four or more the full name.
        case 'd':
            if (n == 1)
                out += QString::number(d.day());
            else if (n == 2)
                out += two(d.day());
            else if (n == 3)
                out += QString::fromUtf8(kDays[d.dayOfWeek() - 1]).left(3) + QLatin1Char('.');
            else
                out += QString::fromUtf8(kDays[d.dayOfWeek() - 1]);
            break;
        case 'm':
            // In "dd.mm.yyyy hh:mm" the first "mm" lies between d and y and gives the month, the
            // second follows h and gives the minutes. Three or more letters are a month name
            // wherever they stand.
            if (n <= 2 && (neighbour(i, -1) == QLatin1Char('h') || neighbour(i, 1) == QLatin1Char('s')))
                out += n == 1 ? QString::number(t.minute()) : two(t.minute());
            else if (n == 1)
                out += QString::number(d.month());
            else if (n == 2)
                out += two(d.month());
            else if (n == 3)
                out += QString::fromUtf8(kMonthsShort[d.month() - 1]);
            else
                out += QString::fromUtf8(kMonths[d.month() - 1]);
            break;
        case 'y':
            // For 2005 "y" and "yy" give "05", and three or more letters give "2005".
            out += n <= 2 ? two(d.year() % 100) : QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            break;
        case 'h':
            out += n == 1 ? QString::number(t.hour()) : two(t.hour());
            break;
        case 'n':
            out += n == 1 ? QString::number(t.minute()) : two(t.minute());
            break;
        case 's':
            out += n == 1 ? QString::number(t.second()) : two(t.second());
            break;
        default:
            out += tk.literal;
        }
    }
    return out;
}

QString FormatDate(const db::Value& value, const QString& pattern)
{
    return FormatDate(value.toDateTime(), pattern);
}
