#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

// Within one exercise a name names one group, as the group editor keeps it: the groups of an
// exercise whose names read as one (db::nameText, letter case aside) are told apart by name, never
// joined. What brings groups into an exercise without the editor (the opening of a file an earlier
// version wrote, the programme import) gives the later ones such a name and says so.
namespace groupnames {

// The names the groups of each exercise take, group after group.
class Apart {
public:
    // Every name a group already bears, in any exercise: a name given to tell a group apart is
    // none of them, so that it joins no team of another exercise.
    explicit Apart(const std::vector<QString>& borne);
    // The name the next group of the exercise takes: its own as read when no group of the exercise
    // before it reads so; else the first of "name (2)", "name (3)" ... that no group bears. A
    // group without a name keeps none.
    QString name(qint64 uebungID, const QString& stored);

private:
    std::unordered_set<QString> m_borne;
    std::set<std::pair<qint64, QString>> m_inExercise;
};

// The groups of the database are not all stored as the user reads their names, or two groups of
// one exercise read as one name. Read once, on every opening.
bool unsettled(db::Connection& c);

// Stores every group's name as the user reads it and tells apart the groups of an exercise whose
// names read as one: the first keeps the name, each later one takes one told apart (Apart) and
// keeps its members, canton and field. What the rankings computed of such names as one team goes
// (the groups' results and keys, their competition rows, the multi-programme rows of the name).
// Gives what the person is told: the renamed groups, one line each; empty when none was.
QString settle(db::Connection& c);

} // namespace groupnames
