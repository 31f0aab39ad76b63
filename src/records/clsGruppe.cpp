/*
 * Edits the groups of an exercise's competition and their members, each in its own dialog, as
 * nodes of the tree treGruppen. The parent of a new row is not asked for in the dialog: field and
 * group come from the selected tree node, and the exercise from currentGroupExercise(), so
 * validating, writing and refreshing all rely on that selection. Rules that another station could
 * break in the meantime are checked in Validate() and again in writeRelated(), which throws a
 * DbError to refuse the write. After a write the tree node is renamed, or a new one is added below
 * its parent.
 */
#include "records/clsGruppe.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "evaluation/groups/GroupResults.h"
#include "forms/FormBuilder.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "records/clsFeld.h"
#include "services/GroupStructure.h"

#include <QComboBox>
#include <QKeyEvent>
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

namespace {

QTreeWidgetItem* nodeOf(const QString& prefix, qint64 id)
{
    // An id of 0 means that the selection stands in no such row. Callers must be ready for a null
    // result.
    if (!gfrmmirel || id == 0)
        return nullptr;
    return mainwindow::findNode(gfrmmirel->treGruppen, mainwindow::nodeKey(prefix, id));
}

// Used by the check before the write and by the one within it, so the user reads the same message
// from either.
const QString kNameTaken = QStringLiteral("Le nom de groupe existe déjà!");

frmGruppe& gruppeForm(const clsRecordEditor& r)
{
    // Valid only for a clsGruppe, whose createForm() makes a frmGruppe. Passing another record
    // would make the downcast undefined.
    return static_cast<frmGruppe&>(const_cast<clsRecordEditor&>(r).form());
}
frmGruppendefinition& memberForm(const clsRecordEditor& r)
{
    // Valid only for a clsGruppendef, for the same reason.
    return static_cast<frmGruppendefinition&>(const_cast<clsRecordEditor&>(r).form());
}

} // namespace

// ---- clsGruppe ----------------------------------------------------------------------------------

const RecordDef& clsGruppe::recordDef()
{
    // The control names must match frmGruppe::controlTable(). The Grup prefix is also the one
    // nodeOf() and addSelectedNode() use below, so that a saved group can be found again in the
    // tree by its id.
    static const RecordDef def{QStringLiteral("gruppen"), QStringLiteral("gruppenid"), QStringLiteral("Groupe"),
                                 QStringLiteral("gruppenname"), false,
                                 {{QStringLiteral("txtGruppe"), QStringLiteral("gruppenname"), FieldKind::Text},
                                  {QStringLiteral("txtKanton"), QStringLiteral("kanton"), FieldKind::Text}},
                                 QStringLiteral("treGruppen"), mainwindow::keys::Grup};
    return def;
}

clsGruppe::clsGruppe()
    : clsRecordEditor(recordDef())
{
}

void clsGruppe::WriteFields()
{
    // The base class goes first, so that the tidied name set next is the one that stays in the
    // column. Typed as "  Les   Amis ", it is stored as "Les Amis".
    clsRecordEditor::WriteFields();
    // The name as the user reads it: white space typed or pasted around it is no part of it, a run of
    // it inside is one blank.
    myRecordset()->setField(u"gruppenname", db::Value(evaluation::groupName(gruppeForm(*this).txtGruppe->text())));
    // A new group belongs to the field the selection stands in. When there is none (0), feldid is
    // left untouched rather than overwritten with 0.
    const qint64 field = groupNodeContext(selectedGroupNode()).field;
    if (field != 0)
        myRecordset()->setField(u"feldid", db::Value(field));
}

