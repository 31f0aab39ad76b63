// Times the money of a competition on the festival database: four evaluations of one competition
// are ranked by the engine and copied into the competition work tables, then settled.
// (a) type 2 over the exercise everyone shot, rank prizes 1 to 100 and an apply row, factor 60 %;
// (b) type 2 over the same exercise, three point ranges per weapon, minimum share 65 %, ammunition
//     deducted, its rest passed to (a);
// (c) type 1 over the three exercises, a plain rank table, stake amounts per age category;
// (d) type 3 over the section exercise, a table by section category.
// The last line reads "engine_s=… copy_s=… settle_s=… command_s=…": the engine runs, the copies
// with their rankings, the settlement alone (best of three), and the competition evaluation command
// end to end from the main window's menu entry (archive, runs, copies, checks, settlement, report),
// and "report_s=…": the competition report written and shown again on its own (best of three), "sections_s=…": the
// reports per section of a grouped evaluation on the same work tables, with every exercise of the
// evaluations evaluating the section average (one average per block), and "peak_mb=…": the process's
// peak resident memory.

#include "CommandWiring.h"
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "evaluation/AuswertungContext.h"
#include "evaluation/EvaluationRun.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/SectionRanking.h"
#include "evaluation/competition/CompetitionState.h"
#include "evaluation/competition/CompetitionTables.h"
#include "evaluation/competition/Settlement.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WindowRunHost.h"
#include "mainwindow/frmmirel.h"
#include "platform/browser/ReportPane.h"
#include "platform/settings/Settings.h"
#include "reports/WettkampfSektionsberichte.h"
#include "reports/WriteWettkampfbericht.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"

#include "Command.h"
#include "Festival.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTreeWidget>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

using evaluation::competition::ClearWettkampfTabellen;
using evaluation::competition::CopyWettkampfResultate;
using evaluation::competition::CopyWettkampfSektionen;
using evaluation::competition::CreateWettkampfAbrechnung;
using evaluation::competition::RankWettkampfSektionen;
using evaluation::competition::SettlementOutcome;

