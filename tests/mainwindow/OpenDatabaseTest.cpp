// The Open command, the last-database entry and the menu state without a database.
#include "DatabaseFixture.h"

#include "app/Ablage.h"
#include "app/AppSettings.h"
#include "app/FieldShooting.h"
#include "app/SchemaUpgrade.h"
#include "app/SettingsKeys.h"
#include "app/Version.h"
#include "entry/Auszeichnung.h"
#include "mainwindow/MenuTable.h"
#include "mainwindow/OpenDatabase.h"
#include "mainwindow/StatusBar.h"
#include "mainwindow/ToolBars.h"
#include "platform/db/StationList.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Folders.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>

using ui::Answer;
using ui::Icon;

namespace {

int stationRows(const QString& path)
{
    return testenv::queryRows(path, QStringLiteral("SELECT station FROM stations")).size();
}

} // namespace

class OpenDatabase : public DatabaseTest {
protected:
    // A field-shooting file whose reading of the descriptions `stamp` sets, with three sheets of 56
    // (sixteen 3s and two 4s, every figure hit from 3): Pahud's in exercise 91, described `first`,
    // stored without the flag, Roth's in 92, described `second`, stored with it, both on the template's
    // programme, which computes the flag; and Weber's 40, flagged by a person on a programme with a
    // result passage, in 93.
    static QString fieldShootingSheets(const QString& stamp, const QString& first, const QString& second)
    {
        const QString path = testenv::templateCopy("gewehrFS");
        sql(path, stamp
                      + "UPDATE wertung SET figur = 3 WHERE wertungID = 1;"
                        "INSERT INTO programme (progID, description, auszeich) VALUES (90, 'Tir en campagne', 0);"
                        "INSERT INTO subprogramme (subID, progID, description, res, detail, wertungID, schuesse, resschuesse,"
                        " total) VALUES (90, 90, 'Total', -1, 0, 1, 0, 18, 72);"
                        "INSERT INTO uebungen (uebungID, progID, description, aktiv, mfach) VALUES"
                        " (91, 1, '"
                      + first + "', -1, -1), (92, 1, '" + second
                      + "', -1, -1), (93, 90, 'Feldschiessen 50, 300 m', -1, -1);"
                        "INSERT INTO sektion (sektionID, description) VALUES (90, 'Tireurs du Lac');"
                        "INSERT INTO schuetzen (UserID, namen, vorname, geb, gewehrID, sektionID, alterskatid) VALUES"
                        " (91, 'Pahud', 'Luc', '1980-05-17 00:00:00', 6, 90, 3), (92, 'Roth', 'Vera', '1980-05-17 00:00:00',"
                        " 6, 90, 3), (93, 'Weber', 'Anna', '1980-05-17 00:00:00', 6, 90, 3);"
                        "WITH RECURSIVE shot(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM shot WHERE i < 6)"
                        " INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz, karte, aFigur)"
                        " SELECT u.uebungID, u.uebungID, s.subID, 6, s.subID * 10 + shot.i,"
                        " CASE WHEN s.subID = (SELECT max(subID) FROM subprogramme WHERE progID = 1) AND shot.i <= 2"
                        " THEN 4 ELSE 3 END, -1, -1, CASE WHEN u.uebungID = 91 THEN 0 ELSE -1 END"
                        " FROM uebungen u, subprogramme s, shot WHERE u.uebungID IN (91, 92) AND s.progID = 1;"
                        "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz, karte, aFigur)"
                        " VALUES (93, 93, 90, 6, 1, 40, -1, -1, -1);");
        EXPECT_EQ(testenv::queryRows(path, "SELECT uebungID, Sum(punkte), Count(*) FROM punkte GROUP BY uebungID"),
                  (QStringList{"91|56|18", "92|56|18", "93|40|1"}));
        return path;
    }
    // Each exercise's all-figures flag as its sheets hold it.
    static QStringList flags(const QString& path)
    {
        return testenv::queryRows(path, "SELECT DISTINCT uebungID, aFigur FROM punkte ORDER BY uebungID");
    }
    void expectNoRecountTold()
    {
        for (const QString& text : ui.messageTexts())
            EXPECT_FALSE(text.contains("se lit désormais autrement")) << text.toStdString();
    }
};

