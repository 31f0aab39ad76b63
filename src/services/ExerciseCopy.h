#pragma once

#include "services/ExerciseService.h"

// The copy of an exercise without a window: a new exercise saved as the editor saves one, with
// copies of the source's fields (admitted weapons, groups, members), results and registration
// counts. One transaction: a refused save or any failure leaves nothing of the copy.
namespace exercise {

// What the copy gives the editor from the source: its date, programme (with the kind that
// programme gives), place, the two flags, its prize table when the editor offers it (else none) and
// "Copie de " followed by its description, cut to the 40 characters a description holds.
// None when the source is gone.
std::optional<ExerciseValues> copyValues(db::Connection& c, qint64 sourceId);

// Copies the exercise, stamped `now`; the new exercise's id, or the editor's rules refusing it. A
// copy that moves the shooting year recounts the age categories in its transaction, as the save
// does (told in `year`). A database failure throws db::DbError; a refusal or a failure writes
// nothing.
SaveResult copyExercise(db::Connection& c, qint64 sourceId, const QDateTime& now, YearMove* year = nullptr);

} // namespace exercise
