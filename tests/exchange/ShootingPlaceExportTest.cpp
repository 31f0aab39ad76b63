/*
 * These tests check the export that writes a stripped copy of the open festival database for a
 * shooting place. The fixture opens a seeded database through the globals gDBPath and gConnection
 * and gives each test a fresh folder to export into. Some tests call the export functions directly
 * and then query the target file, while the last one drives the same export through the menu
 * command and its modal dialog with scripted answers. Throughout, the source must keep its
 * content, so file hashes or row counts are compared before and after.
 */
#include "CommandWiring.h"
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "exchange/ExportSektion.h"
#include "mainwindow/DatabaseLock.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/db/FileIdentity.h"
#include "platform/settings/Settings.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The rows are chosen so that each stripping step has something to act on: four sections so that
// some can go and some stay, one exercise with a place and one with NULL, scores to delete, and
// group member 2 pointing at user 99, who has no row in schuetzen.
const char* kShootingPlaceRows = R"sql(
INSERT INTO sektion (sektionID, description) VALUES (11, 'Aarau'), (12, 'Bern'), (13, 'Chur'), (14, 'Davos');
INSERT INTO schuetzen (UserID, namen, sektionID) VALUES (1, 'Muster', 11), (2, 'Meier', 12);
INSERT INTO programme (progID, description) VALUES (1, 'Feld');
INSERT INTO uebungen (uebungID, progID, description, platz) VALUES (1, 1, 'Feld A', 'Alt'), (2, 1, 'Feld B', NULL);
INSERT INTO punkte (userID, uebungID, pos, punkte) VALUES (1, 1, 1, 9), (2, 1, 1, 8);
INSERT INTO feld (feldID, uebungid, Feldname) VALUES (1, 1, 'Feld');
INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES (1, 1, 'G');
INSERT INTO gruppendefinition (gruppendefid, gruppenid, userid) VALUES (1, 1, 1), (2, 1, 99);
UPDATE auswertung SET sektionID = 11;
)sql";

class ShootingPlaceExportTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        gDBPath = testenv::emptyDatabase();
        gConnection = db::Connection::open(gDBPath);
        gConnection->executeScript(QString::fromUtf8(kShootingPlaceRows));
        // The UPDATE in the script changes nothing when auswertung is empty. Inserting a row here
        // guarantees at least one with a sektionID, without which the later check for cleared
        // values would pass trivially.
        if (gConnection->scalar(QStringLiteral("SELECT Count(*) FROM auswertung")).toInt() == 0)
            gConnection->execute(QStringLiteral("INSERT INTO auswertung (description, sektionID) VALUES ('Profil', 11)"));
        folder = testenv::freshDir(QStringLiteral("export"));
        target = folder + QStringLiteral("/platz.mdb");
    }
    void TearDown() override
    {
        // The window goes first, while the environment set up by the base class still exists.
        window.reset();
        testenv::UiTest::TearDown();
    }
    QStringList rows(const QString& path, const QString& sql) { return testenv::queryRows(path, sql); }

    QString folder;
    QString target;
    std::unique_ptr<frmmirel> window;
};

TEST(ShootingPlaceChecks, LinesInOrder)
{
    // The two passwords are compared without regard to case, and two null ones count as a match,
    // so a copy without a password is allowed.
    EXPECT_TRUE(exchange::shootingPlaceChecks(QStringLiteral("Geheim"), QStringLiteral("gEHEIM"), QStringLiteral("Ort")).isEmpty());
    EXPECT_TRUE(exchange::shootingPlaceChecks(QString(), QString(), QStringLiteral("Ort")).isEmpty());
    EXPECT_EQ(exchange::shootingPlaceChecks(QStringLiteral("a"), QStringLiteral("b"), QString()),
              (QStringList{"La confirmation de mot de passe ne correspond pas à cela nouveau mot de passe!",
                           "Place de tir ne peut pas être vide!"}));
}

TEST_F(ShootingPlaceExportTest, TheCopyIsStrippedAndTheOpenDatabaseStaysAsItWas)
{
    const QByteArray before = testenv::fileHash(gDBPath);
    // The list names the sections to remove, not those to keep: {12, 13} leaves 11 and 14. The
    // apostrophe in the place name checks that it reaches the SQL intact.
    exchange::exportShootingPlace(*gConnection, target, {QStringLiteral("L'Isle"), QStringLiteral("GeHeim"), {12, 13}});
    EXPECT_EQ(testenv::fileHash(gDBPath), before);
    EXPECT_EQ(rows(target, QStringLiteral("SELECT Count(*) FROM punkte")), QStringList{"0"});
    EXPECT_EQ(rows(target, QStringLiteral("SELECT sektionID FROM sektion ORDER BY sektionID")), (QStringList{"11", "14"}));
    // Section 11 survives the export, yet the reference to it is cleared too, so the clearing does
    // not depend on which sections were removed.
    EXPECT_EQ(rows(target, QStringLiteral("SELECT Count(*) FROM auswertung WHERE sektionID IS NOT NULL")), QStringList{"0"});
    EXPECT_EQ(rows(target, QStringLiteral("SELECT gruppendefid FROM gruppendefinition")), QStringList{"1"});
    // DISTINCT would return a second row for a leftover 'Alt' or NULL, so a single row proves that
    // both exercises were overwritten.
    EXPECT_EQ(rows(target, QStringLiteral("SELECT DISTINCT platz FROM uebungen")), QStringList{"L'Isle"});
    db::Connection copy(target);
    EXPECT_TRUE(KennwortMatches(ReadKennwort(copy), QStringLiteral("geheim")));
    EXPECT_TRUE(KennwortMatches(ReadKennwort(copy), QStringLiteral("GEHEIM")));
    EXPECT_FALSE(KennwortMatches(ReadKennwort(copy), QString()));
    EXPECT_EQ(rows(gDBPath, QStringLiteral("SELECT Count(*) FROM punkte")), QStringList{"2"});
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).contains(QStringLiteral("platz.mdb")));
    // Hidden files are counted as well, so a leftover temporary or side file next to the target
    // fails the test.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The shooting place's database is a database of its own: put in the festival file's place, a
