/*
 * Works out, for the groups in the fields of a profile's exercises, a total result and up to four
 * tie-break keys, and stores them in gruppen. CreateGruppenresultat drives it: it resets the
 * table, adds up the counted results of each group's team, and passes the group's own members
 * through startSlot, addMember and finishGroup for the slots of the ranking rule. Criteria that
 * compare series of values get their sort number only afterwards, in numberGroupKeys, because it
 * depends on the other groups. groupTeams and countedResults decide which groups of different
 * fields share a total. The name functions give group names one comparable form, in C++ and in
 * SQL.
 */
#include "evaluation/groups/GroupResults.h"

#include "evaluation/EvaluationState.h"
#include "evaluation/TieBreak.h"

#include "platform/db/Functions.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace evaluation {

namespace {

struct CriterionText {
    const char16_t* text;
    GroupCriterion criterion;
};

// The texts are matched exactly, accents and case included, against the criterion stored in the
// ranking rule. A text that isn't listed gives GroupCriterion::None, and its slot then takes no
// part in the keys.
const CriterionText kGroupCriteria[] = {
    {u"Meilleur résultat individuel", GroupCriterion::BestResult},
    {u"Meilleurs résultats individuels", GroupCriterion::Results},
    {u"Meilleur résultat individuel féminin", GroupCriterion::BestWoman},
    {u"Meilleur résultat individuel masculin", GroupCriterion::BestMan},
    {u"Meilleurs tirs", GroupCriterion::Shots},
    {u"Meilleur coup de bas", GroupCriterion::BestLowShot},
    {u"Meilleurs coups de bas", GroupCriterion::LowShots},
    {u"Meilleur coup de bas de tireur féminin", GroupCriterion::BestLowWoman},
    {u"Meilleur coup de bas de tireur masculin", GroupCriterion::BestLowMan},
    {u"Meilleur résultat individuel de tireur jeunes", GroupCriterion::Young},
    {u"Somme de tous les meilleurs coups de bas", GroupCriterion::LowShotSum},
    {u"Somme âge (âgés avant jeunes)", GroupCriterion::AgeOldFirst},
    {u"Somme âge (jeunes avant âgés)", GroupCriterion::AgeYoungFirst},
};

void takeGreater(GroupSlot& slot, double value)
{
    // Values not above the slot's starting number leave it unchanged, so a group without a
    // matching member (no woman for BestWoman, say) keeps that number.
    if (value > slot.number)
        slot.number = value;
}

// A passage of the rule: none, 0 or below mean the whole exercise.
int priorityPassage(const RankingPriority& p)
{
    return p.passage && *p.passage > 0 ? *p.passage : -1;
}

// Made for use inside IN (...), where an exercise listed twice does no harm. Each use adds one
// placeholder, to be bound to auswID.
const QString kExercisesOfProfile = QStringLiteral(
    "SELECT sa.uebungID FROM subauswertung sa INNER JOIN auswertung a ON a.auswID = sa.auswID WHERE sa.auswID = ?");

// Every shooter's weighted results of the run by exercise, summed, each result once: an exercise
// the profile names twice gives the run's rows of a shooter and weapon twice, and the first counts.
// Added up here when the sums are exact (the database's order of adding cannot matter then):
// grouping the rows in the database sorts them all. Otherwise grouped statements. A sum of empty
// values only is read as 0; every sum is taken at the precision points carry.
std::unordered_map<qint64, double> resultSums(db::Connection& conn)
{
    std::unordered_map<qint64, double> out;
    // The weapons already counted for each exercise and shooter. A missing weapon is kept as
    // nullopt and counts as a weapon of its own, so two rows without one are the same result.
    // Example: 98 with weapon 1, the same row again, then 95 with weapon 2 gives 98 + 95 = 193.
    std::unordered_map<qint64, std::vector<std::optional<qint64>>> weaponsOf;
    bool exact = true;
    // Sum of the absolute values over all rows. No partial sum of any shooter can be larger, so
    // one comparison with kExactSumLimit covers them all.
    double size = 0;
    // The rowid order makes the first row of an exercise, shooter and weapon the one that counts.
    db::Statement st = conn.prepare(
        QStringLiteral("SELECT uebungID, userID, gewehrID, resultatber FROM resultat_auswertung ORDER BY rowid"));
    while (exact && st.step()) {
        const db::Statement::StoredColumn exercise = st.stored(0), user = st.stored(1), weapon = st.stored(2),
                                          value = st.stored(3);
        if (exercise.type == db::Statement::ColumnType::Null || user.type == db::Statement::ColumnType::Null)
            continue;
        // Stored types other than whole numbers, or a shooter id that doesn't fit an int, can't be
        // keyed here without changing their meaning. The whole sum is then left to the database.
        if (exercise.type != db::Statement::ColumnType::Int || user.type != db::Statement::ColumnType::Int
            || user.whole != qint64(int(user.whole))
            || (weapon.type != db::Statement::ColumnType::Int && weapon.type != db::Statement::ColumnType::Null)) {
            exact = false;
            break;
        }
        const qint64 key = countedKey(exercise.whole, user.whole);
        const std::optional<qint64> gewehr =
            weapon.type == db::Statement::ColumnType::Null ? std::nullopt : std::optional<qint64>(weapon.whole);
        std::vector<std::optional<qint64>>& weapons = weaponsOf[key];
        if (std::find(weapons.begin(), weapons.end(), gewehr) != weapons.end())
            continue;
        // Noted before the value is looked at: a first row with an empty value still takes the
        // place, and a later repeat of it is not counted.
        weapons.push_back(gewehr);
        // Creates the entry at 0 even if the value turns out to be empty, which gives the 0 for
        // sums of empty values only.
        double& sum = out[key];
        if (value.type == db::Statement::ColumnType::Null)
            continue;
        const std::optional<double> v = exactSumPart(value);
        if (!v) {
            exact = false;
            break;
        }
        sum += *v;
        size += std::abs(*v);
    }
    if (exact && size < kExactSumLimit) {
        for (auto& [key, sum] : out)
            sum = db::pointSum(sum);
        return out;
    }
    // The loop may have stopped halfway, so its partial sums must go before the database's sums
    // are filled in.
    out.clear();
    for (const db::Row& r :
         conn.query(QStringLiteral(
                        "SELECT uebungID, userID, POINTSUM(Sum(resultatber)) FROM resultat_auswertung WHERE rowid IN (")
                    + QLatin1String(kCountedRowIds) + QStringLiteral(") GROUP BY uebungID, userID")))
        out[countedKey(r.at(0).toInt(), int(r.at(1).toInt()))] = r.at(2).toDouble();
    return out;
}

} // namespace

