/*
 * Edits one weapon in a modal dialog and keeps the main window's weapon list in step. The dialog's
 * controls are gathered into a single WeaponValues, which the record passes to the weapons service
 * for checking and then for saving. After a save the record notes the id of a new weapon and
 * refreshes the list item. The "..." buttons beside the two choice lists open further dialogs and
 * then refill the list concerned, restoring the choice by id. Other code can start the same editor
 * for a new weapon and get its id back.
 */
#include "records/clsGewehr.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "forms/FormBuilder.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/ShooterState.h"
#include "records/clsMunition.h"
#include "records/frmWaffenkat.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::ServiceEditor;
using records::chosenData;
using records::createCurrent;
using records::execModal;
using records::showSavedListItem;

namespace {

// Shared by the record definition and the dialog's window title, so both read alike.
const QString kGewehrTitle = QStringLiteral("Arme");

// The main window after a weapon was saved: its list item (a new one added and selected).
void gewehrSaved(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    // The row is fetched by id through the connection, not taken from the dialog's controls.
    showSavedListItem(gfrmmirel->lstGewehr, isNew, mainwindow::rows::weapons(*gConnection, id), 21);
    MenuStateGewehr();
}

} // namespace

void chooseById(QComboBox* list, qint64 id)
{
    // findData gives -1 for an id that is not listed, and index -1 leaves the list without a
    // choice. The id is wrapped as qlonglong because the fill methods store their item data in
    // that type.
    list->setCurrentIndex(id > 0 ? list->findData(QVariant(qlonglong(id))) : -1);
}

const RecordDef& clsGewehr::recordDef()
{
    // Each entry ties a control name to its column. The names must match those in
    // frmGewehr::controlTable(), including the lower-case "txtfaktor". The definition is built
    // once, on the first call, so the returned reference stays valid for every instance.
    static const RecordDef def{
        QStringLiteral("gewehr"), QStringLiteral("gewehrID"), kGewehrTitle, QStringLiteral("description"), true,
        {
            {QStringLiteral("txtDescription"), QStringLiteral("description"), FieldKind::Text},
            {QStringLiteral("cboKategorie"), QStringLiteral("kategorieID"), FieldKind::Choice},
            {QStringLiteral("txtfaktor"), QStringLiteral("faktor"), FieldKind::Number},
            {QStringLiteral("cboMun"), QStringLiteral("munID"), FieldKind::Choice},
        }};
    return def;
}

clsGewehr::clsGewehr()
    : ServiceEditor(recordDef())
{
}

weapons::WeaponValues clsGewehr::dialogValues() const
{
    // form() is not const, hence the const_cast. The downcast holds because createForm() makes
    // nothing but a frmGewehr.
    return static_cast<const frmGewehr&>(const_cast<clsGewehr*>(this)->form()).values();
}

QStringList clsGewehr::serviceRules(const weapons::WeaponValues& values, qint64)
{
    // The id goes unused: these rules depend on the values alone.
    return weapons::weaponFailures(values);
}

SaveResult clsGewehr::serviceSave(const weapons::WeaponValues& values, qint64 ownId)
{
    return weapons::saveWeapon(*gConnection, values, ui::Ui().now(), ownId);
}

std::unique_ptr<RecordDialog> clsGewehr::createForm()
{
    return std::make_unique<frmGewehr>(*this);
}

void clsGewehr::refreshAfterWrite(bool isNew, qint64 id)
{
    // Noted before the main window is looked for, so addWeaponInteractively() gets the id even
    // when there is no window to refresh. Saving an existing weapon leaves m_savedId as it was.
    if (isNew)
        m_savedId = id;
    if (!gfrmmirel)
        return;
    gewehrSaved(isNew, id);
}

// ---- frmGewehr ---------------------------------------------------------------------------------

