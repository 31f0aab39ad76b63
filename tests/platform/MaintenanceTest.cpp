#include "platform/db/Connection.h"
#include "platform/db/Maintenance.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>

using db::CompactOptions;
using db::Connection;
using db::Value;

namespace {

// A table of shooters large enough to fill many pages, with an index and a counter.
QString makeDatabase(int rows)
{
    const QString path = testenv::freshDir(QStringLiteral("maint")) + QStringLiteral("/club.mdb");
    Connection c(path, Connection::Mode::ReadWriteCreate);
    c.executeScript(QStringLiteral(
        "CREATE TABLE schuetzen (UserID INTEGER PRIMARY KEY AUTOINCREMENT, namen TEXT COLLATE VANTREL_NOCASE,"
        " geb DATETEXT, aktiv INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0);"
        "CREATE INDEX schuetzen_namen ON schuetzen (namen);"
        "CREATE TABLE print (kartentyp REAL, verein TEXT COLLATE VANTREL_NOCASE);"
        "CREATE VIEW aktive AS SELECT namen FROM schuetzen WHERE aktiv <> 0;"));
    db::Transaction t(c);
    auto ins = c.prepare(QStringLiteral("INSERT INTO schuetzen (namen, geb, aktiv) VALUES (?, ?, ?)"));
    for (int i = 1; i <= rows; ++i)
        ins.execute({QStringLiteral("Schütze %1 ").arg(i) + QString(80, QLatin1Char('x')), QStringLiteral("1970-05-0%1").arg(i % 9 + 1),
                     Value(i % 2 == 0)});
    for (int k = 1000; k <= 1010; ++k)
        c.execute(QStringLiteral("INSERT INTO print (kartentyp, verein) VALUES (?, ?)"), {k, QStringLiteral("Anlass")});
    t.commit();
    return path;
}

QStringList rowsOf(const QString& path, const QString& sql)
{
    return testenv::queryRows(path, sql);
}

const QString kAllShooters = QStringLiteral("SELECT UserID, namen, CAST(geb AS TEXT), typeof(geb), aktiv FROM schuetzen ORDER BY UserID");

} // namespace

TEST(Compaction, DeletedRowsGiveASmallerFileAndEveryRowStays)
{
    const QString path = makeDatabase(3000);
    {
        Connection c(path);
        c.execute(QStringLiteral("DELETE FROM schuetzen WHERE UserID % 3 <> 0"));
    }
    const QStringList before = rowsOf(path, kAllShooters);
    const qint64 sizeBefore = QFileInfo(path).size();
    const QString temp = QFileInfo(path).dir().filePath(QStringLiteral("compactsh.mdb"));

    db::compactDatabase(path, {temp, {}, {}});

    EXPECT_LT(QFileInfo(path).size(), sizeBefore * 2 / 3);
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_EQ(rowsOf(path, kAllShooters), before);
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT count(*) FROM print")), QStringList{QStringLiteral("11")});
    // The counter goes on past the deleted rows.
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'schuetzen'")),
              QStringList{QStringLiteral("3000")});
}

TEST(Compaction, AFailureAtAnyStepLeavesTheOriginalIntact)
{
    using Step = CompactOptions::Step;
    for (Step failing : {Step::Lock, Step::Guard, Step::RemoveLeftover, Step::Copy, Step::CheckCopy, Step::Replace}) {
        SCOPED_TRACE(int(failing));
        const QString path = makeDatabase(500);
        {
            Connection c(path);
            c.execute(QStringLiteral("DELETE FROM schuetzen WHERE UserID > 100"));
        }
        const QByteArray hash = testenv::fileHash(path);
        const QString temp = QFileInfo(path).dir().filePath(QStringLiteral("compactsh.mdb"));
        CompactOptions options{temp, {}, [&](Step s) {
                                   if (s == failing)
                                       throw db::DbError(QStringLiteral("disk full"));
                               }};
        EXPECT_THROW(db::compactDatabase(path, options), db::DbError);
        EXPECT_EQ(testenv::fileHash(path), hash);
        EXPECT_FALSE(QFileInfo::exists(temp));
        Connection c(path);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM schuetzen")).toInt(), 100);
        EXPECT_TRUE(db::integrityProblems(c).isEmpty());
    }
}

