// Times the two exchange-file exports on a field-shooting festival (10,000 shooters in 150
// sections, one exercise of 10 result rows per shooter) beside their floors: a plain insert of the
// same number of rows by one prepared statement in one transaction. The last line reads
// "qxs_export_s=… floor_qxs_s=… qxp_export_s=… floor_qxp_s=… qxs_import_s=… floor_qxs_import_s=…
// qxp_import_s=… floor_qxp_import_s=…", in seconds of CPU time. The import of the shooter file into a
// fresh database of the same template (read, check, one transaction) stands beside a floor of its own:
// the file's lines read and as many shooter rows inserted from their raw fields. The import run of the
// programme file (100,000 results) goes into the database it came from, every master mapped to the
// existing one, beside a floor that reads the file and inserts its result lines' raw fields.

#include "app/AppState.h"
#include "exchange/ExchangeExport.h"
#include "exchange/ProgrammeImport.h"
#include "exchange/ProgrammeImportRun.h"
#include "exchange/ShooterImport.h"
#include "platform/db/Connection.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/UiServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <random>

namespace {

constexpr int kShooters = 10000;
constexpr int kSections = 150;
constexpr int kShots = 10;
constexpr unsigned kSeed = 20261212;

// Returns the exercise.
int generate(db::Connection& c)
{
    std::mt19937 rng(kSeed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    db::Transaction tx(c);
    const int exercise = int(c.scalar(QStringLiteral("SELECT Min(uebungID) FROM uebungen")).toInt());
    const int weapon = int(c.scalar(QStringLiteral("SELECT Min(gewehrID) FROM gewehr")).toInt());
    const int passage = int(c.scalar(QStringLiteral("SELECT Min(s.subID) FROM subprogramme s"
                                                    " JOIN uebungen u ON u.progID = s.progID WHERE u.uebungID = ?"),
                                     {exercise})
                                .toInt());
    {
        db::Statement st(c, QStringLiteral("INSERT INTO sektion (sektionID, description, verein, ligaID, ligaSekID)"
                                           " VALUES (?, ?, ?, 1, 5)"));
        for (int s = 1; s <= kSections; ++s)
            st.execute({s, QStringLiteral("Section %1").arg(s), QStringLiteral("1.%1.0001").arg(s)});
    }
    {
        db::Statement shooter(c, QStringLiteral(
            "INSERT INTO schuetzen (UserID, lizenzNo, namen, vorname, Ort, geb, mann, gewehrID, sektionID)"
            " VALUES (?, ?, ?, ?, ?, ?, -1, ?, ?)"));
        db::Statement shot(c, QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte)"
                                             " VALUES (?, ?, ?, ?, ?, ?)"));
        for (int u = 1; u <= kShooters; ++u) {
            shooter.execute({u, QString::number(100000 + u), QStringLiteral("Name%1").arg(u),
                             QStringLiteral("Vorname%1").arg(pick(1, 500)), QStringLiteral("Ort%1").arg(pick(1, 300)),
                             QStringLiteral("%1-01-01 00:00:00").arg(pick(1940, 2008)), weapon, pick(1, kSections)});
            for (int p = 1; p <= kShots; ++p)
                shot.execute({u, exercise, passage, weapon, p, pick(0, 4)});
        }
    }
    tx.commit();
    return exercise;
}

