#pragma once

#include <QString>
#include <QStringList>

class frmmirel;

// Printing every report of the report list (cbobrowse) in one batch, without a print dialog: a
// starter chooses the list's first report; each time the report pane has loaded a report, the
// document-complete handler prints it and, after a pause, chooses the next one, until the last.
namespace reports {

// What the handler does when the pane has finished loading `completed`, while the batch flag is
// `printAll` and its index `index` over the list's `entries` ("about:blank" first).
struct BatchStep {
    bool print = false; // print the loaded report
    long next = -1;     // the entry to choose after the pause; -1 none
    bool end = false;   // the batch is over: the flag is cleared
    long index = 0;     // the batch index afterwards
};
// The batch goes on from the entry that was loaded (not from the index alone), so a completion
// of the blank page skips nothing; a document that is not in the list ends the batch.
BatchStep decideBatchStep(bool printAll, long index, const QStringList& entries, const QString& completed);

// Starts a batch from the list's first report; false (and "Aucun document n'imprime existant!")
// when the list holds nothing but "about:blank". Serves the Print command and the day-list window.
bool StartBatchPrint(frmmirel& w);

// The document-complete handler of the report pane.
void WebReport_DocumentComplete(frmmirel& w, const QString& address);

// "&Imprimer" of the File menu (and the tool bar's "Print"): asks whether to print every report
// of the list. Yes starts the batch; No prints the shown document through the printer dialog.
void mnuDatDruck_Click(frmmirel& w);

// Connects the pane's document-complete handler, which goes on with a running batch.
void connectBatchPrint(frmmirel& w);

} // namespace reports
