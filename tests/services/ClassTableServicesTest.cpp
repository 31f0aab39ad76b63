/*
 * Checks rule intersection, count parsing, profile deletion and section registration through the
 * services' own return values and stored rows. The first two tests are tables of cases run against
 * functions that need no database. The other two open an empty database, insert rows with plain
 * SQL, call a service and read the tables back. In the profile test the case list and the two
 * table lists share one index, so their order has to agree.
 */
#include "services/ClassTableServices.h"
#include "services/SectionServices.h"
#include "support/TestEnv.h"

#include <memory>

namespace {

// Builds a rule with a closed range: the first flag is true, from and to are filled and the last
// value stays empty. The braces fill PflichtRule by position, so reordering its fields would
// change the meaning here without an error wherever the types still fit.
PflichtRule domain(bool sport, double from, double to)
{
    return {true, sport, from, to, std::nullopt};
}

// Counterpart of domain(): the flag is false, both range ends stay empty and only the start is
// set, so the rule has no upper end.
PflichtRule gradation(bool sport, double from)
{
    return {false, sport, std::nullopt, std::nullopt, from};
}

} // namespace

TEST(ClassTableServices, IntersectionTable)
{
    // others holds the rules already present, candidate the one being judged against them.
    struct Case {
        const char* name;
        std::vector<PflichtRule> others;
        PflichtRule candidate;
        bool intersects;
    };
    // Range ends are inclusive: 1 to 10 and 10 to 20 share the 10 and intersect, while 11 to 20
    // only adjoins. A gradation is compared with the highest domain end, so a start of 25 clears 1
    // to 10 but still falls below 30. In the last case 10.4 and 10.6 round to 10 and 11 and stay
    // apart; cutting both down to 10 would make them meet.
    const Case cases[] = {
        {"first domain rule", {}, domain(true, 1, 10), false},
        {"11 to 20 after 1 to 10", {domain(true, 1, 10)}, domain(true, 11, 20), false},
        {"10 to 20 after 1 to 10", {domain(true, 1, 10)}, domain(true, 10, 20), true},
        {"inside another", {domain(true, 1, 10)}, domain(true, 3, 4), true},
        {"below another", {domain(true, 11, 20)}, domain(true, 1, 10), false},
        {"other kind never", {domain(true, 1, 10)}, domain(false, 5, 8), false},
        {"other kind's gradation never", {gradation(false, 3)}, domain(true, 1, 10), false},
        {"gradation from the domain's end", {domain(true, 1, 20)}, gradation(true, 20), true},
        {"gradation above the domain's end", {domain(true, 1, 20)}, gradation(true, 21), false},
        {"gradation without domain rules", {}, gradation(true, 1), false},
        {"gradation below the highest domain", {domain(true, 1, 10), domain(true, 11, 30)}, gradation(true, 25), true},
        {"domain reaching the gradation start", {gradation(true, 21)}, domain(true, 1, 21), true},
        {"domain below the gradation start", {gradation(true, 21)}, domain(true, 1, 20), false},
        {"domain above the gradation start", {domain(true, 1, 10), gradation(true, 11)}, domain(true, 11, 15), true},
        {"ends taken as whole numbers", {domain(true, 1, 10.4)}, domain(true, 10.6, 20), false},
    };
    for (const Case& c : cases) {
        // Puts the case name into a failure message, since the assertion line is the same for the
        // whole table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pflichtIntersects(c.others, c.candidate), c.intersects);
    }
}

TEST(ClassTableServices, RegistrationCountTable)
{
    // Exactly one side is filled in each case: a count with an empty message, or no count with the
    // reason.
    struct Case {
        const char* text;
        std::optional<qint64> count;
        QString message;
    };
    // 0 is a valid count and differs from no count. The sign is judged before wholeness: -0.4 is
    // reported as negative, 2.5 as not numeric. 99999999999 would fit into qint64 but lies beyond
    // the 32-bit limit of 2147483647, and is refused as not numeric.
    const Case cases[] = {
        {"0", 0, {}},
        {"12", 12, {}},
        {" 7 ", 7, {}},
        {"abc", std::nullopt, kMeldungNotNumeric},
        {"", std::nullopt, kMeldungNotNumeric},
        {"2.5", std::nullopt, kMeldungNotNumeric},
        {"-1", std::nullopt, kMeldungNegative},
        {"-0.4", std::nullopt, kMeldungNegative},
        {"99999999999", std::nullopt, kMeldungNotNumeric},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RegistrationCount r = parseRegistrationCount(QString::fromUtf8(c.text));
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.message, c.message);
    }
}

