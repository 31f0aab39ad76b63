/*
 * Edits evaluation profiles: a record class moves one row of auswertung between the database and a
 * dialog, and the dialog keeps its dependent controls consistent. The base editor handles plain
 * texts, numbers and ticks; the lists stored by code or by text are read, cleared and compared
 * here. Choosing a report type enables and presets other controls, and the first age category
 * governs the second, so loading sets the report type first and the second age category last.
 * Saving goes through the profile service for rules and writing, then the evaluation tree and its
 * menu state are refreshed.
 */
#include "records/clsAuswertung.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "evaluation/Counting.h"
#include "evaluation/EvaluationState.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/StatusTexts.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/AuswertungTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

using records::ControlRule;
using records::ControlTable;
using records::Ctl;
using records::Failures;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::ReportType;
using records::ServiceEditor;
using records::addCoded;
using records::clsRecordEditor;
using records::codeOf;
using records::reportRule;
using records::reportRuleControls;
using records::reportTypes;
using records::selectCode;
using records::selectItem;
using records::showSavedNode;
using records::storedCode;

namespace {

const QString kAuswertungTitle = QStringLiteral("Profil d'évaluation");
const QString kAllAges = QStringLiteral("(Toutes les Catégorie d'âge)");

// Null reads as no choice; a code no entry carries leaves the list as it was.
void readCode(QComboBox* list, const db::Value& stored)
{
    // storedCode yields nothing for Null, which is different from code 0: in these lists 0 belongs
    // to a real first entry such as "(Pas défini)".
    if (const auto code = storedCode(stored))
        selectCode(list, *code);
    else
        list->setCurrentIndex(-1);
}

// A list stored by its text: Null reads as no choice; a text no entry has leaves the list as it
// was, or without a choice when `clearUnknown`.
void readText(QComboBox* list, const db::Value& stored, bool clearUnknown)
{
    if (stored.isNullOrEmpty()) {
        list->setCurrentIndex(-1);
        return;
    }
    // The match is exact and case-sensitive, so "typ a" does not find "Typ A". With clearUnknown
    // the -1 of a failed search is passed on and removes the choice; without it the entry chosen
    // before stays.
    const int i = list->findText(stored.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0 || clearUnknown)
        list->setCurrentIndex(i);
}

// The section filter as text on both sides: Null and the first entry (code 0) are "".
QString sectionText(const std::optional<qint64>& code)
{
    // A stored Null and a chosen "(Toutes les sections)" both give "" and compare as equal, while
    // section 7 gives "7". Without this, opening and closing a profile whose section is Null would
    // count as a change.
    return code && *code != 0 ? QString::number(*code) : QString();
}

} // namespace

