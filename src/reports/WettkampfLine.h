#pragma once

#include "platform/db/Connection.h"
#include "reports/ReportFrame.h"

#include <QString>
#include <string>
#include <string_view>
#include <unordered_map>

// The rows of the competition lists made straight as the bytes of the report file. The lists of a
// festival write some hundred thousand lines; a line made as bytes costs neither a string of the
// program per cell nor a second pass to encode it. Each piece is what the report functions
// (Html, ShortHtml, Stored, Fmt, Year) give for the row's value, encoded as the report file
// encodes it: windows-1252, a character outside it as "&#N;".
namespace reports {

class WettkampfLine {
public:
    explicit WettkampfLine(ReportFile& file)
        : m_file(file)
    {
    }
    // Fixed markup, plain ASCII.
    WettkampfLine& operator<<(std::string_view ascii)
    {
        m_bytes.append(ascii);
        return *this;
    }
    // A text of the program as it stands (markup or a value already made).
    void text(QStringView s);
    // Data: escaped as Html escapes it.
    void html(QStringView s);
    // The row's column as Stored gives it.
    void stored(const db::Statement& st, int column);
    // The row's text column escaped as Html escapes it.
    void html(const db::Statement& st, int column);
    // ShortHtml of the row's text column, or of two joined by a blank.
    void shortHtml(const db::Statement& st, int column, int limit);
    void shortHtml(const db::Statement& st, int first, int second, int limit);
    // Year of the row's date column.
    void year(const db::Statement& st, int column);
    // The line made so far goes to the file, which ends it with CR LF.
    void end();

private:
    // The text as the column's value gives it (toString), as UTF-8: straight from the row for a
    // text or no value, false for a column the value reads otherwise.
    static bool utf8Of(const db::Statement& st, int column, QByteArrayView& out);
    // ShortHtml of plain ASCII, false for other text.
    bool shortAscii(QByteArrayView text, int limit);

    ReportFile& m_file;
    std::string m_bytes;
    std::string m_scratch;
};

// The column's value as the row gives it: a number or no value read without a string; a text
// through the statement.
db::Value numberValue(const db::Statement& st, int column);
// IsTrue of the row's column.
bool flagOf(const db::Statement& st, int column);

// Fmt through one pattern, each value's text made once: a list formats ten thousand results with a
// few hundred values.
class NumberCells {
public:
    explicit NumberCells(QString pattern)
        : m_pattern(std::move(pattern))
    {
    }
    void put(WettkampfLine& line, const db::Value& value);
    void put(WettkampfLine& line, const db::Statement& st, int column) { put(line, numberValue(st, column)); }
    // The value's text, kept until the next call.
    const std::string& bytes(const db::Value& value);

private:
    QString m_pattern;
    std::unordered_map<quint64, std::string> m_made;
};

} // namespace reports
