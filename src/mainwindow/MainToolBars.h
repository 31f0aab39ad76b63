#pragma once

class frmmirel;

namespace mainwindow {

// Builds the cool bar `colmirel` with its eight tool bars above the main window's work area and
// connects every button to the command of its key: a tool of the tool bars, or the window's menu
// command of that name, run as the menu runs it. The tool bars start disabled until the start-up
// enables them (EnableMainWindow); a button whose command is not connected stays disabled.
void installToolBars(frmmirel& w);

} // namespace mainwindow
