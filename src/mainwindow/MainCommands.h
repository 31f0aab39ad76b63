#pragma once

class frmmirel;

namespace mainwindow {

// Connects the main window's own commands (files, view, report pane, help) and the tool bars' own
// tools to their names.
void registerMainCommands(frmmirel& w);

} // namespace mainwindow
