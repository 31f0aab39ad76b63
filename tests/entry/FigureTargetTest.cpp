// A value profile made in the program has the editor's figure value 0: it has no figure target. A
// sheet saved on it must not keep the all-figures flag, which grants every crown and card wished
// for whatever the total; a real target still sets the flag.
#include "EntryFixture.h"

#include "entry/Auszeichnung.h"
#include "entry/EntryState.h"
#include "entry/frmEingabe.h"
#include "entry/frmMStandblatt.h"
#include "mainwindow/StandblattGuard.h"
#include "services/ExerciseTools.h"

#include <QCheckBox>

using namespace entry;

namespace {

class FigureTarget : public EntryTest {
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        // Exercise 20 (five shots up to 10 on profile 1) in multiple entry; crown 48 and card 46 for
        // shooter 1 (weapon 6, age category 2), so that 45 points reach neither.
        gConnection->execute(QStringLiteral("UPDATE uebungen SET mfach = -1 WHERE uebungID = 20"));
        gConnection->execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte)"
                                            " SELECT 2, kategorieID, 2, 48, 46, 50 FROM gewehr WHERE gewehrID = 6"));
    }
    static void type(SheetWindow& w, int row, const QString& keys)
    {
        w.setCurrentRow(row);
        for (QChar c : keys)
            w.grid_KeyPress(c.unicode());
    }
    // Rows 2 to 4 and 6 to 7 are the five shots of exercise 20; the last one is `last`.
    static void fill(SheetWindow& w, QCheckBox* kranz, QCheckBox* karte, const QString& last)
    {
        for (int row : {2, 3, 4, 6})
            type(w, row, QStringLiteral("9"));
        type(w, 7, last);
        kranz->setChecked(true);
        karte->setChecked(true);
    }
    // The stored flag of shooter 1's sheet and what the award rule grants him.
    std::pair<QStringList, Awards> outcome()
    {
        gAuszeichnungResultat.clear();
        return {rows(QStringLiteral("SELECT DISTINCT aFigur FROM punkte WHERE uebungID = 20 AND userID = 1")),
                CheckAuszeichnung(*gConnection, 20, 1, true).awards};
    }
};

} // namespace

TEST_F(FigureTarget, AProfileWithoutTargetSetsNoFlagInEitherWindowNorInTheRecount)
{
    const struct {
        db::Value figur;
        const char* last; // the fifth shot, after four 9s
        bool flag;
    } cases[] = {
        {0, "9", false},          // the editor's preset: 45 points, no crown or card
        {db::Value(), "9", false}, // no value at all
        {-1, "9", false},         // below any shot
        {8, "9", true},           // a real target, every shot on it: the flag grants both
        {8, "7", false},          // one shot below it
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.figur.toString().toStdString() + " / " + k.last);
        gConnection->execute(QStringLiteral("UPDATE wertung SET figur = ? WHERE wertungID = 1"), {k.figur});
        const QStringList flag{k.flag ? QStringLiteral("-1") : QStringLiteral("0")};
        const Awards awards{k.flag, k.flag, false};

        // Single-sheet entry.
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        select(1, 20);
        LockStandblatt();
        {
            frmEingabe w(*window);
            fill(w, w.chkKranz, w.chkKarte, QString::fromLatin1(k.last));
            w.cmdUebernehmen_Click();
            ASSERT_TRUE(w.isClosed()) << ui.messageTexts().join(u'|').toStdString();
            EXPECT_EQ(w.chkFigur->isChecked(), k.flag);
        }
        EXPECT_EQ(outcome(), std::pair(flag, awards));

        // Multiple entry.
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        {
            frmMStandblatt w(*window);
            ASSERT_EQ(w.currentExercise(), 20);
            ASSERT_EQ(gUserID, 1);
            fill(w, w.chkKranz, w.chkKarte, QString::fromLatin1(k.last));
            w.SaveStandblatt();
            ASSERT_TRUE(w.bSaveOK) << ui.messageTexts().join(u'|').toStdString();
            EXPECT_EQ(w.chkFigur->isChecked(), k.flag);
        }
        EXPECT_EQ(outcome(), std::pair(flag, awards));

        // The recount of the flag comes to the same, from either stored value.
        for (const char* before : {"-1", "0"}) {
            gConnection->execute(QStringLiteral("UPDATE punkte SET aFigur = %1").arg(QLatin1String(before)));
            ASSERT_TRUE(exercise::recountFigures(*gConnection, 20));
            EXPECT_EQ(outcome(), std::pair(flag, awards)) << before;
        }
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
}

// Passages with and without a target in one programme: only the lines of the target decide.
TEST_F(FigureTarget, OnlyThePassagesWithATargetDecide)
{
    gConnection->executeScript(QStringLiteral("INSERT INTO wertung (wertungID, description, wertung, figur) VALUES (3, 'Ring', 10, 0);"
                                              "UPDATE subprogramme SET wertungID = 3 WHERE subID = 22;"));
    const struct {
        const char *first, *second, *flag;
    } cases[] = {{"8", "1", "-1"}, {"7", "10", "0"}};
    for (const auto& k : cases) {
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        frmMStandblatt w(*window);
        for (int row : {2, 3, 4})
            type(w, row, QString::fromLatin1(k.first));
        for (int row : {6, 7})
            type(w, row, QString::fromLatin1(k.second));
        w.chkKranz->setChecked(true);
        w.SaveStandblatt();
        ASSERT_TRUE(w.bSaveOK);
        const QStringList flag{QString::fromLatin1(k.flag)};
        EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT aFigur FROM punkte")), flag) << k.first << k.second;
        gConnection->execute(QStringLiteral("UPDATE punkte SET aFigur = 0"));
        ASSERT_TRUE(exercise::recountFigures(*gConnection, 20));
        EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT aFigur FROM punkte")), flag) << "recount";
    }
}
