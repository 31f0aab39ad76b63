#include "app/FigureTarget.h"

namespace figures {

namespace {

// The exercises (alias u) whose flag is computed and whose programme has no figure target. The
// passage kinds are grouped as the entry windows group them: by result and detail as flags.
QString exercisesWithoutTarget()
{
    return QStringLiteral(
               "SELECT u.uebungID FROM uebungen u"
               " WHERE EXISTS (SELECT 1 FROM subprogramme s WHERE s.progID = u.progID)"
               " AND NOT EXISTS (SELECT 1 FROM subprogramme s WHERE s.progID = u.progID AND COALESCE(s.detail, 0) = 0)"
               " AND (SELECT count(DISTINCT COALESCE(s.res, 0) <> 0) FROM subprogramme s WHERE s.progID = u.progID) = 1"
               " AND NOT EXISTS (SELECT 1 FROM subprogramme s INNER JOIN wertung w ON s.wertungID = w.wertungID"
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

int clearFlagsWithoutTarget(db::Connection& conn, std::optional<qint64> exercise)
{
    QString sql = QStringLiteral("UPDATE punkte SET aFigur = 0 WHERE aFigur <> 0 AND uebungID IN (")
                  + exercisesWithoutTarget();
    db::Params params;
    if (exercise) {
        sql += QStringLiteral(" AND u.uebungID = ?");
        params.push_back(*exercise);
    }
    return conn.execute(sql + QLatin1Char(')'), params);
}

bool anyFlagWithoutTarget(db::Connection& conn)
{
    return conn.queryOne(QStringLiteral("SELECT 1 FROM punkte WHERE aFigur <> 0 AND uebungID IN (")
                         + exercisesWithoutTarget() + QStringLiteral(") LIMIT 1"))
        .has_value();
}

} // namespace figures
