#pragma once

class frmmirel;

// Connects every subsystem's commands to the main window, one registration function per folder.
void registerAllCommands(frmmirel& w);
