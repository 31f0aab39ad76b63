#pragma once

namespace testenv {

// Every subsystem's program-wide state back to a fresh start: the open record of each editor, the
// hooks and modes, the connections (closed). UiTest runs it before and after every test.
void resetAllState();

} // namespace testenv