GroupCriterion groupCriterionOf(const QString& text)
{
    for (const CriterionText& c : kGroupCriteria)
        if (text == QStringView(c.text))
            return c.criterion;
    return GroupCriterion::None;
}

// For these criteria finishGroup stores the text but leaves the sort number at 0; numberGroupKeys
// fills it in. A new series criterion has to be listed here for both to treat it so.
bool isTextKey(GroupCriterion c)
{
    return c == GroupCriterion::Results || c == GroupCriterion::Shots || c == GroupCriterion::LowShots;
}

// Tells CreateGruppenresultat whether to look up a member's result. It must agree with addMember:
// a criterion that uses m.result there but is not listed here would never get the looked-up value.
bool readsResult(GroupCriterion c)
{
    return c == GroupCriterion::BestResult || c == GroupCriterion::Results || c == GroupCriterion::BestWoman
           || c == GroupCriterion::BestMan || c == GroupCriterion::Young;
}

// The same agreement with addMember as for readsResult, here for m.lowShot.
bool readsLowShot(GroupCriterion c)
{
    return c == GroupCriterion::BestLowShot || c == GroupCriterion::LowShots || c == GroupCriterion::BestLowWoman
           || c == GroupCriterion::BestLowMan || c == GroupCriterion::LowShotSum;
}

GroupSlot startSlot(GroupCriterion c)
{
    GroupSlot slot;
    slot.key = TextKey(c == GroupCriterion::Results ? 4 : 3);
    return slot;
}

