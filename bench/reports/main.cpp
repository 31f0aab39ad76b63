// Times the ranking-list writers alone on the festival database, each after a run of its own
// profile over the festival's three exercises (10,000 shooters): the single-programme list
// (type 2), the simple multi-column list (type 6), the passage list (type 7, detailed) and the
// programme-column list (type 8, averages), and the statistics report. The exercises carry two
// summary groups ("Campagne" and "Stand"). The last line reads
// "einzel_s=… einfach_s=… passen_s=… summen_s=… statistik_s=… sektionen_s=…" (best of two rounds
// each); the last is the per-section reports of a grouped run (150 files, every exercise's
// section average computed per section).

#include "app/SettingsKeys.h"
#include "evaluation/AuswertungContext.h"
#include "evaluation/EvaluationRun.h"
#include "evaluation/EvaluationState.h"
#include "platform/browser/ReportPane.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ScriptedUi.h"
#include "reports/WriteEinzelrangliste.h"
#include "reports/WriteRangliste.h"
#include "reports/WriteRanglistePassen.h"
#include "reports/WriteRanglisteSummen.h"
#include "reports/WriteSektionsberichte.h"
#include "reports/WriteStatistik.h"

#include "Festival.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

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

    using Writer = std::function<void(db::Connection&, const evaluation::AuswertungContext&)>;
    const struct {
        const char* key;
        int report;
        bool detail, showsum, statistik, grouped;
        Writer write;
    } cases[] = {
        {"einzel_s", 2, false, false, false, false, reports::WriteEinzelrangliste},
        {"einfach_s", 6, false, false, false, false, [](auto& c, auto& x) { reports::WriteRanglisteEinfach(c, x); }},
        {"passen_s", 7, true, false, false, false, [](auto& c, auto& x) { reports::WriteRanglistePassen(c, x); }},
        {"summen_s", 8, false, true, false, false, [](auto& c, auto& x) { reports::WriteRanglisteSummen(c, x); }},
        {"statistik_s", 1, false, false, true, false, [](auto& c, auto& x) { reports::WriteStatistik(c, x); }},
        {"sektionen_s", 2, false, false, false, true, [](auto& c, auto& x) { reports::WriteSektionsberichte(c, x); }},
    };

    bench::SilentHost host;
    QString line;
    for (const auto& c : cases) {
        const int profile = addProfile(conn, festival, c.key, c.report, c.detail, c.showsum, c.statistik, c.grouped);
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
