/*
 * Edits ammunition rows and lets other code add one on the fly and learn its id. The dialog hands
 * its three texts over as one AmmunitionValues, which serviceRules checks and serviceSave writes
 * through the weapons service. After a save, refreshAfterWrite notes the id of a new row and
 * updates the main window's list. addAmmunitionInteractively relies on that note: it runs the
 * dialog modally and then reads savedId.
 */
#include "records/clsMunition.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/ShooterState.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::ServiceEditor;
using records::createCurrent;
using records::execModal;
using records::showSavedListItem;

namespace {

const QString kMunitionTitle = QStringLiteral("Munition");

} // namespace

const RecordDef& clsMunition::recordDef()
{
    static const RecordDef def{QStringLiteral("munition"), QStringLiteral("munID"), kMunitionTitle, QStringLiteral("description"),
                                 false,
                                 {
                                     {QStringLiteral("txtDescription"), QStringLiteral("description"), FieldKind::Text},
                                     // Kept as typed: the column holds text ("7,5 mm" in older rows).
                                     {QStringLiteral("txtKaliber"), QStringLiteral("kaliber"), FieldKind::Text},
                                     {QStringLiteral("txtPreis"), QStringLiteral("preis"), FieldKind::Number},
                                 }};
    return def;
}

clsMunition::clsMunition()
    : ServiceEditor(recordDef())
{
}

weapons::AmmunitionValues clsMunition::dialogValues() const
{
    // The const_cast is there because this method is const and has to reach the dialog through
    // form(). The cast to frmMunition holds because createForm makes no other kind of dialog.
    return static_cast<const frmMunition&>(const_cast<clsMunition*>(this)->form()).values();
}

QStringList clsMunition::serviceRules(const weapons::AmmunitionValues& values, qint64)
{
    // The row id is ignored, as these rules look at the typed values alone.
    return weapons::ammunitionFailures(values);
}

SaveResult clsMunition::serviceSave(const weapons::AmmunitionValues& values, qint64 ownId)
{
    return weapons::saveAmmunition(*gConnection, values, ownId);
}

std::unique_ptr<RecordDialog> clsMunition::createForm()
{
    return std::make_unique<frmMunition>(*this);
}

namespace {

// The main window after ammunition was saved: its list item (a new one added and selected).
void munitionSaved(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    // The list row is fetched by id after the save, so it is built from the database and not from
    // the dialog's texts.
    showSavedListItem(gfrmmirel->lstMunition, isNew, mainwindow::rows::ammunition(*gConnection, id), 21);
    MenuStateMunition();
}

} // namespace

void clsMunition::refreshAfterWrite(bool isNew, qint64 id)
{
    // Only a new row is noted, so changing existing ammunition leaves savedId at 0. This comes
    // before the window update, which returns early without a main window, so the id is kept in
    // that case too.
    if (isNew)
        m_savedId = id;
    munitionSaved(isNew, id);
}

// ---- frmMunition -------------------------------------------------------------------------------

const ControlTable& frmMunition::controlTable()
{
    static const ControlTable table = {
        {QStringLiteral("txtDescription"), Ctl::Text, QStringLiteral("Type de munition"), {}, 30},
        {QStringLiteral("txtKaliber"), Ctl::Text, QStringLiteral("Calibre")},
        {QStringLiteral("Label3"), Ctl::Label, QStringLiteral("mm"), {}, 0, {}, {}, true},
        {QStringLiteral("txtPreis"), Ctl::Text, QStringLiteral("Prix/pièce")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmMunition::frmMunition(clsMunition& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmMunition"));
    setWindowTitle(kMunitionTitle);
    txtDescription = get<QLineEdit>(QStringLiteral("txtDescription"));
    txtKaliber = get<QLineEdit>(QStringLiteral("txtKaliber"));
    txtPreis = get<QLineEdit>(QStringLiteral("txtPreis"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
}

weapons::AmmunitionValues frmMunition::values() const
{
    // The order must follow the members of AmmunitionValues. All three are texts, so swapping two
    // of them would still compile and put, say, the price into the calibre.
    return {txtDescription->text(), txtKaliber->text(), txtPreis->text()};
}

qint64 addAmmunitionInteractively()
{
    // The local shared pointer keeps the record alive until savedId has been read, even if the
    // global one lets go of it when the dialog closes.
    std::shared_ptr<clsMunition> record = createCurrent(gclsMunition);
    if (!record)
        return 0;
    // The id -1 asks for a new record instead of an existing row.
    record->Finden(-1);
    // A record that did not become usable is released at once and no dialog is shown; the caller
    // gets the same 0 as after a cancel.
    if (!record->usable()) {
        record->release();
        return 0;
    }
    // The call returns once the dialog is closed. A save made meanwhile has gone through
    // refreshAfterWrite and set the id; closing without a save leaves it at 0.
    execModal(record->form());
    return record->savedId();
}