// Folds one member into the slot of one criterion and is called once for each member and slot.
// Which fields of the slot are used depends on the criterion, and finishGroup has to read the same
// ones.
void addMember(GroupCriterion c, GroupSlot& slot, const GroupMemberValues& m)
{
    switch (c) {
    case GroupCriterion::None:
        break;
    case GroupCriterion::BestResult:
        takeGreater(slot, m.result);
        break;
    case GroupCriterion::Results:
        slot.key.add(m.result);
        break;
    case GroupCriterion::BestWoman:
        if (m.frau)
            takeGreater(slot, m.result);
        break;
    case GroupCriterion::BestMan:
        if (m.mann)
            takeGreater(slot, m.result);
        break;
    case GroupCriterion::Shots:
        // The shots of all members go into one key, so groups are compared by their members' shots
        // taken together.
        for (double s : m.shots)
            slot.key.add(s);
        break;
    case GroupCriterion::BestLowShot:
        takeGreater(slot, m.lowShot);
        break;
    case GroupCriterion::LowShots:
        slot.key.add(m.lowShot);
        break;
    case GroupCriterion::BestLowWoman:
        if (m.frau)
            takeGreater(slot, m.lowShot);
        break;
    case GroupCriterion::BestLowMan:
        if (m.mann)
            takeGreater(slot, m.lowShot);
        break;
    case GroupCriterion::Young:
        // Result and birth value are replaced together, since youngKey joins them into one number.
        // At equal results the member added first keeps his birth value; a missing birth date
        // counts as 0.
        if (m.result > slot.number) {
            slot.number = m.result;
            slot.birth = m.dayNumber.value_or(0);
        }
        break;
    case GroupCriterion::LowShotSum:
        slot.number += m.lowShot;
        break;
    case GroupCriterion::AgeOldFirst:
        // Subtracting gives the smaller sum of day numbers the greater key: 10000 and 12000 give
        // -22000, which is above the -25000 of 10000 and 15000. A member without a birth date
        // changes nothing.
        if (m.dayNumber)
            slot.number -= *m.dayNumber;
        break;
    case GroupCriterion::AgeYoungFirst:
        // The mirror image of AgeOldFirst: the greater sum of day numbers gives the greater key.
        if (m.dayNumber)
            slot.number += *m.dayNumber;
        break;
    }
}

qint64 youngKey(double best, qint64 birth)
{
    // The digits of the birth value follow those of the best result: at least six of them.
    qint64 scale = 1000000;
    // Only scale changes in the loop; it grows until it is above birth, so the birth value can't
    // reach into the digits of the result. A birth value of 730000 keeps 1000000, one of 1234567
    // raises it to 10000000.
    for (qint64 b = birth; b >= scale; scale *= 10) {
    }
    // The result decides first and the birth value only between equal results. With an element
    // value of 950 and a birth value of 730000 the key is 950730000.
    return elementValue(best) * scale + birth;
}

void finishGroup(const std::optional<RankingRule>& rule, const GroupSlot (&slotValues)[4], ComputedGroup& group)
{
    for (int k = 0; k < 4; ++k) {
        // Cleared before the rule is checked, so that a group has defined keys, 0 and empty, even
        // if the profile has no ranking rule.
        group.keys.sort[k] = 0;
        group.keys.stringsort[k].clear();
        group.textKeys[k] = TextKey();
        if (!rule)
            continue;
        const GroupCriterion c = groupCriterionOf(rule->priorities[k].criterion);
        if (isTextKey(c)) {
            // The key itself is kept beside its text because numberGroupKeys compares the keys,
            // not the stored strings.
            group.textKeys[k] = slotValues[k].key;
            group.keys.stringsort[k] = slotValues[k].key.text();
        } else if (c == GroupCriterion::Young) {
            group.keys.sort[k] = double(youngKey(slotValues[k].number, slotValues[k].birth));
        } else {
            group.keys.sort[k] = slotValues[k].number;
        }
    }
}

