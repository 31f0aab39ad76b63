/*
 * Edits one row of `uebungen` in a dialog and brings the main window and the shooting year into
 * line after a save. ReadFields puts the stored row into the controls, and dialogValues gathers
 * them back into one ExerciseValues, which the comparison, the rule check and the save all work
 * on. A stored id that its list doesn't offer is held beside the list in a kept value, so it
 * survives an edit of other fields. Choosing a programme or a target runs handlers that change
 * further controls, so the order in which fields are set matters. The year outcome of a save
 * travels through m_year to the refresh.
 */
#include "records/clsUebung.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/DateInput.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StatusTexts.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/ExerciseState.h"
#include "records/frmInfoAlter.h"
#include "services/AgeRecount.h"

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
using records::RecordDef;
using records::RecordDialog;
using records::ServiceEditor;
using records::showSavedListItem;
using exercise::ExerciseValues;

namespace {

const QString kUebungTitle = QStringLiteral("Profil de programme de tir");
const QString kEtendu = QStringLiteral("&Etendu");
const QString kStandard = QStringLiteral("&Standard");
constexpr int kExerciseImage = 21;

// Appends without clearing, so a caller can put its own first entry in front and must empty a list
// it refills. The id goes in as a qlonglong, the same type chooseStored searches for and idOf
// reads back.
void fillUebung(QComboBox* list, const std::vector<exercise::Entry>& entries)
{
    for (const exercise::Entry& e : entries)
        list->addItem(e.text, QVariant(qlonglong(e.id)));
}

// A chosen entry wins over the kept id, and the kept id wins over `none`. With nothing chosen and
// 7 kept the result is 7; with nothing kept either it is `none`, which callers set to 0 or -1
// depending on the field.
qint64 idOf(const QComboBox* list, const std::optional<qint64>& kept, qint64 none)
{
    if (list->currentIndex() >= 0)
        return list->currentData().toLongLong();
    return kept.value_or(none);
}

// An invalid date, such as a row without one, gives an empty box.
QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

const RecordDef& clsUebung::recordDef()
{
    // The fields are read and written as the save service's values, not through a field table.
    static const RecordDef def{QStringLiteral("uebungen"), QStringLiteral("uebungID"), kUebungTitle,
                                 QStringLiteral("description"), true, {}, {}, {},
                                 {
                                     {QStringLiteral("txtDatum"), QStringLiteral("Datum"), FieldKind::Text},
                                     {QStringLiteral("cboProgramm"), QStringLiteral("progID"), FieldKind::Choice},
                                     {QStringLiteral("txtDescription"), QStringLiteral("description"), FieldKind::Text},
                                     {QStringLiteral("txtPlatz"), QStringLiteral("platz"), FieldKind::Text},
                                     {QStringLiteral("cboVerteil"), QStringLiteral("vTabelle"), FieldKind::Choice},
                                     {QStringLiteral("chkVerweigern"), QStringLiteral("verweigern"), FieldKind::Tick},
                                     {QStringLiteral("chkMStandb"), QStringLiteral("mfach"), FieldKind::Tick},
                                     {QStringLiteral("optIntern"), QStringLiteral("aktiv"), FieldKind::Option},
                                     {QStringLiteral("optExtern"), QStringLiteral("fremd"), FieldKind::Option},
                                     {QStringLiteral("cboFremd"), QStringLiteral("fremdUebungID"), FieldKind::Choice},
                                     {QStringLiteral("cboVorlage"), QStringLiteral("fremdprogID"), FieldKind::Choice},
                                     {QStringLiteral("cboVerfahren"), QStringLiteral("verfahren"), FieldKind::Text},
                                 }};
    return def;
}

clsUebung::clsUebung()
    : ServiceEditor(recordDef())
{
}

// form() isn't const, hence the const_cast for const callers such as dialogValues. The downcast
// holds because createForm makes a frmUebung.
frmUebung& clsUebung::dlg() const
{
    return static_cast<frmUebung&>(const_cast<clsUebung*>(this)->form());
}

// Import mode ends before the record is looked up; ShootingYearAfterSave holds back its message
// while that flag is set.
void clsUebung::Finden(qint64 id)
{
    gImportMode = false;
    ServiceEditor::Finden(id);
}

std::unique_ptr<RecordDialog> clsUebung::createForm()
{
    return std::make_unique<frmUebung>(*this);
}

ExerciseValues clsUebung::dialogValues() const
{
    const frmUebung& f = dlg();
    ExerciseValues v;
    // Text that can't be read as a date becomes an invalid QDate, the same as an empty box.
    // IsBlank and CompareFields therefore look at the text as well.
    v.datum = ReadDateText(f.txtDatum->text()).value_or(QDate());
    v.progID = idOf(f.cboProgramm, f.keptProgramm, 0);
    v.description = f.txtDescription->text();
    v.platz = f.txtPlatz->text();
    v.vTabelle = idOf(f.cboVerteil, f.keptVerteil, 0);
    v.verweigern = f.chkVerweigern->isChecked();
    v.mfach = f.chkMStandb->isChecked();
    v.aktiv = f.optIntern->isChecked();
    v.fremd = f.optExtern->isChecked();
    // The target is optional, so idOf doesn't fit: with no entry chosen and nothing kept it stays
    // without a value. The list's first entry gives -1, which is a value.
    if (f.cboFremd->currentIndex() >= 0)
        v.fremdUebungID = f.cboFremd->currentData().toLongLong();
    else
        v.fremdUebungID = f.keptFremd;
    // Here "none" is -1, while the programme and the prize table use 0.
    v.fremdprogID = idOf(f.cboVorlage, f.keptVorlage, -1);
    // The procedure is stored as its text, not as an id, and has no kept value.
    v.verfahren = f.cboVerfahren->currentIndex() >= 0 ? f.cboVerfahren->currentText() : QString();
    return v;
}

QStringList clsUebung::serviceRules(const ExerciseValues& values, qint64 ownId)
{
    return exercise::ruleFailures(*gConnection, values, ownId);
}

SaveResult clsUebung::serviceSave(const ExerciseValues& values, qint64 ownId)
{
    // Each save starts from a fresh YearMove, so the outcome of an earlier save can't reach
    // refreshAfterWrite.
    m_year = YearMove();
    return exercise::saveExercise(*gConnection, values, ownId, ui::Ui().now(), &m_year);
}

void clsUebung::IsBlank()
{
    // A date box holding text counts, even when the text is no date.
    if (!dlg().txtDatum->text().isEmpty() || dialogValues() != ExerciseValues{})
        m_isBlank = false;
}

void clsUebung::CompareFields()
{
    // Compares whole value sets and only ever raises m_isChanged; it doesn't lower it.
    const ExerciseValues stored = exercise::exerciseValues(shownRow());
    ExerciseValues shown = dialogValues();
    // The target counts only while an entry of its list is chosen.
    if (!shown.fremdUebungID)
        shown.fremdUebungID = stored.fremdUebungID;
    // Two invalid dates compare equal. With no date stored and "abc" typed, the value sets match,
    // and only the test of the box's text marks the record as changed.
    const frmUebung& f = dlg();
    if (shown != stored || (!shown.datum.isValid() && !f.txtDatum->text().isEmpty()))
        m_isChanged = true;
}

void clsUebung::ClearFields()
{
    frmUebung& f = dlg();
    // Reset by hand because currentIndexChanged fires only on a real change: a list already at -1
    // would keep its old id.
    f.keptProgramm = f.keptVerteil = f.keptFremd = f.keptVorlage = std::nullopt;
    f.cboProgramm->setCurrentIndex(-1);
    f.txtDatum->clear();
    f.txtDescription->clear();
    f.txtPlatz->clear();
    f.cboVerteil->setCurrentIndex(f.cboVerteil->count() > 0 ? 0 : -1);
    f.chkVerweigern->setChecked(false);
    f.chkMStandb->setChecked(false);
    f.optIntern->setChecked(true);
    // Going to the first entry can run cboFremd_Click, which empties cboVorlage and drops the
    // procedure.
    f.cboFremd->setCurrentIndex(f.cboFremd->count() > 0 ? 0 : -1);
    f.cboVorlage->setCurrentIndex(-1);
    f.cboVerfahren->setCurrentIndex(-1);
}

// The order counts. Choosing the programme can switch the options and clear the foreign fields, so
// it comes before them; choosing the target refills cboVorlage and may clear the procedure, so it
// comes before both.
void clsUebung::ReadFields()
{
    frmUebung& f = dlg();
    const ExerciseValues v = exercise::exerciseValues(shownRow());
    f.txtDatum->setText(dateText(v.datum));
    f.chooseStored(f.cboProgramm, v.progID, f.keptProgramm);
    f.chooseStored(f.cboVerteil, v.vTabelle, f.keptVerteil);
    f.txtDescription->setText(v.description);
    // The stored kind is shown, whatever the programme's passages say.
    f.optIntern->setChecked(v.aktiv);
    // When both flags are stored, the foreign option wins, since checking it unchecks the other.
    if (v.fremd)
        f.optExtern->setChecked(true);
    else if (!v.aktiv) {
        // Qt ignores unchecking the checked button of an auto-exclusive group, so exclusivity is
        // lifted for the moment it takes to clear this one.
        f.optIntern->setAutoExclusive(false);
        f.optIntern->setChecked(false);
        f.optIntern->setAutoExclusive(true);
    }
    // A missing target is looked up as -1, the id of the list's first entry, so that entry is
    // chosen.
    f.chooseStored(f.cboFremd, v.fremdUebungID.value_or(-1), f.keptFremd);
    f.chooseStored(f.cboVorlage, v.fremdprogID, f.keptVorlage);
    f.cboVerfahren->setCurrentIndex(v.verfahren.isEmpty() ? -1 : f.cboVerfahren->findText(v.verfahren));
    f.txtPlatz->setText(v.platz);
    f.chkVerweigern->setChecked(v.verweigern);
    f.chkMStandb->setChecked(v.mfach);
}

void clsUebung::refreshAfterWrite(bool isNew, qint64 id)
{
    exerciseSaved(isNew, id, m_year);
}

// ---- the main window after a save

void exerciseSaved(bool isNew, qint64 id, const YearMove& year)
{
    // Without a main window the list and tree work is skipped, but the shooting year below is
    // still taken over.
    frmmirel* w = gfrmmirel;
    if (w) {
        QTreeWidget* list = w->lstUebung;
        showSavedListItem(list, isNew, mainwindow::rows::exercise(*gConnection, id), kExerciseImage);
        // A new exercise has the years and groups loaded again and becomes the current one. A
        // changed one leaves the current exercise as it is and only rewords its nodes in the
        // evaluation tree, if that tree has any.
        if (isNew) {
            LoadJahre();
            if (list->topLevelItemCount() > 0) {
                LoadGruppen(id);
                MenuStateGruppen();
            }
            gAktUebungID = long(id);
        } else if (w->treAuswertung->topLevelItemCount() > 0) {
            // The profiles that count this exercise name it with its date as the editor words it ("de tir",
            // the date as stored), unlike the tree's loader, until the tree is loaded again.
            for (const db::Row& l : gConnection->query(
                     QStringLiteral("SELECT s.subID, u.description, u.Datum FROM subauswertung s "
                                    "INNER JOIN uebungen u ON u.uebungID = s.uebungID WHERE s.uebungID = ?"),
                     {id}))
                if (QTreeWidgetItem* node = mainwindow::findNode(
                        w->treAuswertung, mainwindow::nodeKey(mainwindow::keys::Suba, l.at(0).toInt())))
                    node->setText(0, NullToText(l.at(1)) + QStringLiteral(" (Date de tir: ") + NullToText(l.at(2))
                                         + QStringLiteral(")"));
        }
        MenuStateUebung();
    }
    ShootingYearAfterSave(year);
}

void ShootingYearAfterSave(const YearMove& year)
{
    // Import mode silences only the message; the year itself is taken over either way.
    if (year.severalYears && !gImportMode)
        ui::Ui().msgBox(exercise::severalYearsMessage(year.after), ui::Icon::Information);
    takeShootingYear(year);
}

void takeShootingYear(const YearMove& year)
{
    // No write went through: the year stays as this station holds it.
    if (year.after == 0)
        return;
    // The year is set before the recount is reported, and the report comes only if the year really
    // moved.
    gSchiessjahr = long(year.after);
    if (year.moved())
        reportRecount(year.unplaced);
}

// ---- frmUebung ----------------------------------------------------------------------------------

const ControlTable& frmUebung::controlTable()
{
    // Only cboVerfahren gets its entries from this table. Form_Load fills the other lists, except
    // cboVorlage, whose entries depend on the chosen target.
    static const ControlTable table = {
        {QStringLiteral("fraUebung"), Ctl::Frame, QStringLiteral("Caractéristiques")},
        {QStringLiteral("cboProgramm"), Ctl::DropList, QStringLiteral("Profil de document"), QStringLiteral("fraUebung")},
        {QStringLiteral("txtDatum"), Ctl::Text, QStringLiteral("Date de l'exercice"), QStringLiteral("fraUebung")},
        {QStringLiteral("txtDescription"), Ctl::Text, QStringLiteral("Descriptif"), QStringLiteral("fraUebung"), 40},
        {QStringLiteral("txtPlatz"), Ctl::Text, QStringLiteral("Place de tir"), QStringLiteral("fraUebung"), 40},
        {QStringLiteral("cboVerteil"), Ctl::DropList, QStringLiteral("Tableau de répartition directe"), QStringLiteral("fraUebung")},
        {QStringLiteral("chkVerweigern"), Ctl::Check, QStringLiteral("Refuser l'entrée de résultats"), QStringLiteral("fraUebung")},
        {QStringLiteral("chkMStandb"), Ctl::Check, QStringLiteral("Entrée de résultats multiples"), QStringLiteral("fraUebung")},
        {QStringLiteral("fraAnwenden"), Ctl::Frame, QStringLiteral("Anwenden")},
        {QStringLiteral("optIntern"), Ctl::Option, QStringLiteral("Profil de tir actif"), QStringLiteral("fraAnwenden")},
        {QStringLiteral("optExtern"), Ctl::Option, QStringLiteral("Profil de tir étranger"), QStringLiteral("fraAnwenden")},
        {QStringLiteral("fraExtern"), Ctl::Frame, QStringLiteral("Profil de tir étranger"), QStringLiteral("fraAnwenden")},
        {QStringLiteral("cboFremd"), Ctl::DropList, QStringLiteral("Profil de tir"), QStringLiteral("fraExtern")},
        {QStringLiteral("cboVorlage"), Ctl::DropList, QStringLiteral("Profil de document"), QStringLiteral("fraExtern")},
        {QStringLiteral("cboVerfahren"), Ctl::DropList, QStringLiteral("Procédé"), QStringLiteral("fraExtern"), 0, {},
         {exercise::kVerfahren}},
        {QStringLiteral("cmdErweitert"), Ctl::Button, kEtendu},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmUebung::frmUebung(clsUebung& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmUebung"));
    setWindowTitle(kUebungTitle);
    cboProgramm = get<QComboBox>(QStringLiteral("cboProgramm"));
    txtDatum = get<QLineEdit>(QStringLiteral("txtDatum"));
    txtDescription = get<QLineEdit>(QStringLiteral("txtDescription"));
    txtPlatz = get<QLineEdit>(QStringLiteral("txtPlatz"));
    cboVerteil = get<QComboBox>(QStringLiteral("cboVerteil"));
    chkVerweigern = get<QCheckBox>(QStringLiteral("chkVerweigern"));
    chkMStandb = get<QCheckBox>(QStringLiteral("chkMStandb"));
    fraAnwenden = get<QGroupBox>(QStringLiteral("fraAnwenden"));
    optIntern = get<QRadioButton>(QStringLiteral("optIntern"));
    optExtern = get<QRadioButton>(QStringLiteral("optExtern"));
    cboFremd = get<QComboBox>(QStringLiteral("cboFremd"));
    cboVorlage = get<QComboBox>(QStringLiteral("cboVorlage"));
    cboVerfahren = get<QComboBox>(QStringLiteral("cboVerfahren"));
    cmdErweitert = get<QPushButton>(QStringLiteral("cmdErweitert"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    // The options show the kind; the programme sets it.
    optIntern->setEnabled(false);
    optExtern->setEnabled(false);
    // A choice made in code runs the handling as a person's choice does; a changed choice lets go
    // of a kept stored value.
    connect(cboProgramm, &QComboBox::currentIndexChanged, this, [this] {
        // The kept id goes before the handler runs. chooseStored relies on this reset happening
        // during setCurrentIndex, and stores its id afterwards.
        keptProgramm.reset();
        cboProgramm_Click();
    });
    connect(cboFremd, &QComboBox::currentIndexChanged, this, [this] {
        keptFremd.reset();
        cboFremd_Click();
    });
    connect(cboVerteil, &QComboBox::currentIndexChanged, this, [this] { keptVerteil.reset(); });
    connect(cboVorlage, &QComboBox::currentIndexChanged, this, [this] { keptVorlage.reset(); });
    connect(cmdErweitert, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdErweitert_Click(); }));
}

void frmUebung::Form_Load()
{
    RecordDialog::Form_Load();
    auto& record = static_cast<clsUebung&>(m_record);
    db::Connection& c = *gConnection;
    const qint64 own = record.ownId();
    {
        // Qt makes the first item added to an empty combo box current and signals it. Blocking the
        // signals keeps the handlers from running during filling; cboProgramm and cboFremd are
        // then put back to no choice, while cboVerteil stays on its first entry.
        const QSignalBlocker b1(cboProgramm), b2(cboVerteil), b3(cboFremd);
        fillUebung(cboProgramm, exercise::programmeEntries(c));
        cboProgramm->setCurrentIndex(-1);
        cboVerteil->addItem(kPasDefini, QVariant(qlonglong(0)));
        fillUebung(cboVerteil, exercise::prizeTableEntries(c));
        // This entry must stay at index 0: cboFremd_Click takes index 0 as "no target" and higher
        // ones as real targets.
        cboFremd->addItem(kPasDefini, QVariant(qlonglong(-1)));
        fillUebung(cboFremd, exercise::targetEntries(c, own));
        cboFremd->setCurrentIndex(-1);
    }
    // The programme of an exercise with results cannot change.
    if (own != -1 && exercise::hasResults(c, own))
        cboProgramm->setEnabled(false);
    // The date box isn't in this list, so its state is left alone here.
    if (!gDBKennwort.isEmpty())
        for (QWidget* w : std::initializer_list<QWidget*>{cboProgramm, txtDescription, txtPlatz, cboVerteil, chkMStandb, chkVerweigern})
            w->setEnabled(false);
    // The standard layout hides the foreign-link frame.
    fraAnwenden->setVisible(false);
    cmdErweitert->setText(kEtendu);
}

// Shows a stored id, or remembers it when the list lacks it. If programme 7 isn't offered, the
// list shows no choice, kept becomes 7, and idOf returns 7, so the comparison sees no change.
void frmUebung::chooseStored(QComboBox* list, qint64 id, std::optional<qint64>& kept)
{
    const int i = list->findData(QVariant(qlonglong(id)));
    if (i >= 0) {
        list->setCurrentIndex(i);
        return;
    }
    // Must come before `kept` is set: the change of index resets the kept value through the
    // connected handler.
    list->setCurrentIndex(-1);
    kept = id;
}

void frmUebung::cboProgramm_Click()
{
    // With no programme chosen, the options and the foreign fields stay as they are.
    if (cboProgramm->currentIndex() < 0)
        return;
    exercise::ExerciseValues kind;
    // `kind` is a scratch value: only its `fremd` flag is used, to decide which option is shown.
    exercise::chooseProgramme(*gConnection, kind, cboProgramm->currentData().toLongLong());
    if (kind.fremd) {
        fraAnwenden->setEnabled(true);
        optExtern->setChecked(true);
        return;
    }
    // A programme that isn't foreign takes no foreign link, so target, passage and procedure are
    // all cleared. The two resets below also cover lists that were already at -1 and so sent no
    // signal.
    fraAnwenden->setEnabled(false);
    optIntern->setChecked(true);
    cboFremd->setCurrentIndex(-1);
    cboVorlage->setCurrentIndex(-1);
    cboVerfahren->setCurrentIndex(-1);
    keptFremd.reset();
    keptVorlage.reset();
}

void frmUebung::cboFremd_Click()
{
    {
        // With its signals blocked, clearing the list doesn't reset the kept passage, so that is
        // done by hand below.
        const QSignalBlocker block(cboVorlage);
        cboVorlage->clear();
    }
    keptVorlage.reset();
    const int i = cboFremd->currentIndex();
    // A real target loads its passages and leaves them unchosen. Index 0 also drops the procedure,
    // while -1 leaves the procedure alone.
    if (i > 0) {
        const QSignalBlocker block(cboVorlage);
        fillUebung(cboVorlage, exercise::targetPassageEntries(*gConnection, cboFremd->currentData().toLongLong()));
        cboVorlage->setCurrentIndex(-1);
    } else if (i == 0) {
        cboVerfahren->setCurrentIndex(-1);
    }
}

// The button's caption is the only record of the layout. It names the layout a click leads to, so
// kStandard means the extended one is showing.
bool frmUebung::extended() const
{
    return cmdErweitert->text() == kStandard;
}

void frmUebung::cmdErweitert_Click()
{
    // Worked out before the caption changes, because extended() reads that caption.
    const bool toExtended = !extended();
    fraAnwenden->setVisible(toExtended);
    cmdErweitert->setText(toExtended ? kStandard : kEtendu);
    adjustSize();
}

bool frmUebung::saveOnClose()
{
    // A refusal by the base class is passed on and leaves the status text untouched.
    if (!RecordDialog::saveOnClose())
        return false;
    ShowStatusUebung();
    return true;
}
