// The tool bars' own commands: the merge of shooters by licence number and the logo choice.
#include "WindowFixture.h"

#include "app/Ablage.h"
#include "app/SettingsKeys.h"
#include "mainwindow/FlexGrid.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/SpecialTools.h"
#include "mainwindow/ToolBars.h"
#include "platform/settings/Settings.h"

#include <QTreeWidget>

namespace {

// Covers the merge of shooters with the same licence number, the guard that demands an open
// database, and the choice of the logo picture. The Merge fixture fills a new database with one
// group of rows per rule, and the tests compare tables, protocol lines and messages after
// MergeByLicence. Answers are queued before the call, because the dialogs come up inside it. The
// Logo tests go through settings and a scripted file dialog, and at the end through the tool bar
// buttons.
const QString kConflict = QStringLiteral(" des résultats différents ont. Ne pas réunir possible!");

class Merge : public WindowTest {
protected:
    // The order matters: the connection has to be open and the rows written before LadenListen
    // fills the shooter list.
    void SetUp() override
    {
        WindowTest::SetUp();
        m_path = testenv::emptyDatabase();
        gDBPath = m_path;
        gConnection = db::Connection::open(m_path);
        // 123456: 1 and 3 both shot exercise 10, 2 shot exercise 11 only. 12345 (five characters):
        // 9 has no result. Blank numbers never form a group; 10's section does not exist.
        gConnection->executeScript(QStringLiteral(
            "INSERT INTO sektion (sektionID, description) VALUES (1, 'Alpha');"
            "INSERT INTO schuetzen (UserID, namen, vorname, lizenzNo, sektionID) VALUES"
            " (1, 'Aebi', 'Anna', '123456', 1), (2, 'Zahnd', 'Beat', '123456', 1), (3, 'Meier', 'Carl', '123456', 1),"
            " (4, 'Leer', 'Eins', '', 1), (5, 'Leer', 'Zwei', '', 1), (6, 'Blank', 'Eins', '  ', 1),"
            " (7, 'Blank', 'Zwei', '  ', 1), (14, 'Null', 'Eins', NULL, 1), (15, 'Null', 'Zwei', NULL, 1),"
            " (8, 'Fünf', 'Stellen', '12345', 1), (9, 'Fünf', 'Doppel', '12345', 1),"
            " (10, 'Ohne', 'Sektion', '777777', 99), (11, 'Mit', 'Sektion', '777777', 1),"
            " (12, 'Bach', 'Dora', '555555', 1), (13, 'Bach', 'Dora', '555555', 1);"
            "INSERT INTO punkte (userID, uebungID, punkte) VALUES (1, 10, 9), (2, 11, 8), (3, 10, 7), (4, 10, 6),"
            " (5, 11, 5), (12, 10, 4), (13, 10, 3);"
            "INSERT INTO gruppendefinition (gruppendefid, gruppenid, userid) VALUES (1, 5, 2), (2, 5, 9), (3, 6, 5);"
            "UPDATE schuetzen SET gewehrID = (SELECT min(gewehrID) FROM gewehr);"));
        // Page 1 is the starting point, so a later row 5 shows that the merge switched the page,
        // and row 1 that it did not.
        window().showPage(1);
        LadenListen();
        // The tree owns the item. This old line shows whether the protocol was cleared: it goes
        // with a merge and stays after a No.
        new QTreeWidgetItem(window().lstProtokoll, {QStringLiteral("alte Zeile")});
    }
    QList<qint64> shownShooters()
    {
        QList<qint64> ids;
        for (int i = 0; i < window().lstSchuetzen->topLevelItemCount(); ++i)
            ids << mainwindow::itemTag(window().lstSchuetzen->topLevelItem(i));
        return ids;
    }
    // Reads through the file path; the columns of a row come back joined by "|".
    QStringList rows(const char* sql) { return testenv::queryRows(m_path, QString::fromLatin1(sql)); }
    QStringList protocol()
    {
        QStringList lines;
        for (int i = 0; i < window().lstProtokoll->topLevelItemCount(); ++i)
            lines << window().lstProtokoll->topLevelItem(i)->text(0);
        return lines;
    }

    QString m_path;
};

} // namespace