TEST_F(OpenDatabase, InteractiveOpenConnectsAndShowsTheDatabase)
{
    frmmirel& w = window();
    const QString path = testenv::templateCopy("gewehr");
    openInteractive(path);

    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(" | ").toStdString();
    ASSERT_TRUE(gConnection);
    EXPECT_EQ(gConnection->path(), path);
    EXPECT_EQ(gDBPath, path);
    EXPECT_TRUE(hasCurrentSchemaVersion(*gConnection));
    EXPECT_EQ(stationRows(path), 1);
    EXPECT_EQ(ui.calls().front().kind, "openFile");
    EXPECT_EQ(ui.calls().front().text, "Liaison avec la banque de données");
    EXPECT_EQ(w.windowTitle(), "Vantrel 1.0 - [" + path + "]");
    EXPECT_FALSE(gReopen);
    // No exercise: the shooting year is this year.
    EXPECT_EQ(gSchiessjahr, 2026);
    EXPECT_TRUE(gDBKennwort.isEmpty());

    // Recent file, last folder and the File menu's entry of the last database.
    EXPECT_EQ(settings::get(setting::File1), "Vantrel.mdb");
    EXPECT_EQ(settings::get(setting::Path1), path);
    EXPECT_EQ(settings::get(setting::LastPathDB), FolderOfPath(path) + "/");
    EXPECT_TRUE(visible("mnuFile_Datei(0)"));
    EXPECT_TRUE(enabled("mnuFile_Datei(0)"));
    EXPECT_EQ(w.action("mnuFile_Datei(0)")->text(), "Vantrel.mdb");

    // The database entries whose command is built are enabled, and the filters.
    for (const char* name : {"mnuDateiRep", "mnuDateiKomp", "mnuDatSperren"})
        EXPECT_TRUE(enabled(name)) << name;
    for (QWidget* c : std::initializer_list<QWidget*>{w.cboSchutze, w.cboSektion, w.cboJahr, w.txtSearchGruppe,
                                                      w.cbobrowse})
        EXPECT_TRUE(c->isEnabledTo(w.fraMirel)) << c->objectName().toStdString();
    // The storage folder: the desktop was settled, the folder button can be used.
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), GetSpecialFolder(CSIDL_DESKTOP));
    EXPECT_TRUE(QFileInfo(AblagePath(GetSpecialFolder(CSIDL_DESKTOP), "Export")).isDir());
    EXPECT_TRUE(w.toolBars->button("tolStandblatt", "Ablageordner")->isEnabled());
    EXPECT_FALSE(w.toolBars->button("tolStandblatt", "ExportVVA")->isEnabled());
}

TEST_F(OpenDatabase, CancelledDialogChangesNothing)
{
    const QString path = openMarked();
    auto conn = gConnection;
    ui.answerFile("");
    run("mnuÖffnen");
    EXPECT_EQ(gConnection, conn);
    EXPECT_EQ(gDBPath, path);
    EXPECT_EQ(window().lstSchuetzen->topLevelItemCount(), 1);
}

