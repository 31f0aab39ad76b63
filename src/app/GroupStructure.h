#pragma once

#include "platform/db/Connection.h"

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

} // namespace groups
