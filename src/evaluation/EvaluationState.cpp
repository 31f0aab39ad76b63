/*
 * Defines the values that evaluation runs share; the reset takes the kept room's lock before
 * emptying it, while the plain variables are set without one.
 */
#include "evaluation/EvaluationState.h"
#include "evaluation/EvaluationRun.h"

int currentAuswID = 0;
int runZufall = 0;
bool gruppiertMode = false;
bool gEvaluationRunning = false;
evaluation::KeptRoom gKeptRoom;

void resetEvaluationState()
{
    currentAuswID = 0;
    runZufall = 0;
    gruppiertMode = false;
    gEvaluationRunning = false;
    const std::lock_guard<std::mutex> hold(gKeptRoom.lock);
    gKeptRoom.rows = {};
    gKeptRoom.counted = {};
}
