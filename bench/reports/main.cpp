// Times the ranking-list writers alone on the festival database, each after a run of its own
// profile over the festival's three exercises (10,000 shooters): the single-programme list
// (type 2), the simple multi-column list (type 6), the passage list (type 7, detailed) and the
// programme-column list (type 8, averages), and the statistics report. The exercises carry two
// summary groups ("Campagne" and "Stand"). The last line reads
// "einzel_s=… einfach_s=… passen_s=… summen_s=… statistik_s=… sektionen_s=… sektionsstatistik_s=…
// tagesliste_s=… tagessektionen_s=… tagesstatistik_s=… tagessektionsstatistik_s=…" (best of two
// rounds each); sektionen_s and sektionsstatistik_s are the per-section reports of a grouped run (150 files,
// every exercise's section average computed per section) and its per-section statistics (150 files);
// then "tagesliste_s=… tagessektionen_s=…": the day lists of one of three stamped days (marking
// the day and writing the list), by ranking and by section, and the day statistics over all
// sections and per section. Before them, "sektionsrangliste_s=…": the section
// ranking table with its list (type 3, detailed by strength classes, every section registered for
// every exercise). The festival has no compulsory-results rules, so every section's figures are
// zero and the list holds its blocks without rows: the figure times the table's computation over
// the 150 sections and three exercises, not the writing of ranked rows.

#include "app/SettingsKeys.h"
#include "evaluation/AuswertungContext.h"
#include "evaluation/EvaluationRun.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/SectionRanking.h"
#include "platform/browser/ReportPane.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ScriptedUi.h"
#include "reports/WriteEinzelrangliste.h"
#include "reports/WriteRangliste.h"
#include "reports/WriteRanglistePassen.h"
#include "reports/WriteRanglisteSummen.h"
#include "reports/WriteSektionsberichte.h"
#include "reports/WriteSektionsstatistik.h"
#include "reports/WriteSektionsrangliste.h"
#include "reports/WriteStatistik.h"
#include "reports/WriteTagesliste.h"
#include "reports/WriteTageslisteSektionen.h"
#include "reports/WriteTageslisteStatistik.h"

#include "Festival.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

