/*
 * Edits age categories: a record class moves one row between the database and its dialog, and
 * three commands open that dialog or delete the selected category. The base editor handles the
 * controls named in the main field list, while the sort type is cleared, read and compared here
 * because it is stored as item data. Saving passes the dialog's values to the age-category
 * service, first for its rules and then for the write, after which the main window is refreshed. A
 * new or deleted category rebuilds the whole display; a changed one only updates its list row.
 */
#include "records/clsAltersstufe.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/MainState.h"
#include "mainwindow/OpenDatabase.h"
#include "mainwindow/StatusTexts.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/ProgrammeState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::ServiceEditor;
using records::clsRecordEditor;
using records::openEditor;
using records::openExisting;
using records::showSavedListItem;

namespace {

// Must stay the text form of the cboWert default in recordDef, since IsBlank compares the shown
// text with it. If the two differed, an untouched new record would count as filled.
const QString kDefaultSort = QStringLiteral("100000000");

} // namespace

// Built once and shared by all instances. The control names must match those in
// frmAltersstufen::controlTable. cboTyp stands apart in the last list because ClearFields,
// ReadFields and CompareFields below treat it themselves.
const RecordDef& clsAltersstufe::recordDef()
{
    static const RecordDef def{
        QStringLiteral("altersstufen"), QStringLiteral("alterID"), QString(), QString(), true,
        {
            {QStringLiteral("txtField(0)"), QStringLiteral("description"), FieldKind::Text},
            {QStringLiteral("txtField(1)"), QStringLiteral("kurz"), FieldKind::Text},
            {QStringLiteral("txtField(2)"), QStringLiteral("von"), FieldKind::Number, db::Value(0)},
            {QStringLiteral("txtField(3)"), QStringLiteral("bis"), FieldKind::Number, db::Value(0)},
            {QStringLiteral("cboWert"), QStringLiteral("sortierwert"), FieldKind::Number, db::Value(100000000)},
            {QStringLiteral("chkPflicht"), QStringLiteral("pflicht"), FieldKind::Tick},
            {QStringLiteral("chkOffen"), QStringLiteral("offen"), FieldKind::Tick},
        },
        QStringLiteral("lstAlter"),
        {},
        {{QStringLiteral("cboTyp"), QStringLiteral("sortiertyp"), FieldKind::Choice}}};
    return def;
}

clsAltersstufe::clsAltersstufe()
    : ServiceEditor(recordDef())
{
}

// The cast to frmAltersstufen holds because createForm makes no other kind of dialog. The
// const_cast is there because form() cannot be called on a const object, while dialogValues must
// be const.
frmAltersstufen& clsAltersstufe::dialog() const
{
    return static_cast<frmAltersstufen&>(const_cast<clsAltersstufe*>(this)->form());
}

// The ages and the sort value go out as the text typed, not as numbers, so the service's rules
// judge exactly what the user entered. A sort type of -1 means that no entry is chosen.
ages::AgeCategoryValues clsAltersstufe::dialogValues() const
{
    const frmAltersstufen& f = dialog();
    ages::AgeCategoryValues v;
    v.description = f.txtField[0]->text();
    v.kurz = f.txtField[1]->text();
    v.von = f.txtField[2]->text();
    v.bis = f.txtField[3]->text();
    v.sortierwert = f.cboWert->currentText();
    v.sortiertyp = f.chosenTyp();
    v.pflicht = f.chkPflicht->isChecked();
    v.offen = f.chkOffen->isChecked();
    return v;
}

void clsAltersstufe::CompareFields()
{
    // The base compares its own fields first; the code after it can only raise m_isChanged, so a
    // change found by the base is kept.
    clsRecordEditor::CompareFields();
    // No entry chosen counts as a change.
    const int typ = dialog().chosenTyp();
    // With a stored 1 and "montant" (item data 0) chosen, 0 differs from 1 and the record is
    // changed. A Null in the column counts as changed whatever the list shows.
    const db::Value stored = column(QStringLiteral("sortiertyp"));
    if (typ < 0 || stored.isNullOrEmpty() || stored.toInt() != typ)
        m_isChanged = true;
}

