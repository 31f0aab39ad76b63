// Closing the main window compacts the open database.
#include "WindowFixture.h"

#include "app/DatabaseConnection.h"

#include <QFileInfo>

class Shutdown : public WindowTest {};

TEST_F(Shutdown, ClosingCompactsTheOpenDatabaseAndKeepsItsRows)
{
    gDBPath = testenv::emptyDatabase();
    OpenConnection();
    ASSERT_TRUE(gConnection);
    gConnection->executeScript(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800)"
        " INSERT INTO schuetzen (namen) SELECT printf('%.300c', 'x') FROM n;"
        "DELETE FROM schuetzen WHERE UserID > 10;"));
    const qint64 size = QFileInfo(gDBPath).size();
    window().Form_Unload();
    EXPECT_FALSE(gConnection);
    EXPECT_LT(QFileInfo(gDBPath).size(), size - 100 * 1024);
    EXPECT_FALSE(QFileInfo::exists(compactionCopyPath(gDBPath)));
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT count(*) FROM schuetzen")), QStringList{QStringLiteral("10")});
}
