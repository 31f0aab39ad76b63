/*
 * Appends each cell to one byte buffer, which end() writes to the report file as a line and take()
 * hands back as a cell to be put in later lines. Null values, whole numbers and text of a simple
 * form are converted straight from the stored column; other values go through the QString
 * functions such as ShortHtml and Year, so both ways must give the same text. A direct way that
 * declines leaves the buffer as it found it, so the other can append without doubling anything.
 * CompetitionShooters fills its cells through the same buffer, and NumberCells keeps formatted
 * numbers by value.
 */
#include "reports/WettkampfLine.h"

#include "app/Numbers.h"
#include "platform/shell/TextFile.h"
#include "reports/ReportFormat.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>

namespace reports {

namespace {

constexpr auto kRefs = shell::Unmappable::CharRef;

// A null result means the character goes out as it is; the apostrophe is among those.
const char* entityOf(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return nullptr;
    }
}

// Html of UTF-8 text, encoded; false, with out as it was, for text the decoder must read (see
// appendWindows1252FromUtf8). The characters Html escapes are single bytes in UTF-8, so the text
// is cut at them without cutting a character.
bool appendHtmlUtf8(std::string& out, QByteArrayView text)
{
    // Pieces before the failing one are already appended, so the old length is kept to take them
    // back.
    const size_t start = out.size();
    const char* d = text.data();
    const qsizetype n = text.size();
    qsizetype from = 0;
    // The loop runs one step past the last character, so the piece after the last entity is
    // written by the same code.
    for (qsizetype i = 0; i <= n; ++i) {
        const char* entity = i < n ? entityOf(d[i]) : nullptr;
        if (i < n && !entity)
            continue;
        if (i > from && !shell::appendWindows1252FromUtf8(out, QByteArrayView(d + from, i - from), kRefs)) {
            out.resize(start);
            return false;
        }
        if (entity)
            out.append(entity);
        from = i + 1;
    }
    return true;
}

void appendWholeNumber(std::string& out, qint64 n)
{
    // A qint64 needs at most 20 characters with its sign, so the conversion cannot run out of
    // room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, size_t(end - digits));
}

// The text of a date stored as "yyyy-MM-dd HH:mm:ss" (or with a T) that the value reads as a valid
// date: its year as Year gives it; -1 for any other text.
int lineStoredYear(QByteArrayView t)
{
    // The length is tested first, which makes every fixed position below valid.
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || (t[10] != ' ' && t[10] != 'T') || t[13] != ':' || t[16] != ':')
        return -1;
    // Accepts digits alone, so a sign or a blank inside a field rejects the whole text.
    auto num = [&t](int from, int len, int& v) {
        v = 0;
        for (int i = from; i < from + len; ++i) {
            const char c = t[i];
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, s;
    if (!num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d) || !num(11, 2, h) || !num(14, 2, mi) || !num(17, 2, s))
        return -1;
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    if (!date.isValid() || !time.isValid())
        return -1;
    // A day and a time that are valid apart may still not exist together in local time, so the
    // pair is checked again.
    const QDateTime dt(date, time);
    if (!dt.isValid())
        return -1;
    const int year = dt.date().year();
    return year >= 1 && year <= 9999 ? year : -1;
}

} // namespace

void WettkampfLine::text(QStringView s)
{
    shell::appendWindows1252(m_bytes, s, kRefs);
}

void WettkampfLine::html(QStringView s)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        // The range test must come before the cast: U+0126 cut to one byte would be 0x26, the
        // ampersand, and be escaped wrongly.
        const char* entity = c < 0x80 ? entityOf(char(c)) : nullptr;
        if (!entity)
            continue;
        shell::appendWindows1252(m_bytes, s.mid(from, i - from), kRefs);
        m_bytes.append(entity);
        from = i + 1;
    }
    shell::appendWindows1252(m_bytes, s.mid(from), kRefs);
}

