/*
 * Edits the fields of an exercise and the weapons allowed in each, both shown as nodes of
 * treGruppen. The free functions at the top work out where the selected node lies, and the two
 * editors use them for captions, parent keys and tree updates. Each editor checks its input in
 * Validate() and again in writeRelated(), where a failed check throws and stops the save. The age
 * category of a field is handled by hand beside the base editor, because its list has an entry for
 * all categories and may lack the stored one. Form_Load() has to fill the lists before values can
 * be shown in them.
 */
#include "records/clsFeld.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "forms/FormBuilder.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::Failures;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::addSelectedNode;
using records::chosenData;
using records::clsRecordEditor;
using records::countValue;
using records::isBlankText;
using records::showSavedNode;

namespace {

// The field node of a node's context; null when the node lies in no field.
QTreeWidgetItem* fieldNodeOf(const QTreeWidgetItem* node)
{
    // A null node is fine here: groupNodeContext() returns an empty context for it.
    const groups::NodeContext ctx = groupNodeContext(node);
    if (!gfrmmirel || ctx.field == 0)
        return nullptr;
    return mainwindow::findNode(gfrmmirel->treGruppen, mainwindow::nodeKey(mainwindow::keys::Feld, ctx.field));
}

// Both texts are used by Validate() and by writeRelated(), so either check gives the user the same
// message.
const QString kOverfull = QStringLiteral("Il y a des groupes avec un surnombre de tireurs!");
const QString kWeaponTwice = QStringLiteral("Cette arme est déjà présente!");

} // namespace

QTreeWidgetItem* selectedGroupNode()
{
    return gfrmmirel ? mainwindow::selectedItem(gfrmmirel->treGruppen) : nullptr;
}

// Works out a node's place from its own kind and tag and the tags of its parent and grandparent.
// For a node at the top both ancestors are null and are handed to itemTag() as such.
groups::NodeContext groupNodeContext(const QTreeWidgetItem* node)
{
    if (!node)
        return {};
    const QTreeWidgetItem* parent = node->parent();
    const QTreeWidgetItem* grand = parent ? parent->parent() : nullptr;
    return groups::nodeContext(mainwindow::nodeKind(node), mainwindow::itemTag(node), mainwindow::itemTag(parent),
                               mainwindow::itemTag(grand));
}

// Walks up to the root and puts each name in front: node C below B below A gives "A\B\C". A null
// node gives an empty text.
QString groupNodePath(const QTreeWidgetItem* node)
{
    QStringList parts;
    for (; node; node = node->parent())
        parts.prepend(node->text(0));
    return parts.join(QLatin1Char('\\'));
}

// The exercise comes from the list lstUebung, not from the group tree; 0 means that none is
// selected.
qint64 currentGroupExercise()
{
    if (!gfrmmirel)
        return 0;
    const QTreeWidgetItem* item = mainwindow::selectedItem(gfrmmirel->lstUebung);
    return item ? mainwindow::itemTag(item) : 0;
}

// ---- clsFeld ------------------------------------------------------------------------------------

const RecordDef& clsFeld::recordDef()
{
    // `alterid` stands apart from the plain fields; the overrides below compare, write, clear and
    // read it themselves.
    static const RecordDef def{QStringLiteral("feld"), QStringLiteral("feldID"), QStringLiteral("Profil de champ"),
                                 QStringLiteral("Feldname"), false,
                                 {{QStringLiteral("txtFeld"), QStringLiteral("Feldname"), FieldKind::Text},
                                  {QStringLiteral("txtAnzahl"), QStringLiteral("anzahl"), FieldKind::Whole}},
                                 QStringLiteral("treGruppen"), mainwindow::keys::Feld,
                                 {{QStringLiteral("cboAlter"), QStringLiteral("alterid"), FieldKind::Choice}}};
    return def;
}

clsFeld::clsFeld()
    : clsRecordEditor(recordDef())
{
}

