/*
 * Moves a hand-driven clock over station lists kept in a database file, to check when a station
 * counts as live. Where two stations take part, each list has its own Connection, so what one
 * learns of the other has passed through the stations table. A last test, without a database,
 * checks where the local station name comes from.
 */
#include "platform/db/StationList.h"
#include "support/TestEnv.h"

#include <QSysInfo>
#include <QTimeZone>

using db::Connection;
using db::StationId;
using db::StationList;

namespace {

struct TwoStations : ::testing::Test {
    void SetUp() override
    {
        path = testenv::freshDir(QStringLiteral("stations")) + QStringLiteral("/club.mdb");
        Connection c(path, Connection::Mode::ReadWriteCreate);
        c.executeScript(QStringLiteral("CREATE TABLE stations (station TEXT COLLATE VANTREL_NOCASE, pid INTEGER,"
                                       " opened DATETEXT, lastseen DATETEXT)"));
    }
    QStringList liveNames(StationList& list)
    {
        QStringList names;
        for (const db::StationEntry& e : list.live())
            names << e.id.name;
        return names;
    }
    QString path;
    // One minute before 01:00 UTC on the Sunday when European clocks go forward, so steps of more
    // than a minute cross the jump in local time.
    QDateTime clock{QDate(2026, 3, 29), QTime(0, 59, 0), QTimeZone::utc()};
};

} // namespace

TEST_F(TwoStations, AStationThatStopsRenewingIsGoneAfterTheTimeout)
{
    Connection a(path), b(path);
    // The lambda reads the fixture's clock at the moment of the call, so changing that one member
    // moves the time for both lists.
    StationList listA(a, [this] { return clock; });
    StationList listB(b, [this] { return clock; });
    const StationId pc1{QStringLiteral("PC1"), 100}, pc2{QStringLiteral("PC2"), 200};
    listA.join(pc1);
    listB.join(pc2);
    EXPECT_EQ(liveNames(listA), (QStringList{QStringLiteral("PC1"), QStringLiteral("PC2")}));
    EXPECT_EQ(listA.othersLive(pc1), QStringList{QStringLiteral("PC2")});

    // PC2 is killed: it renews no more. PC1 goes on renewing.
    for (int s = 0; s <= StationList::kGoneSeconds; s += StationList::kRenewSeconds) {
        // The steps add up to more than kGoneSeconds: with 10 and 30, say, four rounds make 40.
        // PC2 is then past the limit, while PC1 was renewed at the final time.
        clock = clock.addSecs(StationList::kRenewSeconds);
        listA.renew(pc1);
    }
    EXPECT_EQ(liveNames(listA), QStringList{QStringLiteral("PC1")});
    EXPECT_TRUE(listA.othersLive(pc1).isEmpty());

    // Leaving also clears the row the dead station left behind.
    listA.leave(pc1);
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT count(*) FROM stations")).toInt(), 0);
}

TEST_F(TwoStations, JustBeforeTheTimeoutAStationStillCounts)
{
    Connection a(path);
    StationList list(a, [this] { return clock; });
    list.join({QStringLiteral("PC2"), 7});
    // The limit is inclusive: a station exactly kGoneSeconds old is live, one second more and it
    // is gone.
    clock = clock.addSecs(StationList::kGoneSeconds);
    EXPECT_EQ(liveNames(list), QStringList{QStringLiteral("PC2")});
    clock = clock.addSecs(1);
    EXPECT_TRUE(liveNames(list).isEmpty());
    // A late sign of life brings it back.
    list.renew({QStringLiteral("PC2"), 7});
    EXPECT_EQ(liveNames(list), QStringList{QStringLiteral("PC2")});
}

TEST(StationName, TheEnvironmentOverridesTheHostName)
{
    qputenv("VANTREL_STATION", "Stand 3");
    EXPECT_EQ(StationList::localName(), QStringLiteral("Stand 3"));
    qunsetenv("VANTREL_STATION");
    EXPECT_EQ(StationList::localName(), QSysInfo::machineHostName());
}