namespace {

struct Planned {
    int profile = 0;
    int report = 0;
    int subWettID = 0;
};

int insert(db::Connection& c, const QString& sql, const db::Params& params = {})
{
    c.execute(sql, params);
    return int(c.lastInsertId());
}

int profile(db::Connection& c, const QString& name, int report, const std::vector<int>& exercises, bool sections)
{
    const int id = insert(c, QStringLiteral(
        "INSERT INTO auswertung (description, report, schuetzen, streich, pro, stellen, divisor, kat, alterID,"
        " alteridUnd, abbrechen, styp, splatzausw, showsum) VALUES (?, ?, '(Tous les tireurs)', 0, 0, 0,"
        " 0, 0, 0, 0, 99999, '(Pas défini)', '(Toutes les places de tir)', 0)"), {name, report});
    for (int ex : exercises)
        c.execute(QStringLiteral("INSERT INTO subauswertung (auswID, uebungID, feldID, mUebungID, faktorID, namesumme,"
                                 " auswkranz, gewehr, auswsektion, effektiv, flagSport, divmin) VALUES (?, ?, 0, 0, 0,"
                                 " 'Default', -1, 0, ?, -1, -1, -1)"),
                  {id, ex, sections});
    return id;
}

// The competition: stake types, prize tables and the four evaluations. Point ranges are made
// after the runs, from the results (see addPointRanges).
std::vector<Planned> plan(db::Connection& c, const std::vector<int>& exercises)
{
    db::Transaction tx(c);
    const int base = insert(c, QStringLiteral("INSERT INTO doppel (typ, preis) VALUES ('Double de base', 20)"));
    const int byAge = insert(c, QStringLiteral("INSERT INTO doppel (typ, preis) VALUES ('Double payant', 15)"));
    int amount = 10;
    for (const db::Row& r : c.query(QStringLiteral("SELECT alterID FROM altersstufen ORDER BY alterID LIMIT 4")))
        c.execute(QStringLiteral("INSERT INTO doppelgeld (doppelid, alterid, betrag) VALUES (?, ?, ?)"),
                  {byAge, r.at(0).toInt(), amount += 2});

    const int ranks = insert(c, QStringLiteral("INSERT INTO bargaben (description) VALUES ('Rangs 1-100')"));
    db::Statement prize = c.prepare(QStringLiteral(
        "INSERT INTO subbargaben (bargabenID, kategorieID, rang, preisgeld, apply) VALUES (?, ?, ?, ?, ?)"));
    for (int r = 1; r <= 100; ++r)
        prize.execute({ranks, 0, r, 200.0 - r, false});
    prize.execute({ranks, 0, 101, 5.0, true});
    const int points = insert(c, QStringLiteral("INSERT INTO bargaben (description, punktweise) VALUES ('Points', -1)"));
    const int plain = insert(c, QStringLiteral("INSERT INTO bargaben (description) VALUES ('Rangs 1-50')"));
    for (int r = 1; r <= 50; ++r)
        prize.execute({plain, 0, r, 100.0 - r, false});
    const int byCategory = insert(c, QStringLiteral("INSERT INTO bargaben (description, katweise) VALUES ('Sections', -1)"));
    for (int k = 1; k <= 4; ++k)
        for (int r = 1; r <= 10; ++r)
            prize.execute({byCategory, k, r, 300.0 - 10 * r, false});

    const int competition = insert(c, QStringLiteral("INSERT INTO wettkampf (description, AuszeichnungMehrfach) VALUES ('Fête', 3)"));
    std::vector<Planned> out;
    auto evaluation = [&](int prof, int report, int table, int stake, bool factor, double percent, double prorang,
                          bool munition, int reihe) {
        const int id = insert(c, QStringLiteral(
            "INSERT INTO subwettkampf (wettkampfid, auswID, bargabenid, doppelID, munition, sponsor, anwendf, proanw,"
            " prorang, prodoppel, wettlink, reihe, rangliste, plotten, abrplot, zaehlen) VALUES (?, ?, ?, ?, ?, 500, ?, ?,"
            " ?, ?, 0, ?, 99999, -1, -1, 0)"),
            {competition, prof, table, stake, munition, factor, factor ? percent : 0.0, prorang, factor ? 0.0 : percent, reihe});
        out.push_back({prof, report, id});
    };
    evaluation(profile(c, QStringLiteral("A"), 2, {exercises[0]}, false), 2, ranks, base, true, 60, 25, false, 1);
    evaluation(profile(c, QStringLiteral("B"), 2, {exercises[0]}, false), 2, points, base, false, 65, 0, true, 2);
    evaluation(profile(c, QStringLiteral("C"), 1, exercises, false), 1, plain, byAge, true, 100, 75, false, 3);
    evaluation(profile(c, QStringLiteral("D"), 3, {exercises[1]}, true), 3, byCategory, base, true, 100, 50, false, 4);
    c.execute(QStringLiteral("UPDATE subwettkampf SET wettlink = ? WHERE subwettID = ?"), {out[0].subWettID, out[1].subWettID});
    tx.commit();
    return out;
}

// Three ranges per weapon over the results of (b): the upper two fifths of the range of results.
void addPointRanges(db::Connection& c, int subWettID)
{
    const int table = int(c.scalar(QStringLiteral("SELECT bargabenid FROM subwettkampf WHERE subwettID = ?"), {subWettID}).toInt());
    const double top = c.scalar(QStringLiteral("SELECT MAX(resultat) FROM resultat_bschiessen WHERE subWettID = ?"), {subWettID})
                           .toDouble();
    const int low = int(top * 0.6);
    const int mid = int(top * 0.75);
    const int high = int(top * 0.9);
    db::Statement range = c.prepare(QStringLiteral(
        "INSERT INTO subpunktweise (bargabenID, punkte, bis, gewehrID, preis, mann, frau) VALUES (?, ?, ?, ?, ?, 0, 0)"));
    for (const db::Row& r : c.query(QStringLiteral("SELECT gewehrID FROM gewehr"))) {
        const int weapon = int(r.at(0).toInt());
        range.execute({table, low, mid - 1, weapon, 5.0});
        range.execute({table, mid, high - 1, weapon, 10.0});
        range.execute({table, high, 100000, weapon, 20.0});
    }
}

// The competition evaluation command from the main window's menu, on the competition's node; -1
// when it could not run.
double commandSeconds(const QString& path, int competition, const QString& workFolder, double& report,
                      double& sections)
{
    settings::setFilePath(QDir(workFolder).filePath(QStringLiteral("Vantrel.ini")));
    settings::set(setting::Ablageverzeichnis, workFolder);
    gConnection = std::make_shared<db::Connection>(path);
    gDBPath = path;
    double seconds = -1;
    {
        frmmirel w;
        registerAllCommands(w);
        LadenListen();
        QTreeWidgetItem* node = mainwindow::findNode(w.treZahlung, mainwindow::nodeKey(mainwindow::keys::Wett, competition));
        if (!node) {
            std::fprintf(stderr, "competition node not found\n");
        } else {
            w.treZahlung->setCurrentItem(node);
            QElapsedTimer t;
            t.start();
            w.action(QStringLiteral("mnuBarAuswerten"))->trigger();
            seconds = t.nsecsElapsed() / 1e9;
            std::printf("command: %lld protocol line(s), %s\n", qint64(w.lstProtokoll->topLevelItemCount()),
                        w.lstProtokoll->topLevelItemCount() ? qPrintable(w.lstProtokoll->topLevelItem(0)->text(0)) : "");
            // Best of three: the report alone is short enough for a busy machine to double it.
            report = 1e9;
            for (int round = 0; round < 3; ++round) {
                t.restart();
                reports::WriteWettkampfbericht(*gConnection, w.auswContext, competition);
                report = std::min(report, t.nsecsElapsed() / 1e9);
            }
            gConnection->execute(QStringLiteral("UPDATE subauswertung SET auswsektion = -1 WHERE auswID IN"
                                                " (SELECT auswID FROM subwettkampf WHERE wettkampfid = ?)"),
                                 {competition});
            const int before = int(QDir(workFolder + QStringLiteral("/Vantrel Ablage/Reports")).entryList(QDir::Files).size());
            const int linesBefore = w.lstProtokoll->topLevelItemCount();
            t.restart();
            {
                db::Transaction tx(*gConnection);
                mainwindow::WindowRunHost protocol(w);
                reports::WriteWettkampfSektionsberichte(*gConnection, w.auswContext, protocol, competition);
                tx.commit();
            }
            sections = t.nsecsElapsed() / 1e9;
            std::printf("sections: %lld files, %lld protocol line(s)\n",
                        qint64(QDir(workFolder + QStringLiteral("/Vantrel Ablage/Reports")).entryList(QDir::Files).size()
                               - before),
                        qint64(w.lstProtokoll->topLevelItemCount() - linesBefore));
        }
    }
    gConnection.reset();
    gDBPath.clear();
    settings::setFilePath(QString());
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    browser::prepareApplication();
    QApplication app(argc, argv);
    ui::ScriptedUi ui;
    ui::setUi(&ui);
    const std::unique_ptr<QWidget> reportPane = startReportEngine();

    QTemporaryDir dir;
    const QString path = bench::copyFestivalTemplate(dir.path(), QStringLiteral("fete.mdb"));
    if (path.isEmpty())
        return 1;
    auto own = std::make_unique<db::Connection>(path);
    db::Connection& conn = *own;
    const int festival = bench::generateFestival(conn);
    std::vector<int> exercises;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT uebungID FROM subauswertung WHERE auswID = ? ORDER BY subID"),
                                       {festival}))
        exercises.push_back(int(r.at(0).toInt()));
    const std::vector<Planned> evaluations = plan(conn, exercises);

    bench::SilentHost host;
    evaluation::AuswertungContext ctx;
    double engine = 0;
    double copy = 0;
    {
        db::Transaction tx(conn);
        ClearWettkampfTabellen(conn);
        for (const Planned& e : evaluations) {
            QElapsedTimer t;
            t.start();
            currentAuswID = e.profile;
            ctx.auswSektion = -1;
            evaluation::EvaluationRun run(conn, ctx, host);
            if (!run.run(e.profile, e.report, false)) {
                std::fprintf(stderr, "the run of profile %d failed: %s\n", e.profile,
                             qPrintable(ui.messageTexts().join(QStringLiteral(" | "))));
                return 1;
            }
            engine += t.nsecsElapsed() / 1e9;
            t.restart();
            if (e.report == 3) {
                evaluation::CreateSektionsrangliste(conn, ctx, host, true);
                CopyWettkampfSektionen(conn, e.subWettID);
                RankWettkampfSektionen(conn, e.subWettID);
            } else {
                CopyWettkampfResultate(conn, e.subWettID, true);
            }
            copy += t.nsecsElapsed() / 1e9;
        }
        tx.commit();
    }
    addPointRanges(conn, evaluations[1].subWettID);
    const int competition = int(conn.scalar(QStringLiteral("SELECT wettkampfID FROM wettkampf")).toInt());

    double settle = 1e9;
    for (int round = 0; round < 3; ++round) {
        ResetDoppelgeldListe();
        host.lines = 0;
        QElapsedTimer t;
        t.start();
        db::Transaction tx(conn);
        const SettlementOutcome out = CreateWettkampfAbrechnung(conn, host, competition);
        tx.commit();
        settle = std::min(settle, t.nsecsElapsed() / 1e9);
        if (!out.settled) {
            std::fprintf(stderr, "the settlement stopped: %s (%d protocol lines)\n", qPrintable(out.error), host.lines);
            return 1;
        }
    }
    for (const db::Row& r : conn.query(QStringLiteral(
             "SELECT subwettID, doppelgeld, restbetrag, ausbezahlt, kostenmun FROM subwettkampf ORDER BY subwettID")))
        std::printf("evaluation %lld: double money %.2f, paid %.2f, rest %.2f, ammunition %.2f\n", r.at(0).toInt(),
                    r.at(1).toDouble(), r.at(3).toDouble(), r.at(2).toDouble(), r.at(4).toDouble());
    std::printf("%lld paid rows, %zu stake lines\n",
                conn.scalar(QStringLiteral("SELECT (SELECT count(*) FROM rangierung_bschiessen WHERE auszahlung > 0)"
                                           " + (SELECT count(*) FROM resultat_bschiessen WHERE auszahlung > 0)"
                                           " + (SELECT count(*) FROM sektionsrangliste_bschiessen WHERE auszahlung > 0)"))
                    .toInt(),
                gDoppelgeldListe.size());
    double report = -1;
    double sections = -1;
    // The program holds one connection; the bench's own is closed before the command, so the command's
    // run has the page cache the program gives it.
    own.reset();
    const double command = commandSeconds(path, competition, dir.path(), report, sections);
    if (command < 0)
        return 1;
    std::printf("engine_s=%.3f copy_s=%.3f settle_s=%.3f command_s=%.3f report_s=%.3f sections_s=%.3f peak_mb=%.0f\n",
                engine, copy, settle, command, report, sections, bench::peakMegabytes());
    return 0;
}