bool WettkampfLine::utf8Of(const db::Statement& st, int column, QByteArrayView& out)
{
    const db::Statement::StoredColumn c = st.stored(column);
    if (c.type == db::Statement::ColumnType::Null) {
        out = QByteArrayView();
        return true;
    }
    if (c.type != db::Statement::ColumnType::Text)
        return false;
    out = c.utf8;
    return true;
}

void WettkampfLine::stored(const db::Statement& st, int column)
{
    // No value adds nothing, and text goes out unescaped.
    const db::Statement::StoredColumn c = st.stored(column);
    if (c.type == db::Statement::ColumnType::Int)
        appendWholeNumber(m_bytes, c.whole);
    else if (c.type != db::Statement::ColumnType::Null)
        text(Stored(st.column(column)));
}

void WettkampfLine::html(const db::Statement& st, int column)
{
    QByteArrayView utf8;
    if (!utf8Of(st, column, utf8) || !appendHtmlUtf8(m_bytes, utf8))
        html(st.column(column).toString());
}

bool WettkampfLine::shortAscii(QByteArrayView t, int limit)
{
    // Bytes and characters count alike only in ASCII, so the limit can be applied to bytes. The
    // test precedes the first append, so a refusal leaves the line untouched.
    if (std::any_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return false;
    // A negative limit counts as 0, which turns any non-empty text into the three dots alone.
    limit = std::max(0, limit);
    const bool cut = t.size() > limit;
    // The cut comes before the escaping, so no entity is split and the limit counts source
    // characters: "A&BCD" with limit 3 gives "A&amp;B...".
    appendHtmlUtf8(m_bytes, cut ? t.first(limit) : t);
    if (cut)
        m_bytes.append("...");
    return true;
}

void WettkampfLine::shortHtml(const db::Statement& st, int column, int limit)
{
    QByteArrayView utf8;
    // ShortHtml already returns markup, so it goes through text; html would escape it a second
    // time.
    if (!utf8Of(st, column, utf8) || !shortAscii(utf8, limit))
        text(ShortHtml(st.column(column).toString(), limit));
}

void WettkampfLine::shortHtml(const db::Statement& st, int first, int second, int limit)
{
    QByteArrayView a;
    QByteArrayView b;
    // The limit covers the joined text with its blank: 11 letters, a blank and 9 letters make 21,
    // which a limit of 18 cuts to the first name's 6 letters plus dots. Two null columns still
    // give the blank.
    if (utf8Of(st, first, a) && utf8Of(st, second, b)) {
        m_scratch.assign(a.data(), size_t(a.size()));
        m_scratch.push_back(' ');
        m_scratch.append(b.data(), size_t(b.size()));
        if (shortAscii(QByteArrayView(m_scratch.data(), qsizetype(m_scratch.size())), limit))
            return;
    }
    text(ShortHtml(st.column(first).toString() + QLatin1Char(' ') + st.column(second).toString(), limit));
}

void WettkampfLine::year(const db::Statement& st, int column)
{
    const db::Statement::StoredColumn c = st.stored(column);
    const int y = c.type == db::Statement::ColumnType::Text ? lineStoredYear(c.utf8) : -1;
    if (y < 0) {
        text(Year(st.column(column)));
        return;
    }
    // For 1987 the divisions give 1, 9, 8 and 7; lineStoredYear lets through at most 9999, so four
    // digits suffice.
    char digits[4] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10)};
    m_bytes.append(digits, 4);
}

void WettkampfLine::awards(bool kranz, bool karte, bool akarte)
{
    // AwardMarks of each of the eight combinations, encoded once.
    static const std::array<std::string, 8> marks = [] {
        std::array<std::string, 8> made;
        // The bits of the index are kranz 1, karte 2 and akarte 4, and the lookup below must use
        // the same ones: kranz with akarte is 5.
        for (int i = 0; i < 8; ++i)
            shell::appendWindows1252(made[size_t(i)], AwardMarks(i & 1, i & 2, i & 4), kRefs);
        return made;
    }();
    m_bytes.append(marks[size_t((kranz ? 1 : 0) | (karte ? 2 : 0) | (akarte ? 4 : 0))]);
}

