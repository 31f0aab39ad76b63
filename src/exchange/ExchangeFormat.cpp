/*
 * Converts between database values and the fixed-width lines of the exchange files. One table of
 * layouts gives the order, width and kind of the fields for each record tag, and both directions
 * walk it. Writing appends windows-1252 bytes to a string, from values through appendField or
 * straight from a statement's columns through appendColumn, which hands unusual forms to
 * appendField; results given as QString are decoded at the end. Reading cuts the line by column,
 * converts by kind, then adjusts for shorter, older lines. Data that cannot be written or read
 * throws ExchangeError; writing an unknown tag throws std::invalid_argument.
 */
#include "exchange/ExchangeFormat.h"

#include "app/Numbers.h"
#include "platform/db/Connection.h"
#include "platform/shell/TextFile.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace exchange {

namespace {

using K = Kind;

// The order of the fields here is their order in the line, so a changed width moves every column
// behind it. The names are also the column names looked up in queries. readRecordInto holds
// literal columns, lengths and field indexes for tags 10, 12 and 24, which have to follow a change
// made to those layouts.
std::map<int, Layout> makeLayouts()
{
    std::map<int, Layout> m;
    // emplace keeps the first entry, so a second layout under the same tag would be dropped
    // silently.
    auto add = [&m](Layout l) { m.emplace(l.tag, std::move(l)); };
    // durchschnitt starts at column 112, JahrA at 124, ligaSekID at 160, and a full line has 171
    // characters; readRecordInto compares line lengths with these places.
    add({10, QStringLiteral("section"),
         {{"sektionID", 12, K::Number}, {"ligaID", 12, K::Number}, {"description", 60, K::TextCut},
          {"verein", 20, K::TextCut}, {"ssv", 4, K::Flag}, {"durchschnitt", 12, K::DecimalOrBlank},
          {"JahrA", 12, K::DecimalOrBlank}, {"JahrB", 12, K::DecimalOrBlank}, {"JahrC", 12, K::DecimalOrBlank},
          {"ligaSekID", 12, K::Number}}});
    add({11, QStringLiteral("arme"),
         {{"gewehrID", 12, K::Number}, {"kategorieID", 12, K::Number}, {"faktor", 5, K::Decimal},
          {"description", 40, K::TextCut}, {"munID", 12, K::Number}}});
    // AHV1 starts at column 254, offen at 351 and AHVA at 355; a full line has 368 characters.
    // AHV1 to AHV4 are written blank and only hold their places: the number itself goes into AHVA
    // to AHVD, and readRecordInto moves it there when an older line has it in the first four.
    add({12, QStringLiteral("tireur"),
         {{"lizenzNo", 20, K::Text},         {"namen", 30, K::TextCut},        {"vorname", 30, K::TextCut},
          {"adresse", 30, K::TextCut},       {"Ort", 30, K::TextCut},          {"geb", 10, K::Date},
          {"mann", 4, K::Flag},              {"frau", 4, K::Flag},             {"lizenz", 4, K::Flag},
          {"club", 4, K::Flag},              {"jung", 4, K::Flag},             {"aktiv", 4, K::Flag},
          {"passiv", 4, K::Flag},            {"gewehrID", 12, K::Number},      {"sektionID", 12, K::Number},
          {"verein", 30, K::TextCut},        {"ssv", 4, K::Flag},              {"b", 4, K::Flag},
          {"typ", 10, K::Text},              {"AHV1", 3, K::Blank},            {"AHV2", 2, K::Blank},
          {"AHV3", 3, K::Blank},             {"AHV4", 3, K::Blank},            {"einteilung", 40, K::TextCut},
          {"grade", 10, K::TextCut},         {"pflichtig300m", 4, K::Flag},    {"beitragop300m", 4, K::Flag},
          {"beitragfs300m", 4, K::Flag},     {"pflichtig25m", 4, K::Flag},     {"beitragop25m", 4, K::Flag},
          {"beitragfs25m", 4, K::Flag},      {"subof", 4, K::Flag},            {"beitragop50m", 4, K::Flag},
          {"beitragfs50m", 4, K::Flag},      {"offen", 4, K::Flag},            {"AHVA", 3, K::Text},
          {"AHVB", 4, K::Text},              {"AHVC", 4, K::Text},             {"AHVD", 3, K::Text}}});
    add({13, QStringLiteral("munition"),
         {{"munID", 12, K::Number}, {"kaliber", 12, K::ValueText}, {"preis", 12, K::ValueText},
          {"description", 30, K::TextCut}}});
    add({21, QStringLiteral("profil de valeur"),
         {{"wertungID", 12, K::Number}, {"description", 40, K::TextCut}, {"wertung", 12, K::Decimal},
          {"scheibe", 30, K::TextCut}, {"figur", 12, K::Decimal}}});
    add({22, QStringLiteral("programme"),
         {{"progID", 12, K::Number}, {"description", 40, K::TextCut}, {"nopflicht", 12, K::Decimal},
          {"probe", 12, K::Decimal}}});
    add({23, QStringLiteral("passe"),
         {{"subID", 12, K::Number},          {"progID", 12, K::Number},          {"wertungID", 12, K::Number},
          {"res", 4, K::Flag},               {"total", 12, K::Decimal},          {"detail", 4, K::Flag},
          {"schuesse", 12, K::Decimal},      {"unbegrenzt", 4, K::Flag},         {"auswerten_alle", 4, K::Flag},
          {"auswerten_kriterien", 4, K::Flag}, {"kriterum_Schuss", 12, K::DecimalOrBlank},
          {"kriterium_typ", 40, K::Text},    {"description", 40, K::TextCut},    {"resschuesse", 12, K::Decimal}}});
    // The two foreign ids are 13 wide so that a negative one has room for its sign and 12 digits.
    // The first starts at column 46, after 3 characters of tag and 42 of fields, and the full line
    // has 265.
    add({24, QStringLiteral("exercice"),
         {{"uebungID", 12, K::Number},       {"Datum", 10, K::Date},            {"progID", 12, K::Number},
          {"aktiv", 4, K::Flag},             {"fremd", 4, K::Flag},             {"fremdUebungID", 13, K::Number},
          {"fremdprogID", 13, K::Number},    {"verfahren", 30, K::Text},        {"description", 40, K::TextCut},
          {"sektion", 12, K::Decimal},       {"anzschuetzen", 12, K::Number},   {"anzPflicht", 12, K::Number},
          {"sumPflicht", 12, K::Decimal},    {"anzmin", 12, K::Number},         {"sumNoPflicht", 12, K::Decimal},
          {"proNoPflicht", 12, K::Decimal},  {"platz", 40, K::TextCut}}});
    add({25, QStringLiteral("résultat"),
         {{"uebungID", 12, K::Number},   {"subID", 12, K::Number},        {"lizenzNo", 20, K::Text},
          {"gewehrID", 12, K::Number},   {"pos", 12, K::Number},          {"punkte", 12, K::Decimal},
          {"beide", 4, K::Flag},         {"kranz", 4, K::Flag},           {"karte", 4, K::Flag},
          {"verein", 30, K::TextCut},    {"sektion", 60, K::TextCut},     {"tiefschuss", 12, K::DecimalOrBlank},
          {"afigur", 4, K::Flag},        {"oldwert", 12, K::DecimalOrBlank},     {"splatz", 40, K::TextCut}}});
    add({26, QStringLiteral("inscription"),
         {{"uebungID", 12, K::Number}, {"verein", 30, K::TextCut}, {"anzahl", 12, K::DecimalOrBlank},
          {"sektion", 60, K::TextCut}}});
    // A text to the end of the line has width 0 and no column of its own behind it, so it can only
    // stand as the last field, here as in tag 29.
    add({27, QStringLiteral("champ"),
         {{"feldID", 12, K::Number}, {"uebungid", 12, K::Number}, {"anzahl", 5, K::Decimal},
          {"Feldname", 0, K::TextToEnd}}});
    add({28, QStringLiteral("arme du champ"),
         {{"felddefid", 12, K::Number}, {"feldid", 12, K::Number}, {"gewehrid", 12, K::Number}}});
    add({29, QStringLiteral("groupe"),
         {{"gruppenid", 12, K::Number}, {"feldid", 12, K::Number}, {"kanton", 30, K::TextCut},
          {"gruppenname", 0, K::TextToEnd}}});
    add({30, QStringLiteral("membre de groupe"),
         {{"gruppendefid", 12, K::Number}, {"gruppenid", 12, K::Number}, {"lizenzNo", 20, K::Text},
          {"verein", 30, K::TextCut}, {"sektion", 60, K::TextCut}}});
    return m;
}

// Built on the first call and unchanged from then on, so the pointers and references to its
// layouts that other functions hand out stay valid while the program runs.
const std::map<int, Layout>& exchangeLayouts()
{
    static const std::map<int, Layout> m = makeLayouts();
    return m;
}

// The three characters that open a line: tag 10 gives "10+". Fields therefore start at column 4.
QString tagText(int tag)
{
    return QStringLiteral("%1+").arg(tag, 2, 10, QLatin1Char('0'));
}

QString fieldName(const Layout& l, const Field& f)
{
    return QStringLiteral("%1 (%2), champ %3").arg(tagText(l.tag), l.record, f.name);
}

// Columns count from 1, as in the error messages. For tag 11 the field at index 2 starts at 4 + 12
// + 12 = 28.
int startColumn(const Layout& l, size_t index)
{
    int col = 4;
    for (size_t i = 0; i < index; ++i)
        col += l.fields[i].width;
    return col;
}

// Since this does not return, a case in readField may end with the call. The found text and the
// expected form are put in together by the last arg, so a percent sign in the file's text is not
// taken for a place marker.
[[noreturn]] void unreadable(const Layout& l, int column, const QString& found, const QString& expected)
{
    throw ExchangeError(QStringLiteral("Enregistrement %1, colonne %2: « %3 » n'est pas %4.")
                            .arg(tagText(l.tag))
                            .arg(column)
                            .arg(found, expected));
}

// A decimal field's fraction as the writer writes it: a sign, digits, "." and digits.
bool isDecimalText(QStringView t)
{
    // The point may stand anywhere but only once: "007.5" passes, while "7,5", "1e5" and "1.2.3"
    // do not.
    qsizetype i = t.startsWith(u'-') ? 1 : 0;
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] == u'.' && !point)
            point = true;
        else if (t[i] >= u'0' && t[i] <= u'9')
            ++digits;
        else
            return false;
    }
    // A lone "-" or "." has no digit and is refused.
    return digits > 0;
}