// Built once and shared by all instances. The first list is handled entirely by the base editor,
// with the defaults for a new profile beside the number fields. A control moved from there to the
// last list also needs its lines in ClearFields, ReadFields and CompareFields. The names,
// including the umlaut in chkMännlich, must match frmAuswertung::controlTable.
const RecordDef& clsAuswertung::recordDef()
{
    static const RecordDef def{
        QStringLiteral("auswertung"), QStringLiteral("auswID"), kAuswertungTitle, QStringLiteral("description"), true,
        {
            {QStringLiteral("txtdescription"), QStringLiteral("description"), FieldKind::Text},
            {QStringLiteral("txtpro"), QStringLiteral("pro"), FieldKind::Number, db::Value(0)},
            {QStringLiteral("cboStreich"), QStringLiteral("streich"), FieldKind::Number, db::Value(0)},
            {QStringLiteral("chkRang"), QStringLiteral("kehren"), FieldKind::Tick},
            {QStringLiteral("chkNull"), QStringLiteral("nullwert"), FieldKind::Tick},
            {QStringLiteral("cboStellen"), QStringLiteral("stellen"), FieldKind::Number, db::Value(0)},
            {QStringLiteral("chkStatistik"), QStringLiteral("statistik"), FieldKind::Tick},
            {QStringLiteral("chkDetail"), QStringLiteral("detail"), FieldKind::Tick},
            {QStringLiteral("txtAbbrechen"), QStringLiteral("abbrechen"), FieldKind::Number, db::Value(99999)},
            {QStringLiteral("chkSumme"), QStringLiteral("showsum"), FieldKind::Tick},
            {QStringLiteral("chkWohnort"), QStringLiteral("wohnort"), FieldKind::Tick},
            {QStringLiteral("chkweiblich"), QStringLiteral("weiblich"), FieldKind::Tick},
            {S("chkMännlich"), QStringLiteral("maennlich"), FieldKind::Tick},
            {QStringLiteral("chkTyp"), QStringLiteral("schtyp"), FieldKind::Tick},
            {QStringLiteral("chkTiefschuss"), QStringLiteral("tiefschuss"), FieldKind::Tick},
        },
        {},
        {},
        // The code lists and the texts whose reading and writing the class does itself.
        {
            {QStringLiteral("cboReport"), QStringLiteral("report"), FieldKind::Choice},
            {QStringLiteral("cboSchuetzen"), QStringLiteral("schuetzen"), FieldKind::Text},
            {QStringLiteral("cboSektion"), QStringLiteral("sektionID"), FieldKind::Choice},
            {QStringLiteral("cboDivisor"), QStringLiteral("divisor"), FieldKind::Choice},
            {QStringLiteral("cboKategorie"), QStringLiteral("kat"), FieldKind::Choice},
            {QStringLiteral("cboTyp"), QStringLiteral("styp"), FieldKind::Text},
            {QStringLiteral("cboPlatz"), QStringLiteral("splatzausw"), FieldKind::Text},
            {QStringLiteral("txtAmt"), QStringLiteral("amt"), FieldKind::Text},
            {QStringLiteral("txtKanton"), QStringLiteral("kanton"), FieldKind::Text},
            {QStringLiteral("txtBezirk"), QStringLiteral("bezirk"), FieldKind::Text},
            {QStringLiteral("cboAlter"), QStringLiteral("alterID"), FieldKind::Choice},
            {QStringLiteral("cboAlterUnd"), QStringLiteral("alteridUnd"), FieldKind::Choice},
        }};
    return def;
}

clsAuswertung::clsAuswertung()
    : ServiceEditor(recordDef())
{
}

// The cast to frmAuswertung holds because createForm makes no other kind of dialog; the const_cast
// lets the const methods reach form().
frmAuswertung& clsAuswertung::dlg() const
{
    return static_cast<frmAuswertung&>(const_cast<clsAuswertung*>(this)->form());
}

// Gathers the whole dialog for the service. Numbers stay as typed text so that the rules can judge
// them, and a coded list without a choice gives an empty optional instead of a code.
auswertung::ProfileValues clsAuswertung::dialogValues() const
{
    const frmAuswertung& f = dlg();
    auswertung::ProfileValues v;
    v.report = codeOf(f.cboReport);
    v.description = f.txtdescription->text();
    v.pro = f.txtpro->text();
    v.streich = f.cboStreich->currentText();
    v.stellen = f.cboStellen->currentText();
    v.abbrechen = f.txtAbbrechen->text();
    v.kehren = f.chkRang->isChecked();
    v.nullwert = f.chkNull->isChecked();
    v.statistik = f.chkStatistik->isChecked();
    v.detail = f.chkDetail->isChecked();
    v.showsum = f.chkSumme->isChecked();
    v.wohnort = f.chkWohnort->isChecked();
    v.weiblich = f.chkweiblich->isChecked();
    v.maennlich = f.chkMaennlich->isChecked();
    v.schtyp = f.chkTyp->isChecked();
    v.tiefschuss = f.chkTiefschuss->isChecked();
    // Without a choice the member keeps its initial state instead of receiving an empty text. The
    // same holds for cboPlatz below.
    if (f.cboSchuetzen->currentIndex() >= 0)
        v.schuetzen = f.cboSchuetzen->currentText();
    v.sektionID = codeOf(f.cboSektion);
    v.divisor = codeOf(f.cboDivisor);
    v.kat = codeOf(f.cboKategorie);
    v.styp = f.cboTyp->currentText();
    if (f.cboPlatz->currentIndex() >= 0)
        v.splatzausw = f.cboPlatz->currentText();
    v.kanton = f.txtKanton->text();
    v.amt = f.txtAmt->text();
    v.bezirk = f.txtBezirk->text();
    v.alterID = codeOf(f.cboAlter);
    v.alteridUnd = codeOf(f.cboAlterUnd);
    return v;
}

