// Times, on the shared festival database, a translated merge of one exercise (its result rows into
// a new exercise of the same programme, through an identity translation) beside the floor: one
// UPDATE moving those rows, which any merge must at least do. Then 500 shooters are entered twice,
// and the duplicates list is built and every duplicate merged, as the automatic merge does.
// The last line reads "merge_s=… floor_s=… rebuild_s=… automerge_s=…".

#include "Festival.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"
#include "services/ExerciseMerge.h"
#include "services/ShooterDuplicates.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

namespace {

constexpr int kDuplicates = 500;

double seconds(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::ScriptedUi ui;
    ui::setUi(&ui);

    QTemporaryDir dir;
    const QString path = bench::copyFestivalTemplate(dir.path(), QStringLiteral("fete.mdb"));
    if (path.isEmpty())
        return 1;
    db::Connection c(path);
    QElapsedTimer gen;
    gen.start();
    bench::generateFestival(c);

    // The exercise whose rows come nearest to 100,000.
    const db::Row pick = *c.queryOne(QStringLiteral(
        "SELECT uebungID, count(*) AS n FROM punkte GROUP BY uebungID ORDER BY abs(count(*) - 100000) LIMIT 1"));
    const qint64 source = pick.at(0).toInt();
    const qint64 rows = pick.at(1).toInt();
    const qint64 prog = c.scalar(QStringLiteral("SELECT progID FROM uebungen WHERE uebungID = ?"), {source}).toInt();
    qint64 target = 0;
    {
        db::Transaction tx(c);
        c.execute(QStringLiteral("INSERT INTO uebungen (progID, description, Datum, platz) "
                                 "VALUES (?, 'Cible de la réunion', '2025-01-01 00:00:00', 'Stand B')"),
                  {prog});
        target = c.lastInsertId();
        c.execute(QStringLiteral("INSERT INTO meldungen (sektionID, uebungID, anzahl) SELECT sektionID, ?, 0 FROM meldungen "
                                 "WHERE uebungID = ?"),
                  {target, source});
        // The festival's profile ranks by its exercises; a merged-away exercise may not be named there.
        c.execute(QStringLiteral("UPDATE rangprofil SET parent1 = 0, parent2 = 0, parent3 = 0, parent4 = 0"));
        c.execute(QStringLiteral("INSERT INTO faktorprofil (description) VALUES ('Identité')"));
        const qint64 profile = c.lastInsertId();
        c.execute(QStringLiteral("INSERT INTO SubFaktor (faktorID, alt, neu) SELECT DISTINCT ?, punkte, punkte FROM punkte "
                                 "WHERE uebungID = ? ORDER BY punkte"),
                  {profile, source});
        tx.commit();
    }
    std::printf("generated the festival and a merge of %lld result rows in %.2f s\n", rows, seconds(gen));
    std::fflush(stdout);

    QElapsedTimer t;
    double floor = 1e9;
    for (int round = 0; round < 3; ++round) {
        db::Transaction tx(c);
        t.restart();
        c.execute(QStringLiteral("UPDATE punkte SET uebungID = ? WHERE uebungID = ?"), {target, source});
        floor = std::min(floor, seconds(t));
        tx.rollback();
    }

    exmerge::Request r;
    r.source = source;
    r.target = target;
    r.translate = true;
    const qint64 profile = c.scalar(QStringLiteral("SELECT max(faktorID) FROM faktorprofil")).toInt();
    for (const db::Row& s : c.query(QStringLiteral("SELECT subID FROM subprogramme WHERE progID = ? ORDER BY subID"), {prog}))
        r.rows.push_back({s.at(0).toInt(), profile, QStringLiteral("Identité"), 1e9});
    t.restart();
    const exmerge::Result merged = exmerge::mergeExercises(c, r, {}, QStringLiteral("bench"));
    const double merge = seconds(t);
    if (merged.status != exmerge::Status::Merged) {
        std::fprintf(stderr, "the merge was refused: %s\n", qPrintable(merged.message));
        return 1;
    }

    c.execute(QStringLiteral("INSERT INTO schuetzen (namen, vorname, geb, sektionID, gewehrID) SELECT namen, vorname, geb, "
                             "sektionID, gewehrID FROM schuetzen ORDER BY UserID LIMIT ?"),
              {kDuplicates});
    t.restart();
    const std::vector<duplicates::Member> list = duplicates::duplicateList(c);
    const double rebuild = seconds(t);
    t.restart();
    // As the automatic merge: one write for the run, each duplicate on its own inside it.
    db::Transaction run(c);
    std::map<int, qint64> kept;
    int mergedShooters = 0;
    for (const duplicates::Member& m : list) {
        auto [it, first] = kept.emplace(m.group, m.userID);
        if (!first && duplicates::mergeDuplicate(c, it->second, m.userID, duplicates::kEveryCheck) == duplicates::MergeOutcome::Merged)
            ++mergedShooters;
    }
    run.commit();
    const double automerge = seconds(t);
    std::printf("%zu listed in %zu groups, %d merged\n", list.size(), kept.size(), mergedShooters);
    std::printf("merge_s=%.3f floor_s=%.3f rebuild_s=%.3f automerge_s=%.3f\n", merge, floor, rebuild, automerge);
    return 0;
}