// Needs finishGroup and the final resultatgrp of every group first, as a series gets its number by
// comparison with those of the other groups.
void numberGroupKeys(const std::optional<RankingRule>& rule, std::vector<ComputedGroup>& groups)
{
    if (!rule)
        return;
    for (int k = 0; k < 4; ++k) {
        if (!isTextKey(groupCriterionOf(rule->priorities[k].criterion)))
            continue;
        std::vector<ComputedGroup*> ranked;
        std::vector<const TextKey*> keys;
        // Groups without a result above 0 are left out: they keep sort number 0 and don't
        // influence the numbers of the others.
        for (ComputedGroup& g : groups)
            if (g.resultatgrp > 0) {
                ranked.push_back(&g);
                // Points into groups, which must not grow or be reordered while the keys are in
                // use. ranked and keys are filled in step, so numbers[i] belongs to ranked[i].
                keys.push_back(&g.textKeys[k]);
            }
        const std::vector<int> numbers = denseNumbers(keys);
        for (size_t i = 0; i < ranked.size(); ++i)
            ranked[i]->keys.sort[k] = numbers[i];
    }
}

QString groupName(const QString& name)
{
    return db::nameText(name);
}

QString groupName(const db::Value& name)
{
    return name.isNull() ? QString() : groupName(name.toString());
}

// The C++ counterpart of groupNameSql: the name is cleaned first and then made independent of
// case. Both have to treat names alike, or lookups in code and in SQL would disagree.
QString groupNameKey(const QString& name)
{
    return db::noCaseKey(groupName(name));
}

QString groupNameSql(const QString& column)
{
    // A function's result has no collation of its own: the column's is named again.
    return QStringLiteral("(NAMETEXT(") + column + QStringLiteral(") COLLATE VANTREL_NOCASE)");
}

// The prefix keeps ids and names apart: an unnamed group 12 gets "#12", while a group named "12"
// gets a key starting with "=". Unnamed groups therefore never fall together with another group.
QString groupTeamKey(int gruppenid, const db::Value& gruppenname)
{
    const QString name = groupName(gruppenname);
    if (name.isEmpty())
        return QStringLiteral("#") + QString::number(gruppenid);
    return QStringLiteral("=") + db::noCaseKey(name);
}

// For a NULL name the comparison is NULL as well, so a WHERE clause drops the row just as it does
// for an empty name.
QString hasGroupNameSql(const QString& column)
{
    // NAMETEXT takes off what groupName does; a name none is stored for gives NULL.
    return QStringLiteral("NAMETEXT(") + column + QStringLiteral(") <> ''");
}

// Maps each group to its team. Groups of the same name in different exercises form one team, but a
// name used more than once within one exercise doesn't say which group belongs where, so those
// groups stand alone. Example: groups 3 and 4 share a name in exercise 10 and group 7 has it in
// exercise 11; 3 and 4 become "#3" and "#4", and 7 keeps the name's key.
std::unordered_map<int, QString> groupTeams(db::Connection& conn, int auswID)
{
    struct Group {
        int gruppenid;
        qint64 uebungID;
        QString team;
    };
    std::vector<Group> groups;
    std::unordered_map<QString, int> perExercise; // exercise and team -> its groups
    for (const db::Row& r : conn.query(QStringLiteral("SELECT g.gruppenid, f.uebungid, g.gruppenname FROM gruppen g"
                                                      " INNER JOIN feld f ON f.feldID = g.feldid WHERE f.uebungid IN (")
                                           + kExercisesOfProfile + QLatin1Char(')'),
                                       {auswID})) {
        const int id = int(r.at(0).toInt());
        groups.push_back({id, r.at(1).toInt(), groupTeamKey(id, r.at(2))});
        ++perExercise[QString::number(groups.back().uebungID) + QChar(0x1f) + groups.back().team];
    }
    std::unordered_map<int, QString> out;
    out.reserve(groups.size());
    // A second pass is needed because the counts are complete only once all groups have been read.
    for (const Group& g : groups)
        out.emplace(g.gruppenid, perExercise[QString::number(g.uebungID) + QChar(0x1f) + g.team] > 1
                                     ? QStringLiteral("#") + QString::number(g.gruppenid)
                                     : g.team);
    return out;
}

