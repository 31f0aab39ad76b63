/*
 * Joins one section into another from a main window menu command. mnuExtSektionMerge_Click takes
 * the entry selected in lstSektion and opens the dialog on it; the constructor offers the other
 * sections, and cmdAusführen_Click passes both ids to sections::mergeSections, then refills the
 * section list and combo of the main window. The constructor uses gConnection at once, so a
 * connection must exist before the dialog is built; the menu function checks this.
 */
#include "records/frmSektionMerge.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "forms/FormBuilder.h"
#include "forms/RecordEditor.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "services/SectionMerge.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::buildControls;
using records::execModal;

frmSektionMerge::frmSektionMerge(qint64 sourceID, const QString& sourceText, QWidget* owner)
    : QDialog(owner ? owner : static_cast<QWidget*>(gfrmmirel))
    , m_sourceID(sourceID)
    , m_sourceText(sourceText)
{
    setObjectName(QStringLiteral("frmSektionMerge"));
    setWindowTitle(QStringLiteral("Réunir de section"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);
    static const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Réunir")},
        {QStringLiteral("cboSektion"), Ctl::DropList, QStringLiteral("Avec section"), QStringLiteral("Frame1")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdAusführen"), Ctl::ExitButton, QStringLiteral("&Réunir")},
    };
    const auto controls = buildControls(*this, table);
    cboSektion = qobject_cast<QComboBox*>(controls.at(QStringLiteral("cboSektion")));
    cmdCancel = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdCancel")));
    cmdAusführen = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdAusführen")));
    connect(cmdAusführen, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdAusführen_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The source itself is never offered.
    try {
        // The id travels as the entry's data and is read back in cmdAusführen_Click. Sorting by
        // sektionID after the description keeps sections of equal name in a fixed order.
        for (const db::Row& r : gConnection->query(
                 QStringLiteral("SELECT sektionID, description FROM sektion WHERE sektionID <> ? "
                                "ORDER BY description COLLATE VANTREL_SORT, sektionID"),
                 {sourceID}))
            cboSektion->addItem(NullToText(r.at(1)), QVariant(qlonglong(r.at(0).toInt())));
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Information);
    }
    // An empty list gives index -1, which cmdAusführen_Click answers with kChooseSection instead
    // of a merge.
    cboSektion->setCurrentIndex(cboSektion->count() > 0 ? 0 : -1);
}

void frmSektionMerge::cmdAusführen_Click()
{
    if (cboSektion->currentIndex() < 0) {
        ui::Ui().msgBox(sections::kChooseSection, ui::Icon::Information);
        return;
    }
    {
        // The block limits the wait cursor to the merge and the reload; it is destroyed before the
        // dialog closes.
        mainwindow::WaitCursor wait;
        ui::Ui().processEvents();
        try {
            switch (sections::mergeSections(*gConnection, m_sourceID, cboSektion->currentData().toLongLong())) {
            case sections::MergeOutcome::LinkedToProfile:
                ui::Ui().msgBox(sections::profileLinkMessage(m_sourceText), ui::Icon::Information);
                break;
            case sections::MergeOutcome::Gone:
                ui::Ui().msgBox(QStringLiteral("Cette section n'existe plus!"), ui::Icon::Information);
                break;
            case sections::MergeOutcome::Merged:
                break;
            }
        } catch (const db::DbError& e) {
            ui::Ui().msgBox(e.message(), ui::Icon::Information);
        }
        // Runs after every outcome, a refusal or a database error included. Clearing the list
        // drops its selection, so the menu state is worked out last, from the refilled list.
        if (gfrmmirel) {
            gfrmmirel->lstSektion->clear();
            LoadSektionen();
            LoadSektionCombo();
            MenuStateSektion();
        }
    }
    ui::Ui().processEvents();
    accept();
}

void mnuExtSektionMerge_Click()
{
    if (!gfrmmirel || !gConnection)
        return;
    const QTreeWidgetItem* item = mainwindow::selectedItem(gfrmmirel->lstSektion);
    // No selection, no action.
    if (!item)
        return;
    // The id and text are copied into the dialog because the reload in cmdAusführen_Click clears
    // lstSektion, which destroys this item while the dialog still exists.
    frmSektionMerge dialog(mainwindow::itemTag(item), item->text(0), gfrmmirel);
    execModal(dialog);
}
