// Times the copy of an exercise and the delete of the copy on a festival database beside the floor:
// one INSERT ... SELECT of the exercise's result rows, which any copy must at least do. The
// festival: the field-shooting template, 150 sections, 10,000 shooters who each shot 10 results
// in one exercise (100,000 result rows), with 30 fields and 300 groups of 5 members.
// The last line reads "copy_s=… delete_s=… floor_s=…".

#include "platform/db/Connection.h"
#include "platform/db/StationList.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/UiServices.h"
#include "services/ExerciseCopy.h"
#include "services/ExerciseService.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

constexpr int kShooters = 10000;
constexpr int kSections = 150;
constexpr int kShots = 10;
constexpr int kFields = 30;
constexpr int kGroupsPerField = 10;
constexpr int kMembers = 5;
// The fixed seed makes one build draw the same festival on each run, so timings taken before and
// after a change are measured on equal data.
constexpr unsigned kSeed = 20240611;

// Rows go in by dependency: target and programme before the passage, sections and exercise before
// shooters, shooters before results and groups, because the later inserts store ids of the earlier
// rows. Each lastInsertId has to be read before the next insert on the connection replaces it.
int generate(db::Connection& c)
{
    std::mt19937 rng(kSeed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO wertung (description, scheibe, wertung, figur) VALUES ('Cible A10', 'A', 10, 1)"));
    const qint64 target = c.lastInsertId();
    c.execute(QStringLiteral("INSERT INTO programme (description, probe, auszeich) VALUES ('Tir de section', 0, 0)"));
    const qint64 prog = c.lastInsertId();
    c.execute(QStringLiteral("INSERT INTO subprogramme (progID, description, res, detail, wertungID, schuesse) "
                             "VALUES (?, 'Coups', 0, -1, ?, ?)"),
              {prog, target, kShots});
    const qint64 passage = c.lastInsertId();
    for (int s = 1; s <= kSections; ++s)
        c.execute(QStringLiteral("INSERT INTO sektion (description, ligaID) VALUES (?, ?)"),
                  {QStringLiteral("Société de tir %1").arg(s, 3, 10, QLatin1Char('0')), pick(1, 4)});
    // The exercise itself goes through the service instead of a raw insert, with its programme
    // chosen before it is saved. The UPDATE after it changes only the meldungen rows that exist
    // for the exercise by then; it adds none.
    exercise::ExerciseValues v;
    exercise::chooseProgramme(c, v, prog);
    v.datum = QDate(2025, 5, 1);
    v.description = QStringLiteral("Tir de section");
    v.platz = QStringLiteral("Stand A");
    const qint64 ex = exercise::saveExercise(c, v, -1, ui::Ui().now()).id;
    c.execute(QStringLiteral("UPDATE meldungen SET anzahl = 10 WHERE uebungID = ?"), {ex});

    // Both statements are prepared once, outside the loops, because they run 10,000 and 100,000
    // times.
    db::Statement shooter = c.prepare(QStringLiteral(
        "INSERT INTO schuetzen (namen, vorname, geb, gewehrID, sektionID, alterskatid) VALUES (?, 'Anna', ?, ?, ?, 1)"));
    db::Statement shot = c.prepare(QStringLiteral(
        "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz, karte, aFigur, splatz) "
        "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, 'Stand A')"));
    // Shooters draw a section as lowest id plus 0 to 149, so the ids must be consecutive from
    // there: a lowest id of 1 gives 1 to 150.
    const qint64 firstSection = c.scalar(QStringLiteral("SELECT Min(sektionID) FROM sektion")).toInt();
    std::vector<qint64> shooters;
    for (int i = 0; i < kShooters; ++i) {
        const int weapon = pick(1, 6);
        shooter.execute({QStringLiteral("Tireur %1").arg(i), QDate(pick(1940, 2010), pick(1, 12), pick(1, 28)), weapon,
                         firstSection + pick(0, kSections - 1)});
        const qint64 id = c.lastInsertId();
        shooters.push_back(id);
        for (int k = 1; k <= kShots; ++k)
            shot.execute({id, ex, passage, weapon, k, pick(0, 10)});
    }
    // The counter runs on across all fields and groups, so the first group takes shooters 0 to 4
    // and the second 5 to 9. The 30 × 10 × 5 = 1,500 places stay below 10,000 shooters, so nobody
    // is in two groups; the modulo matters only if the constants grow past that.
    int member = 0;
    for (int f = 1; f <= kFields; ++f) {
        c.execute(QStringLiteral("INSERT INTO feld (uebungid, Feldname, anzahl, alterid) VALUES (?, ?, 5, 0)"),
                  {ex, QStringLiteral("Champ %1").arg(f)});
        const qint64 field = c.lastInsertId();
        c.execute(QStringLiteral("INSERT INTO felddefinition (feldid, gewehrid) SELECT ?, gewehrID FROM gewehr"), {field});
        for (int g = 1; g <= kGroupsPerField; ++g) {
            c.execute(QStringLiteral("INSERT INTO gruppen (feldid, gruppenname, kanton) VALUES (?, ?, 'ZH')"),
                      {field, QStringLiteral("Groupe %1-%2").arg(f).arg(g)});
            const qint64 group = c.lastInsertId();
            for (int m = 0; m < kMembers; ++m)
                c.execute(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) VALUES (?, ?)"),
                          {group, shooters[size_t(member++ % kShooters)]});
        }
    }
    tx.commit();
    return int(ex);
}

