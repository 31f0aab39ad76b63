/*
 * Edits one section record, from its control table and closing rules to the refresh of the main
 * window. Form_Load fills both category lists before a record's stored categories can be shown in
 * them, and ReadFields then locks four controls if the row is marked ssv. The club number is
 * tested twice, by a closing rule and again in writeRelated during the save, where a clash throws.
 * After a write the list item, the menu state and the section combo are brought up to date.
 */
#include "records/clsSektion.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "services/SectionServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::Rule;
using records::clsRecordEditor;
using records::selectItem;

namespace {

const QString kSektionTitle = QStringLiteral("Section");
const QString kClubTaken = QStringLiteral("Ce numéro de section est déjà attribué!");

} // namespace

const RecordDef& clsSektion::recordDef()
{
    // The ssv column isn't listed because no control shows it; ReadFields reads it straight from
    // the record.
    static const RecordDef def{
        QStringLiteral("sektion"), QStringLiteral("sektionID"), kSektionTitle, QStringLiteral("description"), true,
        {
            {QStringLiteral("txtDescription"), QStringLiteral("description"), FieldKind::Text},
            {QStringLiteral("cboLiga"), QStringLiteral("ligaID"), FieldKind::Choice},
            {QStringLiteral("cboSekundar"), QStringLiteral("ligaSekID"), FieldKind::Choice},
            {QStringLiteral("txtVerein"), QStringLiteral("verein"), FieldKind::Text},
            {QStringLiteral("chkAusser"), QStringLiteral("ak"), FieldKind::Tick},
            {QStringLiteral("txtDurch"), QStringLiteral("durchschnitt"), FieldKind::Number, db::Value(0)},
        }};
    return def;
}

const std::vector<Rule<clsSektion>>& clsSektion::rules()
{
    // Each condition returns true when its rule is broken. Form_Load leaves both category lists at
    // index -1, so an index below 0 means that nothing has been chosen yet.
    static const std::vector<Rule<clsSektion>> rules = {
        {QStringLiteral("Veuillez entrer une section!"),
         [](const clsSektion& c) { return c.dlg().txtDescription->text().isEmpty(); }},
        {QStringLiteral("Pas de catégorie primaire choisi!"),
         [](const clsSektion& c) { return c.dlg().cboLiga->currentIndex() < 0; }},
        {QStringLiteral("Pas de catégorie secondaire choisi!"),
         [](const clsSektion& c) { return c.dlg().cboSekundar->currentIndex() < 0; }},
        {QStringLiteral("Veuillez entrer le numéro de section selon FST!"),
         [](const clsSektion& c) { return c.dlg().txtVerein->text().isEmpty(); }},
        {kClubTaken,
         [](const clsSektion& c) {
             const QString verein = c.dlg().txtVerein->text();
             // An empty number is already reported by the rule before, so it skips the query and
             // doesn't raise a second message. shownID keeps the section's own row from counting
             // as a clash.
             return !verein.isEmpty() && clubNumberTaken(*gConnection, verein, c.shownID());
         }},
        {QStringLiteral("La moyenne des participants doit être numérique!"),
         [](const clsSektion& c) { return !IsNumeric(c.dlg().txtDurch->text()); }},
    };
    return rules;
}

qint64 clsSektion::shownID() const
{
    // The key is asked for only when the record exists; a new one has none yet.
    return isNewRecord() ? -1 : myRecordset()->key();
}

void clsSektion::ReadFields()
{
    clsRecordEditor::ReadFields();
    // Data from the federation's files: only the name and the hors-concours box stay open.
    const bool fromFederation = column(QStringLiteral("ssv")).toBool();
    frmSektionEdit& f = dlg();
    // The casts give the list one common element type. The state is set in both directions, so a
    // lock from one record doesn't carry over to the next, and an unlock by double-click lasts
    // only until the next read.
    for (QWidget* w : {static_cast<QWidget*>(f.cboLiga), static_cast<QWidget*>(f.txtVerein),
                       static_cast<QWidget*>(f.txtDurch), static_cast<QWidget*>(f.cboSekundar)})
        w->setEnabled(!fromFederation);
}

QString clsSektion::defaultCaption() const
{
    return kSektionTitle + QStringLiteral("  - [Défaut]");
}

void clsSektion::writeRelated(bool isNew, qint64 id)
{
    // Another station may have taken the club number since the check: the save goes back.
    if (clubNumberTaken(*gConnection, dlg().txtVerein->text(), id))
        throw db::DbError(kClubTaken);
    // This comes after the duplicate check, so a clash throws before any registration is added.
    // Edited sections are skipped, since registrations belong to the first save.
    if (isNew)
        addSectionRegistrations(*gConnection, id);
}

