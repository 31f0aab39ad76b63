/*
 * Edits one sub-evaluation beneath a parent evaluation profile. On the way out, dialogValues
 * gathers the controls into a SubValues, which serviceRules and serviceSave hand to the auswertung
 * functions along with m_parent. On the way in, Form_Load fills the lists and ReadFields selects
 * the stored entries, the exercise before its field because choosing an exercise rebuilds the
 * field list. The four combo boxes are cleared, compared and read here, separately from the
 * controls in the main field list. The dialog's handlers keep dependent controls consistent and
 * react to changes made by code as well as by the user.
 */
#include "records/clsSubAuswertung.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/Twips.h"
#include "records/AuswertungTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::ServiceEditor;
using records::addCoded;
using records::addSelectedNode;
using records::clsRecordEditor;
using records::codeOf;
using records::exerciseText;
using records::selectCode;
using records::storedCode;

namespace {

const QString kSubAuswertungTitle = QStringLiteral("Profil d'évaluation");
const QString kDateLabel = QStringLiteral(" (Date du tir: ");
// Shown as the first entry, with code 0, in the lists for the attached exercise and the
// translation table.
const QString kUndefined = QStringLiteral("(Pas défini)");
// The client height and the frame's share of the outer width, in twips.
constexpr int kSubClientHeight = 5085;
constexpr int kFrameWidth = 90;

// Empty when no evaluation has this ID and also when its report is Null. Form_Load treats both
// alike: neither the field frame nor the translation frame is enabled.
std::optional<qint64> reportOf(qint64 auswID)
{
    const auto row = gConnection->queryOne(QStringLiteral("SELECT report FROM auswertung WHERE auswID = ?"), {auswID});
    return row ? storedCode(row->at(0)) : std::nullopt;
}

// A missing value belongs to no set: 4 is in {0, 4}, 2 isn't, and an empty optional gives false.
bool oneOf(const std::optional<qint64>& v, std::initializer_list<int> set)
{
    if (!v)
        return false;
    for (int s : set)
        if (*v == s)
            return true;
    return false;
}

} // namespace

const RecordDef& clsSubAuswertung::recordDef()
{
    // The combo boxes stand in a list of their own at the end, and the overrides below handle them
    // because their order and their undefined entries matter. The ticks and options that default
    // to true are Check2, Option1 and Option3, one from each group of alternatives.
    static const RecordDef def{
        QStringLiteral("subauswertung"), QStringLiteral("subID"), kSubAuswertungTitle, QString(), true,
        {
            {QStringLiteral("chkpro"), QStringLiteral("hoch"), FieldKind::Tick},
            {QStringLiteral("txtpro"), QStringLiteral("punkte"), FieldKind::Number},
            {QStringLiteral("txtSumme"), QStringLiteral("namesumme"), FieldKind::Text, db::Value(QStringLiteral("Default"))},
            {QStringLiteral("chkgewehr"), QStringLiteral("gewehr"), FieldKind::Tick},
            {QStringLiteral("chkSektion"), QStringLiteral("auswsektion"), FieldKind::Tick},
            {QStringLiteral("chkSekundar"), QStringLiteral("auswSekundar"), FieldKind::Tick},
            {QStringLiteral("chkKranz"), QStringLiteral("auswkranz"), FieldKind::Tick},
            {QStringLiteral("Check2"), QStringLiteral("effektiv"), FieldKind::Tick, db::Value(true)},
            {QStringLiteral("Check1"), QStringLiteral("gemeldet"), FieldKind::Tick},
            {QStringLiteral("chkAnrechnen"), QStringLiteral("sumFlag"), FieldKind::Tick},
            {QStringLiteral("chkSetKranz"), QStringLiteral("setkranz"), FieldKind::Tick},
            {QStringLiteral("chkNoKill"), QStringLiteral("nokill"), FieldKind::Tick},
            {QStringLiteral("Option1"), QStringLiteral("flagSport"), FieldKind::Option, db::Value(true)},
            {QStringLiteral("Option2"), QStringLiteral("flagOrdonanz"), FieldKind::Option},
            {QStringLiteral("Option3"), QStringLiteral("divmin"), FieldKind::Option, db::Value(true)},
            {QStringLiteral("Option4"), QStringLiteral("divNull"), FieldKind::Option},
            {QStringLiteral("chkSK"), QStringLiteral("sk"), FieldKind::Tick},
        },
        {},
        {},
        {
            {QStringLiteral("cboUebung"), QStringLiteral("uebungID"), FieldKind::Choice},
            {QStringLiteral("cboFeld"), QStringLiteral("feldID"), FieldKind::Choice},
            {QStringLiteral("cboMerge"), QStringLiteral("faktorID"), FieldKind::Choice},
            {QStringLiteral("cboMUebung"), QStringLiteral("mUebungID"), FieldKind::Choice},
        }};
    return def;
}