TEST(Compaction, ARefusingGuardLeavesTheFileAlone)
{
    const QString path = makeDatabase(50);
    const QByteArray hash = testenv::fileHash(path);
    const QString temp = QFileInfo(path).dir().filePath(QStringLiteral("compactsh.mdb"));
    QFile leftover(temp);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("left from an earlier run");
    leftover.close();
    try {
        db::compactDatabase(path, {temp, [](Connection&) { throw db::DbError(QStringLiteral("PC2 connected")); }, {}});
        FAIL() << "not refused";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("PC2 connected"));
    }
    EXPECT_EQ(testenv::fileHash(path), hash);
}

namespace {

struct Leaf {
    qint64 page = 0;
    qint64 firstRow = 0; // rowids are 1..n, dense
    qint64 cells = 0;
};

// The leaf pages of the shooters' table in key order.
std::vector<Leaf> shooterLeaves(const QString& path)
{
    Connection c(path, Connection::Mode::ReadOnly);
    std::vector<Leaf> leaves;
    qint64 next = 1;
    for (const db::Row& r : c.query(QStringLiteral(
             "SELECT pageno, ncell FROM dbstat WHERE name = 'schuetzen' AND pagetype = 'leaf' ORDER BY path"))) {
        leaves.push_back({r.at(0).toInt(), next, r.at(1).toInt()});
        next += r.at(1).toInt();
    }
    return leaves;
}

void corruptPage(const QString& path, qint64 page)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((page - 1) * 4096));
    f.write(QByteArray(4096, char(0xA5)));
}

} // namespace

TEST(Repair, ACorruptedPageIsSalvagedAroundAndTheDamagedFileKept)
{
    // The first, a middle and the last leaf: each needs another way past the damage.
    for (const char* which : {"first", "middle", "last"}) {
        SCOPED_TRACE(which);
        const int total = 2000;
        const QString path = makeDatabase(total);
        const std::vector<Leaf> leaves = shooterLeaves(path);
        ASSERT_GT(leaves.size(), 10u);
        const Leaf leaf = QByteArray(which) == "first"    ? leaves.front()
                          : QByteArray(which) == "middle" ? leaves[leaves.size() / 2]
                                                          : leaves.back();
        QStringList expected = rowsOf(path, kAllShooters);
        expected.erase(expected.begin() + leaf.firstRow - 1, expected.begin() + leaf.firstRow - 1 + leaf.cells);
        corruptPage(path, leaf.page);
        const QByteArray damagedHash = testenv::fileHash(path);
        {
            Connection c(path, Connection::Mode::ReadOnly);
            EXPECT_FALSE(db::integrityProblems(c).isEmpty());
        }

        const QString dir = QFileInfo(path).absolutePath();
        const db::RepairResult r = db::repairDatabase(
            path, {dir + QStringLiteral("/club.repair.mdb"), dir + QStringLiteral("/club_damaged.mdb"), {}});

        EXPECT_TRUE(r.wasDamaged);
        EXPECT_EQ(r.damagedTables, QStringList{QStringLiteral("schuetzen")});
        EXPECT_EQ(r.damagedCopy, dir + QStringLiteral("/club_damaged.mdb"));
        EXPECT_EQ(testenv::fileHash(r.damagedCopy), damagedHash);
        EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/club.repair.mdb")));
        EXPECT_EQ(r.rowsSaved, total - leaf.cells + 11);
        const QStringList repaired = rowsOf(path, kAllShooters);
        EXPECT_EQ(repaired.size(), expected.size());
        EXPECT_TRUE(repaired == expected);
        Connection c(path);
        EXPECT_TRUE(db::integrityProblems(c).isEmpty());
        // Index, view and counter are there again.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM aktive")).toInt(),
                  c.scalar(QStringLiteral("SELECT count(*) FROM schuetzen WHERE aktiv <> 0")).toInt());
        EXPECT_FALSE(c.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'schuetzen_namen'")).isNull());
        c.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('neu')"));
        EXPECT_EQ(c.lastInsertId(), total + 1);
    }
}

TEST(Repair, ASoundFileIsLeftAlone)
{
    const QString path = makeDatabase(200);
    const QByteArray hash = testenv::fileHash(path);
    const QString dir = QFileInfo(path).absolutePath();
    const db::RepairResult r = db::repairDatabase(
        path, {dir + QStringLiteral("/club.repair.mdb"), dir + QStringLiteral("/club_damaged.mdb"), {}});
    EXPECT_FALSE(r.wasDamaged);
    EXPECT_EQ(testenv::fileHash(path), hash);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/club_damaged.mdb")));
}