// Each refused kind of file leaves the database open before as it was: its connection, its path,
// its station row, its lists and its caption.
TEST_F(OpenDatabase, RefusedFilesLeaveThePreviousDatabaseOpen)
{
    struct Case {
        const char* kind;
        std::function<QString()> make;
        QStringList messages;
        Icon icon;
        // The message names the file's folder.
        bool namesFolder = false;
    };
    const QString damagedText = "La base de données ne pouvait pas être réparée!";
    const std::vector<Case> cases = {
        {"program folder",
         [] {
             const QString p = QDir(shell::programFolder()).filePath("gewehr.qxm");
             return p;
         },
         {"Dans ce fichier, on ne peut pas stocker."}, Icon::Critical},
        {"write-protected",
         [] {
             const QString p = testenv::templateCopy("gewehrOP");
             QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
             return p;
         },
         {"La base de données est protégée contre l'écriture!"}, Icon::Exclamation},
        // SQLite writes its journal beside the file: a folder it cannot write is refused at once.
        {"read-only folder",
         [] {
             const QString p = testenv::templateCopy("gewehrOP");
             const QString dir = QFileInfo(p).absolutePath();
             QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ExeGroup);
             return p;
         },
         {},
         Icon::Exclamation,
         true},
        {"wrong version",
         [] {
             const QString p = testenv::templateCopy("gewehrB");
             sql(p, "UPDATE version SET Version = '1.008'");
             return p;
         },
         {"La banque de données ne correspond pas à l'application!"}, Icon::Critical},
        {"no version row",
         [] {
             const QString p = testenv::templateCopy("pistole");
             sql(p, "DELETE FROM version");
             return p;
         },
         {"La banque de données ne correspond pas à l'application!"}, Icon::Critical},
        {"another program's database",
         [] {
             const QString p = testenv::freshDir("fremd") + "/fremd.mdb";
             db::Connection c(p, db::Connection::Mode::ReadWriteCreate);
             c.execute("CREATE TABLE version (Version TEXT)");
             c.execute("INSERT INTO version VALUES ('0.5')");
             return p;
         },
         {"La banque de données ne correspond pas à l'application!"}, Icon::Critical},
        {"damaged beyond repair",
         [] {
             const QString p = testenv::freshDir("bad") + "/kaputt.mdb";
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(8192, 'x'));
             return p;
         },
         {}, Icon::Critical},
    };
    frmmirel& w = window();
    const QString previous = openMarked("gewehrB");
    const int exercises = w.lstUebung->topLevelItemCount();
    ASSERT_GT(exercises, 0);
    const QString caption = w.windowTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString path = c.make();
        const QByteArray before = testenv::fileHash(path);
        auto conn = gConnection;
        ui.clear();
        // A file beyond repair is told twice: the failed opening, then the failed repair.
        const int told = c.namesFolder ? 1 : c.messages.isEmpty() ? 2 : int(c.messages.size());
        for (int i = 0; i < told; ++i)
            ui.answer(Answer::OK);
        openInteractive(path);
        EXPECT_EQ(ui.pendingAnswers(), 0);

        EXPECT_EQ(gConnection, conn);
        EXPECT_EQ(gDBPath, previous);
        EXPECT_EQ(w.windowTitle(), caption);
        EXPECT_EQ(w.lstSchuetzen->topLevelItemCount(), 1);
        EXPECT_EQ(w.lstUebung->topLevelItemCount(), exercises);
        expectListsOf(previous);
        EXPECT_TRUE(enabled("mnuDateiKomp"));
        EXPECT_FALSE(gReopen);
        EXPECT_EQ(stationRows(previous), 1);
        // The refused file is not written (a damaged one is left for its repair copy only).
        if (QString(c.kind) != "damaged beyond repair") {
            EXPECT_EQ(testenv::fileHash(path), before);
        }
        const auto messages = ui.messages();
        ASSERT_FALSE(messages.empty());
        if (c.namesFolder)
            EXPECT_EQ(ui.messageTexts(), QStringList{"Le dossier de la base de données est protégé contre l'écriture:\r\n"
                                                     + QFileInfo(path).absolutePath()});
        else if (c.messages.isEmpty())
            EXPECT_EQ(messages.back().text, damagedText);
        else
            EXPECT_EQ(ui.messageTexts(), c.messages);
        EXPECT_EQ(messages.back().icon, c.icon);
        EXPECT_EQ(messages.back().title, "Vantrel");
    }
    // The previous database goes on working.
    EXPECT_EQ(gConnection->scalar("SELECT count(*) FROM version").toInt(), 1);
}

TEST_F(OpenDatabase, RefusedFileWithoutAPreviousDatabaseLeavesTheStateWithoutDatabase)
{
    frmmirel& w = window();
    const QString path = testenv::templateCopy("gewehr");
    sql(path, "UPDATE version SET Version = '2.000'");
    ui.answer(Answer::OK);
    openInteractive(path);
    EXPECT_EQ(ui.messageTexts(), QStringList{"La banque de données ne correspond pas à l'application!"});
    EXPECT_FALSE(gConnection);
    EXPECT_EQ(gDBPath, "");
    EXPECT_EQ(w.windowTitle(), version::kCaptionNoDB);
    EXPECT_FALSE(enabled("mnuDateiKomp"));
    EXPECT_TRUE(enabled("mnuÖffnen"));
    EXPECT_EQ(stationRows(path), 0);
}

TEST_F(OpenDatabase, ASubfolderOfTheProgramFolderIsAccepted)
{
    const QString program = testenv::freshDir("prog");
    QDir(program).mkpath("daten");
    const QString path = program + "/daten/verein.mdb";
    ASSERT_TRUE(QFile::copy(testenv::templateCopy("gewehr"), path));
    qputenv("VANTREL_PROGRAM_DIR", program.toUtf8());
    openInteractive(path);
    qunsetenv("VANTREL_PROGRAM_DIR");
    EXPECT_EQ(gDBPath, path);
    EXPECT_TRUE(gConnection);
}

