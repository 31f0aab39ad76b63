// What every report writer shares: display patterns, escaping, shortened texts, marks, colours,
// file names and logo sizes.
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace reports {

// In a pattern the zeros after the point fix the number of decimals and those before it the least
// number of digits: 94.5 through "000" is rounded to 95 and padded to "095". Halves go away from
// zero on the negative side too, so -2.5 gives "-3".
TEST(ReportFormat, NumbersThroughDisplayPatterns)
{
    const struct {
        db::Value value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {64.25, "0.0", "64.3"},     // a half away from zero
        {94.5, "000", "095"},
        {3.125, "0.00", "3.13"},
        {6.175, "0.00", "6.18"},    // the double lies below 6.175; 15 digits make it a half
        {85.3333, "0.000", "85.333"},
        {0.0, "0.000", "0.000"},
        {91.5, "0.00", "91.50"},
        {95, "0", "95"},
        {-2.5, "0", "-3"},
        {db::Value(), "0.0", ""},   // Null gives an empty text
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fmt(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.value.toString().toStdString() << " " << c.pattern;
}

// Stored shows a value without a pattern. A double keeps at most 15 significant digits and no
// trailing zeros: 88.0 gives "88", and 216 / 700 * 300 stops at "92.5714285714286". A date at
// midnight shows its day alone.
TEST(ReportFormat, ValuesAsStored)
{
    const struct {
        db::Value value;
        const char* text;
    } cases[] = {
        {88.0, "88"},
        {53.136, "53.136"},
        {216.0 / 700 * 300, "92.5714285714286"},
        {qint64(12), "12"},
        {db::Value(QDateTime(QDate(2007, 5, 12), QTime(0, 0))), "12.05.2007"},
        {db::Value(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Stored(c.value), QString::fromLatin1(c.text));
    EXPECT_EQ(Year(db::Value(QDateTime(QDate(1975, 3, 14), QTime(0, 0)))), QStringLiteral("1975"));
    EXPECT_EQ(Year(db::Value()), QString());
    // The time of day is dropped: 14:00 on 2 May leaves only the date.
    EXPECT_EQ(DateText(db::Value(QDateTime(QDate(2024, 5, 2), QTime(14, 0)))), QStringLiteral("02.05.2024"));
}

// The limit counts characters of the raw text, and the three dots come on top of it. With 18,
// "Müller & <Fils> Jean" keeps "Müller & <Fils> Je"; with 20 it fits exactly and gets no dots.
// Cutting after escaping could split an entity such as &amp; in the middle.
TEST(ReportFormat, DataIsEscapedAndShortenedBeforeEscaping)
{
    EXPECT_EQ(Html(QStringLiteral("Müller & <Fils> \"A\"")), QStringLiteral("Müller &amp; &lt;Fils&gt; &quot;A&quot;"));
    const struct {
        const char* text;
        int limit;
        const char* html;
    } cases[] = {
        {"Müller & <Fils> Jean", 18, "Müller &amp; &lt;Fils&gt; Je..."},
        {"Müller & <Fils> Jean", 20, "Müller &amp; &lt;Fils&gt; Jean"},
        {"0123456789012345678901234567890123456789", 40, "0123456789012345678901234567890123456789"},
        {"01234567890123456789012345678901234567890", 40, "0123456789012345678901234567890123456789..."},
        {"A&B", 1, "A..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortHtml(QString::fromUtf8(c.text), c.limit), QString::fromUtf8(c.html)) << c.text;

    // The entities between course and section count with their 24 characters.
    const QString nbsp4 = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
    // The flag true marks a part that is already HTML, so it is not escaped again. The length is 5
    // + 24 + 11 = 40, below 55, and nothing is cut.
    EXPECT_EQ(ShortHtml({{QStringLiteral("Typ A")}, {nbsp4, true}, {QStringLiteral("Tir & Sport")}}, 55),
              QStringLiteral("Typ A") + nbsp4 + QStringLiteral("Tir &amp; Sport"));
    // Here 35 - 5 - 24 leaves 6 characters for the last part: "A&B <C", escaped afterwards.
    EXPECT_EQ(ShortHtml({{QStringLiteral("Typ A")}, {nbsp4, true}, {QStringLiteral("A&B <C> Stand")}}, 35),
              QStringLiteral("Typ A") + nbsp4 + QStringLiteral("A&amp;B &lt;C..."));
}

TEST(ReportFormat, MarksAndRowColours)
{
    // A mark brings its own leading space, so the result can be appended directly to a text;
    // without marks nothing is added.
    EXPECT_EQ(AwardMarks(true, true, false), QStringLiteral(" CO CA"));
    EXPECT_EQ(AwardMarks(false, true, true).trimmed(), QStringLiteral("CA CS"));
    EXPECT_EQ(AwardMarks(false, false, false), QString());
    // current() only reads the colour and next() switches it, so a writer has to call next() once
    // per row. The third row is back at the starting colour.
    RowColours c(kRowWhite);
    QStringList seen;
    for (int i = 0; i < 3; ++i, c.next())
        seen << c.current();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("#FFFFFF"), QStringLiteral("#EFEDED"), QStringLiteral("#FFFFFF")}));
    // Flags are stored as -1 for true, as in the festival's rows, and Null counts as false.
    EXPECT_FALSE(IsTrue(db::Value()));
    EXPECT_TRUE(IsTrue(db::Value(qint64(-1))));
}

// Blanks, dots, commas and the characters that file names cannot hold are removed, not replaced,
// while letters such as ü stay. The ending is added afterwards, so the dot in "2006.1" goes but
// the one in ".html" remains.
TEST(ReportFrame, FileNames)
{
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Match 300m / 2006.1", "Match300m20061.html"},
        {"Tir de section / Müller 2024", "TirdesectionMüller2024.html"},
        {"a\\b,c?d*e:f\"g>h<i|j", "abcdefghij.html"},
        {". . .", "Rapport.html"}, // nothing left: not a hidden ".html"
        {"", "Rapport.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reportFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.file)) << c.name;
}

// The width is brought to 216 and the height follows in proportion, unrounded: 216 / 500 * 123 =
// 53.136. Small pictures are enlarged by the same rule, so 7x3 ends at the size of 700x300.
TEST(ReportFrame, LogoSizes)
{
    const struct {
        int width, height;
        const char* w;
        const char* h;
    } cases[] = {
        {432, 100, "216", "50"},
        {500, 123, "216", "53.136"},
        {700, 300, "216", "92.5714285714286"},
        {216, 50, "216", "50"},
        {7, 3, "216", "92.5714285714286"},
    };
    for (const auto& c : cases) {
        const ReportLogo logo = scaledLogo(QStringLiteral("/x/logo.png"), QSize(c.width, c.height));
        EXPECT_EQ(NumberText(logo.width), QString::fromLatin1(c.w)) << c.width << "x" << c.height;
        EXPECT_EQ(NumberText(logo.height), QString::fromLatin1(c.h)) << c.width << "x" << c.height;
    }
}

} // namespace reports
