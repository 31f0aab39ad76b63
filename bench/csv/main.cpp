// Times the federation shooter CSV file: its export from a database of 10,000 shooters in 150
// societies and its import into a fresh database of the same template (read, check, one
// transaction), beside the floor: a plain insert of the same 10,000 shooter rows by one prepared
// statement in one transaction. The last line reads "fst_import_s=… fst_export_s=… floor_s=…", in
// seconds of CPU time, the best of three runs each.

#include "exchange/FederationCsv.h"
#include "platform/db/Connection.h"
#include "platform/widgets/QtUi.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <random>

namespace {

constexpr int kShooters = 10000;
constexpr int kSections = 150;
// A fixed seed makes the generator yield the same sequence on each run, so timings of different
// runs are taken on comparable data.
constexpr unsigned kSeed = 20261213;

// Builds a society number whose last part is s itself, padded to three digits, so no two societies
// share one. For s = 150 the parts are 150 % 9 + 1 = 7 and 150 % 40 + 1 = 31, giving
// "1.01.7.31.150". The constant "01" is the value main() sets as the import filter.
QString society(int s)
{
    return QStringLiteral("1.01.%1.%2.%3")
        .arg(s % 9 + 1)
        .arg(s % 40 + 1, 2, 10, QLatin1Char('0'))
        .arg(s, 3, 10, QLatin1Char('0'));
}

// Replaces the template's societies and shooters by generated ones in one transaction. Shooters
// draw their sektionID from 1 to kSections, the same range the first loop inserts.
void generate(db::Connection& c)
{
    std::mt19937 rng(kSeed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    db::Transaction tx(c);
    c.execute(QStringLiteral("DELETE FROM sektion"));
    c.execute(QStringLiteral("DELETE FROM schuetzen"));
    {
        db::Statement st(c, QStringLiteral("INSERT INTO sektion (sektionID, description, verein, ligaID, ligaSekID)"
                                           " VALUES (?, ?, ?, ?, 5)"));
        for (int s = 1; s <= kSections; ++s)
            st.execute({s, QStringLiteral("Société de tir %1").arg(s), society(s), pick(1, 4)});
    }
    {
        db::Statement st(c, QStringLiteral(
            "INSERT INTO schuetzen (UserID, lizenzNo, namen, vorname, Ort, geb, mann, frau, lizenz, sektionID)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, -1, ?)"));
        for (int u = 1; u <= kShooters; ++u) {
            // Three of the four equally likely values give a man; frau is stored as the opposite,
            // so exactly one of the two flags is set.
            const bool mann = pick(0, 3) > 0;
            // Days stop at 28 so that each drawn month and year gives a valid date.
            st.execute({u, QString::number(100000 + u), QStringLiteral("Müller%1").arg(u),
                        QStringLiteral("Jürg%1").arg(pick(1, 500)), QStringLiteral("%1 Ort%2").arg(pick(1000, 9999)).arg(pick(1, 300)),
                        QDate(pick(1940, 2008), pick(1, 12), pick(1, 28)), mann, !mann, pick(1, kSections)});
        }
    }
    tx.commit();
}

// CPU time of the whole process, all threads included; time spent waiting for the disk does not
// count. Only the difference of two calls is meaningful.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The counter gives each call its own file name, needed because QFile::copy does not overwrite. A
// failed copy is not reported here; main() notices it for the first copy by testing that the file
// exists.
QString freshCopy(const QTemporaryDir& dir, const QString& source)
{
    static int n = 0;
    const QString target = dir.filePath(QStringLiteral("frisch%1.mdb").arg(++n));
    QFile::copy(source, target);
    // The copy takes over the template's permissions, so a read-only template would otherwise give
    // a database that cannot be written.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    return target;
}

// What any import must at least do: the same shooter rows inserted in one transaction.
void floorInsert(const QString& target)
{
    db::Connection to(target);
    db::Transaction tx(to);
    db::Statement st(to, QStringLiteral(
        "INSERT INTO schuetzen (lizenz, lizenzNo, namen, vorname, Ort, geb, mann, frau, sektionID, ssv, gewehrID, club, aktiv, typ)"
        " VALUES (-1, ?, ?, ?, ?, ?, -1, 0, ?, -1, 1, -1, -1, 'Typ A')"));
    for (int u = 1; u <= kShooters; ++u)
        st.execute({QString::number(100000 + u), QStringLiteral("Müller%1").arg(u), QStringLiteral("Jürg%1").arg(u % 500),
                    QStringLiteral("8000 Ort%1").arg(u % 300), QDate(1970, 1, 1), u % kSections + 1});
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::installQtUi();
    QTemporaryDir dir;
    const QString source = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("gewehrFS.qxm"));
    const QString path = freshCopy(dir, source);
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "template not found: %s\n", qPrintable(source));
        return 1;
    }
    {
        db::Connection conn(path);
        generate(conn);
    }
    const QString file = dir.filePath(QStringLiteral("tireurs.csv"));
    int exported = 0, imported = 0;
    double exportS = 1e9, importS = 1e9, floorS = 1e9;
    // The connection is opened before the clock starts, so the export time leaves out opening,
    // unlike the import and floor times. Each round writes the same file, and the imports below
    // read the last one.
    for (int i = 0; i < 3; ++i) {
        db::Connection conn(path);
        const double start = cpuSeconds();
        exported = exchange::exportFederationShooters(conn, {}, file);
        exportS = std::min(exportS, cpuSeconds() - start);
    }
    for (int i = 0; i < 3; ++i) {
        // Both copies are made before the clock starts, and each round gets new ones, so no import
        // or floor insert meets the rows of an earlier round.
        const QString target = freshCopy(dir, source), floorTarget = freshCopy(dir, source);
        double start = cpuSeconds();
        {
            db::Connection to(target);
            exchange::FederationImportOptions o;
            o.filter.kanton = QStringLiteral("01");
            o.gewehrID = to.scalar(QStringLiteral("SELECT Min(gewehrID) FROM gewehr")).toInt();
            imported = exchange::importFederationFile(to, file, o, [](const QString&) { return true; }).shooters;
        }
        // Read after the block has ended, so closing the connection counts as it does in
        // floorInsert().
        importS = std::min(importS, cpuSeconds() - start);
        start = cpuSeconds();
        floorInsert(floorTarget);
        floorS = std::min(floorS, cpuSeconds() - start);
    }
    std::printf("exported %d shooters, imported %d shooters\n", exported, imported);
    std::printf("fst_import_s=%.3f fst_export_s=%.3f floor_s=%.3f\n", importS, exportS, floorS);
    return 0;
}
