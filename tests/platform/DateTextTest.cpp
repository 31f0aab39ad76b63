// Reading a stored date text back: the stored form and the forms older rows may hold.
#include "platform/db/Value.h"

#include <gtest/gtest.h>

namespace {

TEST(DateText, StoredFormsReadBack)
{
    // An empty expected date stands for text that must be refused. The type of expected is
    // QDateTime, so a bare date such as 1970-03-05 has to come back as midnight.
    struct Case {
        const char* text;
        QDateTime expected; // invalid = no date
    };
    // 29 February passes for the leap year 2004 and fails for 2005. "2005-1-01 00:00:000" has the
    // same 19 characters as the stored form, so a check of length alone would let it through.
    const Case cases[] = {
        {"2025-05-14 08:30:15", QDateTime(QDate(2025, 5, 14), QTime(8, 30, 15))},
        {"1899-12-30 00:00:00", QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {" 2004-02-29 23:59:59 ", QDateTime(QDate(2004, 2, 29), QTime(23, 59, 59))},
        {"2004-02-29T07:05:00", QDateTime(QDate(2004, 2, 29), QTime(7, 5))},
        {"1970-03-05", QDateTime(QDate(1970, 3, 5), QTime(0, 0))},
        {"2005-02-29 00:00:00", QDateTime()},
        {"2005-13-01 00:00:00", QDateTime()},
        {"2005-01-01 24:00:00", QDateTime()},
        {"2005-1-01 00:00:000", QDateTime()},
        {"2005-01-01 0a:00:00", QDateTime()},
        {"14.05.2005", QDateTime()},
        {"", QDateTime()},
    };
    for (const Case& c : cases) {
        const QDateTime got = db::Value::parseDateTime(QString::fromUtf8(c.text));
        // The text goes into the message because the loop shares one assertion among all rows.
        EXPECT_EQ(got.isValid(), c.expected.isValid()) << c.text;
        if (c.expected.isValid()) {
            EXPECT_EQ(got, c.expected) << c.text;
        }
    }
}

} // namespace
