/*
 * Edits the passages of a shooting programme, rows of `subprogramme` that are either detail or
 * result passages, and keeps the dialog's controls consistent with the chosen kind. Values leave
 * the dialog as one SubProgrammValues, which the programme service checks and saves; the record
 * class itself only loads, compares and refreshes the tree. The programme is fixed when the fields
 * are read or cleared and is handed on from there. Many click handlers empty other controls, so
 * the order in which fields are loaded matters. A passage already in use has most of its frames
 * locked each time the window is activated.
 */
#include "records/clsSubProgramm.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/ProgrammeState.h"
#include "records/clsWertung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::Field;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::ServiceEditor;
using records::SubProgrammValues;
using records::addSelectedNode;
using records::clsRecordEditor;
using records::openEditor;

namespace {

const QString kSubProgrammTitle = QStringLiteral("Profil de document");

// The controls whose columns a passage of either kind writes, those of a detail passage only and
// those of a result passage only.
const QStringList kCommon = {QStringLiteral("txtDescription"), QStringLiteral("optres"), QStringLiteral("optDetail"),
                             QStringLiteral("chkPAnzahl"), QStringLiteral("chkBest")};
// The order counts, because ReadFields fills the controls in this sequence. Ticking chkunbegrenzt
// blanks cboAnzahl, and choosing optAlle empties txtAnzahl and cboKriterium, so each of these
// switches has to come before the boxes it clears.
const QStringList kDetailOnly = {QStringLiteral("cboWertung"),   QStringLiteral("chkunbegrenzt"), QStringLiteral("cboAnzahl"),
                                 QStringLiteral("optAlle"),      QStringLiteral("optKriterium"),  QStringLiteral("txtAnzahl"),
                                 QStringLiteral("cboKriterium")};
const QStringList kResultOnly = {QStringLiteral("txttotal"), QStringLiteral("cboResSchuss")};

// The stand-sheet type of the passage's programme, before the record is saved: true, after its box,
// when the passage would break it.
bool standSheetRefused(qint64 progID, bool unbegrenzt)
{
    if (!programmes::breaksStandSheetType(*gConnection, progID, unbegrenzt))
        return false;
    ui::Ui().beep();
    ui::Ui().msgBox(programmes::kStandSheetType, ui::Icon::Information);
    return true;
}

// The main window after a passage was saved: a new one's node under its programme's (selected); a
// changed one's node text.
void passageSaved(bool isNew, qint64 id, qint64 progID)
{
    if (!gfrmmirel)
        return;
    QTreeWidget* tree = gfrmmirel->treProgramm;
    // The text is read back from the table instead of the dialog, so the node shows what was
    // really stored.
    const QString description = NullToText(
        gConnection->scalar(QStringLiteral("SELECT Description FROM subprogramme WHERE subID = ?"), {id}));
    if (isNew) {
        if (QTreeWidgetItem* parent = mainwindow::findNode(tree, mainwindow::nodeKey(mainwindow::keys::Prog, progID)))
            addSelectedNode(tree, parent, mainwindow::keys::Subp, id, description, 21);
    } else if (QTreeWidgetItem* node = mainwindow::selectedItem(tree)) {
        // A changed passage is not looked up by key: the selected node takes the text, which
        // relies on the selection still being that passage.
        node->setText(0, description);
    }
    MenuStateProgramm();
}

} // namespace

// Climbs from the selected node to its programme: a programme node is returned itself, a passage
// node leads to its parent. The result is null without a main window, without a selection, or when
// no programme lies above the node.
QTreeWidgetItem* selectedProgrammeNode()
{
    QTreeWidgetItem* node = gfrmmirel ? mainwindow::selectedItem(gfrmmirel->treProgramm) : nullptr;
    while (node && mainwindow::nodeKind(node) != mainwindow::keys::Prog)
        node = node->parent();
    return node;
}

