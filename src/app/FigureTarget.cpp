#include "app/FigureTarget.h"

#include "app/FieldShooting.h"
#include "app/Numbers.h"
#include "app/SheetWishes.h"
#include "platform/db/Functions.h"

namespace figures {

namespace {

// The exercises (alias u) whose flag is computed and whose programme has no figure target.
QString exercisesWithoutTarget()
{
    return QStringLiteral("SELECT u.uebungID FROM uebungen u WHERE ") + computesFlagSql(QStringLiteral("u.progID"))
           + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM subprogramme s INNER JOIN wertung w ON s.wertungID = w.wertungID"
                            " WHERE s.progID = u.progID AND ")
           + targetSql(QStringLiteral("w.figur")) + QLatin1Char(')');
}

} // namespace

bool isTarget(const db::Value& figur)
{
    return figur.isNumber() && figur.toDouble() > 0;
}

QString targetSql(const QString& column)
{
    return QStringLiteral("(typeof(%1) IN ('integer', 'real') AND %1 > 0)").arg(column);
}

QString computesFlagSql(const QString& progColumn)
{
    // One pass over the passages: some, all detail, the least and the greatest kind alike. Without
    // passages min() is NULL, and 0 AND NULL is 0.
    return QStringLiteral("(SELECT count(*) > 0 AND min(COALESCE(flagpass.detail, 0) <> 0) = 1"
                          " AND min(COALESCE(flagpass.res, 0) <> 0) = max(COALESCE(flagpass.res, 0) <> 0)"
                          " FROM subprogramme flagpass WHERE flagpass.progID = %1)")
        .arg(progColumn);
}

bool computesFlag(db::Connection& conn, qint64 exercise)
{
    // An exercise that is gone has no row: NULL, no.
    return conn.scalar(QStringLiteral("SELECT ") + computesFlagSql(QStringLiteral("u.progID"))
                           + QStringLiteral(" FROM uebungen u WHERE u.uebungID = ?"),
                       {exercise})
        .toBool();
}

bool hits(double points, const db::Value& figur)
{
    return points >= figur.toDouble();
}

std::map<qint64, db::Value> figureValues(db::Connection& conn, qint64 exercise)
{
    std::map<qint64, db::Value> out;
    for (const db::Row& r :
         conn.query(QStringLiteral("SELECT subprogramme.subID, wertung.figur FROM (subprogramme"
                                   " INNER JOIN wertung ON subprogramme.wertungID = wertung.wertungID)"
                                   " INNER JOIN uebungen ON subprogramme.progID = uebungen.progID"
                                   " WHERE uebungen.uebungID = ?"),
                    {exercise}))
        out[r[0].toInt()] = r[1];
    return out;
}

bool storedFlag(bool ticked, bool computed, const std::vector<SheetLine>& lines,
                const std::map<qint64, db::Value>& figureBySubId, bool fieldShooting,
                const QString& exerciseDescription)
{
    bool flag = ticked;
    if (computed) {
        bool target = false;
        bool missed = false;
        for (const SheetLine& line : lines) {
            const auto f = figureBySubId.find(line.subID);
            if (f == figureBySubId.end() || !isTarget(f->second))
                continue;
            target = true;
            missed = missed || (line.points && !hits(*line.points, f->second));
        }
        flag = target && !missed;
    }
    if (!fieldShooting || !flag)
        return flag;
    if (fieldshooting::distanceOf(exerciseDescription) != 300)
        return false;
    double total = 0;
    for (const SheetLine& line : lines)
        total += line.points.value_or(0.0);
    return db::pointSum(total) >= 54;
}

bool recountFlags(db::Connection& conn, qint64 exercise, bool computedOnly, FlagChanges* changes)
{
    const bool computed = computesFlag(conn, exercise);
    if (computedOnly && !computed)
        return false;
    const std::map<qint64, db::Value> figureBySubId = figureValues(conn, exercise);
    // A flag a person ticked stands as he ticked it, also in a field-shooting file: the field-shooting
    // rule judges the flag the program computes.
    const bool fieldShooting = computed && fieldshooting::isFile(conn);
    const QString description
        = conn.scalar(QStringLiteral("SELECT description FROM uebungen WHERE uebungID = ?"), {exercise}).toString();
    // Each shooter's rows as the lines of his sheet, judged as a save judges them. The box a person
    // ticked is the flag of the row the sheet is judged with (its least row): rows that disagree
    // keep the judgement they had, and no row's flag grants what that row did not.
    struct Sheet {
        std::vector<SheetLine> lines;
        std::optional<sheets::RowWishes> least;
        bool anyFlagged = false;
        bool anyUnflagged = false;
    };
    std::map<qint64, Sheet> byShooter;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT userID, subID, punkte, beide, kranz, karte, aFigur"
                                                      " FROM punkte WHERE uebungID = ? AND userID IS NOT NULL"),
                                       {exercise})) {
        Sheet& sheet = byShooter[r.at(0).toInt()];
        sheet.lines.push_back({r.at(1).toInt(), r.at(2).isNumber() ? std::optional(r.at(2).toDouble())
                                                                   : numberOrNone(r.at(2).toString())});
        const sheets::RowWishes w{int(r.at(3).toInt()), int(r.at(4).toInt()), int(r.at(5).toInt()), int(r.at(6).toInt())};
        if (!sheet.least || w < *sheet.least)
            sheet.least = w;
        (w.aFigur != 0 ? sheet.anyFlagged : sheet.anyUnflagged) = true;
    }
    if (computed)
        conn.execute(QStringLiteral("UPDATE punkte SET aFigur = 0 WHERE uebungID = ? AND userID IS NULL AND aFigur <> 0"),
                     {exercise});
    db::Statement set = conn.prepare(QStringLiteral("UPDATE punkte SET aFigur = ? WHERE uebungID = ? AND userID = ?"
                                                    " AND aFigur IS NOT ?"));
    for (const auto& [shooter, sheet] : byShooter) {
        const bool flag
            = storedFlag(sheet.least->aFigur != 0, computed, sheet.lines, figureBySubId, fieldShooting, description);
        set.execute({flag ? -1 : 0, exercise, shooter, flag ? -1 : 0});
        if (changes && flag && sheet.anyUnflagged)
            ++changes->granted;
        else if (changes && !flag && sheet.anyFlagged)
            ++changes->withdrawn;
    }
    return true;
}

int clearFlagsWithoutTarget(db::Connection& conn, std::optional<qint64> exercise)
{
    QString sql = QStringLiteral("UPDATE punkte SET aFigur = 0 WHERE aFigur <> 0 AND uebungID IN (")
                  + exercisesWithoutTarget();
    db::Params params;
    if (exercise) {
        sql += QStringLiteral(" AND u.uebungID = ?");
        params.emplace_back(*exercise);
    }
    return conn.execute(sql + QLatin1Char(')'), params);
}

} // namespace figures
