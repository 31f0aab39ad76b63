#pragma once

#include <QString>

namespace browser {
class ReportPane;
}

// The report pane's print jobs go where the report engine's go: to the same printers, under a job
// name, and where jobs are written as files, into a new PDF file of the print folder, with the
// text kept as text.
namespace reportengine {

// The job name of what the pane shows: the report's file name without its extension.
QString paneJobName(const browser::ReportPane& pane);

// Prints the shown document without a dialog on the named printer ("" = the default printer).
// An EngineError (with a French text) when there is no such printer or the print failed.
void printPane(browser::ReportPane& pane, const QString& printerName = QString());

// The same after the printer dialog (which shows where the job will be written); false when the
// dialog was cancelled.
bool printPaneWithDialog(browser::ReportPane& pane);

} // namespace reportengine
