#pragma once

class frmmirel;

// Connects the commands of the ranking lists and reports (Evaluate, ...) to the main window by name.
void registerReportsCommands(frmmirel& w);
