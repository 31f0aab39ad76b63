#include "platform/db/Connection.h"
#include "platform/db/FileIdentity.h"
#include "platform/db/Maintenance.h"
#include "platform/db/RefusedSave.h"
#include "platform/db/WriteWatch.h"
#include "support/BusySleeps.h"
#include "support/RowHook.h"
#include "support/TestEnv.h"

#include <sqlite3.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QThread>

#include <cstdint>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <memory>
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
    db::giveIdentity(c);
    t.commit();
    return path;
}

// A station writes a row of its own.
void writeRow(Connection& c, const QString& name)
{
    db::Transaction t(c);
    c.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES (?)"), {name});
    t.commit();
}

QString compactionTemp(const QString& path)
{
    return QFileInfo(path).dir().filePath(QStringLiteral("compactsh.mdb"));
}

// A file that is no database, beside the database.
QString noDatabaseBeside(const QString& path)
{
    const QString other = QFileInfo(path).dir().filePath(QStringLiteral("other.mdb"));
    QFile f(other);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    return other;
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
        const int marks = rowsOf(path, QStringLiteral("SELECT count(*) FROM writemarks")).value(0).toInt();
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
        EXPECT_EQ(r.rowsSaved, total - leaf.cells + 11 + marks);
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

// A station suspended while others work keeps its connection: it goes on with the file under the
// path as soon as it works again, writes included, when that file is its database compacted once or
// more since, or its own file copied over; another station sees its rows, and they are there once.
TEST(Compaction, AConnectionFollowsItsDatabaseThroughCompactions)
{
    const struct {
        const char* what;
        std::function<void(const QString& path)> meanwhile;
        quint32 compactions; // of the file the row lands in
    } cases[] = {
        {"compacted", [](const QString& path) { db::compactDatabase(path, {compactionTemp(path), {}, {}}); }, 1},
        {"compacted, written, and compacted again at shutdown",
         [](const QString& path) {
             db::compactDatabase(path, {compactionTemp(path), {}, {}});
             Connection other(path);
             writeRow(other, QStringLiteral("Zwischen"));
             db::compactDatabase(path, {compactionTemp(path), {}, {}});
         },
         2},
        {"its own file copied over it",
         [](const QString& path) {
             const QString copy = path + QStringLiteral(".copy");
             ASSERT_TRUE(QFile::copy(path, copy));
             testenv::copyOver(copy, path);
         },
         0},
        {"its own file renamed into place", [](const QString& path) {
             const QString copy = path + QStringLiteral(".copy");
             ASSERT_TRUE(QFile::copy(path, copy));
             db::replaceFile(copy, path);
         },
         0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString path = makeDatabase(500);
        Connection suspended(path);
        writeRow(suspended, QStringLiteral("Vorher"));
        {
            Connection other(path);
            other.execute(QStringLiteral("DELETE FROM schuetzen WHERE UserID > 100 AND namen <> 'Vorher'"));
        }
        k.meanwhile(path);

        // Its first statement after waking up runs on the file under the path, in a transaction as a
        // save does.
        writeRow(suspended, QStringLiteral("Nachher"));
        EXPECT_FALSE(suspended.fileReplacedOnDisk());
        EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT namen FROM schuetzen WHERE UserID > 100 ORDER BY UserID")),
                  QString::fromUtf8(k.what).contains(QLatin1String("written"))
                      ? (QStringList{"Vorher", "Zwischen", "Nachher"})
                      : (QStringList{"Vorher", "Nachher"}));
        Connection reader(path, Connection::Mode::ReadOnly);
        EXPECT_EQ(reader.fileIdentity().compactions, k.compactions);
        // The functions and collations of every connection are there on the new one too.
        EXPECT_EQ(suspended.scalar(QStringLiteral("SELECT count(*) FROM schuetzen WHERE namen = 'NACHHER'")).toInt(), 1);
    }
}

// The first look at a compacted file finds another station's lock: no verdict is taken from a busy
// answer. The write fails as busy, and once the lock is gone the connection follows.
TEST(Compaction, ALockHeldAtTheFirstLookIsWaitedOutNotJudged)
{
    const QString path = makeDatabase(50);
    Connection suspended(path);
    suspended.setBusyTimeout(50);
    writeRow(suspended, QStringLiteral("Vorher"));
    db::compactDatabase(path, {compactionTemp(path), {}, {}});
    auto locker = std::make_unique<Connection>(path);
    locker->executeScript(QStringLiteral("BEGIN EXCLUSIVE"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            writeRow(suspended, QStringLiteral("Nachher"));
            FAIL() << "written while the file was locked";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code() & 0xff, 5 /* SQLITE_BUSY */) << e.message().toStdString();
            EXPECT_FALSE(e.needsReopen());
            EXPECT_TRUE(e.message().endsWith(QDir::toNativeSeparators(path))) << e.message().toStdString();
        }
    }
    locker->executeScript(QStringLiteral("ROLLBACK"));
    locker.reset();
    writeRow(suspended, QStringLiteral("Nachher"));
    EXPECT_FALSE(suspended.fileReplacedOnDisk());
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT namen FROM schuetzen WHERE UserID > 50")), (QStringList{"Vorher", "Nachher"}));
}

// Before a read, a look that finds the compacted file locked does not wait: the read goes on from
// the file the connection has, and no verdict is taken. A write looks with the busy timeout; when
// the lock ends while it waits, it follows the compacted file and the row goes there, not into the
// old file.
TEST(Compaction, AReadDoesNotWaitForALockAndAWriteThatWaitsItOutGoesIntoTheCompactedFile)
{
    testenv::BusySleeps sleeps;
    const QString path = makeDatabase(50);
    Connection suspended(path);
    writeRow(suspended, QStringLiteral("Vorher"));
    db::compactDatabase(path, {compactionTemp(path), {}, {}});
    auto locker = std::make_unique<Connection>(path);
    locker->executeScript(QStringLiteral("BEGIN EXCLUSIVE"));

    sleeps.reset();
    EXPECT_EQ(suspended.scalar(QStringLiteral("SELECT namen FROM schuetzen WHERE UserID > 50")).toString(),
              QStringLiteral("Vorher"));
    EXPECT_EQ(sleeps.count(), 0) << "the read waited for the lock";
    EXPECT_TRUE(suspended.fileReplacedOnDisk());

    sleeps.beforeNextSleep([&locker] { locker->executeScript(QStringLiteral("ROLLBACK")); });
    suspended.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Nachher')"));
    EXPECT_GT(sleeps.count(), 0) << "the write did not wait for the lock";
    EXPECT_FALSE(suspended.fileReplacedOnDisk());
    locker.reset();
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT namen FROM schuetzen WHERE UserID > 50")), (QStringList{"Vorher", "Nachher"}));
}

// A station killed in the middle of a write on the compacted file leaves its journal and a half-written
// file: the look at the file rolls it back, as any reader does, and the suspended connection follows.
namespace {

// Runs `station` in a child process, as a station that is killed: the child ends with 0 where it is
// killed (its hook calls _exit(0)), 3 where it runs through, 2 on an error. Gives that code, or -1.
int exitOfKilledStation(const std::function<void()>& station)
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            station();
            ::_exit(3); // never killed
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(Compaction, AStationKilledInTheMiddleOfAWriteOnTheCompactedFileIsRolledBackAndFollowed)
{
    const QString path = makeDatabase(50);
    Connection suspended(path);
    writeRow(suspended, QStringLiteral("Vorher"));
    db::compactDatabase(path, {compactionTemp(path), {}, {}});
    const QByteArray compacted = testenv::fileHash(path);
    const auto station = [&] {
        // A small cache writes the changed pages into the file before the commit.
        Connection killed(path);
        killed.executeScript(QStringLiteral("PRAGMA cache_size = 10; BEGIN IMMEDIATE;"));
        for (int i = 0; i < 2000; ++i)
            killed.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES (?)"), {QString(200, QLatin1Char('k'))});
        ::_exit(0); // no commit, no rollback, the connection left open: as kill -9 leaves it
    };
    ASSERT_EQ(exitOfKilledStation(station), 0);
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-journal")));
    ASSERT_NE(testenv::fileHash(path), compacted) << "the killed station wrote into the file";

    writeRow(suspended, QStringLiteral("Nachher"));
    EXPECT_FALSE(suspended.fileReplacedOnDisk());
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT namen FROM schuetzen WHERE UserID > 50")), (QStringList{"Vorher", "Nachher"}));
    Connection c(path);
    EXPECT_TRUE(db::integrityProblems(c).isEmpty());
}

// Any other file in the database's place, copied over it or renamed into place, is not followed nor
// written (a file that is no database, another database, an older copy of this one, the compaction of
// an older copy, an older copy of the compacted file): the next read and every write are refused with
// a message that says what happened and where, so that nothing of the wrong file is shown and nothing
// written since goes into it. A damaged file in place is told as such.
TEST(Compaction, AFileThatIsNotTheDatabaseSeenIsNeverWrittenAndAReadOrWriteSaysWhatHappened)
{
    constexpr int kDamaged = 11; // SQLite's code of a damaged file
    const auto renamed = [](const QString& from, const QString& path) { db::replaceFile(from, path); };
    const auto copied = [](const QString& from, const QString& path) { testenv::copyOver(from, path); };
    using Put = std::function<void(const QString& from, const QString& path)>;
    const struct {
        const char* what;
        // The file to put in place, made from the path and a copy of the database taken before the
        // station wrote its row.
        std::function<QString(const QString& path, const QString& copy, Connection& station)> make;
        Put put;
        int code;
    } cases[] = {
        {"no database, renamed", [](const QString& path, const QString&, Connection&) { return noDatabaseBeside(path); }, renamed,
         db::kFileNoDatabase},
        {"no database, copied", [](const QString& path, const QString&, Connection&) { return noDatabaseBeside(path); }, copied,
         db::kFileNoDatabase},
        {"another database, renamed", [](const QString&, const QString&, Connection&) { return makeDatabase(7); }, renamed,
         db::kFileOtherDatabase},
        {"another database, copied", [](const QString&, const QString&, Connection&) { return makeDatabase(7); }, copied,
         db::kFileOtherDatabase},
        {"a database without identity, copied",
         [](const QString& path, const QString&, Connection&) {
             const QString other = QFileInfo(path).dir().filePath(QStringLiteral("plain.mdb"));
             Connection c(other, Connection::Mode::ReadWriteCreate);
             c.executeScript(QStringLiteral("CREATE TABLE schuetzen (UserID INTEGER PRIMARY KEY, namen TEXT);"));
             return other;
         },
         copied, db::kFileOtherDatabase},
        {"an older copy, renamed", [](const QString&, const QString& copy, Connection&) { return copy; }, renamed, db::kFileOlderCopy},
        {"an older copy, copied", [](const QString&, const QString& copy, Connection&) { return copy; }, copied, db::kFileOlderCopy},
        {"the compaction of an older copy, renamed",
         [](const QString&, const QString& copy, Connection&) {
             db::compactDatabase(copy, {copy + QStringLiteral(".tmp"), {}, {}});
             return copy;
         },
         renamed, db::kFileOlderCopy},
        {"the compaction twice of an older copy, copied",
         [](const QString&, const QString& copy, Connection&) {
             db::compactDatabase(copy, {copy + QStringLiteral(".tmp"), {}, {}});
             db::compactDatabase(copy, {copy + QStringLiteral(".tmp"), {}, {}});
             return copy;
         },
         copied, db::kFileOlderCopy},
        {"an older copy of the compacted file, renamed",
         [](const QString& path, const QString&, Connection& station) {
             db::compactDatabase(path, {compactionTemp(path), {}, {}});
             const QString older = path + QStringLiteral(".older");
             EXPECT_TRUE(QFile::copy(path, older));
             writeRow(station, QStringLiteral("Zwischen"));
             return older;
         },
         renamed, db::kFileOlderCopy},
        {"a compaction that is damaged",
         [](const QString& path, const QString& copy, Connection&) {
             QFile::remove(copy);
             EXPECT_TRUE(QFile::copy(path, copy));
             db::compactDatabase(copy, {copy + QStringLiteral(".tmp"), {}, {}});
             // The first page past the header is garbage: the schema and the history cannot be read.
             QFile f(copy);
             EXPECT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(100);
             f.write(QByteArray(3996, 'x'));
             return copy;
         },
         renamed, kDamaged},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString path = makeDatabase(50);
        const QString copy = QFileInfo(path).dir().filePath(QStringLiteral("copy.mdb"));
        ASSERT_TRUE(QFile::copy(path, copy));
        Connection suspended(path);
        writeRow(suspended, QStringLiteral("Vorher"));
        const QString put = k.make(path, copy, suspended);
        k.put(put, path);
        const QByteArray inPlace = testenv::fileHash(path);

        // The next read names it before anything of that file is shown; every write is refused.
        const auto expectRefusal = [&](const std::function<void()>& act, const char* what) {
            try {
                act();
                ADD_FAILURE() << what << " a file that is not the one opened";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.code(), k.code) << what << ": " << e.message().toStdString();
                EXPECT_EQ(e.needsReopen(), k.code != kDamaged);
                EXPECT_EQ(e.message(), db::DbError::sentenceFor(k.code) + QStringLiteral("\r\n") + QDir::toNativeSeparators(path));
            }
        };
        for (int attempt = 0; attempt < 2; ++attempt) {
            expectRefusal([&] { suspended.scalar(QStringLiteral("SELECT count(*) FROM schuetzen")); }, "read");
            expectRefusal([&] { writeRow(suspended, QStringLiteral("Nachher")); }, "written to");
        }
        EXPECT_EQ(testenv::fileHash(path), inPlace) << "the file in place is not touched";
    }
}

namespace {

// What two stations on one file do, step by step, and what each step must give: a backup of the
// file is taken and put back in between.
enum class Act { AWrites, BWrites, AReads, BReads, Backup, PutBack };
struct Step {
    Act act;
    int refusal = 0; // the DbError code the step must give; 0: it goes through
};

} // namespace