const ControlTable& frmGewehr::controlTable()
{
    static const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Caractéristique")},
        {QStringLiteral("txtDescription"), Ctl::Text, QStringLiteral("Descriptif"), QStringLiteral("Frame1"), 40},
        {QStringLiteral("cboKategorie"), Ctl::DropList, QStringLiteral("Catégorie d'armes"), QStringLiteral("Frame1")},
        {QStringLiteral("cmdWKat"), Ctl::Button, QStringLiteral("..."), QStringLiteral("Frame1"), 0, {}, {}, true},
        {QStringLiteral("txtfaktor"), Ctl::Text, QStringLiteral("Facteur d'armes"), QStringLiteral("Frame1")},
        {QStringLiteral("Label4"), Ctl::Label, QStringLiteral("max. 100%"), QStringLiteral("Frame1"), 0, {}, {}, true},
        {QStringLiteral("cboMun"), Ctl::DropList, QStringLiteral("Munition"), QStringLiteral("Frame1")},
        {QStringLiteral("cmdMun"), Ctl::Button, QStringLiteral("..."), QStringLiteral("Frame1"), 0, {}, {}, true},
        {QStringLiteral("Label5"), Ctl::Label,
         QStringLiteral("Remarque: la catégorie d'armes ne correspond pas à la catégorie de tir")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmGewehr::frmGewehr(clsGewehr& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmGewehr"));
    setWindowTitle(kGewehrTitle);
    // The members point to controls built from controlTable() and are looked up by name, so
    // renaming one in the table means renaming it here and in recordDef() too.
    txtDescription = get<QLineEdit>(QStringLiteral("txtDescription"));
    cboKategorie = get<QComboBox>(QStringLiteral("cboKategorie"));
    cmdWKat = get<QPushButton>(QStringLiteral("cmdWKat"));
    txtfaktor = get<QLineEdit>(QStringLiteral("txtfaktor"));
    cboMun = get<QComboBox>(QStringLiteral("cboMun"));
    cmdMun = get<QPushButton>(QStringLiteral("cmdMun"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    connect(cmdMun, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdMun_Click(); }));
    connect(cmdWKat, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdWKat_Click(); }));
}

weapons::WeaponValues frmGewehr::values() const
{
    // The order is that of WeaponValues, with the factor before the category, and not that of the
    // controls. The factor is handed over as typed, without conversion.
    return {txtDescription->text(), txtfaktor->text(), chosenData(cboKategorie), chosenData(cboMun)};
}

void frmGewehr::Form_Load()
{
    RecordDialog::Form_Load();
    // A stored category or ammunition can be chosen by its id only once its list is filled.
    fillKategorie();
    fillMun();
}

void frmGewehr::fillKategorie()
{
    cboKategorie->clear();
    // Only weapon categories: the shooter-type categories are not for weapons.
    for (const db::Row& r : gConnection->query(QStringLiteral(
             "SELECT KategorieID, kategorie FROM kategorie WHERE schtyp = 0 ORDER BY kategorie COLLATE VANTREL_SORT, KategorieID")))
        cboKategorie->addItem(NullToText(r[1]), QVariant(qlonglong(r[0].toInt())));
    // QComboBox selects the first item added to an empty list by itself. Without this reset the
    // first category would look like the user's choice.
    cboKategorie->setCurrentIndex(-1);
}

void frmGewehr::fillMun()
{
    cboMun->clear();
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT munID, description FROM munition ORDER BY description COLLATE VANTREL_SORT, munID")))
        cboMun->addItem(NullToText(r[1]), QVariant(qlonglong(r[0].toInt())));
    cboMun->setCurrentIndex(-1);
}

void frmGewehr::cmdMun_Click()
{
    // Must be read before fillMun(), which clears the list and the choice with it. -1 stands for
    // no choice.
    const qint64 before = cboMun->currentIndex() < 0 ? -1 : chosenData(cboMun);
    const qint64 saved = addAmmunitionInteractively();
    try {
        // fillMun() clears the list before it queries, so after a database error the list is empty
        // and chooseById() below finds nothing to select.
        fillMun();
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Information);
    }
    cboMun->setFocus();
    chooseById(cboMun, saved > 0 ? saved : before);
}

void frmGewehr::cmdWKat_Click()
{
    frmWaffenkat dialog(this);
    execModal(dialog);
    if (dialog.added().empty())
        return;
    // The id is kept, not the position, since a new category can shift the sorted entries. If id 7
    // stood at index 2 and a new name sorts ahead of it, findData(7) now returns 3. An added
    // category is offered but not chosen.
    const qint64 before = chosenData(cboKategorie);
    try {
        fillKategorie();
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Information);
    }
    chooseById(cboKategorie, before);
}

qint64 addWeaponInteractively()
{
    std::shared_ptr<clsGewehr> record = createCurrent(gclsGewehr);
    if (!record)
        return 0;
    // Key -1 asks for a new record. If the record is not usable afterwards, it is released before
    // the early return, so no dialog opens.
    record->Finden(-1);
    if (!record->usable()) {
        record->release();
        return 0;
    }
    execModal(record->form());
    // The local shared_ptr keeps the record alive past the closing of the dialog, so the id can
    // still be read here. It is 0 if nothing was saved as new.
    return record->savedId();
}
