#include "reports/BatchPrint.h"

#include "mainwindow/MainState.h"
#include "mainwindow/ReportCommands.h"
#include "mainwindow/frmmirel.h"
#include "platform/browser/ReportPane.h"
#include "platform/ui/UiServices.h"
#include "reportengine/PanePrint.h"
#include "reportengine/Printers.h"
#include "reports/ReportState.h"

#include <QComboBox>
#include <QTimer>

namespace reports {

namespace {

constexpr int kAfterLoadMs = 1;

void error(const QString& text)
{
    ui::Ui().msgBox(text, ui::Icon::None, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
}

QStringList entriesOf(const QComboBox& list)
{
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries << list.itemText(i);
    return entries;
}

void endBatch()
{
    gPrintAll = false;
    ++gBatchPrint.generation;
    gBatchPrint.pausePending = false;
}

bool printLoaded(browser::ReportPane& pane, QString& failure)
{
    if (gBatchPrint.print)
        return gBatchPrint.print(pane, failure);
    try {
        reportengine::printPane(pane);
        return true;
    } catch (const reportengine::EngineError& e) {
        failure = e.message();
        return false;
    }
}

// Every report of a batch goes to the default printer: without one, the batch says so once and
// does not start (or ends), rather than failing report by report.
bool hasPrinter()
{
    try {
        reportengine::printers().resolve(QString());
        return true;
    } catch (const reportengine::EngineError& e) {
        error(e.message());
        return false;
    }
}

} // namespace

BatchStep decideBatchStep(bool printAll, long index, const QStringList& entries, const QString& completed)
{
    BatchStep step;
    step.index = index;
    if (!printAll)
        return step;
    const long count = entries.size();
    if (index < 1 || index > count - 1) {
        step.end = true;
        return step;
    }
    // The blank page chosen first by the starter: the report it makes way for comes next.
    if (completed == browser::ReportPane::kBlank)
        return step;
    long loaded = -1;
    if (entries.at(index) == completed)
        loaded = index;
    else
        for (long i = 1; i < count && loaded < 0; ++i)
            if (entries.at(i) == completed)
                loaded = i;
    if (loaded < 0) {
        step.end = true;
        return step;
    }
    step.print = true;
    step.index = loaded + 1;
    if (step.index <= count - 1)
        step.next = step.index;
    else
        step.end = true;
    return step;
}

bool StartBatchPrint(frmmirel& w)
{
    if (w.cbobrowse->count() <= 1) {
        ui::tellTitled(QStringLiteral("Aucun document n'imprime existant!"));
        return false;
    }
    if (!hasPrinter())
        return false;
    ++gBatchPrint.generation;
    gBatchPrint.pausePending = false;
    gPrintIndex = 1;
    gPrintAll = true;
    // The blank page first, so that choosing entry 1 is a change (and a navigation) even when it
    // is shown already.
    w.cbobrowse->setCurrentText(w.cbobrowse->itemText(0));
    w.cbobrowse->setCurrentText(w.cbobrowse->itemText(1));
    return true;
}

namespace {

void batchStep(frmmirel& w, const QString& address)
{
    // A reload of the list meanwhile has ended the batch.
    if (!gPrintAll)
        return;
    const BatchStep step = decideBatchStep(gPrintAll, gPrintIndex, entriesOf(*w.cbobrowse), address);
    if (step.print) {
        if (!hasPrinter()) {
            endBatch();
            return;
        }
        browser::ReportPane* pane = mainwindow::reportPane(w);
        QString failure;
        if (!pane)
            failure = QStringLiteral("Le rapport n'est pas affiché.");
        else if (!printLoaded(*pane, failure) && failure.isEmpty())
            failure = QStringLiteral("Le rapport n'a pas pu être imprimé.");
        if (!failure.isEmpty())
            error(failure);
    }
    gPrintIndex = step.index;
    if (step.end || !gPrintAll) {
        endBatch();
        return;
    }
    if (step.next < 0)
        return;
    // The pause between two reports; it does nothing when the batch has ended or the list
    // changed meanwhile.
    const int generation = gBatchPrint.generation;
    const long next = step.next;
    const QString text = w.cbobrowse->itemText(int(next));
    gBatchPrint.pausePending = true;
    QTimer::singleShot(gBatchPrint.pauseMs, &w, [&w, generation, next, text] {
        if (generation != gBatchPrint.generation)
            return;
        gBatchPrint.pausePending = false;
        if (!gPrintAll || next >= w.cbobrowse->count() || w.cbobrowse->itemText(int(next)) != text) {
            endBatch();
            return;
        }
        w.cbobrowse->setCurrentIndex(int(next));
    });
}

} // namespace

void WebReport_DocumentComplete(frmmirel& w, const QString& address)
{
    if (!gPrintAll)
        return;
    // The print runs once the pane's own handling of the finished load is over (and pending
    // events have run), never inside it. Not from a zero timer: the print waits in a local event
    // loop for the engine, whose own zero-interval work cannot run inside a zero timer's handler.
    const int generation = gBatchPrint.generation;
    QTimer::singleShot(kAfterLoadMs, &w, [&w, address, generation] {
        if (generation == gBatchPrint.generation)
            batchStep(w, address);
    });
}

void mnuDatDruck_Click(frmmirel& w)
{
    browser::ReportPane* pane = mainwindow::reportPane(w);
    if (!pane)
        return;
    w.showPage(kReportPage);
    const ui::Answer answer = ui::Ui().msgBox(QStringLiteral("Tous les documents impriment?"),
                                              ui::Icon::Question, ui::Buttons::YesNo);
    if (answer != ui::Answer::Yes) {
        endBatch();
        // Whatever the pane shows is printed, the blank page too.
        pane->setFocus();
        try {
            reportengine::printPaneWithDialog(*pane);
        } catch (const reportengine::EngineError& e) {
            ui::Ui().msgBox(e.message(), ui::Icon::None, ui::Buttons::OK);
        }
        return;
    }
    StartBatchPrint(w);
}

void connectBatchPrint(frmmirel& w)
{
    if (browser::ReportPane* pane = mainwindow::reportPane(w))
        QObject::connect(pane, &browser::ReportPane::documentComplete, &w,
                         [&w](const QString& address) { WebReport_DocumentComplete(w, address); });
}

} // namespace reports
