// Closing the main window compacts the open database.
#include "WindowFixture.h"

#include "app/DatabaseConnection.h"
#include "platform/db/StationList.h"
#include "platform/settings/Settings.h"

#include <QFileInfo>

// Closes the main window with and without an open database and then inspects what is left on disk.
// With a database, closing has to drop the connection, shrink the file, remove the compaction copy
// and take away only this station's marks. The results are read back by path, since gConnection is
// gone by then.
class Shutdown : public WindowTest {};

TEST_F(Shutdown, ClosingCompactsTheOpenDatabaseAndKeepsItsRows)
{
    gDBPath = testenv::emptyDatabase();
    OpenConnection();
    ASSERT_TRUE(gConnection);
    // Writes 800 rows of 300 characters, about 240,000 bytes, and deletes all but 10. SQLite keeps
    // freed pages in the file, so only compaction makes it smaller.
    gConnection->executeScript(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800)"
        " INSERT INTO schuetzen (namen) SELECT printf('%.300c', 'x') FROM n;"
        "DELETE FROM schuetzen WHERE UserID > 10;"));
    // Measured after the delete, so the drop of more than 102,400 bytes comes from closing.
    const qint64 size = QFileInfo(gDBPath).size();
    window().Form_Unload();
    EXPECT_FALSE(gConnection);
    EXPECT_LT(QFileInfo(gDBPath).size(), size - 100 * 1024);
    EXPECT_FALSE(QFileInfo::exists(compactionCopyPath(gDBPath)));
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT count(*) FROM schuetzen")), QStringList{QStringLiteral("10")});
}

TEST_F(Shutdown, AnotherStationKeepsItsMarksAndTheFileStaysOpenable)
{
    // Set before the connection opens, so that this process goes by the name used in the marks
    // below.
    qputenv("VANTREL_STATION", "PC-HIER");
    gDBPath = testenv::emptyDatabase();
    OpenConnection();
    ASSERT_TRUE(gConnection);
    // Another station is at work on the same file.
    {
        db::Connection other(gDBPath);
        db::StationList(other).join({QStringLiteral("PC-DORT"), 4242});
        other.executeScript(QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES"
                                           " (1, 1, 'PC-HIER'), (2, 1, 'PC-DORT'), (3, 2, 'PC-HIER')"));
    }
    window().close();
    // Removed again so that later tests in this process do not inherit the name.
    qunsetenv("VANTREL_STATION");
    EXPECT_FALSE(gConnection);
    // The marks of users 1 and 3 belong to PC-HIER and go; the one of PC-DORT stays.
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT userid || '/' || station FROM checknetwork")),
              QStringList{QStringLiteral("2/PC-DORT")});
    // The file opens and checks sound.
    EXPECT_FALSE(QFileInfo::exists(compactionCopyPath(gDBPath)));
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
}

TEST_F(Shutdown, WithoutADatabaseOnlyThePlacementAndTheStorageFolder)
{
    const QString base = testenv::freshDir("base");
    settings::set("Ablageverzeichnis", base);
    window().show();
    window().close();
    EXPECT_TRUE(QFileInfo(base + "/Vantrel Ablage").isDir());
    // The folder alone: its subfolders are the load step's and the Open command's business.
    EXPECT_FALSE(QFileInfo::exists(base + "/Vantrel Ablage/Reports"));
    // The window's width is stored on closing even without a database.
    EXPECT_FALSE(settings::get("Width").isEmpty());
}