// recordDef is static, so it can be called here before the object is complete.
clsSubAuswertung::clsSubAuswertung()
    : ServiceEditor(recordDef())
{
}

frmSubAuswertung& clsSubAuswertung::dlg() const
{
    // form() isn't const, but const methods such as dialogValues need the controls, hence the
    // const_cast. The static_cast holds because createForm makes a frmSubAuswertung and nothing
    // else.
    return static_cast<frmSubAuswertung&>(const_cast<clsSubAuswertung*>(this)->form());
}

// Takes a snapshot of the controls without judging it. A combo box with nothing selected yields no
// code, and the points are passed on as typed.
auswertung::SubValues clsSubAuswertung::dialogValues() const
{
    const frmSubAuswertung& f = dlg();
    auswertung::SubValues v;
    v.uebungID = codeOf(f.cboUebung);
    v.feldID = codeOf(f.cboFeld);
    v.mUebungID = codeOf(f.cboMUebung);
    v.faktorID = codeOf(f.cboMerge);
    v.namesumme = f.txtSumme->text();
    v.hoch = f.chkpro->isChecked();
    v.punkte = f.txtpro->text();
    v.gewehr = f.chkgewehr->isChecked();
    v.auswsektion = f.chkSektion->isChecked();
    v.auswSekundar = f.chkSekundar->isChecked();
    v.auswkranz = f.chkKranz->isChecked();
    v.effektiv = f.Check2->isChecked();
    v.gemeldet = f.Check1->isChecked();
    v.sumFlag = f.chkAnrechnen->isChecked();
    v.setkranz = f.chkSetKranz->isChecked();
    v.nokill = f.chkNoKill->isChecked();
    v.flagSport = f.Option1->isChecked();
    v.flagOrdonanz = f.Option2->isChecked();
    v.divmin = f.Option3->isChecked();
    v.divNull = f.Option4->isChecked();
    v.sk = f.chkSK->isChecked();
    // The positions go along with the codes: 0 is the undefined entry and -1 means that nothing is
    // selected.
    v.attachedIndex = f.cboMUebung->currentIndex();
    v.mergeIndex = f.cboMerge->currentIndex();
    return v;
}

QStringList clsSubAuswertung::serviceRules(const auswertung::SubValues& values, qint64 ownId)
{
    // m_parent sets the profile the values are checked against, and the save uses the same one.
    return auswertung::subRuleFailures(*gConnection, m_parent, values, ownId);
}

SaveResult clsSubAuswertung::serviceSave(const auswertung::SubValues& values, qint64 ownId)
{
    // The time of the save is taken here and passed in.
    return auswertung::saveSub(*gConnection, m_parent, values, ownId, ui::Ui().now());
}

void clsSubAuswertung::ClearFields()
{
    frmSubAuswertung& f = dlg();
    // Moving to -1 runs cboUebung_Click, which returns at once without an exercise, so the field
    // list keeps its entries. Index 0 on the next line is the entry for all fields, whichever
    // exercise filled the list last.
    f.cboUebung->setCurrentIndex(-1);
    f.cboFeld->setCurrentIndex(0);
    clsRecordEditor::ClearFields();
    // Each list's handler resets the other at index 0, but Qt signals only a real change. If the
    // table is already at 0 while an exercise is attached, this line does nothing, so the next one
    // is needed as well.
    f.cboMerge->setCurrentIndex(0);
    f.cboMUebung->setCurrentIndex(0);
}

