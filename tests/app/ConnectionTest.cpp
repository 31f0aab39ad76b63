/*
 * Runs opening, station counting, repair, compaction and the age recount against a real SQLite
 * file. The fixture fills the file and registers itself as the database window, so the code under
 * test calls back into it to show the panel or to reopen. Other stations are played by further
 * connections that enter a row in the stations table, and time passes only when a test moves the
 * fixture's clock. Answers to message boxes are queued before the call that opens them, in the
 * order the boxes appear. Results are then read from the recorded messages, the file's bytes and
 * fresh connections.
 */
#include "app/AppState.h"
#include "app/DatabaseConnection.h"
#include "app/SchemaUpgrade.h"
#include "platform/db/Maintenance.h"
#include "platform/db/StationList.h"
#include "services/AgeRecount.h"
#include "support/BusySleeps.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

using db::Connection;
using db::StationList;
using ui::Answer;

namespace {

// Stands in for the main window too: notes the connection panel and each re-open.
struct Station : testenv::UiTest, DatabaseWindow {
    // Each of the 600 rows carries 300 filler characters, so about a dozen fit on a 4096 byte page
    // and the table covers some fifty pages. The damage and compaction tests need that size. One
    // transaction holds all inserts, and the connection ends with this function, so no handle is
    // left when a test renames or truncates the file.
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        // This is the name under which the tests expect the own station to be listed; it has to be
        // set before a connection is opened.
        qputenv("VANTREL_STATION", "PC1");
        path = testenv::emptyDatabase();
        Connection c(path);
        db::Transaction t(c);
        auto ins = c.prepare(QStringLiteral("INSERT INTO schuetzen (namen, vorname) VALUES (?, ?)"));
        for (int i = 1; i <= shooters; ++i)
            ins.execute({QStringLiteral("Schütze %1 ").arg(i) + QString(300, QLatin1Char('x')), QStringLiteral("Hans")});
        t.commit();
        gDatabaseWindow = this;
    }
    // The connection is closed first, while the test environment and the file still exist. Some
    // tests end with none open, so closing has to cope with that as well.
    void TearDown() override
    {
        CloseConnection();
        qunsetenv("VANTREL_STATION");
        testenv::UiTest::TearDown();
    }
    void open()
    {
        gDBPath = path;
        OpenConnection();
        // A failed ASSERT leaves only this helper, not the test that called it; tests that go on
        // to use gConnection would then meet a null pointer.
        ASSERT_TRUE(gConnection);
    }
    // A second station on the same file, as another computer would be.
    std::unique_ptr<Connection> otherStation(const QString& name = QStringLiteral("PC2"))
    {
        // The row is stamped with the fixture's clock and stays in the table when the returned
        // connection is destroyed, which is how a killed station is played. No process 4242 has to
        // exist: the row bears another computer's name, so its age decides and not a process
        // check.
        auto c = std::make_unique<Connection>(path);
        StationList(*c, [this] { return ui.now(); }).join({name, 4242});
        return c;
    }
    int count(const QString& sql)
    {
        // A connection of its own sees what is committed in the file, and works after the
        // program's connection has been closed.
        Connection c(path, Connection::Mode::ReadOnly);
        return int(c.scalar(sql).toInt());
    }
    // Overwrites a leaf page of the shooters' table; returns how many rows lay on it.
    int corruptShooterPage()
    {
        // Page numbers start at 1, so page 7 begins at byte 6 * 4096 = 24576; the page size is
        // checked because this offset depends on it. The third leaf in tree order is taken, which
        // leaves the inner pages that lead to the other leaves intact. On a table leaf each cell
        // is one row, so ncell is the number of rows that a repair cannot bring back.
        qint64 page = 0, cells = 0;
        {
            // The reading connection ends with this block, before the page is overwritten behind
            // SQLite's back.
            Connection c(path, Connection::Mode::ReadOnly);
            const auto leaves = c.query(QStringLiteral(
                "SELECT pageno, ncell FROM dbstat WHERE name = 'schuetzen' AND pagetype = 'leaf' ORDER BY path"));
            EXPECT_GT(leaves.size(), 4u);
            page = leaves[2].at(0).toInt();
            cells = leaves[2].at(1).toInt();
            EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA page_size")).toInt(), 4096);
        }
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((page - 1) * 4096);
        f.write(QByteArray(4096, char(0x5A)));
        return int(cells);
    }
    // One mark for the own station, one for the station that tests connect, one for a station that
    // never connects and one without a station. Cleaning up has to treat each of them correctly.
    void addStandSheetMarks()
    {
        Connection c(path);
        c.executeScript(QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES"
                                       " (1, 1, 'PC1'), (2, 1, 'PC2'), (3, 1, 'PC3'), (4, 1, NULL)"));
    }
    QStringList damagedProblems(const QString& file)
    {
        // Read-only, so that looking for damage does not alter the file being judged.
        Connection c(file, Connection::Mode::ReadOnly);
        return db::integrityProblems(c);
    }
    QStringList markStations()
    {
        Connection c(path, Connection::Mode::ReadOnly);
        QStringList out;
        for (const db::Row& r : c.query(QStringLiteral("SELECT station FROM checknetwork ORDER BY userid")))
            out << r.at(0).toString();
        return out;
    }

    const int shooters = 600;
    QString path;
    void showConnections(const QString& text, const QString& tip) override
    {
        panelText = text;
        panelTip = tip;
    }
    // Reopens as the main window would and counts it. Zero afterwards means that a command stopped
    // before it gave up the connection, one that it handed over to the window to open the file
    // again.
    void reopenDatabase() override
    {
        ++reopened;
        OpenConnection();
    }
    QString panelText, panelTip;
    int reopened = 0;
};

} // namespace