QStringList clsAuswertung::serviceRules(const auswertung::ProfileValues& values, qint64 ownId)
{
    return auswertung::profileRuleFailures(*gConnection, values, ownId);
}

SaveResult clsAuswertung::serviceSave(const auswertung::ProfileValues& values, qint64 ownId)
{
    return auswertung::saveProfile(*gConnection, values, ownId, ui::Ui().now());
}

void clsAuswertung::IsBlank()
{
    // The presets of a new profile count as entries: a new profile is always checked.
    m_isBlank = false;
}

// Puts the dialog into the state of a new profile. The order matters: presets of the report type
// come first, then the defaults, then the age categories, whose second list depends on the first.
void clsAuswertung::ClearFields()
{
    frmAuswertung& f = dlg();
    // The report type first: its rules preset controls that the defaults below then set.
    if (f.cboReport->currentIndex() == 0)
        f.cboReport_Click();
    else
        f.cboReport->setCurrentIndex(0);
    clsRecordEditor::ClearFields();
    f.cboSchuetzen->setCurrentIndex(0);
    f.cboSektion->setCurrentIndex(0);
    f.cboDivisor->setCurrentIndex(0);
    f.cboKategorie->setCurrentIndex(0);
    f.cboTyp->setCurrentIndex(0);
    f.cboPlatz->setCurrentIndex(0);
    f.txtAmt->clear();
    f.txtKanton->clear();
    f.txtBezirk->clear();
    f.cboAlter->setCurrentIndex(0);
    // Called by hand for the same reason: when the first entry was already chosen, no signal has
    // come, and cboAlterUnd might still be enabled.
    f.cboAlter_Click();
    f.cboAlterUnd->setCurrentIndex(0);
}

// Shows the stored row. A value that no list entry matches is treated differently per control, and
// a difference that results from it is picked up by CompareFields.
void clsAuswertung::ReadFields()
{
    frmAuswertung& f = dlg();
    // The report type first, the first age category before the second: each presets others.
    readCode(f.cboReport, column(QStringLiteral("report")));
    // The base fields follow the report type, so stored texts and ticks replace whatever its rules
    // have just preset.
    clsRecordEditor::ReadFields();
    readText(f.cboSchuetzen, column(QStringLiteral("schuetzen")), false);
    // The first entry is set beforehand because selectCode leaves the list as it was for an
    // unknown code. A Null section or one that has since been deleted therefore shows "(Toutes les
    // sections)".
    f.cboSektion->setCurrentIndex(0);
    if (const auto sektion = storedCode(column(QStringLiteral("sektionID"))))
        selectCode(f.cboSektion, *sektion);
    readCode(f.cboDivisor, column(QStringLiteral("divisor")));
    readCode(f.cboKategorie, column(QStringLiteral("kat")));
    readText(f.cboTyp, column(QStringLiteral("styp")), false);
    // The places come from existing results, so a stored place may be missing from the list. It is
    // then shown as no choice, rather than keeping an entry that belongs to another profile.
    readText(f.cboPlatz, column(QStringLiteral("splatzausw")), true);
    f.txtAmt->setText(NullToText(column(QStringLiteral("amt"))));
    f.txtKanton->setText(NullToText(column(QStringLiteral("kanton"))));
    f.txtBezirk->setText(NullToText(column(QStringLiteral("bezirk"))));
    readCode(f.cboAlter, column(QStringLiteral("alterID")));
    // Settles cboAlterUnd even when the index of cboAlter did not change and no signal came. It
    // must run before the second category is read, because with no first category it sets that
    // list back to its first entry.
    f.cboAlter_Click();
    readCode(f.cboAlterUnd, column(QStringLiteral("alteridUnd")));
}