void clsSubAuswertung::IsBlank()
{
    const frmSubAuswertung& f = dlg();
    // These positions are the ones ClearFields sets: -1 for the exercise and 0 for the other
    // three. Change both methods together, or an untouched new record will no longer count as
    // blank. The flag is only ever lowered here, and the base call adds its own test.
    if (f.cboFeld->currentIndex() != 0 || f.cboUebung->currentIndex() >= 0 || f.cboMerge->currentIndex() != 0
        || f.cboMUebung->currentIndex() != 0)
        m_isBlank = false;
    clsRecordEditor::IsBlank();
}

void clsSubAuswertung::ReadFields()
{
    frmSubAuswertung& f = dlg();
    // The exercise first: choosing it fills the field list.
    if (const auto exercise = storedCode(column(QStringLiteral("uebungID"))))
        selectCode(f.cboUebung, *exercise);
    // A Null field leaves the list where the exercise's handler put it, on the entry for all
    // fields.
    if (const auto field = storedCode(column(QStringLiteral("feldID"))))
        selectCode(f.cboFeld, *field);
    clsRecordEditor::ReadFields();
    // The handlers of these two lists act only at index 0, so a pair with both sides chosen can be
    // selected in either order without one undoing the other.
    if (const auto merge = storedCode(column(QStringLiteral("faktorID"))))
        selectCode(f.cboMerge, *merge);
    if (const auto attached = storedCode(column(QStringLiteral("mUebungID"))))
        selectCode(f.cboMUebung, *attached);
}

void clsSubAuswertung::CompareFields()
{
    clsRecordEditor::CompareFields();
    const frmSubAuswertung& f = dlg();
    // The column names repeat those in recordDef, so a combo box added there needs a line here, or
    // a change to it would go unnoticed.
    const std::pair<const QComboBox*, const char*> lists[] = {
        {f.cboFeld, "feldID"}, {f.cboUebung, "uebungID"}, {f.cboMerge, "faktorID"}, {f.cboMUebung, "mUebungID"}};
    for (const auto& [list, name] : lists) {
        // A column that holds Null never counts as changed.
        const auto stored = storedCode(column(QString::fromLatin1(name)));
        // An empty selection differs from any stored code: with 5 stored, both code 7 and no
        // selection count as changed. The flag is only raised, so what the base found stays.
        if (stored && codeOf(list) != stored)
            m_isChanged = true;
    }
}

std::unique_ptr<RecordDialog> clsSubAuswertung::createForm()
{
    // dlg() casts the form to this type without a check, so the two must stay in step.
    return std::make_unique<frmSubAuswertung>(*this);
}

QString clsSubAuswertung::recordCaption() const
{
    QString path;
    if (gfrmmirel) {
        const QTreeWidgetItem* node = mainwindow::findNode(
            gfrmmirel->treAuswertung, mainwindow::nodeKey(mainwindow::keys::Suba, myRecordset()->key()));
        // Puts just the direct parent before the node: node "B" under profile "A" gives "A\B", and
        // the caption ends in " - [A\B]". A node without a parent stands alone.
        if (node)
            path = (node->parent() ? node->parent()->text(0) + QLatin1Char('\\') : QString()) + node->text(0);
    }
    // Reached without a main window, or when the tree has no node for this record; the chosen
    // exercise then serves as the name.
    if (path.isEmpty())
        path = dlg().cboUebung->currentText();
    return kSubAuswertungTitle + QStringLiteral(" - [") + path + QLatin1Char(']');
}