// The cast to frmFeld holds because createForm() builds just that type. The const_cast lets const
// callers reach form().
static frmFeld& feldForm(const clsRecordEditor& r)
{
    return static_cast<frmFeld&>(const_cast<clsRecordEditor&>(r).form());
}

void clsFeld::CompareFields()
{
    clsRecordEditor::CompareFields();
    // A list without a choice (a stored category it does not offer) keeps the stored value.
    const QComboBox* c = feldForm(*this).cboAlter;
    if (c->currentIndex() >= 0 && chosenData(c) != column(QStringLiteral("alterid")).toInt())
        m_isChanged = true;
}

void clsFeld::IsBlank()
{
    // Index 0 is the preset "(Toutes)", so it still counts as blank; a real category starts at
    // index 1.
    const frmFeld& f = feldForm(*this);
    if (!f.txtFeld->text().isEmpty() || !f.txtAnzahl->text().isEmpty() || f.cboAlter->currentIndex() > 0)
        m_isBlank = false;
}

void clsFeld::WriteFields()
{
    clsRecordEditor::WriteFields();
    db::Recordset* rs = myRecordset();
    // The parent exercise is taken from the current list selection on every write, edits included.
    rs->setField(u"uebungid", db::Value(currentGroupExercise()));
    // With no choice in the list, an existing row keeps its stored category and a new row gets 0.
    const QComboBox* c = feldForm(*this).cboAlter;
    // 0 stands for every age category: never Null, which the member editor and the move compare.
    if (c->currentIndex() >= 0)
        rs->setField(u"alterid", db::Value(chosenData(c)));
    else if (isNewRecord())
        rs->setField(u"alterid", db::Value(qint64(0)));
}

void clsFeld::ClearFields()
{
    clsRecordEditor::ClearFields();
    feldForm(*this).cboAlter->setCurrentIndex(0);
}

void clsFeld::ReadFields()
{
    clsRecordEditor::ReadFields();
    QComboBox* c = feldForm(*this).cboAlter;
    const qint64 stored = column(QStringLiteral("alterid")).toInt();
    // The value is wrapped as qlonglong, the type Form_Load() stored with the items. If the
    // category is not in the list, findData() gives -1 and the list shows no choice, which
    // CompareFields() and WriteFields() take as "leave it alone".
    const int i = c->findData(QVariant(qlonglong(stored)));
    c->setCurrentIndex(i);
}

void clsFeld::Validate(Failures& failures)
{
    const frmFeld& f = feldForm(*this);
    if (isBlankText(f.txtFeld->text()))
        failures.add(QStringLiteral("Veuillez entrer un nom de champ!"));
    // A group is at least one shooter; signs and fractions would give negative averages.
    const std::optional<qint64> n = countValue(f.txtAnzahl->text().trimmed(), 1);
    // The size check needs a valid number and a stored field. If a group has 7 members, lowering
    // the field's count to 6 is refused; a new field has no groups yet and skips the query.
    if (!n)
        failures.add(QStringLiteral("Veuillez entrer un nombre de tireurs correct!"));
    else if (!isNewRecord() && groups::fieldHasGroupAbove(*gConnection, myRecordset()->key(), *n))
        failures.add(kOverfull);
}

void clsFeld::writeRelated(bool isNew, qint64 id)
{
    // Another station may have added members since the check: the write's transaction decides.
    const std::optional<qint64> n = countValue(feldForm(*this).txtAnzahl->text().trimmed(), 1);
    // The count is read from the dialog again, but the field is now named by the id the save hands
    // over.
    if (!isNew && n && groups::fieldHasGroupAbove(*gConnection, id, *n))
        throw db::DbError(kOverfull);
}

std::unique_ptr<RecordDialog> clsFeld::createForm()
{
    return std::make_unique<frmFeld>(*this);
}

QString clsFeld::recordCaption() const
{
    const QTreeWidgetItem* node = selectedGroupNode();
    return def().title + QStringLiteral(" - [") + (node ? node->text(0) : QString()) + QStringLiteral("]");
}

