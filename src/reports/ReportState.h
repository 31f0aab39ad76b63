#pragma once

#include <functional>

// Program-wide state of the ranking lists and the evaluation command.

// True only while the day-list window runs the Evaluate command: no press-file question then.
extern bool fromTagesliste;

// Windows of later subsystems that the evaluation commands open. Each may be empty until it is
// built; the command then does without.
struct ReportHooks {
    // The press-file dialog (frmPresse), shown modally. While it is empty the question that leads
    // to it is not asked.
    std::function<void()> showPresse;
};
extern ReportHooks gReportHooks;

// Back to the state of a fresh start (tests).
void resetReportState();
