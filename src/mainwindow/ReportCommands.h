#pragma once

class frmmirel;

namespace browser {
class ReportPane;
}

// The report page: the report list `cbobrowse`, the pane `WebReport`, and the File menu's page
// set-up and print preview, which the tool bar's "Vorschau" runs too. The Print command and the
// batch printing belong to the reports.
namespace mainwindow {

// The main window's report pane.
browser::ReportPane* reportPane(const frmmirel& w);

// Connects the report list to the pane and the two commands to their menu entries.
void connectReportPane(frmmirel& w);

// Report choice: the pane shows the entry chosen in the list (a file's full path or
// "about:blank"); a navigation that fails is told in a message box.
void cbobrowse_Click(frmmirel& w);

void mnuDatEinrichten_Click(frmmirel& w);
void mnuDatVorschau_Click(frmmirel& w);

} // namespace mainwindow