void clsSubAuswertung::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    QTreeWidget* tree = gfrmmirel->treAuswertung;
    // The node carries the whole list entry of the exercise, as exerciseText worded it.
    const QString text = dlg().cboUebung->currentText();
    if (isNew) {
        // The parent node is found by the key of m_parent and not by the selection, so a new node
        // lands under its own profile even if the user has moved in the tree. If that profile
        // isn't in the tree, nothing is added.
        QTreeWidgetItem* profile = mainwindow::findNode(tree, mainwindow::nodeKey(mainwindow::keys::Ausw, m_parent));
        if (profile)
            addSelectedNode(tree, profile, mainwindow::keys::Suba, id, text, 21);
    } else if (QTreeWidgetItem* node = mainwindow::findNode(tree, mainwindow::nodeKey(mainwindow::keys::Suba, id))) {
        node->setText(0, text);
    }
}

// ---- frmSubAuswertung ---------------------------------------------------------------------------

const ControlTable& frmSubAuswertung::controlTable()
{
    // Position and size are in twips, and a control inside a frame counts from that frame's
    // corner: cboMUebung at y 300 in fraMerge at y 3120 sits at about 3420 in the dialog.
    auto at = [](double x, double y, double w, double h) { return QRectF(x, y, w, h); };
    // Names the frame in its own row and again as the parent of the controls inside it, so both
    // must stay the same text.
    const QString eval = QStringLiteral("fraEvaluation");
    // The frames on the left end at x 5175 and fraUebung starts at 5280. It is the part that
    // cmdSektion brings into view by widening the dialog. Option1 and Option2 share one frame,
    // Option3 and Option4 another, and Qt makes radio buttons exclusive within the same parent, so
    // each pair has its own choice.
    static const ControlTable table = {
        {QStringLiteral("fraProfil"), Ctl::Frame, S("Profil de tir"), {}, 0, {}, {}, false, at(60, 90, 5115, 645)},
        {QStringLiteral("cboUebung"), Ctl::DropList, {}, QStringLiteral("fraProfil"), 0, {}, {}, false, at(90, 240, 4935, 315)},
        {eval, Ctl::Frame, S("Evaluation"), {}, 0, {}, {}, false, at(60, 780, 5115, 1605)},
        {QStringLiteral("chkpro"), Ctl::Check, S("Calcul estimatif du pourcentage sur"), eval, 0, {}, {}, false,
         at(120, 270, 2895, 255)},
        {QStringLiteral("txtpro"), Ctl::Text, {}, eval, 0, {}, {}, false, at(120, 540, 675, 315)},
        {QStringLiteral("Label1"), Ctl::Label, S("Pourcentage de points=Facteur"), eval, 0, {}, {}, false,
         at(840, 600, 2475, 285)},
        {QStringLiteral("chkSetKranz"), Ctl::Check, S("Points couronne / cat. d'âge = 100%"), eval, 0, {}, {}, false,
         at(120, 900, 2925, 225)},
        {QStringLiteral("txtSumme"), Ctl::Text, {}, eval, 20, {}, {}, false, at(2100, 1200, 2925, 315)},
        {QStringLiteral("Label2"), Ctl::Label, S("Nom somme"), eval, 0, {}, {}, false, at(120, 1260, 1695, 225)},
        {QStringLiteral("chkgewehr"), Ctl::Check, S("Tenir compte de l'arme"), eval, 0, {}, {}, false,
         at(3150, 270, 1935, 255)},
        {QStringLiteral("chkNoKill"), Ctl::Check, S("Pas de résultat tracé"), eval, 0, {}, {}, false,
         at(3150, 570, 1785, 255)},
        {QStringLiteral("chkKranz"), Ctl::Check, S("Evaluation couronne"), eval, 0, {}, {}, false,
         at(3150, 870, 1845, 255)},
        {QStringLiteral("fraGruppen"), Ctl::Frame, S("Champ (regroupement)"), {}, 0, {}, {}, false,
         at(60, 2430, 5115, 645)},
        {QStringLiteral("cboFeld"), Ctl::DropList, {}, QStringLiteral("fraGruppen"), 0, {}, {}, false,
         at(120, 240, 4905, 315)},
        {QStringLiteral("fraMerge"), Ctl::Frame, S("Annexes avec tableau de traduction"), {}, 0, {}, {}, false,
         at(60, 3120, 5115, 1065)},
        {QStringLiteral("Label4"), Ctl::Label, S("Profil de tir"), QStringLiteral("fraMerge"), 0, {}, {}, false,
         at(120, 330, 975, 225)},
        {QStringLiteral("cboMUebung"), Ctl::DropList, {}, QStringLiteral("fraMerge"), 0, {}, {}, false,
         at(1710, 300, 3315, 315)},
        {QStringLiteral("Label3"), Ctl::Label, S("Tableau de traduction"), QStringLiteral("fraMerge"), 0, {}, {}, false,
         at(90, 720, 1665, 225)},
        {QStringLiteral("cboMerge"), Ctl::DropList, {}, QStringLiteral("fraMerge"), 0, {}, {}, false,
         at(1710, 660, 3315, 315)},
        {QStringLiteral("cmdSektion"), Ctl::Button, S("&Etendu"), {}, 0, {}, {}, false, at(60, 4650, 1000, 375)},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, S("&Cancel"), {}, 0, {}, {}, false, at(3120, 4650, 1000, 375)},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, S("&Exit"), {}, 0, {}, {}, false, at(4170, 4650, 1000, 375)},
        {QStringLiteral("fraUebung"), Ctl::Frame, S("Moyenne de section"), {}, 0, {}, {}, false, at(5280, 60, 4965, 4965)},
        {QStringLiteral("chkSektion"), Ctl::Check, S("Déterminer la moyenne de section"), QStringLiteral("fraUebung"), 0,
         {}, {}, false, at(240, 270, 4335, 255)},
        {QStringLiteral("chkSekundar"), Ctl::Check, S("La catégorie de sections secondaire appliquer"),
         QStringLiteral("fraUebung"), 0, {}, {}, false, at(240, 540, 4545, 255)},
        {QStringLiteral("fraExtra"), Ctl::Frame, S("Option pour la détermination du nombre de résultats obligatoires"),
         QStringLiteral("fraUebung"), 0, {}, {}, false, at(120, 840, 4755, 2085)},
        {QStringLiteral("Check2"), Ctl::Check, S("Compter avec les tireurs ayant effectivement tiré"),
         QStringLiteral("fraExtra"), 0, {}, {}, false, at(150, 270, 4095, 255)},
        {QStringLiteral("Check1"), Ctl::Check, S("Compter avec les tireurs inscrits"), QStringLiteral("fraExtra"), 0, {},
         {}, false, at(150, 570, 4335, 255)},
        {QStringLiteral("Option1"), Ctl::Option,
         S("Compter les tireurs inscrits mais qui n'ont pas tiré avec les armes de sport Flag"),
         QStringLiteral("fraExtra"), 0, {}, {}, false, at(150, 840, 4395, 435)},
        {QStringLiteral("Option2"), Ctl::Option,
         S("Compter les tireurs inscrits mais qui n'ont pas tiré avec les armes d'ordonnance Flag"),
         QStringLiteral("fraExtra"), 0, {}, {}, false, at(150, 1290, 4275, 405)},
        {QStringLiteral("chkSK"), Ctl::Check, S("Avec classes de force"), QStringLiteral("fraExtra"), 0, {}, {}, false,
         at(150, 1740, 3525, 225)},
        {QStringLiteral("fraExtraB"), Ctl::Frame, S("Options de classement"), QStringLiteral("fraUebung"), 0, {}, {},
         false, at(120, 2940, 4755, 1155)},
        {QStringLiteral("Option3"), Ctl::Option,
         S("Minimum de résultats obligatoires pas atteint : Moyenne de section = Résultat de section / nombre de "
           "résultats minimum"),
         QStringLiteral("fraExtraB"), 0, {}, {}, false, at(120, 270, 4575, 375)},
        {QStringLiteral("Option4"), Ctl::Option,
         S("Minimum de résultats obligatoires pas atteint : Moyenne de section = 0 (non classé)"),
         QStringLiteral("fraExtraB"), 0, {}, {}, false, at(120, 690, 4335, 375)},
        {QStringLiteral("fraExtraA"), Ctl::Frame, S("Somme des résultats de section"), QStringLiteral("fraUebung"), 0, {},
         {}, false, at(120, 4110, 4755, 765)},
        {QStringLiteral("chkAnrechnen"), Ctl::Check,
         S("Catégories d'armes avec armes de sport Flag à intégrer impérativement dans le total de section"),
         QStringLiteral("fraExtraA"), 0, {}, {}, false, at(150, 270, 4455, 375)},
    };
    return table;
}

