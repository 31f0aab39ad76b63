/*
 * Pins down how numbers are rounded, printed, read and summed, mostly as tables of input and
 * expected output. Two rules for a half stand side by side: conversions and Round send it to the
 * even neighbour, patterns and cents away from zero. The last two tests put the same rows through
 * C++ and through SQL functions on an in-memory database, so that a query and the program agree on
 * a value.
 */
#include "app/Numbers.h"
#include "platform/db/Connection.h"
#include "platform/db/Functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(Numbers, WholeNumberConversionsRoundHalfToEven)
{
    // A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The last two rows are the
    // ends of the qint32 range, which must still convert.
    struct Case {
        double in;
        qint32 out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3},
                 {-0.4, 0}, {2147483647.0, 2147483647}, {-2147483648.0, -2147483647 - 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CLng(c.in), c.out) << c.in;
    // The argument is 2147483648.5, which rounds to 2147483648, one above the largest qint32.
    EXPECT_THROW(CLng(2147483647.5 + 1), ConversionError);
    EXPECT_THROW(CLng(-2147483649.0), ConversionError);
    EXPECT_THROW(CLng(std::nan("")), ConversionError);

    // The range is checked after rounding: 32767.4 becomes 32767 and fits, while 32767.5 goes to
    // the even 32768 and is refused.
    EXPECT_EQ(CInt(32767.4), 32767);
    EXPECT_EQ(CInt(-6.5), -6);
    EXPECT_THROW(CInt(32767.5), ConversionError); // rounds to 32768
    try {
        CInt(40000);
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Dépassement de capacité"));
    }
}

TEST(Numbers, RoundToDecimalsHalfToEven)
{
    // A double holds 2.675 as slightly less, yet it must give 2.68: the half is judged on the
    // decimal value. 0.125 is an exact half and goes to the even 0.12.
    struct Case {
        double in;
        int decimals;
        double out;
    } cases[] = {{2.5, 0, 2}, {3.5, 0, 4}, {0.125, 2, 0.12}, {0.135, 2, 0.14}, {2.675, 2, 2.68},
                 {-1.25, 1, -1.2}, {7.0, 3, 7.0}, {1.23456, 3, 1.235}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Round(c.in, c.decimals), c.out) << c.in << " " << c.decimals;
}

TEST(Numbers, PatternsRoundHalfAwayFromZeroAfterFifteenDigits)
{
    // Here 2.5 prints 3, where CLng gives 2. The number is first cut to fifteen significant
    // digits: 1.005, a little less in binary, prints 1.01, and 1e15 + 0.5 loses its half before it
    // could round up. A value that rounds to zero prints without a minus sign.
    struct Case {
        double in;
        const char* pattern;
        const char* out;
    } cases[] = {
        {64.25, "0.0", "64.3"},    {94.5, "000", "095"},      {3.125, "0.00", "3.13"}, {6.175, "0.00", "6.18"},
        {2.675, "0.00", "2.68"},   {1.005, "0.00", "1.01"},   {0.5, "0", "1"},         {1.5, "0", "2"},
        {2.5, "0", "3"},           {-2.5, "0", "-3"},         {-6.175, "0.00", "-6.18"}, {-0.001, "0.00", "0.00"},
        {0.0, "0.000", "0.000"},   {7, "0.000", "7.000"},     {12.3456, "0.0000", "12.3456"},
        {99.995, "0.00", "100.00"}, {9.96, "0.0", "10.0"},    {5, "0000", "0005"},    {123456, "000", "123456"},
        {0.045, "0.0", "0.0"},     {0.05, "0.0", "0.1"},      {3.1, "0.##", "3.1"},   {3, "0.##", "3"},
        {0.5, "#.00", ".50"},      {1e15 + 0.5, "0", "1000000000000000"}, {0.1 + 0.2, "0.00", "0.30"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.in, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.out))
            << c.in << " " << c.pattern;
    // A comma in the pattern raises invalid_argument, not the ConversionError that bad input text
    // gives.
    EXPECT_THROW(FormatNumber(1, QStringLiteral("0,00")), std::invalid_argument);
}

TEST(Numbers, ParseNumberAcceptsOnlyNumbers)
{
    EXPECT_EQ(ParseNumber(QStringLiteral(" 12 ")), 12.0);
    EXPECT_EQ(ParseNumber(QStringLiteral("-2.5")), -2.5);
    EXPECT_EQ(ParseNumber(QStringLiteral(".5")), 0.5);
    EXPECT_EQ(ParseNumber(QStringLiteral("1e3")), 1000.0);
    for (const char* bad : {"", "abc", "1,5", "12a", "1.2.3", "- 1", "0x10"})
        EXPECT_THROW(ParseNumber(QString::fromLatin1(bad)), ConversionError) << bad;
}

TEST(Numbers, NumericTextIsWhatParseNumberReads)
{
    for (const char* good : {" 12 ", "-2.5", "+3", ".5", "7.", "1e3"})
        EXPECT_TRUE(IsNumeric(QString::fromLatin1(good))) << good;
    for (const char* bad : {"", " ", "abc", "1,5", "12a", "- 1"})
        EXPECT_FALSE(IsNumeric(QString::fromLatin1(bad))) << bad;
    // Numeric, but too large for a number: the caller counts it as out of range.
    EXPECT_TRUE(IsNumeric(QStringLiteral("1e999")));
    try {
        ParseNumber(QStringLiteral("1e999"));
        ADD_FAILURE() << "no overflow";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message(), kOverflow);
    }
}