// A backup put back over the file at any moment between two stations' writes (copied over it, or
// renamed into place): a station that saw more than the file holds is refused at its next read and
// write, one that saw no more writes into it, and no row a station was told was saved is lost
// (a station's page cache is never taken for the file, whose change counter may be the one it saw).
// Station A saves in transactions, B writes outside one, as the station list's renewal does.
TEST(WriteMarks, ABackupPutBackBetweenTwoStationsWritesLosesNoSavedRow)
{
    using A = Act;
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"taken between B's and A's writes, put back after A's",
         {{A::BWrites}, {A::Backup}, {A::AWrites}, {A::PutBack}, {A::BWrites}, {A::AWrites, db::kFileOtherCopy},
          {A::AReads, db::kFileOtherCopy}, {A::BReads}}},
        {"the same, B having read A's row before it was put back",
         {{A::BWrites}, {A::Backup}, {A::AWrites}, {A::BReads}, {A::PutBack}, {A::BWrites, db::kFileOlderCopy},
          {A::AWrites, db::kFileOlderCopy}, {A::AReads, db::kFileOlderCopy}, {A::BReads, db::kFileOlderCopy}}},
        {"taken after both wrote, put back after A wrote again",
         {{A::AWrites}, {A::BWrites}, {A::Backup}, {A::AWrites}, {A::PutBack}, {A::AReads, db::kFileOlderCopy},
          {A::BWrites}, {A::AWrites, db::kFileOtherCopy}}},
        {"put back as it was taken",
         {{A::AWrites}, {A::BWrites}, {A::Backup}, {A::PutBack}, {A::BWrites}, {A::AWrites}, {A::AReads}, {A::BReads}}},
    };
    for (const bool renamed : {false, true}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(std::string(renamed ? "renamed, " : "copied, ") + k.what);
            const QString path = makeDatabase(50);
            const QString backup = QFileInfo(path).dir().filePath(QStringLiteral("Sicherung.mdb"));
            Connection a(path);
            Connection b(path);
            // The rows the file under the path must hold: a backup put back holds those saved
            // before it was taken.
            QStringList saved;
            QStringList inBackup;
            int n = 0;
            for (const Step& step : k.steps) {
                const QString row = QStringLiteral("Zeile %1").arg(++n);
                SCOPED_TRACE(row.toStdString());
                try {
                    switch (step.act) {
                    case Act::AWrites:
                        writeRow(a, row);
                        break;
                    case Act::BWrites:
                        b.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES (?)"), {row});
                        break;
                    case Act::AReads:
                        a.scalar(QStringLiteral("SELECT count(*) FROM schuetzen"));
                        break;
                    case Act::BReads:
                        b.scalar(QStringLiteral("SELECT count(*) FROM schuetzen"));
                        break;
                    case Act::Backup:
                        QFile::remove(backup);
                        ASSERT_TRUE(QFile::copy(path, backup));
                        inBackup = saved;
                        break;
                    case Act::PutBack:
                        if (renamed)
                            db::replaceFile(backup, path);
                        else
                            testenv::copyOver(backup, path);
                        saved = inBackup;
                        break;
                    }
                    EXPECT_EQ(step.refusal, 0) << "not refused";
                    if (step.act == Act::AWrites || step.act == Act::BWrites)
                        saved << row;
                } catch (const db::DbError& e) {
                    EXPECT_EQ(e.code(), step.refusal) << e.message().toStdString();
                    EXPECT_TRUE(e.message().endsWith(QDir::toNativeSeparators(path))) << e.message().toStdString();
                }
            }
            // Every row saved into the file in place is there, and the file is sound.
            EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT namen FROM schuetzen WHERE namen LIKE 'Zeile%' ORDER BY UserID")),
                      saved);
            Connection check(path, Connection::Mode::ReadOnly);
            EXPECT_TRUE(db::integrityProblems(check).isEmpty());
        }
    }
}

// A copy of the database that went on by itself (a laptop typed results into it, or last year's
// file was copied to start this year's festival) has a change counter above what the stations saw,
// but not their marks: copied over the file or renamed into place, it is named at every station's
// next read and refused at its next write, and nothing is written into it.
TEST(WriteMarks, ACopyThatWentOnByItselfIsRefusedByEveryStation)
{
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed" : "copied");
        const QString path = makeDatabase(50);
        const QString laptop = QFileInfo(path).dir().filePath(QStringLiteral("Laptop.mdb"));
        ASSERT_TRUE(QFile::copy(path, laptop));
        Connection a(path);
        Connection b(path);
        writeRow(a, QStringLiteral("Station A"));
        b.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Station B')"));
        {
            Connection elsewhere(laptop);
            for (const char* name : {"Laptop 1", "Laptop 2", "Laptop 3"})
                writeRow(elsewhere, QString::fromLatin1(name));
        }
        if (renamed)
            db::replaceFile(laptop, path);
        else
            testenv::copyOver(laptop, path);
        const QByteArray inPlace = testenv::fileHash(path);
        for (Connection* station : {&a, &b}) {
            for (const bool write : {false, true}) {
                try {
                    if (write)
                        writeRow(*station, QStringLiteral("Nachher"));
                    else
                        station->scalar(QStringLiteral("SELECT count(*) FROM schuetzen"));
                    ADD_FAILURE() << (write ? "written" : "read");
                } catch (const db::DbError& e) {
                    EXPECT_EQ(e.code(), db::kFileOtherCopy) << e.message().toStdString();
                    EXPECT_TRUE(e.needsReopen());
                }
            }
        }
        EXPECT_EQ(testenv::fileHash(path), inPlace);
    }
}

// A station idle while thousands of writes went by no longer finds its newest mark in the file,
// which keeps only the last few thousand: it is judged by the change counter as before and writes.
TEST(WriteMarks, AStationWhoseMarkTheFileNoLongerKeepsIsJudgedByTheCounter)
{
    const QString path = makeDatabase(50);
    Connection idle(path);
    writeRow(idle, QStringLiteral("Vorher"));
    Connection busy(path);
    {
        db::Transaction t(busy);
        busy.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                                    " INSERT INTO writemarks (number, mark) SELECT (SELECT max(number) FROM writemarks) + i, i FROM n"),
                     {db::kWriteMarksKept + 600});
        t.commit();
    }
    // The next write lets the oldest go.
    writeRow(busy, QStringLiteral("Dazwischen"));
    const QStringList kept = rowsOf(path, QStringLiteral("SELECT count(*), min(number) FROM writemarks"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_LE(kept[0].section(QLatin1Char('|'), 0, 0).toLongLong(), db::kWriteMarksKept + 512);
    EXPECT_GT(kept[0].section(QLatin1Char('|'), 1, 1).toLongLong(), 2);

    writeRow(idle, QStringLiteral("Nachher"));
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT namen FROM schuetzen WHERE UserID > 50 ORDER BY UserID")),
              (QStringList{"Vorher", "Dazwischen", "Nachher"}));
}

// A file that holds a station's newest mark and a newer one, with the very change counter, page
// count and free list the station's page cache was read under (a copy of the file put back once
// more, say): SQLite keeps that cache, whose pages are not the file's. The save reads every page
// anew and lands on top of the other station's row instead of writing the old pages back.
TEST(WriteMarks, AStationsPageCacheIsNeverWrittenBackOverTheFile)
{
    const QString path = makeDatabase(50);
    Connection station(path);
    writeRow(station, QStringLiteral("Vorher"));
    const QByteArray seenHeader = [&] {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.read(100);
    }();
    const QString later = QFileInfo(path).dir().filePath(QStringLiteral("later.mdb"));
    ASSERT_TRUE(QFile::copy(path, later));
    {
        Connection other(later);
        // On the page the station's next row goes to.
        other.execute(QStringLiteral("UPDATE schuetzen SET namen = 'Anderswo' WHERE namen = 'Vorher'"));
    }
    QFile f(later);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.mid(28, 12), seenHeader.mid(28, 12)) << "page count and free list as the station saw them";
    // The change counter, and the counter the header's page count is valid for.
    bytes.replace(24, 4, seenHeader.mid(24, 4));
    bytes.replace(92, 4, seenHeader.mid(92, 4));
    f.seek(0);
    f.write(bytes);
    f.close();
    testenv::copyOver(later, path);

    writeRow(station, QStringLiteral("Nachher"));
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT namen FROM schuetzen WHERE UserID > 50 ORDER BY UserID")),
              (QStringList{"Anderswo", "Nachher"}));
    Connection check(path, Connection::Mode::ReadOnly);
    EXPECT_TRUE(db::integrityProblems(check).isEmpty());
}

// Another file put in the database's place while a station is in the middle of a write (suspended
// there, or a run holding its transaction for seconds): the write was judged on the file it began
// on, and its COMMIT would go into a file no longer under the path, or into another file's pages.
// The station is refused with what happened and where, and nothing is written into the file in
// place: not its rows, and not its journal, which the next station to open the file would play back
// into it. The same for a write in a transaction, in a deferred one and outside one.
TEST(WriteMarks, AFileReplacedInTheMiddleOfAWriteTakesNothing)
{
    const auto renamed = [](const QString& from, const QString& path) { db::replaceFile(from, path); };
    const auto copied = [](const QString& from, const QString& path) { testenv::copyOver(from, path); };
    const struct {
        const char* what;
        std::function<QString(const QString& path, const QString& backup)> make;
        std::function<void(const QString& from, const QString& path)> put;
        int code;
    } files[] = {
        {"the backup renamed over it", [](const QString&, const QString& backup) { return backup; }, renamed,
         db::kFileOlderCopy},
        {"the backup copied over it", [](const QString&, const QString& backup) { return backup; }, copied, db::kFileOlderCopy},
        {"another database renamed over it", [](const QString&, const QString&) { return makeDatabase(7); }, renamed,
         db::kFileOtherDatabase},
        {"another database copied over it", [](const QString&, const QString&) { return makeDatabase(7); }, copied,
         db::kFileOtherDatabase},
        {"no database copied over it", [](const QString& path, const QString&) { return noDatabaseBeside(path); }, copied,
         db::kFileNoDatabase},
    };
    const auto insert = [](Connection& c, int row) {
        c.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES (?)"), {QStringLiteral("Zeile %1").arg(row)});
    };
    const struct {
        const char* what;
        std::function<void(Connection&)> write;
    } writes[] = {
        {"in a transaction",
         [&](Connection& c) {
             db::Transaction t(c);
             for (int row = 1; row <= 5; ++row)
                 insert(c, row);
             t.commit();
         }},
        {"in a transaction that reads the whole table after its first row",
         [&](Connection& c) {
             db::Transaction t(c);
             insert(c, 1);
             c.scalar(QStringLiteral("SELECT count(*) FROM schuetzen WHERE namen LIKE '%x%'"));
             insert(c, 2);
             t.commit();
         }},
        {"in a deferred transaction",
         [&](Connection& c) {
             db::Transaction t(c, db::Transaction::Kind::Deferred);
             c.scalar(QStringLiteral("SELECT count(*) FROM schuetzen"));
             for (int row = 1; row <= 5; ++row)
                 insert(c, row);
             t.commit();
         }},
        {"outside a transaction", [&](Connection& c) { insert(c, 1); }},
    };
    for (const auto& w : writes) {
        for (const auto& f : files) {
            SCOPED_TRACE(std::string(w.what) + ", " + f.what);
            const QString path = makeDatabase(50);
            const QString backup = QFileInfo(path).dir().filePath(QStringLiteral("Sicherung.mdb"));
            ASSERT_TRUE(QFile::copy(path, backup));
            const std::shared_ptr<Connection> station = Connection::open(path);
            writeRow(*station, QStringLiteral("Vorher"));
            const QString put = f.make(path, backup);
            QByteArray inPlace;
            testenv::OnFirstRowWritten hook(station, QStringLiteral("schuetzen"), [&] {
                f.put(put, path);
                inPlace = testenv::fileHash(path);
            });
            try {
                w.write(*station);
                ADD_FAILURE() << "written";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.code(), f.code) << e.message().toStdString();
                EXPECT_EQ(e.message(), db::DbError::sentenceFor(f.code) + QStringLiteral("\r\n") + QDir::toNativeSeparators(path));
            }
            ASSERT_TRUE(hook.fired());
            EXPECT_FALSE(station->inTransaction());
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
            EXPECT_EQ(testenv::fileHash(path), inPlace) << "the file in place is not written";
            // The next write is refused as well.
            EXPECT_THROW(insert(*station, 9), db::DbError);
            EXPECT_EQ(testenv::fileHash(path), inPlace);
        }
    }
}

// A save that began while another station compacted the file waits for the compaction's lock and
// gets it on the old file, which the compaction has just replaced: it goes into the compacted file,
// once, in a transaction as outside one.
TEST(Compaction, ASaveThatWaitsOutACompactionGoesIntoTheCompactedFileOnce)
{
    // Declared first: it outlives the thread that sleeps.
    testenv::BusySleeps sleeps;
    for (const bool inTransaction : {true, false}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "outside one");
        const QString path = makeDatabase(50);
        Connection station(path);
        writeRow(station, QStringLiteral("Vorher"));
        // The save waits out the compaction however long the machine takes for it.
        station.setBusyTimeout(testenv::kHangMs);
        std::thread save;
        std::exception_ptr failure;
        CompactOptions options{compactionTemp(path), {}, [&](CompactOptions::Step s) {
                                   if (s != CompactOptions::Step::Copy)
                                       return;
                                   sleeps.reset();
                                   save = std::thread([&] {
                                       try {
                                           if (inTransaction)
                                               writeRow(station, QStringLiteral("Nachher"));
                                           else
                                               station.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Nachher')"));
                                       } catch (...) {
                                           failure = std::current_exception();
                                       }
                                   });
                                   // The compaction goes on once the save waits for its lock.
                                   const QDeadlineTimer hang(testenv::kHangMs);
                                   while (sleeps.count() == 0 && !hang.hasExpired())
                                       QThread::msleep(2);
                               }};
        db::compactDatabase(path, options);
        save.join();
        EXPECT_GT(sleeps.count(), 0) << "the save did not wait for the compaction";
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        EXPECT_FALSE(station.fileReplacedOnDisk());
        EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT namen FROM schuetzen WHERE UserID > 50")), (QStringList{"Vorher", "Nachher"}));
        Connection reader(path, Connection::Mode::ReadOnly);
        EXPECT_EQ(reader.fileIdentity().compactions, 1u);
    }
}

