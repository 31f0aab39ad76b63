/*
 * Edits the programme records and keeps the main window in step with them. The dialog gathers its
 * controls into one ProgrammeValues; Validate and serviceRules both check that against
 * programmeRules, and serviceSave passes it to the programme service. Afterwards programmeSaved
 * either renames the selected tree node or adds a new one and loads the lists that belong to it.
 * The list of strength-class profiles is read from the database each time the dialog loads.
 */
#include "records/clsProgramm.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::Failures;
using records::FieldKind;
using records::ProgrammeValues;
using records::RecordDef;
using records::RecordDialog;
using records::ServiceEditor;
using records::addSelectedNode;
using records::check;

namespace {

const QString kProgrammTitle = QStringLiteral("Profil de document");

} // namespace

const RecordDef& clsProgramm::recordDef()
{
    static const RecordDef def{
        QStringLiteral("programme"), QStringLiteral("progID"), kProgrammTitle, QStringLiteral("Description"), true,
        {
            {QStringLiteral("txtDescription"), QStringLiteral("Description"), FieldKind::Text},
            {QStringLiteral("txtpro"), QStringLiteral("nopflicht"), FieldKind::Number},
            {QStringLiteral("cboSK"), QStringLiteral("skID"), FieldKind::Choice},
            {QStringLiteral("txtProbe"), QStringLiteral("probe"), FieldKind::Number, db::Value(0)},
            {QStringLiteral("chkSTyp"), QStringLiteral("auszeich"), FieldKind::Tick},
        },
        QStringLiteral("treProgramm"), mainwindow::keys::Prog};
    return def;
}

namespace {

// The main window after a programme was saved: a new one's node (selected) with its categories and
// section lists; a changed one's node text.
void programmeSaved(bool isNew, qint64 id)
{
    // Without a main window there is nothing to update; the row itself is already saved by then.
    if (!gfrmmirel)
        return;
    QTreeWidget* tree = gfrmmirel->treProgramm;
    // The description is read back from the row, so the tree shows what was stored and not what
    // was typed.
    const QString description = NullToText(
        gConnection->scalar(QStringLiteral("SELECT Description FROM programme WHERE progID = ?"), {id}));
    if (!isNew) {
        // The changed node is found through the selection and not through the id, so the edited
        // programme must still be the selected node.
        if (QTreeWidgetItem* node = mainwindow::selectedItem(tree))
            node->setText(0, description);
        MenuStateProgramm();
        return;
    }
    // The null parent puts the new programme at the top level of the tree.
    addSelectedNode(tree, nullptr, mainwindow::keys::Prog, id, description, 20);
    ui::Ui().processEvents();
    // The current programme is switched before the loaders run, so that the global and the lists
    // refer to the same programme.
    gAktProgID = long(id);
    LoadDurch(id);
    LoadMinPflicht(id);
    // The list is emptied first so that lines of the programme shown before do not remain beside
    // the new one's.
    gfrmmirel->lstPflicht->clear();
    LoadLinkPflicht(id);
    ui::Ui().processEvents();
    // The crown rows are loaded after LoadDurch, the same order as in clsKranz::dropFromWindow.
    // The menu state follows once the lists are filled.
    LoadKranz(id);
    MenuStateProgramm();
}

} // namespace

clsProgramm::clsProgramm()
    : ServiceEditor(recordDef())
{
}

ProgrammeValues clsProgramm::dialogValues() const
{
    return static_cast<const frmProgramm&>(const_cast<clsProgramm*>(this)->form()).values();
}

void clsProgramm::Validate(Failures& failures)
{
    // This check feeds the dialog's failure list, while serviceRules returns its refusals as
    // texts. Both use programmeRules, so a rule added there takes effect in both.
    check(programmes::programmeRules(), dialogValues(), failures);
}

QStringList clsProgramm::serviceRules(const ProgrammeValues& values, qint64)
{
    return rules::refusals(programmes::programmeRules(), values);
}

SaveResult clsProgramm::serviceSave(const ProgrammeValues& values, qint64 ownId)
{
    // The current time is taken from the UI service and handed in, so saveProgramme does not
    // depend on reading a clock for it.
    return programmes::saveProgramme(*gConnection, values, ownId, ui::Ui().now());
}

