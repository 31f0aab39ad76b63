/*
 * Edits a scoring profile and keeps the main window's list in step with what was saved. The record
 * class supplies the hooks of ServiceEditor: it builds the dialog, takes the four texts from it,
 * hands them to the programme service for checking and saving, and refreshes the list item after
 * the write. The texts travel as typed, with no conversion here. The dialog locks part of its
 * fields when loading a profile that already has results.
 */
#include "records/clsWertung.h"

#include "app/AppState.h"
#include "app/Numbers.h"
#include "app/Converters.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::ServiceEditor;
using records::WertungValues;
using records::showSavedListItem;

namespace {

const QString kWertungTitle = QStringLiteral("Profil de valeur");

} // namespace

const RecordDef& clsWertung::recordDef()
{
    // A control name such as txtField(2) ties a column to its text box. The same strings stand in
    // frmWertung::controlTable and are rebuilt in the form's constructor, so a rename has to reach
    // all three.
    static const RecordDef def{
        QStringLiteral("wertung"), QStringLiteral("wertungID"), kWertungTitle, QStringLiteral("Description"), true,
        {
            {QStringLiteral("txtField(0)"), QStringLiteral("Description"), FieldKind::Text},
            {QStringLiteral("txtField(1)"), QStringLiteral("Scheibe"), FieldKind::Text},
            {QStringLiteral("txtField(2)"), QStringLiteral("Wertung"), FieldKind::Number},
            {QStringLiteral("txtField(3)"), QStringLiteral("figur"), FieldKind::Number, db::Value(0)},
        },
        QStringLiteral("lstwertung")};
    return def;
}

namespace {

// The main window after a profile was saved: its list item (a new one added and selected).
void wertungSaved(bool isNew, qint64 id)
{
    // The profile is already written at this point; without a main window there is just no list to
    // update.
    if (!gfrmmirel)
        return;
    // The row is fetched by id through the connection, not taken from the dialog's texts, so the
    // list shows what the database holds.
    showSavedListItem(gfrmmirel->lstwertung, isNew, mainwindow::rows::scoringProfiles(*gConnection, id), 21);
    MenuStateWertung();
}

} // namespace

clsWertung::clsWertung()
    : ServiceEditor(recordDef())
{
}

WertungValues clsWertung::dialogValues() const
{
    // form() is not const, hence the const_cast. The static_cast holds only as long as createForm
    // builds a frmWertung; another dialog type there would make this undefined behaviour.
    return static_cast<const frmWertung&>(const_cast<clsWertung*>(this)->form()).values();
}

QStringList clsWertung::serviceRules(const WertungValues& values, qint64)
{
    // The row id stays unnamed because these rules judge the entered values alone.
    return rules::refusals(programmes::wertungRules(), values);
}

SaveResult clsWertung::serviceSave(const WertungValues& values, qint64 ownId)
{
    return programmes::saveWertung(*gConnection, values, ownId, ui::Ui().now());
}

std::unique_ptr<RecordDialog> clsWertung::createForm()
{
    // The dialog works on this record by reference, so the record has to outlive it.
    return std::make_unique<frmWertung>(*this);
}

void clsWertung::refreshAfterWrite(bool isNew, qint64 id)
{
    wertungSaved(isNew, id);
}

// ---- frmWertung ---------------------------------------------------------------------------------

const ControlTable& frmWertung::controlTable()
{
    static const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Caractéristiques")},
        {QStringLiteral("txtField(0)"), Ctl::Text, QStringLiteral("Description du profil"), QStringLiteral("Frame1"), 40,
         QStringLiteral("Descrptif de la catégorie")},
        {QStringLiteral("txtField(1)"), Ctl::Text, QStringLiteral("Type de cible"), QStringLiteral("Frame1"), 30,
         QStringLiteral("ASur quel type de cible va-t-on tirer?")},
        {QStringLiteral("txtField(2)"), Ctl::Text, QStringLiteral("Valeur"), QStringLiteral("Frame1"), 0,
         QStringLiteral("Nombre de points max. de valeur")},
        {QStringLiteral("txtField(3)"), Ctl::Text, QStringLiteral("Manequins touchés >="), QStringLiteral("Frame1")},
        {QStringLiteral("cmdAnwenden"), Ctl::ExitButton, QStringLiteral("&Exit")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    return table;
}

frmWertung::frmWertung(clsWertung& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmWertung"));
    setWindowTitle(kWertungTitle);
    // Builds the names txtField(0) to txtField(3), so the array index equals the number in the
    // control name.
    for (int i = 0; i < 4; ++i)
        txtField[i] = get<QLineEdit>(QStringLiteral("txtField(%1)").arg(i));
    cmdAnwenden = get<QPushButton>(QStringLiteral("cmdAnwenden"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
}

WertungValues frmWertung::values() const
{
    // The values are matched by position: description, target, value, threshold. Reordering them
    // here would put a text into the wrong member without a compile error.
    return {txtField[0]->text(), txtField[1]->text(), txtField[2]->text(), txtField[3]->text()};
}

void frmWertung::Form_Load()
{
    RecordDialog::Form_Load();
    // A new profile has no stored key that results could refer to, so its fields stay as the base
    // class left them.
    if (m_record.isNewRecord())
        return;
    // Once results exist for a passage with this profile, only its description can change.
    const bool hasResults = gConnection
                                ->queryOne(QStringLiteral("SELECT subprogramme.wertungID FROM subprogramme INNER JOIN punkte "
                                                          "ON subprogramme.subID = punkte.subID "
                                                          "WHERE subprogramme.wertungID = ? LIMIT 1"),
                                           {m_record.myRecordset()->key()})
                                .has_value();
    // Starts at 1 to leave the description editable. The join needs a row in punkte, so a profile
    // merely assigned to a passage stays fully editable. Disabled boxes keep their text, and
    // values() still returns it.
    for (int i = 1; i < 4; ++i)
        txtField[i]->setEnabled(!hasResults);
}