// Read from a view of the line: only what a value keeps is copied.
db::Value readField(const Layout& l, const Field& f, int column, QStringView raw)
{
    // Padding on either side goes away here, which undoes the right alignment of texts and flags.
    const QStringView t = raw.trimmed();
    switch (f.kind) {
    case K::Number:
    case K::Decimal:
    case K::DecimalOrBlank: {
        if (t.isEmpty())
            return {};
        // Whole numbers are tried first, also for decimal fields: "000000000012" becomes the
        // integer 12, and only a text that fails this, such as "0000000007.5", becomes a double.
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return db::Value(n);
        const bool decimal = f.kind != K::Number;
        if (decimal && isDecimalText(t))
            return db::Value(t.toDouble());
        // A fraction in a Number field ends here as well, since only the decimal kinds may hold
        // one.
        unreadable(l, column, raw.toString(), decimal ? QStringLiteral("un nombre") : QStringLiteral("un nombre entier"));
    }
    case K::Flag:
        // A blank field is none: a reader keeps what it has.
        if (t.isEmpty())
            return {};
        // Set is stored as -1, not 1. Every other text than "Ja" counts as not set, "Nein" among
        // them.
        return db::Value(t == QLatin1String("Ja") ? -1 : 0);
    case K::Date: {
        if (t.isEmpty())
            return {};
        const QDate d = QDate::fromString(t.toString(), QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            unreadable(l, column, raw.toString(), QStringLiteral("une date"));
        return db::Value(d);
    }
    // Becomes a number when the text is one, and otherwise stays a text, also when the parser
    // throws in spite of the check. The writer has the matching two ways, so a value such as "7,5
    // mm" survives the trip.
    case K::ValueText: {
        if (t.isEmpty())
            return {};
        const QString text = t.toString();
        if (IsNumeric(text)) {
            try {
                return db::Value(ParseNumber(text));
            } catch (...) {
            }
        }
        return db::Value(text);
    }
    case K::Text:
    case K::TextCut:
    case K::Blank:
    case K::TextToEnd:
        return t.isEmpty() ? db::Value() : db::Value(t.toString());
    }
    return {};
}

} // namespace

