/*
 * Sends the report pane's document to a printer or into a PDF file. Both entry points fill a
 * JobDef with title and resolved printer, and printJob then chooses between file and printer. The
 * dialog path can also end early, on cancel or with a file chosen there.
 */
#include "reportengine/PanePrint.h"

#include "platform/browser/ReportPane.h"
#include "reportengine/Printers.h"

#include <QFileInfo>
#include <QPrinter>

namespace reportengine {

namespace {

// Writes the job into its file when jobs are files, else prints it with `print`.
template <class Print>
void printJob(browser::ReportPane& pane, const JobDef& def, Print&& print)
{
    // An empty name means jobs are not written as files, so the caller's print function runs.
    const QString file = printers().newJobFile(def);
    const bool ok = file.isEmpty() ? print() : pane.printToPdf(file);
    if (!ok)
        throw EngineError(pane.lastError().isEmpty() ? QStringLiteral("Le rapport n'a pas pu être imprimé.")
                                                     : pane.lastError());
}

} // namespace

QString paneJobName(const browser::ReportPane& pane)
{
    const QString address = pane.address();
    if (address.isEmpty() || address == browser::ReportPane::kBlank)
        return QStringLiteral("Vantrel");
    // Only the last extension goes: "list.2.html" gives "list.2".
    return QFileInfo(address).completeBaseName();
}

void printPane(browser::ReportPane& pane, const QString& printerName)
{
    JobDef def;
    def.title = paneJobName(pane);
    def.printerName = printers().resolve(printerName);
    printJob(pane, def, [&] { return pane.print(def.printerName); });
}

bool printPaneWithDialog(browser::ReportPane& pane)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pane.pageLayout());
    const QString jobName = paneJobName(pane);
    // The dialog starts from the default printer and may change the name, so it is resolved only
    // afterwards.
    QString name = printers().defaultName();
    if (!printerDialog(printer, name, jobName))
        return false;
    // A file the person chose in the printer dialog is written there, with its text.
    if (!printer.outputFileName().isEmpty()) {
        // The chosen path is used as it is, without asking for a new job file.
        if (!pane.printToPdf(printer.outputFileName()))
            throw EngineError(pane.lastError());
        return true;
    }
    JobDef def;
    def.title = jobName;
    def.printerName = printers().resolve(name);
    printJob(pane, def, [&] { return pane.print(printer); });
    return true;
}

} // namespace reportengine