TEST_F(Merge, SharedLicencesMergeIntoTheLowestIdUnlessTheyShareAnExercise)
{
    // Makes sure shooter 2 was listed before, otherwise its absence at the end would prove
    // nothing.
    ASSERT_TRUE(shownShooters().contains(2));
    ui.answer(ui::Answer::Yes);
    MergeByLicence();

    // front() on an empty list is undefined, so the test has to stop here if no question came.
    ASSERT_FALSE(ui.messages().empty());
    const ui::UiCall& question = ui.messages().front();
    EXPECT_EQ(question.text, QStringLiteral("RESPECT : On réunit toute la tireurs avec un FST-Numéro de licence identique!\r\n"
                                            "Réunir vraiment?"));
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(ui.messages().size(), 1u);

    // Only 2 and 9 are gone: 2 went into 1, and 9 into 8. Shooter 3 shares exercise 10 with 1, and
    // 13 shares it with 12, so both stay. 10 and 11 have the same number but stay too, without a
    // protocol line, as do the shooters with empty, blank or NULL numbers.
    EXPECT_EQ(rows("SELECT UserID FROM schuetzen ORDER BY UserID"),
              (QStringList{"1", "3", "4", "5", "6", "7", "8", "10", "11", "12", "13", "14", "15"}));
    // The points differ in every row, so sorting by them identifies each result: the second, with
    // 8 points, belonged to shooter 2 and now to 1.
    EXPECT_EQ(rows("SELECT userID, uebungID FROM punkte ORDER BY punkte DESC"),
              (QStringList{"1|10", "1|11", "3|10", "4|10", "5|11", "12|10", "13|10"}));
    // Group places move along with the shooter: entry 1 from 2 to 1, entry 2 from 9 to 8. Entry 3
    // belongs to shooter 5, whose number is empty.
    EXPECT_EQ(rows("SELECT gruppendefid, userid FROM gruppendefinition ORDER BY gruppendefid"),
              (QStringList{"1|1", "2|8", "3|5"}));
    // The kept shooter's own data stay.
    EXPECT_EQ(rows("SELECT namen, vorname FROM schuetzen WHERE UserID = 1"), QStringList{"Aebi|Anna"});
    // One line per duplicate that is not merged, naming the kept shooter, by the kept name.
    EXPECT_EQ(protocol(), (QStringList{QStringLiteral("Numéro de licence: 123456 Aebi Anna") + kConflict,
                                       QStringLiteral("Numéro de licence: 555555 Bach Dora") + kConflict}));
    // Row 5 is the page that holds lstProtokoll, so the user sees the outcome.
    EXPECT_EQ(window().flexMenue->row(), 5);
    EXPECT_EQ(window().lstProtokoll->topLevelItem(0)->data(0, mainwindow::ImageRole).toInt(), 25);
    EXPECT_FALSE(window().lstProtokoll->topLevelItem(0)->icon(0).isNull());
    // The shooter list is loaded again.
    EXPECT_FALSE(shownShooters().contains(2));
    EXPECT_TRUE(shownShooters().contains(1));
}

// The checks of the duplicates window: a duplicate in a group of an exercise where the kept shooter
// is in a group too (here the same group: he would count twice in its total), or whose stand sheet
// is open on a station, stays, and the protocol says why.
TEST_F(Merge, GroupsOfOneExerciseAndAnOpenSheetKeepTheDuplicate)
{
    // Field 1 ties group 5 to exercise 11, and entry 4 puts shooter 1 into that group, where 2
    // already is. The last row marks a sheet of shooter 9 as open on PC2.
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO feld (feldID, uebungid, Feldname) VALUES (1, 11, 'F');"
        "INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES (5, 1, 'Gruppe A');"
        "INSERT INTO gruppendefinition (gruppendefid, gruppenid, userid) VALUES (4, 5, 1);"
        "INSERT INTO checknetwork (userid, uebungid, station) VALUES (9, 10, 'PC2');"));
    ui.answer(ui::Answer::Yes);
    MergeByLicence();
    // Only the question appears; reasons for duplicates that stay go to the protocol, not into
    // message boxes.
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(rows("SELECT UserID FROM schuetzen WHERE UserID IN (1, 2, 8, 9) ORDER BY UserID"),
              (QStringList{"1", "2", "8", "9"}));
    EXPECT_EQ(rows("SELECT gruppendefid, userid FROM gruppendefinition ORDER BY gruppendefid"),
              (QStringList{"1|2", "2|9", "3|5", "4|1"}));
    // Shooter 2 also keeps the result, although 1 has none in exercise 11: a duplicate moves
    // completely or not at all.
    EXPECT_EQ(rows("SELECT userID FROM punkte WHERE uebungID = 11 ORDER BY punkte DESC"), (QStringList{"2", "5"}));
    // Lines follow the kept shooter's name, Aebi, Bach, Fünf. The first two both name Aebi, one
    // for duplicate 2 and its group, one for duplicate 3 and its results.
    EXPECT_EQ(protocol(),
              (QStringList{QStringLiteral("Numéro de licence: 123456 Aebi Anna des groupes différents ont. Ne pas réunir possible!"),
                           QStringLiteral("Numéro de licence: 123456 Aebi Anna") + kConflict,
                           QStringLiteral("Numéro de licence: 555555 Bach Dora") + kConflict,
                           QStringLiteral("Numéro de licence: 12345 Fünf Stellen Cette feuille de stand est déjà ouverte "
                                          "dans le réseau!")}));
}

