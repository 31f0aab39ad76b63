/*
 * Edits a stake type, a name with a price, and shows it as a top-level node of the payments tree.
 * The name can be picked from suggestions or typed freely, so Validate looks at the price alone.
 * After a write the tree node takes the name from the dialog; the menu state is refreshed whether
 * or not anything was written.
 */
#include "payments/clsEinsatz.h"

#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "payments/PaymentTree.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::Failures;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::addSelectedNode;
using records::clsRecordEditor;

// The value given with typ is one of the suggestions in controlTable(). The price has no such
// value here. Both control names must match those in controlTable().
const RecordDef& clsEinsatz::recordDef()
{
    static const RecordDef def{QStringLiteral("doppel"), QStringLiteral("doppelID"), QStringLiteral("Enjeu"),
                                 QStringLiteral("typ"), false,
                                 {
                                     {QStringLiteral("cboTyp"), QStringLiteral("typ"), FieldKind::Text,
                                      db::Value(QStringLiteral("Double de base"))},
                                     {QStringLiteral("txtPreis"), QStringLiteral("preis"), FieldKind::Amount},
                                 },
                                 QStringLiteral("treZahlung"), mainwindow::keys::Eins};
    return def;
}

clsEinsatz::clsEinsatz()
    : clsRecordEditor(recordDef())
{
}

void clsEinsatz::Validate(Failures& failures)
{
    // The type is free text, stored as typed.
    const QString stake = static_cast<frmEinsatz&>(form()).txtPreis->text();
    // The sign is tested only once the text is known to be a number, so one wrong price gives one
    // message.
    if (!IsNumeric(stake))
        failures.add(S("Enjeu incorrect!"));
    else if (isNegativeAmount(stake))
        failures.add(S("L'enjeu ne doit pas être négatif!"));
}

std::unique_ptr<RecordDialog> clsEinsatz::createForm()
{
    // Validate and refreshAfterWrite cast form() to frmEinsatz and depend on this type.
    return std::make_unique<frmEinsatz>(*this);
}

void clsEinsatz::refreshAfterWrite(bool isNew, qint64 id)
{
    // Without a payments tree there is no node to update, but the menu state is still refreshed
    // below. The node text is the name alone, so a change of price leaves it as it was.
    if (QTreeWidget* tree = payments::paymentTree()) {
        const QString typ = static_cast<frmEinsatz&>(form()).cboTyp->currentText();
        // The null parent puts a new stake type at the top level of the tree. Its Eins key is what
        // clsDoppel searches for when it hangs an amount below it.
        if (isNew)
            addSelectedNode(tree, nullptr, mainwindow::keys::Eins, id, typ, 1);
        else if (QTreeWidgetItem* node = mainwindow::findNode(tree, mainwindow::nodeKey(mainwindow::keys::Eins, id)))
            node->setText(0, typ);
    }
    MenuStateZahlung();
}

void clsEinsatz::refreshWithoutWrite()
{
    MenuStateZahlung();
}

// ---- frmEinsatz --------------------------------------------------------------------------------

const ControlTable& frmEinsatz::controlTable()
{
    const QString frame = QStringLiteral("Frame1");
    // The type is a ComboText control, unlike the DropList used for ids elsewhere: its text itself
    // is stored in typ, so rewording a suggestion does not change rows already saved.
    static const ControlTable table = {
        {frame, Ctl::Frame, QStringLiteral("Engagement")},
        {QStringLiteral("cboTyp"), Ctl::ComboText, QStringLiteral("Type de Double"), frame, 0, {},
         {QStringLiteral("Double payant"), QStringLiteral("Double de base"), QStringLiteral("Double en groupe"),
          QStringLiteral("Double en section"), QStringLiteral("Point double")}},
        {QStringLiteral("txtPreis"), Ctl::Text, QStringLiteral("Engagement double"), frame},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    return table;
}

frmEinsatz::frmEinsatz(clsEinsatz& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmEinsatz"));
    setWindowTitle(QStringLiteral("Engagement"));
    // The lookup goes by name; renaming a control means changing it here, in controlTable() and in
    // recordDef().
    cboTyp = get<QComboBox>(QStringLiteral("cboTyp"));
    txtPreis = get<QLineEdit>(QStringLiteral("txtPreis"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
}
