/*
 * Loads the award limits of one exercise's programme once and judges any number of results against
 * them in memory. The constructor copies the rows in kranzID order, find scans them for the first
 * match, and judge joins that row with the shooter's wishes. The limits pointer handed out points
 * into the table's own rows, so it must not outlive the table.
 */
#include "evaluation/AwardLimitTable.h"

#include "app/Converters.h"
#include "platform/db/Functions.h"

namespace evaluation {

AwardLimitTable::AwardLimitTable(db::Connection& conn, qint64 uebungID)
{
    const auto prog = conn.queryOne(
        QStringLiteral("SELECT p.auszeich, p.progID FROM programme p INNER JOIN uebungen u ON u.progID = p.progID"
                       " WHERE u.uebungID = ?"),
        {uebungID});
    // The table then stays empty with exists() false, and find matches nothing.
    if (!prog)
        return;
    m_exists = true;
    m_byType = prog->at(0).toBool();
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT kr.kategorieID, k.kategorie, kr.alterID, kr.kranz, kr.karte, kr.akarte, k.KategorieID"
                            " FROM kranz kr LEFT JOIN kategorie k ON k.KategorieID = kr.kategorieID"
                            " WHERE kr.progID = ? ORDER BY kr.kranzID"),
             {prog->at(1)})) {
        // The type is matched against an existing category's name.
        if (m_byType && r.at(6).isNull())
            continue;
        Row l;
        // The id is kept even when its category is gone; only the name needs an existing category.
        if (!r.at(0).isNull())
            l.kategorieID = int(r.at(0).toInt());
        if (!r.at(6).isNull())
            l.kategorie = r.at(1).toString();
        if (!r.at(2).isNull())
            l.alterID = int(r.at(2).toInt());
        l.limits = {optDouble(r.at(3)), optDouble(r.at(4)), optDouble(r.at(5))};
        m_rows.push_back(l);
    }
}

const AwardLimits* AwardLimitTable::find(int alterID, const std::optional<int>& weaponCategory, const QString& typ) const
{
    for (const Row& l : m_rows) {
        if (l.alterID != alterID)
            continue;
        // weaponCategory is tested for a value first: two empty optionals compare equal, and a row
        // without a category would otherwise fit a weapon without one.
        const bool match = m_byType ? db::compareNoCase(l.kategorie, typ) == 0
                                    : (weaponCategory && l.kategorieID == weaponCategory);
        if (match)
            return &l.limits;
    }
    return nullptr;
}

AwardJudgement AwardLimitTable::judge(const std::optional<int>& alterID, const std::optional<int>& weaponCategory,
                                     const QString& typ, const AwardWishes& wishes, double resultat) const
{
    AwardJudgement out;
    if (resultat <= 0 || !alterID)
        return out;
    out.limits = find(*alterID, weaponCategory, typ);
    if (!out.limits)
        return out;
    out.awards = awardsFor(wishes, *out.limits, resultat);
    // With a special-card limit of 90, a result of 92 that earned no akarte sets this.
    out.specialCardCash = !out.awards.akarte && out.limits->akarte && resultat >= *out.limits->akarte;
    return out;
}

} // namespace evaluation
