/*
 * Opens the two stand-sheet dialogs from the main window. Each entry point first puts a HostScope
 * on the stack, which makes the window's protocol list the target of the runs, and then executes
 * the dialog modally. The shooter and the menu flag are passed through globals, which must be set
 * before the dialog is built.
 */
#include "printing/StandblattCommands.h"

#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WindowRunHost.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "printing/PrintingState.h"
#include "printing/StandblattDialog.h"
#include "printing/StandblattLayouts.h"

#include <QTreeWidget>

namespace printing {

namespace {

// The main window's protocol list and view switch for the stand-sheet runs.
class WindowStandblattHost : public StandblattHost {
public:
    explicit WindowStandblattHost(frmmirel& w)
        : m_host(w)
    {
    }
    void clearProtocol() override { m_host.clearProtocol(); }
    void addProtocolLine(const QString& line) override { m_host.addProtocolLine(line); }
    void showEvaluationPage() override { m_host.showEvaluationPage(); }

private:
    mainwindow::WindowRunHost m_host;
};

// The runs of a dialog write to the main window while it is open.
class HostScope {
public:
    explicit HostScope(frmmirel& w)
        : m_host(w)
    {
        setStandblattHost(&m_host);
    }
    // Runs before m_host is destroyed, so no dangling pointer stays behind. It sets null and not
    // an earlier host, so scopes must not be nested.
    ~HostScope() { setStandblattHost(nullptr); }

private:
    WindowStandblattHost m_host;
};

} // namespace

void mnuUserStandblatt_Click(frmmirel& w)
{
    const QTreeWidgetItem* item = mainwindow::selectedItem(w.lstSchuetzen);
    if (!item)
        return;
    // The dialog's constructor reads this flag: with true it loads the stored options, even in a
    // field-shooting database.
    gStandblattAusMenue = true;
    gUserID = long(mainwindow::itemTag(item));
    HostScope scope(w);
    frmStandblattEinzel dialog({}, &w);
    ui::Ui().execModal(dialog);
}

void showStandblattEinzel(frmmirel& w, const StandblattOpener& opener, QWidget* parent)
{
    HostScope scope(w);
    frmStandblattEinzel dialog(opener, parent);
    ui::Ui().execModal(dialog);
}

void mnuDatPrintStand_Click(frmmirel& w)
{
    HostScope scope(w);
    frmPrintStandblaetter dialog(&w);
    ui::Ui().execModal(dialog);
}

} // namespace printing