frmSubAuswertung::frmSubAuswertung(clsSubAuswertung& record)
    : RecordDialog(record, controlTable())
{
    // Each name below must match a row of the control table and, for stored controls, a field in
    // recordDef.
    setObjectName(QStringLiteral("frmSubAuswertung"));
    setWindowTitle(kSubAuswertungTitle);
    cboUebung = get<QComboBox>(QStringLiteral("cboUebung"));
    chkpro = get<QCheckBox>(QStringLiteral("chkpro"));
    txtpro = get<QLineEdit>(QStringLiteral("txtpro"));
    chkSetKranz = get<QCheckBox>(QStringLiteral("chkSetKranz"));
    txtSumme = get<QLineEdit>(QStringLiteral("txtSumme"));
    chkgewehr = get<QCheckBox>(QStringLiteral("chkgewehr"));
    chkNoKill = get<QCheckBox>(QStringLiteral("chkNoKill"));
    chkKranz = get<QCheckBox>(QStringLiteral("chkKranz"));
    fraGruppen = get<QGroupBox>(QStringLiteral("fraGruppen"));
    cboFeld = get<QComboBox>(QStringLiteral("cboFeld"));
    fraMerge = get<QGroupBox>(QStringLiteral("fraMerge"));
    cboMUebung = get<QComboBox>(QStringLiteral("cboMUebung"));
    cboMerge = get<QComboBox>(QStringLiteral("cboMerge"));
    cmdSektion = get<QPushButton>(QStringLiteral("cmdSektion"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    fraUebung = get<QGroupBox>(QStringLiteral("fraUebung"));
    chkSektion = get<QCheckBox>(QStringLiteral("chkSektion"));
    chkSekundar = get<QCheckBox>(QStringLiteral("chkSekundar"));
    fraExtra = get<QGroupBox>(QStringLiteral("fraExtra"));
    Check2 = get<QCheckBox>(QStringLiteral("Check2"));
    Check1 = get<QCheckBox>(QStringLiteral("Check1"));
    Option1 = get<QRadioButton>(QStringLiteral("Option1"));
    Option2 = get<QRadioButton>(QStringLiteral("Option2"));
    chkSK = get<QCheckBox>(QStringLiteral("chkSK"));
    fraExtraB = get<QGroupBox>(QStringLiteral("fraExtraB"));
    Option3 = get<QRadioButton>(QStringLiteral("Option3"));
    Option4 = get<QRadioButton>(QStringLiteral("Option4"));
    fraExtraA = get<QGroupBox>(QStringLiteral("fraExtraA"));
    chkAnrechnen = get<QCheckBox>(QStringLiteral("chkAnrechnen"));

    // What the design disables.
    for (QWidget* w : std::initializer_list<QWidget*>{txtpro, fraExtra, Option1, Option2, fraExtraB, fraExtraA})
        w->setEnabled(false);
    // A placeholder until an exercise is chosen; cboUebung_Click replaces the list.
    addCoded(cboFeld, QStringLiteral("(Alle)"), 0);
    for (QComboBox* c : {cboUebung, cboFeld, cboMUebung, cboMerge})
        c->setCurrentIndex(-1);
    for (QWidget* w : std::initializer_list<QWidget*>{Option1, Option2, Option3, Option4})
        static_cast<QRadioButton*>(w)->setChecked(false);

    // Connected after the starting state is set, so none of the handlers run during construction.
    // currentIndexChanged and toggled also fire when code changes a control, so loading a record
    // updates the dependent controls just as a click does.
    connect(cboUebung, &QComboBox::currentIndexChanged, this, mainwindow::guarded([this] { cboUebung_Click(); }));
    connect(cboMerge, &QComboBox::currentIndexChanged, this, mainwindow::guarded([this] { cboMerge_Click(); }));
    connect(cboMUebung, &QComboBox::currentIndexChanged, this, mainwindow::guarded([this] { cboMUebung_Click(); }));
    connect(chkpro, &QCheckBox::toggled, this, mainwindow::guarded([this] { chkpro_Click(); }));
    connect(chkSektion, &QCheckBox::toggled, this, mainwindow::guarded([this] { chkSektion_Click(); }));
    connect(Check1, &QCheckBox::toggled, this, mainwindow::guarded([this] { Check1_Click(); }));
    connect(Check2, &QCheckBox::toggled, this, mainwindow::guarded([this] { Check2_Click(); }));
    connect(chkSK, &QCheckBox::toggled, this, mainwindow::guarded([this] { chkSK_Click(); }));
    connect(cmdSektion, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdSektion_Click(); }));
    // Opens at the narrow width; the frame's share is taken off because setFixedSize sets the
    // client area.
    setFixedSize(ui::twipsToPixels(kStandardWidth - kFrameWidth, kSubClientHeight));
}

