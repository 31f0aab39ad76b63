#pragma once

#include "platform/db/Value.h"

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace shell {
class EncodedLines;
}

namespace db {
class Row;
class Statement;
}

// The line format of the exchange files (.qxs shooters, .qxp programmes): one fixed-width record a
// line, a tag of two digits and "+" first, the fields at fixed columns without separators. Each
// record is a column table; one writer and one reader work from the tables.
namespace exchange {

enum class Kind {
    Number,        // whole number, zero-padded; a negative one as "-" and width - 1 digits
    Decimal,       // the same for a whole value; a fraction with "." zero-padded
    DecimalOrBlank, // the same, but a missing value is blanks (a reader keeps it empty)
    Text,          // right-aligned; refused when longer than the field
    TextCut,       // right-aligned, cut to the field
    ValueText,     // a decimal number in its shortest plain form with ".", right-aligned
    Flag,          // "  Ja" / "Nein"
    Date,          // "dd.mm.yyyy"
    Blank,         // blanks over the field; read as text
    TextToEnd,     // the last field: the text as it is, to the end of the line
};

struct Field {
    QString name; // the column of the row it is written from, and the name it is read back as
    int width;
    Kind kind;
};

struct Layout {
    int tag;         // 10 ... 30
    QString record;  // what the record holds, for messages
    std::vector<Field> fields;
    int length() const; // the characters of a full record (TextToEnd counted as 0)
};

// The record tables: 10 section, 11 weapon, 12 shooter, 13 ammunition, 21 value profile,
// 22 programme, 23 passage, 24 exercise, 25 result, 26 registration, 27 field, 28 field weapon,
// 29 group, 30 group member. Null when the tag has no record.
const Layout* layoutOf(int tag);
const std::vector<int>& allTags();

// A value the record cannot carry (an export is refused) or a field a reader cannot take.
class ExchangeError : public std::runtime_error {
public:
    explicit ExchangeError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A fraction written with fewer decimals than it has: its field had no room for them. The writers
// note each one where the caller asks for it.
struct RoundedValue {
    int tag;
    QString field;
    double value;
    QString written; // the field as the file holds it
};
using RoundedValues = std::vector<RoundedValue>;

// One field as the file holds it, exactly `width` characters (TextToEnd: the text itself). Texts
// are first reduced to windows-1252 ("?" for what it cannot hold), so one character is one column.
// Throws ExchangeError for a value that does not fit (a text that is not cut, a number with too
// many digits, a value text longer than the field).
QString formatField(const Layout& layout, const Field& field, const db::Value& value, RoundedValues* rounded = nullptr);

// The record line (without line end) from the values of the row, taken by field name.
QString writeRecord(int tag, const db::Row& row, RoundedValues* rounded = nullptr);
// The record lines of the rows of one query.
QStringList writeRecords(int tag, const std::vector<db::Row>& rows, RoundedValues* rounded = nullptr);
// The record lines of the rows a prepared statement steps through, appended; returns their number.
int writeRecords(int tag, db::Statement& st, shell::EncodedLines& lines, RoundedValues* rounded = nullptr);
// The record line from the values in the order of the record's fields.
QString writeRecord(int tag, const std::vector<db::Value>& values, RoundedValues* rounded = nullptr);

// The tag of the line: its first two characters as a number; -1 when they are none.
int tagOf(const QString& line);

// The values of a record line in the order of its fields: numbers as whole numbers (a decimal field's
// fraction as a real), flags as -1/0 (none when blank),
// dates as dates, value texts as numbers (as text when they are none), texts trimmed; a blank field
// or one beyond the end of the line is Null. Short section and shooter records, the two places of
// the AHV number and the widths of the exercise record's foreign ids follow the readers' rules.
// Throws ExchangeError naming the tag, the column and what was found.
std::vector<db::Value> readRecord(const QString& line);
// The same into a vector of the caller's, which keeps its room from line to line.
void readRecordInto(const QString& line, std::vector<db::Value>& values);
// The value of the named field of a record read by readRecord.
db::Value fieldValue(int tag, const std::vector<db::Value>& values, const QString& name);

// A value's text; "" for Null.
QString textOf(const db::Value& v);
// A shooter as the messages name him: "name first-name (licence N)", or "(sans licence)".
QString recordName(const db::Value& namen, const db::Value& vorname, const db::Value& licence);
// Text as the database compares it (VANTREL_NOCASE): without regard to case, accents kept apart.
QString foldedKey(const QString& text);

// The shortest plain decimal text with "." that reads back as the same number ("0.45", "12").
QString valueText(double value);
// A number as the import grids hold it: "" for none, a whole number without decimals, else valueText.
QString decimalText(const db::Value& v);

} // namespace exchange