void clsAltersstufe::IsBlank()
{
    // Blank at the defaults; an age that is no number counts as filled.
    const frmAltersstufen& f = dialog();
    // The defaults tested here are those that ClearFields leaves behind: empty texts, ages reading
    // as zero, the default sort value, the first sort type and no ticks. A new default has to be
    // entered in both places. The flag is only ever lowered here, so it has to be true beforehand.
    if (!f.txtField[0]->text().isEmpty() || !f.txtField[1]->text().isEmpty() || !readsAsZero(f.txtField[2]->text())
        || !readsAsZero(f.txtField[3]->text()) || f.cboWert->currentText() != kDefaultSort || f.cboTyp->currentIndex() != 0
        || f.chkOffen->isChecked() || f.chkPflicht->isChecked())
        m_isBlank = false;
}

void clsAltersstufe::ClearFields()
{
    clsRecordEditor::ClearFields();
    dialog().cboTyp->setCurrentIndex(0);
}

void clsAltersstufe::ReadFields()
{
    clsRecordEditor::ReadFields();
    // A stored type that no entry carries leaves the list without a choice, which CompareFields
    // then reports as a change.
    dialog().chooseTyp(column(QStringLiteral("sortiertyp")));
}

QStringList clsAltersstufe::serviceRules(const ages::AgeCategoryValues& values, qint64 ownId)
{
    return ages::ageCategoryFailures(*gConnection, values, ownId);
}

SaveResult clsAltersstufe::serviceSave(const ages::AgeCategoryValues& values, qint64 ownId)
{
    return ages::saveAgeCategory(*gConnection, values, ui::Ui().now(), ownId);
}

std::unique_ptr<RecordDialog> clsAltersstufe::createForm()
{
    return std::make_unique<frmAltersstufen>(*this);
}

QString clsAltersstufe::defaultCaption() const
{
    return QStringLiteral("[Défaut]");
}

QString clsAltersstufe::recordCaption() const
{
    // The caption comes from the row selected in the main window's list, not from the record's own
    // fields. Without a window or a selection it is just "[]".
    const QTreeWidgetItem* item = gfrmmirel ? mainwindow::selectedItem(gfrmmirel->lstAlter) : nullptr;
    return QStringLiteral("[") + (item ? item->text(0) : QString()) + QStringLiteral("]");
}

QString clsAltersstufe::goneMessage() const
{
    return ages::kCategoryGone;
}

void clsAltersstufe::refreshAfterWrite(bool isNew, qint64 id)
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    // The save has already happened at this point; the rest only brings the main window in line
    // with the database.
    if (isNew) {
        // A new category brings crown nodes and may move shooters: everything is shown again.
        mainwindow::showChangedStructure(*w);
    } else {
        // Shooters and crown rows stay as they are until the categories are assigned again.
        showSavedListItem(w->lstAlter, false, mainwindow::rows::ageCategories(*gConnection, id), 21);
    }
    MenuStateAlter();
    SetAlterCaption();
}

// ---- frmAltersstufen ------------------------------------------------------------------------------

const ControlTable& frmAltersstufen::controlTable()
{
    // The order of the cboTyp entries matters: the constructor gives the first one item data 0 and
    // the second 1, and those numbers are what gets stored.
    static const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Valeurs")},
        {QStringLiteral("txtField(0)"), Ctl::Text, QStringLiteral("Catégorie d'âge"), QStringLiteral("Frame1")},
        {QStringLiteral("txtField(1)"), Ctl::Text, QStringLiteral("Abréviation"), QStringLiteral("Frame1")},
        {QStringLiteral("txtField(2)"), Ctl::Text, QStringLiteral("de l'âge de (ans)"), QStringLiteral("Frame1")},
        {QStringLiteral("txtField(3)"), Ctl::Text, QStringLiteral("à l'âge de (ans)"), QStringLiteral("Frame1")},
        {QStringLiteral("cboWert"), Ctl::ComboText, QStringLiteral("Valeur de tri"), QStringLiteral("Frame1")},
        {QStringLiteral("cboTyp"), Ctl::DropList, QStringLiteral("Type tri"), QStringLiteral("Frame1"), 0, {},
         {QStringLiteral("montant"), QStringLiteral("descendant")}},
        {QStringLiteral("chkOffen"), Ctl::Check, QStringLiteral("Catégorie ouverte"), QStringLiteral("Frame1")},
        {QStringLiteral("chkPflicht"), Ctl::Check, QStringLiteral("compter resultants obligatoires"),
         QStringLiteral("Frame1"), 0, {}, {}, true},
        {QStringLiteral("Label6"), Ctl::Label,
         QStringLiteral("Lors des modifications, les catégories d'âges doivent être placées à nouveau sous le menu à des "
                        "tireurs!")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("Exit")},
    };
    return table;
}