namespace {

// Whether another process finds the file's write lock taken (SQLite's reserved byte). Only another
// process can tell: this one's own locks never stand in its way.
bool writeLockedForOthers(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(file.constData(), O_RDWR);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0x40000001;
        probe.l_len = 1;
        const bool taken = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::_exit(taken ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// The repair holds the database's write lock from its start until the repaired file stands in
// place: keeping the damaged file does not open it a second time, which would let the lock go.
TEST(Repair, HoldsItsWriteLockUntilTheRepairedFileStandsInPlace)
{
    const QString path = makeDatabase(2000);
    const std::vector<Leaf> leaves = shooterLeaves(path);
    ASSERT_GT(leaves.size(), 10u);
    corruptPage(path, leaves[leaves.size() / 2].page);
    const QByteArray damaged = testenv::fileHash(path);
    const QString dir = QFileInfo(path).absolutePath();
    using Step = db::RepairOptions::Step;
    std::map<Step, bool> locked;
    db::RepairOptions options{dir + QStringLiteral("/club.repair.mdb"), dir + QStringLiteral("/club_damaged.mdb"), {},
                              [&](Step s) { locked[s] = writeLockedForOthers(path); }};
    const db::RepairResult r = db::repairDatabase(path, options);
    ASSERT_TRUE(r.wasDamaged);
    for (const Step s : {Step::Guard, Step::Check, Step::Salvage, Step::KeepDamaged, Step::Replace})
        EXPECT_TRUE(locked[s]) << "no write lock before step " << int(s);
    EXPECT_EQ(testenv::fileHash(r.damagedCopy), damaged);
    EXPECT_FALSE(writeLockedForOthers(path)) << "the lock is let go at the end";
}

// The rule by which a station judges the file under the path, from what it last saw there.
TEST(FileIdentity, TheRuleTellsTheDatabaseFromOtherFiles)
{
    using V = db::FileVerdict;
    const auto file = [](quint32 id, quint32 compactions, quint32 counter, std::map<quint32, quint32> history = {}) {
        return db::FileIdentity{id, compactions, counter, std::move(history)};
    };
    const db::FileIdentity seen = file(7, 0, 40);
    const db::FileIdentity seenCompacted = file(7, 1, 40, {{1, 300}});
    const struct {
        const char* what;
        db::FileIdentity seen, now;
        V verdict;
    } cases[] = {
        {"the same file", seen, file(7, 0, 40), V::Same},
        {"written since", seen, file(7, 0, 45), V::Same},
        {"another database", seen, file(8, 0, 99), V::OtherDatabase},
        {"a file without identity", seen, file(0, 0, 99), V::OtherDatabase},
        {"an older copy", seen, file(7, 0, 39), V::OlderCopy},
        {"compacted from what was seen", seen, file(7, 1, 2, {{1, 40}}), V::Compacted},
        {"compacted from more than was seen", seen, file(7, 1, 2, {{1, 52}}), V::Compacted},
        {"compacted twice", seen, file(7, 2, 1, {{1, 41}, {2, 9}}), V::Compacted},
        {"the compaction of an older copy", seen, file(7, 1, 90, {{1, 39}}), V::OlderCopy},
        {"compacted without history", seen, file(7, 1, 90), V::OlderCopy},
        {"a copy from before the compaction seen", seenCompacted, file(7, 0, 500), V::OlderCopy},
        {"the compacted file written since", seenCompacted, file(7, 1, 41, {{1, 300}}), V::Same},
        {"another compaction of an earlier file", seenCompacted, file(7, 1, 60, {{1, 250}}), V::OlderCopy},
        {"compacted again", seenCompacted, file(7, 2, 3, {{1, 300}, {2, 41}}), V::Compacted},
        {"compacted again from another earlier file", seenCompacted, file(7, 2, 3, {{1, 250}, {2, 41}}), V::OlderCopy},
        // A station on a file before its upgrade knows no id: the id given in place, and a
        // compaction that gave one, are followed.
        {"the id given in place", file(0, 0, 40), file(7, 0, 41), V::Same},
        {"compacted and given an id", file(0, 0, 40), file(7, 1, 2, {{1, 40}}), V::Compacted},
    };
    for (const auto& k : cases)
        EXPECT_EQ(db::judgeFile(k.seen, k.now), k.verdict) << k.what;

    // The write marks: the file holds the newest the station saw, under its number.
    using db::WriteMark;
    const auto marked = [](db::FileIdentity f, std::optional<WriteMark> newest, qint64 oldest = 1,
                           std::optional<WriteMark> asked = std::nullopt) {
        f.newest = newest;
        f.oldestMark = oldest;
        f.asked = asked;
        return f;
    };
    const db::FileIdentity sawMark = marked(seen, WriteMark{12, 111});
    const WriteMark itsMark{12, 111};
    const struct {
        const char* what;
        db::FileIdentity now;
        V verdict;
    } markCases[] = {
        {"holds the mark seen as its newest", marked(file(7, 0, 40), itsMark, 1, itsMark), V::Same},
        {"written since", marked(file(7, 0, 45), WriteMark{14, 5}, 1, itsMark), V::Same},
        {"compacted since", marked(file(7, 1, 2, {{1, 41}}), WriteMark{13, 4}, 1, itsMark), V::Compacted},
        {"went on by itself", marked(file(7, 0, 60), WriteMark{15, 9}, 1, WriteMark{12, 222}), V::OtherCopy},
        {"put back and written once more", marked(file(7, 0, 40), WriteMark{12, 333}, 1, WriteMark{12, 333}), V::OtherCopy},
        // A copy as far on by its counter that lacks the mark seen went on by writes elsewhere.
        {"ends before the mark seen", marked(file(7, 0, 41), WriteMark{11, 7}), V::OtherCopy},
        {"holds no mark", file(7, 0, 41), V::OtherCopy},
        {"ends before the mark seen, and the counter went back", marked(file(7, 0, 39), WriteMark{11, 7}), V::OlderCopy},
        {"holds no mark, and the counter went back", file(7, 0, 39), V::OlderCopy},
        {"compacted from what was seen, without the mark seen", marked(file(7, 1, 2, {{1, 41}}), WriteMark{11, 4}),
         V::OtherCopy},
        {"another database", marked(file(8, 0, 99), WriteMark{12, 111}, 1, itsMark), V::OtherDatabase},
        {"keeps no mark as old: the counter decides", marked(file(7, 0, 45), WriteMark{5000, 1}, 900), V::Same},
        {"keeps no mark as old, and the counter went back", marked(file(7, 0, 39), WriteMark{5000, 1}, 900), V::OlderCopy},
    };
    for (const auto& k : markCases)
        EXPECT_EQ(db::judgeFile(sawMark, k.now), k.verdict) << k.what;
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
        // A write of its own, a write transaction, and one that waits for another station's lock
        // (an evaluation run): the cause is no lock, so it is told at once, with no wait.
        enum class Write { Alone, InTransaction, WaitingForALock };
        for (const Write how : {Write::Alone, Write::InTransaction, Write::WaitingForALock}) {
            int waits = 0;
            try {
                std::optional<db::Transaction> t;
                if (how == Write::InTransaction)
                    t.emplace(c);
                else if (how == Write::WaitingForALock)
                    t.emplace(c, [&waits] { ++waits; });
                c.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Nachher')"));
                FAIL() << "written";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.code(), k.code);
                EXPECT_EQ(e.message(), QString::fromUtf8(k.sentence) + QStringLiteral("\r\n") + QDir::toNativeSeparators(path));
            }
            EXPECT_EQ(waits, 0);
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

namespace {

// A copy of the database that went on with more writes than the station saw (a laptop's, put back
// later): it holds the station's marks, and more.
QString newerCopy(const QString& path)
{
    const QString copy = QFileInfo(path).dir().filePath(QStringLiteral("Neuer.mdb"));
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(path, copy));
    Connection laptop(copy);
    for (int row = 1; row <= 20; ++row)
        writeRow(laptop, QStringLiteral("Laptop %1 ").arg(row) + QString(200, QLatin1Char('y')));
    return copy;
}

// A laptop's copy of the database, taken at `split`, that went on by as many writes as the file
// since: its header is the file's but for the mark of its last write.
QString copyWrittenAsOften(const QString& path, const QString& split)
{
    return testenv::copyWrittenAsOften(split, path, QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Laptop')"));
}

// The same, its writes made by another program: it holds no mark past the split.
QString copyWrittenAsOftenElsewhere(const QString& path, const QString& split)
{
    return testenv::copyWrittenAsOften(split, path, QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Laptop')"), true);
}

// What each case puts in the database's place, and how.
struct Intruder {
    const char* what;
    // The file put in place, made before the write (none: the file is deleted); `split` is a copy of
    // the database taken before the station's last write.
    std::function<QString(const QString& path, const QString& split)> make;
    bool copied; // copied over the file in place, as `cp` does; else renamed into place
    int code;    // the refusal the station reads
    // Another station opens the file once it is in place (while the save's journal stands beside it).
    bool opened = false;
};

void putInPlace(const Intruder& i, const QString& from, const QString& path)
{
    if (from.isEmpty())
        QFile::remove(path);
    else if (i.copied)
        testenv::copyOver(from, path);
    else
        db::replaceFile(from, path);
}

// Another station opens the file and reads from it.
void openedByAnotherStation(const QString& path)
{
    Connection other(path);
    other.scalar(QStringLiteral("SELECT count(*) FROM schuetzen"));
}

// The file in place is sound (none is, when it was deleted).
void expectSoundFileInPlace(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    Connection check(path, Connection::Mode::ReadOnly);
    EXPECT_TRUE(db::integrityProblems(check).isEmpty()) << db::integrityProblems(check).join(u'|').toStdString();
}

// A station on a fresh database that has written a row, a copy of the database from before that
// write beside it; the station's cache 10 pages unless it keeps its own.
struct StationWithSplit {
    QString path;
    QString split;
    std::shared_ptr<Connection> station;
};
StationWithSplit stationWithSplit(bool ownCache)
{
    StationWithSplit s;
    s.path = makeDatabase(50);
    s.split = QFileInfo(s.path).dir().filePath(QStringLiteral("Sicherung.mdb"));
    EXPECT_TRUE(QFile::copy(s.path, s.split));
    s.station = Connection::open(s.path);
    writeRow(*s.station, QStringLiteral("Vorher"));
    if (!ownCache)
        s.station->executeScript(QStringLiteral("PRAGMA cache_size = 10"));
    return s;
}

// Runs the save: it goes in when nothing refuses it (code 0); otherwise it is refused with `code`
// and the file in place stays as it was put there (`inPlace`, its hash).
void saveOrRefusal(const std::function<void()>& save, int code, const QString& path, const QByteArray& inPlace)
{
    if (code == 0) {
        save();
        return;
    }
    try {
        save();
        ADD_FAILURE() << "told saved";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), code) << e.message().toStdString();
    }
    EXPECT_EQ(testenv::fileHash(path), inPlace) << "the file in place is not written";
}

} // namespace

// COMMIT syncs the journal, writes the pages and syncs the file after the look before it: a backup
// renamed over the file or the file deleted in that stretch takes the rows into a file no longer
// under the path, and a copy written over the file in place would get pages of both (a laptop's copy
// that went on by as many writes has the very header the station judged, but for the mark). The
// look after COMMIT tells the write as failed, with the path; a copy in place takes none of the
// pages; another station that opens the file meanwhile does not play the save's journal into it;
// the next write is judged on the file in place (a newer copy of the same database takes it).
TEST(WriteMarks, AFileReplacedWhileCommitWritesIsToldAsAFailedWrite)
{
    const auto backupOf = [](const QString&, const QString& backup) { return backup; };
    const Intruder intruders[] = {
        {"the backup renamed over it", backupOf, false, db::kFileOlderCopy},
        {"the backup renamed over it, and another station opens it", backupOf, false, db::kFileOlderCopy, true},
        {"deleted", [](const QString&, const QString&) { return QString(); }, false, db::kFileGone},
        {"the backup copied over it", backupOf, true, db::kFileOlderCopy},
        {"a newer copy renamed over it", [](const QString& path, const QString&) { return newerCopy(path); }, false,
         db::kFileReplaced},
        {"a newer copy copied over it", [](const QString& path, const QString&) { return newerCopy(path); }, true,
         db::kFileReplaced},
        {"a copy that went on by as many writes copied over it", copyWrittenAsOften, true, db::kFileOtherCopy},
        {"a copy that went on by as many writes renamed over it, and another station opens it", copyWrittenAsOften, false,
         db::kFileOtherCopy, true},
        {"a copy that went on by as many writes of another program copied over it", copyWrittenAsOftenElsewhere, true,
         db::kFileOtherCopy},
    };
    const struct {
        const char* what;
        std::function<void(Connection&)> write;
    } writes[] = {
        {"in a transaction",
         [](Connection& c) {
             db::Transaction t(c);
             for (int row = 1; row <= 5; ++row)
                 c.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES (?)"), {QStringLiteral("Zeile %1").arg(row)});
             t.commit();
         }},
        {"outside a transaction",
         [](Connection& c) { c.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Zeile')")); }},
    };
    for (const bool atJournalSync : {false, true})
    for (const auto& w : writes) {
        for (const Intruder& i : intruders) {
            SCOPED_TRACE(std::string(atJournalSync ? "at the journal's sync, " : "at the first page, ") + w.what + ", " + i.what);
            const QString path = makeDatabase(50);
            const QString backup = QFileInfo(path).dir().filePath(QStringLiteral("Sicherung.mdb"));
            ASSERT_TRUE(QFile::copy(path, backup));
            const std::shared_ptr<Connection> station = Connection::open(path);
            writeRow(*station, QStringLiteral("Vorher"));
            const QString from = i.make(path, backup);
            QByteArray inPlace;
            bool inCommit = false;
            testenv::OnFirstPageWritten hook(station, [&] {
                inCommit = !station->inTransaction();
                putInPlace(i, from, path);
                inPlace = testenv::fileHash(path);
                if (i.opened) {
                    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-journal")));
                    openedByAnotherStation(path);
                }
            }, true, 0, atJournalSync ? db::PageMoment::JournalSync : db::PageMoment::BeforeLook);
            try {
                w.write(*station);
                ADD_FAILURE() << "told written";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.code(), i.code) << e.message().toStdString();
                EXPECT_EQ(e.message(), db::DbError::sentenceFor(i.code) + QStringLiteral("\r\n") + QDir::toNativeSeparators(path));
            }
            ASSERT_TRUE(hook.fired());
            EXPECT_TRUE(inCommit);
            EXPECT_FALSE(station->inTransaction());
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
            EXPECT_EQ(testenv::fileHash(path), inPlace) << "the file in place is not written";
            expectSoundFileInPlace(path);
            if (i.code == db::kFileReplaced) {
                writeRow(*station, QStringLiteral("Danach"));
                EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT count(*) FROM schuetzen WHERE instr(namen, 'Laptop') = 1 OR namen = 'Danach'")),
                          QStringList{"21"});
                expectSoundFileInPlace(path);
            } else {
                EXPECT_THROW(writeRow(*station, QStringLiteral("Danach")), db::DbError);
                EXPECT_EQ(testenv::fileHash(path), inPlace);
            }
        }
    }
}

// A copy caught while it writes the file in place (`cp` truncates the file, then writes it from its
// first bytes to its last) holds no database yet, or pages that do not hold together: the save is
// told as failed because the file was replaced, not as a file of another database or a damaged one,
// whether the copy is caught by the look at the file under the write lock or while COMMIT writes.
TEST(WriteMarks, ACopyCaughtWhileItWritesTheFileIsToldAsAReplacedFile)
{
    const struct {
        const char* what;
        qint64 bytes; // of the laptop's copy written so far
    } copies[] = {
        {"truncated, nothing written yet", 0},
        {"its first pages written", 3 * 4096},
    };
    for (const bool underTheLock : {false, true}) {
        for (const auto& k : copies) {
            SCOPED_TRACE(std::string(underTheLock ? "at the look under the write lock, " : "at the COMMIT's first page, ")
                         + k.what);
            const QString path = makeDatabase(200);
            const QString split = QFileInfo(path).dir().filePath(QStringLiteral("Sicherung.mdb"));
            ASSERT_TRUE(QFile::copy(path, split));
            const std::shared_ptr<Connection> station = Connection::open(path);
            writeRow(*station, QStringLiteral("Vorher"));
            const QString laptop = copyWrittenAsOften(path, split);
            QByteArray inPlace;
            const auto copyBegun = [&] {
                testenv::copyOverPart(laptop, path, 0, k.bytes);
                inPlace = testenv::fileHash(path);
            };
            std::optional<testenv::OnFirstPageWritten> atPage;
            std::optional<testenv::BeforeStatement> atLook;
            if (underTheLock)
                atLook.emplace(station, QStringLiteral("BEGIN IMMEDIATE"), copyBegun);
            else
                atPage.emplace(station, copyBegun);
            try {
                writeRow(*station, QStringLiteral("Zeile"));
                ADD_FAILURE() << "told saved";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.code(), db::kFileReplaced) << e.message().toStdString();
            }
            ASSERT_TRUE(underTheLock ? atLook->fired() : atPage->fired());
            EXPECT_EQ(testenv::fileHash(path), inPlace) << "the file in place is not written";
        }
    }
}

// A save too large for its page cache writes pages into the file before COMMIT, the header with its
// change counter among them. It is judged by exactly the header it wrote, and the first page it
// writes is a header with its own mark: a newer copy of the same database (a change counter above
// the one judged), a laptop's copy that went on by as many writes (the header judged but for the
// mark), or a copy of the very state judged taken just before the save, copied over the file in
// place or renamed into place while it writes, is refused and takes none of its pages, and the copy
// stays sound; with nothing put in place, the save goes in whole. The same with the connection's
// own cache, which a save of tens of thousands of rows overflows.
TEST(WriteMarks, ASaveThatWritesPagesBeforeCommitIsJudgedByTheHeaderItWrote)
{
    const auto newer = [](const QString& path, const QString&) { return newerCopy(path); };
    // The file as the save judges it.
    const auto judgedState = [](const QString& path, const QString&) {
        const QString copy = QFileInfo(path).dir().filePath(QStringLiteral("Vorher.mdb"));
        EXPECT_TRUE(QFile::copy(path, copy));
        return copy;
    };
    const struct {
        Intruder intruder;
        int afterPages; // the pages the save has written when the file is put in place
        bool ownCache;  // tried with the connection's own cache too
        bool atJournalSync = false; // put in place while the journal is synced ahead of that page
    } cases[] = {
        {{"nothing put in place", {}, false, 0}, 0, true},
        {{"a newer copy copied over it", newer, true, db::kFileReplaced}, 0, false},
        {{"a newer copy renamed over it", newer, false, db::kFileReplaced}, 0, false},
        {{"a copy that went on by as many writes copied over it", copyWrittenAsOften, true, db::kFileOtherCopy}, 0, true},
        {{"a copy that went on by as many writes copied over it once pages were written", copyWrittenAsOften, true,
          db::kFileOtherCopy},
         8, false},
        {{"the very state judged copied over it once pages were written", judgedState, true, db::kFileReplaced}, 8, true},
        {{"the very state judged renamed over it once pages were written, and another station opens it", judgedState, false,
          db::kFileReplaced, true},
         8, false},
        {{"a copy that went on by as many writes copied over it at the journal's sync", copyWrittenAsOften, true,
          db::kFileOtherCopy},
         0, true, true},
    };
    for (const bool ownCache : {false, true}) {
        // Rows of 2 KB with their index entries: some 80 MB overflow the connection's own 64 MB.
        const int rows = ownCache ? 40000 : 2000;
        const int length = ownCache ? 1000 : 60;
        for (const auto& k : cases) {
            if (ownCache && !k.ownCache)
                continue;
            const Intruder& i = k.intruder;
            SCOPED_TRACE(std::string(ownCache ? "the connection's own cache, " : "a cache of 10 pages, ") + i.what);
            const auto [path, split, station] = stationWithSplit(ownCache);
            const QString from = i.make ? i.make(path, split) : QString();
            QByteArray inPlace;
            bool beforeCommit = false;
            testenv::OnFirstPageWritten hook(
                station,
                [&] {
                    beforeCommit = station->inTransaction();
                    if (i.make)
                        putInPlace(i, from, path);
                    inPlace = testenv::fileHash(path);
                    if (i.opened)
                        openedByAnotherStation(path);
                },
                false, k.afterPages, k.atJournalSync ? db::PageMoment::JournalSync : db::PageMoment::BeforeLook);
            const auto save = [&] {
                db::Transaction t(*station);
                auto insert = station->prepare(QStringLiteral("INSERT INTO schuetzen (namen) VALUES (?)"));
                for (int row = 1; row <= rows; ++row)
                    insert.execute({QStringLiteral("Import %1 ").arg(row) + QString(length, QLatin1Char('z'))});
                t.commit();
            };
            saveOrRefusal(save, i.code, path, inPlace);
            ASSERT_TRUE(hook.fired());
            EXPECT_TRUE(beforeCommit) << "a page written before COMMIT";
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
            expectSoundFileInPlace(path);
            EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT count(*) FROM schuetzen WHERE instr(namen, 'Import') = 1")),
                      QStringList{QString::number(i.code == 0 ? rows : 0)});
        }
    }
}

namespace {

// The mark in the header of the file under the path, as it lies on disk.
std::uint16_t markOnDisk(const QString& path)
{
    QFile f(path);
    const QByteArray header = f.open(QIODevice::ReadOnly) ? f.read(100) : QByteArray();
    return header.size() < 100 ? 0 : db::headerMark(reinterpret_cast<const unsigned char*>(header.constData()));
}

// One statement that inserts `rows` rows of about 2 KB with their index entries.
const QString kInsertMany = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
    " INSERT INTO schuetzen (namen) SELECT 'Import ' || i || ' ' || ? FROM n");

} // namespace