const RecordDef& clsSubProgramm::recordDef()
{
    // progId is left out of this table on purpose of the flow, as it has no control: takeProgramme
    // determines it and values() passes it to the service.
    static const RecordDef def{
        QStringLiteral("subprogramme"), QStringLiteral("subID"), kSubProgrammTitle, QStringLiteral("Description"), true,
        {
            {QStringLiteral("txtDescription"), QStringLiteral("Description"), FieldKind::Text},
            {QStringLiteral("optres"), QStringLiteral("res"), FieldKind::Option},
            {QStringLiteral("optDetail"), QStringLiteral("Detail"), FieldKind::Option, db::Value(true)},
            {QStringLiteral("cboWertung"), QStringLiteral("wertungID"), FieldKind::Choice},
            {QStringLiteral("chkunbegrenzt"), QStringLiteral("unbegrenzt"), FieldKind::Tick},
            {QStringLiteral("cboAnzahl"), QStringLiteral("schuesse"), FieldKind::Whole},
            {QStringLiteral("optAlle"), QStringLiteral("auswerten_alle"), FieldKind::Option, db::Value(true)},
            {QStringLiteral("optKriterium"), QStringLiteral("auswerten_kriterien"), FieldKind::Option},
            {QStringLiteral("txtAnzahl"), QStringLiteral("kriterum_schuss"), FieldKind::Whole},
            {QStringLiteral("cboKriterium"), QStringLiteral("kriterium_typ"), FieldKind::Text},
            {QStringLiteral("txttotal"), QStringLiteral("total"), FieldKind::Number},
            {QStringLiteral("cboResSchuss"), QStringLiteral("resschuesse"), FieldKind::Whole, db::Value(0)},
            {QStringLiteral("chkPAnzahl"), QStringLiteral("lCount"), FieldKind::Tick},
            {QStringLiteral("chkBest"), QStringLiteral("lbest"), FieldKind::Tick},
        },
        QStringLiteral("treProgramm"), mainwindow::keys::Subp};
    return def;
}

clsSubProgramm::clsSubProgramm()
    : ServiceEditor(recordDef())
{
}

SubProgrammValues clsSubProgramm::dialogValues() const
{
    return dlg().values();
}

QStringList clsSubProgramm::serviceRules(const SubProgrammValues& values, qint64 ownId)
{
    // Besides checking, this sets the global gAktProgID to the passage's programme, and it does so
    // whether or not the passage is then refused.
    gAktProgID = long(values.progID);
    return programmes::passageRefusals(*gConnection, values, ownId);
}

SaveResult clsSubProgramm::serviceSave(const SubProgrammValues& values, qint64 ownId)
{
    return programmes::savePassage(*gConnection, values, ownId, ui::Ui().now());
}

frmSubProgramm& clsSubProgramm::dlg() const
{
    // form() is not const, while dialogValues is and needs the dialog, hence the const_cast. The
    // downcast holds because createForm builds nothing but a frmSubProgramm.
    return static_cast<frmSubProgramm&>(const_cast<clsSubProgramm*>(this)->form());
}

std::unique_ptr<RecordDialog> clsSubProgramm::createForm()
{
    return std::make_unique<frmSubProgramm>(*this);
}

void clsSubProgramm::takeProgramme()
{
    // A stored passage keeps the programme of its row, whatever is selected in the tree. Only a
    // new one takes it from the selection, with 0 when there is none. The value then stays until
    // the fields are next read or cleared, so a later change of selection does not move the
    // passage.
    if (!isNewRecord()) {
        m_progID = column(QStringLiteral("progId")).toInt();
        return;
    }
    QTreeWidgetItem* node = selectedProgrammeNode();
    m_progID = node ? mainwindow::itemTag(node) : 0;
}

QString clsSubProgramm::recordCaption() const
{
    // The full path of the passage's node: programme and passage.
    QTreeWidgetItem* node = gfrmmirel ? mainwindow::selectedItem(gfrmmirel->treProgramm) : nullptr;
    QStringList path;
    // The walk runs from the leaf to the root, so each name is put in front. A passage "P1" under
    // a programme "A" gives "A\P1" between the brackets.
    for (; node; node = node->parent())
        path.prepend(node->text(0));
    // Without a selected node the stored description stands in for the path.
    if (path.isEmpty())
        path << NullToText(column(QStringLiteral("Description")));
    return kSubProgrammTitle + QStringLiteral(" - [") + path.join(QLatin1Char('\\')) + QStringLiteral("]");
}

