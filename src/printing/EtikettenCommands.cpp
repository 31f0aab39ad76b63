/*
 * Opens the two label dialogs over the main window. The single label takes its shooter from the
 * list's selection through gUserID, which is set before the dialog opens; without a selection
 * nothing happens.
 */
#include "printing/EtikettenCommands.h"

#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "printing/EtikettenDialogs.h"

#include <QTreeWidget>

namespace printing {

void mnuUserEtikette_Click(frmmirel& w)
{
    const QTreeWidgetItem* item = mainwindow::selectedItem(w.lstSchuetzen);
    if (!item)
        return;
    gUserID = long(qint32(mainwindow::itemTag(item)));
    frmEinzelEtikette dialog(&w);
    ui::Ui().execModal(dialog);
}

void mnuDruckEtiketten_Click(frmmirel& w)
{
    frmEtiketten dialog(&w);
    ui::Ui().execModal(dialog);
}

} // namespace printing