void clsSektion::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    // The item reads as the list's loader writes it ("Oui"/"Non" hors concours, as a reload shows).
    records::showSavedListItem(gfrmmirel->lstSektion, isNew, mainwindow::rows::sections(*gConnection, id), 21);
    // Both calls run after edits as well as after new sections.
    MenuStateSektion();
    LoadSektionCombo();
}

// ---- frmSektionEdit -----------------------------------------------------------------------------

const ControlTable& frmSektionEdit::controlTable()
{
    // Frame1 is listed first, and the rows that sit inside it name it as their frame. The control
    // names must match those in recordDef and in the constructor's get calls.
    static const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Section")},
        {QStringLiteral("txtDescription"), Ctl::Text, QStringLiteral("Société"), QStringLiteral("Frame1"), 60},
        {QStringLiteral("txtVerein"), Ctl::Text, QStringLiteral("Numéro de société"), QStringLiteral("Frame1"), 20},
        {QStringLiteral("cboLiga"), Ctl::DropList, QStringLiteral("Catégorie primaire"), QStringLiteral("Frame1")},
        {QStringLiteral("cboSekundar"), Ctl::DropList, QStringLiteral("Catégorie secondaire"), QStringLiteral("Frame1")},
        {QStringLiteral("txtDurch"), Ctl::Text, QStringLiteral("Participant 3 dernières années"), QStringLiteral("Frame1")},
        {QStringLiteral("chkAusser"), Ctl::Check, QStringLiteral("Hors concours"), QStringLiteral("Frame1"), 0, {}, {}, true},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmSektionEdit::frmSektionEdit(clsSektion& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmSektionEdit"));
    setWindowTitle(kSektionTitle);
    txtDescription = get<QLineEdit>(QStringLiteral("txtDescription"));
    txtVerein = get<QLineEdit>(QStringLiteral("txtVerein"));
    cboLiga = get<QComboBox>(QStringLiteral("cboLiga"));
    cboSekundar = get<QComboBox>(QStringLiteral("cboSekundar"));
    txtDurch = get<QLineEdit>(QStringLiteral("txtDurch"));
    chkAusser = get<QCheckBox>(QStringLiteral("chkAusser"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    // Without this the dialog's eventFilter would never see the keys typed into the name.
    txtDescription->installEventFilter(this);
    // Qt sends editingFinished on Return as well as on loss of focus, so both trim the number.
    connect(txtVerein, &QLineEdit::editingFinished, this, mainwindow::guarded([this] { txtVerein_LostFocus(); }));
}

void frmSektionEdit::Form_Load()
{
    // The lists are emptied before the query, so loading again doesn't double their entries. Both
    // get the same categories, with ligaID as the item data behind the description.
    RecordDialog::Form_Load();
    for (QComboBox* c : {cboLiga, cboSekundar})
        c->clear();
    for (const db::Row& r :
         gConnection->query(QStringLiteral("SELECT ligaID, description FROM liga ORDER BY description COLLATE VANTREL_SORT, ligaID")))
        for (QComboBox* c : {cboLiga, cboSekundar})
            c->addItem(NullToText(r[1]), QVariant(qlonglong(r[0].toInt())));
    for (QComboBox* c : {cboLiga, cboSekundar})
        c->setCurrentIndex(-1);
}

void frmSektionEdit::txtVerein_LostFocus()
{
    const QString trimmed = txtVerein->text().trimmed();
    // " 123 " becomes "123". Text without outer blanks isn't set again, because setText moves the
    // cursor and drops the undo history.
    if (trimmed != txtVerein->text())
        txtVerein->setText(trimmed);
}

void frmSektionEdit::Form_DblClick()
{
    // Lifts only the club number's lock; the categories and the average stay as ReadFields left
    // them.
    txtVerein->setEnabled(true);
}

void frmSektionEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the dialog's own surface: the frame and the buttons take their own clicks.
    if (childAt(event->position().toPoint()) == nullptr)
        Form_DblClick();
    // Mouse events that a child ignores travel up to the dialog, which is why the position is
    // tested and not just the arrival of the event.
    RecordDialog::mouseDoubleClickEvent(event);
}

bool frmSektionEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Characters that the name must not hold are swallowed as they are typed.
    if (watched == txtDescription && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // The size test matters: contains is true for an empty string, so without it keys that
        // give no text, such as the arrows, would be swallowed too. Backspace gives one character
        // that isn't in the set and passes. Returning true stops the event before the line edit
        // gets it.
        if (typed.size() == 1 && QStringLiteral("\"%*?").contains(typed))
            return true;
    }
    return RecordDialog::eventFilter(watched, event);
}
