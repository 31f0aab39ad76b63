/*
 * Carries out the exercise menu's bulk changes directly in SQL and answers its questions about
 * results and programmes. The changes open a transaction first and check inside it, so a refusal
 * returns before the commit and nothing is kept. Programme totals take two steps:
 * programmePassages reads the rows into plain Passage values, and programmeFigures sums them
 * without touching the database.
 */
#include "services/ExerciseTools.h"

#include "app/FigureTarget.h"
#include "services/OpenSheets.h"

namespace exercise {

ConvertRefusal convertRefusal(db::Connection& c, qint64 uebungID)
{
    // Tested first, so an exercise without results reports NoResults even when a foreign exercise
    // also targets it.
    if (!c.queryOne(QStringLiteral("SELECT uebungID FROM punkte WHERE uebungID = ? LIMIT 1"), {uebungID}))
        return ConvertRefusal::NoResults;
    if (c.queryOne(QStringLiteral("SELECT uebungID FROM uebungen WHERE fremd <> 0 AND fremdUebungID = ? LIMIT 1"), {uebungID}))
        return ConvertRefusal::ForeignTarget;
    return ConvertRefusal::None;
}

QString convertRefusalMessage(ConvertRefusal r)
{
    switch (r) {
    case ConvertRefusal::None:
        break;
    case ConvertRefusal::NoResults:
        return QStringLiteral("Conversion impossible!\r\nAucun résultat de tir disponible!");
    case ConvertRefusal::ForeignTarget:
        return QStringLiteral("Conversion impossible!\r\nLes programmes de tir étrangers sont écartés!");
    }
    return QString();
}

bool recountFigures(db::Connection& c, qint64 uebungID)
{
    db::Transaction t(c);
    if (!figures::recountFlags(c, uebungID, true))
        return false;
    t.commit();
    return true;
}

bool deleteResults(db::Connection& c, qint64 uebungID, const QString& ownStation)
{
    db::Transaction t(c);
    if (opensheets::exerciseSheetOpen(c, {uebungID}, ownStation))
        return false;
    c.execute(QStringLiteral("DELETE FROM punkte WHERE uebungID = ?"), {uebungID});
    t.commit();
    return true;
}

void updateParticipantAverages(db::Connection& c)
{
    db::Transaction t(c);
    // SQL reads the old values on the right-hand side, so JahrB reaches JahrA before JahrC
    // replaces it. This must run before the next statement overwrites JahrC. Counts 10, 12, 14 and
    // a new 17 become 12, 14, 17, with an average of 43 / 3, rounded to 14. Each call shifts
    // again, even within the same year.
    c.execute(QStringLiteral("UPDATE sektion SET JahrA = JahrB, JahrB = JahrC"));
    c.execute(QStringLiteral("UPDATE sektion SET JahrC = COALESCE((SELECT v.teilnehmer FROM TeilnehmerProSektion v "
                             "WHERE v.sektionID = sektion.sektionID), 0)"));
    // A sum of whole counts divided by 3 never lies halfway, so rounding to the nearest is exact.
    c.execute(QStringLiteral("UPDATE sektion SET durchschnitt = "
                             "ROUND((COALESCE(JahrA, 0) + COALESCE(JahrB, 0) + COALESCE(JahrC, 0)) / 3.0)"));
    t.commit();
}

ProgrammeFigures programmeFigures(const std::vector<Passage>& passages)
{
    ProgrammeFigures f;
    for (const Passage& p : passages) {
        if (p.res) {
            ++f.resultPassages;
            f.resultShots += p.resschuesse;
        }
        if (p.detail)
            ++f.detailPassages;
        // An unlimited detail passage is counted above but adds no shots here, while result shots
        // are added even for an unlimited passage.
        if (p.detail && !p.unbegrenzt)
            f.detailShots += p.schuesse;
        // A result passage brings its stored total; another brings shot value times shots, so 6
        // shots worth 10 add 60.
        if (!p.unbegrenzt)
            f.totalPoints += p.res ? p.total : p.wertung * p.schuesse;
        else
            f.unlimited = true;
    }
    return f;
}

std::vector<Passage> programmePassages(db::Connection& c, qint64 progID)
{
    std::vector<Passage> list;
    // The LEFT JOIN keeps a passage that has no matching scoring profile, so it still counts.
    for (const db::Row& r : c.query(QStringLiteral("SELECT s.res, s.detail, s.schuesse, s.unbegrenzt, w.wertung, s.total, "
                                                   "s.resschuesse FROM subprogramme s LEFT JOIN wertung w "
                                                   "ON s.wertungID = w.wertungID WHERE s.progID = ? ORDER BY s.subID"),
                                    {progID})) {
        Passage p;
        p.res = r.at(0).toBool();
        p.detail = r.at(1).toBool();
        p.schuesse = r.at(2).toDouble();
        p.unbegrenzt = r.at(3).toBool();
        p.wertung = r.at(4).toDouble();
        p.total = r.at(5).toDouble();
        p.resschuesse = r.at(6).toDouble();
        list.push_back(p);
    }
    return list;
}

} // namespace exercise