TEST_F(OpenDatabase, ShootingYearIsTheEarliestYearOfTheExercises)
{
    const QString path = testenv::templateCopy("gewehr");
    sql(path, "INSERT INTO uebungen (description, Datum) VALUES ('A', '2012-05-01 00:00:00'),"
              " ('B', '2011-09-30 00:00:00'), ('C', '2012-01-01 00:00:00'), ('D', NULL)");
    ui.answer(Answer::OK);
    openInteractive(path);
    EXPECT_EQ(ui.messageTexts(),
              QStringList{"Années de tir différentes existant. Les catégories d'âges s'attendent à 2011!"});
    EXPECT_EQ(ui.messages().front().icon, Icon::Information);
    EXPECT_EQ(gSchiessjahr, 2011);

    // One year: no message.
    sql(path, "UPDATE uebungen SET Datum = '2009-06-06 00:00:00'");
    ui.clear();
    gReopen = true;
    run("mnuÖffnen");
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(gSchiessjahr, 2009);
}

TEST_F(OpenDatabase, AgeCategoriesAreRecountedForTheShootingYear)
{
    const QString path = testenv::templateCopy("gewehr");
    sql(path, "DELETE FROM altersstufen;"
              "INSERT INTO altersstufen (alterID, description, von, bis) VALUES (1, 'Junior', 10, 20), (2, 'Elite', 21, 60);"
              "INSERT INTO uebungen (description, Datum) VALUES ('A', '2010-05-01 00:00:00');"
              "INSERT INTO schuetzen (UserID, namen, geb, alterskatid) VALUES (1, 'A', '1990-12-31 00:00:00', 0),"
              " (2, 'B', '1989-01-01 00:00:00', 0)");
    openInteractive(path);
    // In 2010 the first is 20 and the second 21.
    EXPECT_EQ(testenv::queryRows(path, "SELECT alterskatid FROM schuetzen ORDER BY UserID"), (QStringList{"1", "2"}));
}

// A template copied out of the program folder and opened as a database says once that it is a
// template, opened read only, and how a database is made of one. Its categories are not recounted
// (nothing can be written), it does not become the last database, and an edit fails for what it is.
TEST_F(OpenDatabase, ATemplateOpensReadOnlyWithOneWordAndIsNoRecentFile)
{
    const QString database = openMarked();
    const QString copied = testenv::freshDir("modeles") + "/gewehr.qxm";
    ASSERT_TRUE(QFile::copy(testenv::templateCopy("gewehr"), copied));
    sql(copied, "INSERT INTO schuetzen (UserID, namen, geb, alterskatid) VALUES (1, 'A', '1990-12-31 00:00:00', 99)");
    ui.clear();
    ui.answer(Answer::OK);
    openInteractive(copied);
    EXPECT_EQ(gDBPath, copied);
    ASSERT_TRUE(gConnection);
    EXPECT_EQ(ui.messageTexts(), QStringList{"Ce fichier est un modèle de banque de données: il est ouvert en lecture seule, "
                                             "rien n'y est enregistré.\r\n« Fichier », « Nouveau » crée une banque de "
                                             "données à partir d'un modèle."});
    EXPECT_EQ(testenv::queryRows(copied, "SELECT alterskatid FROM schuetzen"), QStringList{"99"});
    // No station joins a template: the count of the database before is gone.
    EXPECT_EQ(window().stamirel->panel(8)->text(), "0 Connection(s)");
    EXPECT_EQ(settings::get(setting::Path1), database);
    EXPECT_EQ(window().action("mnuFile_Datei(0)")->text(), "Vantrel.mdb");
    try {
        gConnection->execute("UPDATE schuetzen SET namen = 'B'");
        ADD_FAILURE() << "written";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message().section("\r\n", 0, 0),
                  "La base de données ne peut pas être modifiée: elle est ouverte en lecture seule.");
    }
}

