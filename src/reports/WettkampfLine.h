#pragma once

#include "platform/db/Connection.h"
#include "reports/ReportFrame.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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
    // AwardMarks of the three flags.
    void awards(bool kranz, bool karte, bool akarte);
    // The line made so far goes to the file, which ends it with CR LF.
    void end();
    // The bytes made so far, taken out instead of written: a cell made once and put in many lines.
    std::string take() { return std::exchange(m_bytes, {}); }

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

// What the competition lists show of a shooter, as the bytes of the file: name and first name
// (ShortHtml, 18), year of birth, age category (Html of its short name), section (ShortHtml, 30),
// and whether both "B" and "SSV" are marked.
struct ShooterCells {
    std::string name;
    std::string born;
    std::string ageClass;
    std::string section;
    bool bAndSsv = false;
};

// The cells of the row's columns from first on: name, first name, birth date, age category's short
// name, section name, b, ssv; made through the line, which is left empty.
ShooterCells shooterCells(WettkampfLine& line, const db::Statement& st, int first);

// Every shooter's cells, made once for a report: its rankings list the same shooters again, and a
// join per listed row to the shooter, his age category and section costs more than the row's text.
// The age category and section are joined as the lists join them (by the database, left joins).
class CompetitionShooters {
public:
    CompetitionShooters(db::Connection& conn, ReportFile& file);
    // The shooter with this id; none when there is no such shooter.
    const ShooterCells* find(qint64 userID) const;
    // The cells of a row without a shooter (every column of the join empty).
    const ShooterCells& none() const { return m_none; }
    // The shooters of a section of the ordinary kind (ak = 0), with its id, by shooter id.
    const std::vector<std::pair<qint64, qint64>>& clubMembers() const { return m_clubMembers; }

private:
    std::vector<ShooterCells> m_cells;
    std::unordered_map<qint64, size_t> m_index;
    ShooterCells m_none;
    std::vector<std::pair<qint64, qint64>> m_clubMembers;
};

// A rank as the database orders it, for the lists that order in memory: no rank first, then whole
// numbers; nothing for any other value, which leaves the order to the database.
std::optional<std::pair<bool, qint64>> wholeRank(const db::Statement& st, int column);

// The rows in the order of their keys, each key with its row's place; the keys are left sorted.
template <class Key, class Row>
std::vector<Row> rowsInOrder(std::vector<std::pair<Key, size_t>>& placed, std::vector<Row>& rows)
{
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Row> out;
    out.reserve(placed.size());
    for (const auto& p : placed)
        out.push_back(std::move(rows[p.second]));
    return out;
}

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