// Starts from the 3 characters of the tag. A text to the end of the line adds 0, so for tags 27
// and 29 this is the length before that text: 3 + 12 + 12 + 5 = 32 for tag 27.
int Layout::length() const
{
    int n = 3;
    for (const Field& f : fields)
        n += f.width;
    return n;
}

// The message is kept twice: as UTF-8 for what() and as the QString itself, which needs no
// conversion back.
ExchangeError::ExchangeError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

// Null for an unknown tag, -1 from tagOf included, so callers have to test the result before using
// it.
const Layout* layoutOf(int tag)
{
    auto it = exchangeLayouts().find(tag);
    return it == exchangeLayouts().end() ? nullptr : &it->second;
}

// In ascending order, because the map is sorted by tag.
const std::vector<int>& allTags()
{
    static const std::vector<int> tags = [] {
        std::vector<int> t;
        for (const auto& [tag, _] : exchangeLayouts())
            t.push_back(tag);
        return t;
    }();
    return tags;
}

// Without a precision, to_chars gives the shortest digits that read back as the same double, with
// "." whatever the locale: 7.5 gives "7.5", not a long tail of digits. Negative zero is turned
// into "0".
QString valueText(double value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buf, int(r.ptr - buf));
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

namespace {

// The writer builds each line as the bytes of the file (windows-1252): one character is one column,
// and a line of many fields is made in one reused buffer without a string for each field.

QString decoded(std::string_view bytes)
{
    return shell::fromWindows1252(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

// A negative or zero count adds nothing, so callers may pass a plain difference of widths.
void pad(std::string& out, qsizetype n, char c)
{
    if (n > 0)
        out.append(size_t(n), c);
}

// Digits (a whole number or a rounded fraction) zero-padded to the field, "-" first for a negative.
void appendDigits(std::string& out, const Layout& l, const Field& f, bool negative, std::string_view digits)
{
    // The sign takes one of the columns: in a field of 5, -12 becomes "-0012" and at most 4 digits
    // fit. A number that is too long throws instead of being cut, since fewer digits would be
    // another value.
    const qsizetype size = qsizetype(digits.size());
    const int room = negative ? f.width - 1 : f.width;
    if (size > room)
        throw ExchangeError(QStringLiteral("L'enregistrement %1 ne peut pas contenir la valeur %2 (au plus %3 chiffres).")
                                .arg(fieldName(l, f), (negative ? QStringLiteral("-") : QString()) + decoded(digits))
                                .arg(room));
    if (negative)
        out += '-';
    pad(out, room - size, '0');
    out += digits;
}

void appendWhole(std::string& out, const Layout& l, const Field& f, qint64 n)
{
    char buf[24];
    const bool negative = n < 0;
    // Negated as unsigned, because the smallest qint64 has no positive counterpart in its own
    // type.
    const auto r = std::to_chars(buf, buf + sizeof buf, negative ? -(unsigned long long)n : (unsigned long long)n);
    appendDigits(out, l, f, negative, std::string_view(buf, size_t(r.ptr - buf)));
}

// Whole numbers as they are; a fraction rounds a half away from zero.
void appendNumber(std::string& out, const Layout& l, const Field& f, const db::Value& value)
{
    // A stored whole number, also one held as a real, takes the integer path.
    const double real = value.type() == db::Value::Type::Double ? value.toDouble() : 0.0;
    if (value.type() == db::Value::Type::Int)
        return appendWhole(out, l, f, value.toInt());
    // The limit keeps the conversion to qint64 well inside its range. A real of 2.0 thus gives the
    // same digits as the integer 2.
    if (value.type() == db::Value::Type::Double && std::trunc(real) == real && std::fabs(real) < 1e15)
        return appendWhole(out, l, f, qint64(real));
    const double v = value.toDouble();
    const QByteArray fraction = FormatNumber(std::fabs(v), QStringLiteral("0")).toLatin1();
    // The sign is dropped when the rounded number is 0: -0.4 is written as zeros only, not as "-"
    // and zeros.
    appendDigits(out, l, f, v < 0 && fraction != "0", std::string_view(fraction.constData(), size_t(fraction.size())));
}

// A decimal field: a whole value as a number; a fraction as its decimal text with "." (the value as
// the program shows numbers, to 15 significant digits), zero-padded. When the field has no room for
// every decimal, as many as fit are written, rounded a half away from zero, and the value is noted.
void appendDecimal(std::string& out, const Layout& l, const Field& f, double v, RoundedValues* rounded)
{
    // Whole values skip the text conversions below and are neither rounded nor noted.
    if (std::trunc(v) == v && std::fabs(v) < 1e15)
        return appendWhole(out, l, f, qint64(v));
    const double a = std::fabs(v);
    char buf[64];
    // Going through 15 significant digits and back removes the noise of binary fractions:
    // 0.30000000000000004 becomes 0.3 and is written "0000000000.3" in a field of 12. The second
    // conversion, in fixed form, rules out an exponent.
    const auto r15 = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::general, 15);
    double shown = a;
    std::from_chars(buf, r15.ptr, shown);
    const auto r = std::to_chars(buf, buf + sizeof buf, shown, std::chars_format::fixed);
    std::string text(buf, r.ptr);
    const bool negative = v < 0;
    const int room = negative ? f.width - 1 : f.width;
    // Example for faktor, 5 wide: 0.123456 has 8 characters with its point at index 1, which
    // leaves 5 - 1 - 1 = 3 decimals and gives "0.123". For a negative value the room is 4, so 2
    // decimals remain and -0.123456 becomes "-0.12".
    if (qsizetype(text.size()) > room) {
        const size_t point = text.find('.');
        // Can be 0 or less when the whole part fills the field; the value is then rounded to a
        // whole number. If that is still too long, as 99999.5 becoming 100000 in a field of 5,
        // appendDigits throws.
        const int decimals = point == std::string::npos ? 0 : room - int(point) - 1;
        text = FormatNumber(a, decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0"))
                   .toStdString();
        // Zeros at the end are removed so that the padding goes in front, and so that a value
        // rounded to nothing becomes exactly "0", which the sign test below relies on.
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0')
                text.pop_back();
            if (text.back() == '.')
                text.pop_back();
        }
        // Marks where the field begins, so that the note holds the field just as it stands in the
        // line, with its sign and leading zeros.
        const size_t from = out.size();
        appendDigits(out, l, f, negative && text != "0", text);
        if (rounded)
            rounded->push_back({l.tag, f.name, v, decoded(std::string_view(out).substr(from))});
        return;
    }
    appendDigits(out, l, f, negative, text);
}

// Both texts have 4 characters, the width of every Flag field in the layouts; the width is not
// looked at here.
void appendFlag(std::string& out, bool set)
{
    out += set ? std::string_view("  Ja") : std::string_view("Nein");
}

// A non-negative number in at least the given number of digits, zeros in front.
void appendPadded(std::string& out, int value, int digits)
{
    char buffer[12];
    // The digits come out last first and are then copied in reverse. The do loop runs once for 0
    // too, so 0 in 2 digits gives "00" and 7 gives "07".
    int n = 0;
    do {
        buffer[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < digits; ++i)
        out += '0';
    while (n > 0)
        out += buffer[--n];
}

// Written digit by digit: the locale's date formatting would cost more than the rest of the line.
void appendDate(std::string& out, int year, int month, int day)
{
    // Four digits hold the years 1 to 9999, which gives 10 characters, the width of the Date
    // fields. Other years are left to Qt.
    if (year < 1 || year > 9999) {
        out += QDate(year, month, day).toString(QStringLiteral("dd.MM.yyyy")).toStdString();
        return;
    }
    appendPadded(out, day, 2);
    out += '.';
    appendPadded(out, month, 2);
    out += '.';
    appendPadded(out, year, 4);
}

// Aligned right with blanks, not zeros. Unlike a decimal field, a number that is too long is
// refused, not rounded.
void appendValueText(std::string& out, const Layout& l, const Field& f, double value)
{
    const QString text = valueText(value);
    if (text.size() > f.width)
        throw ExchangeError(QStringLiteral("L'enregistrement %1 ne peut pas contenir la valeur %2 (au plus %3 caractères).")
                                .arg(fieldName(l, f), text)
                                .arg(f.width));
    pad(out, f.width - text.size(), ' ');
    out += text.toStdString();
}

// The text's bytes stand at out[from...]: refused (a text that is not cut, a value text) or cut when
// longer than the field, then aligned to its right (a text to the end of the line stays as it is).
void placeText(std::string& out, size_t from, const Layout& l, const Field& f)
{
    if (f.kind == K::TextToEnd)
        return;
    // The bytes from `from` on can be counted as columns because the text is already in
    // windows-1252. Nothing else may have been appended after it.
    const qsizetype size = qsizetype(out.size() - from);
    if (size > f.width) {
        // These kinds must arrive whole: a shortened licence number would be a different number.
        // TextCut fields are simply shortened at the end.
        if (f.kind == K::Text || f.kind == K::ValueText)
            throw ExchangeError(QStringLiteral("L'enregistrement %1 ne peut pas contenir « %2 » (au plus %3 caractères).")
                                    .arg(fieldName(l, f), decoded(std::string_view(out).substr(from)))
                                    .arg(f.width));
        out.resize(from + size_t(f.width));
    } else if (size < f.width) {
        out.insert(from, size_t(f.width - size), ' ');
    }
}

// A field without a value: zeros for a number, "Nein" for a flag, blanks over the rest, a decimal
// field that keeps an empty value among them, which so reads back empty (nothing for a text to the
// end of the line).
void appendMissing(std::string& out, const Layout& l, const Field& f)
{
    // An empty Number or Decimal comes back from the file as 0 and an empty Flag as not set, so
    // for these kinds the difference between empty and zero is lost.
    switch (f.kind) {
    case K::Number:
    case K::Decimal:
        appendWhole(out, l, f, 0);
        return;
    case K::Flag:
        appendFlag(out, false);
        return;
    case K::TextToEnd:
        return;
    default:
        pad(out, f.width, ' ');
        return;
    }
}

// Appends one field from a value.
void appendField(std::string& out, const Layout& l, const Field& f, const db::Value& value, RoundedValues* rounded)
{
    // A Blank field ignores the value it is given. An empty text counts as no value for every
    // kind, so it gives zeros in a number field instead of going through a conversion.
    if (f.kind == K::Blank || value.isNullOrEmpty() || (value.isText() && value.toString().isEmpty()))
        return appendMissing(out, l, f);
    switch (f.kind) {
    case K::Number:
        appendNumber(out, l, f, value);
        return;
    case K::Decimal:
    case K::DecimalOrBlank:
        appendDecimal(out, l, f, value.toDouble(), rounded);
        return;
    case K::Flag:
        appendFlag(out, value.toDouble() != 0);
        return;
    case K::Date: {
        // A date may arrive as a date value or as a text. A text that cannot be parsed throws,
        // because blanks would read back as no date at all.
        const QDateTime dt = value.isDateTime() ? value.toDateTime() : db::Value::parseDateTime(value.toString());
        if (!dt.isValid())
            throw ExchangeError(QStringLiteral("L'enregistrement %1 ne peut pas contenir la date « %2 ».")
                                    .arg(fieldName(l, f), value.toString()));
        int year = 0, month = 0, day = 0;
        dt.date().getDate(&year, &month, &day);
        appendDate(out, year, month, day);
        return;
    }
    case K::ValueText: {
        // A stored text that is no number ("7,5 mm") goes as it stands: as a number it would be lost.
        const QString stored = value.isText() ? value.toString().trimmed() : QString();
        if (value.isText() && !IsNumeric(stored)) {
            const size_t from = out.size();
            shell::appendWindows1252(out, stored, shell::Unmappable::QuestionMark);
            placeText(out, from, l, f);
        } else {
            appendValueText(out, l, f, value.toDouble());
        }
        return;
    }
    case K::Text:
    case K::TextCut:
    case K::TextToEnd: {
        const size_t from = out.size();
        shell::appendWindows1252(out, value.toString(), shell::Unmappable::QuestionMark);
        placeText(out, from, l, f);
        return;
    }
    case K::Blank:
        return;
    }
}

// The date of a stored date text ("yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss"); false for any other form,
// which then goes the long way through a value.
bool storedDate(QByteArrayView t, int& year, int& month, int& day)
{
    // The length is checked first, as the fixed positions below are read without a further test.
    if (t.size() != 10 && !(t.size() == 19 && (t[10] == ' ' || t[10] == 'T') && t[13] == ':' && t[16] == ':'))
        return false;
    if (t[4] != '-' || t[7] != '-')
        return false;
    // Gives -1 at the first character that is no digit. The validity tests on time, year, month
    // and day all refuse -1, so no separate check is needed.
    auto num = [&t](int from, int len) {
        int v = 0;
        for (int i = from; i < from + len; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    if (t.size() == 19 && !QTime::isValid(num(11, 2), num(14, 2), num(17, 2)))
        return false;
    year = num(0, 4);
    month = num(5, 2);
    day = num(8, 2);
    // Checks the calendar too: "2024-02-30" gives false. The three outputs are filled by then, so
    // they mean something only when the result is true.
    return year >= 1 && QDate::isValid(year, month, day);
}

// Appends one field from the statement's column as SQLite holds it: whole numbers, texts in UTF-8 and
// stored dates are written without a value between. Any other form goes through the value.
void appendColumn(std::string& out, const Layout& l, const Field& f, const db::Statement& st, int c,
                  RoundedValues* rounded)
{
    using T = db::Statement::ColumnType;
    // The shortcuts below have to write the same bytes as appendField does for the same value,
    // since a form without a shortcut leaves the switch and ends there. A change to the format of
    // a kind belongs in the helpers both use.
    const db::Statement::StoredColumn v = st.stored(c);
    if (v.type == T::Null)
        return appendMissing(out, l, f);
    switch (f.kind) {
    case K::Number:
        if (v.type == T::Int)
            return appendWhole(out, l, f, v.whole);
        break;
    case K::Decimal:
    case K::DecimalOrBlank:
        if (v.type == T::Int)
            return appendWhole(out, l, f, v.whole);
        if (v.type == T::Double)
            return appendDecimal(out, l, f, v.real, rounded);
        break;
    case K::Flag:
        if (v.type == T::Int)
            return appendFlag(out, v.whole != 0);
        break;
    case K::Text:
    case K::TextCut:
    case K::TextToEnd:
        if (v.type == T::Text) {
            // When the conversion reports false, the text is written again through the value,
            // which relies on the failed attempt having left nothing in the line.
            const size_t from = out.size();
            if (shell::appendWindows1252FromUtf8(out, v.utf8, shell::Unmappable::QuestionMark))
                return placeText(out, from, l, f);
        }
        break;
    case K::Date:
        if (v.type == T::Text) {
            if (int year, month, day; storedDate(v.utf8, year, month, day))
                return appendDate(out, year, month, day);
        }
        break;
    // Only stored numbers take the short way. A text has to be tested for being a number first,
    // which appendField does.
    case K::ValueText:
        if (v.type == T::Int || v.type == T::Double)
            return appendValueText(out, l, f, v.type == T::Int ? double(v.whole) : v.real);
        break;
    case K::Blank:
        return appendMissing(out, l, f);
    }
    appendField(out, l, f, st.column(c), rounded);
}

std::string tagBytes(int tag)
{
    return tagText(tag).toStdString();
}

} // namespace

QString formatField(const Layout& l, const Field& f, const db::Value& value, RoundedValues* rounded)
{
    std::string out;
    appendField(out, l, f, value, rounded);
    return decoded(out);
}

// The values stand in the order of the layout, one for each field, Blank ones included. A wrong
// count is a caller's mistake and so throws std::invalid_argument, while data that does not fit
// throws ExchangeError.
QString writeRecord(int tag, const std::vector<db::Value>& values, RoundedValues* rounded)
{
    const Layout* l = layoutOf(tag);
    if (!l || values.size() != l->fields.size())
        throw std::invalid_argument("exchange record: unknown tag or wrong number of values");
    std::string line = tagBytes(tag);
    for (size_t i = 0; i < values.size(); ++i)
        appendField(line, *l, l->fields[i], values[i], rounded);
    return decoded(line);
}

// The row's values are found by column name, not by position, so their order in the query does not
// matter.
QString writeRecord(int tag, const db::Row& row, RoundedValues* rounded)
{
    return writeRecords(tag, {row}, rounded).value(0);
}

namespace {

// Each field's column among the names; -1 for a blank field or a column the query lacks.
template <typename IndexOf>
std::vector<int> fieldColumns(const Layout& l, IndexOf&& indexOf)
{
    // The result runs parallel to the layout's fields. A column the query lacks raises no error:
    // its field is written as one without a value, so a misspelled name shows up only as zeros,
    // "Nein" or blanks.
    std::vector<int> columns;
    for (const Field& f : l.fields)
        columns.push_back(f.kind == K::Blank ? -1 : indexOf(f.name));
    return columns;
}

// Formats into line, whose buffer is reused from record to record.
template <typename AppendColumn>
void formatLine(std::string& line, const Layout& l, const std::string& tagPart, const std::vector<int>& columns,
                AppendColumn&& appendColumnAt)
{
    static const db::Value none;
    // assign replaces the text of the previous record but keeps the buffer, so later lines seldom
    // allocate.
    line.assign(tagPart);
    for (size_t i = 0; i < l.fields.size(); ++i) {
        if (columns[i] < 0)
            appendField(line, l, l.fields[i], none, nullptr);
        else
            appendColumnAt(line, l.fields[i], columns[i]);
    }
}

const Layout& requireLayout(int tag)
{
    const Layout* l = layoutOf(tag);
    if (!l)
        throw std::invalid_argument("exchange record: unknown tag");
    return *l;
}

} // namespace

QStringList writeRecords(int tag, const std::vector<db::Row>& rows, RoundedValues* rounded)
{
    // Looked up before the test for no rows, so an unknown tag throws even when there is nothing
    // to write.
    const Layout& l = requireLayout(tag);
    QStringList lines;
    if (rows.empty())
        return lines;
    // The rows of one query share their columns: find each field's column once.
    const std::vector<int> columns = fieldColumns(l, [&rows](const QString& n) { return rows.front().indexOf(n); });
    const std::string tagPart = tagBytes(tag);
    lines.reserve(qsizetype(rows.size()));
    std::string line;
    for (const db::Row& row : rows) {
        formatLine(line, l, tagPart, columns,
                   [&](std::string& out, const Field& f, int c) { appendField(out, l, f, row.at(c), rounded); });
        lines << decoded(line);
    }
    return lines;
}

// Steps the statement to its end and adds one line for each row, so it has to come prepared with
// its parameters bound. The bytes go into lines as they are, without a QString between. If a value
// is refused midway, the exception leaves the lines added before it in place.
int writeRecords(int tag, db::Statement& st, shell::EncodedLines& lines, RoundedValues* rounded)
{
    const Layout& l = requireLayout(tag);
    const std::vector<int> columns = fieldColumns(l, [&st](const QString& n) { return st.columnIndex(n); });
    const std::string tagPart = tagBytes(tag);
    int count = 0;
    std::string line;
    // The 8 extra bytes are only slack; a text to the end of the line may still make the buffer
    // grow.
    line.reserve(size_t(l.length()) + 8);
    while (st.step()) {
        formatLine(line, l, tagPart, columns,
                   [&](std::string& out, const Field& f, int c) { appendColumn(out, l, f, st, c, rounded); });
        lines.addEncoded(QByteArrayView(line.data(), qsizetype(line.size())));
        ++count;
    }
    return count;
}

// Looks at the two digits only, not at the "+" behind them. A line that does not start with two
// digits gives -1, which no layout has.
int tagOf(const QString& line)
{
    if (line.size() < 2 || !line[0].isDigit() || !line[1].isDigit())
        return -1;
    return line.left(2).toInt();
}

std::vector<db::Value> readRecord(const QString& line)
{
    std::vector<db::Value> values;
    readRecordInto(line, values);
    return values;
}

// Replaces what values held but reuses its storage, which helps when many lines are read in turn.
// After an exception for a field, values holds just the fields read before it.
void readRecordInto(const QString& line, std::vector<db::Value>& values)
{
    const int tag = tagOf(line);
    const Layout* base = layoutOf(tag);
    if (!base)
        throw ExchangeError(QStringLiteral("« %1 » n'est pas un enregistrement connu.").arg(line.left(3)));
    // The layout is copied only when widths have to change; the shared table stays as it is.
    std::optional<Layout> shifted;
    if (tag == 24) {
        // The two foreign ids are 13 wide in our files; older files wrote a non-negative id in 12.
        // The line's length tells which: 265 both 13, 263 both 12, 264 the negative one 13.
        const int fu = 5, fp = 6;
        if (line.size() == 263) {
            shifted = *base;
            shifted->fields[fu].width = shifted->fields[fp].width = 12;
        } else if (line.size() == 264) {
            shifted = *base;
            // Index 45 is column 46, where the first foreign id starts. A "-" there means the
            // first is the 13 wide one, so the second gets 12; otherwise the first gets 12 and the
            // second keeps 13.
            const bool firstNegative = line.mid(45, 1) == QLatin1String("-");
            shifted->fields[firstNegative ? fp : fu].width = 12;
        }
    }
    const Layout& l = shifted ? *shifted : *base;
    values.clear();
    values.reserve(l.fields.size());
    const QStringView view(line);
    // Columns start at 1 and the view at 0, hence col - 1. On a short line the places past the end
    // give empty views, so their fields read as no value instead of failing.
    int col = 4;
    for (const Field& f : l.fields) {
        const QStringView raw = f.kind == K::TextToEnd ? view.mid(col - 1) : view.mid(col - 1, f.width);
        values.push_back(readField(l, f, col, raw));
        col += f.width;
    }
    auto set = [&](const QString& name, const db::Value& v) {
        for (size_t i = 0; i < l.fields.size(); ++i)
            if (l.fields[i].name == name)
                values[i] = v;
    };
    // The lengths below tell how far an older line reaches. Fields it does not really have are set
    // here, even if a stray character at its end was read into them.
    const qsizetype n = line.size();
    if (tag == 10) {
        // JahrA starts at column 124, so up to 125 characters hold no full field of the three.
        // ligaSekID starts at 160, and a line shorter than 162 gets 5 in its place.
        if (n <= 125)
            for (const char* f : {"JahrA", "JahrB", "JahrC"})
                set(QString::fromLatin1(f), {});
        if (n < 162)
            set(QStringLiteral("ligaSekID"), 5);
    } else if (tag == 12) {
        // Empties the fields that start at columns 254 to 350, AHV1 to beitragfs50m. This has to
        // come before the AHV step, which would otherwise copy a stray character from AHV1.
        if (n <= 254)
            for (size_t i = 0; i < l.fields.size(); ++i)
                if (const int c = startColumn(l, i); c >= 254 && c <= 350)
                    values[i] = {};
        if (n <= 351)
            set(QStringLiteral("offen"), {});
        // The AHV number: the older places first, then the later ones win when the line has them.
        const QStringList older = {QStringLiteral("AHV1"), QStringLiteral("AHV2"), QStringLiteral("AHV3"),
                                   QStringLiteral("AHV4")};
        const QStringList later = {QStringLiteral("AHVA"), QStringLiteral("AHVB"), QStringLiteral("AHVC"),
                                   QStringLiteral("AHVD")};
        // Each part is taken from its later place when the line reaches past column 355, even if
        // that place is blank, and from the older one otherwise. The older fields are emptied
        // afterwards, so callers need to look only at AHVA to AHVD.
        for (int k = 0; k < 4; ++k) {
            const db::Value old = fieldValue(12, values, older[k]);
            set(later[k], n > 355 ? fieldValue(12, values, later[k]) : old);
            set(older[k], {});
        }
    }
}

// Case does not matter in the name. An unknown tag, an unknown name and a list that is too short
// all give an empty value, which looks the same as a field that was empty.
db::Value fieldValue(int tag, const std::vector<db::Value>& values, const QString& name)
{
    const Layout* l = layoutOf(tag);
    if (!l)
        return {};
    for (size_t i = 0; i < l->fields.size() && i < values.size(); ++i)
        if (l->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return values[i];
    return {};
}

QString decimalText(const db::Value& v)
{
    if (v.isNullOrEmpty())
        return QString();
    if (!v.isNumber())
        return v.toString();
    const double d = v.toDouble();
    // Below 9e15 every whole double is exact and fits a qint64, so 7.0 gives "7"; 7.5 goes on to
    // valueText and gives "7.5".
    if (d == std::floor(d) && std::fabs(d) < 9e15)
        return QString::number(qint64(d));
    return valueText(d);
}

QString textOf(const db::Value& v)
{
    return v.isNullOrEmpty() ? QString() : v.toString();
}

// An empty name part is left out so that no second blank appears between the two; without a
// licence the brackets say "sans licence".
QString recordName(const db::Value& namen, const db::Value& vorname, const db::Value& licence)
{
    QStringList who;
    for (const db::Value& v : {namen, vorname})
        if (!textOf(v).isEmpty())
            who << textOf(v);
    return QStringLiteral("%1 (%2)").arg(who.join(u' '), textOf(licence).isEmpty()
                                                             ? QStringLiteral("sans licence")
                                                             : QStringLiteral("licence %1").arg(textOf(licence)));
}

// Folding, unlike lower case, also makes "ß" and "ss" equal. Both sides of a comparison have to
// pass through here.
QString foldedKey(const QString& text)
{
    return text.toCaseFolded();
}

} // namespace exchange
