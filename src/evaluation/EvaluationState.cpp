#include "evaluation/EvaluationState.h"

int currentAuswID = 0;
int runZufall = 0;
bool gruppiertMode = false;
bool gEvaluationRunning = false;

void resetEvaluationState()
{
    currentAuswID = 0;
    runZufall = 0;
    gruppiertMode = false;
    gEvaluationRunning = false;
}
