#pragma once

// Program-wide values that the evaluation commands, the engine and the report writers share.

// auswertung.auswID of the profile the next run works on; set by the evaluation commands.
extern int currentAuswID;
// The run key of the work tables; a run sets it to RunKeyCurrent and the readers select by it.
extern int runZufall;
// True while a grouped evaluation runs: the run then skips the section average.
extern bool gruppiertMode;
// gruppiertMode on for the object's life, off again on every path.
struct GroupedMode {
    GroupedMode() { gruppiertMode = true; }
    ~GroupedMode() { gruppiertMode = false; }
    GroupedMode(const GroupedMode&) = delete;
    GroupedMode& operator=(const GroupedMode&) = delete;
};
// True while a run is under way; a second run started meanwhile is refused.
extern bool gEvaluationRunning;

namespace evaluation {
struct KeptRoom;
}
// The room the last evaluation run left for the next.
extern evaluation::KeptRoom gKeptRoom;

// Back to the state of a fresh start (tests).
void resetEvaluationState();