std::unique_ptr<RecordDialog> clsProgramm::createForm()
{
    return std::make_unique<frmProgramm>(*this);
}

void clsProgramm::refreshAfterWrite(bool isNew, qint64 id)
{
    programmeSaved(isNew, id);
}

// ---- frmProgramm --------------------------------------------------------------------------------

const ControlTable& frmProgramm::controlTable()
{
    static const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Document")},
        {QStringLiteral("txtDescription"), Ctl::Text, QStringLiteral("Descriptif du programme"), QStringLiteral("Frame1"), 40},
        {QStringLiteral("cboSK"), Ctl::DropList, QStringLiteral("Profil classe de force"), QStringLiteral("Frame1")},
        {QStringLiteral("txtProbe"), Ctl::Text, QStringLiteral("Nombre de coups d'essai"), QStringLiteral("Frame1")},
        {QStringLiteral("Label5"), Ctl::Label, QStringLiteral("Distinction"), QStringLiteral("Frame1")},
        {QStringLiteral("chkSTyp"), Ctl::Check, QStringLiteral("sur le type de tireur fixer"), QStringLiteral("Frame1"), 0, {}, {},
         true},
        {QStringLiteral("fraPflicht"), Ctl::Frame, QStringLiteral("Résultat de section")},
        {QStringLiteral("Label6"), Ctl::Label, QStringLiteral("Addition des"), QStringLiteral("fraPflicht")},
        // No length limit: a limit cuts what is typed or stored ("100" read as 10) unseen, where the
        // rule of 0 to 100 refuses it with a message.
        {QStringLiteral("txtpro"), Ctl::Text, {}, QStringLiteral("fraPflicht"), 0, {}, {}, true},
        {QStringLiteral("Label7"), Ctl::Label, QStringLiteral("% de résultats facultatifs"), QStringLiteral("fraPflicht"), 0, {}, {},
         true},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    return table;
}

frmProgramm::frmProgramm(clsProgramm& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmProgramm"));
    setWindowTitle(QStringLiteral("Profil de documents"));
    txtDescription = get<QLineEdit>(QStringLiteral("txtDescription"));
    cboSK = get<QComboBox>(QStringLiteral("cboSK"));
    txtProbe = get<QLineEdit>(QStringLiteral("txtProbe"));
    chkSTyp = get<QCheckBox>(QStringLiteral("chkSTyp"));
    txtpro = get<QLineEdit>(QStringLiteral("txtpro"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
}

ProgrammeValues frmProgramm::values() const
{
    // With no entry selected the id is 0, the same as for the entry kPasDefini, so both give the
    // same value. The order of the five values must follow the members of ProgrammeValues;
    // description, percentage and trial shots are all texts, and a swap among them would still
    // compile.
    return {txtDescription->text(), txtpro->text(), cboSK->currentIndex() < 0 ? 0 : cboSK->currentData().toLongLong(),
            txtProbe->text(), chkSTyp->isChecked()};
}

void frmProgramm::Form_Load()
{
    // The shooter-type choice is made when the programme is created and fixed afterwards.
    chkSTyp->setEnabled(m_record.isNewRecord());
    RecordDialog::Form_Load();
    // Clearing first keeps a second load from doubling the entries. It also drops the selection,
    // so a stored skID can be selected only after this method has filled the list.
    cboSK->clear();
    // The entry for "not defined" is added before the query, so it stays on top whatever the sort
    // order of the profiles.
    cboSK->addItem(kPasDefini, QVariant(qlonglong(0)));
    for (const db::Row& r : gConnection->query(QStringLiteral(
             "SELECT skprofilID, description FROM skprofil ORDER BY description COLLATE VANTREL_SORT, skprofilID")))
        cboSK->addItem(NullToText(r[1]), QVariant(qlonglong(r[0].toInt())));
    // Qt selects the first entry added to an empty list, here the one with id 0; this takes that
    // selection back.
    cboSK->setCurrentIndex(-1);
}