// festival station names it as another database, not as an older copy of its own.
TEST_F(ShootingPlaceExportTest, TheCopyIsADatabaseOfItsOwn)
{
    {
        db::Transaction t(*gConnection);
        db::giveIdentity(*gConnection);
        t.commit();
        // A compaction's history and a few writes, which the copy does not carry on.
        gConnection->execute(QStringLiteral("INSERT INTO compactions (compaction, changeCounter) VALUES (1, 7)"));
        gConnection->execute(QStringLiteral("UPDATE sektion SET description = 'Arau' WHERE sektionID = 11"));
    }
    exchange::exportShootingPlace(*gConnection, target, {QStringLiteral("Ort"), QString(), {}});
    const db::FileIdentity festival = gConnection->fileIdentity();
    db::Connection copy(target, db::Connection::Mode::ReadOnly);
    const db::FileIdentity place = copy.fileIdentity();
    // Checked separately because an id of 0 could also differ from the festival's and pass the
    // next line.
    EXPECT_NE(place.id, 0u);
    EXPECT_NE(place.id, festival.id);
    EXPECT_EQ(place.compactions, 0u);
    EXPECT_EQ(rows(target, QStringLiteral("SELECT count(*) FROM compactions")), QStringList{"0"});
    EXPECT_LE(rows(target, QStringLiteral("SELECT count(*) FROM writemarks")).value(0).toInt(), 1);

    // The file is replaced underneath the open connection, so the next write has to notice the
    // foreign identity and throw. The catch checks the exact code, since an error for an older
    // copy would be the wrong answer here.
    testenv::copyOver(target, gDBPath);
    try {
        gConnection->execute(QStringLiteral("UPDATE sektion SET description = 'Aarau' WHERE sektionID = 11"));
        ADD_FAILURE() << "written into the shooting place's database";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::kFileOtherDatabase) << e.message().toStdString();
    }
}

TEST_F(ShootingPlaceExportTest, TheOpenFileIsRefusedAsTarget)
{
    const QByteArray before = testenv::fileHash(gDBPath);
    EXPECT_THROW(exchange::exportShootingPlace(*gConnection, gDBPath, {QStringLiteral("Ort"), QString(), {}}), db::DbError);
    EXPECT_EQ(testenv::fileHash(gDBPath), before);
    EXPECT_EQ(rows(gDBPath, QStringLiteral("SELECT Count(*) FROM punkte")), QStringList{"2"});
}

TEST_F(ShootingPlaceExportTest, TheDialogKeepsTheSectionsSelectedInTheMainWindow)
{
    window = std::make_unique<frmmirel>();
    registerAllCommands(*window);
    for (qint64 id : {11, 12, 13}) {
        auto* item = new QTreeWidgetItem(window->lstSektion, QStringList{QString::number(id)});
        mainwindow::setItemTag(item, id);
        // Items 11 and 13 are selected, 12 is not, and 14 has no item at all. The export therefore
        // drops only 12: a section missing from the list is kept.
        item->setSelected(id != 12);
    }
    settings::set(setting::LastPath, folder + QLatin1Char('/'));
    int shown = 0;
    // The handler has to be installed before the menu command runs, because it acts while the
    // dialog is open. Each answer is queued ahead of the click that uses it.
    ui.onModal([&](QDialog& d) {
        auto& f = dynamic_cast<frmExportSektion&>(d);
        ++shown;
        // Both lines in one box; then a cancelled save dialog writes nothing and the dialog stays.
        f.txtNew->setText(QStringLiteral("a"));
        f.txtNewA->setText(QStringLiteral("b"));
        ui.answer(ui::Answer::OK);
        f.cmdOK_Click();
        // "A" now matches "a", so the checks pass and the click gets as far as the save dialog.
        f.txtNewA->setText(QStringLiteral("A"));
        f.txtOld->setText(QStringLiteral("Stand"));
        ui.answerFile(QString());
        f.cmdOK_Click();
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(f.result(), 0);
        // Choosing the open database brings up a message box instead of an export, and the dialog
        // stays usable for the next attempt with the real target.
        ui.answerFile(gDBPath);
        ui.answer(ui::Answer::OK);
        f.cmdOK_Click();
        ui.answerFile(target);
        f.cmdOK_Click();
        return f.result();
    });
    mnuExtSektionExport_Click();
    EXPECT_EQ(shown, 1);
    const QStringList boxes = ui.messageTexts();
    // ASSERT stops the test here, since the at() calls below need both entries to exist.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes.at(0), "La confirmation de mot de passe ne correspond pas à cela nouveau mot de passe!\n"
                           "Place de tir ne peut pas être vide!\n");
    EXPECT_TRUE(boxes.at(1).contains(QStringLiteral("banque de données ouverte")));
    EXPECT_EQ(ui.calls().back().folder, folder + QLatin1Char('/'));
    EXPECT_EQ(rows(target, QStringLiteral("SELECT sektionID FROM sektion ORDER BY sektionID")), (QStringList{"11", "13", "14"}));
    EXPECT_EQ(rows(target, QStringLiteral("SELECT DISTINCT platz FROM uebungen")), QStringList{"Stand"});
}

} // namespace
