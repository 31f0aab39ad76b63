/*
 * Manages which weapons are admitted to the exercise selected in the main window. The list window
 * loads the admissions, removes them directly, and opens a modal editor to add one. That editor's
 * record checks the choice, stores it with the exercise id, and appends the new item to the list
 * window it was given as target. The exercise is not kept in these classes: each step asks
 * selectedExercise() again, so the selection must stay the same from opening the window to saving.
 */
#include "records/clsZugelassen.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "forms/FormBuilder.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/ShooterState.h"
#include "services/Weapons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using records::ControlTable;
using records::Ctl;
using records::Failures;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::chosenData;
using records::clsRecordEditor;
using records::createCurrent;
using records::execModal;
using records::selectItem;

namespace {

// Shared by the initial load and by the item added after a save, so both kinds of row carry the
// same picture.
QIcon weaponPicture()
{
    return mainwindow::listImage(mainwindow::ImageList::imgsmall, 21);
}

} // namespace

// Yields 0 both without a main window and without a selection, so callers need to test just one
// value.
qint64 selectedExercise()
{
    if (!gfrmmirel)
        return 0;
    const QTreeWidgetItem* item = mainwindow::selectedItem(gfrmmirel->lstUebung);
    return item ? mainwindow::itemTag(item) : 0;
}

const RecordDef& clsZugelassen::recordDef()
{
    // Only gewehrID is bound to a control. The other column of the row, uebungID, has no control
    // and is set in WriteFields.
    static const RecordDef def{QStringLiteral("ZugelasseneWaffen"), QStringLiteral("ZgWaffenid"),
                                 QStringLiteral("Zugelassene Waffe"), QStringLiteral("gewehrID"), false,
                                 {{QStringLiteral("cboWaffen"), QStringLiteral("gewehrID"), FieldKind::Choice}}};
    return def;
}

clsZugelassen::clsZugelassen()
    : clsRecordEditor(recordDef())
{
}

QString clsZugelassen::defaultCaption() const
{
    return QStringLiteral("Zugelassene Waffe - [Default]");
}

void clsZugelassen::WriteFields()
{
    clsRecordEditor::WriteFields();
    // Added after the base class has written the bound field. Without it the new row would not be
    // tied to the selected exercise.
    myRecordset()->setField(u"uebungID", db::Value(selectedExercise()));
}

// Catches a duplicate before anything is written, so the user gets a normal refusal and can pick
// another weapon. writeRelated repeats the test after the insert.
void clsZugelassen::Validate(Failures& failures)
{
    const auto& f = static_cast<const frmZugelasseneWaffenEdit&>(form());
    if (weapons::isAdmitted(*gConnection, selectedExercise(), chosenData(f.cboWaffen)))
        failures.add(weapons::kAlreadyAdmitted);
}

void clsZugelassen::writeRelated(bool, qint64 id)
{
    // Another station may have admitted the weapon since the check: the insert's transaction
    // decides.
    const auto& f = static_cast<const frmZugelasseneWaffenEdit&>(form());
    // The new row already exists here, so its own id is passed along to keep it from counting as
    // its own duplicate. Example: if row 12 has just been inserted, only a row other than 12 with
    // the same exercise and weapon leads to the exception.
    if (weapons::isAdmitted(*gConnection, selectedExercise(), chosenData(f.cboWaffen), id))
        throw db::DbError(weapons::kAlreadyAdmitted);
}

std::unique_ptr<RecordDialog> clsZugelassen::createForm()
{
    return std::make_unique<frmZugelasseneWaffenEdit>(*this);
}

void clsZugelassen::refreshAfterWrite(bool isNew, qint64 id)
{
    // m_target is a QPointer and turns null when the list is destroyed, so a save that outlasts
    // the list window ends here without touching a dead widget.
    if (!isNew || !m_target)
        return;
    const auto& f = static_cast<const frmZugelasseneWaffenEdit&>(form());
    // The combo box holds only the weapon's name and id, so the category for the second column has
    // to be looked up.
    const db::Value kategorie = gConnection->scalar(
        QStringLiteral("SELECT kategorie.kategorie FROM gewehr INNER JOIN kategorie ON gewehr.kategorieID = kategorie.KategorieID "
                       "WHERE gewehr.gewehrID = ?"),
        {chosenData(f.cboWaffen)});
    // The constructor hands the item to the tree, which then owns it, and appends it at the end.
    // Its sorted place is found only when Form_Load runs for the next window.
    auto* item = new QTreeWidgetItem(m_target, QStringList{f.cboWaffen->currentText(), NullToText(kategorie)});
    item->setIcon(0, weaponPicture());
    // The tag is the id of the admission row, not of the weapon; Command1_Click deletes by this
    // id.
    mainwindow::setItemTag(item, id);
    selectItem(m_target, item);
}

// ---- frmZugelasseneWaffenEdit ------------------------------------------------------------------

