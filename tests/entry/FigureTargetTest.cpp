// A value profile made in the program has the editor's figure value 0: it has no figure target. A
// sheet saved on it must not keep the all-figures flag, which grants every crown and card wished
// for whatever the total; a real target still sets the flag.
#include "EntryFixture.h"

#include "app/SchemaUpgrade.h"
#include "entry/Auszeichnung.h"
#include "entry/EntryState.h"
#include "entry/frmEingabe.h"
#include "entry/frmMStandblatt.h"
#include "mainwindow/StandblattGuard.h"
#include "services/ExerciseCopy.h"
#include "services/ExerciseTools.h"

#include <QCheckBox>

namespace entry {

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
    // Shooter `shooter`'s sheet of exercise 20 stored with the points given, flagged and wishing a crown.
    void storeSheet(qint64 shooter, const std::vector<int>& points)
    {
        const qint64 passages[] = {21, 21, 21, 22, 22};
        gConnection->execute(QStringLiteral("DELETE FROM punkte WHERE uebungID = 20 AND userID = ?"), {shooter});
        for (size_t i = 0; i < points.size(); ++i)
            gConnection->execute(QStringLiteral("INSERT INTO punkte (uebungID, subID, userID, gewehrID, pos, punkte, kranz,"
                                                " tiefschuss, aFigur) VALUES (20, ?, ?, 6, ?, ?, -1, 0, -1)"),
                                 {passages[i], shooter, qint64(i < 3 ? i + 2 : i + 3), points[i]});
    }
    QStringList flags(qint64 exercise) const
    {
        return rows(QStringLiteral("SELECT DISTINCT aFigur FROM punkte WHERE uebungID = %1").arg(exercise));
    }
    // The file as an older version left it: the flag repair not yet recorded.
    static void olderFile() { gConnection->execute(QStringLiteral("ALTER TABLE version DROP COLUMN aFigurBereinigt")); }
    // The stations share one process: each has its connection, its name and its shooter.
    static void station(const char* name, const std::shared_ptr<db::Connection>& conn, long shooter)
    {
        qputenv("VANTREL_STATION", name);
        gConnection = conn;
        gUserID = shooter;
    }
    void TearDown() override
    {
        qunsetenv("VANTREL_STATION");
        EntryTest::TearDown();
    }
    // The stored flag of shooter 1's sheet and what the award rule grants him.
    std::pair<QStringList, evaluation::AwardFlags> outcome()
    {
        gAuszeichnungResultat.clear();
        return {rows(QStringLiteral("SELECT DISTINCT aFigur FROM punkte WHERE uebungID = 20 AND userID = 1")),
                CheckAuszeichnung(*gConnection, 20, 1, true).results.at(0).awards};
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
        const evaluation::AwardFlags awards{k.flag, k.flag, false};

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

// Which exercise's flag the program computes is one rule: both entry windows disable their box for
// it, the recount takes it alone, and the upgrade and an exercise copy take a flag that no target
// can give from it alone. One table of programmes, fed to all of them.
TEST_F(FigureTarget, OneRuleSaysWhichExerciseComputesItsFlagToTheWindowsTheRecountTheUpgradeAndTheCopy)
{
    struct Passage {
        int subId;
        const char* res;
        const char* detail;
    };
    const struct {
        const char* what;
        std::vector<Passage> passages;
        bool computed;
    } cases[] = {
        {"shot by shot", {{21, "0", "-1"}, {22, "0", "-1"}}, true},
        {"detail written -1 and 1", {{21, "0", "-1"}, {22, "0", "1"}}, true},
        {"no total written 0 and none", {{21, "0", "-1"}, {22, "NULL", "-1"}}, true},
        {"totals shot by shot, -1 and 1", {{21, "-1", "-1"}, {22, "1", "-1"}}, true},
        {"a passage total among them", {{21, "0", "-1"}, {22, "-1", "0"}}, false},
        {"two kinds", {{21, "0", "-1"}, {22, "-1", "-1"}}, false},
        {"detail left empty", {{21, "0", "-1"}, {22, "0", "NULL"}}, false},
        {"passage totals only", {{21, "-1", "0"}}, false},
        {"no passage", {}, false},
    };
    // No figure target: a flag the program computes cannot hold; a flag a person ticks stays.
    gConnection->executeScript(QStringLiteral("UPDATE wertung SET figur = 0 WHERE wertungID = 1;"
                                              "UPDATE uebungen SET platz = 'Stand' WHERE uebungID = 20;"));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        gConnection->execute(QStringLiteral("DELETE FROM subprogramme WHERE progID = 2"));
        for (const Passage& p : k.passages)
            gConnection->execute(QStringLiteral("INSERT INTO subprogramme (subID, progID, description, schuesse, res, detail,"
                                                " total, wertungID, unbegrenzt) VALUES (?, 2, ?, 3, %1, %2, 30, 1, 0)")
                                     .arg(QLatin1String(p.res), QLatin1String(p.detail)),
                                 {p.subId, QStringLiteral("Passe %1").arg(p.subId)});
        const QStringList left{k.computed ? QStringLiteral("0") : QStringLiteral("-1")};

        select(1, 20);
        LockStandblatt();
        {
            frmEingabe w(*window);
            EXPECT_EQ(w.chkFigur->isEnabled(), !k.computed) << "single-sheet entry";
        }
        gConnection->execute(QStringLiteral("DELETE FROM checknetwork"));
        {
            frmMStandblatt w(*window);
            if (w.currentExercise() == 20) {
                EXPECT_EQ(w.chkFigur->isEnabled(), !k.computed) << "multiple entry";
            } else {
                EXPECT_TRUE(k.passages.empty()) << "only an exercise without passages is not offered";
            }
        }

        storeSheet(1, {9, 9, 9, 9, 9});
        EXPECT_EQ(exercise::recountFigures(*gConnection, 20), k.computed);
        EXPECT_EQ(flags(20), left) << "recount";

        storeSheet(1, {9, 9, 9, 9, 9});
        olderFile();
        ASSERT_TRUE(UpgradeSchema());
        EXPECT_EQ(flags(20), left) << "upgrade";

        storeSheet(1, {9, 9, 9, 9, 9});
        const SaveResult copied = exercise::copyExercise(*gConnection, 20, kNow);
        ASSERT_TRUE(copied.saved()) << copied.text().toStdString();
        const qint64 copy = copied.id;
        EXPECT_EQ(flags(copy), left) << "copy";
        EXPECT_EQ(flags(20), QStringList{"-1"}) << "the source stays as it is";
        gConnection->execute(QStringLiteral("DELETE FROM punkte WHERE uebungID = ?"), {copy});
        gConnection->execute(QStringLiteral("DELETE FROM uebungen WHERE uebungID = ?"), {copy});
    }
}

// Two stations correct sheets that carry a flag no target can give while a third opens the older
// file, whose upgrade takes those flags: a flag the program computes is no other station's change,
// so both corrections are saved, each once.
TEST_F(FigureTarget, AFlagTheUpgradeTakesMeanwhileIsNoOtherStationsChange)
{
    gConnection->execute(QStringLiteral("UPDATE wertung SET figur = 0 WHERE wertungID = 1"));
    storeSheet(1, {9, 9, 9, 9, 9});
    storeSheet(2, {8, 8, 8, 8, 8});
    olderFile();
    const auto a = db::Connection::open(gDBPath);
    const auto b = db::Connection::open(gDBPath);
    const auto c = db::Connection::open(gDBPath);

    station("A", a, 1);
    select(1, 20);
    LockStandblatt();
    frmEingabe single(*window);
    type(single, 3, QStringLiteral("7"));

    station("B", b, 2);
    select(2, 20);
    frmMStandblatt multiple(*window);
    ASSERT_EQ(gUserID, 2);
    type(multiple, 6, QStringLiteral("6"));

    station("C", c, 0);
    ASSERT_TRUE(UpgradeSchema());
    ASSERT_EQ(flags(20), QStringList{"0"});

    station("A", a, 1);
    single.cmdUebernehmen_Click();
    EXPECT_TRUE(single.isClosed());
    station("B", b, 2);
    multiple.SaveStandblatt();
    EXPECT_TRUE(multiple.bSaveOK);
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(sheet(1, 20), (QStringList{"21|2|9|6", "21|3|7|6", "21|4|9|6", "22|6|9|6", "22|7|9|6"}));
    EXPECT_EQ(sheet(2, 20), (QStringList{"21|2|8|6", "21|3|8|6", "21|4|8|6", "22|6|6|6", "22|7|8|6"}));
    EXPECT_EQ(flags(20), QStringList{"0"});
}

// Multiple entry moving past a sheet leaves it as stored; another station that has the same sheet
// on screen saves its correction all the same, with the flag computed anew.
TEST_F(FigureTarget, MovingPastAFlaggedSheetInMultipleEntryIsNoOtherStationsChange)
{
    // A flag the lines do not give (a 7 against the figure value 8), as an older import left it.
    storeSheet(1, {9, 9, 9, 9, 7});
    const auto a = db::Connection::open(gDBPath);
    const auto b = db::Connection::open(gDBPath);

    station("A", a, 1);
    frmMStandblatt first(*window);
    station("B", b, 1);
    frmMStandblatt second(*window);
    type(second, 2, QStringLiteral("10"));

    station("A", a, 1);
    first.cmdZurueck_Click();
    ASSERT_TRUE(first.bSaveOK);
    ASSERT_EQ(flags(20), QStringList{"-1"}) << "an unchanged sheet is not saved";

    station("B", b, 1);
    second.SaveStandblatt();
    EXPECT_TRUE(second.bSaveOK);
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(sheet(1, 20), (QStringList{"21|2|10|6", "21|3|9|6", "21|4|9|6", "22|6|9|6", "22|7|7|6"}));
    EXPECT_EQ(flags(20), QStringList{"0"});
}

} // namespace entry
