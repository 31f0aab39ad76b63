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

using namespace records;

namespace {

const QString kTitle = QStringLiteral("Profil de document");
// The compulsory-results profile a new programme links its section categories to.
const QString kPflichtProfil = QStringLiteral("Concours des sociétés Règl. 2008");

db::Value stamp()
{
    return db::Value(ui::Ui().now());
}

} // namespace

const RecordDef& clsProgramm::recordDef()
{
    static const RecordDef def{
        QStringLiteral("programme"), QStringLiteral("progID"), kTitle, QStringLiteral("Description"), true,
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

const std::vector<Rule<ProgrammeValues>>& clsProgramm::rules()
{
    using V = const ProgrammeValues&;
    static const std::vector<Rule<ProgrammeValues>> rules = {
        {QStringLiteral("Veuillez entrer une description!"), [](V v) { return isBlankText(v.description); }, true},
        {QStringLiteral("Le pourcentage doit se situer entre 0-100!"),
         [](V v) {
             if (!IsNumeric(v.nopflicht))
                 return false;
             try {
                 const double p = ParseNumber(v.nopflicht);
                 return p < 0 || p > 100;
             } catch (const ConversionError&) {
                 return true;
             }
         }},
        {QStringLiteral("Entrer le pourcentage!"), [](V v) { return !IsNumeric(v.nopflicht); }},
        // Trial shots are a count: a whole number from 0.
        {QStringLiteral("Le nombre de coups d'essai doit être numérique!"), [](V v) { return !countValue(v.probe); }},
    };
    return rules;
}

namespace {

// The programme's row and the rows a new programme is created with: its categories (the shooter
// types or the weapon categories), its section rows and its crown limits.
qint64 insertProgramme(const ProgrammeValues& v)
{
    db::Connection& c = *gConnection;
    c.execute(QStringLiteral("INSERT INTO programme (Description, nopflicht, skID, probe, auszeich, Edit) "
                             "VALUES (?, ?, ?, ?, ?, ?)"),
              {v.description, numberValue(v.nopflicht), v.skID == 0 ? db::Value() : db::Value(v.skID),
               numberValue(v.probe), db::Value(v.shooterTypes), stamp()});
    const qint64 id = c.lastInsertId();
    const db::Value pflicht = c.scalar(
        QStringLiteral("SELECT pflichtid FROM profilPflicht WHERE description = ? ORDER BY rowid LIMIT 1"), {kPflichtProfil});
    const db::Value pflichtid = pflicht.isNull() ? db::Value(1) : pflicht;
    const db::Value shooterTypes(v.shooterTypes ? 1 : 0);
    c.execute(QStringLiteral("INSERT INTO durch (progID, kategorieID, zwingend, Edit) "
                             "SELECT ?, KategorieID, 0, ? FROM kategorie WHERE (schtyp <> 0) = ? ORDER BY rowid"),
              {id, stamp(), shooterTypes});
    c.execute(QStringLiteral("INSERT INTO minpflicht (progID, ligaID, anzahl, Edit) "
                             "SELECT ?, ligaID, CASE WHEN ligaID = 5 THEN 1000 ELSE 1 END, ? FROM liga ORDER BY rowid"),
              {id, stamp()});
    c.execute(QStringLiteral("INSERT INTO linkPflicht (progID, ligaID, pflichtid, Edit) "
                             "SELECT ?, ligaID, ?, ? FROM liga ORDER BY rowid"),
              {id, pflichtid, stamp()});
    c.execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte, Edit) "
                             "SELECT ?, k.KategorieID, a.alterID, 0, 0, 0, ? FROM kategorie k CROSS JOIN altersstufen a "
                             "WHERE (k.schtyp <> 0) = ? ORDER BY k.rowid, a.rowid"),
              {id, stamp(), shooterTypes});
    return id;
}

// The main window after a programme was saved: a new one's node (selected) with its categories and
// section lists; a changed one's node text.
void programmeSaved(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    QTreeWidget* tree = gfrmmirel->treProgramm;
    const QString description = NullToText(
        gConnection->scalar(QStringLiteral("SELECT Description FROM programme WHERE progID = ?"), {id}));
    if (!isNew) {
        if (QTreeWidgetItem* node = mainwindow::selectedItem(tree))
            node->setText(0, description);
        MenuStateProgramm();
        return;
    }
    addSelectedNode(tree, nullptr, mainwindow::keys::Prog, id, description, 20);
    ui::Ui().processEvents();
    gAktProgID = long(id);
    LoadDurch(id);
    LoadMinPflicht(id);
    gfrmmirel->lstPflicht->clear();
    LoadLinkPflicht(id);
    ui::Ui().processEvents();
    LoadKranz(id);
    MenuStateProgramm();
}

} // namespace

qint64 saveProgramme(const ProgrammeValues& values)
{
    return saveWithoutDialog([&](Failures& f) { check(clsProgramm::rules(), values, f); },
                             [&] { return insertProgramme(values); }, [](qint64 id) { programmeSaved(true, id); });
}

clsProgramm::clsProgramm()
    : clsRecordEditor(recordDef())
{
}

void clsProgramm::Validate(Failures& failures)
{
    check(rules(), static_cast<const frmProgramm&>(form()).values(), failures);
}

std::unique_ptr<RecordDialog> clsProgramm::createForm()
{
    return std::make_unique<frmProgramm>(*this);
}

qint64 clsProgramm::writeRecord(bool isNew)
{
    if (!isNew)
        return clsRecordEditor::writeRecord(false);
    const qint64 id = insertProgramme(static_cast<const frmProgramm&>(form()).values());
    reposition(id);
    return id;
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
        {QStringLiteral("txtpro"), Ctl::Text, {}, QStringLiteral("fraPflicht"), 2, {}, {}, true},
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
    return {txtDescription->text(), txtpro->text(), cboSK->currentIndex() < 0 ? 0 : cboSK->currentData().toLongLong(),
            txtProbe->text(), chkSTyp->isChecked()};
}

void frmProgramm::Form_Load()
{
    // The shooter-type choice is made when the programme is created and fixed afterwards.
    chkSTyp->setEnabled(m_record.isNewRecord());
    RecordDialog::Form_Load();
    cboSK->clear();
    cboSK->addItem(kPasDefini, QVariant(qlonglong(0)));
    for (const db::Row& r : gConnection->query(QStringLiteral(
             "SELECT skprofilID, description FROM skprofil ORDER BY description COLLATE VANTREL_SORT, skprofilID")))
        cboSK->addItem(NullToText(r[1]), QVariant(qlonglong(r[0].toInt())));
    cboSK->setCurrentIndex(-1);
}
