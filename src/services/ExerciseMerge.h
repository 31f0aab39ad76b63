#pragma once

#include "platform/db/Connection.h"
#include "services/AgeRecount.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// Merging one exercise into another of the same programme: its results (optionally translated per
// passage), registrations, fields and groups go to the target, and the source is deleted. The
// field moves and the group-name clashes are planned by a pure function; the merge itself is one
// transaction that plans again inside and refuses (changing nothing) on any problem, so that the
// names of clashing groups are asked before it, while no station waits.
namespace exmerge {

// One passage row of the merge dialog's grid.
struct PassageRow {
    qint64 subID = 0;
    qint64 faktorID = 0;   // 0: none chosen
    QString faktorName;    // empty: none chosen
    double maximum = 0;
};

struct Request {
    qint64 source = 0;
    qint64 target = 0; // 0: none chosen
    bool overwrite = false;
    bool translate = false;
    std::vector<PassageRow> rows;
    bool unattended = false;
};

// ---- the plan of fields and groups

struct FieldInfo {
    qint64 feldID = 0;
    double anzahl = 0;
    std::vector<qint64> weapons; // ascending
    std::vector<std::pair<qint64, QString>> groups; // id, name, in their order
};
struct FieldMove {
    qint64 sourceField = 0;
    qint64 targetField = 0; // 0: the field moves whole
    bool operator==(const FieldMove&) const = default;
};
struct GroupClash {
    qint64 gruppenID = 0;
    QString name; // the name that clashes as the user reads it (the renamed one when it was renamed)
};
struct FieldsPlan {
    std::vector<FieldMove> moves;
    // The first group whose name (after the renames) a target group already bears, as the user
    // reads names (groupName) and without regard to letter case; the groups moved in before it
    // count as the target's. A group without a name clashes with none; a new name of white space
    // clashes as its old name did.
    std::optional<GroupClash> clash;
    // The new names of renamed groups that no longer clash.
    std::map<qint64, QString> names;
};
// A target without fields takes every source field whole, unchecked. Otherwise each source field
// joins the last target field with its group size and the same weapons (two empty lists match),
// or moves whole.
FieldsPlan planFields(const std::vector<FieldInfo>& source, const std::vector<FieldInfo>& target,
                      const std::map<qint64, QString>& renames);

// The fields of an exercise with their weapons and groups.
std::vector<FieldInfo> exerciseFields(db::Connection& conn, qint64 uebungID);

// ---- the merge

enum class Status { Merged, NoResults, Refused, Clash, NoTarget };
struct Result {
    Status status = Status::Refused;
    QString message;                 // the refusal or the information to show
    std::optional<GroupClash> clash; // Status::Clash: the group to rename
    // The shooting year through the source's delete: when it moved, the merge's transaction
    // recounted the age categories for the new year.
    YearMove year;
};

// Runs the merge with the names chosen so far for clashing groups. Refused and Clash change
// nothing. NoResults: unattended, the source's registrations and groups join the target as in a
// merge and the source is deleted; interactive, nothing changes. A stand sheet of either exercise
// held by another station refuses it.
Result mergeExercises(db::Connection& conn, const Request& request, const std::map<qint64, QString>& renames,
                      const QString& ownStation);

// The merge, with newName asked for each group that clashes until none does. A database failure is a
// refusal with its message: nothing of the merge stays.
Result mergeRenaming(db::Connection& conn, const Request& request,
                     const std::function<QString(const QString& oldName)>& newName, const QString& ownStation);

// Whether a group of a field of the exercise bears the name, as the user reads names and without
// regard to letter case; a name of white space is borne by none.
bool CheckGruppenname(db::Connection& conn, qint64 uebungID, const QString& name);

inline const QString kNoTarget = QStringLiteral("Veuillez sélectionner le programme de tir!");
inline const QString kNoResults = QStringLiteral("Pas de résultats disponibles!");
inline const QString kNoOther = QStringLiteral("Pas trouvé de programme approprié!");
inline const QString kSheetOpen
    = QStringLiteral("Une feuille de stand de ces programmes de tir est ouverte sur une autre station. Réunion impossible!");

} // namespace exmerge
