/*
 * Pins down two rounding rules that differ on purpose: roundHalfEven sends a half to the even
 * neighbour, so 2.5 gives 2, while roundToDecimals and formatPattern send it away from zero, so
 * 94.5 gives 95. The tests walk through tables of inputs and print the failing input, which
 * identifies the row.
 */
#include "evaluation/NumberFormat.h"

#include <gtest/gtest.h>

using namespace evaluation;

TEST(NumberFormat, WholeNumbersRoundHalfToEven)
{
    const struct {
        double in;
        qint64 out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {0.5, 0}, {1.5, 2}, {-1.5, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
}

TEST(NumberFormat, PatternsRoundHalfAwayFromZeroOnTheShownDigits)
{
    const struct {
        double in;
        int decimals;
        double out;
    } cases[] = {
        {64.25, 1, 64.3},   // a half rounds up
        {-64.25, 1, -64.3}, // and away from zero below 0
        {2.675, 2, 2.68},   // 2.67499999… in binary, 2.675 as shown
        {1.005, 2, 1.01},
        {94.5, 0, 95},
        {93.5, 0, 94},
        {0.5, 0, 1},
        {0.49, 0, 0},
        {0.004, 2, 0},
        {0.005, 2, 0.01},
        {999.95, 1, 1000},
        {175, 0, 175},
        {1e-20, 2, 0},
        {123456.789, 4, 123456.789},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(roundToDecimals(c.in, c.decimals), c.out) << c.in << " / " << c.decimals;
}

// The zeros before the point set a minimum of digits, not a width: the sign comes on top (-7 gives
// -007) and longer numbers are not cut (1000). A negative value that rounds to zero loses its
// minus, and 9.96 carries over to 10.0.
TEST(NumberFormat, PatternTexts)
{
    const struct {
        double in;
        const char* pattern;
        const char* out;
    } cases[] = {
        {7, "000", "007"},     {94.5, "000", "095"},   {95.4, "000", "095"}, {93.5, "000", "094"},
        {1000, "000", "1000"}, {95, "0000", "0095"},   {2.5, "0.00", "2.50"}, {0.4, "0", "0"},
        {-7, "000", "-007"},   {-0.001, "0.00", "0.00"}, {12.345, "0.0", "12.3"}, {9.96, "0.0", "10.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatPattern(c.in, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.out))
            << c.in << " " << c.pattern;
    EXPECT_EQ(patternDecimals(QStringLiteral("0")), 0);
    EXPECT_EQ(patternDecimals(QStringLiteral("0.000")), 3);
}