// Every program run is a connection, two runs on one computer too; the tooltip names each
// computer once.
TEST(ConnectionCount, EveryRunCountsEachComputerIsNamedOnce)
{
    // Names are grouped in order of first appearance, so a later "PC1" joins the earlier one.
    // Trailing blanks are cut before comparing, but case counts: "pc1" and "PC1" are two
    // computers. A station without a name adds to the number and is left out of the tooltip, as in
    // {"", "PC1"}, which gives 2 and "PC1".
    const struct {
        QStringList names;
        int count;
        const char* tip;
    } cases[] = {
        {{"PC1", "PC1", "PC2"}, 3, "PC1 (2), PC2"},
        {{"PC1", "PC2", "PC1"}, 3, "PC1 (2), PC2"},
        {{}, 0, ""},
        {{"", "PC1"}, 2, "PC1"},
        {{"PC1   ", "PC1"}, 2, "PC1 (2)"},
        {{"pc1", "PC1"}, 2, "pc1, PC1"},
    };
    for (const auto& c : cases) {
        const ConnectionCount r = countStationNames(c.names);
        EXPECT_EQ(r.count, c.count) << c.names.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(r.text, QString::number(c.count) + QStringLiteral(" Connection(s)"));
        EXPECT_EQ(r.toolTip, QString::fromLatin1(c.tip));
    }
}

// The first station shows the second one at its next sign of life, without a click; two runs on
// the second computer are two connections.
TEST_F(Station, AStationThatJoinsLaterShowsInTheCountOfTheFirst)
{
    open();
    // Counted while alone, so that the 3 awaited below can only come from a later count.
    EXPECT_EQ(CountConnections(), 1);
    auto run1 = otherStation();
    Connection run2(path);
    // The same computer name with another process number makes a second row, not a renewal of the
    // first.
    StationList(run2, [this] { return ui.now(); }).join({QStringLiteral("PC2"), 4243});
    ASSERT_TRUE(gStationTimer);
    // Restarting the timer with 1 ms brings the next tick at once; qWaitFor runs the event loop in
    // which it fires. CountConnections is not called again here, so the tick alone has to refresh
    // the panel.
    gStationTimer->start(1);
    EXPECT_TRUE(QTest::qWaitFor([this] { return panelText == QStringLiteral("3 Connection(s)"); }, testenv::kHangMs))
        << panelText.toStdString();
    EXPECT_EQ(panelTip, QStringLiteral("PC1, PC2 (2)"));
}