// A save whose first statement alone overflows the page cache (an import's INSERT ... SELECT) may
// not spill a page of it under the header judged: a copy of that very state put over the file next
// would take those pages and the rest of the save. So the first page the save writes comes after a
// header with its mark, also when that statement is the whole save; a copy landing once pages were
// written is refused and stays as it was put there. With a cache of 10 pages and with the
// connection's own, inside a transaction and as a statement alone.
TEST(WriteMarks, ASaveWhoseFirstStatementOverflowsTheCacheWritesNothingBeforeItsMark)
{
    // The file as the save judges it.
    const auto judgedState = [](const QString& path, const QString&) {
        const QString copy = QFileInfo(path).dir().filePath(QStringLiteral("Vorher.mdb"));
        EXPECT_TRUE(QFile::copy(path, copy));
        return copy;
    };
    const Intruder intruders[] = {
        {"nothing put in place", {}, false, 0},
        {"the very state judged copied over it once pages were written", judgedState, true, db::kFileReplaced},
        {"a copy that went on by as many writes copied over it once pages were written", copyWrittenAsOften, true,
         db::kFileOtherCopy},
    };
    const struct {
        const char* what;
        bool alone; // the statement is a write of its own, outside a transaction
    } writes[] = {{"the first statement of a transaction", false}, {"a statement alone", true}};
    for (const bool ownCache : {false, true}) {
        // Some 80 MB overflow the connection's own 64 MB.
        const int rows = ownCache ? 40000 : 2000;
        const int length = ownCache ? 1000 : 60;
        for (const auto& w : writes) {
            for (const Intruder& i : intruders) {
                SCOPED_TRACE(std::string(ownCache ? "the connection's own cache, " : "a cache of 10 pages, ") + w.what + ", "
                             + i.what);
                const auto [path, split, station] = stationWithSplit(ownCache);
                const std::uint16_t judgedMark = markOnDisk(path);
                const QString from = i.make ? i.make(path, split) : QString();
                QByteArray inPlace;
                testenv::OnFirstPageWritten hook(
                    station,
                    [&] {
                        EXPECT_NE(markOnDisk(path), judgedMark) << "a page of the save under the header judged";
                        if (i.make)
                            putInPlace(i, from, path);
                        inPlace = testenv::fileHash(path);
                    },
                    false, 1);
                const auto save = [&] {
                    const db::Params many{rows, QString(length, QLatin1Char('z'))};
                    if (w.alone) {
                        station->execute(kInsertMany, many);
                        return;
                    }
                    db::Transaction t(*station);
                    station->execute(kInsertMany, many);
                    station->execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Import danach')"));
                    t.commit();
                };
                saveOrRefusal(save, i.code, path, inPlace);
                ASSERT_TRUE(hook.fired());
                EXPECT_FALSE(station->inTransaction());
                EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
                expectSoundFileInPlace(path);
                const int saved = rows + (w.alone ? 0 : 1);
                EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT count(*) FROM schuetzen WHERE instr(namen, 'Import') = 1")),
                          QStringList{QString::number(i.code == 0 ? saved : 0)});
            }
        }
    }
}

// The file layer holds that guarantee itself: should SQLite spill a page while the mark is still
// to be set (the spill threshold lowered inside the transaction, as a version of SQLite that ignored
// it would), that page is refused, the save fails and the file stays as judged (SQLite leaves the
// journal of a failed write for the next station to play back: it holds the pages as they are); the
// person reads that the disk and the file are sound and the command can be repeated, and the next
// save goes in whole.
TEST(WriteMarks, APageBeforeTheMarkIsRefusedEvenWhenSQLiteSpillsIt)
{
    const QString path = makeDatabase(50);
    const std::shared_ptr<Connection> station = Connection::open(path);
    writeRow(*station, QStringLiteral("Vorher"));
    station->executeScript(QStringLiteral("PRAGMA cache_size = 10"));
    const QByteArray judged = testenv::fileHash(path);
    try {
        db::Transaction t(*station);
        station->executeScript(QStringLiteral("PRAGMA cache_spill = 1"));
        station->execute(kInsertMany, {2000, QString(60, QLatin1Char('z'))});
        ADD_FAILURE() << "written";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::kWriteHeldBack);
        EXPECT_EQ(e.message(), testenv::U("L'enregistrement a été arrêté avant d'écrire quoi que ce soit dans le fichier: le"
                                          " disque et la banque de données sont intacts. Répétez la commande.\r\n")
                                   + QDir::toNativeSeparators(path));
    }
    EXPECT_FALSE(station->inTransaction());
    EXPECT_EQ(testenv::fileHash(path), judged);
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT count(*) FROM schuetzen")), QStringList{"51"});
    station->execute(kInsertMany, {2000, QString(60, QLatin1Char('z'))});
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
    expectSoundFileInPlace(path);
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT count(*) FROM schuetzen WHERE instr(namen, 'Import') = 1")),
              QStringList{"2000"});
}