TEST_F(Merge, NoLeavesEverythingAsItWas)
{
    // The hash covers the whole file, so a No may not cause even a write that leaves the rows
    // equal.
    const QByteArray before = testenv::fileHash(m_path);
    ui.answer(ui::Answer::No);
    MergeByLicence();
    EXPECT_EQ(testenv::fileHash(m_path), before);
    EXPECT_EQ(protocol(), QStringList{QStringLiteral("alte Zeile")});
    EXPECT_EQ(window().flexMenue->row(), 1);
}

TEST_F(Merge, AFailingShooterKeepsItsRowsAndIsReported)
{
    // The delete of shooter 2 fails after its results moved: the move is undone with it.
    gConnection->execute(QStringLiteral("CREATE TRIGGER keep2 BEFORE DELETE ON schuetzen WHEN old.UserID = 2"
                                        " BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    // Yes is for the question, OK for the error message that follows it.
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::OK);
    MergeByLicence();
    // The database's own text has to reach the user, here the one raised by the trigger.
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_TRUE(ui.messages().back().text.contains(QStringLiteral("gesperrt")));
    // The 8 points in exercise 11 are still those of shooter 2, and so is the group place below.
    // Moving the rows and deleting the shooter have to form one transaction per duplicate.
    EXPECT_EQ(rows("SELECT userID FROM punkte WHERE uebungID = 11 ORDER BY punkte DESC"), (QStringList{"2", "5"}));
    EXPECT_EQ(rows("SELECT userid FROM gruppendefinition WHERE gruppendefid = 1"), QStringList{"2"});
}

TEST_F(Merge, TheSpecialToolsNeedAnOpenDatabase)
{
    // gConnection stays open here, so it is the empty path that makes the tool refuse.
    gDBPath.clear();
    bool ran = false;
    ui.answer(ui::Answer::OK);
    // specialTool only wraps the action; the second pair of parentheses runs it.
    specialTool([&] { ran = true; })();
    EXPECT_FALSE(ran);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Pas de base de données ouvert!")});
    gDBPath = m_path;
    // No answer is queued this time, since with the path back no message is due.
    specialTool([&] { ran = true; })();
    EXPECT_TRUE(ran);
}

class Logo : public WindowTest {};

TEST_F(Logo, TheChosenPictureBecomesTheLogoSetting)
{
    const QString base = testenv::freshDir(QStringLiteral("base"));
    settings::set(setting::Ablageverzeichnis, base);
    // The cases build on each other: the second cancels and expects the logo that the first one
    // stored. With an empty LastPath the dialog starts in the storage folder, otherwise in
    // LastPath.
    const struct {
        const char* lastPath;
        const char* chosen;
        QString folder;
        const char* logo;
    } cases[] = {
        {"", "/bilder/logo.gif", AblagePath(base), "/bilder/logo.gif"},
        {"/zuletzt", "", QStringLiteral("/zuletzt"), "/bilder/logo.gif"}, // Cancel keeps the setting
        {"/zuletzt", "/andere/wappen.jpg", QStringLiteral("/zuletzt"), "/andere/wappen.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        settings::set(setting::LastPath, QString::fromLatin1(c.lastPath));
        // Drops the calls of the case before, so that exactly one dialog is counted per case.
        ui.clear();
        ui.answerFile(QString::fromLatin1(c.chosen));
        ChooseLogo();
        ASSERT_EQ(ui.calls().size(), 1u);
        EXPECT_EQ(ui.calls()[0].title, QStringLiteral("Fichiers images"));
        EXPECT_EQ(ui.calls()[0].folder, c.folder);
        EXPECT_EQ(ui.calls()[0].filter, QStringLiteral("Bilddateien (*.bmp *.jpg *.jpeg *.gif)"));
        EXPECT_EQ(settings::get(setting::Logo), QString::fromLatin1(c.logo));
        EXPECT_EQ(settings::get(setting::LastPath), QString::fromLatin1(c.lastPath)) << "not updated";
    }
}

TEST_F(Logo, TheToolBarRunsTheLogoChoiceAndTheSpecialTools)
{
    frmmirel& w = window();
    mainwindow::ToolBars& bars = *w.toolBars;
    // The records folder connects the course tools and the duplicates window.
    for (const char* tool : {"sMerge", "sTypInter", "sTypEdit", "sNamen"})
        EXPECT_TRUE(bars.specialTool(QString::fromLatin1(tool))->isEnabled()) << tool;

    // Without a database the merge only says so.
    ui.answer(ui::Answer::OK);
    // The click goes the way of a real button, so it also shows that sMerge is wired through the
    // database guard.
    bars.ButtonMenuClick(bars.specialTool(QStringLiteral("sMerge")));
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Pas de base de données ouvert!")});

    ui.answerFile(QStringLiteral("/bilder/wappen.bmp"));
    // The logo choice works without a database, unlike the merge above.
    bars.ButtonClick(QStringLiteral("tolStandblatt"), bars.button(QStringLiteral("tolStandblatt"), QStringLiteral("Logo")));
    EXPECT_EQ(settings::get(setting::Logo), QStringLiteral("/bilder/wappen.bmp"));
}