TEST_F(Station, TwoStationsCountAndAKilledOneStopsCountingAfterTheTimeout)
{
    open();
    auto pc2 = otherStation();
    EXPECT_EQ(CountConnections(), 2);
    EXPECT_EQ(panelText, QStringLiteral("2 Connection(s)"));
    EXPECT_EQ(panelTip, QStringLiteral("PC1, PC2"));

    // PC2 is killed without closing: it leaves its row behind and renews it no more.
    pc2.reset();
    // Ten seconds short of the limit PC2 still counts; the 20 seconds added below bring its row to
    // ten seconds past it. PC1 does not age out along the way because each count renews its own
    // row.
    ui.setNow(ui.now().addSecs(StationList::kGoneSeconds - 10));
    EXPECT_EQ(CountConnections(), 2);
    ui.setNow(ui.now().addSecs(20));
    EXPECT_EQ(CountConnections(), 1);
    EXPECT_EQ(panelText, QStringLiteral("1 Connection(s)"));
    EXPECT_EQ(panelTip, QStringLiteral("PC1"));

    CloseConnection();
    // Closing leaves neither the own row nor that of the dead station, and counting without a
    // connection gives 0 and an empty tooltip instead of failing.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM stations")), 0);
    EXPECT_EQ(CountConnections(), 0);
    EXPECT_EQ(panelTip, QString());
}

// Another station holds the write lock when this one renews its row: the renewal does not wait it
// out (the window would stand still for the busy timeout, a box opened meanwhile stay blank); it is
// made at the next tick once the lock is free.
TEST_F(Station, ARenewalDoesNotWaitForAnotherStationsLock)
{
    testenv::BusySleeps sleeps;
    open();
    auto pc2 = otherStation();
    const QString lastSeen = QStringLiteral("SELECT lastseen FROM stations WHERE station = 'PC1'");
    const QStringList before = testenv::queryRows(path, lastSeen);
    // BEGIN IMMEDIATE takes the write lock without changing anything, so readers still get through
    // and the count of 2 below can be made, but a renewal cannot be written.
    pc2->executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    // The clock has to move on, or a renewed time would equal the old one and the comparisons of
    // lastseen would prove nothing.
    ui.setNow(ui.now().addSecs(60));
    sleeps.reset();
    EXPECT_EQ(CountConnections(), 2);
    // It waited a moment for the lock, not the busy timeout: what its busy handler slept, whatever
    // the time the machine took.
    EXPECT_GT(sleeps.count(), 0);
    EXPECT_LT(sleeps.sleptMs(), 1000);
    // The wait is shortened for the renewal only; later statements on this connection must have
    // the full ten seconds again.
    EXPECT_EQ(gConnection->busyTimeout(), 10000);
    pc2->executeScript(QStringLiteral("ROLLBACK"));
    // The renewal was skipped, not queued: the row is unchanged even after the lock is released,
    // until the next count writes it.
    EXPECT_EQ(testenv::queryRows(path, lastSeen), before);
    EXPECT_EQ(CountConnections(), 2);
    EXPECT_NE(testenv::queryRows(path, lastSeen), before);
}

TEST_F(Station, AFileThatIsNoDatabaseIsRepairedOnceAndThenGivenUp)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, 'q'));
    f.close();
    const QByteArray before = testenv::fileHash(path);
    // Two boxes are expected, the notice that a repair is tried and then its failure, and each
    // takes one answer.
    ui.answer(Answer::OK);
    ui.answer(Answer::OK);
    gDBPath = path;
    OpenConnection();
    EXPECT_FALSE(gConnection);
    const QStringList texts = ui.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].endsWith(QStringLiteral("\r\nLui essaye la base de données de réparer....")));
    EXPECT_EQ(texts[1], QStringLiteral("La base de données ne pouvait pas être réparée!"));
    EXPECT_EQ(ui.messages()[1].icon, ui::Icon::Critical);
    // A repair that fails must not cost the person the original file, so its bytes are compared
    // with those from before.
    EXPECT_EQ(testenv::fileHash(path), before);
}