// Compares the dialog with the stored row and only ever raises the flags. Coded lists are compared
// as optionals: Null and no choice are equal, but Null and code 0 differ, except for the section.
void clsAuswertung::CompareFields()
{
    clsRecordEditor::CompareFields();
    const frmAuswertung& f = dlg();
    // Turns Null into "", so that an empty text field matches a Null column.
    auto text = [this](const QString& name) { return NullToText(column(name)); };
    // A different report type is noted in a flag of its own besides the general one.
    if (codeOf(f.cboReport) != storedCode(column(QStringLiteral("report")))) {
        m_isChanged = true;
        m_reportChanged = true;
    }
    // A list without a choice has an empty current text and so equals a stored Null. If a stored
    // place is no longer in cboPlatz, the text is "" against the stored name, and the profile
    // counts as changed.
    if (f.cboSchuetzen->currentText() != text(QStringLiteral("schuetzen"))
        || sectionText(codeOf(f.cboSektion)) != sectionText(storedCode(column(QStringLiteral("sektionID"))))
        || codeOf(f.cboDivisor) != storedCode(column(QStringLiteral("divisor")))
        || codeOf(f.cboKategorie) != storedCode(column(QStringLiteral("kat")))
        || f.cboTyp->currentText() != text(QStringLiteral("styp"))
        || f.cboPlatz->currentText() != text(QStringLiteral("splatzausw"))
        || f.txtAmt->text() != text(QStringLiteral("amt")) || f.txtKanton->text() != text(QStringLiteral("kanton"))
        || f.txtBezirk->text() != text(QStringLiteral("bezirk"))
        || codeOf(f.cboAlter) != storedCode(column(QStringLiteral("alterID")))
        || codeOf(f.cboAlterUnd) != storedCode(column(QStringLiteral("alteridUnd"))))
        m_isChanged = true;
}

void clsAuswertung::Validate(Failures& failures)
{
    // The service's rules run first, because the notice below is shown only when they found
    // nothing to refuse.
    ServiceEditor::Validate(failures);
    // Told before anything is written when the person changed the type shown; the save itself
    // drops the rules without a word. (A type another station changed meanwhile is taken into the
    // dialog before the save, which then changes nothing of it.)
    if (!failures.any() && !isNewRecord() && dialogValues().report != storedCode(column(QStringLiteral("report"))))
        ui::Ui().msgBox(S("Attention, la définition du classement a été réduite!"), ui::Icon::Information);
}

std::unique_ptr<RecordDialog> clsAuswertung::createForm()
{
    return std::make_unique<frmAuswertung>(*this);
}

void clsAuswertung::refreshAfterWrite(bool isNew, qint64 id)
{
    // Only saving an existing profile sets currentAuswID to zero; adding one leaves it alone.
    if (!isNew)
        currentAuswID = 0;
    // Without a main window there is no tree to update, but the menu state is still set
    // afterwards.
    if (gfrmmirel)
        showSavedNode(gfrmmirel->treAuswertung, isNew, mainwindow::rows::evaluations(*gConnection, id));
    MenuStateAuswertung();
}

void clsAuswertung::refreshWithoutWrite()
{
    MenuStateAuswertung();
}

// ---- frmAuswertung ------------------------------------------------------------------------------

