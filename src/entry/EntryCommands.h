#pragma once

class frmmirel;

// Connects the results-entry commands to the main window.
void registerEntryCommands(frmmirel& w);