TEST_F(Station, NoFileGivesNoConnection)
{
    // An empty path and a path to a missing file end alike: no connection, and the failure of the
    // repair as the last message.
    for (const QString& missing : {QString(), path + QStringLiteral(".weg")}) {
        ui.answer(Answer::OK);
        ui.answer(Answer::OK);
        gDBPath = missing;
        OpenConnection();
        EXPECT_FALSE(gConnection);
        EXPECT_EQ(ui.messageTexts().constLast(), QStringLiteral("La base de données ne pouvait pas être réparée!"));
    }
}

TEST_F(Station, ATemplateIsOnlyRead)
{
    // Only the name changes, not the content: the qxm ending alone makes OpenConnection treat the
    // file as a template and open it read-only.
    const QString templ = QFileInfo(path).dir().filePath(QStringLiteral("gewehr.qxm"));
    ASSERT_TRUE(QFile::rename(path, templ));
    const QByteArray before = testenv::fileHash(templ);
    gDBPath = templ;
    OpenConnection();
    ASSERT_TRUE(gConnection);
    EXPECT_EQ(gConnection->scalar(QStringLiteral("SELECT Version FROM version")).toString(), QStringLiteral("1.009"));
    // False means that nothing was upgraded. The schema step must not try to write here, as the
    // DELETE below shows that a write throws.
    EXPECT_FALSE(UpgradeSchema());
    EXPECT_THROW(gConnection->execute(QStringLiteral("DELETE FROM schuetzen")), db::DbError);
    CloseConnection();
    EXPECT_EQ(testenv::fileHash(templ), before);

    // A broken template is reported, not repaired.
    QFile f(templ);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, 'q'));
    f.close();
    ui.answer(Answer::OK);
    OpenConnection();
    EXPECT_FALSE(gConnection);
    // Messages pile up over the whole test, so a total of one also shows that opening the sound
    // template asked nothing.
    EXPECT_EQ(ui.messageTexts().size(), 1);
    EXPECT_FALSE(ui.messageTexts().constLast().contains(QStringLiteral("réparer")));
}

// Compaction and repair refuse a template opened as a database before they ask or close anything:
// the file stays byte for byte (no database id, compaction row or write mark), still open.
TEST_F(Station, CompactionAndRepairRefuseATemplate)
{
    const QString templ = QFileInfo(path).dir().filePath(QStringLiteral("gewehr.qxm"));
    ASSERT_TRUE(QFile::rename(path, templ));
    {
        // Free pages that a compaction would drop.
        Connection c(templ);
        // A plain Connection can still write to this file, since the template rule lies in
        // OpenConnection. The deletion comes before the hash is taken, so that the hash covers the
        // free pages too.
        c.execute(QStringLiteral("DELETE FROM schuetzen WHERE UserID > 100"));
    }
    const QByteArray before = testenv::fileHash(templ);
    gDBPath = templ;
    OpenConnection();
    ASSERT_TRUE(gConnection);
    const struct {
        void (*command)();
        QString told;
    } cases[] = {
        {mnuDateiKomp_Click, QStringLiteral("La compression a échoué!\r")},
        {mnuDateiRep_Click, QStringLiteral("La réparation a échoué!\r")},
    };
    for (const auto& c : cases) {
        ui.clear();
        ui.answer(Answer::OK);
        c.command();
        EXPECT_EQ(ui.messageTexts(),
                  QStringList{c.told + QStringLiteral("La base de données ne peut pas être modifiée: elle est ouverte en "
                                                      "lecture seule.")});
        EXPECT_EQ(ui.messages().front().icon, ui::Icon::Critical);
        EXPECT_TRUE(gConnection);
        // The window was not asked to reopen, so the refusal came while the connection was still
        // held.
        EXPECT_EQ(reopened, 0);
    }
    CloseConnection();
    EXPECT_EQ(testenv::fileHash(templ), before);
    // No damaged copy, compaction copy or journal may be left beside the template either.
    EXPECT_EQ(QDir(QFileInfo(templ).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("gewehr.qxm")});
}

