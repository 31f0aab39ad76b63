/*
 * Pins down CreateBarcode from three sides: known results, rejected input, and an exhaustive sweep
 * of 0 to 999999.
 */
#include "entry/StandblattNummer.h"

#include <gtest/gtest.h>

using entry::CreateBarcode;

TEST(StandblattNummer, KnownNumbersAndTheirCheckDigits)
{
    // The check digits are 97 minus the remainder of the first eight digits times 100: 1012345600
    // % 97 is 56, giving 41. Leading zeros and surrounding blanks don't change the result.
    const struct {
        const char* value;
        const char* number;
    } cases[] = {
        {"123456", "1012345641"}, {"42", "1000004234"},   {"000042", "1000004234"},
        {"21", "1000002197"}, // remainder 0: check digits 97, never 00
        {"0", "1000000063"},      {"999999", "1099999982"}, {" 7 ", "1000000742"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreateBarcode(QString::fromLatin1(c.value)), QString::fromLatin1(c.number)) << c.value;
}

TEST(StandblattNummer, AnythingButAWholeNumberUpToSixDigitsIsNoNumber)
{
    for (const char* value : {"", "A12", "-1", "1000000", "4.5", "12a", "1e9"})
        EXPECT_EQ(CreateBarcode(QString::fromLatin1(value)), QStringLiteral("0000000000")) << value;
}

TEST(StandblattNummer, EveryValueGivesTenDigitsWithTheValueInsideAndAMultipleOf97)
{
    for (int v = 0; v <= 999999; ++v) {
        const QString n = CreateBarcode(QString::number(v));
        ASSERT_EQ(n.size(), 10) << v;
        // Tells a real number from the all-zero refusal, which for v = 0 would pass the other
        // three checks.
        ASSERT_TRUE(n.startsWith(QLatin1String("10"))) << v;
        ASSERT_EQ(n.mid(2, 6).toInt(), v) << v;
        ASSERT_EQ(n.toLongLong() % 97, 0) << v;
    }
}