// CPU time of this process: the figures stay comparable on a machine busy with other work.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A plain insert of n rows of the width of a record by one prepared statement in one transaction.
double floorSeconds(db::Connection& c, int n)
{
    c.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS floor_rows (a INTEGER, b TEXT, c TEXT, d INTEGER)"));
    c.execute(QStringLiteral("DELETE FROM floor_rows"));
    const double start = cpuSeconds();
    db::Transaction tx(c);
    db::Statement st(c, QStringLiteral("INSERT INTO floor_rows VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < n; ++i)
        st.execute({i, QStringLiteral("Name%1").arg(i), QStringLiteral("1.%1.0001").arg(i % kSections), i % 5});
    tx.commit();
    return cpuSeconds() - start;
}

template <typename F>
double best(F&& f)
{
    double b = 1e9;
    for (int i = 0; i < 3; ++i) {
        const double start = cpuSeconds();
        f();
        b = std::min(b, cpuSeconds() - start);
    }
    return b;
}

// What any import of the shooter file must at least do: read its lines and insert as many rows of
// the shooter's columns, taken as they stand, by one prepared statement in one transaction.
void importFloor(const QString& target, const QString& file)
{
    db::Connection to(target);
    const QStringList lines = shell::readLines(file, shell::Encoding::Windows1252);
    db::Transaction tx(to);
    QStringList marks;
    for (int i = 0; i < 34; ++i)
        marks << QStringLiteral("?");
    db::Statement st(to, QStringLiteral("INSERT INTO schuetzen (lizenzNo, namen, vorname, adresse, Ort, geb, mann, frau, lizenz,"
                                        " club, jung, aktiv, passiv, ssv, b, typ, AHVA, AHVB, AHVC, AHVD, einteilung, grade,"
                                        " pflichtig300m, beitragop300m, beitragfs300m, pflichtig25m, beitragop25m,"
                                        " beitragfs25m, subof, beitragop50m, beitragfs50m, offen, sektionID, gewehrID)"
                                        " VALUES (%1)")
                             .arg(marks.join(QStringLiteral(", "))));
    static const int widths[] = {20, 30, 30, 30, 30, 10, 4, 4, 4, 4, 4, 4, 4, 4, 4, 10, 3, 4,
                                 4,  3,  40, 10, 4,  4,  4, 4, 4, 4, 4, 4, 4, 4, 12, 12};
    for (const QString& line : lines) {
        if (!line.startsWith(QStringLiteral("12")))
            continue;
        db::Params p;
        int col = 3;
        for (int w : widths) {
            p.push_back(line.mid(col, w));
            col += w;
        }
        st.execute(p);
    }
    tx.commit();
}

// What any import of the programme file must at least do: read its lines and insert the result lines'
// raw fields, by one prepared statement in one transaction.
void programmeImportFloor(db::Connection& to, const QString& file)
{
    to.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS floor_results (a TEXT, b TEXT, c TEXT, d TEXT, e TEXT, f TEXT)"));
    to.execute(QStringLiteral("DELETE FROM floor_results"));
    const QStringList lines = shell::readLines(file, shell::Encoding::Windows1252);
    db::Transaction tx(to);
    db::Statement st(to, QStringLiteral("INSERT INTO floor_results VALUES (?, ?, ?, ?, ?, ?)"));
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("25")))
            st.execute({line.mid(15, 12), line.mid(27, 20), line.mid(47, 12), line.mid(59, 12), line.mid(71, 12),
                        line.mid(95, 30)});
    tx.commit();
}

// The import window's state for the programme file with every master mapped to itself.
exchange::ProgrammeImportState mappedState(const QString& file)
{
    const exchange::ProgrammeFileMasters m = exchange::readProgrammeMasters(file);
    exchange::ProgrammeImportState s;
    s.path = file;
    s.resultat = QStringLiteral("0");
    s.vorlageIndex = 1;
    s.vorlageProgId = m.progId.toLongLong();
    s.vorlageText = m.vorlage;
    for (const exchange::AmmunitionRecord& a : m.ammunition)
        s.mun.push_back({QString::number(a.munID), a.description, a.kaliber, a.preis, QString::number(a.munID), a.description});
    for (const exchange::WeaponRecord& w : m.weapons)
        s.waffen.push_back({QString::number(w.gewehrID), QString::number(w.kategorieID), exchange::decimalText(w.faktor),
                            w.description, QString::number(w.gewehrID), w.description, QString::number(w.munID)});
    for (const QStringList& w : m.wertungen)
        s.wertung.push_back({w[0], w[1], w[2], w[3], w[0], w[1], w[4]});
    for (QStringList p : m.passages) {
        p[13] = p[0];
        p[14] = p[12];
        s.vorlage.push_back(p);
    }
    s.schiess = m.exercise;
    return s;
}

