/*
 * Edits strength-class profiles and the classes below them, each with a record class for rules and
 * storage and a dialog for the boxes. The rules read the dialog directly; once a record is
 * written, its node in treSK is added or renamed. A class takes its parent profile from the
 * selection in treSK, both when it is checked and when it is written, so that selection must not
 * move while the class is being edited. A class may also name a domain profile, which can be
 * created from within its dialog.
 */
#include "records/clsSK.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "records/ProfileTrees.h"
#include "records/SectionState.h"
#include "records/clsSKSpez.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::Rule;
using records::addSelectedNode;
using records::clsRecordEditor;
using records::fullPath;
using records::numberOf;
using records::openEditor;
using records::selectedSKProfile;
using records::showSavedNode;
using records::shownKey;

namespace {

const QString kSkProfileTitle = QStringLiteral("Classe de force");
const QString kClassTitle = QStringLiteral("Définition");
// Shared by the rule before saving and the error raised during it, so that both show the same
// message.
const QString kClassTaken = QStringLiteral("Cette classe est déjà présente!");

// The profile id is the tag of the node; 0 means that no profile is selected.
qint64 currentSkProfile()
{
    QTreeWidgetItem* node = selectedSKProfile();
    return node ? mainwindow::itemTag(node) : 0;
}

// Tells whether another row of the profile already holds this class. The row's own id is left out,
// or an unchanged class would count as its own duplicate: if class 2 is stored under skdefID 7,
// the answer is false for ownID 7 and true for ownID 9.
bool classTaken(qint64 profile, double sk, qint64 ownID)
{
    return gConnection
        ->queryOne(QStringLiteral("SELECT skdefID FROM skdef WHERE skprofilID = ? AND sk = ? AND skdefID <> ? LIMIT 1"),
                   {profile, sk, ownID})
        .has_value();
}

// The two rules of a box that must be filled with a number.
void numberRules(std::vector<Rule<clsSubSK>>& rules, QLineEdit* frmSubSK::*box, const QString& empty, const QString& notNumeric)
{
    // The rules live in a static table that outlasts any dialog, so they keep a pointer to the
    // member and fetch the dialog from the record at each check. A stored QLineEdit pointer would
    // dangle once its dialog is gone.
    rules.push_back({empty, [box](const clsSubSK& c) { return (c.dlg().*box)->text().isEmpty(); }});
    rules.push_back({notNumeric, [box](const clsSubSK& c) {
                         const QString t = (c.dlg().*box)->text();
                         // Empty text is left to the rule above, so a box raises one message at a
                         // time: "" only the first, "abc" only the second.
                         return !t.isEmpty() && !IsNumeric(t);
                     }});
}

} // namespace

// ---- clsSK --------------------------------------------------------------------------------------

const RecordDef& clsSK::recordDef()
{
    // The box names must match those in frmSK::controlTable, as they link each column to its
    // control.
    static const RecordDef def{QStringLiteral("skprofil"), QStringLiteral("skprofilID"), kSkProfileTitle,
                                 QStringLiteral("description"), false,
                                 {
                                     {QStringLiteral("txtBeschrieb"), QStringLiteral("description"), FieldKind::Text},
                                     {QStringLiteral("txtBasis"), QStringLiteral("basis"), FieldKind::Number},
                                 }};
    return def;
}

const std::vector<Rule<clsSK>>& clsSK::rules()
{
    static const std::vector<Rule<clsSK>> rules = {
        {QStringLiteral("Descriptif pas saisi!"), [](const clsSK& c) { return c.dlg().txtBeschrieb->text().isEmpty(); }},
        {QStringLiteral("La valeur de base doit être numérique!"),
         [](const clsSK& c) {
             const QString t = c.dlg().txtBasis->text();
             // An empty box passes here because the next rule reports it; "abc" fails here and
             // passes there.
             return !t.isEmpty() && !IsNumeric(t);
         }},
        {QStringLiteral("Valeur de bas pas saisie!"), [](const clsSK& c) { return c.dlg().txtBasis->text().isEmpty(); }},
    };
    return rules;
}

