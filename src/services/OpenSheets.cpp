/*
 * Each question becomes one SELECT 1 with LIMIT 1 on checknetwork, so only the existence of a row
 * counts. The two list questions build their IN list with marksFor and fill it with paramsOf, so
 * both must get the same ids. Nothing is written and no transaction is opened.
 */
#include "services/OpenSheets.h"

#include <QStringList>

namespace opensheets {

namespace {

// "?, ?, …": one mark per value, the values bound.
QString marksFor(size_t count)
{
    QStringList marks;
    for (size_t i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

db::Params paramsOf(const std::vector<qint64>& ids)
{
    return db::Params(ids.begin(), ids.end());
}

} // namespace

bool shooterSheetOpen(db::Connection& conn, const std::vector<qint64>& userIDs)
{
    // Without ids the list would be an empty IN (), so the answer is given before SQL is built.
    if (userIDs.empty())
        return false;
    return db::exists(conn, QStringLiteral("SELECT 1 FROM checknetwork WHERE userid IN (%1) LIMIT 1").arg(marksFor(userIDs.size())),
                      paramsOf(userIDs));
}

bool exerciseSheetOpen(db::Connection& conn, const std::vector<qint64>& uebungIDs, const QString& ownStation)
{
    if (uebungIDs.empty())
        return false;
    // Marks are filled by position: the ids first, ownStation last. With coalesce a Null station
    // compares as ''; a plain Null <> ? would miss the row.
    db::Params params = paramsOf(uebungIDs);
    params.emplace_back(ownStation);
    return db::exists(conn,
                      QStringLiteral("SELECT 1 FROM checknetwork WHERE uebungid IN (%1) AND coalesce(station, '') <> ? LIMIT 1")
                          .arg(marksFor(uebungIDs.size())),
                      params);
}

bool weaponSheetOpen(db::Connection& conn, qint64 gewehrID, const QString& ownStation)
{
    return db::exists(conn,
                      QStringLiteral("SELECT 1 FROM checknetwork c INNER JOIN ZugelasseneWaffen z ON z.uebungID = c.uebungid "
                                     "WHERE z.gewehrID = ? AND coalesce(c.station, '') <> ? LIMIT 1"),
                      {gewehrID, ownStation});
}

} // namespace opensheets
