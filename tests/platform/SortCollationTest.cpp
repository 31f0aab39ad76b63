// The sort collation of the database orders texts exactly as compareSort does, ASCII or not.
#include "platform/db/Connection.h"
#include "platform/db/Functions.h"
#include "support/TestEnv.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(SortCollation, DatabaseOrderIsCompareSortOrder)
{
    // No name occurs twice. In ASCII "[" and "_" stand between "Z" and "a", so "[a" and "_x"
    // change place depending on whether letters are folded to upper or to lower case.
    const QStringList names = {"D'Alessandro", "d'Alessandro", "Dalessandro", "_x",     "[a",     "Zz",
                               "zz",           "Ab",           "ab",          "aB",     "a",      "Égger",
                               "egger",        "Egger",        "Eggert",      "Zürcher", "Zurich", "100%",
                               "10",           "",             "Müller",      "Muller", "MÜLLER", "a b"};
    db::Connection c(QDir(testenv::freshDir()).filePath(QStringLiteral("sort.db")), db::Connection::Mode::ReadWriteCreate);
    c.execute(QStringLiteral("CREATE TABLE n (name TEXT)"));
    for (const QString& n : names)
        c.execute(QStringLiteral("INSERT INTO n (name) VALUES (?)"), {n});
    QStringList fromDb;
    for (const db::Row& r : c.query(QStringLiteral("SELECT name FROM n ORDER BY name COLLATE VANTREL_SORT")))
        fromDb << r[0].toString();
    QStringList expected = names;
    // Neither std::sort nor ORDER BY promises an order for ties, so the two lists agree reliably
    // only if compareSort tells all these names apart, even "Ab", "ab" and "aB".
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return db::compareSort(a, b) < 0; });
    EXPECT_EQ(fromDb, expected);
}

} // namespace
