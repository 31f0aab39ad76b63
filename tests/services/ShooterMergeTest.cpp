/*
 * Runs duplicates::mergeDuplicate over a table of cases, each on a connection of its own. A case
 * starts from the same two shooters, one field and two groups, adds its own statement, and asks
 * for the merge of shooter 2 into shooter 1 with the checks it names. The owners of points, groups
 * and shooter rows are read before the call and again after it. The expected outcome decides which
 * comparison applies: everything belongs to shooter 1, or nothing has changed.
 */
#include "services/ShooterDuplicates.h"
#include "support/TestEnv.h"

namespace {

using duplicates::MergeChecks;
using duplicates::MergeOutcome;

constexpr MergeChecks kNoCheck{};
constexpr MergeChecks kGroupsOnly{.sharedGroups = true};
constexpr MergeChecks kSheetOnly{.openSheet = true};

} // namespace

// Shooter 2 merged into shooter 1: a shared exercise always refuses; a shared exercise's groups
// and an open stand sheet refuse only when the caller asks for that check.
TEST(ShooterMerge, ChecksTable)
{
    struct Case {
        const char* name;
        const char* rows;
        MergeChecks checks;
        MergeOutcome outcome;
    };
    // Shooter 2's common row in punkte is for exercise 2, so exercise 1 is shared only in the
    // cases that run this statement.
    const char* const sharedExercise = "INSERT INTO punkte (userID, uebungID, subID, punkte) VALUES (1, 1, 1, 9), (2, 1, 1, 8)";
    // Groups 1 and 2 both hang on field 1, which belongs to exercise 1: the shooters meet in one
    // exercise through different groups, with no points in common.
    const char* const sharedGroups = "INSERT INTO gruppendefinition (gruppenid, userid) VALUES (1, 1), (2, 2)";
    const char* const keptSheet = "INSERT INTO checknetwork (userid, uebungid, station) VALUES (1, 1, 'PC2')";
    const char* const duplicateSheet = "INSERT INTO checknetwork (userid, uebungid, station) VALUES (2, 1, 'PC2')";
    // The last field tells which rule wins. The duplicate's sheet, for example, merges under
    // kGroupsOnly, since the sheet check is not asked for, and the same row gives SheetOpen under
    // kEveryCheck.
    const Case cases[] = {
        {"nothing shared", "", kNoCheck, MergeOutcome::Merged},
        {"nothing shared, every check", "", duplicates::kEveryCheck, MergeOutcome::Merged},
        {"a shared exercise", sharedExercise, kNoCheck, MergeOutcome::SharedExercise},
        {"a shared exercise, every check", sharedExercise, duplicates::kEveryCheck, MergeOutcome::SharedExercise},
        {"groups of one exercise", sharedGroups, kNoCheck, MergeOutcome::Merged},
        {"groups of one exercise, sheet check", sharedGroups, kSheetOnly, MergeOutcome::Merged},
        {"groups of one exercise, group check", sharedGroups, kGroupsOnly, MergeOutcome::SharedGroups},
        {"the kept one's sheet open", keptSheet, kNoCheck, MergeOutcome::Merged},
        {"the kept one's sheet open, sheet check", keptSheet, kSheetOnly, MergeOutcome::SheetOpen},
        {"the duplicate's sheet open, group check", duplicateSheet, kGroupsOnly, MergeOutcome::Merged},
        {"the duplicate's sheet open, every check", duplicateSheet, duplicates::kEveryCheck, MergeOutcome::SheetOpen},
        {"the duplicate gone", "DELETE FROM schuetzen WHERE UserID = 2", kNoCheck, MergeOutcome::Gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto conn = db::Connection::open(testenv::emptyDatabase());
        // Shooter 2's points in exercise 2 give every merge something to move; without them the
        // query for the owners of points would find no row in the cases that add none.
        conn->executeScript(QStringLiteral(
            "INSERT INTO schuetzen (UserID, namen, vorname, sektionID) VALUES (1, 'Muster', 'Hans', 1), (2, 'Muster', 'Hans', 1);"
            "INSERT INTO feld (feldID, uebungid, Feldname) VALUES (1, 1, 'F1');"
            "INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES (1, 1, 'G1'), (2, 1, 'G2');"
            "INSERT INTO punkte (userID, uebungID, subID, punkte) VALUES (2, 2, 1, 7);"));
        if (*c.rows)
            conn->execute(QString::fromUtf8(c.rows));
        // The NULL fills the third column, as every part of a UNION ALL must have the same number
        // of columns.
        const QString everything = QStringLiteral(
            "SELECT 'p', userID, uebungID FROM punkte UNION ALL SELECT 'g', userid, gruppenid FROM gruppendefinition "
            "UNION ALL SELECT 's', UserID, NULL FROM schuetzen");
        // Taken after the case's own statement, so that "the duplicate gone" is compared with a
        // state where shooter 2 is already deleted.
        const QStringList before = testenv::queryRows(conn->path(), everything);
        EXPECT_EQ(duplicates::mergeDuplicate(*conn, 1, 2, c.checks), c.outcome);
        const auto owners = [&](const char* sql) { return testenv::queryRows(conn->path(), QString::fromUtf8(sql)); };
        if (c.outcome == MergeOutcome::Merged) {
            EXPECT_EQ(owners("SELECT DISTINCT userID FROM punkte"), QStringList{"1"});
            EXPECT_EQ(owners("SELECT UserID FROM schuetzen"), QStringList{"1"});
            // Holds trivially where the case adds no groups; with sharedGroups it proves that the
            // row (2, 2) no longer names shooter 2.
            EXPECT_TRUE(owners("SELECT userid FROM gruppendefinition WHERE userid <> 1").isEmpty());
        } else {
            // A refused merge writes nothing.
            EXPECT_EQ(testenv::queryRows(conn->path(), everything), before);
        }
    }
}
