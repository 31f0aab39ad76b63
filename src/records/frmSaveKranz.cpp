/*
 * Runs three modal dialogs that store, apply and delete named sets of crown limits. Each menu
 * command goes through showSetDialog; the dialog's button then calls one function of the crown-set
 * service and closes the dialog if that succeeded. Saving and loading work on the programme
 * selected in the tree at the moment of the click, while deleting needs just the name of the set.
 * After a refusal or a database error the message is shown and the dialog stays open.
 */
#include "records/frmSaveKranz.h"

#include "app/AppState.h"
#include "forms/FormBuilder.h"
#include "forms/RecordEditor.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/clsSubProgramm.h"
#include "services/CrownSets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::buildControls;
using records::child;
using records::execModal;
using records::initFixedDialog;

namespace {

// The programme of the tree's selected node; 0, after the message, when the tree shows no
// programme or none is selected.
qint64 currentProgramme()
{
    const QTreeWidgetItem* node = selectedProgrammeNode();
    if (!gfrmmirel || gfrmmirel->treProgramm->topLevelItemCount() == 0 || !node) {
        ui::tell(crownsets::kNoDocument);
        // Callers return on 0 without a message of their own, because one has just been shown.
        return 0;
    }
    return mainwindow::itemTag(node);
}

// Fills the box but leaves it without a choice: addItems makes the first name current, and -1
// takes that back, so a hasty click cannot load or delete the first set. After a database error
// the box is empty and the index is -1 as well.
void fillNames(QComboBox* list)
{
    try {
        list->addItems(crownsets::setNames(*gConnection));
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
    }
    list->setCurrentIndex(-1);
}

} // namespace

// ---- frmSaveKranz --------------------------------------------------------------------------------

frmSaveKranz::frmSaveKranz(QWidget* owner)
    : QDialog(owner ? owner : static_cast<QWidget*>(gfrmmirel))
{
    initFixedDialog(*this, QStringLiteral("frmSaveKranz"), QStringLiteral("Enregistrer les réglages definition de couronne"));
    // Built once, at the first use of the dialog. The names are the keys for child() below, and
    // txtName refers to Frame1 by name, so a renamed entry has to be changed in all these places.
    static const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Name")},
        {QStringLiteral("txtName"), Ctl::Text, QString(), QStringLiteral("Frame1"), 250},
        {QStringLiteral("cmdSave"), Ctl::ExitButton, QStringLiteral("&Enregistrer")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    const auto controls = buildControls(*this, table);
    txtName = child<QLineEdit>(controls, QStringLiteral("txtName"));
    cmdSave = child<QPushButton>(controls, QStringLiteral("cmdSave"));
    cmdCancel = child<QPushButton>(controls, QStringLiteral("cmdCancel"));
    connect(cmdSave, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdSave_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSaveKranz::cmdSave_Click()
{
    // Asked before the name is judged: with no programme selected and an empty name, the user is
    // told about the programme.
    const qint64 progID = currentProgramme();
    if (progID == 0)
        return;
    try {
        // The name is passed on as typed, and saveSet decides whether it is empty or taken. Both
        // answers return before accept(), so another name can be tried in the same dialog.
        switch (crownsets::saveSet(*gConnection, progID, txtName->text())) {
        case crownsets::SaveOutcome::EmptyName:
            ui::tell(crownsets::kEmptyName);
            return;
        case crownsets::SaveOutcome::NameTaken:
            ui::tell(crownsets::kNameTaken);
            return;
        case crownsets::SaveOutcome::Saved:
            break;
        }
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
        return;
    }
    accept();
}

// ---- frmLadeKranz --------------------------------------------------------------------------------

frmLadeKranz::frmLadeKranz(QWidget* owner)
    : QDialog(owner ? owner : static_cast<QWidget*>(gfrmmirel))
{
    initFixedDialog(*this, QStringLiteral("frmLadeKranz"), QStringLiteral("Chargez definition de couronne"));
    static const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Magasin")},
        {QStringLiteral("cboKranz"), Ctl::DropList, QStringLiteral("Nom"), QStringLiteral("Frame1")},
        {QStringLiteral("cmdLaden"), Ctl::ExitButton, QStringLiteral("&Charger")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    const auto controls = buildControls(*this, table);
    cboKranz = child<QComboBox>(controls, QStringLiteral("cboKranz"));
    cmdLaden = child<QPushButton>(controls, QStringLiteral("cmdLaden"));
    cmdCancel = child<QPushButton>(controls, QStringLiteral("cmdCancel"));
    connect(cmdLaden, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdLaden_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A database error is told from within the constructor, before the dialog is shown; it still
    // opens, with an empty list.
    fillNames(cboKranz);
}

void frmLadeKranz::cmdLaden_Click()
{
    const qint64 progID = currentProgramme();
    if (progID == 0)
        return;
    // The index is -1 until the user picks a name, and it stays so when there are no sets.
    if (cboKranz->currentIndex() < 0) {
        ui::tell(crownsets::kNoChoice);
        return;
    }
    try {
        // The set is identified by the text shown in the box; no id is kept with the entries. No
        // result is looked at here, so an exception is the one sign of failure.
        crownsets::loadSet(*gConnection, progID, cboKranz->currentText());
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
        return;
    }
    accept();
}

// ---- frmDelKranz ---------------------------------------------------------------------------------

frmDelKranz::frmDelKranz(QWidget* owner)
    : QDialog(owner ? owner : static_cast<QWidget*>(gfrmmirel))
{
    initFixedDialog(*this, QStringLiteral("frmDelKranz"), QStringLiteral("Supprimez option définition de couronne"));
    static const ControlTable table = {
        {QStringLiteral("cboKranz"), Ctl::DropList, QStringLiteral("Nom")},
        {QStringLiteral("cmdLöschen"), Ctl::ExitButton, QStringLiteral("&Supprimer")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    const auto controls = buildControls(*this, table);
    cboKranz = child<QComboBox>(controls, QStringLiteral("cboKranz"));
    // The key must have the same ö as the table entry; a spelling with oe in one of them would not
    // match.
    cmdLöschen = child<QPushButton>(controls, QStringLiteral("cmdLöschen"));
    cmdCancel = child<QPushButton>(controls, QStringLiteral("cmdCancel"));
    connect(cmdLöschen, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdLöschen_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    fillNames(cboKranz);
}

// Does not ask for the current programme, so a set can be deleted with nothing selected in the
// tree. The click goes straight to the deletion, with no question put here first.
void frmDelKranz::cmdLöschen_Click()
{
    // One message serves both an empty list and a list without a choice.
    if (cboKranz->currentIndex() < 0) {
        ui::tell(crownsets::kNoneToDelete);
        return;
    }
    try {
        crownsets::deleteSet(*gConnection, cboKranz->currentText());
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
        return;
    }
    // Closing after one deletion makes refilling the box needless, although it still holds the
    // deleted name.
    accept();
}

// ---- the commands --------------------------------------------------------------------------------

namespace {

// The common opening steps for the three dialogs; Dialog must be constructible from gfrmmirel. The
// connection is checked before construction because the dialogs with a list read the set names in
// their constructors. The dialog is a local object and is destroyed once execModal returns.
template <typename Dialog>
void showSetDialog()
{
    if (!gfrmmirel || !gConnection)
        return;
    Dialog dialog(gfrmmirel);
    execModal(dialog);
}

} // namespace

void mnuSave_Click()
{
    showSetDialog<frmSaveKranz>();
}

void mnuKranz_Click()
{
    showSetDialog<frmLadeKranz>();
}

void mnuKranzDel_Click()
{
    showSetDialog<frmDelKranz>();
}
