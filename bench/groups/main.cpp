// Times the group rankings on the festival database. By field: 2,000 groups of 5 in 4 fields of
// the exercise everyone shot, and a detailed type-0 profile of that exercise with four tie-break
// rules. Over several programmes, on a copy of its own: each of the three exercises has one field
// with the same 2,000 group names of 5, and a detailed type-4 profile over the three exercises
// (one result dropped, half of it counting, divisor rule 2) with four rules. The last line reads
// "evaluate_s=… groups0_s=… command0_s=… evaluate4_s=… groups4_s=… command4_s=…": per ranking the
// plain run, the group computation after it, and the Evaluate command end to end.

#include "evaluation/AuswertungContext.h"
#include "evaluation/EvaluationRun.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/groups/GroupChecks.h"
#include "evaluation/groups/GroupRanking.h"
#include "evaluation/groups/GroupResults.h"
#include "platform/browser/ReportPane.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"

#include "Command.h"
#include "Festival.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int kFields = 4;
constexpr int kGroupSize = 5;
constexpr unsigned kGroupSeed = 20250301;

// The groups of the exercise everyone shot: the shooters shuffled with a seed of their own and
// dealt into groups of five, the groups spread over four fields. Returns the type-0 profile.
int addGroups(db::Connection& c)
{
    constexpr int exercise = 1; // the field-shooting programme, shot by everyone
    db::Transaction tx(c);
    std::vector<int> shooters;
    for (const db::Row& r : c.query(QStringLiteral("SELECT UserID FROM schuetzen ORDER BY UserID")))
        shooters.push_back(int(r.at(0).toInt()));
    std::mt19937 rng(kGroupSeed);
    std::shuffle(shooters.begin(), shooters.end(), rng);

    std::vector<int> fields;
    for (int f = 1; f <= kFields; ++f) {
        c.execute(QStringLiteral("INSERT INTO feld (uebungid, Feldname, anzahl, alterid) VALUES (?, ?, ?, 0)"),
                  {exercise, QStringLiteral("Champ %1").arg(f), kGroupSize});
        fields.push_back(int(c.lastInsertId()));
    }
    db::Statement group = c.prepare(QStringLiteral("INSERT INTO gruppen (feldid, gruppenname) VALUES (?, ?)"));
    db::Statement member = c.prepare(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) VALUES (?, ?)"));
    const int groups = int(shooters.size()) / kGroupSize;
    for (int g = 0; g < groups; ++g) {
        group.execute({fields[size_t(g % kFields)], QStringLiteral("Groupe %1").arg(g + 1, 4, 10, QLatin1Char('0'))});
        const int id = int(c.lastInsertId());
        for (int m = 0; m < kGroupSize; ++m)
            member.execute({id, shooters[size_t(g * kGroupSize + m)]});
    }

    c.execute(QStringLiteral(
        "INSERT INTO auswertung (description, report, schuetzen, streich, pro, stellen, divisor, kat, alterID,"
        " alteridUnd, abbrechen, styp, splatzausw, showsum, detail) VALUES ('Groupes par champ', 0,"
        " '(Tous les tireurs)', 0, 0, 0, 0, 0, 0, 0, 99999, '(Pas défini)', '(Toutes les places de tir)', 0, -1)"));
    const int profile = int(c.lastInsertId());
    c.execute(QStringLiteral("INSERT INTO subauswertung (auswID, uebungID, feldID, mUebungID, faktorID, namesumme,"
                             " auswkranz, gewehr) VALUES (?, ?, 0, 0, 0, 'Default', -1, 0)"),
              {profile, exercise});
    c.execute(QStringLiteral("INSERT INTO rangprofil (auswID, typ1, parent1, typ2, parent2, typ3, parent3, typ4, parent4)"
                             " VALUES (?, 'Meilleurs résultats individuels', ?, 'Meilleurs tirs', ?,"
                             " 'Meilleur coup de bas', ?, 'Meilleur résultat individuel de tireur jeunes', ?)"),
              {profile, exercise, exercise, exercise, exercise});
    tx.commit();
    return profile;
}

