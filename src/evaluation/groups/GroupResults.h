#pragma once

#include "evaluation/RankingPriorities.h"
#include "evaluation/TextKey.h"
#include "platform/db/Connection.h"

#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

// The group ranking by field: every group of the fields of a profile's exercises gets its group
// result (the sum of the weighted results of the run it counts) and, for each of the four
// tie-break slots of the profile's ranking rule, an order key in which a larger value ranks the
// group higher.
namespace evaluation {

// The criteria of a slot, by their stored texts (compared exactly).
enum class GroupCriterion {
    None,
    BestResult,      // "Meilleur résultat individuel"
    Results,         // "Meilleurs résultats individuels"
    BestWoman,       // "Meilleur résultat individuel féminin"
    BestMan,         // "Meilleur résultat individuel masculin"
    Shots,           // "Meilleurs tirs"
    BestLowShot,     // "Meilleur coup de bas"
    LowShots,        // "Meilleurs coups de bas"
    BestLowWoman,    // "Meilleur coup de bas de tireur féminin"
    BestLowMan,      // "Meilleur coup de bas de tireur masculin"
    Young,           // "Meilleur résultat individuel de tireur jeunes"
    LowShotSum,      // "Somme de tous les meilleurs coups de bas"
    AgeOldFirst,     // "Somme âge (âgés avant jeunes)"
    AgeYoungFirst,   // "Somme âge (jeunes avant âgés)"
};
GroupCriterion groupCriterionOf(const QString& text);
// The criteria whose key is a series of values (numbered after the last group).
bool isTextKey(GroupCriterion c);
// What a criterion reads of a member.
bool readsResult(GroupCriterion c);
bool readsLowShot(GroupCriterion c);

// What one member brings to a slot.
struct GroupMemberValues {
    bool mann = false;
    bool frau = false;
    double result = 0;            // his result in the slot's exercise or passage; 0 without one
    int lowShot = 0;              // his low shot in the slot's exercise; 0 without one
    std::optional<int> dayNumber; // his birth date as days since 30 December 1899
    std::vector<double> shots;    // his counted shots in the slot's exercise or passage
};

// The values a slot collects over the members of one group.
struct GroupSlot {
    double number = 0;
    qint64 birth = 0;  // the birth day number of the member who set the best result
    TextKey key;       // the series of the text criteria
};
// A fresh slot for the criterion (its key elements four digits wide for results, else three).
GroupSlot startSlot(GroupCriterion c);
// Adds one member to the slot as the criterion asks. A best value replaces the slot's number only
// when strictly greater, so the first member read keeps it among equals; a member without a
// birth date adds nothing to the age sums and gives the birth value 0 when he sets the best result.
void addMember(GroupCriterion c, GroupSlot& slot, const GroupMemberValues& m);

// The young key: the best result (a whole number, a half away from zero) followed by six digits
// of the birth day number, as one whole number. 64 bits wide: a best result of 2148 or more fits.
qint64 youngKey(double best, qint64 birth);

// A group's stored keys.
struct GroupKeys {
    double sort[4] = {0, 0, 0, 0};
    QString stringsort[4];
};

// One computed group of the profile.
struct ComputedGroup {
    int gruppenid = 0;
    double resultatgrp = 0;
    GroupKeys keys;
    TextKey textKeys[4]; // the series of the text slots, numbered by numberGroupKeys
};

// The keys of a group from its slots: the number criteria store their number, the young
// criterion its young key, the text criteria their series (cut to 250 characters; the number
// is given later by numberGroupKeys). Without a rule every key is 0 and every text "".
void finishGroup(const std::optional<RankingRule>& rule, const GroupSlot (&slotValues)[4], ComputedGroup& group);

// The text slots' numbers: for each text slot, the dense numbers of the series of the groups
// whose result is above 0 (an empty series 0, equal series one number, a larger series a larger
// number), over all groups together; the others keep 0.
void numberGroupKeys(const std::optional<RankingRule>& rule, std::vector<ComputedGroup>& groups);

// A group's name as the user reads it (db::nameText, NAMETEXT in SQL): the white space around it
// is no part of it, a run of white space inside it is one blank, and the characters without width or
// glyph are none of it. Every writer stores a name so, and every comparison reads a stored name so:
// one stored otherwise counts as the name the user sees.
QString groupName(const QString& name);
QString groupName(const db::Value& name); // "" for none stored
// The key of a group's name among names, as the database compares them (letter case aside).
QString groupNameKey(const QString& name);
// A statement's group name column as the user reads it, compared as the database compares names.
QString groupNameSql(const QString& column);

// The key a group is known by among the groups of a profile's fields: groups of one name, as the
// database compares names, are one team; a group without a name (none stored, or one that is empty
// or only white space) is a team of its own.
QString groupTeamKey(int gruppenid, const db::Value& gruppenname);
// The condition, over a statement's group name column, that the group has a name.
QString hasGroupNameSql(const QString& column);

// The team of each group of the fields of the profile's exercises, by its id, as groupTeamKey
// gives it; but within one exercise a name names one group, as the group editor keeps it, so a
// group whose name another group of its exercise also bears is a team of its own: where the names
// cannot say which groups are one team, none is joined.
std::unordered_map<int, QString> groupTeams(db::Connection& conn, int auswID);

// A member's results of one exercise, as a group counts them.
struct CountedResult {
    int uebungID = 0;
    int userID = 0;
};
// The results each group of the fields of the profile's exercises counts, by its id: a member's
// results of an exercise of the profile count for a group where a field of that exercise holds him
// in a group of the same team (groupTeams), each once. The groups of one team in the fields of
// several exercises thus all count the combined total; within an exercise a group counts its own
// members. In the order in which the memberships were entered.
std::unordered_map<int, std::vector<CountedResult>> countedResults(db::Connection& conn, int auswID);
// The rows of the run's work table that count, by rowid: a shooter's first row of an exercise and a
// weapon (an exercise the profile names twice gives its rows twice).
inline constexpr char kCountedRowIds[] =
    "SELECT Min(rowid) FROM resultat_auswertung GROUP BY uebungID, userID, gewehrID";
// The key of a shooter's results of an exercise among CountedResult.
inline qint64 countedKey(qint64 uebungID, qint64 userID)
{
    return (uebungID << 32) | quint32(userID);
}

// The field whose groups a profile's group lists rank: the one its first exercise row (by subID)
// names; 0 for the fields of all its exercises. A field that belongs to none of its exercises
// leaves the lists empty.
qint64 profileFieldID(db::Connection& conn, int auswID);

// CreateGruppenresultat: resets the group columns of every group, then computes and stores the
// result and the keys of every group of the fields of the profile's exercises, from the work
// tables of the run just made (runZufall). A few statements for the whole profile; the caller
// holds the write transaction.
void CreateGruppenresultat(db::Connection& conn, int auswID);

} // namespace evaluation
