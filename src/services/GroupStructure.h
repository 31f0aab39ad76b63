#pragma once

#include "platform/db/Connection.h"

#include <QStringList>
#include <optional>
#include <vector>

// The group structure of an exercise without a window: its fields (`feld`), their admitted weapons
// (`felddefinition`), groups (`gruppen`) and members (`gruppendefinition`). Each service runs in
// one transaction (a savepoint inside the caller's) with its checks inside it.
namespace groups {

// Deletes a field with its admitted weapons, its groups and their members. False, and nothing
// deleted, while an evaluation profile line names the field.
bool deleteFieldTree(db::Connection& c, qint64 feldID);

// Which columns a structure copy carries besides names, sizes, weapons, cantons and members.
struct StructureColumns {
    bool fieldAgeCategory = true; // feld.alterid
    bool groupSortKeys = false;   // gruppen.stringsort1 to stringsort4
};
// Copies every field of one exercise with its admitted weapons, groups and members to another
// exercise; every copied row gets a new id and points to its new parent.
void copyExerciseStructure(db::Connection& c, qint64 fromUebungID, qint64 toUebungID, StructureColumns columns);

// A member as the groups tree names him: name, first name and birth date (dd.MM.yyyy), by blanks.
QString memberText(const db::Value& namen, const db::Value& vorname, const db::Value& geb);

// The field and the group a node of the groups tree stands in: a field node is its own field, a
// weapon or group node lies in its parent's field, a member node in its grandparent's; a group node
// is its own group, a member node lies in its parent's. 0 where the node has none (the root).
struct NodeContext {
    qint64 field = 0;
    qint64 group = 0;
    bool operator==(const NodeContext&) const = default;
};
NodeContext nodeContext(const QString& kind, qint64 tag, qint64 parentTag, qint64 grandParentTag);

// A member of a group of the weapon's field has a result in the field's exercise with that weapon.
bool weaponInUse(db::Connection& c, qint64 felddefid);
// Deletes an admitted weapon; false, and nothing deleted, while it is in use.
bool deleteWeapon(db::Connection& c, qint64 felddefid);
// Deletes a group with its members.
void deleteGroup(db::Connection& c, qint64 gruppenid);
// Takes a shooter out of his group; he stays a shooter.
void deleteMember(db::Connection& c, qint64 gruppendefid);
// Deletes every group without members of the exercise's fields; returns how many went.
int removeEmptyGroups(db::Connection& c, qint64 uebungID);

// The group holds the field's number of shooters (or more).
bool groupIsFull(db::Connection& c, qint64 uebungID, qint64 feldID, qint64 gruppenid);
// The group holds more shooters than its field admits: asked inside the write that added a member,
// under its write lock, so that two stations cannot both add the last one.
bool groupOverFull(db::Connection& c, qint64 uebungID, qint64 feldID, qint64 gruppenid);
inline const QString kGroupFull = QStringLiteral("Le nombre max. de tireurs est atteint pour ce groupe!");
// A group of the field has more members than `anzahl`.
bool fieldHasGroupAbove(db::Connection& c, qint64 feldID, qint64 anzahl);
// A group of the field has a member (its age category is then fixed).
bool fieldHasMembers(db::Connection& c, qint64 feldID);
// The weapon is admitted in the field already, by another row than `ownId`.
bool weaponInField(db::Connection& c, qint64 feldID, qint64 gewehrID, qint64 ownId = -1);
// Another group of the exercise (any field) bears this name as the user reads it (groupName), by
// the database's text comparison. A name of white space finds none.
bool groupNameTaken(db::Connection& c, qint64 uebungID, const QString& name, qint64 ownGroup = -1);
// The name of the field in whose group the shooter already is in the exercise; none when he is in no group.
std::optional<QString> memberFieldName(db::Connection& c, qint64 uebungID, qint64 userID);
// Every weapon of the shooter's results in the exercise is admitted in the field (true without results).
bool resultWeaponsAdmitted(db::Connection& c, qint64 uebungID, qint64 feldID, qint64 userID);

// Why the group cannot move into the target field, one line per problem: weapons (one line per member
// and weapon of his results in any exercise), size, age category. Empty when it can.
QStringList moveProblems(db::Connection& c, qint64 uebungID, qint64 gruppenid, qint64 targetFeld);
// Moves the group into the target field when nothing stands against it (checked inside the
// transaction); returns the problems, empty when it moved.
QStringList moveGroup(db::Connection& c, qint64 uebungID, qint64 gruppenid, qint64 targetFeld);

// The whole group structure of another exercise into one without fields. "" when copied, else why
// not (nothing changed).
QString copyExerciseGroups(db::Connection& c, qint64 fromUebungID, qint64 toUebungID);
// Replaces the target field's settings, weapons, groups and members by the source field's. "" when
// copied, else why not (nothing changed): the field itself, or a group name or a member that
// another field of the target's exercise holds.
QString copyField(db::Connection& c, qint64 sourceFeld, qint64 targetFeld);

inline const QString kCopyOntoItself = QStringLiteral("Un champ ne peut pas être copié sur lui-même!");
inline const QString kTargetHasFields
    = QStringLiteral("Copie des groupes impossible!\r\nL'actuel programme de tir possède déjà une structure de groupes!");

// The search of the groups tree over the nodes' texts in the order they were added: from the node
// after the selected one (position `selected`, 0-based; -1 for none) to the end, then from the
// first, the selected node last. The position of the first text holding the term regardless of
// case (accents stay distinct); -1 when none does.
int searchNodes(const QStringList& textsInAddedOrder, int selected, const QString& term);

} // namespace groups