TEST_F(Station, RepairAndReconnectSalvagesADamagedPage)
{
    // The helper's row count gives the exact loss: with 12 rows on the page, 588 of the 600 must
    // come back. A bare success message would not show how much was saved.
    const int lost = corruptShooterPage();
    gDBPath = path;
    ui.answer(Answer::OK);
    // Called with no connection open, unlike the menu command; it has to repair by the path in
    // gDBPath and then open the result itself.
    RepairAndReconnect();
    ASSERT_TRUE(gConnection);
    const QString damaged = QFileInfo(path).dir().filePath(QStringLiteral("Vantrel_defekt.mdb"));
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Réparation achevé avec succès!\r\n"
                                                            "La banque de données endommagée est gardée sous ")
                                             + damaged});
    EXPECT_TRUE(QFileInfo::exists(damaged));
    EXPECT_EQ(gConnection->scalar(QStringLiteral("SELECT count(*) FROM schuetzen")).toInt(), shooters - lost);
}

TEST_F(Station, TheRepairCommandKeepsTheDamagedFileBesideTheRepairedOne)
{
    addStandSheetMarks();
    open();
    // PC2 was killed long ago; its marks and row are left.
    {
        // The block closes PC2's connection but leaves its row. The clock moves after the row is
        // stamped, so it is 600 seconds old when the command looks for other stations.
        auto pc2 = otherStation();
        ui.setNow(ui.now().addSecs(600));
    }
    const int lost = corruptShooterPage();
    ui.answer(Answer::Yes);
    ui.answer(Answer::OK);
    mnuDateiRep_Click();

    const QString damaged = QFileInfo(path).dir().filePath(QStringLiteral("Vantrel_defekt.mdb"));
    const QStringList texts = ui.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Banque de données ") + path
                            + QStringLiteral(" réparer? Assurez-vous qu'aucun autre station n'accède à la banque de données!"));
    EXPECT_EQ(texts[1], QStringLiteral("Réparation terminée!\r\nLa banque de données endommagée est gardée sous ") + damaged);
    // The kept copy must still show the damage. This proves that it is the original and not a
    // second copy of the repaired file.
    EXPECT_FALSE(damagedProblems(damaged).isEmpty());
    EXPECT_EQ(reopened, 1);
    ASSERT_TRUE(gConnection);
    EXPECT_EQ(gConnection->scalar(QStringLiteral("SELECT count(*) FROM schuetzen")).toInt(), shooters - lost);
    EXPECT_TRUE(gConnection->query(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toString() == QStringLiteral("ok"));
    // This station's marks and those of the gone station went; nothing else was there.
    EXPECT_TRUE(markStations().isEmpty());
}

TEST_F(Station, TheRepairCommandIsRefusedWhileAnotherStationIsConnected)
{
    open();
    auto pc2 = otherStation();
    corruptShooterPage();
    ui.answer(Answer::Yes);
    ui.answer(Answer::OK);
    mnuDateiRep_Click();
    EXPECT_EQ(ui.messageTexts().constLast(),
              QStringLiteral("La réparation a échoué!\rD'autres stations sont connectées à la banque de données: PC2"));
    // Left as it was: still damaged, nothing kept beside it.
    EXPECT_FALSE(damagedProblems(path).isEmpty());
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("Vantrel.mdb")});
    // A refusal over another station still leads to one reopening, unlike that of a template, so
    // the person is not left without a database.
    EXPECT_EQ(reopened, 1);
}