frmAltersstufen::frmAltersstufen(clsAltersstufe& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmAltersstufen"));
    setWindowTitle(QStringLiteral("Catégorie d'âge"));
    // Fills the array from the names txtField(0) to txtField(3), so the index in code equals the
    // number in the control's name.
    for (int i = 0; i < 4; ++i)
        txtField[i] = get<QLineEdit>(QStringLiteral("txtField(%1)").arg(i));
    cboWert = get<QComboBox>(QStringLiteral("cboWert"));
    cboTyp = get<QComboBox>(QStringLiteral("cboTyp"));
    chkOffen = get<QCheckBox>(QStringLiteral("chkOffen"));
    chkPflicht = get<QCheckBox>(QStringLiteral("chkPflicht"));
    Label6 = get<QLabel>(QStringLiteral("Label6"));
    if (Label6)
        Label6->setWordWrap(true);
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    // The list is filled before any record is read, so that a stored sort value finds its entry.
    for (qint64 v : ages::sortValues())
        cboWert->addItem(QString::number(v));
    // A value is only picked from the list; typed keys are discarded.
    if (QLineEdit* edit = cboWert->lineEdit())
        edit->setReadOnly(true);
    // chooseTyp and chosenTyp work with this item data rather than the position, so both entries
    // need it.
    cboTyp->setItemData(0, QVariant(0));
    cboTyp->setItemData(1, QVariant(1));
}

void frmAltersstufen::chooseTyp(const db::Value& sortiertyp)
{
    // findData returns -1 for an unknown type, which clears the choice just as Null does.
    cboTyp->setCurrentIndex(sortiertyp.isNullOrEmpty() ? -1 : cboTyp->findData(QVariant(int(sortiertyp.toInt()))));
}

int frmAltersstufen::chosenTyp() const
{
    // The index is tested first because the data of a missing entry would convert to 0, which is
    // the valid type "montant".
    return cboTyp->currentIndex() < 0 ? -1 : cboTyp->currentData().toInt();
}

// ---- the commands --------------------------------------------------------------------------------

void mnuExtAlterEdit_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageEntree);
    const QTreeWidgetItem* item = mainwindow::selectedItem(gfrmmirel->lstAlter);
    // No selection, no action.
    if (!item)
        return;
    openExisting(gclsAltersstufe, mainwindow::itemTag(item));
}

void mnuExtAlterAdd_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageEntree);
    openEditor(gclsAltersstufe, qint64(-1));
}

void mnuExtAlterDel_Click()
{
    frmmirel* w = gfrmmirel;
    if (!w || !gConnection)
        return;
    // Counts the rows shown, which spares a call to the service when only one category is left.
    // The list may lag behind the database, so the service can still answer LastCategory below.
    if (w->lstAlter->topLevelItemCount() < 2) {
        ui::Ui().msgBox(ages::kLastCategory, ui::Icon::Critical);
        return;
    }
    const QTreeWidgetItem* item = mainwindow::selectedItem(w->lstAlter);
    if (!item)
        return;
    ages::DeleteOutcome outcome;
    try {
        outcome = ages::deleteAgeCategory(*gConnection, mainwindow::itemTag(item));
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
        return;
    }
    switch (outcome) {
    // The two refusals return because nothing has changed. Gone and Deleted both leave the switch
    // and refresh the window, since in either case the row shown no longer exists.
    case ages::DeleteOutcome::LastCategory:
        ui::Ui().msgBox(ages::kLastCategory, ui::Icon::Critical);
        return;
    case ages::DeleteOutcome::Referenced:
        ui::Ui().msgBox(ages::kCategoryReferenced, ui::Icon::Critical);
        return;
    case ages::DeleteOutcome::Gone:
        ui::Ui().msgBox(ages::kCategoryGone, ui::Icon::Information);
        break;
    case ages::DeleteOutcome::Deleted:
        break;
    }
    mainwindow::showChangedStructure(*w);
}
