/*
 * Saves the age categories as a named scheme and loads such a scheme back, both through the ages
 * service. The save dialog stays open until a name is accepted or the user cancels. The load
 * dialog, once a scheme is chosen and the button clicked, closes whether the load was refused,
 * failed or succeeded; after a success the main window shows the changed structure. The two menu
 * commands check the main window and the connection and then run their dialog modally.
 */
#include "records/frmSchemaAlter.h"

#include "app/AppState.h"
#include "forms/FormBuilder.h"
#include "forms/RecordEditor.h"
#include "mainwindow/MainState.h"
#include "mainwindow/OpenDatabase.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "services/AgeCategories.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using records::ControlTable;
using records::Ctl;
using records::buildControls;
using records::child;
using records::execModal;
using records::initFixedDialog;

// ---- frmSchemaAlter ------------------------------------------------------------------------------

frmSchemaAlter::frmSchemaAlter(QWidget* owner)
    : QDialog(owner ? owner : static_cast<QWidget*>(gfrmmirel))
{
    initFixedDialog(*this, QStringLiteral("frmSchemaAlter"), QStringLiteral("Enregistrer modèle"));
    // The controls are looked up by these names below, so a renamed entry needs the same change
    // there.
    static const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Nom modèle")},
        {QStringLiteral("txtSchema"), Ctl::Text, QString(), QStringLiteral("Frame1")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdSave"), Ctl::ExitButton, QStringLiteral("&Enregistrer")},
    };
    const auto controls = buildControls(*this, table);
    txtSchema = child<QLineEdit>(controls, QStringLiteral("txtSchema"));
    cmdVerwerfen = child<QPushButton>(controls, QStringLiteral("cmdVerwerfen"));
    cmdSave = child<QPushButton>(controls, QStringLiteral("cmdSave"));
    connect(cmdSave, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdSave_Click(); }));
    connect(cmdVerwerfen, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSchemaAlter::cmdSave_Click()
{
    // Declared without a value: it is set in the try, and the catch returns before it could be
    // read.
    ages::SchemeSave outcome;
    try {
        outcome = ages::saveScheme(*gConnection, txtSchema->text());
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
        return;
    }
    if (outcome == ages::SchemeSave::Saved) {
        accept();
        return;
    }
    // Everything other than Saved and EmptyName is told as a taken name, so a new value of
    // SchemeSave would need a branch of its own here.
    ui::Ui().msgBox(outcome == ages::SchemeSave::EmptyName ? ages::kSchemeEmptyName : ages::kSchemeNameTaken,
                    ui::Icon::Information);
    // With the refused name selected, the next key typed replaces it.
    txtSchema->setFocus();
    txtSchema->selectAll();
}

// ---- frmSchemaLoad -------------------------------------------------------------------------------

frmSchemaLoad::frmSchemaLoad(QWidget* owner)
    : QDialog(owner ? owner : static_cast<QWidget*>(gfrmmirel))
{
    initFixedDialog(*this, QStringLiteral("frmSchemaLoad"), QStringLiteral("Charger le modèle"));
    static const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Modèle")},
        {QStringLiteral("cboSchema"), Ctl::DropList, QString(), QStringLiteral("Frame1")},
        {QStringLiteral("Label1"), Ctl::Label, QStringLiteral("Informations : "), QStringLiteral("Frame1")},
        {QStringLiteral("Label2"), Ctl::Label, QStringLiteral("Toutes les catégories d'âges sont à nouveau placées."),
         QStringLiteral("Frame1")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdLoad"), Ctl::ExitButton, QStringLiteral("&Charger")},
    };
    const auto controls = buildControls(*this, table);
    cboSchema = child<QComboBox>(controls, QStringLiteral("cboSchema"));
    cmdVerwerfen = child<QPushButton>(controls, QStringLiteral("cmdVerwerfen"));
    cmdLoad = child<QPushButton>(controls, QStringLiteral("cmdLoad"));
    connect(cmdLoad, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdLoad_Click(); }));
    connect(cmdVerwerfen, &QPushButton::clicked, this, &QDialog::reject);
    try {
        cboSchema->addItems(ages::schemeNames(*gConnection));
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
    }
    // Preselects the first scheme, so the button can be used at once. The index is -1 when there
    // are no schemes or when reading them failed.
    cboSchema->setCurrentIndex(cboSchema->count() > 0 ? 0 : -1);
}

void frmSchemaLoad::cmdLoad_Click()
{
    // Given the preselection in the constructor, this is the case of an empty list.
    if (cboSchema->currentIndex() < 0) {
        ui::Ui().msgBox(ages::kSchemeNoChoice, ui::Icon::Information);
        return;
    }
    const QString name = cboSchema->currentText();
    // Tells the reason and closes the dialog. It is called with reasons other than None, and
    // whatever is not Linked is told as kSchemeDoubleStake, so a further reason would need its own
    // text here.
    auto refused = [this](ages::SchemeLoadRefusal r) {
        ui::Ui().msgBox(r == ages::SchemeLoadRefusal::Linked ? ages::kSchemeLinked : ages::kSchemeDoubleStake,
                        ui::Icon::Critical);
        accept();
    };
    try {
        // Told before the notice; checked again inside the load's transaction.
        if (const ages::SchemeLoadRefusal r = ages::schemeLoadRefusal(*gConnection); r != ages::SchemeLoadRefusal::None) {
            refused(r);
            return;
        }
        // The notice waits for the user, and the data may change meanwhile: the first check can
        // give None and loadScheme still answer Linked. That is why its result is tested again
        // below.
        ui::Ui().msgBox(ages::kSchemeNotice, ui::Icon::Information);
        if (const ages::SchemeLoadRefusal r = ages::loadScheme(*gConnection, name); r != ages::SchemeLoadRefusal::None) {
            refused(r);
            return;
        }
    } catch (const db::DbError& e) {
        // Nothing of the load stays.
        ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
        accept();
        return;
    }
    // Reached only when loadScheme returned None, so a refused or failed load leaves the main
    // window's view alone. accept() hides the dialog but does not destroy it; the object lives
    // until mnuExtAlterLoad_Click ends, so the method can go on after it.
    accept();
    if (gfrmmirel)
        mainwindow::showChangedStructure(*gfrmmirel);
}

// ---- the commands --------------------------------------------------------------------------------

void mnuExtAlterSet_Click()
{
    // The dialog uses the connection only at the click on its save button; checking here keeps it
    // from opening with nothing to save to.
    if (!gfrmmirel || !gConnection)
        return;
    frmSchemaAlter dialog(gfrmmirel);
    execModal(dialog);
}

void mnuExtAlterLoad_Click()
{
    // Needed before construction, as frmSchemaLoad reads the scheme names in its constructor.
    if (!gfrmmirel || !gConnection)
        return;
    frmSchemaLoad dialog(gfrmmirel);
    execModal(dialog);
}
