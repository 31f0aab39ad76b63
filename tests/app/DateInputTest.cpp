/*
 * Runs typed date texts through ReadDateText and compares each result with the expected date,
 * where an invalid QDate stands for a refused text.
 */
#include "app/DateInput.h"

#include <gtest/gtest.h>

TEST(DateInput, TypedDatesAsATable)
{
    struct Case {
        const char* text;
        QDate date; // invalid: refused
    };
    // Two-digit years turn over between 29 and 30: 1.1.29 is 2029, 1.1.30 is 1930. Mixed
    // separators are refused.
    const Case cases[] = {
        {"05.07.2008", QDate(2008, 7, 5)}, {"5.7.2008", QDate(2008, 7, 5)},  {" 5.7.08 ", QDate(2008, 7, 5)},
        {"1.1.29", QDate(2029, 1, 1)},     {"1.1.30", QDate(1930, 1, 1)},    {"29/02/2024", QDate(2024, 2, 29)},
        {"2008-07-05", QDate(2008, 7, 5)}, {"2008-07-05 00:00:00", QDate(2008, 7, 5)},
        {"29.02.2023", QDate()},           {"31.04.2024", QDate()},          {"", QDate()},
        {"5.7", QDate()},                  {"5.7/2008", QDate()},            {"abc", QDate()},
        {"05.13.2008", QDate()},           {"5.7.208", QDate()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadDateText(QString::fromUtf8(c.text)).value_or(QDate()), c.date) << c.text;
}
