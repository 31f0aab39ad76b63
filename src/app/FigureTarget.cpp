#include "app/FigureTarget.h"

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