void frmSubAuswertung::Form_Load()
{
    RecordDialog::Form_Load();
    // Adding the first entry to an empty combo box selects it. Without the blockers that would run
    // cboUebung_Click, with a query for an exercise nobody chose. They last until the method
    // returns, so the reset to -1 is silent too.
    const QSignalBlocker b1(cboUebung), b2(cboMUebung), b3(cboMerge);
    // Has to be added before the query's rows, since the click handlers, ClearFields and IsBlank
    // all take index 0 for the undefined entry.
    addCoded(cboMUebung, kUndefined, 0);
    for (const db::Row& r : gConnection->query(QStringLiteral(
             "SELECT uebungID, description, Datum FROM uebungen WHERE fremd = 0 ORDER BY description COLLATE VANTREL_SORT"))) {
        addCoded(cboMUebung, NullToText(r.at(1)), r.at(0).toInt());
        // Both lists take the same exercises, those with fremd = 0, but only this one shows the
        // date.
        addCoded(cboUebung, exerciseText(r.at(1), r.at(2), kDateLabel), r.at(0).toInt());
    }
    addCoded(cboMerge, kUndefined, 0);
    for (const db::Row& r : gConnection->query(QStringLiteral(
             "SELECT faktorID, description FROM faktorprofil ORDER BY description COLLATE VANTREL_SORT")))
        addCoded(cboMerge, NullToText(r.at(1)), r.at(0).toInt());
    for (QComboBox* c : {cboUebung, cboMUebung, cboMerge})
        c->setCurrentIndex(-1);

    // The report of the parent profile decides which frames can be used, so m_record must already
    // know its parent when the form loads. The cast holds because the constructor accepts only a
    // clsSubAuswertung.
    m_report = reportOf(static_cast<clsSubAuswertung&>(m_record).parentProfile());
    // The two sets share no value, so at most one of the frames is open: report 4 enables the
    // fields, 3 the translation table, and 1 neither.
    fraGruppen->setEnabled(oneOf(m_report, {0, 4}));
    fraMerge->setEnabled(oneOf(m_report, {2, 3, 5}));
}

