#pragma once

class frmmirel;

// Connects the commands of the record editors (scoring profiles, programmes and their passages,
// evaluation profiles, the age recount window) to the main window by name.
void registerRecordsCommands(frmmirel& w);
