#pragma once

class frmmirel;

// Connects the commands of the printouts (protocol list, stand sheets, ...) to the main window.
void registerPrintingCommands(frmmirel& w);
