#include "mainwindow/ReportCommands.h"

#include "mainwindow/frmmirel.h"
#include "platform/browser/ReportPane.h"
#include "platform/ui/UiServices.h"

#include <QComboBox>

namespace mainwindow {

namespace {

void showReportPage(frmmirel& w, browser::ReportPane& pane)
{
    w.showPage(kReportPage);
    pane.setFocus();
}

} // namespace

browser::ReportPane* reportPane(const frmmirel& w)
{
    return qobject_cast<browser::ReportPane*>(w.WebReport);
}

void connectReportPane(frmmirel& w)
{
    // A choice made in code counts as the person's choice: the list's loaders rely on it.
    QObject::connect(w.cbobrowse, &QComboBox::currentIndexChanged, &w, [&w](int index) {
        if (index >= 0)
            cbobrowse_Click(w);
    });
}

void cbobrowse_Click(frmmirel& w)
{
    browser::ReportPane* pane = reportPane(w);
    if (pane && !pane->navigate(w.cbobrowse->currentText()))
        ui::Ui().msgBox(pane->lastError(), ui::Icon::None, ui::Buttons::OK);
}

void mnuDatEinrichten_Click(frmmirel& w)
{
    browser::ReportPane* pane = reportPane(w);
    if (!pane)
        return;
    showReportPage(w, *pane);
    pane->pageSetup();
}

void mnuDatVorschau_Click(frmmirel& w)
{
    browser::ReportPane* pane = reportPane(w);
    if (!pane)
        return;
    showReportPage(w, *pane);
    // A preview that cannot be shown says why rather than doing nothing.
    if (!pane->printPreview() && !pane->lastError().isEmpty())
        ui::Ui().msgBox(pane->lastError(), ui::Icon::None, ui::Buttons::OK);
}

} // namespace mainwindow
