// Times an evaluation run on a festival database beside the floor: what any evaluation must at
// least do on the same rows in plain SQL. The profile ranks ties by three priorities: the best
// shots of the section exercise, the result of the art target and the age. Then the section
// average of every section, as the section ranking asks for it, and the Evaluate command end to
// end. The last line reads "evaluate_s=… floor_s=… sections_s=… command_s=… peak_mb=…", the last the
// process's peak resident memory.

#include "evaluation/AuswertungContext.h"
#include "evaluation/EvaluationRun.h"
#include "evaluation/SectionAverage.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"

#include "Command.h"
#include "Festival.h"
#include "platform/browser/ReportPane.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// The floor: the counted rows copied with one statement, then one grouped sum per shooter and
// exercise, read to the end; one write transaction.
double floorRun(db::Connection& c, int profile)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    c.execute(QStringLiteral("DELETE FROM punkte_ausgewertet"));
    c.execute(QStringLiteral("INSERT INTO punkte_ausgewertet (zufall, uebungID, subID, userID, gewehrID, punkte)"
                             " SELECT 1200, p.uebungID, p.subID, p.userID, p.gewehrID, p.punkte FROM punkte p"
                             " INNER JOIN subauswertung sa ON sa.uebungID = p.uebungID WHERE sa.auswID = ?"),
              {profile});
    db::Statement sums = c.prepare(QStringLiteral("SELECT userID, uebungID, Sum(punkte) FROM punkte_ausgewertet"
                                                  " WHERE zufall = 1200 GROUP BY userID, uebungID"));
    double check = 0;
    while (sums.step())
        check += sums.column(2).toDouble();
    tx.commit();
    if (check <= 0)
        std::fprintf(stderr, "floor: no rows\n");
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    // The Evaluate command needs the main window: offscreen, with the report pane set up.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    browser::prepareApplication();
    QApplication app(argc, argv);
    ui::ScriptedUi ui;
    ui::setUi(&ui);
    const std::unique_ptr<QWidget> engine = startReportEngine();

    QTemporaryDir dir;
    const QString path = bench::copyFestivalTemplate(dir.path(), QStringLiteral("fete.mdb"));
    if (path.isEmpty())
        return 1;
    auto own = std::make_unique<db::Connection>(path);
    db::Connection& conn = *own;

    QElapsedTimer gen;
    gen.start();
    const int profile = bench::generateFestival(conn);
    const qint64 rows = conn.scalar(QStringLiteral("SELECT Count(*) FROM punkte")).toInt();
    std::printf("generated %lld result rows for %d shooters in %.2f s\n", rows, bench::festivalShooters(), gen.nsecsElapsed() / 1e9);
    std::fflush(stdout);

    double best = 1e9;
    double floor = 1e9;
    bench::SilentHost host;
    evaluation::AuswertungContext ctx;
    for (int round = 0; round < 3; ++round) {
        floor = std::min(floor, floorRun(conn, profile));
        QElapsedTimer t;
        t.start();
        evaluation::EvaluationRun run(conn, ctx, host);
        if (!run.run(profile, 2, false)) {
            std::fprintf(stderr, "the run failed: %s\n", qPrintable(ui.messageTexts().join(QStringLiteral(" | "))));
            return 1;
        }
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    const qint64 ranked = conn.scalar(QStringLiteral("SELECT Count(*) FROM rangierung")).toInt();
    const qint64 counted = conn.scalar(QStringLiteral("SELECT Count(*) FROM punkte_ausgewertet")).toInt();
    const qint64 priority = conn.scalar(QStringLiteral("SELECT Count(*) FROM punkte_rang")).toInt();
    const qint64 keys = conn.scalar(QStringLiteral("SELECT Count(DISTINCT sort2) FROM rangierung")).toInt();
    std::printf("ranked %lld shooters from %lld counted rows, %lld counted rows of priority exercises, %lld distinct "
                "shot keys; %d protocol lines\n",
                ranked, counted, priority, keys, host.lines);

    // The section average of every section in the section exercise, one call each.
    const int exSection = int(conn.scalar(QStringLiteral("SELECT Min(uebungID) FROM uebungen WHERE description = ?"),
                                          {"Tir de section"}).toInt());
    std::vector<int> sections;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT sektionID FROM sektion ORDER BY sektionID")))
        sections.push_back(int(r.at(0).toInt()));
    QElapsedTimer t;
    t.start();
    evaluation::SectionAverageCall call;
    call.Auswerten = true;
    call.uebungID = exSection;
    double averages = 0;
    // The section ranking holds one write transaction around its calls, as every report writer does.
    db::Transaction sectionsTx(conn);
    for (int s : sections) {
        ctx.auswSektion = s;
        evaluation::CreateSektionsdurchschnitt(conn, ctx, host, call);
        averages += conn.scalar(QStringLiteral("SELECT sektion FROM uebungen WHERE uebungID = ?"), {exSection}).toDouble();
    }
    sectionsTx.commit();
    const double sectionsTime = t.nsecsElapsed() / 1e9;
    std::printf("%zu section averages, mean %.3f\n", sections.size(), averages / double(sections.size()));
    // The program holds one connection; the bench's own is closed before the command, so the command's
    // run has the page cache the program gives it.
    own.reset();
    const double command = commandSeconds(path, profile, dir.path());
    std::printf("evaluate_s=%.3f floor_s=%.3f sections_s=%.3f command_s=%.3f peak_mb=%.0f\n", best, floor, sectionsTime,
                command, bench::peakMegabytes());
    ui::setUi(nullptr);
    return 0;
}