// A station killed in the middle of a save leaves its journal beside the file, and the next station
// to open the file plays it back: into the file it was written for (before COMMIT, after pages were
// written; in COMMIT before its first page, or once the header is written), which is then as before
// the save. A journal never goes into another file put in the database's place meanwhile (a backup
// renamed over it, a laptop's copy that went on by as many writes copied over it): that file stays
// as it was put there, for a station that only reads as for one that writes, and the journal is gone.
TEST(WriteMarks, AJournalIsPlayedBackOnlyIntoTheFileItWasWrittenFor)
{
    const struct {
        const char* what;
        bool atCommitOnly;
        int afterPages;
    } deaths[] = {
        {"killed once pages were written before COMMIT", false, 8},
        {"killed in COMMIT before its first page", true, 0},
        {"killed in COMMIT once the header was written", true, 1},
    };
    const Intruder intruders[] = {
        {"nothing put in place", {}, false, 0},
        {"the backup renamed over it", [](const QString&, const QString& backup) { return backup; }, false, 0},
        {"a copy that went on by as many writes copied over it", copyWrittenAsOften, true, 0},
    };
    for (const auto& d : deaths) {
        for (const Intruder& i : intruders) {
            SCOPED_TRACE(std::string(d.what) + ", " + i.what);
            const QString path = makeDatabase(50);
            const QString backup = QFileInfo(path).dir().filePath(QStringLiteral("Sicherung.mdb"));
            ASSERT_TRUE(QFile::copy(path, backup));
            writeRow(*Connection::open(path), QStringLiteral("Vorher"));
            const QByteArray before = testenv::fileHash(path);
            const QString from = i.make ? i.make(path, backup) : QString();
            const auto station = [&] {
                const std::shared_ptr<Connection> killed = Connection::open(path);
                // A small cache writes pages before COMMIT.
                killed->executeScript(QStringLiteral("PRAGMA cache_size = 10"));
                testenv::OnFirstPageWritten hook(killed, [] { ::_exit(0); }, d.atCommitOnly, d.afterPages);
                db::Transaction t(*killed);
                const int rows = d.atCommitOnly ? 5 : 2000;
                for (int row = 1; row <= rows; ++row)
                    killed->execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES (?)"),
                                    {QStringLiteral("Verloren %1 ").arg(row) + QString(60, QLatin1Char('k'))});
                t.commit();
            };
            ASSERT_EQ(exitOfKilledStation(station), 0);
            ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-journal")));
            if (i.make)
                putInPlace(i, from, path);
            const QByteArray inPlace = testenv::fileHash(path);

            if (i.make) {
                EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT count(*) FROM schuetzen WHERE namen = 'Vorher'")), QStringList{"0"})
                    << "a station that only reads reads the file in place";
            }
            openedByAnotherStation(path);
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
            EXPECT_EQ(testenv::fileHash(path), i.make ? inPlace : before);
            EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT count(*) FROM schuetzen WHERE instr(namen, 'Verloren') = 1")),
                      QStringList{"0"});
            expectSoundFileInPlace(path);
        }
    }
}

namespace {

// What SQLite's integrity check finds in the file in place (a file that does not open is damaged).
QStringList damagedInPlace(const QString& path)
{
    try {
        Connection check(path, Connection::Mode::ReadOnly);
        return db::integrityProblems(check);
    } catch (const db::DbError& e) {
        return {e.message()};
    }
}

// The copy put in place (`judged`) is worked on again: it opens, reads as the copy (`count`), takes
// the next save, and no note of a refused save stands beside it any more.
void expectCopyWorkedOnAgain(const QString& path, const QString& judged, const QString& count)
{
    const std::shared_ptr<Connection> after = Connection::open(path);
    EXPECT_EQ(after->scalar(count).toString(), rowsOf(judged, count).value(0));
    writeRow(*after, QStringLiteral("Danach"));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-refused")));
    expectSoundFileInPlace(path);
}

// How every station is refused a file in place that holds what may be part of a refused save: damaged,
// or reading whole, as SQLite's integrity check finds it.
int heldVerdict(const QString& path)
{
    return damagedInPlace(path).isEmpty() ? db::kFileMayHoldRefusedSave : db::kFileHoldsRefusedSave;
}

// Another station opens the file in place and writes into it, and no note of a refused save stands
// beside it.
void expectWorkedOn(const QString& path)
{
    writeRow(*Connection::open(path), QStringLiteral("Danach"));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-refused")));
    expectSoundFileInPlace(path);
}

// Nobody works on the file in place: the refusing station's reads and writes, the reads of a station
// that read it right before (one read alone, several from one snapshot), and another station's
// opening, are refused with `code`.
void expectRefusedToEveryStation(const QString& path, Connection& station, Connection& reader, int code)
{
    const QString count = QStringLiteral("SELECT count(*) FROM schuetzen");
    const std::function<void()> work[] = {
        [&] { reader.scalar(count); },
        [&] {
            db::Transaction snapshot(reader, db::Transaction::Kind::Deferred);
            reader.scalar(count);
        },
        [&] { station.scalar(count); },
        [&] { writeRow(station, QStringLiteral("Danach")); },
        [&] { Connection::open(path); },
    };
    for (const auto& w : work) {
        try {
            w();
            ADD_FAILURE() << "worked on";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code(), code) << e.message().toStdString();
        }
    }
}

} // namespace

// A copy put over the file in place while a save writes takes its time (`cp` truncates the file and
// writes it from its first bytes on), and may land between the station's look at the file and the
// page it then writes. Where a copy of the state judged lands once pages of the save went out, the
// save is refused, and the pages of it that the copy took get back from the save's journal what the
// copy held there: the file in place is the copy as it was put there, byte for byte, once a copy still
// under way is done; the refusal says so and that the save is to be made again, nothing is noted, and
// the file is worked on. Where the copy's own header was written over by the save's (the copy landed
// before the COMMIT's first page, pages having gone out before), the station cannot tell what the copy
// was: the file is noted, every station is refused it (one whose last look, right before, found the
// header the copy has too), until the copy is put in place once more. Where the copy lands before the
// look at a page, the refusal is the one of a replaced file, and nothing is noted.
TEST(WriteMarks, AFileReplacedAfterPagesOfASaveWentOutSaysWhetherItHoldsOneOfThem)
{
    enum class Outcome { Replaced, PutBack, Refused };
    const struct {
        const char* what;
        const char* save; // "rows": five rows in a transaction; "import": 2,000 rows that spill pages;
                          // "update": every row of 3,000 rewritten in place, spilling without growing the file;
                          // "spill": the same after a first change, so that its pages spill before COMMIT
        bool atCommitOnly;
        int afterPages;
        db::PageMoment moment;
        qint64 copied; // bytes of the copy written when the hook runs, the rest after the save; -1: all
        Outcome outcome;
    } cases[] = {
        {"the state judged copied over it between the look and the COMMIT's second page", "rows", true, 1,
         db::PageMoment::AfterLook, -1, Outcome::PutBack},
        {"the state judged copied over it between the look and a page spilled before COMMIT", "import", false, 8,
         db::PageMoment::AfterLook, -1, Outcome::PutBack},
        {"the state judged copied over it between the look and the COMMIT's first page, pages having gone out before",
         "import", true, 0, db::PageMoment::AfterLook, -1, Outcome::Refused},
        {"the same, the pages gone out before having grown nothing", "update", true, 0, db::PageMoment::AfterLook, -1,
         Outcome::Refused},
        {"the state judged copied over it between the look and a page spilled before COMMIT, pages spilled after it",
         "spill", false, 8, db::PageMoment::AfterLook, -1, Outcome::PutBack},
        {"a copy of the state judged begun between the look and the COMMIT's second page", "rows", true, 1,
         db::PageMoment::AfterLook, 8192, Outcome::PutBack},
        {"a copy of the state judged begun between the look and the COMMIT's first page", "rows", true, 0,
         db::PageMoment::AfterLook, 8192, Outcome::Refused},
        {"a copy of the state judged begun before the look at the COMMIT's first page", "rows", true, 0,
         db::PageMoment::BeforeLook, 8192, Outcome::Replaced},
        {"the state judged copied over it before the look at the COMMIT's second page", "rows", true, 1,
         db::PageMoment::BeforeLook, -1, Outcome::Replaced},
    };
    const QString count = QStringLiteral("SELECT count(*) FROM schuetzen");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const bool update = QByteArray(k.save) == "update" || QByteArray(k.save) == "spill";
        const QString path = makeDatabase(update ? 3000 : 50);
        const QString note = path + QStringLiteral("-refused");
        const std::shared_ptr<Connection> station = Connection::open(path);
        writeRow(*station, QStringLiteral("Vorher"));
        if (QByteArray(k.save) != "rows")
            station->executeScript(QStringLiteral("PRAGMA cache_size = 10"));
        // The file as the save judges it, taken just before it.
        const QString judged = QFileInfo(path).dir().filePath(QStringLiteral("Vorher.mdb"));
        ASSERT_TRUE(QFile::copy(path, judged));
        // Another station reads the file right before the save: its last look found the header that a
        // copy of the state judged has.
        const std::shared_ptr<Connection> reader = Connection::open(path);
        reader->scalar(count);
        testenv::OnFirstPageWritten hook(
            station, [&] { testenv::copyOverPart(judged, path, 0, k.copied); }, k.atCommitOnly, k.afterPages, k.moment);
        int code = 0;
        // How SQLite's check finds the file in place once the save is refused, before a copy under way
        // goes on.
        int verdict = 0;
        try {
            db::Transaction t(*station);
            if (update) {
                if (QByteArray(k.save) == "spill")
                    station->execute(QStringLiteral("UPDATE schuetzen SET aktiv = 1 - aktiv WHERE UserID = 1"));
                station->execute(QStringLiteral("UPDATE schuetzen SET aktiv = 1 - aktiv"));
            } else {
                const int rows = QByteArray(k.save) == "rows" ? 5 : 2000;
                for (int row = 1; row <= rows; ++row)
                    station->execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES (?)"),
                                     {QStringLiteral("Import %1 ").arg(row) + QString(60, QLatin1Char('z'))});
            }
            t.commit();
            ADD_FAILURE() << "told saved";
        } catch (const db::DbError& e) {
            code = e.code();
            verdict = heldVerdict(path);
            EXPECT_EQ(e.message(), db::DbError::sentenceFor(code) + QStringLiteral("\r\n") + QDir::toNativeSeparators(path));
        }
        ASSERT_TRUE(hook.fired());
        // The copy goes on to its end.
        if (k.copied >= 0)
            testenv::copyOverPart(judged, path, k.copied);
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
        if (k.outcome != Outcome::Refused) {
            EXPECT_EQ(code, k.outcome == Outcome::PutBack ? db::kFileReplacedDuringSave : db::kFileReplaced);
            EXPECT_EQ(testenv::fileHash(path), testenv::fileHash(judged)) << "the copy as it was";
            EXPECT_FALSE(QFileInfo::exists(note));
            EXPECT_EQ(rowsOf(path, count), rowsOf(judged, count));
            reader->scalar(count);
            expectCopyWorkedOnAgain(path, judged, count);
            continue;
        }
        EXPECT_NE(testenv::fileHash(path), testenv::fileHash(judged)) << "a page of the save in the copy";
        EXPECT_EQ(code, verdict);
        EXPECT_TRUE(QFileInfo::exists(note));
        expectRefusedToEveryStation(path, *station, *reader, code);
        // The copy put in place once more: the file is worked on again, and the note is gone.
        testenv::copyOver(judged, path);
        expectCopyWorkedOnAgain(path, judged, count);
    }
}

// A save writes pages back as the file held them before it: a row set to its own values, an index
// entry of such a row taken out and put in again, beside the row it really changes. A copy of the
// state judged that lands before the look at a page of the COMMIT holds every page written before
// it as the copy had it: the file in place is the copy, byte for byte, and the refusal says so (a
// file replaced), notes nothing, and the copy opens and takes the next save. One that lands between
// the look and a page takes that page: where the page differs from what the copy holds there, it gets
// back what the copy held, and the refusal says so and that the save is to be made again; where it
// does not, nothing of the save is in the copy, and the refusal is the one of a replaced file. Either
// way the file in place is the copy as it was, nothing is noted, and it takes the next save.
TEST(WriteMarks, APageWrittenBackAsTheFileHeldItIsNoTraceOfARefusedSave)
{
    const QString count = QStringLiteral("SELECT count(*) FROM schuetzen WHERE aktiv <> 0");
    // The refusals of landings between the look and a page.
    std::map<int, int> told;
    for (const db::PageMoment moment : {db::PageMoment::BeforeLook, db::PageMoment::AfterLook}) {
        bool hookFired = true;
        for (int page = 1; hookFired; ++page) {
            SCOPED_TRACE(std::string(moment == db::PageMoment::BeforeLook ? "before the look at the COMMIT's page "
                                                                          : "between the look and the COMMIT's page ")
                         + std::to_string(page + 1));
            ASSERT_LE(page, 40) << "the hook never stops firing";
            const QString path = makeDatabase(300);
            const QString note = path + QStringLiteral("-refused");
            const std::shared_ptr<Connection> station = Connection::open(path);
            writeRow(*station, QStringLiteral("Vorher"));
            const QString judged = QFileInfo(path).dir().filePath(QStringLiteral("Vorher.mdb"));
            ASSERT_TRUE(QFile::copy(path, judged));
            testenv::OnFirstPageWritten hook(station, [&] { testenv::copyOver(judged, path); }, true, page, moment);
            const auto save = [&] {
                db::Transaction t(*station);
                station->execute(QStringLiteral("UPDATE schuetzen SET namen = namen, aktiv = aktiv WHERE UserID % 5 = 0"));
                station->execute(QStringLiteral("UPDATE schuetzen SET aktiv = 1 - aktiv WHERE UserID = 150"));
                t.commit();
            };
            try {
                save();
                hookFired = hook.fired();
                EXPECT_FALSE(hookFired) << "told saved";
                continue;
            } catch (const db::DbError& e) {
                ASSERT_TRUE(hook.fired()) << e.message().toStdString();
                if (moment == db::PageMoment::BeforeLook) {
                    EXPECT_EQ(e.code(), db::kFileReplaced) << "a page written before the copy landed";
                } else {
                    EXPECT_TRUE(e.code() == db::kFileReplaced || e.code() == db::kFileReplacedDuringSave)
                        << e.message().toStdString();
                    ++told[e.code()];
                }
            }
            EXPECT_EQ(testenv::fileHash(path), testenv::fileHash(judged)) << "the copy as it was";
            EXPECT_FALSE(QFileInfo::exists(note));
            // The copy in place: it opens, reads as the copy, and takes the next save.
            expectCopyWorkedOnAgain(path, judged, count);
        }
    }
    EXPECT_GT(told[db::kFileReplaced], 0);
    EXPECT_GT(told[db::kFileReplacedDuringSave], 0);
}