TEST_F(OpenDatabase, FieldShootingDatabaseKeepsTheStorageFolderOnTheDesktop)
{
    frmmirel& w = window();
    const QString elsewhere = testenv::freshDir("ablage");
    settings::set(setting::Ablageverzeichnis, elsewhere);
    settings::set(setting::Ablageoption, "1");
    const QString path = testenv::templateCopy("gewehrFS");
    ui.answer(Answer::OK);
    openInteractive(path);
    EXPECT_EQ(ui.messageTexts(), QStringList{"Les fichiers de fichier se trouvent dans le dossier " + testenv::homeDir() + " avec le nom 'Vantrel Ablage'."});
    EXPECT_EQ(gDBTemplate, "FS");
    expectListsOf(path);
    EXPECT_GT(w.lstUebung->topLevelItemCount(), 0);
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), GetSpecialFolder(CSIDL_DESKTOP));
    EXPECT_EQ(settings::get(setting::Ablageoption), "4");
    EXPECT_FALSE(w.toolBars->button("tolStandblatt", "Ablageordner")->isEnabled());
    // The federation export belongs to field shooting.
    EXPECT_TRUE(w.toolBars->button("tolStandblatt", "ExportVVA")->isEnabled());

    // Any other kind keeps the settled base.
    settings::set(setting::Ablageverzeichnis, elsewhere);
    openInteractive(testenv::templateCopy("gewehrOP"));
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), elsewhere);
    EXPECT_TRUE(QFileInfo(AblagePath(elsewhere, "Archiv")).isDir());
    EXPECT_TRUE(w.toolBars->button("tolStandblatt", "Ablageordner")->isEnabled());
    EXPECT_FALSE(w.toolBars->button("tolStandblatt", "ExportVVA")->isEnabled());
}

// The first open of an older field-shooting file takes every sheet's all-figures flag by the one
// rule, once; a flag a person ticked (a programme with a result passage) stands, as the recount
// command, the import, the copy, the merge and the conversion leave it: Roth's 40 points in the 300 m
// exercise keep the crown and the card the flag grants him.
TEST_F(OpenDatabase, AnOlderFieldShootingFileKeepsTheFlagAPersonTicked)
{
    const QString path = testenv::templateCopy("gewehrFS");
    sql(path, "ALTER TABLE version DROP COLUMN aFigurRegel;"
              "INSERT INTO programme (progID, description, auszeich) VALUES (90, 'Tir en campagne', 0);"
              "INSERT INTO subprogramme (subID, progID, description, res, detail, wertungID, schuesse, resschuesse, total)"
              " VALUES (90, 90, 'Total', -1, 0, 1, 0, 18, 72);"
              "INSERT INTO uebungen (uebungID, progID, description, Datum, aktiv, mfach) VALUES"
              " (90, 90, 'Tir en campagne 2025 300 m', '2025-05-30 00:00:00', -1, -1);"
              "INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte) VALUES (90, 5, 3, 57, 54);"
              "INSERT INTO sektion (sektionID, description) VALUES (90, 'Tireurs du Lac');"
              "INSERT INTO schuetzen (UserID, namen, vorname, geb, gewehrID, sektionID, alterskatid) VALUES"
              " (90, 'Roth', 'Vera', '1980-05-17 00:00:00', 6, 90, 3);"
              "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz, karte, aFigur) VALUES"
              " (90, 90, 90, 6, 1, 40, -1, -1, -1);");
    ui.answer(Answer::OK);
    openInteractive(path);
    ASSERT_EQ(gDBPath, path);
    EXPECT_EQ(testenv::queryRows(path, "SELECT aFigur FROM punkte WHERE uebungID = 90").join(u'|').toStdString(), "-1");
    EXPECT_EQ(entry::CheckAuszeichnung(*gConnection, 90, 90, true).results.at(0).awards,
              (evaluation::AwardFlags{true, true, false}));
    // Once in the life of the file: the step is recorded.
    EXPECT_EQ(testenv::queryRows(path, "SELECT Count(*) FROM pragma_table_info('version') WHERE name = 'aFigurRegel'")
                  .join(u'|').toStdString(),
              "1");
}