const ControlTable& frmZugelasseneWaffenEdit::controlTable()
{
    static const ControlTable table = {
        {QStringLiteral("cboWaffen"), Ctl::DropList, QStringLiteral("Arme")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    return table;
}

frmZugelasseneWaffenEdit::frmZugelasseneWaffenEdit(clsZugelassen& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmZugelasseneWaffenEdit"));
    cboWaffen = get<QComboBox>(QStringLiteral("cboWaffen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
}

void frmZugelasseneWaffenEdit::Form_Load()
{
    RecordDialog::Form_Load();
    // Emptied before filling, so loading the form again does not list each weapon twice.
    cboWaffen->clear();
    // Every weapon, admitted ones included: the check refuses those.
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT gewehrID, description FROM gewehr ORDER BY description COLLATE VANTREL_SORT, gewehrID")))
        cboWaffen->addItem(NullToText(r[1]), QVariant(qlonglong(r[0].toInt())));
    // Qt makes the first item added to an empty combo box the current one. Resetting to -1 makes
    // the user choose instead of admitting the first weapon by accident.
    cboWaffen->setCurrentIndex(-1);
}

// ---- frmZugelassenWaffen -----------------------------------------------------------------------

frmZugelassenWaffen::frmZugelassenWaffen(QWidget* parent)
    : QDialog(parent ? parent : static_cast<QWidget*>(gfrmmirel))
{
    setObjectName(QStringLiteral("frmZugelassenWaffen"));
    setWindowTitle(QStringLiteral("Armes accepte"));
    lstWaffen = new QTreeWidget(this);
    lstWaffen->setObjectName(QStringLiteral("lstWaffen"));
    lstWaffen->setHeaderLabels({QStringLiteral("Waffe"), QStringLiteral("Kategorie")});
    lstWaffen->setRootIsDecorated(false);
    lstWaffen->setSelectionMode(QAbstractItemView::SingleSelection);
    lstWaffen->header()->setSectionResizeMode(QHeaderView::Stretch);
    cmdHinzufuegen = new QPushButton(QStringLiteral("&Insérer"), this);
    Command1 = new QPushButton(QStringLiteral("&Supprimer"), this);
    cmdUebernehmen = new QPushButton(QStringLiteral("&Exit"), this);
    // Push buttons in a dialog are auto-default, so Enter could trigger whichever has the focus,
    // deletion included. With that switched off, Enter goes to the Exit button set as default
    // below.
    for (QPushButton* b : {cmdHinzufuegen, Command1, cmdUebernehmen})
        b->setAutoDefault(false);
    cmdUebernehmen->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstWaffen);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHinzufuegen);
    buttons->addWidget(Command1);
    buttons->addStretch(1);
    buttons->addWidget(cmdUebernehmen);
    layout->addLayout(buttons);
    resize(420, 320);
    connect(cmdHinzufuegen, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdHinzufuegen_Click(); }));
    connect(Command1, &QPushButton::clicked, this, mainwindow::guarded([this] { Command1_Click(); }));
    connect(cmdUebernehmen, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdUebernehmen_Click(); }));
    // Comes last because it fills lstWaffen, which has to exist with its two columns by then.
    Form_Load();
}

void frmZugelassenWaffen::Form_Load()
{
    lstWaffen->clear();
    // A weapon whose category row is missing is not listed, though admitted.
    db::Statement st = gConnection->prepare(QStringLiteral(
        "SELECT ZugelasseneWaffen.ZgWaffenid, gewehr.description, kategorie.kategorie "
        "FROM (ZugelasseneWaffen INNER JOIN gewehr ON ZugelasseneWaffen.gewehrID = gewehr.gewehrID) "
        "INNER JOIN kategorie ON gewehr.kategorieID = kategorie.KategorieID "
        "WHERE ZugelasseneWaffen.uebungID = ? ORDER BY gewehr.description COLLATE VANTREL_SORT, ZugelasseneWaffen.ZgWaffenid"));
    st.bindAll({selectedExercise()});
    // Fetched once before the loop and shared by all rows.
    const QIcon picture = weaponPicture();
    while (st.step()) {
        const db::Row r = st.row();
        auto* item = new QTreeWidgetItem(lstWaffen, QStringList{NullToText(r[1]), NullToText(r[2])});
        item->setIcon(0, picture);
        mainwindow::setItemTag(item, r[0].toInt());
    }
}

void frmZugelassenWaffen::cmdHinzufuegen_Click()
{
    // The local shared_ptr keeps the record alive until this method returns, so it outlasts the
    // modal editor that refers to it.
    std::shared_ptr<clsZugelassen> record = createCurrent(gclsZugelassen);
    if (!record)
        return;
    // Has to be set before the editor saves: without a target refreshAfterWrite returns early and
    // the new weapon would be missing until the window is opened again.
    record->setTargetList(lstWaffen);
    record->Finden(-1);
    // A record that cannot be used after Finden is released here and its form is never shown.
    if (!record->usable()) {
        record->release();
        return;
    }
    execModal(record->form());
}

void frmZugelassenWaffen::Command1_Click()
{
    QTreeWidgetItem* item = mainwindow::selectedItem(lstWaffen);
    if (lstWaffen->topLevelItemCount() == 0 || !item)
        return;
    try {
        // The database row goes first. If that fails, the message appears and the item stays, so
        // the list does not hide an admission that still exists.
        weapons::removeAdmission(*gConnection, mainwindow::itemTag(item));
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Information);
        return;
    }
    // Deleting a tree item also takes it out of its tree. The first remaining item is then
    // selected, so the next deletion has a target; an emptied list has no selection.
    delete item;
    if (QTreeWidgetItem* first = lstWaffen->topLevelItem(0))
        selectItem(lstWaffen, first);
}

void frmZugelassenWaffen::cmdUebernehmen_Click()
{
    accept();
}

void showZugelassenWaffen()
{
    // Refusing 0 here means the list window and its editor start with a real exercise.
    if (!gfrmmirel || selectedExercise() == 0)
        return;
    frmZugelassenWaffen dialog(gfrmmirel);
    execModal(dialog);
}