void frmSubAuswertung::cboUebung_Click()
{
    // Without a selection the old field list stays, which is what ClearFields counts on when it
    // picks index 0.
    const auto exercise = codeOf(cboUebung);
    if (!exercise)
        return;
    // The fields belong to a single exercise, so the old ones must go, and with them the user's
    // choice of field. The entry with code 0 goes in first and is selected at the end, so a new
    // exercise starts with all its fields.
    cboFeld->clear();
    addCoded(cboFeld, QStringLiteral("(Toutes)"), 0);
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT feldID, Feldname FROM feld WHERE uebungid = ? ORDER BY Feldname COLLATE VANTREL_SORT"),
             {*exercise}))
        addCoded(cboFeld, NullToText(r.at(1)), r.at(0).toInt());
    cboFeld->setCurrentIndex(0);
}

// The table and the attached exercise are only undefined together. With both chosen, setting the
// table to 0 sets the exercise to 0, whose handler sets the table to 0 again; that is no change,
// Qt sends no signal, and the chain ends. An index of -1 resets nothing.
void frmSubAuswertung::cboMerge_Click()
{
    if (cboMerge->currentIndex() == 0)
        cboMUebung->setCurrentIndex(0);
}

// The same link from the other side. Choosing a real exercise leaves the table alone, so the user
// can fill the two lists in turn.
void frmSubAuswertung::cboMUebung_Click()
{
    if (cboMUebung->currentIndex() == 0)
        cboMerge->setCurrentIndex(0);
}