// The first open of an older field-shooting file keeps the flag of a sheet of 56 (or 54) with every
// figure hit in the 300 m exercise, whatever stands beside the 300 in its description (a weapon, a count, the
// festival's days), and clears it in the 50 m one.
TEST_F(OpenDatabase, AnOlderFieldShootingFileKeepsTheFlagOfEveryFigureHitAt300Metres)
{
    const QString path = testenv::templateCopy("gewehrFS");
    // The template's programme: three passages of six shots on the B target, here with figures
    // hit from 3; each sheet sixteen 3s and two 4s (the last eighteen 3s), flagged.
    sql(path, "ALTER TABLE version DROP COLUMN aFigurRegel;"
              "UPDATE wertung SET figur = 3 WHERE wertungID = 1;"
              "INSERT INTO uebungen (uebungID, progID, description, aktiv, mfach) VALUES"
              " (91, 1, 'Feldschiessen 300 Gewehr', -1, -1), (92, 1, 'FS 300, 18 Schuss', -1, -1),"
              " (93, 1, 'Feldschiessen 50 Pistole', -1, -1), (94, 1, 'Feldschiessen 300 m, 25-27.5.2026', -1, -1);"
              "INSERT INTO schuetzen (UserID, namen, vorname, gewehrID, alterskatid) VALUES"
              " (91, 'Roth', 'Vera', 6, 3), (92, 'Frei', 'Urs', 6, 3), (93, 'Keller', 'Ida', 6, 3), (94, 'Wyss', "
              "'Eva', 6, 3);"
              "WITH RECURSIVE shot(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM shot WHERE i < 6)"
              " INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz, karte, aFigur)"
              " SELECT u.uebungID, u.uebungID, s.subID, 6, s.subID * 10 + shot.i,"
              " CASE WHEN s.subID = (SELECT max(subID) FROM subprogramme WHERE progID = 1) AND shot.i <= 2 AND "
              "u.uebungID <> 94"
              " THEN 4 ELSE 3 END, -1, -1, -1"
              " FROM uebungen u, subprogramme s, shot WHERE u.uebungID IN (91, 92, 93, 94) AND s.progID = 1;");
    ASSERT_EQ(testenv::queryRows(path, "SELECT uebungID, Sum(punkte), Count(*) FROM punkte GROUP BY uebungID"),
              (QStringList{"91|56|18", "92|56|18", "93|56|18", "94|54|18"}));
    ui.answer(Answer::OK);
    openInteractive(path);
    ASSERT_EQ(gDBPath, path);
    EXPECT_EQ(testenv::queryRows(path, "SELECT DISTINCT uebungID, aFigur FROM punkte ORDER BY uebungID"),
              (QStringList{"91|-1", "92|-1", "93|0", "94|-1"}));
}

// A field-shooting file whose sheets an earlier reading of the descriptions counted, in a build that
// kept no reading or by reading 1: its first open by this build counts the all-figures flag of every
// sheet the program computes it for again, by this reading, once, and tells what changed. Pahud's 56
// (in "Jubiläum 75, 300 m", "Stgw 57/90, 300 m": read as no distance before) gains the flag, and with
// it the crown; Roth's (in "Feldschiessen 50, 300 m", "Feldschiessen, 50, 300 m": read as 300 m before)
// loses it; Weber's, ticked by a person on a programme with a result passage, stands. A file this build
// counted is not counted again.
TEST_F(OpenDatabase, AFieldShootingFileCountedByAnEarlierReadingIsCountedByThisOneOnce)
{
    const struct {
        const char* stamp; // the reading the file says counted it
        const char* gains; // Pahud's exercise
        const char* loses; // Roth's
    } files[] = {
        {"ALTER TABLE version DROP COLUMN distanzLesung;", "Jubiläum 75, 300 m", "Feldschiessen 50, 300 m"},
        {"UPDATE version SET distanzLesung = 1;", "Stgw 57/90, 300 m", "Feldschiessen, 50, 300 m"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.stamp);
        ui.clear();
        const QString path = fieldShootingSheets(f.stamp, f.gains, f.loses);
        ui.answer(Answer::OK);
        ui.answer(Answer::OK);
        openInteractive(path);
        ASSERT_EQ(gDBPath, path);
        EXPECT_EQ(flags(path), (QStringList{"91|-1", "92|0", "93|-1"}));
        EXPECT_TRUE(ui.messageTexts().contains(
            QStringLiteral("La distance que nomme la description d'un programme de tir se lit désormais autrement. La "
                           "mention « Tous les mannequins touchés » des feuilles de stand a été recomptée selon cette "
                           "lecture; 2 feuille(s) de stand ont changé:\r\nProgramme de tir « %1 »: mention accordée à 1 "
                           "feuille(s), retirée à 0 feuille(s)\r\nProgramme de tir « %2 »: mention accordée à 0 "
                           "feuille(s), retirée à 1 feuille(s)")
                .arg(QString::fromUtf8(f.gains), QString::fromUtf8(f.loses))))
            << ui.messageTexts().join(" | ").toStdString();
        const entry::AwardCheck card = entry::CheckAuszeichnung(*gConnection, 91, 91, true);
        EXPECT_EQ(card.distance, "300m");
        ASSERT_EQ(card.results.size(), 1u);
        EXPECT_EQ(card.results.at(0).awards, (evaluation::AwardFlags{true, true, false}));
        EXPECT_EQ(testenv::queryRows(path, "SELECT distanzLesung FROM version"),
                  QStringList{QString::number(fieldshooting::kReading)});

        // Counted by this reading: a flag set since stays, and nothing is told.
        CloseConnection();
        sql(path, "UPDATE punkte SET aFigur = -1 WHERE uebungID = 92");
        ui.clear();
        ui.answer(Answer::OK);
        openInteractive(path);
        ASSERT_EQ(gDBPath, path);
        EXPECT_EQ(flags(path), (QStringList{"91|-1", "92|-1", "93|-1"}));
        expectNoRecountTold();
        CloseConnection();
    }
}

