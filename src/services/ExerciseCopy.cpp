#include "services/ExerciseCopy.h"

#include "app/FigureTarget.h"
#include "services/GroupStructure.h"

namespace exercise {

namespace {
constexpr int kDescriptionLength = 40;
}

std::optional<ExerciseValues> copyValues(db::Connection& c, qint64 sourceId)
{
    const std::optional<ExerciseValues> source = readExercise(c, sourceId);
    if (!source)
        return std::nullopt;
    ExerciseValues v;
    // The programme list offers existing programmes only; one that is gone leaves none chosen.
    qint64 prog = 0;
    for (const Entry& e : programmeEntries(c))
        if (e.id == source->progID) {
            prog = e.id;
            break;
        }
    if (prog != 0)
        chooseProgramme(c, v, prog);
    v.datum = source->datum;
    v.description = (QStringLiteral("Copie de ") + source->description).left(kDescriptionLength);
    v.platz = source->platz;
    v.verweigern = source->verweigern;
    v.mfach = source->mfach;
    for (const Entry& e : prizeTableEntries(c))
        if (e.id == source->vTabelle) {
            v.vTabelle = e.id;
            break;
        }
    return v;
}

SaveResult copyExercise(db::Connection& c, qint64 sourceId, const QDateTime& now, YearMove* year)
{
    db::Transaction t(c);
    const std::optional<ExerciseValues> values = copyValues(c, sourceId);
    if (!values)
        throw db::DbError(QStringLiteral("Le programme de tir n'existe plus dans la base de données!"));
    YearMove moved;
    const SaveResult saved = saveExercise(c, *values, -1, now, &moved);
    if (!saved.saved())
        return saved;
    const qint64 id = saved.id;
    groups::copyExerciseStructure(c, sourceId, id, {false, true});
    c.execute(QStringLiteral("INSERT INTO punkte (uebungID, subID, userID, gewehrID, pos, punkte, beide, kranz, karte, "
                             "tiefschuss, aFigur, Edit, oldwert, changewert, splatz) "
                             "SELECT ?, subID, userID, gewehrID, pos, punkte, beide, kranz, karte, tiefschuss, aFigur, Edit, "
                             "oldwert, changewert, splatz FROM punkte WHERE uebungID = ? ORDER BY punktID"),
              {id, sourceId});
    // The copy takes the source's flags only where its programme can give them.
    figures::recountFlags(c, id, true);
    // The source's counts go into the rows the save made, one per section (a section the source
    // counted twice gives its first row); a section the save made no row for gets its own.
    c.execute(QStringLiteral("UPDATE meldungen SET anzahl = (SELECT s.anzahl FROM meldungen s WHERE s.uebungID = ?1 "
                             "AND s.sektionID = meldungen.sektionID ORDER BY s.meldeID LIMIT 1) "
                             "WHERE uebungID = ?2 AND EXISTS (SELECT 1 FROM meldungen s WHERE s.uebungID = ?1 "
                             "AND s.sektionID = meldungen.sektionID)"),
              {sourceId, id});
    c.execute(QStringLiteral("INSERT INTO meldungen (uebungID, sektionID, anzahl) "
                             "SELECT ?2, s.sektionID, s.anzahl FROM meldungen s WHERE s.uebungID = ?1 "
                             "AND s.meldeID = (SELECT MIN(f.meldeID) FROM meldungen f WHERE f.uebungID = ?1 "
                             "AND f.sektionID IS s.sektionID) "
                             "AND NOT EXISTS (SELECT 1 FROM meldungen m WHERE m.uebungID = ?2 AND m.sektionID IS s.sektionID) "
                             "ORDER BY s.meldeID"),
              {sourceId, id});
    t.commit();
    if (year)
        *year = moved;
    return saved;
}

} // namespace exercise