TEST(Repair, AFileThatIsNoDatabaseCannotBeRepaired)
{
    const QString dir = testenv::freshDir(QStringLiteral("maint"));
    const QString path = dir + QStringLiteral("/club.mdb");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'z'));
    f.close();
    const QByteArray hash = testenv::fileHash(path);
    EXPECT_THROW(db::repairDatabase(path, {dir + QStringLiteral("/r.mdb"), dir + QStringLiteral("/d.mdb"), {}}), db::DbError);
    EXPECT_EQ(testenv::fileHash(path), hash);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/r.mdb")));
}

// A station suspended while another compacts keeps its connection: it goes on with the compacted
// file as soon as it works again, writes included, and the other station sees its rows.
TEST(Compaction, AConnectionOpenDuringAnotherStationsCompactionFollowsTheNewFile)
{
    const QString path = makeDatabase(500);
    Connection suspended(path);
    EXPECT_EQ(suspended.scalar(QStringLiteral("SELECT count(*) FROM schuetzen")).toInt(), 500);
    {
        Connection other(path);
        other.execute(QStringLiteral("DELETE FROM schuetzen WHERE UserID > 100"));
    }
    const QString temp = QFileInfo(path).dir().filePath(QStringLiteral("compactsh.mdb"));
    db::compactDatabase(path, {temp, {}, {}});
    EXPECT_TRUE(suspended.fileReplacedOnDisk());

    // Its first statement after waking up runs on the compacted file, in a transaction as a save does.
    {
        db::Transaction t(suspended);
        suspended.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Nachher')"));
        t.commit();
    }
    EXPECT_FALSE(suspended.fileReplacedOnDisk());
    EXPECT_EQ(suspended.scalar(QStringLiteral("SELECT count(*) FROM schuetzen")).toInt(), 101);
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT namen FROM schuetzen WHERE UserID > 100")), QStringList{"Nachher"});
    // The functions and collations of every connection are there on the new one too.
    EXPECT_EQ(suspended.scalar(QStringLiteral("SELECT count(*) FROM schuetzen WHERE namen = 'NACHHER'")).toInt(), 1);
}

// Only a compaction of the very file a connection has open is followed. Any other file put in its
// place (a file that is no database, another database, an older copy of this one, the compaction
// of another copy, or a compaction of the compaction) is left alone: the connection reads on from
// the file it has, and a write is refused with a message that says what happened, so that nothing
// written since goes into the wrong file. A compaction that cannot be read is told as such.
TEST(Compaction, AFileThatIsNoCompactionOfTheOpenOneIsNotFollowedAndAWriteSaysSo)
{
    const QString compacted = QStringLiteral("La banque de données a été comprimée par une autre station et doit être rouverte.");
    const QString replaced = QStringLiteral(
        "Le fichier de la banque de données a été remplacé par un autre fichier: la banque de données doit être rouverte.");
    const struct {
        const char* what;
        std::function<void(const QString& path, const QString& copy)> replace;
        int code;
    } cases[] = {
        {"no database",
         [](const QString& path, const QString&) {
             const QString other = QFileInfo(path).dir().filePath(QStringLiteral("other.mdb"));
             QFile f(other);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
             f.close();
             db::replaceFile(other, path);
         },
         db::kFileReplaced},
        {"another database", [](const QString& path, const QString&) { db::replaceFile(makeDatabase(7), path); },
         db::kFileReplaced},
        {"an older copy", [](const QString& path, const QString& copy) { db::replaceFile(copy, path); }, db::kFileReplaced},
        {"the compaction of the copy",
         [](const QString& path, const QString& copy) {
             db::compactDatabase(copy, {copy + QStringLiteral(".tmp"), {}, {}});
             db::replaceFile(copy, path);
         },
         db::kFileReplaced},
        {"compacted twice",
         [](const QString& path, const QString&) {
             const QString temp = QFileInfo(path).dir().filePath(QStringLiteral("compactsh.mdb"));
             db::compactDatabase(path, {temp, {}, {}});
             db::compactDatabase(path, {temp, {}, {}});
         },
         db::kFileReplaced},
        {"a compaction that cannot be read",
         [](const QString& path, const QString&) {
             db::compactDatabase(path, {QFileInfo(path).dir().filePath(QStringLiteral("compactsh.mdb")), {}, {}});
             // The first page past the header (and its mark) is garbage: the schema cannot be read.
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(100);
             f.write(QByteArray(3996, 'x'));
         },
         db::kFileCompacted},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString path = makeDatabase(50);
        const QString copy = QFileInfo(path).dir().filePath(QStringLiteral("copy.mdb"));
        ASSERT_TRUE(QFile::copy(path, copy));
        Connection suspended(path);
        suspended.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Vorher')"));
        ASSERT_EQ(suspended.scalar(QStringLiteral("SELECT count(*) FROM schuetzen")).toInt(), 51);
        k.replace(path, copy);
        const QByteArray inPlace = testenv::fileHash(path);

        // Reads go on from the file this connection has: the row written before is there.
        EXPECT_EQ(suspended.scalar(QStringLiteral("SELECT count(*) FROM schuetzen")).toInt(), 51);
        EXPECT_TRUE(suspended.fileReplacedOnDisk());
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                db::Transaction t(suspended);
                suspended.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Nachher')"));
                t.commit();
                FAIL() << "written to a file that is not the one opened";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.code(), k.code);
                EXPECT_TRUE(e.needsReopen());
                EXPECT_TRUE(e.message().startsWith(k.code == db::kFileCompacted ? compacted : replaced))
                    << e.message().toStdString();
            }
        }
        EXPECT_EQ(testenv::fileHash(path), inPlace) << "the file in place is not touched";
    }
}

