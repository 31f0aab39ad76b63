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

const RecordSpec& clsProgramm::recordSpec()
{
    static const RecordSpec spec{
        QStringLiteral("programme"), QStringLiteral("progID"), kTitle, QStringLiteral("Description"), true,
        {
            {QStringLiteral("txtDescription"), QStringLiteral("Description"), FieldKind::Text},
            {QStringLiteral("txtpro"), QStringLiteral("nopflicht"), FieldKind::Number},
            {QStringLiteral("cboSK"), QStringLiteral("skID"), FieldKind::Choice},
            {QStringLiteral("txtProbe"), QStringLiteral("probe"), FieldKind::Number, db::Value(0)},
            {QStringLiteral("chkSTyp"), QStringLiteral("auszeich"), FieldKind::Tick},
        },
        QStringLiteral("treProgramm"), mainwindow::keys::Prog};
    return spec;
}

const std::vector<Rule<frmProgramm>>& clsProgramm::rules()
{
    static const std::vector<Rule<frmProgramm>> rules = {
        {QStringLiteral("Veuillez entrer une description!"),
         [](const frmProgramm& f) { return isBlankText(f.txtDescription->text()); }, true},
        {QStringLiteral("Le pourcentage doit se situer entre 0-100!"),
         [](const frmProgramm& f) {
             if (!IsNumeric(f.txtpro->text()))
                 return false;
             try {
                 const double p = ParseNumber(f.txtpro->text());
                 return p < 0 || p > 100;
             } catch (const ConversionError&) {
                 return true;
             }
         }},
        {QStringLiteral("Entrer le pourcentage!"), [](const frmProgramm& f) { return !IsNumeric(f.txtpro->text()); }},
        // Trial shots are a count: a whole number from 0.
        {QStringLiteral("Le nombre de coups d'essai doit être numérique!"),
         [](const frmProgramm& f) { return !countValue(f.txtProbe->text()); }},
    };
    return rules;
}

clsProgramm::clsProgramm()
    : clsRecordEditor(recordSpec())
{
}

void clsProgramm::Validate(Failures& failures)
{
    check(rules(), static_cast<const frmProgramm&>(form()), failures);
}

std::unique_ptr<RecordDialog> clsProgramm::createForm()
{
    return std::make_unique<frmProgramm>(*this);
}

void clsProgramm::writeRelated(bool isNew, qint64 id)
{
    if (!isNew)
        return;
    db::Connection& c = *gConnection;
    const db::Value pflicht = c.scalar(
        QStringLiteral("SELECT pflichtid FROM profilPflicht WHERE description = ? ORDER BY rowid LIMIT 1"), {kPflichtProfil});
    const db::Value pflichtid = pflicht.isNull() ? db::Value(1) : pflicht;
    // The categories of the programme: the shooter types or the weapon categories.
    const db::Value shooterTypes(myRecordset()->field(u"auszeich").toBool() ? 1 : 0);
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
}

void clsProgramm::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    QTreeWidget* tree = gfrmmirel->treProgramm;
    const QString description = NullToText(myRecordset()->field(u"Description"));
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
