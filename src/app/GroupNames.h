#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

// A team is the groups of one name over the exercises of a file, and within one exercise a name
// names one group, as the group editor keeps it. What brings groups in without the editor (the
// opening of a file an earlier version wrote, the programme import) may find names that read as one
// (db::nameText, letter case aside) for groups that are not one team: such a group takes the name its
// team bears in every exercise, and where nothing tells which team it is, a name of its own. Nothing
// is joined on a guess.
namespace groupnames {

// Names given to tell a group apart: none that a group bears, in any exercise, so that it joins no
// other team.
class Apart {
public:
    explicit Apart(const std::vector<QString>& borne);
    // The first of "name (2)", "name (3)" ... that no group bears and none was given before.
    QString name(const QString& read);
    // Whether a group bears the name (letter case aside).
    bool borne(const QString& read) const;
    void bear(const QString& read);

private:
    std::unordered_set<QString> m_borne;
};

// A group's members, as a set of shooters: what tells a team in one exercise from another.
using Members = std::set<qint64>;

// The groups (g), each with its field (f) and the exercise of that field (u), for a statement's FROM.
// u.uebungID is Null where the field belongs to no exercise the file holds (none, or one deleted
// since): such a group stands in no list, so it is no team, whatever its name.
inline constexpr char kGroupsOfExercises[]
    = "gruppen g LEFT JOIN feld f ON f.feldID = g.feldid LEFT JOIN uebungen u ON u.uebungID = f.uebungid";

// The teams of the database's exercises by their members: for each shooter set, the names (as read,
// one for each name letter case aside) that the groups of exactly those members bear. A group
// without members or without a name, or of a field whose exercise is gone, tells nothing.
std::map<Members, std::vector<QString>> teamNamesByMembers(db::Connection& c);

// The name a name told apart stands for: "Bern Mutz" for "Bern Mutz (2)" and for "Bern Mutz (2) (2)",
// else the name itself ("Team (2024)" too: the program counts from 2 up, not to a year).
QString baseName(const QString& read);

// The names of the family of `read` (its base name and the names told apart from that, "base (2)"
// ..., letter case aside) that the groups of exactly these members bear.
std::vector<QString> familyNames(const std::map<Members, std::vector<QString>>& teams, const Members& members,
                                 const QString& read);

// The one name of the family of `read` that a team of these members bears; none where they bear
// none or several of them.
std::optional<QString> teamName(const std::map<Members, std::vector<QString>>& teams, const Members& members,
                                const QString& read);

// The groups of the database are not all stored as the user reads their names, or two groups of
// one exercise read as one name. Read once, on every opening.
bool unsettled(db::Connection& c);

// Stores every group's name as the user reads it, team by team. A team is what the earlier version
// ranked as one: the groups of one stored name (letter case aside) in the fields of the file's
// exercises, one per exercise (a field of an exercise deleted is in no list); where an
// exercise holds two groups of one stored name, only groups of the same members are one team, and
// the others each are one of their own. The first team (by the group entered first) of the names
// that read as one keeps its name; every later one takes a name told apart (Apart), one no group of
// the file bears, the same in every exercise it shoots in, and keeps its members, canton and field.
// A stored name of the form told apart ("Thun 50 (2)") is a name typed in the earlier version, the
// name of a team of its own: no team joins it. What the rankings computed of such names goes (the
// groups' results and keys, their competition rows, the multi-programme rows of the name).
// Gives what the person is told: the renamed groups, one line each with their members; empty when none was.
QString settle(db::Connection& c);

} // namespace groupnames