// A file a later build's reading counted is left as that build counted it, and nothing is told: two
// builds that open one file in turn would otherwise turn every flag their readings part on at each
// opening. Pahud's sheet keeps no flag and Roth's keeps it, where this reading would turn both.
TEST_F(OpenDatabase, AFieldShootingFileCountedByALaterReadingIsLeftAsItIs)
{
    const QString later = QString::number(fieldshooting::kReading + 1);
    const QString path = fieldShootingSheets("UPDATE version SET distanzLesung = " + later + ";", "Jubiläum 75, 300 m",
                                             "Feldschiessen 50, 300 m");
    ui.answer(Answer::OK);
    openInteractive(path);
    ASSERT_EQ(gDBPath, path);
    EXPECT_EQ(flags(path), (QStringList{"91|0", "92|-1", "93|-1"}));
    expectNoRecountTold();
    EXPECT_EQ(testenv::queryRows(path, "SELECT distanzLesung FROM version"), QStringList{later});
}

TEST_F(OpenDatabase, NullPasswordAndBarcodeFlagAreRead)
{
    const QString path = testenv::templateCopy("gewehr");
    sql(path, "UPDATE version SET kennwort = NULL, printbarcode = -1");
    openInteractive(path);
    EXPECT_EQ(gDBKennwort, "");
    EXPECT_TRUE(gPrintBarcode);
    EXPECT_TRUE(visible("mnuUserClear"));
}

TEST_F(OpenDatabase, RepairAndCompactionReopenWithoutDialogAndKeepTheRecentFile)
{
    frmmirel& w = window();
    const QString path = openMarked();
    settings::set(setting::File1, "anders.mdb");
    settings::set(setting::Path1, "/anders/anders.mdb");
    settings::set(setting::LastPathDB, "/irgendwo/");

    ui.clear();
    ui.answer(Answer::Yes);
    ui.answer(Answer::OK);
    w.action("mnuDateiKomp")->trigger();
    EXPECT_EQ(ui.messageTexts().back(), "Compression effectuée!");
    ASSERT_TRUE(gConnection);
    EXPECT_EQ(gDBPath, path);
    for (const ui::UiCall& c : ui.calls())
        EXPECT_NE(c.kind, "openFile");
    EXPECT_EQ(settings::get(setting::File1), "anders.mdb");
    EXPECT_EQ(settings::get(setting::Path1), "/anders/anders.mdb");
    EXPECT_EQ(settings::get(setting::LastPathDB), FolderOfPath(path) + "/");
    EXPECT_FALSE(gReopen);
    // The window was emptied and rebuilt for the file.
    EXPECT_EQ(w.lstSchuetzen->topLevelItemCount(), 0);

    ui.clear();
    ui.answer(Answer::Yes);
    ui.answer(Answer::OK);
    w.action("mnuDateiRep")->trigger();
    EXPECT_EQ(ui.messageTexts().back(), "Réparation terminée!");
    ASSERT_TRUE(gConnection);
    EXPECT_EQ(gDBPath, path);
    EXPECT_EQ(stationRows(path), 1);
    EXPECT_EQ(settings::get(setting::File1), "anders.mdb");
}

