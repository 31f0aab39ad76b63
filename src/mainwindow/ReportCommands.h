#pragma once

class frmmirel;

namespace browser {
class ReportPane;
}

// The report page: the report list `cbobrowse`, the pane `WebReport`, and the File menu's page
// set-up, print preview and print commands, which the tool bar's "Print" and "Vorschau" run too.
namespace mainwindow {

// The main window's report pane.
browser::ReportPane* reportPane(const frmmirel& w);

// Connects the report list to the pane and the three commands to their menu entries.
void connectReportCommands(frmmirel& w);

// Report choice: the pane shows the entry chosen in the list (a file's full path or
// "about:blank"); a navigation that fails is told in a message box.
void cbobrowse_Click(frmmirel& w);

void mnuDatEinrichten_Click(frmmirel& w);
void mnuDatVorschau_Click(frmmirel& w);
// Asks whether to print every report of the list. No: prints the shown document through the
// printer dialog. Yes: starts the batch (gPrintAll, gPrintIndex = 1) by choosing the list's
// entries 0 and 1; the pane's document-complete handler carries it on.
void mnuDatDruck_Click(frmmirel& w);

} // namespace mainwindow