void clsSK::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    // The row is read again from the database by its id, so the node shows what was stored and not
    // what the boxes hold.
    showSavedNode(gfrmmirel->treSK, isNew, mainwindow::rows::strengthProfiles(*gConnection, id));
    // Comes after the tree update, so that the menu state is worked out with the saved node in
    // place.
    MenuStateSK();
}

void clsSK::refreshWithoutWrite()
{
    // Nothing was stored, so the tree stays as it is and only the menu state is renewed.
    MenuStateSK();
}

// ---- clsSubSK -----------------------------------------------------------------------------------

const RecordDef& clsSubSK::recordDef()
{
    // Read in this order: the domain profile is chosen before its box is ticked, so that the tick
    // enables the frame and keeps the choice.
    static const RecordDef def{QStringLiteral("skdef"), QStringLiteral("skdefID"), kClassTitle, {}, false,
                                 {
                                     {QStringLiteral("cboSpez"), QStringLiteral("spezID"), FieldKind::Choice},
                                     {QStringLiteral("chkSpez"), QStringLiteral("spez"), FieldKind::Tick},
                                     {QStringLiteral("txtMin"), QStringLiteral("minimal"), FieldKind::Number},
                                     {QStringLiteral("txtAbstufung"), QStringLiteral("abstufung"), FieldKind::Number},
                                     {QStringLiteral("txtBis"), QStringLiteral("bis"), FieldKind::Number},
                                     {QStringLiteral("txtVon"), QStringLiteral("von"), FieldKind::Number},
                                     {QStringLiteral("cboKlasse"), QStringLiteral("sk"), FieldKind::Number},
                                 }};
    return def;
}

const std::vector<Rule<clsSubSK>>& clsSubSK::rules()
{
    // Built once by a lambda because numberRules appends to the vector. The order of the calls is
    // the order of the rules in the table.
    static const std::vector<Rule<clsSubSK>> rules = [] {
        auto klasse = [](const clsSubSK& c) { return c.dlg().cboKlasse->currentText(); };
        std::vector<Rule<clsSubSK>> r = {
            {QStringLiteral("Ne pas saisir cette classe!"), [=](const clsSubSK& c) { return klasse(c).isEmpty(); }},
            {QStringLiteral("La classe doit être numérique!"),
             [=](const clsSubSK& c) { return !klasse(c).isEmpty() && !IsNumeric(klasse(c)); }},
            {kClassTaken,
             [=](const clsSubSK& c) {
                 // The numeric test comes first, so text that is no number is neither converted
                 // nor looked up. Each check of this rule queries the database.
                 return IsNumeric(klasse(c)) && classTaken(currentSkProfile(), numberOf(klasse(c)), shownKey(c));
             }},
        };
        numberRules(r, &frmSubSK::txtVon, QStringLiteral("De participant pas saisi!"),
                    QStringLiteral("De participant doit être numérique!"));
        numberRules(r, &frmSubSK::txtBis, QStringLiteral("À participant pas saisi!"),
                    QStringLiteral("À participant doit être numérique!"));
        r.push_back({QStringLiteral("À participant doit être >-= de participant!"), [](const clsSubSK& c) {
                         const QString von = c.dlg().txtVon->text();
                         const QString bis = c.dlg().txtBis->text();
                         // Compares the rounded values: 1.4 to 1.2 passes, as both round to 1,
                         // while 10 to 5 fails. Equal bounds are allowed. If either box is not
                         // numeric the rule stays silent, since the rules above report that.
                         return IsNumeric(von) && IsNumeric(bis) && Round(numberOf(bis)) < Round(numberOf(von));
                     }});
        numberRules(r, &frmSubSK::txtAbstufung, QStringLiteral("Exécutioon pas saisie!"),
                    QStringLiteral("Gradation doit être numérique!"));
        numberRules(r, &frmSubSK::txtMin, QStringLiteral("Minimum de résultats obligatoires pas saisi!"),
                    QStringLiteral("Minimum de résultats obligatoires doit être numérique!"));
        r.push_back({QStringLiteral("Sélectionner le profil de domaine!"), [](const clsSubSK& c) {
                         // A domain profile is required only while the box is ticked.
                         return c.dlg().chkSpez->isChecked() && c.dlg().cboSpez->currentIndex() < 0;
                     }});
        return r;
    }();
    return rules;
}