// As compaction: a sound file is not "repaired" either while another station works on it.
TEST_F(Station, TheRepairCommandIsRefusedOnASoundFileWhileAnotherStationIsConnected)
{
    open();
    auto pc2 = otherStation();
    ui.answer(Answer::Yes);
    ui.answer(Answer::OK);
    mnuDateiRep_Click();
    EXPECT_EQ(ui.messageTexts().constLast(),
              QStringLiteral("La réparation a échoué!\rD'autres stations sont connectées à la banque de données: PC2"));
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("Vantrel.mdb")});
    EXPECT_EQ(reopened, 1);
    ASSERT_TRUE(gConnection);
    // With no damage and no repair, all 600 rows have to be there after the reopening.
    EXPECT_EQ(gConnection->scalar(QStringLiteral("SELECT count(*) FROM schuetzen")).toInt(), shooters);
}

TEST_F(Station, NoToEitherCommandChangesNothing)
{
    open();
    // Hashed after opening, because opening already writes the station's row to the file.
    const QByteArray before = testenv::fileHash(path);
    ui.answer(Answer::No);
    mnuDateiRep_Click();
    ui.answer(Answer::No);
    mnuDateiKomp_Click();
    EXPECT_TRUE(gConnection);
    EXPECT_EQ(reopened, 0);
    EXPECT_EQ(testenv::fileHash(path), before);
    EXPECT_EQ(ui.messages()[1].text,
              QStringLiteral("N'exécuter cette fonction si aucune autre n'existe dans le réseau\r\n"
                             "Utilisateur se servant de la banque de données!\r\nExporter?"));
}

TEST_F(Station, TheCompactionCommandShrinksTheFileAndKeepsEveryRow)
{
    open();
    gConnection->execute(QStringLiteral("DELETE FROM schuetzen WHERE UserID > 100"));
    // Measured after the deletion: SQLite puts emptied pages on its free list and the file keeps
    // its length until it is compacted. The 500 deleted rows hold 150,000 bytes of filler alone,
    // so a loss of more than 102,400 can be expected.
    const qint64 size = QFileInfo(path).size();
    ui.answer(Answer::Yes);
    ui.answer(Answer::OK);
    mnuDateiKomp_Click();
    EXPECT_EQ(ui.messageTexts().constLast(), QStringLiteral("Compression effectuée!"));
    EXPECT_LT(QFileInfo(path).size(), size - 100 * 1024);
    EXPECT_FALSE(QFileInfo::exists(compactionCopyPath(path)));
    EXPECT_EQ(reopened, 1);
    ASSERT_TRUE(gConnection);
    EXPECT_EQ(gConnection->scalar(QStringLiteral("SELECT count(*) FROM schuetzen")).toInt(), 100);
}

TEST_F(Station, TheCompactionCommandIsRefusedWhileAnotherStationIsConnected)
{
    open();
    auto pc2 = otherStation();
    gConnection->execute(QStringLiteral("DELETE FROM schuetzen WHERE UserID > 100"));
    const qint64 size = QFileInfo(path).size();
    ui.answer(Answer::Yes);
    ui.answer(Answer::OK);
    mnuDateiKomp_Click();
    EXPECT_EQ(ui.messageTexts().constLast(),
              QStringLiteral("La compression a échoué!\rD'autres stations sont connectées à la banque de données: PC2"));
    // Not compacted: the same size, the free pages still there.
    EXPECT_EQ(QFileInfo(path).size(), size);
    // The filler of 500 rows fills about 36 pages of 4096 bytes, so more than 20 free ones must
    // remain if nothing was compacted.
    EXPECT_GT(count(QStringLiteral("PRAGMA freelist_count")), 20);
    EXPECT_FALSE(QFileInfo::exists(compactionCopyPath(path)));
    EXPECT_EQ(reopened, 1);
}

