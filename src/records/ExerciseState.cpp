/*
 * Defines the shared exercise state; the reset restores the initial values and drops the lent
 * windows without deleting them.
 */
#include "records/ExerciseState.h"

#include "records/clsUebung.h"

std::shared_ptr<clsUebung> gclsUebung;
bool gImportMode = false;
ExerciseWindows* gExerciseWindows = nullptr;

bool gKomplettMode = false;
long gZielUebungID = 0;

void resetExerciseState()
{
    gKomplettMode = false;
    gZielUebungID = 0;
    gclsUebung.reset();
    gImportMode = false;
    gExerciseWindows = nullptr;
}