// SQLite reuses a page that an earlier save left free without taking it into the journal of the save
// that writes it. A copy of the state judged that takes such a page between the look and the page gets
// back what it held there all the same, as at a page the journal holds: the file in place is the copy
// byte for byte, the refusal says so, nothing is noted, and the copy takes the next save.
TEST(WriteMarks, ACopyOfTheStateJudgedGetsBackWhatItHeldAtAPageThatWasFreeInIt)
{
    const QString count = QStringLiteral("SELECT count(*) FROM schuetzen");
    std::map<int, int> told;
    bool fired = true;
    for (int page = 1; fired; ++page) {
        SCOPED_TRACE("between the look and the COMMIT's page " + std::to_string(page + 1));
        ASSERT_LE(page, 40) << "the hook never stops firing";
        const QString path = makeDatabase(600);
        const std::shared_ptr<Connection> station = Connection::open(path);
        station->execute(QStringLiteral("DELETE FROM schuetzen WHERE UserID > 200"));
        writeRow(*station, QStringLiteral("Vorher"));
        const QString judged = QFileInfo(path).dir().filePath(QStringLiteral("Vorher.mdb"));
        ASSERT_TRUE(QFile::copy(path, judged));
        ASSERT_NE(rowsOf(judged, QStringLiteral("PRAGMA freelist_count")), QStringList{QStringLiteral("0")});
        testenv::OnFirstPageWritten hook(station, [&] { testenv::copyOver(judged, path); }, true, page,
                                         db::PageMoment::AfterLook);
        try {
            db::Transaction t(*station);
            for (int row = 1; row <= 60; ++row)
                station->execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES (?)"),
                                 {QStringLiteral("Neu %1 ").arg(row) + QString(90, QLatin1Char('n'))});
            t.commit();
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.code() == db::kFileReplaced || e.code() == db::kFileReplacedDuringSave)
                << e.message().toStdString();
            ++told[e.code()];
        }
        fired = hook.fired();
        if (!fired)
            continue;
        EXPECT_EQ(testenv::fileHash(path), testenv::fileHash(judged)) << "the copy as it was";
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-refused")));
        expectCopyWorkedOnAgain(path, judged, count);
    }
    EXPECT_GT(told[db::kFileReplacedDuringSave], 0);
}

namespace {

// A database file as a station reads it through SQLite's descriptor: its bytes, or no answer at all
// (a network share that fails a read for a moment).
struct ReadFile {
    sqlite3_file base;
    QByteArray bytes;
    bool answers = true;

    explicit ReadFile(QByteArray content, bool answering)
        : base{&kMethods}
        , bytes(std::move(content))
        , answers(answering)
    {
    }
    static int read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset)
    {
        const auto& f = *reinterpret_cast<ReadFile*>(file);
        if (!f.answers)
            return SQLITE_IOERR_READ;
        std::memset(out, 0, size_t(amount));
        if (offset < f.bytes.size())
            std::memcpy(out, f.bytes.constData() + offset, size_t(std::min<qint64>(amount, f.bytes.size() - offset)));
        return offset + amount <= f.bytes.size() ? SQLITE_OK : SQLITE_IOERR_SHORT_READ;
    }
    static int size(sqlite3_file* file, sqlite3_int64* out)
    {
        const auto& f = *reinterpret_cast<ReadFile*>(file);
        *out = f.bytes.size();
        return f.answers ? SQLITE_OK : SQLITE_IOERR_FSTAT;
    }
    static inline const sqlite3_io_methods kMethods = [] {
        sqlite3_io_methods m{};
        m.iVersion = 1;
        m.xRead = &ReadFile::read;
        m.xFileSize = &ReadFile::size;
        return m;
    }();
};

} // namespace

// The note of a refused save stands while the file holds every page it names, and goes once the file
// holds another one there (the copy put back), whichever verdict it holds. A file that gives no answer
// for a moment says neither: the note stays, with its verdict, and the file stays refused as it was.
TEST(RefusedSaveNote, StandsWhileTheFileCannotBeReadForAMoment)
{
    const QString path = makeDatabase(50);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    QByteArray other = bytes;
    other[pageSize + 200] = char(other[pageSize + 200] ^ 0x5a);
    using Verdict = db::RefusedSaveVerdict;
    const struct {
        const char* what;
        Verdict verdict;
        QByteArray read;
        bool answers;
        bool stands;
    } cases[] = {
        {"the file as noted", Verdict::Damaged, bytes, true, true},
        {"another page in its place", Verdict::Damaged, other, true, false},
        {"no answer", Verdict::Damaged, bytes, false, true},
        {"found whole, the file as noted", Verdict::Whole, bytes, true, true},
        {"found whole, another page in its place", Verdict::Whole, other, true, false},
        {"found whole, no answer", Verdict::Whole, bytes, false, true},
    };
    const QString note = db::refusedSaveNotePath(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(note);
        ReadFile noted(bytes, true);
        db::noteRefusedSave(path, &noted.base,
                            {{pageSize, pageSize, db::pageHash(bytes.constData() + pageSize, pageSize), true}}, c.verdict);
        ASSERT_TRUE(QFileInfo::exists(note));
        ReadFile now(c.read, c.answers);
        const std::optional<Verdict> held = db::heldRefusedSave(path, &now.base);
        EXPECT_EQ(held == std::optional(c.verdict), c.stands);
        EXPECT_EQ(QFileInfo::exists(note), c.stands);
    }
}

// An older backup put in place while a save writes pages back as the file held them: such a page,
// landed in the backup, is no page of the backup, or the backup held those very bytes already, which
// the station cannot tell. It counts the page as the save's: the file is noted by the time the save
// lets go of its lock (a save that waited for it finds the note), and every station is refused it,
// told damaged where SQLite's check finds it so, and otherwise told the older copy it is, where part
// of the save may be; once the backup is put back, it opens.
TEST(WriteMarks, APageWrittenBackIntoAnOlderBackupKeepsEveryStationFromItUntilTheBackupIsPutBack)
{
    // Landings told damaged, and told whole; and the backups put back that had to be kept.
    std::map<bool, int> landed;
    int keptAsItIs = 0;
    bool hookFired = true;
    for (int page = 1; hookFired; ++page) {
        SCOPED_TRACE("between the look and the COMMIT's page " + std::to_string(page + 1));
        ASSERT_LE(page, 40) << "the hook never stops firing";
        const QString path = makeDatabase(300);
        const QString note = path + QStringLiteral("-refused");
        const QString older = QFileInfo(path).dir().filePath(QStringLiteral("Sicherung.mdb"));
        ASSERT_TRUE(QFile::copy(path, older));
        const std::shared_ptr<Connection> station = Connection::open(path);
        // Since the backup, the index pages the save writes back as they are were rewritten otherwise.
        {
            db::Transaction t(*station);
            station->execute(QStringLiteral("UPDATE schuetzen SET namen = namen WHERE UserID % 5 = 0"));
            t.commit();
        }
        testenv::OnFirstPageWritten hook(station, [&] { testenv::copyOver(older, path); }, true, page,
                                         db::PageMoment::AfterLook);
        // Whether the note stands once COMMIT has let go of the lock, before the file is checked.
        bool notedByTheLock = false;
        testenv::AfterStatement committed(station, QStringLiteral("COMMIT"), [&] { notedByTheLock = QFileInfo::exists(note); });
        try {
            db::Transaction t(*station);
            station->execute(QStringLiteral("UPDATE schuetzen SET namen = namen, aktiv = aktiv WHERE UserID % 5 = 0"));
            station->execute(QStringLiteral("UPDATE schuetzen SET aktiv = 1 - aktiv WHERE UserID = 150"));
            t.commit();
            hookFired = hook.fired();
            EXPECT_FALSE(hookFired) << "told saved";
            continue;
        } catch (const db::DbError& e) {
            ASSERT_TRUE(hook.fired()) << e.message().toStdString();
            const bool damaged = !damagedInPlace(path).isEmpty();
            ++landed[damaged];
            EXPECT_EQ(e.code(), damaged ? db::kFileHoldsRefusedSave : db::kFileOlderCopy | db::kMayHoldRefusedSave)
                << e.message().toStdString();
            EXPECT_TRUE(QFileInfo::exists(note));
            EXPECT_TRUE(notedByTheLock);
            try {
                Connection::open(path);
                ADD_FAILURE() << "another station opened the file";
            } catch (const db::DbError& refused) {
                EXPECT_EQ(refused.code(), heldVerdict(path)) << refused.message().toStdString();
            }
            // The backup put back opens; where it held every page noted as its own, the station cannot
            // tell it from the refused file, and the person keeps it.
            testenv::copyOver(older, path);
            try {
                Connection::open(path);
            } catch (const db::DbError& refused) {
                EXPECT_EQ(refused.code(), db::kFileMayHoldRefusedSave) << refused.message().toStdString();
                EXPECT_TRUE(testenv::holdsCopyAsItWas(path, older));
                ++keptAsItIs;
                db::dropRefusedSaveNote(path);
                Connection::open(path);
            }
            EXPECT_FALSE(QFileInfo::exists(note));
        }
    }
    EXPECT_GT(landed[true], 0);
    EXPECT_GT(landed[false], 0);
    EXPECT_LE(keptAsItIs, landed[false]);
}

namespace {

// A copy of another state than the one a save of the station judges: a backup taken before the
// station opened a sheet (which marks a row), or a laptop's copy taken after it that went on there
// (the row given back its value, a shooter added).
enum class OtherState { BackupBeforeTheSheet, LaptopThatWentOn };
struct StationAndCopy {
    QString path;
    std::shared_ptr<Connection> station;
    QString copy;
};
StationAndCopy stationWithCopy(OtherState kind)
{
    StationAndCopy s;
    s.path = makeDatabase(300);
    const QString dir = QFileInfo(s.path).absolutePath();
    s.copy = dir + QStringLiteral("/Sicherung.mdb");
    EXPECT_TRUE(QFile::copy(s.path, s.copy));
    s.station = Connection::open(s.path);
    // The sheet is opened: its row is marked.
    s.station->execute(QStringLiteral("UPDATE print SET verein = 'Offen!' WHERE rowid = 1"));
    if (kind == OtherState::LaptopThatWentOn) {
        s.copy = dir + QStringLiteral("/Laptop.mdb");
        EXPECT_TRUE(QFile::copy(s.path, s.copy));
        Connection laptop(s.copy);
        db::Transaction t(laptop);
        laptop.execute(QStringLiteral("UPDATE print SET verein = 'Anlass' WHERE rowid = 1"));
        laptop.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Laptop')"));
        t.commit();
    }
    return s;
}

} // namespace

// A copy put in place during a save may hold, where the save wrote before the copy landed, the very
// bytes the save wrote there: a backup taken before the sheet was opened holds the row the save gives
// back the value it had then, and a laptop's copy that went on from the state judged holds that row
// as the laptop gave it back too. Landing before the look at a page of the COMMIT, the copy is in place
// byte for byte, and reads whole. Where it holds none of the save's bytes (the save gives the row
// another value), the refusal tells it as what it is (an older copy; this database gone on since),
// nothing is noted, and the copy opens and takes the next save. Where the page written last before the
// landing holds the copy's bytes, the station cannot tell whether that page went into the copy, and
// counts it as the save's: the refusal says that part of the save may be there, and every station is
// refused the file until the copy is put in place once more, which then opens and takes the next save.
TEST(WriteMarks, ACopyThatMayHaveHeldWhatASaveWroteIsRefusedUntilItIsPutBackOnceMore)
{
    const struct {
        const char* what;
        OtherState copy;
        const char* saved; // what the save gives back to the row the sheet's opening marked
        int code;
    } cases[] = {
        {"a backup taken before the sheet was opened, the row given back its value", OtherState::BackupBeforeTheSheet,
         "Anlass", db::kFileOlderCopy},
        {"the same backup, the row given another value", OtherState::BackupBeforeTheSheet, "Ferien", db::kFileOlderCopy},
        {"a laptop's copy that went on and gave the row back its value", OtherState::LaptopThatWentOn, "Anlass",
         db::kFileReplaced},
        {"the same laptop's copy, the row given another value", OtherState::LaptopThatWentOn, "Ferien",
         db::kFileReplaced},
    };
    const QString count = QStringLiteral("SELECT count(*) FROM schuetzen");
    for (const auto& k : cases) {
        // Landings, and those told as possibly holding part of the save.
        int landings = 0;
        int mayHold = 0;
        bool fired = true;
        for (int page = 1; fired; ++page) {
            SCOPED_TRACE(std::string(k.what) + ", before the look at the COMMIT's page " + std::to_string(page + 1));
            ASSERT_LE(page, 40) << "the hook never stops firing";
            const StationAndCopy s = stationWithCopy(k.copy);
            const QString note = s.path + QStringLiteral("-refused");
            testenv::OnFirstPageWritten hook(s.station, [&] { testenv::copyOver(s.copy, s.path); }, true, page,
                                             db::PageMoment::BeforeLook);
            bool held = false;
            try {
                db::Transaction t(*s.station);
                s.station->execute(QStringLiteral("UPDATE print SET verein = ? WHERE rowid = 1"),
                                   {QString::fromLatin1(k.saved)});
                for (int row = 1; row <= 5; ++row)
                    s.station->execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES (?)"),
                                       {QStringLiteral("Blatt %1").arg(row)});
                t.commit();
                fired = hook.fired();
                EXPECT_FALSE(fired) << "told saved";
                continue;
            } catch (const db::DbError& e) {
                ASSERT_TRUE(hook.fired()) << e.message().toStdString();
                ++landings;
                held = QFileInfo::exists(note);
                mayHold += held;
                const int told = !held                        ? k.code
                                 : k.code == db::kFileReplaced ? db::kFileMayHoldRefusedSave
                                                               : k.code | db::kMayHoldRefusedSave;
                EXPECT_EQ(e.code(), told) << e.message().toStdString();
            }
            EXPECT_TRUE(testenv::holdsCopyAsItWas(s.path, s.copy)) << "the copy as it was";
            if (held) {
                // Refused to every station, the copy put back too, which holds that page as its own:
                // nothing tells it from the refused file. The person keeps it.
                for (int putBack = 0; putBack < 2; ++putBack) {
                    if (putBack)
                        testenv::copyOver(s.copy, s.path);
                    try {
                        Connection::open(s.path);
                        ADD_FAILURE() << "another station opened the file";
                    } catch (const db::DbError& e) {
                        EXPECT_EQ(e.code(), db::kFileMayHoldRefusedSave) << e.message().toStdString();
                    }
                }
                db::dropRefusedSaveNote(s.path);
            }
            expectCopyWorkedOnAgain(s.path, s.copy, count);
        }
        EXPECT_GT(landings, 1) << k.what;
        if (QByteArray(k.saved) == "Anlass") {
            EXPECT_GT(mayHold, 0) << k.what;
        } else {
            EXPECT_EQ(mayHold, 0) << k.what;
        }
    }
}

