#include "records/ExerciseState.h"

#include "records/clsUebung.h"

std::shared_ptr<clsUebung> gclsUebung;
bool gImportMode = false;
ExerciseWindows gExerciseWindows;

void resetExerciseState()
{
    gclsUebung.reset();
    gImportMode = false;
    gExerciseWindows = {};
}