// The rows are written under exercise id 999999 and rolled back, so each round starts from the
// same punkte table. The clock is read before the rollback, which keeps the undo out of the floor;
// no commit is included either.
double floorRun(db::Connection& c, int ex)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO punkte (uebungID, subID, userID, gewehrID, pos, punkte, beide, kranz, karte, "
                             "tiefschuss, aFigur, Edit, oldwert, changewert, splatz) "
                             "SELECT 999999, subID, userID, gewehrID, pos, punkte, beide, kranz, karte, tiefschuss, aFigur, "
                             "Edit, oldwert, changewert, splatz FROM punkte WHERE uebungID = ? ORDER BY punktID"),
              {ex});
    const double seconds = t.nsecsElapsed() / 1e9;
    tx.rollback();
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::ScriptedUi ui;
    ui::setUi(&ui);

    // Declared before the connection, so on leaving main the connection is destroyed first and the
    // folder with the database is removed after it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fete.mdb"));
    const QString source = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("gewehrFS.qxm"));
    if (!QFile::copy(source, path)) {
        std::fprintf(stderr, "template not found: %s\n", qPrintable(source));
        return 1;
    }
    // QFile::copy carries the permissions over, so a read-only template would give a database that
    // cannot be written.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    db::Connection conn(path);

    QElapsedTimer gen;
    gen.start();
    const int ex = generate(conn);
    // This count is the yardstick for the copies made below: 10,000 × 10 = 100,000 rows.
    const qint64 rows = conn.scalar(QStringLiteral("SELECT Count(*) FROM punkte WHERE uebungID = ?"), {ex}).toInt();
    std::printf("generated %lld result rows of one exercise, %d fields, %d groups in %.2f s\n", rows, kFields,
                kFields * kGroupsPerField, gen.nsecsElapsed() / 1e9);
    std::fflush(stdout);

    // Each figure keeps the smallest of three rounds, which damps disturbance from other work on
    // the machine; 1e9 only has to exceed any real time.
    double copyBest = 1e9, deleteBest = 1e9, floorBest = 1e9;
    for (int round = 0; round < 3; ++round) {
        floorBest = std::min(floorBest, floorRun(conn, ex));
        QElapsedTimer t;
        t.start();
        const qint64 copy = exercise::copyExercise(conn, ex, ui::Ui().now()).id;
        copyBest = std::min(copyBest, t.nsecsElapsed() / 1e9);
        // The count runs after the copy time is taken and before the timer restarts, so it falls
        // in neither figure. An incomplete copy ends the run with 1 instead of reporting a
        // flattering time.
        const qint64 copied = conn.scalar(QStringLiteral("SELECT Count(*) FROM punkte WHERE uebungID = ?"), {copy}).toInt();
        if (copied != rows) {
            std::fprintf(stderr, "the copy holds %lld result rows instead of %lld\n", copied, rows);
            return 1;
        }
        t.restart();
        // The delete runs inside the condition, and its time is read only once it was accepted. It
        // also removes the copy, so the next round does not start on a larger table.
        if (exercise::deleteExercise(conn, copy, db::StationList::localName()) != exercise::DeleteRefusal::None) {
            std::fprintf(stderr, "the delete was refused\n");
            return 1;
        }
        deleteBest = std::min(deleteBest, t.nsecsElapsed() / 1e9);
    }
    std::printf("copy_s=%.3f delete_s=%.3f floor_s=%.3f\n", copyBest, deleteBest, floorBest);
    return 0;
}