// Every group of a team receives the same list, so they all end up with the same total. A group
// without memberships is missing from the map, which the caller reads as no results.
std::unordered_map<int, std::vector<CountedResult>> countedResults(db::Connection& conn, int auswID)
{
    // The groups of one team over the fields of every exercise, each member's results of an
    // exercise once. The memberships in the order they were entered.
    struct Family {
        std::vector<CountedResult> results;
        std::unordered_set<qint64> seen;
    };
    const std::unordered_map<int, QString> teams = groupTeams(conn, auswID);
    std::unordered_map<QString, Family> families;
    // The pointers stay valid while families grows, since an unordered_map doesn't move its
    // elements on rehashing.
    std::unordered_map<int, Family*> familyOf;
    db::Statement st = conn.prepare(
        QStringLiteral("SELECT gd.gruppenid, f.uebungid, gd.userid FROM gruppendefinition gd"
                       " INNER JOIN gruppen g ON g.gruppenid = gd.gruppenid INNER JOIN feld f ON f.feldID = g.feldid"
                       " WHERE gd.userid IS NOT NULL AND f.uebungid IN (")
        + kExercisesOfProfile + QStringLiteral(") ORDER BY gd.gruppendefid"));
    st.bindAll({auswID});
    while (st.step()) {
        const int id = int(st.column(0).toInt());
        // The team is looked up only at a group's first membership; later rows reuse the pointer.
        auto [at, added] = familyOf.try_emplace(id, nullptr);
        if (added) {
            const auto team = teams.find(id);
            // A group that groupTeams didn't return gets the key of an unnamed group and so stands
            // alone.
            at->second = &families[team != teams.end() ? team->second : groupTeamKey(id, db::Value())];
        }
        const CountedResult c{int(st.column(1).toInt()), int(st.column(2).toInt())};
        // A shooter entered in two groups of the team for the same exercise is counted once there,
        // while his results in different exercises each count.
        if (at->second->seen.insert(countedKey(c.uebungID, c.userID)).second)
            at->second->results.push_back(c);
    }
    std::unordered_map<int, std::vector<CountedResult>> out;
    out.reserve(familyOf.size());
    for (const auto& [id, family] : familyOf)
        out.emplace(id, family->results);
    return out;
}

// Takes the field of the row with the lowest subID, or 0 if that field is null or empty.
qint64 profileFieldID(db::Connection& conn, int auswID)
{
    const db::Value field =
        conn.scalar(QStringLiteral("SELECT feldid FROM subauswertung WHERE auswID = ? ORDER BY subID LIMIT 1"), {auswID});
    return field.isNullOrEmpty() ? 0 : field.toInt();
}

