/*
 * Carries out the shooter commands of the main window: edit, add, delete, purge, properties and
 * the recount of the age categories. A delete passes a check, a question and the service in turn,
 * and only then are the lists on screen adjusted. The purge touches many shooters at once and
 * reloads the lists instead. At the end the section editor is wrapped as a NewSectionDialog and
 * lent out, so the shooter editor can create a section and get its id back.
 */
#include "records/ShooterCommands.h"

#include "app/AppState.h"
#include "forms/RecordEditor.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/Lend.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/OpenDatabase.h"
#include "mainwindow/StatusTexts.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/SectionState.h"
#include "records/ShooterState.h"
#include "records/clsSektion.h"
#include "records/clsUser.h"
#include "records/frmPropSchuetze.h"
#include "services/AgeRecount.h"
#include "services/Shooters.h"

#include <QTreeWidget>

using mainwindow::itemTag;
using mainwindow::selectedItem;

namespace {

constexpr int kPageSchuetzen = 1;

// Only the two refusals produce a message. Deleted falls through silently, so the caller can pass
// on whatever outcome it has.
void tell(shooters::DeleteOutcome outcome)
{
    if (outcome == shooters::DeleteOutcome::HasResults) {
        ui::Ui().beep();
        ui::Ui().msgBox(shooters::kHasResults, ui::Icon::Information);
    } else if (outcome == shooters::DeleteOutcome::SheetOpen) {
        ui::Ui().msgBox(shooters::kSheetOpen, ui::Icon::Information);
    }
}

// What refuses a delete before the question is asked; the service asks again while it deletes.
shooters::DeleteOutcome precheck(qint64 id)
{
    if (gConnection->queryOne(QStringLiteral("SELECT userID FROM punkte WHERE userID = ? LIMIT 1"), {id}))
        return shooters::DeleteOutcome::HasResults;
    if (gConnection->queryOne(QStringLiteral("SELECT userid FROM checknetwork WHERE userid = ? LIMIT 1"), {id}))
        return shooters::DeleteOutcome::SheetOpen;
    // Deleted means here that nothing stands in the way; no row has been touched yet.
    return shooters::DeleteOutcome::Deleted;
}

} // namespace

void mnuUserEdit_Click()
{
    if (!gfrmmirel)
        return;
    // Cleared ahead of both calls below, so the editor starts with the flag false whether the list
    // is empty or not.
    gEditAusSuche = false;
    gfrmmirel->showPage(kPageSchuetzen);
    QTreeWidget* list = gfrmmirel->lstSchuetzen;
    if (list->topLevelItemCount() == 0) {
        records::openEditor(gclsUser, std::nullopt);
        return;
    }
    if (QTreeWidgetItem* item = selectedItem(list))
        records::openEditor(gclsUser, itemTag(item));
}

void mnuUserAdd_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageSchuetzen);
    records::openEditor(gclsUser, qint64(-1));
}

void mnuUserDel_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageSchuetzen);
    QTreeWidget* list = gfrmmirel->lstSchuetzen;
    if (QTreeWidgetItem* item = selectedItem(list)) {
        const qint64 id = itemTag(item);
        try {
            shooters::DeleteOutcome outcome = precheck(id);
            if (outcome == shooters::DeleteOutcome::Deleted) {
                // Asked only when the check found no obstacle. A No leaves the whole command,
                // including the status update at its end.
                if (!ui::confirm(QStringLiteral("Vraiment supprimer ces tireurs?")))
                    return;
                // Overwrites the result of the check, since results or an open sheet may have
                // turned up while the question was waiting. The code below looks only at this
                // final outcome.
                outcome = shooters::deleteShooter(*gConnection, id);
            }
            tell(outcome);
            if (outcome == shooters::DeleteOutcome::Deleted) {
                // The groups tree may show the deleted shooter, so it is loaded again for the
                // selected exercise. With one item or none it is left alone, and without a
                // selected exercise only its menu state is set.
                if (mainwindow::itemCount(gfrmmirel->treGruppen) > 1) {
                    if (const QTreeWidgetItem* exercise = selectedItem(gfrmmirel->lstUebung))
                        LoadGruppen(itemTag(exercise));
                    MenuStateGruppen();
                }
                // Comes after the database delete, so a refusal or a failure leaves the shooter in
                // the list. The destructor takes the item out of the tree, and the menu state is
                // set afterwards to fit the new selection.
                delete item;
                MenuStateSchuetzen();
            }
        } catch (const db::DbError& e) {
            ui::Ui().msgBox(e.message(), ui::Icon::Information);
        }
    }
    if (list->topLevelItemCount() == 0)
        ShowStatusSchuetze();
}

void mnuUserClear_Click()
{
    if (!gfrmmirel)
        return;
    if (!ui::confirm(QStringLiteral("Tous les tireurs qui ne présentent pas de récapitulation de résultats et qui "
                                "n'appartiennent à aucun groupe seront supprimés!\r\nVoulez-vous cela vraiment?")))
        return;
    try {
        // Lives only inside the try block, so it is destroyed before either message box opens.
        mainwindow::WaitCursor wait(true);
        shooters::purgeShooters(*gConnection);
        ReloadListen();
    } catch (const db::DbError& e) {
        // Nothing was deleted: the purge is one transaction.
        ui::Ui().msgBox(e.message(), ui::Icon::Information);
        return;
    }
    ui::Ui().msgBox(QStringLiteral("Epuration du tableau des tireurs réussie!"), ui::Icon::Information);
}

void mnuUserProp_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageSchuetzen);
    frmPropSchuetze dialog(gfrmmirel);
    records::execModal(dialog);
}

void mnuUser_Alter_Click()
{
    if (!gfrmmirel || !gConnection)
        return;
    // Declared before the recount and destroyed on leaving the function, so it spans the whole
    // run.
    mainwindow::WaitCursor wait;
    gfrmmirel->lstProtokoll->clear();
    // For the year the recount reads in its own transaction, whoever moved it last.
    if (const RecountYear counted = RecountAltersstufen(*gConnection, kFileYear, RecountWhen::Always))
        gSchiessjahr = long(*counted);
}

namespace {

// The section editor on a new section, for the shooter editor's "..." button: the new section is
// the selected item of a grown sections list (the section editor's refresh); 0 when none was saved.
class SectionEditorDialog : public NewSectionDialog {
public:
    qint64 newSection() override
    {
        if (!gfrmmirel)
            return 0;
        QTreeWidget* sections = gfrmmirel->lstSektion;
        // The count before and after shows whether a section was saved. With 5 sections before and
        // 6 after, the id of the selected item is returned; with 5 still there the dialog was
        // closed without a new one and the result is 0.
        const int before = sections->topLevelItemCount();
        std::shared_ptr<clsSektion> record = records::createCurrent(gclsSektion);
        if (!record)
            return 0;
        record->Finden(-1);
        // The record may be unusable after Finden; it is then released at once, and its form is
        // never shown.
        if (!record->usable()) {
            record->release();
            return 0;
        }
        records::execModal(record->form());
        if (sections->topLevelItemCount() > before)
            if (const QTreeWidgetItem* item = selectedItem(sections))
                return itemTag(item);
        return 0;
    }
};

} // namespace

// The loan ends with the window w, because the dialog works on that window's section list.
void lendShooterWindows(frmmirel& w)
{
    mainwindow::lendWhileWindowLives<SectionEditorDialog>(w, gNewSectionDialog);
}