void clsGruppe::Validate(Failures& failures)
{
    // The checks do not stop at the first failure: a missing name and a missing canton are
    // reported together.
    const frmGruppe& f = gruppeForm(*this);
    // A name of white space only is no name: the rankings would take such a group for a nameless
    // one.
    if (evaluation::groupName(f.txtGruppe->text()).isEmpty())
        failures.add(QStringLiteral("Veuillez entrer le nom de groupe!"));
    if (f.txtKanton->text().isEmpty())
        failures.add(QStringLiteral("Veuillez entrer le canton!"));
    // A stored group passes its own key, so that its unchanged name does not count as taken. A new
    // one has no key yet and passes -1.
    const qint64 own = isNewRecord() ? -1 : myRecordset()->key();
    if (groups::groupNameTaken(*gConnection, currentGroupExercise(), f.txtGruppe->text(), own))
        failures.add(kNameTaken);
}

// By now a new group has its id as well, so the row can be left out of the comparison by id in
// both cases, where Validate() had to pass -1 for a new one.
void clsGruppe::writeRelated(bool, qint64 id)
{
    // The name check again inside the write's transaction: another station may have taken the name.
    if (groups::groupNameTaken(*gConnection, currentGroupExercise(), gruppeForm(*this).txtGruppe->text(), id))
        throw db::DbError(kNameTaken);
}

std::unique_ptr<RecordDialog> clsGruppe::createForm()
{
    return std::make_unique<frmGruppe>(*this);
}

QString clsGruppe::recordCaption() const
{
    // With the node "A" selected below the root "R", the caption reads "Groupe - [R\A]".
    return def().title + QStringLiteral(" - [") + groupNodePath(selectedGroupNode()) + QStringLiteral("]");
}

void clsGruppe::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    // Tidied in the same way as in WriteFields(), so the tree shows the name as stored and not as
    // typed.
    const QString name = evaluation::groupName(gruppeForm(*this).txtGruppe->text());
    // An existing group keeps its place in the tree; only its text can have changed.
    if (!isNew) {
        if (QTreeWidgetItem* node = nodeOf(mainwindow::keys::Grup, id))
            node->setText(0, name);
        return;
    }
    // The parent is looked up from the selection as it was during the dialog. Adding the node
    // moves the selection to the new group, so the field has to be determined first, and the menu
    // state is brought up to date last.
    if (QTreeWidgetItem* field = nodeOf(mainwindow::keys::Feld, groupNodeContext(selectedGroupNode()).field))
        addSelectedNode(gfrmmirel->treGruppen, field, mainwindow::keys::Grup, id, name, 8);
    MenuStateGruppen();
}