namespace {

// What is put over the file in place while a save writes: a copy of the very state the save judged, a
// backup taken before the station's last save, a laptop's copy of that backup that went on by as many
// writes as the file since (its header the file's but for the mark), or another festival's file (the
// same rows, another database).
enum class Landing { Judged, Backup, Laptop, OtherFestival };

// A station that has saved a row, a station that has read the file since, and the file of `kind`,
// made right before the station's next save.
struct LandingSetUp {
    QString path;
    std::shared_ptr<Connection> station;
    std::shared_ptr<Connection> reader;
    QString copy;
};
LandingSetUp landingOf(Landing kind)
{
    LandingSetUp s;
    s.path = makeDatabase(300);
    const QString dir = QFileInfo(s.path).absolutePath();
    const QString backup = dir + QStringLiteral("/Sicherung.mdb");
    EXPECT_TRUE(QFile::copy(s.path, backup));
    s.station = Connection::open(s.path);
    writeRow(*s.station, QStringLiteral("Vorher"));
    s.reader = Connection::open(s.path);
    s.reader->scalar(QStringLiteral("SELECT count(*) FROM schuetzen"));
    switch (kind) {
    case Landing::Judged:
        s.copy = dir + QStringLiteral("/Vorher.mdb");
        EXPECT_TRUE(QFile::copy(s.path, s.copy));
        break;
    case Landing::Backup:
        s.copy = backup;
        break;
    case Landing::Laptop:
        s.copy = copyWrittenAsOften(s.path, backup);
        break;
    case Landing::OtherFestival:
        s.copy = dir + QStringLiteral("/Fete.mdb");
        EXPECT_TRUE(QFile::copy(makeDatabase(300), s.copy));
        break;
    }
    return s;
}

} // namespace

// A copy put over the file in place while a save changes a value in rows across the table lands at
// any page of its COMMIT, before the look at that page or between the look and the page. A file in
// place that holds a page of the refused save that the copy did not hold is never worked on:
// - a copy of the very state judged gets back from the save's journal what it held at the pages it
//   took; it is the copy as it was put there, byte for byte, the refusal says that the file was
//   replaced (and, where it took a page, that the save is to be made again), nothing is noted, and
//   every station works on it;
// - any other copy (a backup, a laptop's copy, another festival's file) that holds a page as the save
//   wrote it, which the station cannot tell from one the copy held already, is noted: the refusal
//   says what the file is, that part of the save may be in it, and never that the save is to be made
//   again in it; every station is refused it (the refusing one, one that read it right before, one
//   that opens it) until the copy is put back once more, which then opens and takes the next save;
// - a copy that holds none of the save's pages is the copy as it was, told as what it is, and opens.
TEST(WriteMarks, ACopyLandingAtAnyPageOfASaveIsTheCopyAsItWasOrRefusedToEveryStationUntilPutBack)
{
    const struct {
        const char* what;
        Landing kind;
        int code; // what the file in place is, to the refusing station
    } cases[] = {
        {"a copy of the state judged", Landing::Judged, db::kFileReplaced},
        {"a backup taken before the last save", Landing::Backup, db::kFileOlderCopy},
        {"a laptop's copy that went on by as many writes", Landing::Laptop, db::kFileOtherCopy},
        {"another festival's file", Landing::OtherFestival, db::kFileOtherDatabase},
    };
    const QString count = QStringLiteral("SELECT count(*) FROM schuetzen");
    for (const auto& k : cases) {
        // The landings that left the copy as it was, by what they were told, and those refused to
        // every station.
        std::map<int, int> asItWas;
        int refused = 0;
        for (const db::PageMoment moment : {db::PageMoment::BeforeLook, db::PageMoment::AfterLook}) {
            bool fired = true;
            for (int page = 1; fired; ++page) {
                SCOPED_TRACE(std::string(k.what)
                             + (moment == db::PageMoment::BeforeLook ? ", before the look at the COMMIT's page "
                                                                     : ", between the look and the COMMIT's page ")
                             + std::to_string(page + 1));
                ASSERT_LE(page, 40) << "the hook never stops firing";
                const LandingSetUp s = landingOf(k.kind);
                const QString note = s.path + QStringLiteral("-refused");
                testenv::OnFirstPageWritten hook(s.station, [&] { testenv::copyOver(s.copy, s.path); }, true, page,
                                                 moment);
                int code = 0;
                QString message;
                try {
                    db::Transaction t(*s.station);
                    s.station->execute(QStringLiteral("UPDATE schuetzen SET aktiv = 1 - aktiv WHERE UserID % 17 = 0"));
                    t.commit();
                } catch (const db::DbError& e) {
                    code = e.code();
                    message = e.message();
                }
                fired = hook.fired();
                if (!fired) {
                    EXPECT_EQ(code, 0) << message.toStdString();
                    continue;
                }
                EXPECT_EQ(message, db::DbError::sentenceFor(code) + QStringLiteral("\r\n") + QDir::toNativeSeparators(s.path));
                EXPECT_FALSE(QFileInfo::exists(s.path + QStringLiteral("-journal")));
                // Another festival's file is never told to take this festival's save.
                if (k.kind != Landing::Judged) {
                    EXPECT_FALSE(message.contains(QStringLiteral("refaites"))) << message.toStdString();
                }
                if (!QFileInfo::exists(note)) {
                    ++asItWas[code];
                    // The copy of the state judged byte for byte; any other as far as its database
                    // goes (a page written past its end is no part of it).
                    if (k.kind == Landing::Judged) {
                        EXPECT_TRUE(code == db::kFileReplaced || code == db::kFileReplacedDuringSave)
                            << message.toStdString();
                        EXPECT_EQ(testenv::fileHash(s.path), testenv::fileHash(s.copy)) << "the copy as it was";
                    } else {
                        EXPECT_EQ(code, k.code) << message.toStdString();
                        EXPECT_TRUE(testenv::holdsCopyAsItWas(s.path, s.copy)) << "the copy as it was";
                    }
                    expectCopyWorkedOnAgain(s.path, s.copy, count);
                    continue;
                }
                ++refused;
                EXPECT_NE(k.kind, Landing::Judged) << "the copy of the state judged is refused";
                const int held = heldVerdict(s.path);
                EXPECT_EQ(code, held == db::kFileMayHoldRefusedSave && k.code != db::kFileReplaced
                                    ? k.code | db::kMayHoldRefusedSave
                                    : held)
                    << message.toStdString();
                EXPECT_TRUE(QFileInfo::exists(note));
                expectRefusedToEveryStation(s.path, *s.station, *s.reader, held);
                testenv::copyOver(s.copy, s.path);
                expectCopyWorkedOnAgain(s.path, s.copy, count);
            }
        }
        if (k.kind == Landing::Judged) {
            EXPECT_GT(asItWas[db::kFileReplacedDuringSave], 0) << k.what;
            EXPECT_GT(asItWas[db::kFileReplaced], 0) << k.what;
        } else {
            EXPECT_GT(refused, 0) << k.what;
            EXPECT_GT(asItWas[k.code], 0) << k.what;
        }
    }
}

// Station B saves while station A holds the write lock for a save of its own, and a copy lands in A's
// COMMIT, after the look at one of its pages. Where it is a copy of the state both saw, A puts back what
// the copy held before it lets go of the lock, and is told so: B, which asked for the lock meanwhile,
// finds the copy as it was, its save goes into it, and a third station opens it. Where it is a backup
// taken before A's last save, A notes the page it holds before it lets go of the lock, and B looks for
// the note once it has the lock, whether its save is a transaction or a statement alone: B is refused
// alike, nothing of B goes into that file, a third station is refused too, and the backup put back as A
// was told opens and takes B's save.
TEST(WriteMarks, ASaveThatWaitedForTheLockOfARefusedSaveIsRefusedAlike)
{
    const struct {
        const char* what;
        std::function<void(Connection&)> save;
    } saves[] = {
        {"a transaction", [](Connection& c) { writeRow(c, QStringLiteral("Station B")); }},
        {"a statement alone",
         [](Connection& c) { c.execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Station B')")); }},
    };
    const QString ofB = QStringLiteral("SELECT count(*) FROM schuetzen NOT INDEXED WHERE namen = 'Station B'");
    for (const bool backup : {false, true}) {
        for (const auto& k : saves) {
            // A's refusals.
            std::map<int, int> told;
            bool fired = true;
            for (int page = 1; fired; ++page) {
                SCOPED_TRACE(std::string(backup ? "a backup, " : "the state both saw, ") + k.what + ", A's COMMIT's page "
                             + std::to_string(page + 1));
                ASSERT_LE(page, 40) << "the hook never stops firing";
                const QString path = makeDatabase(50);
                const QString note = path + QStringLiteral("-refused");
                const QString copy = QFileInfo(path).dir().filePath(QStringLiteral("Kopie.mdb"));
                if (backup) {
                    ASSERT_TRUE(QFile::copy(path, copy));
                }
                const std::shared_ptr<Connection> a = Connection::open(path);
                const std::shared_ptr<Connection> b = Connection::open(path);
                writeRow(*a, QStringLiteral("Vorher"));
                EXPECT_EQ(b->scalar(QStringLiteral("SELECT count(*) FROM schuetzen WHERE namen = 'Vorher'")).toInt(), 1);
                if (!backup) {
                    ASSERT_TRUE(QFile::copy(path, copy));
                }

                int refusal = 0;
                testenv::BeforeStatement waits(b, QStringLiteral("BEGIN IMMEDIATE"), [&] {
                    testenv::OnFirstPageWritten hook(a, [&] { testenv::copyOver(copy, path); }, true, page,
                                                     db::PageMoment::AfterLook);
                    try {
                        writeRow(*a, QStringLiteral("Station A"));
                    } catch (const db::DbError& e) {
                        refusal = e.code();
                    }
                    fired = hook.fired();
                });
                const auto saveB = [&](Connection& station) {
                    try {
                        k.save(station);
                        return 0;
                    } catch (const db::DbError& e) {
                        return e.code();
                    }
                };
                const int refusedB = saveB(*b);
                ASSERT_TRUE(waits.fired());
                if (!fired) {
                    EXPECT_EQ(refusal, 0);
                    EXPECT_EQ(refusedB, 0);
                    continue;
                }
                ++told[refusal];
                if (!backup) {
                    EXPECT_EQ(refusal, db::kFileReplacedDuringSave);
                    EXPECT_EQ(refusedB, 0);
                    EXPECT_EQ(rowsOf(path, ofB), QStringList{"1"});
                    expectWorkedOn(path);
                    continue;
                }
                const int held = heldVerdict(path);
                EXPECT_EQ(refusal, held == db::kFileMayHoldRefusedSave ? db::kFileOlderCopy | db::kMayHoldRefusedSave : held);
                EXPECT_EQ(refusedB, held);
                EXPECT_TRUE(QFileInfo::exists(note));
                EXPECT_NE(testenv::fileHash(path), testenv::fileHash(copy));
                EXPECT_EQ(rowsOf(path, ofB), QStringList{"0"});
                try {
                    Connection::open(path);
                    ADD_FAILURE() << "a third station opened the file";
                } catch (const db::DbError& e) {
                    EXPECT_EQ(e.code(), held) << e.message().toStdString();
                }

                testenv::copyOver(copy, path);
                EXPECT_EQ(saveB(*Connection::open(path)), 0);
                EXPECT_EQ(rowsOf(path, ofB), QStringList{"1"});
                EXPECT_FALSE(QFileInfo::exists(note));
                expectSoundFileInPlace(path);
            }
            if (backup) {
                EXPECT_GT(told[db::kFileHoldsRefusedSave] + told[db::kFileOlderCopy | db::kMayHoldRefusedSave], 0) << k.what;
            } else {
                EXPECT_GT(told[db::kFileReplacedDuringSave], 0) << k.what;
            }
        }
    }
}

// A station killed in the middle of a refused save leaves no file in place that holds part of it for a
// station to work on. A copy of the state it judged gets back what it held at the pages the save wrote
// into it, before the station lets go of its journal (COMMIT has run through, or the save refused
// before its COMMIT was rolled back) or as soon as the look at a page finds the copy; and where the
// station dies before that look, its journal, left beside the file, is played back by the next
// station, which makes the file that copy again. In a copy of another state (a laptop's copy), the
// station has noted the page it holds, from the look that found the copy on, without a verdict, and
// its journal, written for another file, is dropped: the next station to open the file checks it, as
// every station after it does, and each is refused it, though the quick check of an opening would not
// find a thing, until the copy is put back, which opens.
TEST(WriteMarks, AStationKilledWhileItsSaveIsRefusedHasLeftItsNote)
{
    enum class Copy { Judged, Laptop };
    enum class Death { AtStatementEnd, BeforeTheLookThatFindsIt, AfterTheLookThatFindsIt };
    const struct {
        const char* what;
        Copy copy;
        int rows; // 5: a save whose COMMIT writes every page; 2,000: one that spills pages before it
        bool atCommitOnly;
        int afterPages;
        Death death;
        const char* last = nullptr; // the statement at whose end the station is killed
    } deaths[] = {
        {"the state judged landed in COMMIT, killed once COMMIT has run through", Copy::Judged, 5, true, 1,
         Death::AtStatementEnd, "COMMIT"},
        {"the state judged landed before COMMIT, killed once the save is rolled back", Copy::Judged, 2000, false, 8,
         Death::AtStatementEnd, "ROLLBACK"},
        {"the state judged landed in COMMIT, killed at the page whose look would have found it", Copy::Judged, 5, true,
         1, Death::BeforeTheLookThatFindsIt},
        {"the state judged landed in COMMIT, killed at the page after the one whose look found it", Copy::Judged, 5,
         true, 1, Death::AfterTheLookThatFindsIt},
        {"a laptop's copy landed in COMMIT, killed at the page after the one whose look found it", Copy::Laptop, 5, true,
         1, Death::AfterTheLookThatFindsIt},
    };
    for (const auto& d : deaths) {
        SCOPED_TRACE(d.what);
        const QString path = makeDatabase(50);
        const QString note = path + QStringLiteral("-refused");
        const QString journal = path + QStringLiteral("-journal");
        const QString split = QFileInfo(path).dir().filePath(QStringLiteral("Sicherung.mdb"));
        ASSERT_TRUE(QFile::copy(path, split));
        // The file put in place, made just before the save.
        const QString copy = QFileInfo(path).dir().filePath(QStringLiteral("Vorher.mdb"));
        const auto station = [&] {
            const std::shared_ptr<Connection> killed = Connection::open(path);
            writeRow(*killed, QStringLiteral("Vorher"));
            killed->executeScript(QStringLiteral("PRAGMA cache_size = 10"));
            if (!QFile::copy(d.copy == Copy::Laptop ? copyWrittenAsOften(path, split) : path, copy))
                ::_exit(4);
            const auto die = [] { ::_exit(0); };
            testenv::OnFirstPageWritten hook(
                killed,
                [&] {
                    testenv::copyOver(copy, path);
                    if (d.death == Death::BeforeTheLookThatFindsIt)
                        killed->beforeNextPageWrite(die, true);
                    // The next page's look finds the copy; the station dies at the page after it.
                    if (d.death == Death::AfterTheLookThatFindsIt)
                        killed->beforeNextPageWrite([&] { killed->beforeNextPageWrite(die, true); }, true);
                },
                d.atCommitOnly, d.afterPages, db::PageMoment::AfterLook);
            std::optional<testenv::AfterStatement> dies;
            if (d.last)
                dies.emplace(killed, QString::fromLatin1(d.last), die);
            db::Transaction t(*killed);
            for (int row = 1; row <= d.rows; ++row)
                killed->execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES (?)"),
                                {QStringLiteral("Import %1 ").arg(row) + QString(60, QLatin1Char('z'))});
            t.commit();
        };
        ASSERT_EQ(exitOfKilledStation(station), 0);
        EXPECT_EQ(QFileInfo::exists(note), d.copy == Copy::Laptop);
        EXPECT_EQ(QFileInfo::exists(journal), d.death != Death::AtStatementEnd);
        if (d.death == Death::AtStatementEnd) {
            EXPECT_EQ(testenv::fileHash(path), testenv::fileHash(copy)) << "the copy as it was";
        }
        const int held = d.copy == Copy::Laptop ? heldVerdict(path) : 0;
        // Two stations, one after the other, tell the file alike.
        for (int opening = 0; opening < 2; ++opening) {
            try {
                Connection::open(path)->scalar(QStringLiteral("SELECT count(*) FROM schuetzen"));
                EXPECT_EQ(held, 0) << "opened";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.code(), held) << e.message().toStdString();
            }
        }
        EXPECT_EQ(QFileInfo::exists(note), held != 0);
        if (held)
            testenv::copyOver(copy, path);
        EXPECT_EQ(testenv::fileHash(path), testenv::fileHash(copy)) << "the copy as it was";
        expectWorkedOn(path);
        EXPECT_FALSE(QFileInfo::exists(journal));
    }
}