// A fresh copy of the template for one import.
QString freshCopy(const QTemporaryDir& dir, const QString& source)
{
    static int n = 0;
    const QString target = dir.filePath(QStringLiteral("frisch%1.mdb").arg(++n));
    QFile::copy(source, target);
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    return target;
}

} // namespace

int main(int argc, char** argv)
{
    // The import run saves its masters through the record classes, with the UI services as in the program.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::ScriptedUi ui;
    ui::setUi(&ui);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fete.mdb"));
    const QString source = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("gewehrFS.qxm"));
    if (!QFile::copy(source, path)) {
        std::fprintf(stderr, "template not found: %s\n", qPrintable(source));
        return 1;
    }
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    db::Connection conn(path);
    const int exercise = generate(conn);

    int shooters = 0, results = 0;
    const double qxs = best([&] { shooters = exchange::exportShooters(conn, {}, dir.filePath(QStringLiteral("t.qxs"))); });
    const double qxp = best([&] {
        results = exchange::exportProgramme(conn, {exercise, 0}, dir.filePath(QStringLiteral("p.qxp")));
    });
    double floorQxs = 1e9, floorQxp = 1e9;
    for (int i = 0; i < 3; ++i) {
        floorQxs = std::min(floorQxs, floorSeconds(conn, kShooters));
        floorQxp = std::min(floorQxp, floorSeconds(conn, kShooters * kShots));
    }
    const QString qxsFile = dir.filePath(QStringLiteral("t.qxs"));
    int imported = 0;
    double qxsImport = 1e9, floorImport = 1e9;
    for (int i = 0; i < 3; ++i) {
        // The copies are made outside the timed part.
        const QString target = freshCopy(dir, source), floorTarget = freshCopy(dir, source);
        double start = cpuSeconds();
        {
            db::Connection to(target);
            const exchange::ShooterFile file = exchange::readShooterFile(to, qxsFile);
            imported = exchange::importShooterFile(to, file, {}, QDateTime::currentDateTime()).shooters;
        }
        qxsImport = std::min(qxsImport, cpuSeconds() - start);
        start = cpuSeconds();
        importFloor(floorTarget, qxsFile);
        floorImport = std::min(floorImport, cpuSeconds() - start);
    }
    const QString qxpFile = dir.filePath(QStringLiteral("p.qxp"));
    gConnection = std::make_shared<db::Connection>(path);
    int programmeRows = 0;
    double qxpImport = 1e9, floorQxpImport = 1e9;
    for (int i = 0; i < 3; ++i) {
        // The window's loading (the masters read into the grids) is not part of the run.
        exchange::ProgrammeImportState s = mappedState(qxpFile);
        double start = cpuSeconds();
        programmeRows = exchange::runProgrammeImport(*gConnection, s, ui::Ui().now()).kept;
        qxpImport = std::min(qxpImport, cpuSeconds() - start);
        start = cpuSeconds();
        programmeImportFloor(*gConnection, qxpFile);
        floorQxpImport = std::min(floorQxpImport, cpuSeconds() - start);
    }
    gConnection.reset();
    std::printf("exported %d shooters and %d results, imported %d shooters and %d results\n", shooters, results, imported,
                programmeRows);
    std::printf("qxs_export_s=%.3f floor_qxs_s=%.3f qxp_export_s=%.3f floor_qxp_s=%.3f qxs_import_s=%.3f "
                "floor_qxs_import_s=%.3f qxp_import_s=%.3f floor_qxp_import_s=%.3f\n",
                qxs, floorQxs, qxp, floorQxp, qxsImport, floorImport, qxpImport, floorQxpImport);
    return 0;
}
