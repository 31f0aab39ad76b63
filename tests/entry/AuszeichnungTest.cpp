// The award check of one shooter in one exercise.
#include "EntryFixture.h"

#include "entry/Auszeichnung.h"

namespace entry {

namespace {

// Checks the award decision for shooter 1 by storing result rows and calling CheckAuszeichnung on
// them. Each test sets up the exercise, the shooter or the limits in the kranz table, adds rows
// through result(), then compares the returned AwardCheck or the globals the check writes. Those
// globals run on from one call to the next within a test, so the expected counts and collected
// text depend on which checks ran before and in what order.
class Auszeichnung : public EntryTest {
protected:
    // One result row of shooter 1 in the exercise's passage that counts every row: points, weapon
    // and the wishes of the sheet.
    void result(qint64 exercise, double points, bool kranz, bool karte, bool beide, bool figur = false, qint64 weapon = 6)
    {
        // Exercise 10 gets passage 12, 30 gets 31, and any other number falls to 21, which is
        // meant for exercise 20. A further exercise needs its own case here.
        const qint64 sub = exercise == 10 ? 12 : exercise == 30 ? 31 : 21;
        gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz, karte,"
                                            " beide, aFigur) VALUES (1, ?, ?, ?, 2, ?, ?, ?, ?, ?)"),
                             {exercise, sub, weapon, points, kranz, karte, beide, figur});
    }
};

} // namespace

TEST_F(Auszeichnung, TheShootersWeaponCategoryAndAgeCategoryChooseTheLimits)
{
    // Fass 90 is category E (5); shooter 1 is in age category 2.
    gConnection->execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES"
                                        " (1, 5, 2, 85, 80, 90), (1, 1, 2, 1, 1, 1), (1, 5, 3, 1, 1, 1)"));
    // Two rows with the same weapon add up to one result: 60 + 25 = 85. That just reaches the
    // crown at 85 and passes the card at 80, but misses the special card at 90 although it is
    // wished. The two other limit rows, for category 1 and age category 3, ask for 1 point only,
    // so picking either would grant the special card too.
    result(10, 60, true, true, true);
    result(10, 25, true, true, true);
    const AwardCheck c = CheckAuszeichnung(*gConnection, 10, 1, false);
    ASSERT_EQ(c.results.size(), 1u);
    EXPECT_TRUE(c.results[0].limits);
    EXPECT_EQ(c.results[0].resultat, 85);
    EXPECT_EQ(c.distance, QStringLiteral("300m"));
    EXPECT_EQ(c.results[0].awards, (evaluation::AwardFlags{true, true, false}));
    EXPECT_EQ(gAnzKranz, 1);
    EXPECT_EQ(gAnzKarte, 1);
    EXPECT_EQ(gAnzAKarte, 0);
    EXPECT_EQ(gAuszeichnungResultat, QStringLiteral("85  "));
    EXPECT_TRUE(gAuszeichnungOK);
}

TEST_F(Auszeichnung, CourseTypeProgrammesJudgeByTheCategoryNamedAsTheShootersType)
{
    gConnection->execute(QStringLiteral("UPDATE programme SET auszeich = -1 WHERE progID = 2"));
    // 45 reaches the crown at 40 in category 9. The row for category 5, the weapon's own, has a
    // card limit of 1 and a crown limit of 1 as a decoy.
    gConnection->execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES"
                                        " (2, 9, 2, 40, 30, 50), (2, 5, 2, 1, 1, 1)"));
    result(20, 45, true, false, false);
    // The card limit of 30 is reached as well, but the sheet wishes only the crown, so the card
    // flag stays false.
    EXPECT_EQ(CheckAuszeichnung(*gConnection, 20, 1, false).results.at(0).awards, (evaluation::AwardFlags{true, false, false}))
        << "Cours 2";
    EXPECT_EQ(gAnzKranz, 1);

    // No category bears this name, and the check must not fall back on the weapon's category.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET typ = 'Cours 9' WHERE UserID = 1"));
    const AwardCheck none = CheckAuszeichnung(*gConnection, 20, 1, false);
    EXPECT_FALSE(none.results.at(0).limits);
    // Still the crown of the first check: a result without limits adds nothing to the count.
    EXPECT_EQ(gAnzKranz, 1);
    EXPECT_EQ(gAuszeichnungResultat, QStringLiteral("45  45  ")) << "the total is collected all the same";
    EXPECT_EQ(none.distance, QString()) << "a description without digits gives no distance";
}

// The distance on the card: a field-shooting distance that stands in the description as a number of
// its own, whatever stands beside it; any other description gives its digits.
TEST_F(Auszeichnung, TheCardsDistanceIsTheOneTheDescriptionNames)
{
    const struct {
        const char* description;
        const char* distance;
    } cases[] = {
        {"Tir en campagne 300 m 2026", "300m"},
        {"2026: Feldschiessen 50m", "50m"},
        {"25e tir en campagne 300 m", "300m"},
        {"Tir 10 m", "10m"},
    };
    result(10, 60, true, true, true);
    for (const auto& c : cases) {
        gConnection->execute(QStringLiteral("UPDATE uebungen SET description = ? WHERE uebungID = 10"),
                             {QString::fromUtf8(c.description)});
        EXPECT_EQ(CheckAuszeichnung(*gConnection, 10, 1, true).distance, QString::fromLatin1(c.distance)) << c.description;
    }
}

TEST_F(Auszeichnung, ResultsOfSeveralExercisesAreCollectedInOrder)
{
    // No award is wished on either row, yet both totals are collected.
    result(10, 85, false, false, false);
    result(30, 92, false, false, false);
    CheckAuszeichnung(*gConnection, 10, 1, true);
    CheckAuszeichnung(*gConnection, 30, 1, true);
    CheckAuszeichnung(*gConnection, 20, 1, true); // no results there: no effect
    EXPECT_EQ(gAuszeichnungResultat, QStringLiteral("85  92  "));
}

TEST_F(Auszeichnung, AShooterWithoutAgeCategoryIsToldOutsideABatch)
{
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET alterskatid = 0 WHERE UserID = 1"));
    result(10, 85, true, true, true);
    CheckAuszeichnung(*gConnection, 10, 1, true);
    EXPECT_TRUE(gAuszeichnungOK);
    EXPECT_TRUE(ui.messageTexts().isEmpty());

    // The answer must be queued before the check, which shows its message while it runs.
    ui.answer(ui::Answer::OK);
    const AwardCheck c = CheckAuszeichnung(*gConnection, 10, 1, false);
    EXPECT_TRUE(c.ageCategoryMissing);
    EXPECT_FALSE(gAuszeichnungOK);
    EXPECT_EQ(ui.messageTexts(), QStringList{"Tireur ne peut être attribué à aucune catégorie d'âge!"});
    // Both checks added the 85, the silent one and the one that reported the missing age category.
    EXPECT_EQ(gAuszeichnungResultat, QStringLiteral("85  85  "));
}

} // namespace entry
