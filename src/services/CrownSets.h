#pragma once

#include "platform/db/Connection.h"

#include <QStringList>

// Named crown-limit sets: a programme's crown limits stored under a name, to be applied later to
// any programme. Age categories are found again by their short name, weapon categories by their id.
// Each write is one transaction with its checks inside and bound values; it shows nothing.
namespace crownsets {

// The stored names, each once, in name order.
QStringList setNames(db::Connection& conn);

enum class SaveOutcome { Saved, EmptyName, NameTaken };
// Stores the limits of the programme under a new name (a name of blanks is a name); a name already
// stored, in any letter case, is refused. Rows of a category that is gone are not stored, so a
// programme without rows stores nothing. `stored` gets the number of rows stored.
SaveOutcome saveSet(db::Connection& conn, qint64 progID, const QString& name, int* stored = nullptr);

// Applies the set to the programme: each stored row sets the three limits of the programme's first
// row (lowest kranzID) of its weapon category whose age category has its short name; rows without
// a match are passed over. No row is added or deleted, no stamp changed. Returns the rows changed.
int loadSet(db::Connection& conn, qint64 progID, const QString& name);

// Deletes every row of the set; returns their number.
int deleteSet(db::Connection& conn, const QString& name);

inline const QString kNoDocument = QStringLiteral("Pas de document disponible!");
inline const QString kEmptyName = QStringLiteral("Veuiller entrer le nom de mémoire!");
inline const QString kNameTaken = QStringLiteral("Nom de mémoire déjà attribué!");
inline const QString kNoChoice = QStringLiteral("Veuillez choisir une option!");
inline const QString kNoneToDelete = QStringLiteral("Aucun nom de mémoire sélectionné!");

} // namespace crownsets