void clsSubSK::WriteFields()
{
    // Has to run first: it writes spezID from cboSpez, and the last step then empties that column
    // when the box is not ticked. In the reverse order the value of the box would win.
    clsRecordEditor::WriteFields();
    // The parent profile has no box and is missing from the field table, so it is set here. This
    // happens on every write, also for an existing class.
    myRecordset()->setField(u"skprofilID", db::Value(currentSkProfile()));
    // A class without its domain box names no domain profile.
    if (!dlg().chkSpez->isChecked())
        myRecordset()->setField(u"spezID", db::Value());
}

QString clsSubSK::recordCaption() const
{
    const QTreeWidgetItem* node = gfrmmirel ? mainwindow::selectedItem(gfrmmirel->treSK) : nullptr;
    // Shows where the class belongs, with the path of the selected node in brackets after the
    // title.
    return kClassTitle + QStringLiteral(" - [") + fullPath(node) + QStringLiteral("]");
}

// Repeats the duplicate test of the rules during the save. The id passed is that of this class's
// own row, which the test leaves out; a hit ends the save with an exception.
void clsSubSK::writeRelated(bool, qint64 id)
{
    // Another station may have entered the same class since the check.
    if (classTaken(currentSkProfile(), numberOf(dlg().cboKlasse->currentText()), id))
        throw db::DbError(kClassTaken);
}

void clsSubSK::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    QTreeWidget* tree = gfrmmirel->treSK;
    // The node text comes from the box, for instance "Classe 2", without reading the row again.
    const QString text = QStringLiteral("Classe ") + dlg().cboKlasse->currentText();
    if (isNew) {
        // The new node goes below the selected profile; with none selected the tree gains no node.
        if (QTreeWidgetItem* profile = selectedSKProfile())
            addSelectedNode(tree, profile, mainwindow::keys::Sksu, id, text, 21);
    } else if (QTreeWidgetItem* node = mainwindow::findNode(tree, mainwindow::nodeKey(mainwindow::keys::Sksu, id))) {
        // An existing class is found by its key, made of the Sksu prefix and the row id, and only
        // its text changes. If the tree has no such node, nothing happens.
        node->setText(0, text);
    }
}

// ---- dialogs ------------------------------------------------------------------------------------