// A profile goes with its entries, each kind refused while named; the entries of other profiles stay.
TEST(ClassTableServices, ProfileDeletesTakeTheirEntriesOrAreRefused)
{
    // profile inserts ids 99 and 98, entries gives two rows to 99 and one to 98, and link refers
    // to 99 alone.
    struct Case {
        ProfileKind kind;
        const char* profile;
        const char* entries;
        const char* link; // makes the profile 99 in use
    };
    // Keep this order in step with entryTables and profileTables below, which are read with the
    // same index.
    const Case cases[] = {
        {ProfileKind::Faktor, "INSERT INTO faktorprofil (faktorID, description) VALUES (99, 'P'), (98, 'Q')",
         "INSERT INTO SubFaktor (faktorID, alt, neu) VALUES (99, 1, 2), (99, 3, 4), (98, 1, 1)",
         "INSERT INTO subauswertung (auswID, faktorid) VALUES (1, 99)"},
        {ProfileKind::Pflicht, "INSERT INTO profilPflicht (pflichtid, description, art) VALUES (99, 'P', 1), (98, 'Q', 1)",
         "INSERT INTO settingPflicht (pflichtid, bereich, start, ende, anzahl) VALUES (99, -1, 1, 5, 1), (99, -1, 6, 9, 2), "
         "(98, -1, 1, 5, 1)",
         "INSERT INTO linkPflicht (progID, ligaID, pflichtid) VALUES (7, 1, 99)"},
        {ProfileKind::SK, "INSERT INTO skprofil (skprofilID, description, basis) VALUES (99, 'P', 60), (98, 'Q', 60)",
         "INSERT INTO skdef (skprofilID, sk) VALUES (99, 1), (99, 2), (98, 1)",
         "INSERT INTO programme (progID, description, SKID) VALUES (77, 'X', 99)"},
        {ProfileKind::Spez, "INSERT INTO spezprofil (spezprofilID, description) VALUES (99, 'P'), (98, 'Q')",
         "INSERT INTO spezdef (spezprofilID, teilnehmer, minimal) VALUES (99, 1, 1), (99, 2, 2), (98, 1, 1)",
         "INSERT INTO skdef (skprofilID, sk, spez, spezID) VALUES (1, 9, -1, 99)"},
    };
    // Each text stops at its key column because countOf appends the comparison with the id.
    const char* entryTables[] = {"SubFaktor WHERE faktorID", "settingPflicht WHERE pflichtid", "skdef WHERE skprofilID",
                                 "spezdef WHERE spezprofilID"};
    const char* profileTables[] = {"faktorprofil WHERE faktorID", "profilPflicht WHERE pflichtid", "skprofil WHERE skprofilID",
                                   "spezprofil WHERE spezprofilID"};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(profileTables[i]);
        // Each kind starts from an empty database, as tables overlap: skdef holds the entries of
        // the SK case and also the link of the Spez case.
        auto conn = db::Connection::open(testenv::emptyDatabase());
        conn->execute(QString::fromUtf8(c.profile));
        conn->execute(QString::fromUtf8(c.entries));
        // A table name cannot be bound as an SQL parameter, so it is put into the text; only the
        // id is bound.
        auto countOf = [&](const char* table, int id) {
            return conn->scalar(QStringLiteral("SELECT count(*) FROM %1 = ?").arg(QString::fromUtf8(table)), {id}).toInt();
        };
        // The link must be in place before the first delete, or 99 would count as unused and be
        // removed.
        conn->execute(QString::fromUtf8(c.link));
        EXPECT_TRUE(profileInUse(*conn, c.kind, 99));
        EXPECT_FALSE(deleteProfile(*conn, c.kind, 99));
        EXPECT_EQ(countOf(profileTables[i], 99), 1);
        EXPECT_EQ(countOf(entryTables[i], 99), 2);
        EXPECT_FALSE(profileInUse(*conn, c.kind, 98));
        // Nothing refers to 98, so it goes together with its one entry. The two entries of 99 must
        // still be there, which shows that the delete is limited to the given id.
        EXPECT_TRUE(deleteProfile(*conn, c.kind, 98));
        EXPECT_EQ(countOf(profileTables[i], 98), 0);
        EXPECT_EQ(countOf(entryTables[i], 98), 0);
        EXPECT_EQ(countOf(entryTables[i], 99), 2);
        ++i;
    }
}

TEST(ClassTableServices, NewSectionRegistrationsAndAssignment)
{
    auto conn = db::Connection::open(testenv::emptyDatabase());
    conn->execute(QStringLiteral("INSERT INTO uebungen (uebungID, description) VALUES (3, 'A'), (4, 'B')"));
    // One registration per exercise, so exercises 3 and 4 give 2. The count column starts as NULL,
    // not as 0.
    EXPECT_EQ(addSectionRegistrations(*conn, 12), 2);
    EXPECT_EQ(testenv::queryRows(conn->path(), QStringLiteral("SELECT uebungID, sektionID, anzahl FROM meldungen ORDER BY uebungID")),
              (QStringList{"3|12|NULL", "4|12|NULL"}));
    const qint64 melde = conn->scalar(QStringLiteral("SELECT min(meldeID) FROM meldungen")).toInt();
    EXPECT_TRUE(setRegistrationCount(*conn, melde, 0));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT anzahl FROM meldungen WHERE meldeID = ?"), {melde}).toInt(), 0);
    // No registration has this id, and the result reports that no row was changed.
    EXPECT_FALSE(setRegistrationCount(*conn, 9999, 3));

    // Both links start on profile 1, so reassigning link 6 to 3 must show up there while link 5
    // stays on 1.
    conn->execute(QStringLiteral("INSERT INTO linkPflicht (linkID, progID, ligaID, pflichtid) VALUES (5, 1, 1, 1), (6, 1, 2, 1)"));
    EXPECT_TRUE(assignPflichtProfile(*conn, 6, 3));
    EXPECT_FALSE(assignPflichtProfile(*conn, 9999, 3));
    EXPECT_EQ(testenv::queryRows(conn->path(), QStringLiteral("SELECT linkID, pflichtid FROM linkPflicht ORDER BY linkID")),
              (QStringList{"5|1", "6|3"}));
}
