/*
 * Lets the user edit one tick of a `durch` row. The base editor works from recordDef(), which ties
 * the control chkZwingend to the column `zwingend`, and from the dialog that createForm() builds.
 * The record's caption is read from the selection in the programme tree, so it follows whatever
 * node is selected at that moment.
 */
#include "records/clsDurchschnitt.h"

#include "mainwindow/CommandState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::Failures;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::clsRecordEditor;

const RecordDef& clsDurchschnitt::recordDef()
{
    static const RecordDef def{QStringLiteral("durch"), QStringLiteral("durchID"), {}, {}, true,
                                 {{QStringLiteral("chkZwingend"), QStringLiteral("zwingend"), FieldKind::Tick}}};
    return def;
}

clsDurchschnitt::clsDurchschnitt()
    : clsRecordEditor(recordDef())
{
}

// A tick is either on or off, so there is no input to refuse.
void clsDurchschnitt::Validate(Failures&) {}

std::unique_ptr<RecordDialog> clsDurchschnitt::createForm()
{
    return std::make_unique<frmDurchschnitt>(*this);
}

QString clsDurchschnitt::defaultCaption() const
{
    return QStringLiteral("[Défaut]");
}

QString clsDurchschnitt::recordCaption() const
{
    // Without a main window or a selected node the caption is just "[]".
    const QTreeWidgetItem* node = gfrmmirel ? mainwindow::selectedItem(gfrmmirel->treProgramm) : nullptr;
    return QStringLiteral("[") + (node ? node->text(0) : QString()) + QStringLiteral("]");
}

void clsDurchschnitt::refreshAfterWrite(bool, qint64)
{
    // No node is added or renamed here; just the menu state is worked out again.
    MenuStateProgramm();
}

const ControlTable& frmDurchschnitt::controlTable()
{
    static const ControlTable table = {
        {QStringLiteral("chkZwingend"), Ctl::Check, QStringLiteral("Calculer les resultats obligatoires avec les armes de sport Flag")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("Exit")},
    };
    return table;
}

frmDurchschnitt::frmDurchschnitt(clsDurchschnitt& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmDurchschnitt"));
    setWindowTitle(QStringLiteral("Resultats obligatoires"));
    // The names must match those in controlTable(), as get() looks the controls up by them.
    chkZwingend = get<QCheckBox>(QStringLiteral("chkZwingend"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
}
