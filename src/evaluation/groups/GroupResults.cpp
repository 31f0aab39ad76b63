#include "evaluation/groups/GroupResults.h"

#include "evaluation/EvaluationState.h"
#include "evaluation/TieBreak.h"

#include <QDateTime>
#include <unordered_map>

namespace evaluation {

namespace {

struct CriterionText {
    const char16_t* text;
    GroupCriterion criterion;
};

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
    if (value > slot.number)
        slot.number = value;
}

// A passage of the rule: none, 0 or below mean the whole exercise.
int priorityPassage(const RankingPriority& p)
{
    return p.passage && *p.passage > 0 ? *p.passage : -1;
}

// Every member's weighted results of the run, summed. Added up here when the sums are exact (the
// database's order of adding cannot matter then): grouping the rows in the database sorts them
// all. Otherwise one grouped statement over the members of those groups.
std::unordered_map<int, double> groupMemberSums(db::Connection& conn, const QString& groups, int auswID)
{
    std::unordered_map<int, double> out;
    if (const auto sums = exactSums(conn, QStringLiteral("SELECT userID, resultatber FROM resultat_auswertung"), {})) {
        // A sum of empty values only is empty, and read as 0.
        for (const auto& [user, sum] : *sums)
            out[int(user)] = sum.value_or(0.0);
        return out;
    }
    for (const db::Row& r : conn.query(QStringLiteral("SELECT userID, Sum(resultatber) FROM resultat_auswertung"
                                                      " WHERE userID IN (SELECT gd.userid FROM gruppendefinition gd"
                                                      " WHERE gd.gruppenid IN (")
                                           + groups + QStringLiteral(")) GROUP BY userID"),
                                       {auswID}))
        out[int(r.at(0).toInt())] = r.at(1).toDouble();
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

bool isTextKey(GroupCriterion c)
{
    return c == GroupCriterion::Results || c == GroupCriterion::Shots || c == GroupCriterion::LowShots;
}

bool readsResult(GroupCriterion c)
{
    return c == GroupCriterion::BestResult || c == GroupCriterion::Results || c == GroupCriterion::BestWoman
           || c == GroupCriterion::BestMan || c == GroupCriterion::Young;
}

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
        if (m.result > slot.number) {
            slot.number = m.result;
            slot.birth = m.dayNumber.value_or(0);
        }
        break;
    case GroupCriterion::LowShotSum:
        slot.number += m.lowShot;
        break;
    case GroupCriterion::AgeOldFirst:
        if (m.dayNumber)
            slot.number -= *m.dayNumber;
        break;
    case GroupCriterion::AgeYoungFirst:
        if (m.dayNumber)
            slot.number += *m.dayNumber;
        break;
    }
}

qint64 youngKey(double best, qint64 birth)
{
    // The digits of the birth value follow those of the best result: at least six of them.
    qint64 scale = 1000000;
    for (qint64 b = birth; b >= scale; scale *= 10) {
    }
    return elementValue(best) * scale + birth;
}

void finishGroup(const std::optional<RankingRule>& rule, const GroupSlot (&slotValues)[4], ComputedGroup& group)
{
    for (int k = 0; k < 4; ++k) {
        group.keys.sort[k] = 0;
        group.keys.stringsort[k].clear();
        group.textKeys[k] = TextKey();
        if (!rule)
            continue;
        const GroupCriterion c = groupCriterionOf(rule->priorities[k].criterion);
        if (isTextKey(c)) {
            group.textKeys[k] = slotValues[k].key;
            group.keys.stringsort[k] = slotValues[k].key.text();
        } else if (c == GroupCriterion::Young) {
            group.keys.sort[k] = double(youngKey(slotValues[k].number, slotValues[k].birth));
        } else {
            group.keys.sort[k] = slotValues[k].number;
        }
    }
}

void numberGroupKeys(const std::optional<RankingRule>& rule, std::vector<ComputedGroup>& groups)
{
    if (!rule)
        return;
    for (int k = 0; k < 4; ++k) {
        if (!isTextKey(groupCriterionOf(rule->priorities[k].criterion)))
            continue;
        std::vector<ComputedGroup*> ranked;
        std::vector<const TextKey*> keys;
        for (ComputedGroup& g : groups)
            if (g.resultatgrp > 0) {
                ranked.push_back(&g);
                keys.push_back(&g.textKeys[k]);
            }
        const std::vector<int> numbers = denseNumbers(keys);
        for (size_t i = 0; i < ranked.size(); ++i)
            ranked[i]->keys.sort[k] = numbers[i];
    }
}

void CreateGruppenresultat(db::Connection& conn, int auswID)
{
    const std::optional<RankingRule> rule = readRankingRule(conn, auswID);

    // The groups of the fields of the profile's exercises, each once, by their id.
    const QString profileGroups = QStringLiteral(
        "SELECT g.gruppenid FROM gruppen g INNER JOIN feld f ON f.feldID = g.feldid"
        " WHERE f.uebungid IN (SELECT sa.uebungID FROM subauswertung sa INNER JOIN auswertung a"
        " ON a.auswID = sa.auswID WHERE sa.auswID = ?)");
    std::vector<ComputedGroup> groups;
    std::unordered_map<int, size_t> indexOf;
    for (const db::Row& r : conn.query(profileGroups + QStringLiteral(" ORDER BY g.gruppenid"), {auswID})) {
        const int id = int(r.at(0).toInt());
        if (indexOf.emplace(id, groups.size()).second) {
            groups.emplace_back();
            groups.back().gruppenid = id;
        }
    }

    conn.execute(QStringLiteral("UPDATE gruppen SET resultatgrp = 0, sort1 = 0, sort2 = 0, sort3 = 0, sort4 = 0,"
                                " stringsort1 = '0', stringsort2 = '0', stringsort3 = '0', stringsort4 = '0'"));
    if (groups.empty())
        return;

    const std::unordered_map<int, double> sums = groupMemberSums(conn, profileGroups, auswID);

    // Every member with his flags and birth date, in the order of the memberships.
    struct Member {
        int userID = 0;
        bool shooter = false;
        bool mann = false;
        bool frau = false;
        std::optional<int> dayNumber;
    };
    std::unordered_map<int, std::vector<Member>> members;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT gd.gruppenid, gd.userid, s.UserID, s.mann, s.frau, s.geb FROM gruppendefinition gd"
                            " LEFT JOIN schuetzen s ON s.UserID = gd.userid WHERE gd.gruppenid IN (")
                 + profileGroups + QStringLiteral(") ORDER BY gd.gruppenid, gd.gruppendefid"),
             {auswID})) {
        Member m;
        m.userID = int(r.at(1).toInt());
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
        for (const Member& m : members[g.gruppenid]) {
            const auto sum = sums.find(m.userID);
            if (sum != sums.end())
                g.resultatgrp += sum->second;
            if (!rule || !m.shooter)
                continue;
            for (int k = 0; k < 4; ++k) {
                const GroupCriterion c = criteria[k];
                if (c == GroupCriterion::None)
                    continue;
                const RankingPriority& p = rule->priorities[k];
                const int exercise = p.exercise.value_or(0);
                GroupMemberValues v;
                v.mann = m.mann;
                v.frau = m.frau;
                v.dayNumber = m.dayNumber;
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