TEST_F(OpenDatabase, LastDatabaseEntry)
{
    frmmirel& w = window();
    const QString first = testenv::templateCopy("gewehr");
    openInteractive(first);
    const QString other = openMarked("pistole");
    ASSERT_EQ(gMRU[0][1], other);

    // The entry reopens the file of the entry; File1 and Path1 stay.
    gMRU[0][1] = first;
    w.action("mnuFile_Datei(0)")->trigger();
    EXPECT_EQ(gDBPath, first);
    EXPECT_EQ(settings::get(setting::Path1), other);
    EXPECT_FALSE(gReopen);

    // A missing file: beep and message, the open database stays.
    auto conn = gConnection;
    gMRU[0][1] = "/nirgends/weg.mdb";
    ui.clear();
    ui.answer(Answer::OK);
    w.action("mnuFile_Datei(0)")->trigger();
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(ui.messageTexts(), QStringList{"Fichier /nirgends/weg.mdb pas trouvé!"});
    EXPECT_EQ(ui.messages().front().icon, Icon::Information);
    EXPECT_EQ(gConnection, conn);
    EXPECT_FALSE(gReopen);

    // A file in the program folder.
    gMRU[0][1] = QDir(shell::programFolder()).filePath("gewehr.qxm");
    ui.clear();
    ui.answer(Answer::OK);
    w.action("mnuFile_Datei(0)")->trigger();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Dans ce fichier, on ne peut pas stocker."});
    EXPECT_EQ(gConnection, conn);
    EXPECT_EQ(gDBPath, first);
}

TEST_F(OpenDatabase, MenuStateWithoutDatabase)
{
    frmmirel& w = window();
    openMarked();
    MenuStateNoDB(w);
    const QStringList kept = {"mnuDateiNeu", "mnuÖffnen", "mnu_FileExit", "mnuInhalt", "mnuHilfe", "mnuInfo",
                              "mnuFile_Datei(0)", "mnuDatEinrichten", "mnuDatVorschau", "mnuDatDruck"};
    for (const mainwindow::MenuEntry& e : mainwindow::menuEntries()) {
        if (e.isSeparator())
            continue;
        EXPECT_EQ(w.action(e.name)->isEnabled(), kept.contains(e.name)) << e.name.toStdString();
    }
    // The top-level menus stay as they are.
    EXPECT_TRUE(w.menu("mnuHelp")->menuAction()->isEnabled());
}

TEST_F(OpenDatabase, AReopenedFileThatIsRefusedLeavesNoDatabaseOnScreen)
{
    frmmirel& w = window();
    const QString path = openMarked("gewehrOP");
    // A command that reloads by reopening closes the connection first.
    CloseConnection();
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    ui.answer(Answer::OK);
    gReopen = true;
    run("mnuÖffnen");
    EXPECT_EQ(ui.messageTexts(), QStringList{"La base de données est protégée contre l'écriture!"});
    EXPECT_FALSE(gConnection);
    EXPECT_EQ(gDBPath, "");
    EXPECT_EQ(w.windowTitle(), version::kCaptionNoDB);
    EXPECT_EQ(w.lstUebung->topLevelItemCount(), 0);
    EXPECT_FALSE(enabled("mnuDateiKomp"));
    EXPECT_FALSE(gReopen);
}

// A file whose shooters' table has a damaged page still opens; the Open command finds the damage
// and, on Yes, repairs the file before the lists are filled from it.
TEST_F(OpenDatabase, OpeningADamagedFileOffersTheRepair)
{
    const QString path = testenv::templateCopy("gewehr");
    qint64 page = 0;
    {
        db::Connection c(path);
        db::Transaction t(c);
        auto ins = c.prepare(QStringLiteral("INSERT INTO schuetzen (namen, vorname) VALUES (?, 'Hans')"));
        for (int i = 1; i <= 400; ++i)
            ins.execute({QStringLiteral("Schütze %1 ").arg(i) + QString(300, QLatin1Char('x'))});
        t.commit();
        const auto leaves = c.query(QStringLiteral(
            "SELECT pageno FROM dbstat WHERE name = 'schuetzen' AND pagetype = 'leaf' ORDER BY path"));
        ASSERT_GT(leaves.size(), 4u);
        page = leaves[2].at(0).toInt();
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((page - 1) * 4096);
        f.write(QByteArray(4096, char(0x5A)));
    }
    ui.answer(Answer::Yes);
    ui.answer(Answer::OK);
    openInteractive(path);
    const QStringList texts = ui.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral(" est endommagée:\r\n"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Réparation achevé avec succès!")));
    ASSERT_TRUE(gConnection);
    EXPECT_EQ(gDBPath, path);
    EXPECT_EQ(gConnection->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // The shooters of the damaged page are gone, the others were saved.
    const qint64 kept = gConnection->scalar(QStringLiteral("SELECT count(*) FROM schuetzen")).toInt();
    EXPECT_GT(kept, 300);
    EXPECT_LT(kept, 400);
}