// A file that cannot take a write says why, before anything is written, and takes writes again once
// it can.
TEST(Connection, AWriteToAFileThatCannotTakeItNamesTheCause)
{
    const struct {
        const char* what;
        std::function<void(const QString& path)> spoil;
        std::function<void(const QString& path)> mend;
        int code;
        const char* sentence;
    } cases[] = {
        {"write-protected", [](const QString& p) { QFile::setPermissions(p, QFileDevice::ReadOwner); },
         [](const QString& p) { QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner); },
         db::kFileWriteProtected, "La base de données ne peut pas être modifiée: le fichier est protégé en écriture."},
        {"folder write-protected",
         [](const QString& p) { QFile::setPermissions(QFileInfo(p).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner); },
         [](const QString& p) {
             QFile::setPermissions(QFileInfo(p).absolutePath(),
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
         },
         db::kFolderWriteProtected, "La base de données ne peut pas être modifiée: son dossier est protégé en écriture."},
        {"deleted", [](const QString& p) { ASSERT_TRUE(QFile::rename(p, p + QStringLiteral(".weg"))); },
         [](const QString& p) { ASSERT_TRUE(QFile::rename(p + QStringLiteral(".weg"), p)); }, db::kFileGone,
         "Le fichier de la banque de données a été supprimé ou déplacé: la banque de données doit être rouverte."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString path = makeDatabase(5);
        Connection c(path);
        k.spoil(path);
        // A write of its own, and a write transaction.
        for (const bool inTransaction : {false, true}) {
            try {
                std::optional<db::Transaction> t;
                if (inTransaction)
                    t.emplace(c);
                c.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Nachher')"));
                FAIL() << "written";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.code(), k.code);
                EXPECT_EQ(e.message(), QString::fromUtf8(k.sentence) + QStringLiteral("\r\n") + QDir::toNativeSeparators(path));
            }
        }
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM schuetzen")).toInt(), 5) << "reads go on";
        k.mend(path);
        c.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Nachher')"));
        EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT count(*) FROM schuetzen")), QStringList{"6"});
    }
}

// The quick check at opening: a sound file has no finding, a damaged page is found, and a time limit
// that is used up gives no finding at all rather than a wrong one.
TEST(QuickCheck, FindsADamagedPageWithinItsTimeLimit)
{
    const QString path = makeDatabase(2000);
    {
        Connection c(path);
        const std::optional<QStringList> sound = db::quickCheckProblems(c, 10000);
        ASSERT_TRUE(sound.has_value());
        EXPECT_TRUE(sound->isEmpty()) << sound->join(QLatin1Char('|')).toStdString();
    }
    const std::vector<Leaf> leaves = shooterLeaves(path);
    corruptPage(path, leaves[leaves.size() / 2].page);
    Connection c(path);
    const std::optional<QStringList> damaged = db::quickCheckProblems(c, 10000);
    ASSERT_TRUE(damaged.has_value());
    EXPECT_FALSE(damaged->isEmpty());
    EXPECT_FALSE(db::quickCheckProblems(c, -1).has_value()) << "no time at all";
    // The limit is taken off again: a long statement afterwards runs to its end.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM print")).toInt(), 11);
}