TEST(Numbers, NumberOrNoneTable)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"12", 12}, {" -1.5 ", -1.5}, {".5", 0.5}, {"2e3", 2000}, {"", std::nullopt},
        {"1,5", std::nullopt}, {"abc", std::nullopt}, {"1e999", std::nullopt}, // too large for a number
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberOrNone(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(Numbers, MoneyInCents)
{
    EXPECT_EQ(Cents(6.175), 618);
    EXPECT_EQ(Cents(0.1 + 0.2), 30);
    // This is -1234.5 cents and becomes -1235; rounding to even would give -1234.
    EXPECT_EQ(Cents(-12.345), -1235);
    EXPECT_EQ(Cents(10), 1000);
    // Sums of prices that differ in the last bit compare equal in cents.
    EXPECT_EQ(Cents(0.1 * 3), Cents(0.3));
}

// A statement compares numbers as a pattern prints them: PATTERNROUND gives the printed value. An
// average of 120.2 worked out as 87 + 166 x 20 % lies a little below 120.2 in a double, and
// 6.1745 a little below the half; both are rounded as "0.000" prints them.
TEST(Numbers, StatementsRoundAsPatternsPrint)
{
    db::Connection conn(QStringLiteral(":memory:"));
    struct Case {
        double in;
        const char* pattern;
        const char* printed;
    } cases[] = {
        {166.0 / 100 * 20 + 87, "0.000", "120.200"}, {171.0 / 100 * 20 + 86, "0.000", "120.200"},
        {120.2004, "0.000", "120.200"},              {120.2006, "0.000", "120.201"},
        {6.1745, "0.000", "6.175"},                  {-6.1745, "0.000", "-6.175"},
        {99.9996, "0.000", "100.000"},               {0.0, "0.000", "0.000"},
        {6.175, "0.00", "6.18"},                     {2.5, "0", "3"},
    };
    for (const Case& c : cases) {
        const QString pattern = QString::fromLatin1(c.pattern);
        // All characters but the leading 0 and the point count as decimals: 0.000 has five
        // characters and gives 3. The pattern 0 would give -1, hence the max.
        const int decimals = std::max(0, int(pattern.size()) - 2);
        SCOPED_TRACE(c.printed);
        ASSERT_EQ(FormatNumber(c.in, pattern), QString::fromLatin1(c.printed));
        // The expected value is the printed text read back, so SQL must return the very double
        // that the text denotes.
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT PATTERNROUND(?, ?)"), {c.in, decimals}).toDouble(),
                  ParseNumber(QString::fromLatin1(c.printed)));
    }
    EXPECT_TRUE(conn.scalar(QStringLiteral("SELECT PATTERNROUND(NULL, 3)")).isNull());
}

// A sum of points is the number its decimals write, in C++ and in SQL alike: ten decimal shots that
// make 90.0 are 90 (added one by one they give 89.99999999999999), and a sum of whole points or of
// tenths keeps its value.
TEST(Numbers, SumsOfPointsAreTheNumberTheirDecimalsWrite)
{
    db::Connection conn(QStringLiteral(":memory:"));
    auto added = [](std::initializer_list<double> shots) {
        double sum = 0;
        for (double s : shots)
            sum += s;
        return sum;
    };
    const double ninety = added({9.9, 8.4, 8.1, 8.9, 9.3, 8.1, 9.0, 9.9, 9.6, 8.8});
    // If the plain sum were exactly 90, the first row would prove nothing, so the test stops here.
    ASSERT_NE(ninety, 90.0); // the fault the rule mends
    // Digits far behind the point are dropped: 1234.5678904 loses its last 4 and -1e-9 becomes 0,
    // while 1e9 + 0.25 must keep its quarter.
    struct Case {
        double in;
        double out;
    } cases[] = {
        {ninety, 90.0}, {0.1 + 0.2, 0.3},           {-(0.1 + 0.2), -0.3},
        {89.5, 89.5},   {added({10, 9, 8}), 27},    {0.0, 0.0},
        {-1e-9, 0.0},   {1234.5678904, 1234.56789}, {1e9 + 0.25, 1e9 + 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(db::pointSum(c.in), c.out);
        // 0.0 and -0.0 compare equal, so the check above cannot see a negative zero; -1e-9 must
        // give the positive one.
        EXPECT_FALSE(std::signbit(db::pointSum(c.in)) && c.out == 0);
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT POINTSUM(?)"), {c.in}).toDouble(), c.out);
    }
    // The database's own Sum of the ten shots, taken through POINTSUM.
    conn.execute(QStringLiteral("CREATE TABLE shots (p REAL)"));
    for (double s : {9.9, 8.4, 8.1, 8.9, 9.3, 8.1, 9.0, 9.9, 9.6, 8.8})
        conn.execute(QStringLiteral("INSERT INTO shots VALUES (?)"), {s});
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT POINTSUM(Sum(p)) >= 90 FROM shots")).toInt(), 1);
    EXPECT_TRUE(conn.scalar(QStringLiteral("SELECT POINTSUM(NULL)")).isNull());
    // In SQLite the Sum of integers is an integer, and POINTSUM must keep that type: 7 + 8 comes
    // back as the Int 15.
    const db::Value whole
        = conn.scalar(QStringLiteral("SELECT POINTSUM(Sum(x)) FROM (SELECT 7 AS x UNION ALL SELECT 8)"));
    EXPECT_EQ(whole.type(), db::Value::Type::Int);
    EXPECT_EQ(whole.toInt(), 15);
}
