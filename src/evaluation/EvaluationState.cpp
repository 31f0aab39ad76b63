#include "evaluation/EvaluationState.h"

int currentAuswID = 0;
int runZufall = 0;
bool gruppiertMode = false;
bool evaluationRunning = false;

void resetEvaluationState()
{
    currentAuswID = 0;
    runZufall = 0;
    gruppiertMode = false;
    evaluationRunning = false;
}