void frmSubAuswertung::chkpro_Click()
{
    if (chkpro->isChecked()) {
        txtpro->setEnabled(true);
    } else {
        // Unticking drops the typed points, so ticking again starts with an empty box.
        txtpro->clear();
        txtpro->setEnabled(false);
    }
}

void frmSubAuswertung::chkSektion_Click()
{
    const bool on = chkSektion->isChecked();
    // Only the access changes; the ticks inside the frames keep their values. chkSekundar sits
    // outside these three frames and isn't affected.
    for (QGroupBox* frame : {fraExtra, fraExtraA, fraExtraB})
        frame->setEnabled(on);
}

void frmSubAuswertung::Check1_Click()
{
    // Check1, Check2 and chkSK exclude one another, yet all three may be off. Unticking the others
    // runs their handlers, which return at once for a box that is off, so nothing bounces back to
    // Check1.
    if (Check1->isChecked()) {
        Check2->setChecked(false);
        chkSK->setChecked(false);
    }
    // Runs on ticking and on unticking, because the two options only apply while Check1 is on.
    Option1->setEnabled(Check1->isChecked());
    Option2->setEnabled(Check1->isChecked());
}

void frmSubAuswertung::Check2_Click()
{
    // Unticking changes nothing else. Without this return, being unticked by Check1 would untick
    // Check1 in turn.
    if (!Check2->isChecked())
        return;
    Check1->setChecked(false);
    chkSK->setChecked(false);
    // If Check1 was on, its handler has already disabled the options; if it was off, no signal
    // came, and these two lines make sure of it.
    Option1->setEnabled(false);
    Option2->setEnabled(false);
}

void frmSubAuswertung::chkSK_Click()
{
    // Works like Check2_Click: the return keeps an untick caused by one of the other boxes from
    // undoing that box.
    if (!chkSK->isChecked())
        return;
    Check1->setChecked(false);
    Check2->setChecked(false);
    Option1->setEnabled(false);
    Option2->setEnabled(false);
}

// Takes the outer width, because centring needs the whole window, while the client area is smaller
// by the frame's share: 5000 outer gives 4910 inside.
void frmSubAuswertung::applyWidth(int outerTwips)
{
    m_width = outerTwips;
    setFixedSize(ui::twipsToPixels(outerTwips - kFrameWidth, kSubClientHeight));
    if (gfrmmirel) {
        const QRect main = gfrmmirel->frameGeometry();
        // Centres the dialog across the main window, reckoned in twips. With the main window at
        // 3000 and 12000 wide, an outer width of 5000 gives 3000 + 6000 - 2500 = 6500. The height
        // on the screen stays as it was, and without a main window only the size changes.
        const double left = ui::pixelsToTwips(main.x()) + ui::pixelsToTwips(main.width()) / 2 - outerTwips / 2.0;
        move(ui::twipsToPixels(left), y());
    }
}

void frmSubAuswertung::cmdSektion_Click()
{
    // The button's caption is the only record of which width is showing, so this text must match
    // the one in the control table and the one set below. The first click finds "&Etendu", widens
    // the dialog and leaves "Standard"; the next click goes back.
    if (cmdSektion->text() == u"&Etendu") {
        applyWidth(kExtendedWidth);
        cmdSektion->setText(QStringLiteral("Standard"));
    } else {
        applyWidth(kStandardWidth);
        cmdSektion->setText(QStringLiteral("&Etendu"));
    }
}