void WettkampfLine::end()
{
    m_file.encodedLine(QByteArrayView(m_bytes.data(), qsizetype(m_bytes.size())));
    m_bytes.clear();
}

// Reads seven columns from first on, in fixed order. The line must be empty on entry, or its
// earlier bytes would end up in the name.
ShooterCells shooterCells(WettkampfLine& line, const db::Statement& st, int first)
{
    ShooterCells c;
    line.shortHtml(st, first, first + 1, 18);
    c.name = line.take();
    line.year(st, first + 2);
    c.born = line.take();
    line.html(st, first + 3);
    c.ageClass = line.take();
    line.shortHtml(st, first + 4, 30);
    c.section = line.take();
    c.bAndSsv = flagOf(st, first + 5) && flagOf(st, first + 6);
    return c;
}

CompetitionShooters::CompetitionShooters(db::Connection& conn, ReportFile& file)
{
    // Serves only as a buffer: each cell is taken out and end() is not called, so nothing reaches
    // the file here.
    WettkampfLine line(file);
    {
        db::Statement none = conn.prepare(QStringLiteral("SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL"));
        none.step();
        m_none = shooterCells(line, none, 0);
    }
    db::Statement st = conn.prepare(QStringLiteral(
        "SELECT s.namen, s.vorname, s.geb, ak.kurz, k.description, s.b, s.ssv, s.UserID, s.sektionID, k.ak = 0"
        " FROM schuetzen s LEFT JOIN altersstufen ak ON ak.alterID = s.alterskatid"
        " LEFT JOIN sektion k ON k.sektionID = s.sektionID"));
    while (st.step()) {
        const qint64 userID = st.stored(7).whole; // the row's id: always a whole number
        // The index is the place the next push_back fills, so this must come first. Should an id
        // come twice, the first row's cells stay the ones found.
        m_index.emplace(userID, m_cells.size());
        m_cells.push_back(shooterCells(line, st, 0));
        if (flagOf(st, 9))
            m_clubMembers.emplace_back(userID, numberValue(st, 8).toInt());
    }
}

const ShooterCells* CompetitionShooters::find(qint64 userID) const
{
    const auto it = m_index.find(userID);
    // The pointer leads into m_cells, which only the constructor fills, so it holds as long as
    // this object does.
    return it == m_index.end() ? nullptr : &m_cells[it->second];
}

std::optional<std::pair<bool, qint64>> wholeRank(const db::Statement& st, int column)
{
    const db::Statement::StoredColumn c = st.stored(column);
    // False sorts before true, so a missing rank comes ahead of every whole number, negative ones
    // included.
    if (c.type == db::Statement::ColumnType::Null)
        return std::pair<bool, qint64>(false, 0);
    if (c.type == db::Statement::ColumnType::Int)
        return std::pair<bool, qint64>(true, c.whole);
    return std::nullopt;
}

db::Value numberValue(const db::Statement& st, int column)
{
    const db::Statement::StoredColumn c = st.stored(column);
    switch (c.type) {
    case db::Statement::ColumnType::Null:
        return db::Value();
    case db::Statement::ColumnType::Int:
        return db::Value(c.whole);
    case db::Statement::ColumnType::Double:
        return db::Value(c.real);
    default:
        return st.column(column);
    }
}

bool flagOf(const db::Statement& st, int column)
{
    return IsTrue(numberValue(st, column));
}

const std::string& NumberCells::bytes(const db::Value& value)
{
    // A missing value gives an empty cell, not a formatted zero.
    static const std::string none;
    if (value.isNullOrEmpty())
        return none;
    const double d = value.toDouble();
    // The key is the exact bit pattern, so a whole 5 and a real 5.0 share one text, while 0.0 and
    // -0.0 are kept apart. The pattern is fixed per object and need not be in the key.
    auto [it, made] = m_made.try_emplace(std::bit_cast<quint64>(d));
    if (made)
        shell::appendWindows1252(it->second, FormatNumber(d, m_pattern), kRefs);
    return it->second;
}

void NumberCells::put(WettkampfLine& line, const db::Value& value)
{
    line << bytes(value);
}

} // namespace reports