// The groups over several programmes: in each of the three exercises one field and the same
// 2,000 group names, every shooter dealt into one group per exercise (shuffled anew for each
// exercise). Returns the type-4 profile.
int addNamedGroups(db::Connection& c)
{
    db::Transaction tx(c);
    std::vector<int> shooters;
    for (const db::Row& r : c.query(QStringLiteral("SELECT UserID FROM schuetzen ORDER BY UserID")))
        shooters.push_back(int(r.at(0).toInt()));
    std::vector<int> exercises;
    for (const db::Row& r : c.query(QStringLiteral("SELECT uebungID FROM uebungen ORDER BY uebungID")))
        exercises.push_back(int(r.at(0).toInt()));
    std::mt19937 rng(kGroupSeed + 4);
    db::Statement group = c.prepare(QStringLiteral("INSERT INTO gruppen (feldid, gruppenname) VALUES (?, ?)"));
    db::Statement member = c.prepare(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) VALUES (?, ?)"));
    const int groups = int(shooters.size()) / kGroupSize;
    for (int exercise : exercises) {
        c.execute(QStringLiteral("INSERT INTO feld (uebungid, Feldname, anzahl, alterid) VALUES (?, 'Champ', ?, 0)"),
                  {exercise, kGroupSize});
        const int field = int(c.lastInsertId());
        std::shuffle(shooters.begin(), shooters.end(), rng);
        for (int g = 0; g < groups; ++g) {
            group.execute({field, QStringLiteral("Groupe %1").arg(g + 1, 4, 10, QLatin1Char('0'))});
            const int id = int(c.lastInsertId());
            for (int m = 0; m < kGroupSize; ++m)
                member.execute({id, shooters[size_t(g * kGroupSize + m)]});
        }
    }

    c.execute(QStringLiteral(
        "INSERT INTO auswertung (description, report, schuetzen, streich, pro, stellen, divisor, kat, alterID,"
        " alteridUnd, abbrechen, styp, splatzausw, showsum, detail) VALUES ('Groupes sur trois programmes', 4,"
        " '(Tous les tireurs)', 1, 50, 0, 2, 0, 0, 0, 99999, '(Pas défini)', '(Toutes les places de tir)', 0, -1)"));
    const int profile = int(c.lastInsertId());
    for (int exercise : exercises)
        c.execute(QStringLiteral("INSERT INTO subauswertung (auswID, uebungID, feldID, mUebungID, faktorID, namesumme,"
                                 " auswkranz, gewehr) VALUES (?, ?, 0, 0, 0, 'Default', -1, 0)"),
                  {profile, exercise});
    c.execute(QStringLiteral("INSERT INTO rangprofil (auswID, typ1, parent1, strukturgrp1, typ2, typ3, parent3,"
                             " strukturgrp3, typ4) VALUES (?, 'Meilleurs résultats individuels', ?, ?,"
                             " 'Meilleurs résultats de groupe', 'Meilleur coup de bas', ?, ?,"
                             " 'Meilleurs résultats individuels de Evaluation')"),
              {profile, exercises.at(1), exercises.at(1), exercises.at(0), exercises.at(0)});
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
    const std::unique_ptr<QWidget> reportPane = startReportEngine();

    QTemporaryDir dir;
    const QString path = bench::copyFestivalTemplate(dir.path(), QStringLiteral("fete.mdb"));
    if (path.isEmpty())
        return 1;
    const QString path4 = dir.filePath(QStringLiteral("fete4.mdb"));
    double evaluate4 = 1e9;
    double groups4 = 1e9;
    int profile4 = 0;
    auto own = std::make_unique<db::Connection>(path);
    db::Connection& conn = *own;
    bench::generateFestival(conn);
    if (!QFile::copy(path, path4)) {
        std::fprintf(stderr, "the festival could not be copied\n");
        return 1;
    }
    const int profile = addGroups(conn);
    std::printf("%lld groups, %lld members\n",
                conn.scalar(QStringLiteral("SELECT Count(*) FROM gruppen")).toInt(),
                conn.scalar(QStringLiteral("SELECT Count(*) FROM gruppendefinition")).toInt());
    std::fflush(stdout);

    bench::SilentHost host;
    evaluation::AuswertungContext ctx;
    double evaluate = 1e9;
    double groups = 1e9;
    currentAuswID = profile;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        evaluation::EvaluationRun run(conn, ctx, host);
        if (!run.run(profile, 0, false)) {
            std::fprintf(stderr, "the run failed: %s\n", qPrintable(ui.messageTexts().join(QStringLiteral(" | "))));
            return 1;
        }
        evaluate = std::min(evaluate, t.nsecsElapsed() / 1e9);

        t.restart();
        const int lines = evaluation::CheckGruppen(conn, profile, host);
        db::Transaction tx(conn);
        evaluation::CreateGruppenresultat(conn, profile);
        tx.commit();
        groups = std::min(groups, t.nsecsElapsed() / 1e9);
        if (lines != 0)
            std::fprintf(stderr, "the group checks logged %d lines\n", lines);
    }
    std::printf("%lld ranked groups, %lld distinct first keys\n",
                conn.scalar(QStringLiteral("SELECT Count(*) FROM gruppen WHERE resultatgrp > 0")).toInt(),
                conn.scalar(QStringLiteral("SELECT Count(DISTINCT sort1) FROM gruppen")).toInt());

    // The program holds one connection; the bench's own is closed before the command, so the command's
    // run has the page cache the program gives it.
    own.reset();
    const double command = commandSeconds(path, profile, dir.path());

    {
        db::Connection c4(path4);
        profile4 = addNamedGroups(c4);
        currentAuswID = profile4;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            evaluation::EvaluationRun run(c4, ctx, host);
            if (!run.run(profile4, 4, false)) {
                std::fprintf(stderr, "the type-4 run failed: %s\n",
                             qPrintable(ui.messageTexts().join(QStringLiteral(" | "))));
                return 1;
            }
            evaluate4 = std::min(evaluate4, t.nsecsElapsed() / 1e9);
            t.restart();
            db::Transaction tx(c4);
            evaluation::CreateGruppenrang(c4, profile4, ctx);
            tx.commit();
            groups4 = std::min(groups4, t.nsecsElapsed() / 1e9);
        }
        std::printf("%lld ranked group names, %lld results per exercise\n",
                    c4.scalar(QStringLiteral("SELECT Count(*) FROM gruppenrang")).toInt(),
                    c4.scalar(QStringLiteral("SELECT Count(*) FROM gruppen_ausgewertet")).toInt());
    }
    const double command4 = commandSeconds(path4, profile4, dir.path());
    std::printf("evaluate_s=%.3f groups0_s=%.3f command0_s=%.3f evaluate4_s=%.3f groups4_s=%.3f command4_s=%.3f\n",
                evaluate, groups, command, evaluate4, groups4, command4);
    ui::setUi(nullptr);
    return 0;
}
