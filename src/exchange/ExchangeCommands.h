#pragma once

class frmmirel;

// Connects the commands of the exchange files to the main window by name.
void registerExchangeCommands(frmmirel& w);