void CreateGruppenresultat(db::Connection& conn, int auswID)
{
    // Without a rule the totals are still computed and stored; only the keys stay 0 and empty.
    const std::optional<RankingRule> rule = readRankingRule(conn, auswID);

    // The groups of the fields of the profile's exercises, each once, by their id.
    const QString profileGroups = QStringLiteral(
        "SELECT g.gruppenid FROM gruppen g INNER JOIN feld f ON f.feldID = g.feldid WHERE f.uebungid IN (")
                                  + kExercisesOfProfile + QLatin1Char(')');
    std::vector<ComputedGroup> groups;
    std::unordered_map<int, size_t> indexOf;
    for (const db::Row& r : conn.query(profileGroups + QStringLiteral(" ORDER BY g.gruppenid"), {auswID})) {
        const int id = int(r.at(0).toInt());
        if (indexOf.emplace(id, groups.size()).second) {
            groups.emplace_back();
            groups.back().gruppenid = id;
        }
    }

    // Has no WHERE on purpose of scope: groups outside the profile lose their values too, so
    // gruppen holds the results of one profile at a time. It runs before the return for a profile
    // without groups, which therefore also clears the table.
    conn.execute(QStringLiteral("UPDATE gruppen SET resultatgrp = 0, sort1 = 0, sort2 = 0, sort3 = 0, sort4 = 0,"
                                " stringsort1 = '0', stringsort2 = '0', stringsort3 = '0', stringsort4 = '0'"));
    if (groups.empty())
        return;

    // counted says which results belong to a group and sums how much each is worth. Both use
    // countedKey on exercise and shooter, which is what lets them be matched below.
    const std::unordered_map<int, std::vector<CountedResult>> counted = countedResults(conn, auswID);
    const std::unordered_map<qint64, double> sums = resultSums(conn);

    // Every member with his flags and birth date, in the order of the memberships.
    struct Member {
        int userID = 0;
        bool shooter = false;
        bool mann = false;
        bool frau = false;
        std::optional<int> dayNumber;
    };
    // The order of the memberships matters beyond display: for the Young criterion it decides
    // whose birth value stays at equal results.
    std::unordered_map<int, std::vector<Member>> members;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT gd.gruppenid, gd.userid, s.UserID, s.mann, s.frau, s.geb FROM gruppendefinition gd"
                            " LEFT JOIN schuetzen s ON s.UserID = gd.userid WHERE gd.gruppenid IN (")
                 + profileGroups + QStringLiteral(") ORDER BY gd.gruppenid, gd.gruppendefid"),
             {auswID})) {
        Member m;
        m.userID = int(r.at(1).toInt());
        // The left join keeps members without a row in schuetzen. They are passed over for the
        // tie-break keys, but their results still count in the total, which comes from
        // countedResults.
        m.shooter = !r.at(2).isNull();
        m.mann = r.at(3).toBool();
        m.frau = r.at(4).toBool();
        if (!r.at(5).isNullOrEmpty())
            m.dayNumber = birthDayNumber(r.at(5).toDateTime().date());
        members[int(r.at(0).toInt())].push_back(m);
    }

    TieBreakValues values(conn, auswID, runZufall);
    GroupCriterion criteria[4] = {};
    if (rule)
        for (int k = 0; k < 4; ++k)
            criteria[k] = groupCriterionOf(rule->priorities[k].criterion);

    for (ComputedGroup& g : groups) {
        GroupSlot slotValues[4];
        for (int k = 0; k < 4; ++k)
            slotValues[k] = startSlot(criteria[k]);
        // A group without counted results, or a member without a sum, simply adds nothing.
        if (const auto c = counted.find(g.gruppenid); c != counted.end())
            for (const CountedResult& r : c->second)
                if (const auto sum = sums.find(countedKey(r.uebungID, r.userID)); sum != sums.end())
                    g.resultatgrp += sum->second;
        // Adding sums can leave a stray last digit, as 0.1 + 0.2 does in binary, so the total is
        // brought back to point precision before it is compared and stored.
        g.resultatgrp = db::pointSum(g.resultatgrp);
        // Only the group's own members feed its keys, whereas the total above covers the whole
        // team.
        for (const Member& m : members[g.gruppenid]) {
            if (!rule || !m.shooter)
                continue;
            for (int k = 0; k < 4; ++k) {
                const GroupCriterion c = criteria[k];
                if (c == GroupCriterion::None)
                    continue;
                const RankingPriority& p = rule->priorities[k];
                // A slot that names no exercise passes 0 to the lookups.
                const int exercise = p.exercise.value_or(0);
                GroupMemberValues v;
                v.mann = m.mann;
                v.frau = m.frau;
                v.dayNumber = m.dayNumber;
                // Only the values the criterion uses are looked up, as this runs for each member
                // and each slot.
                if (readsResult(c))
                    v.result = values.GetResultat(m.userID, exercise, priorityPassage(p), true);
                if (readsLowShot(c))
                    v.lowShot = values.GetTiefschuss(m.userID, exercise);
                if (c == GroupCriterion::Shots) {
                    const TextKey shots = values.GetSchussSortString(m.userID, exercise, priorityPassage(p));
                    v.shots.assign(shots.elements().begin(), shots.elements().end());
                }
                addMember(c, slotValues[k], v);
            }
        }
        finishGroup(rule, slotValues, g);
    }
    // Must come after the loop, when every group has its total and its series keys, and before the
    // update that writes the numbers.
    numberGroupKeys(rule, groups);

    db::Statement update = conn.prepare(QStringLiteral(
        "UPDATE gruppen SET resultatgrp = ?, sort1 = ?, sort2 = ?, sort3 = ?, sort4 = ?, stringsort1 = ?,"
        " stringsort2 = ?, stringsort3 = ?, stringsort4 = ? WHERE gruppenid = ?"));
    for (const ComputedGroup& g : groups)
        update.execute({g.resultatgrp, g.keys.sort[0], g.keys.sort[1], g.keys.sort[2], g.keys.sort[3],
                        g.keys.stringsort[0], g.keys.stringsort[1], g.keys.stringsort[2], g.keys.stringsort[3],
                        g.gruppenid});
}

} // namespace evaluation