void clsSubProgramm::ClearFields()
{
    takeProgramme();
    clsRecordEditor::ClearFields();
}

void clsSubProgramm::ReadFields()
{
    takeProgramme();
    auto read = [this](const QString& control) {
        const Field& f = field(control);
        put(f, column(f.column));
    };
    // The two options come before the boxes they affect: optDetail_Click clears txttotal and sets
    // cboResSchuss to 0, so loading these first could lose the stored values.
    for (const char* c : {"txtDescription", "optres", "optDetail", "txttotal", "cboResSchuss"})
        read(QString::fromLatin1(c));
    // For a result passage the detail columns are not loaded, so their controls stay as
    // optres_Click leaves them: empty, with optAlle chosen.
    if (dlg().optDetail->isChecked())
        for (const QString& c : kDetailOnly)
            read(c);
    read(QStringLiteral("chkPAnzahl"));
    read(QStringLiteral("chkBest"));
}

void clsSubProgramm::CompareFields()
{
    const bool isDetail = dlg().optDetail->isChecked();
    auto compare = [this](const QStringList& controls) {
        for (const QString& c : controls) {
            const Field& f = field(c);
            // The maximum of a result passage compares as the text it shows.
            if (differs(f, column(f.column), c != QLatin1String("txttotal")))
                m_isChanged = true;
        }
    };
    compare(kCommon);
    // Only the controls of the chosen kind are compared. A switch of kind is still noticed,
    // because optDetail and optres belong to the common list.
    compare(isDetail ? kDetailOnly : kResultOnly);
}

void clsSubProgramm::refreshAfterWrite(bool isNew, qint64 id)
{
    passageSaved(isNew, id, m_progID);
}

// ---- frmSubProgramm -----------------------------------------------------------------------------

