#include "exchange/ExchangeFormat.h"

#include "app/Numbers.h"
#include "platform/db/Connection.h"
#include "platform/shell/TextFile.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace exchange {

namespace {

using K = Kind;

std::map<int, Layout> makeLayouts()
{
    std::map<int, Layout> m;
    auto add = [&m](Layout l) { m.emplace(l.tag, std::move(l)); };
    add({10, QStringLiteral("section"),
         {{"sektionID", 12, K::Number}, {"ligaID", 12, K::Number}, {"description", 60, K::TextCut},
          {"verein", 20, K::TextCut}, {"ssv", 4, K::Flag}, {"durchschnitt", 12, K::Number},
          {"JahrA", 12, K::Number}, {"JahrB", 12, K::Number}, {"JahrC", 12, K::Number},
          {"ligaSekID", 12, K::Number}}});
    add({11, QStringLiteral("arme"),
         {{"gewehrID", 12, K::Number}, {"kategorieID", 12, K::Number}, {"faktor", 5, K::Number},
          {"description", 40, K::TextCut}, {"munID", 12, K::Number}}});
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
         {{"wertungID", 12, K::Number}, {"description", 40, K::TextCut}, {"wertung", 12, K::Number},
          {"scheibe", 30, K::TextCut}, {"figur", 12, K::Number}}});
    add({22, QStringLiteral("programme"),
         {{"progID", 12, K::Number}, {"description", 40, K::TextCut}, {"nopflicht", 12, K::Number},
          {"probe", 12, K::Number}}});
    add({23, QStringLiteral("passe"),
         {{"subID", 12, K::Number},          {"progID", 12, K::Number},          {"wertungID", 12, K::Number},
          {"res", 4, K::Flag},               {"total", 12, K::Number},           {"detail", 4, K::Flag},
          {"schuesse", 12, K::Number},       {"unbegrenzt", 4, K::Flag},         {"auswerten_alle", 4, K::Flag},
          {"auswerten_kriterien", 4, K::Flag}, {"kriterum_Schuss", 12, K::NumberOrBlank},
          {"kriterium_typ", 40, K::Text},    {"description", 40, K::TextCut},    {"resschuesse", 12, K::Number}}});
    add({24, QStringLiteral("exercice"),
         {{"uebungID", 12, K::Number},       {"Datum", 10, K::Date},            {"progID", 12, K::Number},
          {"aktiv", 4, K::Flag},             {"fremd", 4, K::Flag},             {"fremdUebungID", 13, K::Number},
          {"fremdprogID", 13, K::Number},    {"verfahren", 30, K::Text},        {"description", 40, K::TextCut},
          {"sektion", 12, K::Number},        {"anzschuetzen", 12, K::Number},   {"anzPflicht", 12, K::Number},
          {"sumPflicht", 12, K::Number},     {"anzmin", 12, K::Number},         {"sumNoPflicht", 12, K::Number},
          {"proNoPflicht", 12, K::Number},   {"platz", 40, K::TextCut}}});
    add({25, QStringLiteral("résultat"),
         {{"uebungID", 12, K::Number},   {"subID", 12, K::Number},        {"lizenzNo", 20, K::Text},
          {"gewehrID", 12, K::Number},   {"pos", 12, K::Number},          {"punkte", 12, K::Number},
          {"beide", 4, K::Flag},         {"kranz", 4, K::Flag},           {"karte", 4, K::Flag},
          {"verein", 30, K::TextCut},    {"sektion", 60, K::TextCut},     {"tiefschuss", 12, K::Number},
          {"afigur", 4, K::Flag},        {"oldwert", 12, K::Number},      {"splatz", 40, K::TextCut}}});
    add({26, QStringLiteral("inscription"),
         {{"uebungID", 12, K::Number}, {"verein", 30, K::TextCut}, {"anzahl", 12, K::Number},
          {"sektion", 60, K::TextCut}}});
    add({27, QStringLiteral("champ"),
         {{"feldID", 12, K::Number}, {"uebungid", 12, K::Number}, {"anzahl", 5, K::Number},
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

const std::map<int, Layout>& layouts()
{
    static const std::map<int, Layout> m = makeLayouts();
    return m;
}

QString tagText(int tag)
{
    return QStringLiteral("%1+").arg(tag, 2, 10, QLatin1Char('0'));
}

QString fieldName(const Layout& l, const Field& f)
{
    return QStringLiteral("%1 (%2), champ %3").arg(tagText(l.tag), l.record, f.name);
}

// One character one column: what windows-1252 cannot hold becomes "?", a character outside the
// basic plane included.
QString singleByteText(const QString& text)
{
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    return plain ? text : shell::fromWindows1252(shell::toWindows1252(text, shell::Unmappable::QuestionMark));
}

void pad(QString& line, qsizetype n, char16_t c)
{
    if (n > 0)
        line.resize(line.size() + n, QChar(c));
}

void appendNumber(QString& line, const Layout& l, const Field& f, const db::Value& value)
{
    // Whole numbers as they are; a fraction rounds a half away from zero.
    char buf[32];
    QString fraction;
    QLatin1StringView digitsText;
    bool negative = false;
    // A stored whole number, also one held as a real, takes the integer path.
    const double real = value.type() == db::Value::Type::Double ? value.toDouble() : 0.0;
    const bool whole = value.type() == db::Value::Type::Int
                       || (value.type() == db::Value::Type::Double && std::trunc(real) == real && std::fabs(real) < 1e15);
    if (whole) {
        const qint64 n = value.type() == db::Value::Type::Int ? value.toInt() : qint64(real);
        negative = n < 0;
        const auto r = std::to_chars(buf, buf + sizeof buf, negative ? -(unsigned long long)n : (unsigned long long)n);
        digitsText = QLatin1StringView(buf, r.ptr - buf);
    } else {
        const double v = value.toDouble();
        fraction = FormatNumber(std::fabs(v), QStringLiteral("0"));
        negative = v < 0 && fraction != QLatin1String("0");
    }
    const qsizetype size = fraction.isNull() ? digitsText.size() : fraction.size();
    const int digits = negative ? f.width - 1 : f.width;
    if (size > digits) {
        const QString text = fraction.isNull() ? QString(digitsText) : fraction;
        throw ExchangeError(QStringLiteral("L'enregistrement %1 ne peut pas contenir la valeur %2 (au plus %3 chiffres).")
                                .arg(fieldName(l, f), (negative ? QStringLiteral("-") : QString()) + text)
                                .arg(digits));
    }
    if (negative)
        line += QLatin1Char('-');
    pad(line, digits - size, u'0');
    if (fraction.isNull())
        line += digitsText;
    else
        line += fraction;
}

void appendRightAligned(QString& line, const QString& text, int width)
{
    pad(line, width - text.size(), u' ');
    line += text;
}

int startColumn(const Layout& l, size_t index)
{
    int col = 4;
    for (size_t i = 0; i < index; ++i)
        col += l.fields[i].width;
    return col;
}

[[noreturn]] void unreadable(const Layout& l, int column, const QString& found, const QString& expected)
{
    throw ExchangeError(QStringLiteral("Enregistrement %1, colonne %2: « %3 » n'est pas %4.")
                            .arg(tagText(l.tag))
                            .arg(column)
                            .arg(found, expected));
}

// Read from a view of the line: only what a value keeps is copied.
db::Value readField(const Layout& l, const Field& f, int column, QStringView raw)
{
    const QStringView t = raw.trimmed();
    switch (f.kind) {
    case K::Number:
    case K::NumberOrBlank: {
        if (t.isEmpty())
            return {};
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok)
            unreadable(l, column, raw.toString(), QStringLiteral("un nombre entier"));
        return db::Value(n);
    }
    case K::Flag:
        return db::Value(t == QLatin1String("Ja") ? -1 : 0);
    case K::Date: {
        if (t.isEmpty())
            return {};
        const QDate d = QDate::fromString(t.toString(), QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            unreadable(l, column, raw.toString(), QStringLiteral("une date"));
        return db::Value(d);
    }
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

int Layout::length() const
{
    int n = 3;
    for (const Field& f : fields)
        n += f.width;
    return n;
}

ExchangeError::ExchangeError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

const Layout* layoutOf(int tag)
{
    auto it = layouts().find(tag);
    return it == layouts().end() ? nullptr : &it->second;
}

const std::vector<int>& allTags()
{
    static const std::vector<int> tags = [] {
        std::vector<int> t;
        for (const auto& [tag, _] : layouts())
            t.push_back(tag);
        return t;
    }();
    return tags;
}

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

// A non-negative number in at least the given number of digits, zeros in front.
void appendDigits(QString& line, int value, int digits)
{
    char buffer[12];
    int n = 0;
    do {
        buffer[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < digits; ++i)
        line += u'0';
    while (n > 0)
        line += QLatin1Char(buffer[--n]);
}

// Appends one field in place: a line of many fields is built without a string for each field.
void appendField(QString& line, const Layout& l, const Field& f, const db::Value& value)
{
    const bool missing = value.isNullOrEmpty() || (value.isText() && value.toString().isEmpty());
    switch (f.kind) {
    case K::Number:
        appendNumber(line, l, f, missing ? db::Value(0) : value);
        return;
    case K::NumberOrBlank:
        if (missing)
            pad(line, f.width, u' ');
        else
            appendNumber(line, l, f, value);
        return;
    case K::Flag:
        line += !missing && value.toDouble() != 0 ? QLatin1StringView("  Ja") : QLatin1StringView("Nein");
        return;
    case K::Date: {
        if (missing) {
            pad(line, f.width, u' ');
            return;
        }
        const QDateTime dt = value.isDateTime() ? value.toDateTime() : db::Value::parseDateTime(value.toString());
        if (!dt.isValid())
            throw ExchangeError(QStringLiteral("L'enregistrement %1 ne peut pas contenir la date « %2 ».")
                                    .arg(fieldName(l, f), value.toString()));
        // Written digit by digit: the locale's date formatting would cost more than the rest of the line.
        const QDate d = dt.date();
        if (d.year() < 1 || d.year() > 9999) {
            line += dt.toString(QStringLiteral("dd.MM.yyyy"));
            return;
        }
        appendDigits(line, d.day(), 2);
        line += u'.';
        appendDigits(line, d.month(), 2);
        line += u'.';
        appendDigits(line, d.year(), 4);
        return;
    }
    case K::ValueText: {
        if (missing) {
            pad(line, f.width, u' ');
            return;
        }
        // A stored text that is no number ("7,5 mm") goes as it stands: as a number it would be lost.
        const QString stored = value.isText() ? value.toString().trimmed() : QString();
        const QString text = value.isText() && !IsNumeric(stored) ? stored : valueText(value.toDouble());
        if (text.size() > f.width)
            throw ExchangeError(QStringLiteral("L'enregistrement %1 ne peut pas contenir la valeur %2 (au plus %3 caractères).")
                                    .arg(fieldName(l, f), text)
                                    .arg(f.width));
        appendRightAligned(line, text, f.width);
        return;
    }
    case K::Blank:
        pad(line, f.width, u' ');
        return;
    case K::Text:
    case K::TextCut: {
        QString text = missing ? QString() : singleByteText(value.toString());
        if (text.size() > f.width) {
            if (f.kind == K::Text)
                throw ExchangeError(QStringLiteral("L'enregistrement %1 ne peut pas contenir « %2 » (au plus %3 caractères).")
                                        .arg(fieldName(l, f), text)
                                        .arg(f.width));
            text.truncate(f.width);
        }
        appendRightAligned(line, text, f.width);
        return;
    }
    case K::TextToEnd:
        if (!missing)
            line += singleByteText(value.toString());
        return;
    }
}

} // namespace

QString formatField(const Layout& l, const Field& f, const db::Value& value)
{
    QString text;
    appendField(text, l, f, value);
    return text;
}

QString writeRecord(int tag, const std::vector<db::Value>& values)
{
    const Layout* l = layoutOf(tag);
    if (!l || values.size() != l->fields.size())
        throw std::invalid_argument("exchange record: unknown tag or wrong number of values");
    QString line = tagText(tag);
    line.reserve(l->length());
    for (size_t i = 0; i < values.size(); ++i)
        appendField(line, *l, l->fields[i], values[i]);
    return line;
}

QString writeRecord(int tag, const db::Row& row)
{
    return writeRecords(tag, {row}).value(0);
}

namespace {

// Each field's column among the names; -1 for a blank field or a column the query lacks.
std::vector<int> fieldColumns(const Layout& l, const std::function<int(const QString&)>& indexOf)
{
    std::vector<int> columns;
    for (const Field& f : l.fields)
        columns.push_back(f.kind == K::Blank ? -1 : indexOf(f.name));
    return columns;
}

// Formats into line, whose buffer is reused from record to record.
template <typename ValueAt>
void formatLine(QString& line, const Layout& l, const QString& tagPart, const std::vector<int>& columns,
                ValueAt&& valueAt)
{
    static const db::Value none;
    line.resize(0);
    line.reserve(l.length() + 8);
    line += tagPart;
    for (size_t i = 0; i < l.fields.size(); ++i)
        appendField(line, l, l.fields[i], columns[i] < 0 ? none : valueAt(columns[i]));
}

const Layout& requireLayout(int tag)
{
    const Layout* l = layoutOf(tag);
    if (!l)
        throw std::invalid_argument("exchange record: unknown tag");
    return *l;
}

} // namespace

QStringList writeRecords(int tag, const std::vector<db::Row>& rows)
{
    const Layout& l = requireLayout(tag);
    QStringList lines;
    if (rows.empty())
        return lines;
    // The rows of one query share their columns: find each field's column once.
    const std::vector<int> columns = fieldColumns(l, [&rows](const QString& n) { return rows.front().indexOf(n); });
    const QString tagPart = tagText(tag);
    lines.reserve(qsizetype(rows.size()));
    for (const db::Row& row : rows) {
        QString line;
        formatLine(line, l, tagPart, columns, [&row](int c) -> const db::Value& { return row.at(c); });
        lines << line;
    }
    return lines;
}

int writeRecords(int tag, db::Statement& st, shell::EncodedLines& lines)
{
    const Layout& l = requireLayout(tag);
    const std::vector<int> columns = fieldColumns(l, [&st](const QString& n) {
        for (int i = 0; i < st.columnCount(); ++i)
            if (st.columnName(i).compare(n, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    });
    const QString tagPart = tagText(tag);
    int count = 0;
    QString line;
    while (st.step()) {
        formatLine(line, l, tagPart, columns, [&st](int c) { return st.column(c); });
        lines << line;
        ++count;
    }
    return count;
}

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

void readRecordInto(const QString& line, std::vector<db::Value>& values)
{
    const int tag = tagOf(line);
    const Layout* base = layoutOf(tag);
    if (!base)
        throw ExchangeError(QStringLiteral("« %1 » n'est pas un enregistrement connu.").arg(line.left(3)));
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
            const bool firstNegative = line.mid(45, 1) == QLatin1String("-");
            shifted->fields[firstNegative ? fp : fu].width = 12;
        }
    }
    const Layout& l = shifted ? *shifted : *base;
    values.clear();
    values.reserve(l.fields.size());
    const QStringView view(line);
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
    const qsizetype n = line.size();
    if (tag == 10) {
        if (n <= 125)
            for (const char* f : {"JahrA", "JahrB", "JahrC"})
                set(QString::fromLatin1(f), {});
        if (n < 162)
            set(QStringLiteral("ligaSekID"), 5);
    } else if (tag == 12) {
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
        for (int k = 0; k < 4; ++k) {
            const db::Value old = fieldValue(12, values, older[k]);
            set(later[k], n > 355 ? fieldValue(12, values, later[k]) : old);
            set(older[k], {});
        }
    }
}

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

} // namespace exchange
