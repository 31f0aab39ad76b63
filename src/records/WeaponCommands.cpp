/*
 * Runs the commands that add, edit and delete weapons and ammunition in the main window. Each
 * command leaves at once when there is no main window, and otherwise shows the weapons page before
 * it reads a list or opens an editor. Adding and editing hand the global record pointer of their
 * kind to records::openEditor. Deleting goes through one shared routine that takes the reference
 * check and the delete service as parameters; the command removes the list row only when that
 * routine reports success.
 */
#include "records/WeaponCommands.h"

#include "app/AppState.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/ShooterState.h"
#include "records/clsGewehr.h"
#include "records/clsMunition.h"
#include "records/clsZugelassen.h"
#include "services/Weapons.h"

#include <QTreeWidget>

using mainwindow::itemTag;
using mainwindow::selectedItem;

namespace {

// The page of the weapons and their ammunition.
constexpr int kPageWaffen = 2;

void refuseWeapon(const QStringList& references)
{
    QString text = QStringLiteral("Suppression impossible!\r\n\r\n");
    for (const QString& line : references)
        text += line + QStringLiteral("\r\n");
    ui::Ui().beep();
    ui::Ui().msgBox(text, ui::Icon::Information);
}

// A delete by reference check, question and the service that checks again while it deletes. True
// when the row is gone.
bool checkedWeaponDelete(qint64 id, const std::function<QStringList(db::Connection&, qint64)>& references,
                   const QString& question, const std::function<weapons::DeleteResult(db::Connection&, qint64)>& remove)
{
    try {
        // This first check spares the user the question when the row is in use. A reference can
        // still appear while the question is open, so the result of remove is examined as well.
        const QStringList found = references(*gConnection, id);
        if (!found.isEmpty()) {
            refuseWeapon(found);
            return false;
        }
        if (!ui::confirm(question))
            return false;
        const weapons::DeleteResult result = remove(*gConnection, id);
        if (!result.deleted()) {
            refuseWeapon(result.references);
            return false;
        }
        return true;
    } catch (const db::DbError& e) {
        // A database error is shown and counts as not deleted, so the caller keeps its list row.
        ui::Ui().msgBox(e.message(), ui::Icon::Information);
        return false;
    }
}

template <typename T>
void edit(std::shared_ptr<T>& current, QTreeWidget* list)
{
    // An empty list opens the editor without an id; a filled list with nothing selected does
    // nothing.
    if (list->topLevelItemCount() == 0) {
        records::openEditor(current, std::nullopt);
        return;
    }
    if (QTreeWidgetItem* item = selectedItem(list))
        records::openEditor(current, itemTag(item));
}

} // namespace

void mnuGewehrAdd_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageWaffen);
    // The id -1 asks for a new record instead of an existing row.
    records::openEditor(gclsGewehr, qint64(-1));
}

void mnuGewehrEdit_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageWaffen);
    edit(gclsGewehr, gfrmmirel->lstGewehr);
}

void mnuGewehrDel_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageWaffen);
    if (QTreeWidgetItem* item = selectedItem(gfrmmirel->lstGewehr)) {
        if (checkedWeaponDelete(itemTag(item), weapons::weaponReferences, QStringLiteral("Supprimer quand-même arme?"),
                          weapons::deleteWeapon)) {
            // Destroying the item also takes it out of its tree widget.
            delete item;
            // The groups tree shows the weapons admitted in its fields: rebuilt at the next selection.
            gAktUebungID = -1;
        }
    }
    MenuStateGewehr();
}

void mnuMunAdd_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageWaffen);
    records::openEditor(gclsMunition, qint64(-1));
}

void mnuMunEdit_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageWaffen);
    edit(gclsMunition, gfrmmirel->lstMunition);
}

void mnuMunDel_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageWaffen);
    if (QTreeWidgetItem* item = selectedItem(gfrmmirel->lstMunition)) {
        if (checkedWeaponDelete(itemTag(item), weapons::ammunitionReferences, QStringLiteral("Supprimer vraiment Munition?"),
                          weapons::deleteAmmunition))
            delete item;
    }
    MenuStateMunition();
}
