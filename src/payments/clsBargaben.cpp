/*
 * Edits one prize table, with its name and its mode. clsBargaben describes the row to the shared
 * record editor, checks the name and refreshes the tree after a write, while frmBargaben builds
 * the dialog. The dialog keeps the four mode boxes exclusive and locks them as soon as the table
 * has entries, because the mode decides which kind of entry the table takes.
 */
#include "payments/clsBargaben.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "forms/RecordEditor.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "payments/PaymentTree.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::Failures;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::clsRecordEditor;
using records::isBlankText;
using records::showSavedNode;
using mainwindow::keys::Barg;

const RecordDef& clsBargaben::recordDef()
{
    // Ties each control name to its column. The four modes are separate flags in the row; that at
    // most one is set comes from modeClicked in the dialog.
    static const RecordDef def{QStringLiteral("bargaben"), QStringLiteral("bargabenID"), QStringLiteral("Tableau"),
                                 QStringLiteral("description"), false,
                                 {
                                     {QStringLiteral("txtDescription"), QStringLiteral("description"), FieldKind::Text},
                                     {QStringLiteral("chkKategorie"), QStringLiteral("katweise"), FieldKind::Tick},
                                     {QStringLiteral("chkPunkte"), QStringLiteral("punktweise"), FieldKind::Tick},
                                     {QStringLiteral("chkAKat"), QStringLiteral("akatid"), FieldKind::Tick},
                                     {QStringLiteral("chkAuszeichnung"), QStringLiteral("akarte"), FieldKind::Tick},
                                 },
                                 QStringLiteral("treZahlung"), Barg};
    return def;
}

clsBargaben::clsBargaben()
    : clsRecordEditor(recordDef())
{
}

void clsBargaben::Validate(Failures& failures)
{
    // The cast holds because createForm makes a frmBargaben and nothing else.
    if (isBlankText(static_cast<frmBargaben&>(form()).txtDescription->text()))
        failures.add(S("Descriptif pas saisi!"));
}

std::unique_ptr<RecordDialog> clsBargaben::createForm()
{
    // The dialog keeps a reference to this record, so the record must outlive it.
    return std::make_unique<frmBargaben>(*this);
}

void clsBargaben::refreshAfterWrite(bool isNew, qint64 id)
{
    // Without a main window there is no tree to update, but the menu state is still refreshed. The
    // id limits the row source to the saved table.
    if (QTreeWidget* tree = payments::paymentTree())
        showSavedNode(tree, isNew, mainwindow::rows::prizeTables(*gConnection, id));
    MenuStateZahlung();
}

void clsBargaben::refreshWithoutWrite()
{
    // No row changed, so the tree nodes can stay as they are.
    MenuStateZahlung();
}

// ---- frmBargaben -------------------------------------------------------------------------------

const ControlTable& frmBargaben::controlTable()
{
    const QString frame = QStringLiteral("Frame1");
    // The control names are the link to recordDef and to the lookups in the constructor; a renamed
    // control must change in all three places.
    static const ControlTable table = {
        {QStringLiteral("txtDescription"), Ctl::Text, QStringLiteral("Description du tableau")},
        {frame, Ctl::Frame, QStringLiteral("Type du tableau")},
        {QStringLiteral("chkKategorie"), Ctl::Check, S("Section par catégorie"), frame},
        {QStringLiteral("chkPunkte"), Ctl::Check, QStringLiteral("Points pa arme"), frame},
        {QStringLiteral("chkAKat"), Ctl::Check, S("Points pa Catégorie d'âge"), frame},
        {QStringLiteral("chkAuszeichnung"), Ctl::Check, S("Sans cartes special désir"), frame},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    return table;
}

frmBargaben::frmBargaben(clsBargaben& record)
    : RecordDialog(record, controlTable())
    , m_table(record)
{
    setObjectName(QStringLiteral("frmBargaben"));
    setWindowTitle(QStringLiteral("Tableau"));
    txtDescription = get<QLineEdit>(QStringLiteral("txtDescription"));
    chkKategorie = get<QCheckBox>(QStringLiteral("chkKategorie"));
    chkPunkte = get<QCheckBox>(QStringLiteral("chkPunkte"));
    chkAKat = get<QCheckBox>(QStringLiteral("chkAKat"));
    chkAuszeichnung = get<QCheckBox>(QStringLiteral("chkAuszeichnung"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    // The clicked signal comes from the user's click and not from setChecked. So the clearing in
    // modeClicked does not call it again, and filling the boxes by code does not set it off.
    for (QCheckBox* box : {chkKategorie, chkPunkte, chkAKat, chkAuszeichnung})
        connect(box, &QCheckBox::clicked, this, [this, box] { modeClicked(box); });
}

void frmBargaben::modeClicked(QCheckBox* box)
{
    // Unticking the active box leaves all four off, which is the valid state of a plain rank
    // table.
    if (!box->isChecked())
        return;
    // With chkPunkte ticked, a click on chkAKat leaves chkAKat as the one ticked box.
    for (QCheckBox* other : {chkKategorie, chkPunkte, chkAKat, chkAuszeichnung})
        if (other != box)
            other->setChecked(false);
}

void frmBargaben::Form_Load()
{
    // Stays false for a new record, which has no key yet and can have no entries.
    bool hasEntries = false;
    if (!m_table.isNewRecord()) {
        const qint64 id = m_table.myRecordset()->key();
        // Looks in both entry tables, since rank prizes and point prizes both fix the mode. The id
        // is bound twice, once for each half, and LIMIT 1 ends the search at the first row found.
        hasEntries = gConnection->queryOne(QStringLiteral("SELECT 1 FROM subbargaben WHERE bargabenID = ? "
                                                          "UNION ALL SELECT 1 FROM subpunktweise WHERE bargabenID = ? "
                                                          "LIMIT 1"),
                                           {id, id})
                         .has_value();
    }
    // Sets the state both ways and leaves the name alone, so a table with entries can still be
    // renamed.
    for (QCheckBox* box : {chkKategorie, chkPunkte, chkAKat, chkAuszeichnung})
        box->setEnabled(!hasEntries);
    RecordDialog::Form_Load();
}