const ControlTable& frmAuswertung::controlTable()
{
    // The upper bound is included: numbers(4) gives the five texts "0" to "4", and numbers(10)
    // gives eleven.
    auto numbers = [](int last) {
        QStringList out;
        for (int i = 0; i <= last; ++i)
            out << QString::number(i);
        return out;
    };
    // Describes the controls that the base dialog creates and the constructor then looks up by
    // name. The entries of cboSchuetzen and cboTyp are stored in the database as their text, so
    // rewording one would leave existing profiles with a value that no longer matches. Lists given
    // without entries here are filled in the constructor or in Form_Load.
    static const ControlTable table = {
        {QStringLiteral("fraDarstellung"), Ctl::Frame, S("Représentation")},
        {QStringLiteral("cboReport"), Ctl::DropList, QStringLiteral("Type de rapport"), QStringLiteral("fraDarstellung")},
        {QStringLiteral("txtdescription"), Ctl::Text, QStringLiteral("Descriptif"), QStringLiteral("fraDarstellung"), 50},
        {QStringLiteral("cboStreich"), Ctl::ComboText, S("Nombre de résultats tracés"), QStringLiteral("fraDarstellung"), 0,
         {}, numbers(10)},
        {QStringLiteral("txtpro"), Ctl::Text, S("Pourcentage des résultants tracés"), QStringLiteral("fraDarstellung")},
        {QStringLiteral("cboStellen"), Ctl::ComboText, S("Nombre de chiffres après la virgule"),
         QStringLiteral("fraDarstellung"), 0, {}, numbers(4)},
        {QStringLiteral("cboDivisor"), Ctl::DropList, S("Dividende / résultants"), QStringLiteral("fraDarstellung")},
        {QStringLiteral("txtAbbrechen"), Ctl::Text, S("Classement à calculer par"), QStringLiteral("fraDarstellung")},
        {QStringLiteral("lblResultate"), Ctl::Label, S("résultats"), QStringLiteral("fraDarstellung"), 0, {}, {}, true},
        {QStringLiteral("chkStatistik"), Ctl::Check, S("Rapport statistique"), QStringLiteral("fraDarstellung")},
        {QStringLiteral("chkDetail"), Ctl::Check, S("Informations en détail insérer"), QStringLiteral("fraDarstellung"),
         0, {}, {}, true},
        {QStringLiteral("chkRang"), Ctl::Check, S("Inverser classement"), QStringLiteral("fraDarstellung")},
        {QStringLiteral("chkNull"), Ctl::Check, S("Résultats valeur zero à supprimer"), QStringLiteral("fraDarstellung"),
         0, {}, {}, true},
        {QStringLiteral("chkSumme"), Ctl::Check, S("Résultat total"), QStringLiteral("fraDarstellung")},
        {QStringLiteral("chkWohnort"), Ctl::Check, S("Localité"), QStringLiteral("fraDarstellung"), 0, {}, {}, true},
        {QStringLiteral("chkTyp"), Ctl::Check, S("Type d'tireur"), QStringLiteral("fraDarstellung")},
        {QStringLiteral("chkTiefschuss"), Ctl::Check, S("Tir de bas"), QStringLiteral("fraDarstellung"), 0, {}, {}, true},
        {QStringLiteral("fraAuswahl"), Ctl::Frame, S("Sélection")},
        {QStringLiteral("cboSchuetzen"), Ctl::DropList, S("Tireurs"), QStringLiteral("fraAuswahl"), 0, {},
         {S("(Tous les tireurs)"), S("Jeunes tireurs"), S("Tireurs licenciés"), S("Tireurs non licenciés"),
          S("Tireurs hors société"), S("Membres de sociétés")}},
        {QStringLiteral("lblSexe"), Ctl::Label, S("Sexe"), QStringLiteral("fraAuswahl")},
        {QStringLiteral("chkweiblich"), Ctl::Check, S("Féminin"), QStringLiteral("fraAuswahl"), 0, {}, {}, true},
        {S("chkMännlich"), Ctl::Check, S("Masculin"), QStringLiteral("fraAuswahl"), 0, {}, {}, true},
        {QStringLiteral("cboTyp"), Ctl::DropList, S("Type de tireur"), QStringLiteral("fraAuswahl"), 0, {},
         {S("(Pas défini)"), S("Typ A"), S("Typ B"), S("Typ C"), S("Typ D"), S("Typ E"), S("Typ F"), S("Typ G"),
          S("Cours 0"), S("Cours 1"), S("Cours 2"), S("Cours 3"), S("Cours 4")}},
        {QStringLiteral("cboAlter"), Ctl::DropList, S("Catégorie d'âge"), QStringLiteral("fraAuswahl")},
        {QStringLiteral("lblOder"), Ctl::Label, S("ou"), QStringLiteral("fraAuswahl"), 0, {}, {}, true},
        {QStringLiteral("cboAlterUnd"), Ctl::DropList, {}, QStringLiteral("fraAuswahl"), 0, {}, {}, true},
        {QStringLiteral("cboSektion"), Ctl::DropList, S("Section"), QStringLiteral("fraAuswahl")},
        {QStringLiteral("cboKategorie"), Ctl::DropList, S("Catégorie d'arme"), QStringLiteral("fraAuswahl")},
        {QStringLiteral("cboPlatz"), Ctl::DropList, S("Place de tir"), QStringLiteral("fraAuswahl")},
        {QStringLiteral("txtKanton"), Ctl::Text, S("Canton"), QStringLiteral("fraAuswahl"), 50},
        {QStringLiteral("txtBezirk"), Ctl::Text, S("Région"), QStringLiteral("fraAuswahl"), 50, {}, {}, true},
        {QStringLiteral("txtAmt"), Ctl::Text, S("Secteur"), QStringLiteral("fraAuswahl"), 50, {}, {}, true},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

// Looks up the controls, fills the two lists that need no database and connects the handlers last,
// so that filling does not trigger them.
frmAuswertung::frmAuswertung(clsAuswertung& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmAuswertung"));
    setWindowTitle(kAuswertungTitle);
    // Each name must be spelled as in controlTable, and the type asked for must fit the kind of
    // control given there.
    cboReport = get<QComboBox>(QStringLiteral("cboReport"));
    txtdescription = get<QLineEdit>(QStringLiteral("txtdescription"));
    cboStreich = get<QComboBox>(QStringLiteral("cboStreich"));
    txtpro = get<QLineEdit>(QStringLiteral("txtpro"));
    cboStellen = get<QComboBox>(QStringLiteral("cboStellen"));
    cboDivisor = get<QComboBox>(QStringLiteral("cboDivisor"));
    txtAbbrechen = get<QLineEdit>(QStringLiteral("txtAbbrechen"));
    chkStatistik = get<QCheckBox>(QStringLiteral("chkStatistik"));
    chkDetail = get<QCheckBox>(QStringLiteral("chkDetail"));
    chkRang = get<QCheckBox>(QStringLiteral("chkRang"));
    chkNull = get<QCheckBox>(QStringLiteral("chkNull"));
    chkSumme = get<QCheckBox>(QStringLiteral("chkSumme"));
    chkWohnort = get<QCheckBox>(QStringLiteral("chkWohnort"));
    chkTyp = get<QCheckBox>(QStringLiteral("chkTyp"));
    chkTiefschuss = get<QCheckBox>(QStringLiteral("chkTiefschuss"));
    cboSchuetzen = get<QComboBox>(QStringLiteral("cboSchuetzen"));
    chkweiblich = get<QCheckBox>(QStringLiteral("chkweiblich"));
    chkMaennlich = get<QCheckBox>(S("chkMännlich"));
    cboTyp = get<QComboBox>(QStringLiteral("cboTyp"));
    cboAlter = get<QComboBox>(QStringLiteral("cboAlter"));
    cboAlterUnd = get<QComboBox>(QStringLiteral("cboAlterUnd"));
    cboSektion = get<QComboBox>(QStringLiteral("cboSektion"));
    cboKategorie = get<QComboBox>(QStringLiteral("cboKategorie"));
    cboPlatz = get<QComboBox>(QStringLiteral("cboPlatz"));
    txtKanton = get<QLineEdit>(QStringLiteral("txtKanton"));
    txtBezirk = get<QLineEdit>(QStringLiteral("txtBezirk"));
    txtAmt = get<QLineEdit>(QStringLiteral("txtAmt"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));

    for (const ReportType& t : reportTypes())
        addCoded(cboReport, t.label, t.code);
    // The position in this list is the code that is stored: "Le meilleur résultat" is 3, for
    // example. New entries belong at the end, as one put in between would change the meaning of
    // saved profiles.
    const QStringList divisors = {S("(Pas défini)"), S("Nombre de programmes de tir"),
                                  S("Nombre de programmes de tir - Nombre de résultats de tir"),
                                  S("Le meilleur résultat"), S("Nombre de totaux")};
    for (int i = 0; i < divisors.size(); ++i)
        addCoded(cboDivisor, divisors[i], i);
    // A combo box selects its first entry by itself when it is filled, so the choice is taken away
    // again. The first report type chosen later then counts as a change and runs cboReport_Click.
    cboReport->setCurrentIndex(-1);
    cboDivisor->setCurrentIndex(-1);

    // The handlers react to changes made by code as well as by the user, which is why loading a
    // record has to follow a fixed order.
    connect(cboReport, &QComboBox::currentIndexChanged, this, mainwindow::guarded([this] { cboReport_Click(); }));
    connect(cboAlter, &QComboBox::currentIndexChanged, this, mainwindow::guarded([this] { cboAlter_Click(); }));
    connect(chkweiblich, &QCheckBox::toggled, this, mainwindow::guarded([this] { chkweiblich_Click(); }));
    connect(chkMaennlich, &QCheckBox::toggled, this, mainwindow::guarded([this] { chkMaennlich_Click(); }));
}

// Fills the lists that depend on the database. This must happen before the record class reads or
// clears its fields, because selecting a code or text needs the entries to be there.
void frmAuswertung::Form_Load()
{
    RecordDialog::Form_Load();
    // Adding the first entry to an empty list selects it and emits a signal. Blocking both age
    // lists keeps cboAlter_Click from running while they are only partly filled; the blockers last
    // until the method ends.
    const QSignalBlocker b1(cboAlter), b2(cboAlterUnd);
    // Weapon categories, each as "only" and as "all but" (the latter where its code reads back).
    const std::vector<db::Row> categories = gConnection->query(QStringLiteral(
        "SELECT kategorie, KategorieID FROM kategorie WHERE schtyp = 0 ORDER BY kategorie COLLATE VANTREL_SORT"));
    // Code 0 means no filter. Each weapon category then appears once through katOnly, and a second
    // time with "<>" through katAllBut.
    addCoded(cboKategorie, S("(Pas défini)"), 0);
    for (const db::Row& r : categories)
        addCoded(cboKategorie, S("Catégorie ") + NullToText(r.at(0)), evaluation::katOnly(int(r.at(1).toInt())));
    // katAllBut returns an empty optional for a category it cannot encode, and that category gets
    // no "all but" entry. The second loop keeps all the "<>" entries together after the plain
    // ones.
    for (const db::Row& r : categories)
        if (const auto code = evaluation::katAllBut(int(r.at(1).toInt())))
            addCoded(cboKategorie, S("<> Catégorie ") + NullToText(r.at(0)), *code);

    addCoded(cboSektion, S("(Toutes les sections)"), 0);
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT sektionID, description FROM sektion ORDER BY description COLLATE VANTREL_SORT")))
        addCoded(cboSektion, NullToText(r.at(1)), r.at(0).toInt());

    // The places are the distinct values found in punkte, so a place without results is not
    // offered. They carry no code, because the profile stores the text.
    cboPlatz->addItem(S("(Toutes les places de tir)"));
    for (const db::Row& r : gConnection->query(QStringLiteral(
             "SELECT splatz FROM punkte WHERE splatz IS NOT NULL GROUP BY splatz ORDER BY splatz COLLATE VANTREL_SORT")))
        cboPlatz->addItem(NullToText(r.at(0)));

    // Both age lists get the same entries in the same order, headed by code 0 for all ages.
    addCoded(cboAlterUnd, kAllAges, 0);
    addCoded(cboAlter, kAllAges, 0);
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT alterID, description FROM altersstufen ORDER BY description COLLATE VANTREL_SORT"))) {
        addCoded(cboAlterUnd, NullToText(r.at(1)), r.at(0).toInt());
        addCoded(cboAlter, NullToText(r.at(1)), r.at(0).toInt());
    }
    // No entry is chosen: the record class chooses them.
    for (QComboBox* c : {cboKategorie, cboSektion, cboPlatz, cboAlter, cboAlterUnd})
        c->setCurrentIndex(-1);
}

// Applies the rules of the chosen report type to each control that has one: first whether it is
// enabled, then its preset value. Presets overwrite what was entered, so ReadFields calls for the
// stored values only after this has run.
void frmAuswertung::cboReport_Click()
{
    const auto code = codeOf(cboReport);
    // Nothing is chosen while the lists are being prepared or after a Null report type; the
    // controls then stay as they are.
    if (!code)
        return;
    for (const QString& name : reportRuleControls()) {
        const ControlRule rule = reportRule(name, int(*code));
        QWidget* w = control(name);
        // Keep leaves the enabled state that an earlier report type has set; only On and Off
        // change it.
        if (rule.enable != ControlRule::Enable::Keep)
            w->setEnabled(rule.enable == ControlRule::Enable::On);
        switch (rule.preset) {
        case ControlRule::Preset::None:
            break;
        case ControlRule::Preset::First:
            if (auto* c = qobject_cast<QComboBox*>(w)) {
                // The preset is made without signals, so a handler that depends on this list has
                // to be called explicitly, as is done for cboAlter below.
                const QSignalBlocker block(c);
                c->setCurrentIndex(0);
            }
            break;
        case ControlRule::Preset::Clear:
            // Unticking does emit a signal, but the handlers of the two sex boxes act only on a
            // box that is ticked, so nothing follows from it.
            if (auto* b = qobject_cast<QCheckBox*>(w))
                b->setChecked(false);
            break;
        case ControlRule::Preset::Empty:
        case ControlRule::Preset::Text:
            // The same rule can meet a text field or an editable list, and the type of the control
            // decides how the text is put in.
            if (auto* t = qobject_cast<QLineEdit*>(w))
                t->setText(rule.text);
            else if (auto* c = qobject_cast<QComboBox*>(w))
                c->setEditText(rule.text);
            break;
        }
        // Makes up for the blocked signal. With cboAlter on its first entry the code is 0, so
        // cboAlterUnd goes to its first entry and is disabled.
        if (name == u"cboAlter" && rule.preset == ControlRule::Preset::First)
            cboAlter_Click();
    }
}

// The second age category only makes sense beside a first one. With code 12 in cboAlter the second
// list is enabled and keeps its choice; with code 0 or no choice it is reset and disabled, so that
// no hidden second filter is saved.
void frmAuswertung::cboAlter_Click()
{
    const auto code = codeOf(cboAlter);
    if (code && *code > 0) {
        cboAlterUnd->setEnabled(true);
    } else {
        const QSignalBlocker block(cboAlterUnd);
        cboAlterUnd->setCurrentIndex(0);
        cboAlterUnd->setEnabled(false);
    }
}

void frmAuswertung::chkweiblich_Click()
{
    // The two boxes exclude each other, though both may be off. Ticking this one while the other
    // is ticked unticks the other, whose handler then finds itself unticked and does nothing, so
    // the calls do not go round in circles.
    if (chkweiblich->isChecked())
        chkMaennlich->setChecked(false);
}

void frmAuswertung::chkMaennlich_Click()
{
    if (chkMaennlich->isChecked())
        chkweiblich->setChecked(false);
}

// Adds to the base's save a refresh of the evaluation tree, and passes on the base's refusal
// before touching the main window.
bool frmAuswertung::saveOnClose()
{
    if (!RecordDialog::saveOnClose())
        return false;
    if (gfrmmirel) {
        QTreeWidget* tree = gfrmmirel->treAuswertung;
        // Counted after the save, so a profile just added is included. When it is the only node it
        // gets selected, since there is no other to choose from; with several nodes the selection
        // is left alone.
        const int nodes = mainwindow::itemCount(tree);
        if (nodes == 1)
            selectItem(tree, tree->topLevelItem(0));
        // An empty tree has no evaluation whose status could be shown.
        if (nodes >= 1)
            ShowStatusAuswertung();
    }
    return true;
}