// A backup of the state the station saw copied over the file while a statement reads it (`cp`
// truncates the file and writes it from its first bytes on): the statement reads pages the copy has
// not written yet. It is told as a file replaced while it ran, as the look before a write tells such
// a copy, not as a damaged database that is to be repaired: the file in place is the copy, whole
// once written, and the station reads and writes it then. A read outside a transaction, a statement
// alone that deletes rows, a delete in a transaction, and the look of a write under its lock alike; a
// copy that sets the file's size first (as some copy tools do), and the first read of a station
// after another station compacted the file, which the station follows for that read, alike.
TEST(WriteMarks, ACopyCaughtWhileAStatementReadsIsToldAsAReplacedFile)
{
    enum class Hook { Step, Row, Lock };
    const auto read = [](Connection& c) { c.scalar(QStringLiteral("SELECT sum(length(namen)) FROM schuetzen")); };
    const struct {
        const char* what;
        Hook hook;
        std::function<void(Connection&)> run;
        bool sized = false;     // the copy sets the file's size first
        bool compacted = false; // another station compacted the file after this one wrote into it
    } statements[] = {
        {"a read outside a transaction", Hook::Step, read},
        {"a read outside a transaction, the copy's size set first", Hook::Step, read, true},
        {"the first read after another station compacted the file, the copy's size set first", Hook::Step, read, true,
         true},
        {"a statement alone that deletes rows", Hook::Row,
         [](Connection& c) { c.execute(QStringLiteral("DELETE FROM schuetzen WHERE aktiv = 0")); }},
        {"a delete in a transaction", Hook::Row,
         [](Connection& c) {
             db::Transaction t(c);
             c.execute(QStringLiteral("DELETE FROM schuetzen WHERE aktiv = 0"));
             t.commit();
         }},
        // The copy lands while the write waits for its lock, and the look under the lock reads it.
        {"a write that looks at the file under its lock", Hook::Lock,
         [](Connection& c) { writeRow(c, QStringLiteral("Danach")); }, true},
    };
    constexpr qint64 kCopied = 16384;
    const QString count = QStringLiteral("SELECT count(*) FROM schuetzen");
    for (const auto& k : statements) {
        SCOPED_TRACE(k.what);
        const QString path = makeDatabase(3000);
        writeRow(*Connection::open(path), QStringLiteral("Vorher"));
        // A station that has read only what opening it reads (and written a row, before another
        // station compacted the file).
        const std::shared_ptr<Connection> station = Connection::open(path);
        if (k.compacted) {
            writeRow(*station, QStringLiteral("Station"));
            db::compactDatabase(path, {compactionTemp(path), {}, {}});
        }
        const QString backup = QFileInfo(path).dir().filePath(QStringLiteral("Sicherung.mdb"));
        ASSERT_TRUE(QFile::copy(path, backup));
        // A copy that sets the file's size first reads as whole by its size.
        const auto copy = [&, sized = k.sized] {
            testenv::copyOverPart(backup, path, 0, kCopied);
            if (sized)
                QFile::resize(path, QFileInfo(backup).size());
        };
        std::unique_ptr<testenv::MidStatement> step;
        std::unique_ptr<testenv::OnFirstRowWritten> row;
        std::unique_ptr<testenv::BeforeStatement> lock;
        if (k.hook == Hook::Step)
            step = std::make_unique<testenv::MidStatement>(station, 2000, copy);
        else if (k.hook == Hook::Row)
            row = std::make_unique<testenv::OnFirstRowWritten>(station, QStringLiteral("schuetzen"), copy);
        else
            lock = std::make_unique<testenv::BeforeStatement>(station, QStringLiteral("BEGIN IMMEDIATE"), copy);
        try {
            k.run(*station);
            ADD_FAILURE() << "ran through";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code(), db::kFileReplaced) << e.message().toStdString();
            EXPECT_EQ(e.message(), db::DbError::sentenceFor(db::kFileReplaced) + QStringLiteral("\r\n")
                                       + QDir::toNativeSeparators(path));
        }
        ASSERT_TRUE(step ? step->fired() : row ? row->fired() : lock->fired());
        step.reset();
        row.reset();
        lock.reset();
        // The copy goes on to its end: the file in place is the backup, and the station works on it.
        testenv::copyOverPart(backup, path, kCopied);
        EXPECT_EQ(testenv::fileHash(path), testenv::fileHash(backup));
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-refused")));
        try {
            EXPECT_EQ(station->scalar(count).toString(), rowsOf(backup, count).value(0));
            k.run(*station);
        } catch (const db::DbError& e) {
            ADD_FAILURE() << "the copy in place is not read: " << e.message().toStdString();
        }
        expectSoundFileInPlace(path);
    }
}

// A backup taken before the station's last save takes a page of a save written between the look and
// that page, and is refused to every station. Where the page holds together with the rest of the file
// (the save wrote rows longer and back again, so that they lie elsewhere in their page, and the file in
// place reads as the backup, row for row), the refusal says what the file is and that part of the save
// may be in it; where it does not (rows added to the table, not to its index), that the file is
// damaged. Each verdict is SQLite's integrity check of the file in place. The note, written before that
// check, is left without a verdict by a station killed before the check: the next station checks the
// file itself and tells it alike. While another station locks the file, a station that meets such a
// note says that it cannot check the file now, never that it is damaged, whether it reads, writes or
// opens it (once the lock outlasts its wait for it), and checks it at its next step.
TEST(WriteMarks, AFileThatHoldsAPageOfARefusedSaveIsToldDamagedOnlyWhereItIs)
{
    const struct {
        const char* what;
        QStringList statements;
        bool sameRows; // the file that took a page of it reads as the backup
        int expected;  // the verdict found at one page at least
    } saves[] = {
        {"rows written longer and back",
         {QStringLiteral("UPDATE schuetzen SET namen = namen || 'verlängert' WHERE UserID % 7 = 0"),
          QStringLiteral("UPDATE schuetzen SET namen = substr(namen, 1, length(namen) - 10) WHERE UserID % 7 = 0")},
         true, db::kFileMayHoldRefusedSave},
        {"rows added",
         {QStringLiteral("INSERT INTO schuetzen (namen, aktiv) SELECT namen || ' bis', aktiv FROM schuetzen WHERE UserID % 9 = 0")},
         false, db::kFileHoldsRefusedSave},
    };
    const QString count = QStringLiteral("SELECT count(*) FROM schuetzen");
    for (const auto& k : saves) {
        std::map<int, int> told;
        bool fired = true;
        for (int page = 1; fired; ++page) {
            SCOPED_TRACE(std::string(k.what) + ", between the look and the COMMIT's page " + std::to_string(page + 1));
            ASSERT_LE(page, 60) << "the hook never stops firing";
            const QString path = makeDatabase(300);
            const QString note = path + QStringLiteral("-refused");
            const QString older = QFileInfo(path).dir().filePath(QStringLiteral("Sicherung.mdb"));
            ASSERT_TRUE(QFile::copy(path, older));
            const std::shared_ptr<Connection> station = Connection::open(path);
            writeRow(*station, QStringLiteral("Vorher"));
            testenv::OnFirstPageWritten hook(station, [&] { testenv::copyOver(older, path); }, true, page,
                                             db::PageMoment::AfterLook);
            // The note as the refused save leaves it before it checks the file.
            QByteArray unchecked;
            testenv::AfterStatement committed(station, QStringLiteral("COMMIT"), [&] {
                QFile written(note);
                if (written.open(QIODevice::ReadOnly))
                    unchecked = written.readAll();
            });
            int code = 0;
            try {
                db::Transaction t(*station);
                for (const QString& statement : k.statements)
                    station->execute(statement);
                t.commit();
            } catch (const db::DbError& e) {
                code = e.code();
            }
            fired = hook.fired();
            if (!fired) {
                EXPECT_EQ(code, 0);
                continue;
            }
            // A page written past the end of the database the backup's header describes is no part of it.
            if (!QFileInfo::exists(note)) {
                EXPECT_EQ(code, db::kFileOlderCopy);
                EXPECT_TRUE(testenv::holdsCopyAsItWas(path, older));
                continue;
            }
            const bool damaged = !damagedInPlace(path).isEmpty();
            EXPECT_EQ(code, damaged ? db::kFileHoldsRefusedSave : db::kFileOlderCopy | db::kMayHoldRefusedSave);
            const int held = damaged ? db::kFileHoldsRefusedSave : db::kFileMayHoldRefusedSave;
            ++told[held];
            if (!damaged && k.sameRows) {
                EXPECT_EQ(rowsOf(path, kAllShooters), rowsOf(older, kAllShooters));
            }
            EXPECT_TRUE(QFileInfo::exists(note));
            ASSERT_FALSE(unchecked.isEmpty()) << "noted before the check";
            EXPECT_FALSE(unchecked.contains("damaged") || unchecked.contains("whole"));
            // Another station locks the file (its lock taken before the note is met), and the note
            // stands as a station killed before its check leaves it; a third station has the file
            // open and meets the note at its next step.
            QFile::remove(note);
            const std::shared_ptr<Connection> locker = Connection::open(path);
            const std::shared_ptr<Connection> other = Connection::open(path);
            other->setBusyTimeout(0);
            locker->executeScript(QStringLiteral("BEGIN EXCLUSIVE"));
            QFile left(note);
            ASSERT_TRUE(left.open(QIODevice::WriteOnly) && left.write(unchecked) == unchecked.size());
            left.close();
            const std::function<void()> steps[] = {
                [&] { other->scalar(count); },
                [&] { writeRow(*other, QStringLiteral("Danach")); },
            };
            for (const auto& step : steps) {
                try {
                    step();
                    ADD_FAILURE() << "worked on a file not checked";
                } catch (const db::DbError& e) {
                    EXPECT_EQ(e.code(), db::kFileNotCheckedYet) << e.message().toStdString();
                    EXPECT_FALSE(e.needsReopen());
                }
            }
            EXPECT_TRUE(QFileInfo::exists(note));
            // A station that opens the file waits for the lock, and checks the file once it is gone.
            {
                testenv::BusySleeps sleeps;
                sleeps.beforeNextSleep([&] { locker->executeScript(QStringLiteral("ROLLBACK")); });
                try {
                    Connection::open(path);
                    ADD_FAILURE() << "another station opened the file";
                } catch (const db::DbError& e) {
                    EXPECT_EQ(e.code(), held) << e.message().toStdString();
                }
                EXPECT_GT(sleeps.count(), 0) << "the check did not wait for the lock";
            }
            // The station that could not check reads the file at its next step as it now is.
            try {
                other->scalar(count);
                ADD_FAILURE() << "read the file";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.code(), held) << e.message().toStdString();
            }
            QFile checked(note);
            ASSERT_TRUE(checked.open(QIODevice::ReadOnly));
            EXPECT_TRUE(checked.readAll().contains(damaged ? "damaged\n" : "whole\n")) << "the verdict is noted again";
        }
        EXPECT_GT(told[k.expected], 0) << k.what;
    }
}
