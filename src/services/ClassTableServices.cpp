/*
 * Answers whether a profile is in use, removes or assigns profiles, and decides whether a
 * compulsory-results rule overlaps the other rules of its profile. Deletes and reference checks
 * share one path: the kind selects a set of table and column names through tablesOf, and the
 * statements are put together from it. The overlap check works apart from the database:
 * pflichtRules reads the list that pflichtIntersects takes as its first argument, and the
 * candidate is passed beside it.
 */
#include "services/ClassTableServices.h"

#include "app/Numbers.h"

#include <algorithm>

namespace {

// key and entryParent hold the same profile id, one in the profile table and one in the entry
// table. Deleting by entryParent therefore clears a whole profile, while entryKey names a single
// entry.
struct ProfileTables {
    QString table;
    QString key;
    QString entries;
    QString entryKey;
    QString entryParent;
    QString inUse; // one bound value: the profile's id
};

// The sets are function statics, built on the first call, so the returned reference stays valid
// until the program ends.
const ProfileTables& tablesOf(ProfileKind kind)
{
    static const ProfileTables faktor{
        QStringLiteral("faktorprofil"), QStringLiteral("faktorID"), QStringLiteral("SubFaktor"),
        QStringLiteral("subfaktorID"), QStringLiteral("faktorID"),
        QStringLiteral("SELECT faktorid FROM subauswertung WHERE faktorid = ? LIMIT 1")};
    static const ProfileTables pflicht{
        QStringLiteral("profilPflicht"), QStringLiteral("pflichtid"), QStringLiteral("settingPflicht"),
        QStringLiteral("settingID"), QStringLiteral("pflichtid"),
        QStringLiteral("SELECT pflichtid FROM linkPflicht WHERE pflichtid = ? LIMIT 1")};
    static const ProfileTables sk{
        QStringLiteral("skprofil"), QStringLiteral("skprofilID"), QStringLiteral("skdef"), QStringLiteral("skdefID"),
        QStringLiteral("skprofilID"), QStringLiteral("SELECT SKID FROM programme WHERE SKID = ? LIMIT 1")};
    static const ProfileTables spez{
        QStringLiteral("spezprofil"), QStringLiteral("spezprofilID"), QStringLiteral("spezdef"),
        QStringLiteral("spezdefID"), QStringLiteral("spezprofilID"),
        QStringLiteral("SELECT spezID FROM skdef WHERE spezID = ? LIMIT 1")};
    switch (kind) {
    case ProfileKind::Faktor:
        return faktor;
    case ProfileKind::Pflicht:
        return pflicht;
    case ProfileKind::SK:
        return sk;
    // Spez leaves the switch and takes the final return, which gives the function a value on every
    // path. A kind added to the enum needs its own case, or it would work on the spez tables.
    case ProfileKind::Spez:
        break;
    }
    return spez;
}

} // namespace

bool profileInUse(db::Connection& conn, ProfileKind kind, qint64 id)
{
    return conn.queryOne(tablesOf(kind).inUse, {id}).has_value();
}

bool deleteProfile(db::Connection& conn, ProfileKind kind, qint64 id)
{
    const ProfileTables& t = tablesOf(kind);
    db::Transaction tx(conn);
    if (profileInUse(conn, kind, id)) {
        tx.rollback();
        return false;
    }
    // The table and column names are the program's own, never data.
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.entries, t.entryParent), {id});
    // The entries are already gone here, so at no point does an entry name a deleted profile.
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.table, t.key), {id});
    tx.commit();
    return true;
}

void deleteProfileEntry(db::Connection& conn, ProfileKind kind, qint64 entryID)
{
    const ProfileTables& t = tablesOf(kind);
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.entries, t.entryKey), {entryID});
}

bool assignPflichtProfile(db::Connection& conn, qint64 linkID, qint64 pflichtid)
{
    return conn.execute(QStringLiteral("UPDATE linkPflicht SET pflichtid = ? WHERE linkID = ?"), {pflichtid, linkID}) > 0;
}

bool pflichtIntersects(const std::vector<PflichtRule>& others, const PflichtRule& candidate)
{
    std::vector<PflichtRule> domains;
    std::vector<PflichtRule> gradations;
    // Rules of the other weapon kind drop out here. The candidate passes its own filter, so the
    // list it belongs to is never empty.
    auto sortIn = [&](const PflichtRule& r) {
        if (r.flag != candidate.flag)
            return;
        (r.bereich ? domains : gradations).push_back(r);
    };
    for (const PflichtRule& r : others)
        sortIn(r);
    sortIn(candidate);
    // Null sorts first, as the database orders it.
    std::stable_sort(domains.begin(), domains.end(), [](const PflichtRule& a, const PflichtRule& b) {
        return a.start.value_or(-1e300) < b.start.value_or(-1e300);
    });
    // A missing end counts as 0, so the domain after it need only begin above 0.
    auto whole = [](const std::optional<double>& v) { return v ? Round(*v) : 0.0; };
    if (candidate.bereich) {
        // Starting at 0 makes the first domain begin above 0. With a stored domain 1 to 10, a
        // candidate 11 to 20 passes because 11 is above 10, while a candidate 10 to 20 is an
        // overlap because touching ends count.
        double previousEnd = 0;
        for (const PflichtRule& r : domains) {
            if (r.start.value_or(0) <= previousEnd)
                return true;
            previousEnd = whole(r.ende);
        }
        const double to = whole(candidate.ende);
        return std::any_of(gradations.begin(), gradations.end(),
                           [&](const PflichtRule& g) { return g.startschritt.value_or(0) <= to; });
    }
    // Without a domain of its weapon kind, a gradation has nothing to overlap.
    if (domains.empty())
        return false;
    // The list is in ascending start, so the last domain is the one compared. If it ends at 20, a
    // gradation starting at 20 overlaps and one starting at 21 does not.
    return domains.back().ende.value_or(0) >= candidate.startschritt.value_or(0);
}

std::vector<PflichtRule> pflichtRules(db::Connection& conn, qint64 pflichtid, qint64 exceptSettingID)
{
    std::vector<PflichtRule> rules;
    // An empty field stays apart from a stored 0; what a missing value means is left to
    // pflichtIntersects.
    auto opt = [](const db::Value& v) { return v.isNullOrEmpty() ? std::nullopt : std::optional<double>(v.toDouble()); };
    for (const db::Row& r : conn.query(QStringLiteral("SELECT bereich, flag, start, ende, startschritt FROM settingPflicht "
                                                      "WHERE pflichtid = ? AND settingID <> ? ORDER BY start, settingID"),
                                       {pflichtid, exceptSettingID}))
        rules.push_back({r[0].toBool(), r[1].toBool(), opt(r[2]), opt(r[3]), opt(r[4])});
    return rules;
}