const ControlTable& frmSubProgramm::controlTable()
{
    QStringList counts;
    // Offers 1 to 20 as suggestions only: both boxes that use the list are editable, which is how
    // optDetail_Click can show a 0 that the list lacks.
    for (int i = 1; i <= 20; ++i)
        counts << QString::number(i);
    const QString typ = QStringLiteral("fraTyp");
    static const ControlTable table = {
        {QStringLiteral("txtDescription"), Ctl::Text, QStringLiteral("Descriptif"), {}, 40},
        {typ, Ctl::Frame, QStringLiteral("Type")},
        {QStringLiteral("optDetail"), Ctl::Option, QStringLiteral("Profil de détail"), typ},
        {QStringLiteral("optres"), Ctl::Option, QStringLiteral("Profil de résultat"), typ},
        {QStringLiteral("txttotal"), Ctl::Text, {}, typ, 0, {}, {}, true},
        {QStringLiteral("cboResSchuss"), Ctl::ComboText, QStringLiteral("Nombre de coups"), typ, 0, {}, counts},
        {QStringLiteral("fraWertung"), Ctl::Frame, QStringLiteral("Profil d'évaluation")},
        {QStringLiteral("cboWertung"), Ctl::DropList, {}, QStringLiteral("fraWertung")},
        {QStringLiteral("cmdWertung"), Ctl::Button, QStringLiteral("..."), QStringLiteral("fraWertung"), 0,
         QStringLiteral("Insérer profil de valeur"), {}, true},
        {QStringLiteral("fraSchuesse"), Ctl::Frame, QStringLiteral("Coup")},
        {QStringLiteral("chkunbegrenzt"), Ctl::Check, QStringLiteral("Type feuille de stand illimité"), QStringLiteral("fraSchuesse")},
        {QStringLiteral("cboAnzahl"), Ctl::ComboText, QStringLiteral("Nombre de coups"), QStringLiteral("fraSchuesse"), 0, {}, counts},
        {QStringLiteral("fraAuswertung"), Ctl::Frame, QStringLiteral("Evaluation")},
        {QStringLiteral("optAlle"), Ctl::Option, QStringLiteral("Evaluer tous les coups"), QStringLiteral("fraAuswertung")},
        {QStringLiteral("optKriterium"), Ctl::Option, QStringLiteral("Evaluer critères"), QStringLiteral("fraAuswertung")},
        {QStringLiteral("fraKriterien"), Ctl::Frame, QStringLiteral("Critères"), QStringLiteral("fraAuswertung")},
        {QStringLiteral("txtAnzahl"), Ctl::Text, QStringLiteral("Maximum"), QStringLiteral("fraKriterien")},
        {QStringLiteral("cboKriterium"), Ctl::DropList, {}, QStringLiteral("fraKriterien"), 0, {},
         {QStringLiteral("Meilleurs coups")}},
        {QStringLiteral("fraInterface"), Ctl::Frame, QStringLiteral("Paramètre coup de bas pour interface")},
        {QStringLiteral("chkPAnzahl"), Ctl::Check, QStringLiteral("Nombre de coups maximum"), QStringLiteral("fraInterface")},
        {QStringLiteral("chkBest"), Ctl::Check, QStringLiteral("Meilleurs coups"), QStringLiteral("fraInterface")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmSubProgramm::frmSubProgramm(clsSubProgramm& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmSubProgramm"));
    txtDescription = get<QLineEdit>(QStringLiteral("txtDescription"));
    fraTyp = get<QGroupBox>(QStringLiteral("fraTyp"));
    optDetail = get<QRadioButton>(QStringLiteral("optDetail"));
    optres = get<QRadioButton>(QStringLiteral("optres"));
    txttotal = get<QLineEdit>(QStringLiteral("txttotal"));
    cboResSchuss = get<QComboBox>(QStringLiteral("cboResSchuss"));
    fraWertung = get<QGroupBox>(QStringLiteral("fraWertung"));
    cboWertung = get<QComboBox>(QStringLiteral("cboWertung"));
    cmdWertung = get<QPushButton>(QStringLiteral("cmdWertung"));
    fraSchuesse = get<QGroupBox>(QStringLiteral("fraSchuesse"));
    chkunbegrenzt = get<QCheckBox>(QStringLiteral("chkunbegrenzt"));
    cboAnzahl = get<QComboBox>(QStringLiteral("cboAnzahl"));
    fraAuswertung = get<QGroupBox>(QStringLiteral("fraAuswertung"));
    optAlle = get<QRadioButton>(QStringLiteral("optAlle"));
    optKriterium = get<QRadioButton>(QStringLiteral("optKriterium"));
    fraKriterien = get<QGroupBox>(QStringLiteral("fraKriterien"));
    txtAnzahl = get<QLineEdit>(QStringLiteral("txtAnzahl"));
    cboKriterium = get<QComboBox>(QStringLiteral("cboKriterium"));
    fraInterface = get<QGroupBox>(QStringLiteral("fraInterface"));
    chkPAnzahl = get<QCheckBox>(QStringLiteral("chkPAnzahl"));
    chkBest = get<QCheckBox>(QStringLiteral("chkBest"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));

    // A radio button emits toggled when it is switched off as well as on. Passing on only the
    // chosen state keeps a change from detail to result from also running optDetail_Click, which
    // would undo part of what optres_Click sets.
    auto whenChosen = [this](QRadioButton* option, void (frmSubProgramm::*rule)()) {
        connect(option, &QRadioButton::toggled, this, [this, rule](bool chosen) {
            if (chosen)
                (this->*rule)();
        });
    };
    whenChosen(optDetail, &frmSubProgramm::optDetail_Click);
    whenChosen(optres, &frmSubProgramm::optres_Click);
    whenChosen(optAlle, &frmSubProgramm::optAlle_Click);
    whenChosen(optKriterium, &frmSubProgramm::optKriterium_Click);
    // The check box handlers run on ticking and on unticking alike, so each one asks for the
    // current state itself.
    connect(chkunbegrenzt, &QCheckBox::toggled, this, mainwindow::guarded([this] { chkunbegrenzt_Click(); }));
    connect(chkBest, &QCheckBox::toggled, this, mainwindow::guarded([this] { chkBest_Click(); }));
    connect(chkPAnzahl, &QCheckBox::toggled, this, mainwindow::guarded([this] { chkPAnzahl_Click(); }));
    connect(cmdWertung, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdWertung_Click(); }));
}

clsSubProgramm& frmSubProgramm::passage() const
{
    return static_cast<clsSubProgramm&>(m_record);
}

void frmSubProgramm::Form_Load()
{
    RecordDialog::Form_Load();
    // The entries come from the database, so the control table cannot supply them as it does for
    // the other lists.
    LoadWertungCombo();
}

SubProgrammValues frmSubProgramm::values() const
{
    // Count and maximum boxes are passed on as typed text, which leaves judging them to the
    // service. A list without a choice travels as 0 for the evaluation profile and as an empty
    // string for the criterion.
    SubProgrammValues v;
    v.progID = passage().programmeId();
    v.description = txtDescription->text();
    v.detail = optDetail->isChecked();
    v.wertungID = cboWertung->currentIndex() < 0 ? 0 : cboWertung->currentData().toLongLong();
    v.unbegrenzt = chkunbegrenzt->isChecked();
    v.schuesse = cboAnzahl->currentText();
    v.alle = optAlle->isChecked();
    v.kriteriumSchuss = txtAnzahl->text();
    v.kriteriumTyp = cboKriterium->currentIndex() < 0 ? QString() : cboKriterium->currentText();
    v.total = txttotal->text();
    v.resSchuesse = cboResSchuss->currentText();
    v.lCount = chkPAnzahl->isChecked();
    v.lBest = chkBest->isChecked();
    return v;
}

void frmSubProgramm::LoadWertungCombo()
{
    cboWertung->clear();
    // Each entry carries its wertungID as item data, which later lookups use, so two profiles with
    // the same description stay distinct. The id as second sort key gives such twins a fixed
    // order. The collation is not a built-in one and must be registered on the connection.
    for (const db::Row& r : gConnection->query(QStringLiteral(
             "SELECT wertungID, description FROM wertung ORDER BY description COLLATE VANTREL_SORT, wertungID")))
        cboWertung->addItem(NullToText(r[1]), QVariant(qlonglong(r[0].toInt())));
    // Qt selects the first entry when items are added to an empty list; resetting the index keeps
    // a profile from appearing chosen without anyone picking it.
    cboWertung->setCurrentIndex(-1);
}

void frmSubProgramm::Form_Activate()
{
    // A new passage has no stored key yet, so nothing can refer to it.
    if (m_record.isNewRecord())
        return;
    const qint64 id = m_record.myRecordset()->key();
    // A passage counts as used when `punkte` refers to it, or when its programme occurs in
    // `uebungen`. The second test works through progID, so one such entry locks every passage of
    // that programme, including those without points of their own.
    const bool used =
        gConnection->queryOne(QStringLiteral("SELECT subID FROM punkte WHERE subID = ? LIMIT 1"), {id}).has_value()
        || gConnection
               ->queryOne(QStringLiteral("SELECT subprogramme.subID FROM subprogramme INNER JOIN uebungen "
                                         "ON subprogramme.progID = uebungen.progID WHERE subprogramme.subID = ? LIMIT 1"),
                          {id})
               .has_value();
    if (!used)
        return;
    // The description and fraInterface are left out and keep their state, so they are not affected
    // by this lock. Nothing here enables the frames again.
    for (QGroupBox* frame : {fraTyp, fraWertung, fraSchuesse, fraAuswertung, fraKriterien})
        frame->setEnabled(false);
}

bool frmSubProgramm::event(QEvent* e)
{
    // WindowActivate comes each time the window regains focus, not just on opening, so the use is
    // checked again after a visit to another window. Database errors are caught because exceptions
    // must not pass through Qt's event dispatch; the event still reaches the base class
    // afterwards.
    if (e->type() == QEvent::WindowActivate) {
        try {
            Form_Activate();
        } catch (const db::DbError& err) {
            ui::Ui().msgBox(err.message(), ui::Icon::Information);
        }
    }
    return RecordDialog::event(e);
}

void frmSubProgramm::optDetail_Click()
{
    fraWertung->setEnabled(true);
    fraSchuesse->setEnabled(true);
    fraAuswertung->setEnabled(true);
    // The values of a result passage are reset and not merely disabled, since values() also reads
    // disabled controls.
    txttotal->clear();
    txttotal->setEnabled(false);
    cboResSchuss->setEnabled(false);
    cboResSchuss->setEditText(QStringLiteral("0"));
    // Disabling the frame leaves the ticks of chkPAnzahl and chkBest as they were, and values()
    // still reports them.
    fraInterface->setEnabled(false);
}

void frmSubProgramm::optres_Click()
{
    cboWertung->setCurrentIndex(-1);
    cboResSchuss->setEnabled(true);
    // If the box was ticked, this runs chkunbegrenzt_Click, which enables cboAnzahl again for a
    // later return to a detail passage.
    chkunbegrenzt->setChecked(false);
    cboAnzahl->setEditText(QString());
    optAlle->setChecked(true);
    optKriterium->setChecked(false);
    // optAlle_Click empties these two as well, but it runs only when optAlle was not already
    // chosen, so they are cleared here in either case.
    txtAnzahl->clear();
    cboKriterium->setCurrentIndex(-1);
    fraWertung->setEnabled(false);
    fraSchuesse->setEnabled(false);
    fraAuswertung->setEnabled(false);
    txttotal->setEnabled(true);
    fraInterface->setEnabled(true);
}

void frmSubProgramm::chkunbegrenzt_Click()
{
    // An unlimited passage carries no number of shots. Unticking opens the box again but does not
    // bring back the earlier number.
    if (chkunbegrenzt->isChecked())
        cboAnzahl->setEditText(QString());
    cboAnzahl->setEnabled(!chkunbegrenzt->isChecked());
}

void frmSubProgramm::optAlle_Click()
{
    // The criteria are emptied so that values() does not hand on a maximum or type that no longer
    // applies.
    txtAnzahl->clear();
    cboKriterium->setCurrentIndex(-1);
    fraKriterien->setEnabled(false);
}

void frmSubProgramm::optKriterium_Click()
{
    fraKriterien->setEnabled(true);
}

void frmSubProgramm::chkBest_Click()
{
    // Together with chkPAnzahl_Click this allows at most one of the two ticks; both may be off.
    // Unticking the other box triggers its handler, which finds it unticked and does nothing, so
    // the calls do not go back and forth.
    if (chkBest->isChecked())
        chkPAnzahl->setChecked(false);
}

void frmSubProgramm::chkPAnzahl_Click()
{
    if (chkPAnzahl->isChecked())
        chkBest->setChecked(false);
}

void frmSubProgramm::cmdWertung_Click()
{
    QTreeWidget* list = gfrmmirel ? gfrmmirel->lstwertung : nullptr;
    // The number of entries before and after the editor tells whether a profile was added, as
    // openEditor's result is not used. This relies on the editor being closed again when the call
    // returns.
    const int before = list ? list->topLevelItemCount() : 0;
    // Reloading the list drops the current choice, so it is remembered here, with -1 standing for
    // none.
    const qint64 previous = cboWertung->currentIndex() < 0 ? -1 : cboWertung->currentData().toLongLong();
    openEditor(gclsWertung, qint64(-1));
    LoadWertungCombo();
    cboWertung->setFocus();
    if (list && list->topLevelItemCount() > before) {
        // A newly added profile is taken from the selection in the main window's list and chosen
        // straight away.
        if (QTreeWidgetItem* added = mainwindow::selectedItem(list))
            cboWertung->setCurrentIndex(cboWertung->findData(QVariant(qlonglong(mainwindow::itemTag(added)))));
    } else if (previous > 0) {
        // The choice is restored by id, because its position may have shifted. If the profile is
        // gone, findData gives -1 and the list shows no choice.
        cboWertung->setCurrentIndex(cboWertung->findData(QVariant(qlonglong(previous))));
    }
}

bool frmSubProgramm::saveOnClose()
{
    // Checked before the base class does anything, so it applies even when the passage was not
    // changed. Returning false keeps the dialog open for a correction.
    if (standSheetRefused(passage().programmeId(), chkunbegrenzt->isChecked()))
        return false;
    return RecordDialog::saveOnClose();
}