const ControlTable& frmSK::controlTable()
{
    // The names here are used again by the field table and by the lookups in the constructor, so a
    // renamed control must be changed in all three.
    static const ControlTable table = {
        {QStringLiteral("txtBeschrieb"), Ctl::Text, QStringLiteral("Descriptif du profil")},
        {QStringLiteral("txtBasis"), Ctl::Text, QStringLiteral("Poucentage valeur de base")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmSK::frmSK(clsSK& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmSK"));
    setWindowTitle(kSkProfileTitle);
    txtBeschrieb = get<QLineEdit>(QStringLiteral("txtBeschrieb"));
    txtBasis = get<QLineEdit>(QStringLiteral("txtBasis"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
}

const ControlTable& frmSubSK::controlTable()
{
    // cboSpez and cmdSpez name fraSpez as their parent. Qt disables children along with their
    // parent, so switching the frame is enough to lock both.
    static const ControlTable table = {
        {QStringLiteral("cboKlasse"), Ctl::ComboText, QStringLiteral("Classe de force"), {}, 0, {},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}},
        {QStringLiteral("txtVon"), Ctl::Text, QStringLiteral("de participants")},
        {QStringLiteral("txtBis"), Ctl::Text, QStringLiteral("à participants")},
        {QStringLiteral("txtAbstufung"), Ctl::Text, QStringLiteral("Gradation")},
        {QStringLiteral("txtMin"), Ctl::Text, QStringLiteral("Minimum de résultats obligatoires")},
        {QStringLiteral("chkSpez"), Ctl::Check, QStringLiteral("Domaine spécial pour minimum de résultats obligatoires")},
        {QStringLiteral("fraSpez"), Ctl::Frame, QStringLiteral("Profil de domaine pour résultats obligatoires")},
        {QStringLiteral("cboSpez"), Ctl::DropList, {}, QStringLiteral("fraSpez")},
        {QStringLiteral("cmdSpez"), Ctl::Button, QStringLiteral("..."), QStringLiteral("fraSpez"), 0, {}, {}, true},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmSubSK::frmSubSK(clsSubSK& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmSubSK"));
    setWindowTitle(kClassTitle);
    cboKlasse = get<QComboBox>(QStringLiteral("cboKlasse"));
    txtVon = get<QLineEdit>(QStringLiteral("txtVon"));
    txtBis = get<QLineEdit>(QStringLiteral("txtBis"));
    txtAbstufung = get<QLineEdit>(QStringLiteral("txtAbstufung"));
    txtMin = get<QLineEdit>(QStringLiteral("txtMin"));
    chkSpez = get<QCheckBox>(QStringLiteral("chkSpez"));
    fraSpez = get<QGroupBox>(QStringLiteral("fraSpez"));
    cboSpez = get<QComboBox>(QStringLiteral("cboSpez"));
    cmdSpez = get<QPushButton>(QStringLiteral("cmdSpez"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    // toggled also fires when code sets the tick, which is how showing a stored class enables the
    // frame. clicked would miss that.
    connect(chkSpez, &QCheckBox::toggled, this, mainwindow::guarded([this] { chkSpez_Click(); }));
    connect(cmdSpez, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdSpez_Click(); }));
}

void frmSubSK::Form_Load()
{
    RecordDialog::Form_Load();
    // toggled fires only on a change, so an unticked box would not disable the frame by itself;
    // the starting state is set here.
    fraSpez->setEnabled(false);
    // The list has to be filled before the record's spezID can be selected in it.
    LoadSpezCombo();
}

void frmSubSK::LoadSpezCombo()
{
    // cmdSpez_Click calls this again on a filled box, so the old entries must go first.
    cboSpez->clear();
    // The id as second sort key gives profiles with equal descriptions a fixed order.
    for (const db::Row& r : gConnection->query(QStringLiteral(
             "SELECT spezprofilID, description FROM spezprofil ORDER BY description COLLATE VANTREL_SORT, spezprofilID")))
        cboSpez->addItem(NullToText(r[1]), QVariant(qlonglong(r[0].toInt())));
    // The first entry added became the current one; this leaves the box without a choice. Callers
    // that want to keep the former choice must remember it beforehand.
    cboSpez->setCurrentIndex(-1);
}

void frmSubSK::chkSpez_Click()
{
    // Unticking drops the choice, ticking keeps it. A stored class therefore gets its domain
    // profile first and its tick second.
    if (!chkSpez->isChecked())
        cboSpez->setCurrentIndex(-1);
    fraSpez->setEnabled(chkSpez->isChecked());
}

void frmSubSK::cmdSpez_Click()
{
    QTreeWidget* tree = gfrmmirel ? gfrmmirel->treSKSpez : nullptr;
    // The size of the domain tree serves as the sign of a save: cancelling the editor adds no
    // node. Without a main window there is no tree, and the count stays 0.
    const int nodesBefore = tree ? mainwindow::itemCount(tree) : 0;
    // Has to be remembered before LoadSpezCombo, which resets the box.
    const qint64 chosenBefore = cboSpez->currentIndex() < 0 ? -1 : cboSpez->currentData().toLongLong();
    // Opened with -1 instead of a row id, for a new domain profile. The comparison below needs the
    // editor to be finished when this returns.
    openEditor(gclsSKSpez, qint64(-1));
    LoadSpezCombo();
    cboSpez->setFocus();
    qint64 choose = -1;
    // With 5 nodes before and 6 after, a profile was saved, and the selected node of the domain
    // tree is taken as the new one. If no node is selected, choose stays -1 and the box ends up
    // empty, even if it had a choice before.
    if (tree && mainwindow::itemCount(tree) > nodesBefore) {
        if (QTreeWidgetItem* node = mainwindow::selectedItem(tree))
            choose = mainwindow::itemTag(node);
    } else if (chosenBefore > 0) {
        choose = chosenBefore;
    }
    // The id is wrapped as qlonglong, the same type LoadSpezCombo stores, so that findData can
    // match it. An id no longer in the list gives -1, which also leaves the box without a choice.
    cboSpez->setCurrentIndex(choose > 0 ? cboSpez->findData(QVariant(qlonglong(choose))) : -1);
}