namespace {

// A profile over the festival profile's exercises with the report type and options given; the
// first exercise forms the summary group "Campagne", the others "Stand".
int addProfile(db::Connection& c, int festival, const char* name, int report, bool detail, bool showsum, bool statistik,
               bool averages)
{
    db::Transaction tx(c);
    c.execute(QStringLiteral(
                  "INSERT INTO auswertung (description, report, schuetzen, streich, pro, stellen, divisor, kat, alterID,"
                  " alteridUnd, abbrechen, styp, splatzausw, showsum, detail, statistik) VALUES (?, ?, '(Tous les tireurs)',"
                  " 1, 0, 0, 0, 0, 0, 0, 99999, '(Pas défini)', '(Toutes les places de tir)', ?, ?, ?)"),
              {name, report, showsum, detail, statistik});
    const int profile = int(c.lastInsertId());
    c.execute(QStringLiteral("INSERT INTO subauswertung (auswID, uebungID, feldID, mUebungID, faktorID, namesumme,"
                             " auswkranz, gewehr, auswsektion)"
                             " SELECT ?, uebungID, 0, 0, 0,"
                             "  CASE WHEN subID = (SELECT Min(subID) FROM subauswertung WHERE auswID = ?)"
                             "   THEN 'Campagne' ELSE 'Stand' END, auswkranz, gewehr, ?"
                             " FROM subauswertung WHERE auswID = ? ORDER BY subID"),
              {profile, festival, averages, festival});
    tx.commit();
    return profile;
}

// Every section registered for every exercise, and strength classes for the first programme, from
// a seed of their own.
void addSectionData(db::Connection& c)
{
    db::Transaction tx(c);
    std::mt19937 rng(20250412);
    std::uniform_int_distribution<int> registered(5, 60);
    const auto sections = c.query(QStringLiteral("SELECT sektionID FROM sektion ORDER BY sektionID"));
    const auto exercises = c.query(QStringLiteral("SELECT uebungID FROM uebungen ORDER BY uebungID"));
    db::Statement reg = c.prepare(QStringLiteral("INSERT INTO meldungen (sektionID, uebungID, anzahl) VALUES (?, ?, ?)"));
    for (const db::Row& s : sections)
        for (const db::Row& e : exercises)
            reg.execute({s.at(0), e.at(0), registered(rng)});
    c.execute(QStringLiteral("INSERT INTO skprofil (description, basis) VALUES ('Classes de force', 100)"));
    const qint64 sk = c.lastInsertId();
    c.execute(QStringLiteral("INSERT INTO skdef (skprofilID, sk, von, bis, abstufung, minimal) VALUES"
                             " (?, 3, 0, 20, 1, 1), (?, 2, 21, 45, 1, 2), (?, 1, 46, 99999, 1, 3)"),
              {sk, sk, sk});
    c.execute(QStringLiteral("UPDATE programme SET SKID = ? WHERE progID = (SELECT progID FROM uebungen WHERE uebungID = 1)"),
              {sk});
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    browser::prepareApplication();
    QApplication app(argc, argv);
    ui::ScriptedUi ui;
    ui::setUi(&ui);

    QTemporaryDir dir;
    settings::setFilePath(dir.filePath(QStringLiteral("Vantrel.ini")));
    settings::set(setting::Ablageverzeichnis, dir.path());
    const QString path = bench::copyFestivalTemplate(dir.path(), QStringLiteral("fete.mdb"));
    if (path.isEmpty())
        return 1;
    db::Connection conn(path);
    const int festival = bench::generateFestival(conn);
    addSectionData(conn);
    bench::SilentHost host;

    // Result rows stamped on three days by shooter, for the day lists.
    conn.execute(QStringLiteral("UPDATE punkte SET edit = printf('2025-06-%02d %02d:15:00', 13 + userID % 3, 8 + uebungID)"));
    const reports::DayEntry day{QStringLiteral("14.06.2025"), QDate(2025, 6, 14)};

    using Writer = std::function<void(db::Connection&, evaluation::AuswertungContext&)>;
    const struct {
        const char* key;
        int report;
        bool detail, showsum, statistik, grouped;
        Writer write;
    } cases[] = {
        {"sektionsrangliste_s", 3, true, false, false, false,
         [&host](auto& c, auto& x) {
             x.auswSektion = -1;
             evaluation::CreateSektionsrangliste(c, x, host, true);
             reports::WriteSektionsrangliste(c, x);
         }},
        {"einzel_s", 2, false, false, false, false, reports::WriteEinzelrangliste},
        {"einfach_s", 6, false, false, false, false, [](auto& c, auto& x) { reports::WriteRanglisteEinfach(c, x); }},
        {"passen_s", 7, true, false, false, false, [](auto& c, auto& x) { reports::WriteRanglistePassen(c, x); }},
        {"summen_s", 8, false, true, false, false, [](auto& c, auto& x) { reports::WriteRanglisteSummen(c, x); }},
        {"statistik_s", 1, false, false, true, false, [](auto& c, auto& x) { reports::WriteStatistik(c, x); }},
        {"sektionen_s", 2, false, false, false, true, [](auto& c, auto& x) { reports::WriteSektionsberichte(c, x); }},
        {"sektionsstatistik_s", 2, false, false, true, true,
         [](auto& c, auto& x) { reports::WriteSektionsstatistik(c, x); }},
        // The day lists of one of three days (about a third of the shooters): marking the day and
        // writing the list; by section with every exercise's section average computed per section.
        {"tagesliste_s", 2, false, false, false, false,
         [&day](auto& c, auto& x) {
             x.auswSektion = -1;
             reports::WriteTagesliste(c, x, {day, true});
         }},
        {"tagessektionen_s", 2, false, false, false, true,
         [&day](auto& c, auto& x) { reports::WriteTageslisteSektionen(c, x, {day, true}); }},
        {"tagesstatistik_s", 2, false, false, true, false,
         [&day](auto& c, auto& x) {
             x.auswSektion = -1;
             reports::WriteTageslisteStatistik(c, x, {day, true});
         }},
        {"tagessektionsstatistik_s", 2, false, false, true, false,
         [&day](auto& c, auto& x) { reports::WriteTageslisteSektionsstatistik(c, x, {day, true}); }},
    };

    QString line;
    for (const auto& c : cases) {
        const int profile = addProfile(conn, festival, c.key, c.report, c.detail, c.showsum, c.statistik, c.grouped);
        if (c.report == 3) // section averages by strength classes: on the first exercise row
            conn.execute(QStringLiteral("UPDATE subauswertung SET auswsektion = -1, sk = -1 WHERE auswID = ? AND subID ="
                                        " (SELECT Min(subID) FROM subauswertung WHERE auswID = ?)"),
                         {profile, profile});
        evaluation::AuswertungContext ctx;
        currentAuswID = profile;
        double best = 1e9;
        for (int round = 0; round < 2; ++round) {
            evaluation::EvaluationRun run(conn, ctx, host);
            if (!run.run(profile, c.report, c.grouped)) {
                std::fprintf(stderr, "the run of %s failed: %s\n", c.key,
                             qPrintable(ui.messageTexts().join(QStringLiteral(" | "))));
                return 1;
            }
            QElapsedTimer t;
            t.start();
            {
                db::Transaction tx(conn);
                c.write(conn, ctx);
                tx.commit();
            }
            best = std::min(best, t.nsecsElapsed() / 1e9);
        }
        const QFileInfo written(QDir(dir.path() + QStringLiteral("/Vantrel Ablage/Reports"))
                                    .filePath(QString::fromLatin1(c.key) + QStringLiteral(".html")));
        std::printf("%s: %lld bytes, %lld files, %s\n", c.key, qint64(written.size()),
                    qint64(QDir(dir.path() + QStringLiteral("/Vantrel Ablage/Reports")).entryList(QDir::Files).size()),
                    ui.messageTexts().isEmpty() ? "no message" : qPrintable(ui.messageTexts().join(QStringLiteral(" | "))));
        std::fflush(stdout);
        ui.clear();
        line += QStringLiteral("%1=%2 ").arg(QString::fromLatin1(c.key)).arg(best, 0, 'f', 3);
    }
    std::printf("%s\n", qPrintable(line.trimmed()));
    ui::setUi(nullptr);
    return 0;
}