void clsFeld::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    // The exercise is read from the saved row, so the node matches what WriteFields() stored even
    // if the list selection has since moved.
    const qint64 exercise = myRecordset()->field(u"uebungid").toInt();
    // An edited node keeps its place among its siblings until the tree is loaded again.
    showSavedNode(gfrmmirel->treGruppen, isNew, mainwindow::rows::fields(*gConnection, exercise, id));
    if (isNew)
        MenuStateGruppen();
}

const ControlTable& frmFeld::controlTable()
{
    // The input names here are also used in recordDef() and in the constructor's lookups, so a
    // rename has to reach all three places.
    static const ControlTable table = {
        {QStringLiteral("fraFeld"), Ctl::Frame, QStringLiteral("Champ")},
        {QStringLiteral("txtFeld"), Ctl::Text, QStringLiteral("Nom du champ"), QStringLiteral("fraFeld")},
        {QStringLiteral("txtAnzahl"), Ctl::Text, QStringLiteral("Nombre de tireurs"), QStringLiteral("fraFeld")},
        {QStringLiteral("cboAlter"), Ctl::DropList, QStringLiteral("Agréé"), QStringLiteral("fraFeld")},
        {QStringLiteral("cmdExit"), Ctl::ExitButton, QStringLiteral("&Exit")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    return table;
}

frmFeld::frmFeld(clsFeld& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmFeld"));
    txtFeld = get<QLineEdit>(QStringLiteral("txtFeld"));
    txtAnzahl = get<QLineEdit>(QStringLiteral("txtAnzahl"));
    cboAlter = get<QComboBox>(QStringLiteral("cboAlter"));
    cmdExit = get<QPushButton>(QStringLiteral("cmdExit"));
    cmdCancel = get<QPushButton>(QStringLiteral("cmdCancel"));
}

void frmFeld::Form_Load()
{
    RecordDialog::Form_Load();
    // Emptied first, so that loading again does not double the entries.
    cboAlter->clear();
    // This entry must stay first with the value 0: ClearFields() selects it by index 0, and
    // IsBlank() takes that index as no input.
    cboAlter->addItem(QStringLiteral("(Toutes)"), QVariant(qlonglong(0)));
    for (const db::Row& r : gConnection->query(QStringLiteral(
             "SELECT alterID, description FROM altersstufen ORDER BY description COLLATE VANTREL_SORT, alterID")))
        cboAlter->addItem(NullToText(r.at(1)), QVariant(qlonglong(r.at(0).toInt())));
    // Preset for a new record; for a stored one ReadFields() selects the row's own category.
    cboAlter->setCurrentIndex(0);
    // The age category is fixed once a group of the field has a member.
    if (!m_record.isNewRecord() && m_record.myRecordset()
        && groups::fieldHasMembers(*gConnection, m_record.myRecordset()->key()))
        cboAlter->setEnabled(false);
}

// ---- clsFelddef ---------------------------------------------------------------------------------

const RecordDef& clsFelddef::recordDef()
{
    // `feldid` has no control and so is missing from the fields; WriteFields() sets it from the
    // tree.
    static const RecordDef def{QStringLiteral("felddefinition"), QStringLiteral("felddefid"),
                                 QStringLiteral("Définition de champ"), QStringLiteral("gewehrid"), false,
                                 {{QStringLiteral("cboGewehr"), QStringLiteral("gewehrid"), FieldKind::Choice}},
                                 QStringLiteral("treGruppen"), mainwindow::keys::SubF};
    return def;
}

clsFelddef::clsFelddef()
    : clsRecordEditor(recordDef())
{
}

// Same pattern as feldForm(): valid because createForm() builds a frmFelddefinition.
static frmFelddefinition& felddefForm(const clsRecordEditor& r)
{
    return static_cast<frmFelddefinition&>(const_cast<clsRecordEditor&>(r).form());
}

void clsFelddef::WriteFields()
{
    clsRecordEditor::WriteFields();
    // The selection may be the field itself or a node inside it; the context gives the field
    // either way. When it gives 0, `feldid` is not touched, so an edited row keeps its parent.
    const qint64 field = groupNodeContext(selectedGroupNode()).field;
    if (field != 0)
        myRecordset()->setField(u"feldid", db::Value(field));
}

void clsFelddef::Validate(Failures& failures)
{
    const qint64 weapon = chosenData(felddefForm(*this).cboGewehr);
    // Without a choice there is no weapon to look for, so the method stops after this message and
    // `weapon` is not used.
    if (felddefForm(*this).cboGewehr->currentIndex() < 0) {
        failures.add(QStringLiteral("Veuillez sélectionner un genre d'arme!"));
        return;
    }
    if (groups::weaponInField(*gConnection, groupNodeContext(selectedGroupNode()).field, weapon))
        failures.add(kWeaponTwice);
}

void clsFelddef::writeRelated(bool, qint64 id)
{
    const qint64 weapon = chosenData(felddefForm(*this).cboGewehr);
    // Here the field comes from the row that WriteFields() filled, not from the tree, so the check
    // concerns the field the weapon is really saved under. The row's own id is passed along as
    // well.
    const qint64 field = myRecordset()->field(u"feldid").toInt();
    if (groups::weaponInField(*gConnection, field, weapon, id))
        throw db::DbError(kWeaponTwice);
}

std::unique_ptr<RecordDialog> clsFelddef::createForm()
{
    return std::make_unique<frmFelddefinition>(*this);
}

QString clsFelddef::recordCaption() const
{
    // Shows the whole path, because the weapon's own name would not tell which field it belongs
    // to.
    return def().title + QStringLiteral(" - [") + groupNodePath(selectedGroupNode()) + QStringLiteral("]");
}

void clsFelddef::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    const QString text = felddefForm(*this).cboGewehr->currentText();
    // An edit just renames the existing node, so it returns before the menu state is worked out
    // again.
    if (!isNew) {
        if (QTreeWidgetItem* node = mainwindow::findNode(gfrmmirel->treGruppen, mainwindow::nodeKey(mainwindow::keys::SubF, id)))
            node->setText(0, text);
        return;
    }
    // A new weapon hangs below the field node even when the selected node lies deeper in that
    // field.
    if (QTreeWidgetItem* field = fieldNodeOf(selectedGroupNode()))
        addSelectedNode(gfrmmirel->treGruppen, field, mainwindow::keys::SubF, id, text, 3);
    MenuStateGruppen();
}

const ControlTable& frmFelddefinition::controlTable()
{
    static const ControlTable table = {
        {QStringLiteral("cboGewehr"), Ctl::DropList, QStringLiteral("Genre d'arme")},
        {QStringLiteral("cmdExit"), Ctl::ExitButton, QStringLiteral("&Exit")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    return table;
}

frmFelddefinition::frmFelddefinition(clsFelddef& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmFelddefinition"));
    cboGewehr = get<QComboBox>(QStringLiteral("cboGewehr"));
    cmdExit = get<QPushButton>(QStringLiteral("cmdExit"));
    cmdCancel = get<QPushButton>(QStringLiteral("cmdCancel"));
}

void frmFelddefinition::Form_Load()
{
    RecordDialog::Form_Load();
    cboGewehr->clear();
    // Sorting by id after the name gives weapons of the same name a fixed order.
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT gewehrID, description FROM gewehr ORDER BY description COLLATE VANTREL_SORT, gewehrID")))
        cboGewehr->addItem(NullToText(r.at(1)), QVariant(qlonglong(r.at(0).toInt())));
    // Qt selects the first item when an empty list is filled. Resetting to -1 keeps a weapon from
    // being saved that nobody chose; Validate() then asks for one.
    cboGewehr->setCurrentIndex(-1);
}
