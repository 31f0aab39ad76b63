/*
 * Builds one SQL condition for weapons whose category exists and uses it to fetch their ids, so
 * both ways of asking agree.
 */
#include "evaluation/WeighedWeapons.h"

namespace evaluation {

QString weighedWeapon(const QString& gewehrColumn)
{
    // The inner join leaves out weapons without a category; gewehrColumn enters the SQL as
    // written.
    return gewehrColumn
        + QStringLiteral(" IN (SELECT weighed.gewehrID FROM gewehr weighed INNER JOIN kategorie weighedCategory"
                         " ON weighedCategory.KategorieID = weighed.kategorieID)");
}

std::unordered_set<int> weighedWeapons(db::Connection& conn)
{
    std::unordered_set<int> out;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT gewehrID FROM gewehr WHERE ")
                                       + weighedWeapon(QStringLiteral("gewehrID"))))
        out.insert(int(r.at(0).toInt()));
    return out;
}

} // namespace evaluation