TEST_F(Station, ShutdownCompactsAloneAndLeavesTheMarksOfLiveStations)
{
    addStandSheetMarks();
    open();
    {
        // Another station that is still connected keeps its marks and prevents the compaction.
        auto pc2 = otherStation();
        // The clean-up of marks runs even though the compaction is refused. PC1's own mark, that
        // of the unconnected PC3 and the one without a station go; only PC2 keeps its mark, as its
        // row is still fresh.
        EXPECT_FALSE(CompactAtShutdown());
        EXPECT_EQ(markStations(), QStringList{QStringLiteral("PC2")});
    }
    // Alone, PC2 gone long ago.
    ui.setNow(ui.now().addSecs(600));
    open();
    gConnection->execute(QStringLiteral("DELETE FROM schuetzen WHERE UserID > 50"));
    const qint64 size = QFileInfo(path).size();
    EXPECT_TRUE(CompactAtShutdown());
    // At shutdown nothing is opened again, so the checks below read the file through connections
    // of their own.
    EXPECT_FALSE(gConnection);
    EXPECT_LT(QFileInfo(path).size(), size - 100 * 1024);
    EXPECT_TRUE(markStations().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM stations")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM schuetzen")), 50);
}

TEST_F(Station, TheRecountWithoutItsWindowGivesEveryShooterHisCategory)
{
    {
        Connection c(path);
        // By year of birth the four are 45, 18, -4 and 31 in 2011. Anna sits on the shared limit
        // of Elite and Senior, Jan and Max are each within one range, and Kurt is in none, so he
        // gets 0.
        c.executeScript(QStringLiteral(
            "DELETE FROM schuetzen; DELETE FROM altersstufen;"
            "INSERT INTO sektion (sektionID, description) VALUES (1, 'Alpha');"
            "INSERT INTO altersstufen (alterID, description, von, bis) VALUES (1, 'Elite', 21, 45), (2, 'Junior', 17, 20),"
            " (3, 'Senior', 45, 59);"
            "INSERT INTO schuetzen (UserID, namen, vorname, geb, sektionID) VALUES"
            " (1, 'Alt', 'Anna', '1966-02-01 00:00:00', 1), (2, 'Jung', 'Jan', '1993-05-05 00:00:00', 1),"
            " (3, 'Kind', 'Kurt', '2015-01-01 00:00:00', 1), (4, 'Mitte', 'Max', '1980-07-07 00:00:00', 1);"));
    }
    open();
    ui.answer(Answer::OK);
    RecountAltersstufen(*gConnection, 2011);
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("La catégorie d'âge ne peut pas être attribuée. Veuillez vérifier l'année de naissance")});
    QStringList got;
    for (const db::Row& r : gConnection->query(QStringLiteral("SELECT alterskatid FROM schuetzen ORDER BY UserID")))
        got << r.at(0).toString();
    // 45 lies in Elite and Senior: the category with the higher start wins.
    EXPECT_EQ(got, (QStringList{"3", "2", "0", "1"}));
    // This function returns the shooters it could not place and opens no box; a second run over
    // the same data has to report Kurt again.
    EXPECT_EQ(recountAgeCategories(*gConnection, 2011),
              QStringList{QStringLiteral("Tireur Kind Kurt Date de naissance 01.01.2015 section: Alpha, ne peut être attribué "
                                         "à aucune catégorie d'âge!")});

    // With another station connected the recount of an opening is left out, and the person told;
    // the recount of a change that every station uses runs all the same.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET alterskatid = 9"));
    auto pc2 = otherStation();
    ui.clear();
    ui.answer(Answer::OK);
    RecountAltersstufen(*gConnection, 2011);
    EXPECT_EQ(gConnection->scalar(QStringLiteral("SELECT count(*) FROM schuetzen WHERE alterskatid = 9")).toInt(), 4);
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts().front().startsWith(QStringLiteral("Les catégories d'âge de 4 tireur(s) ne sont pas")));
    // The forced run again finds no category for Kurt and reports that in a box, which needs an
    // answer.
    ui.answer(Answer::OK);
    RecountAltersstufen(*gConnection, 2011, RecountWhen::Always);
    got.clear();
    for (const db::Row& r : gConnection->query(QStringLiteral("SELECT alterskatid FROM schuetzen ORDER BY UserID")))
        got << r.at(0).toString();
    EXPECT_EQ(got, (QStringList{"3", "2", "0", "1"}));
}