const ControlTable& frmGruppe::controlTable()
{
    static const ControlTable table = {
        {QStringLiteral("txtGruppe"), Ctl::Text, QStringLiteral("Nom du groupe")},
        {QStringLiteral("txtKanton"), Ctl::Text, QStringLiteral("Canton"), {}, 30},
        {QStringLiteral("cmdExit"), Ctl::ExitButton, QStringLiteral("&Exit")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    return table;
}

frmGruppe::frmGruppe(clsGruppe& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmGruppe"));
    txtGruppe = get<QLineEdit>(QStringLiteral("txtGruppe"));
    txtKanton = get<QLineEdit>(QStringLiteral("txtKanton"));
    cmdExit = get<QPushButton>(QStringLiteral("cmdExit"));
    cmdCancel = get<QPushButton>(QStringLiteral("cmdCancel"));
    // Without this the key presses of the name field would not pass through eventFilter() below.
    // The canton field has no such filter.
    txtGruppe->installEventFilter(this);
}

bool frmGruppe::eventFilter(QObject* watched, QEvent* event)
{
    // A typed apostrophe is dropped, as the name has always been typed; a pasted one is kept
    // (every value reaches the database bound).
    if (watched == txtGruppe && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->text() == QStringLiteral("'"))
        return true;
    // Everything else goes to the base class, so its own event handling still applies. Returning
    // true above ends the key press before the field sees it.
    return RecordDialog::eventFilter(watched, event);
}

// ---- clsGruppendef ------------------------------------------------------------------------------

const RecordDef& clsGruppendef::recordDef()
{
    // The field list that clsGruppe fills is empty here, and the shooter stands in the last list
    // instead. Comparing, clearing, reading and writing userid is done by the overrides below, so
    // another column would need adding in each of them.
    static const RecordDef def{QStringLiteral("gruppendefinition"), QStringLiteral("gruppendefid"),
                                 QStringLiteral("Définition du groupe"), QStringLiteral("userid"), false,
                                 {},
                                 QStringLiteral("treGruppen"), mainwindow::keys::SubG,
                                 {{QStringLiteral("cboSchuetze"), QStringLiteral("userid"), FieldKind::Choice}}};
    return def;
}

clsGruppendef::clsGruppendef()
    : clsRecordEditor(recordDef())
{
}

void clsGruppendef::CompareFields()
{
    const QComboBox* c = memberForm(*this).cboSchuetze;
    const qint64 stored = column(QStringLiteral("userid")).toInt();
    // No choice counts as id 0. With 12 stored, choosing 12 is no change, while choosing 15 or
    // nothing is one. The section is not compared, because it is not stored with the member. The
    // flag is only ever raised here, not lowered.
    if (c->currentIndex() < 0 ? stored != 0 : chosenData(c) != stored)
        m_isChanged = true;
}

void clsGruppendef::IsBlank()
{
    const frmGruppendefinition& f = memberForm(*this);
    // Either choice is enough: a section without a shooter already counts as an entry.
    if (f.cboSchuetze->currentIndex() >= 0 || f.cboSektion->currentIndex() >= 0)
        m_isBlank = false;
}

void clsGruppendef::WriteFields()
{
    // The base class is not called; both columns are set here. As with a group's field, a
    // selection outside any group (0) leaves gruppenid as it is. Validate() refuses a dialog
    // without a shooter, so there is an id to write.
    db::Recordset* rs = myRecordset();
    const qint64 group = groupNodeContext(selectedGroupNode()).group;
    if (group != 0)
        rs->setField(u"gruppenid", db::Value(group));
    rs->setField(u"userid", db::Value(chosenData(memberForm(*this).cboSchuetze)));
}

void clsGruppendef::ClearFields()
{
    // Only the shooter is cleared. The section and the list of its shooters stay, so a section
    // preset by Form_Load() is not lost.
    memberForm(*this).cboSchuetze->setCurrentIndex(-1);
}

void clsGruppendef::ReadFields()
{
    // The order matters, because the shooter can be chosen only from a list already filled for the
    // right section. For userid 12 in section 3, the section list is set to 3, cboSektion_Click()
    // loads that section's shooters, and only then is 12 looked up. If the section is null, index
    // -1 is set, the shooter list comes out empty and no shooter is selected.
    frmGruppendefinition& f = memberForm(*this);
    const qint64 user = column(QStringLiteral("userid")).toInt();
    const db::Value section = gConnection->scalar(QStringLiteral("SELECT sektionID FROM schuetzen WHERE UserID = ?"), {user});
    const int s = section.isNull() ? -1 : f.cboSektion->findData(QVariant(qlonglong(section.toInt())));
    f.cboSektion->setCurrentIndex(s);
    f.cboSektion_Click();
    f.cboSchuetze->setCurrentIndex(f.cboSchuetze->findData(QVariant(qlonglong(user))));
}

void clsGruppendef::Validate(Failures& failures)
{
    const QComboBox* c = memberForm(*this).cboSchuetze;
    // The checks below need a shooter's id, so without one there is nothing more to test.
    if (c->currentIndex() < 0) {
        failures.add(QStringLiteral("Veuillez entrer le tireur!"));
        return;
    }
    const qint64 user = chosenData(c);
    const qint64 exercise = currentGroupExercise();
    // The optional holds the name of the field in which the shooter already has a group, and the
    // message quotes it. Both this check and the next apply to the current exercise only.
    if (const std::optional<QString> field = groups::memberFieldName(*gConnection, exercise, user))
        failures.add(QStringLiteral("Ce tireure se trouve déjà ") + *field + QStringLiteral(" dans un groupe!"));
    if (!groups::resultWeaponsAdmitted(*gConnection, exercise, groupNodeContext(selectedGroupNode()).field, user))
        failures.add(QStringLiteral("Le tireur n'a tiré avec l'arme appropriée!"));
}

void clsGruppendef::writeRelated(bool isNew, qint64 id)
{
    // The group's size, checked under the write lock that inserted the member: the command's check
    // before the dialog opened cannot see another station adding the last member meanwhile.
    const groups::NodeContext ctx = groupNodeContext(selectedGroupNode());
    // Only a new member adds to the size. Changing an existing one swaps the shooter and leaves
    // the count as it was.
    if (isNew && groups::groupOverFull(*gConnection, currentGroupExercise(), ctx.field, ctx.group))
        throw db::DbError(groups::kGroupFull);
    // One group per shooter and exercise, checked again inside the write's transaction.
    const qint64 user = chosenData(memberForm(*this).cboSchuetze);
    // The joins lead from the member through its group to the field, since only feld holds the
    // exercise; membership in another exercise therefore does not count. The row being saved is
    // left out by its id. If shooter 12 has only row 40, the one being written, the count is 0. If
    // row 31 also puts him in some group of the same exercise, it is 1 and the write is refused.
    const qint64 others = gConnection
                              ->scalar(QStringLiteral("SELECT count(*) FROM (feld INNER JOIN gruppen ON feld.feldID = gruppen.feldid) "
                                                      "INNER JOIN gruppendefinition ON gruppen.gruppenid = gruppendefinition.gruppenid "
                                                      "WHERE gruppendefinition.userid = ? AND feld.uebungid = ? AND gruppendefinition.gruppendefid <> ?"),
                                       {user, currentGroupExercise(), id})
                              .toInt();
    if (others > 0)
        throw db::DbError(QStringLiteral("Ce tireur se trouve déjà dans un groupe!"));
}

std::unique_ptr<RecordDialog> clsGruppendef::createForm()
{
    return std::make_unique<frmGruppendefinition>(*this);
}

QString clsGruppendef::recordCaption() const
{
    // Built like the caption of a group: the title, then the path of the selected node in
    // brackets.
    return def().title + QStringLiteral(" - [") + groupNodePath(selectedGroupNode()) + QStringLiteral("]");
}

void clsGruppendef::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    // The entry's text was made by groups::memberText() when the list was filled, so the tree node
    // reads exactly like the choice in the dialog.
    const QString text = memberForm(*this).cboSchuetze->currentText();
    if (!isNew) {
        if (QTreeWidgetItem* node = nodeOf(mainwindow::keys::SubG, id))
            node->setText(0, text);
        return;
    }
    // The group must be taken from the selection before addSelectedNode() moves it to the new
    // member.
    if (QTreeWidgetItem* group = nodeOf(mainwindow::keys::Grup, groupNodeContext(selectedGroupNode()).group))
        addSelectedNode(gfrmmirel->treGruppen, group, mainwindow::keys::SubG, id, text, 6);
    MenuStateGruppen();
}

const ControlTable& frmGruppendefinition::controlTable()
{
    // cboSektion is bound to no column. It only narrows the shooters offered in cboSchuetze.
    static const ControlTable table = {
        {QStringLiteral("fraDefinition"), Ctl::Frame, QStringLiteral("Définition")},
        {QStringLiteral("cboSektion"), Ctl::DropList, QStringLiteral("Section"), QStringLiteral("fraDefinition")},
        {QStringLiteral("cboSchuetze"), Ctl::DropList, QStringLiteral("Tireur"), QStringLiteral("fraDefinition")},
        {QStringLiteral("cmdExit"), Ctl::ExitButton, QStringLiteral("&Exit")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    return table;
}

frmGruppendefinition::frmGruppendefinition(clsGruppendef& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmGruppendefinition"));
    setWindowTitle(QStringLiteral("Définition de groupes"));
    cboSektion = get<QComboBox>(QStringLiteral("cboSektion"));
    cboSchuetze = get<QComboBox>(QStringLiteral("cboSchuetze"));
    cmdExit = get<QPushButton>(QStringLiteral("cmdExit"));
    cmdCancel = get<QPushButton>(QStringLiteral("cmdCancel"));
    // activated is emitted for a choice made by the user, not for setCurrentIndex(). Code that
    // sets the section itself, as Form_Load() and ReadFields() do, must therefore call
    // cboSektion_Click() afterwards, or the shooter list would not match the section.
    connect(cboSektion, qOverload<int>(&QComboBox::activated), this, mainwindow::guarded([this] { cboSektion_Click(); }));
}

void frmGruppendefinition::Form_Load()
{
    RecordDialog::Form_Load();
    cboSektion->clear();
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT sektionID, description FROM sektion ORDER BY description COLLATE VANTREL_SORT, sektionID")))
        cboSektion->addItem(NullToText(r.at(1)), QVariant(qlonglong(r.at(0).toInt())));
    cboSektion->setCurrentIndex(-1);
    // Stays empty until a section is chosen.
    cboSchuetze->clear();
    const qint64 group = groupNodeContext(selectedGroupNode()).group;
    // The section of the members, the first by section name.
    const std::optional<db::Row> first = gConnection->queryOne(
        QStringLiteral("SELECT sektion.sektionID FROM gruppendefinition INNER JOIN (sektion INNER JOIN schuetzen "
                       "ON sektion.sektionID = schuetzen.sektionID) ON gruppendefinition.userid = schuetzen.UserID "
                       "WHERE gruppendefinition.gruppenid = ? ORDER BY sektion.description COLLATE VANTREL_SORT LIMIT 1"),
        {group});
    // A group without members yields no row, and then both lists stay without a choice. Otherwise
    // the user starts in the section the group already draws on and can still pick another.
    if (first) {
        cboSektion->setCurrentIndex(cboSektion->findData(QVariant(qlonglong(first->at(0).toInt()))));
        cboSektion_Click();
    }
}

void frmGruppendefinition::cboSektion_Click()
{
    // Cleared before the early return, so that no shooters of a previous section remain on offer
    // when none is selected.
    cboSchuetze->clear();
    if (cboSektion->currentIndex() < 0)
        return;
    const qint64 group = groupNodeContext(selectedGroupNode()).group;
    // The age category comes from the field the selected group belongs to. 0 means no restriction:
    // the whole section is offered. With 3, only the shooters of the section whose alterskatid is
    // 3 are listed.
    const qint64 age = gConnection
                           ->scalar(QStringLiteral("SELECT feld.alterid FROM feld INNER JOIN gruppen ON feld.feldID = gruppen.feldid "
                                                   "WHERE gruppen.gruppenid = ?"),
                                    {group})
                           .toInt();
    const qint64 section = chosenData(cboSektion);
    // Both queries return the same columns in the same order, which the loop below relies on when
    // it reads them by position.
    const std::vector<db::Row> rows
        = age == 0 ? gConnection->query(QStringLiteral("SELECT UserID, namen, vorname, geb FROM schuetzen WHERE sektionID = ? "
                                                       "ORDER BY namen COLLATE VANTREL_SORT, vorname COLLATE VANTREL_SORT"),
                                        {section})
                   : gConnection->query(QStringLiteral("SELECT UserID, namen, vorname, geb FROM schuetzen WHERE sektionID = ? "
                                                       "AND alterskatid = ? ORDER BY namen COLLATE VANTREL_SORT, vorname COLLATE VANTREL_SORT"),
                                        {section, age});
    for (const db::Row& r : rows)
        cboSchuetze->addItem(groups::memberText(r.at(1), r.at(2), r.at(3)), QVariant(qlonglong(r.at(0).toInt())));
    // Undoes the automatic selection of the first item, so that a shooter counts as chosen only
    // when the user, or ReadFields(), has picked one. Validate() relies on this to notice a
    // missing shooter.
    cboSchuetze->setCurrentIndex(-1);
}
