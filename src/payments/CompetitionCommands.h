#pragma once

class frmmirel;

// Connects the commands of competitions and payouts to the main window.
void registerCompetitionCommands(frmmirel& w);