namespace {

// The process number of a process that has ended.
qint64 endedPid()
{
    QProcess p;
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    p.waitForFinished(testenv::kHangMs);
    return p.readAllStandardOutput().trimmed().toLongLong();
}

} // namespace

// The program was killed on this very computer: its row is gone at once, not after two minutes.
TEST_F(Station, ADeadRunOfThisComputerDoesNotBlockCompaction)
{
    const qint64 deadPid = endedPid();
    ASSERT_GT(deadPid, 0);
    open();
    {
        Connection c(path);
        // Stamped with the current time, so the row's age cannot be why it is ignored; only the
        // check of the process can clear it.
        StationList(c, [this] { return ui.now(); }).join({QStringLiteral("PC1"), deadPid});
    }
    ui.answer(Answer::Yes);
    ui.answer(Answer::OK);
    mnuDateiKomp_Click();
    EXPECT_EQ(ui.messageTexts().constLast(), QStringLiteral("Compression effectuée!"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM stations WHERE pid = %1").arg(deadPid)), 0);
}

TEST(StationProcess, ARunOfThisComputerCountsOnlyWhileItsProcessRuns)
{
    EXPECT_TRUE(StationList::processRuns(QCoreApplication::applicationPid()));
    const qint64 deadPid = endedPid();
    ASSERT_GT(deadPid, 0);
    EXPECT_FALSE(StationList::processRuns(deadPid));
    // Zero names no single process. To POSIX kill it means the caller's own process group, so it
    // has to be told apart from a running program.
    EXPECT_FALSE(StationList::processRuns(0));
}

// A damaged file that opens: the quick check finds it and offers the repair; No leaves it open as
// it is, Yes repairs it and opens the repaired file. A sound file asks nothing.
TEST_F(Station, ADamagedFileIsFoundAfterOpeningAndRepairedWhenThePersonSaysYes)
{
    open();
    OfferRepairOfDamage();
    EXPECT_TRUE(ui.messages().empty());
    // Closed before the page is overwritten, so that no open connection goes on working with pages
    // it read earlier.
    CloseConnection();

    const int lost = corruptShooterPage();
    // No has to come first: it leaves the damage in place for the second round, whereas Yes
    // removes it.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        ui.clear();
        open();
        ui.answer(answer);
        // Yes leads to a second box with the outcome of the repair; No ends after the question.
        if (answer == Answer::Yes)
            ui.answer(Answer::OK);
        OfferRepairOfDamage();
        const QStringList texts = ui.messageTexts();
        ASSERT_GE(texts.size(), 1);
        EXPECT_TRUE(texts[0].startsWith(QStringLiteral("La banque de données ") + QDir::toNativeSeparators(path)
                                        + QStringLiteral(" est endommagée:\r\n")))
            << texts[0].toStdString();
        EXPECT_TRUE(texts[0].endsWith(QStringLiteral(
            "\r\nRéparer maintenant? Assurez-vous qu'aucune autre station n'accède à la banque de données!")));
        EXPECT_EQ(ui.messages()[0].buttons, ui::Buttons::YesNo);
        ASSERT_TRUE(gConnection);
        const QString damaged = QFileInfo(path).dir().filePath(QStringLiteral("Vantrel_defekt.mdb"));
        if (answer == Answer::No) {
            EXPECT_EQ(texts.size(), 1);
            EXPECT_FALSE(QFileInfo::exists(damaged));
            EXPECT_FALSE(damagedProblems(path).isEmpty());
        } else {
            EXPECT_EQ(texts.size(), 2);
            EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Réparation achevé avec succès!")));
            EXPECT_TRUE(QFileInfo::exists(damaged));
            EXPECT_TRUE(damagedProblems(path).isEmpty());
            EXPECT_EQ(gConnection->scalar(QStringLiteral("SELECT count(*) FROM schuetzen")).toInt(), shooters - lost);
        }
        // Each round must start with a fresh opening, and the damaged file is not to be held open
        // between them.
        CloseConnection();
    }
}
