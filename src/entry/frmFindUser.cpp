/*
 * Lists the shooters handed in as rows and gives the chosen one back to the owning stand sheet
 * window, through that window's own text fields. Each list item carries the shooter's id as its
 * tag, and choosing, editing and deleting all start from the tag of the selected item. Editing
 * refreshes the item in place, while deleting also brings the main window's lists up to date. The
 * dialog closes only by way of closeWith, which sets the flag that closeEvent asks for.
 */
#include "entry/frmFindUser.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "entry/frmMStandblatt.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StatusTexts.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/ShooterState.h"
#include "records/clsUser.h"
#include "services/Shooters.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace entry {

// The owner is also the Qt parent, so the dialog is destroyed with it at the latest and needs the
// reference no longer than that.
frmFindUser::frmFindUser(frmMStandblatt& owner, const std::vector<db::Row>& hits)
    : QDialog(&owner)
    , m_owner(owner)
{
    setWindowTitle(QStringLiteral("Tireurs trouvés"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Sélectionnez les tireurs"), this);
    auto* inner = new QVBoxLayout(frame);
    lstSchuetzen = new QTreeWidget(frame);
    lstSchuetzen->setObjectName(QStringLiteral("lstSchuetzen"));
    lstSchuetzen->setRootIsDecorated(false);
    lstSchuetzen->setHeaderLabels({QStringLiteral("Tireur"), QStringLiteral("Domicile"), QStringLiteral("date de naissance"),
                                   QStringLiteral("Licencié"), QStringLiteral("License"), QStringLiteral("Section")});
    lstSchuetzen->setContextMenuPolicy(Qt::CustomContextMenu);
    inner->addWidget(lstSchuetzen);
    layout->addWidget(frame, 1);
    Label1 = new QLabel(QStringLiteral("Sélectionner les tireurs par double clic ou suivant!"), this);
    layout->addWidget(Label1);
    auto* buttons = new QHBoxLayout;
    cmdDelete = new QPushButton(QStringLiteral("&Supprimer"), this);
    cmdEditSchuetze = new QPushButton(QStringLiteral("&Traiter le tireur"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdWeiter = new QPushButton(QStringLiteral("&Suivant"), this);
    // In a dialog, an auto-default button takes over the Enter key when it has the focus. Turning
    // this off leaves Enter to cmdWeiter, so that it cannot trigger a deletion by way of a focused
    // cmdDelete.
    for (QPushButton* b : {cmdDelete, cmdEditSchuetze, cmdCancel, cmdWeiter}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    cmdWeiter->setDefault(true);
    layout->addLayout(buttons);
    mnuUser = new QMenu(QStringLiteral("mnuUser"), this);
    mnuEditUser = mnuUser->addAction(QStringLiteral("&Traiter le tireur"));

    connect(cmdWeiter, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdWeiter_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdCancel_Click(); }));
    connect(cmdEditSchuetze, &QPushButton::clicked, this, mainwindow::guarded([this] { mnuEditUser_Click(); }));
    connect(mnuEditUser, &QAction::triggered, this, mainwindow::guarded([this] { mnuEditUser_Click(); }));
    connect(cmdDelete, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdDelete_Click(); }));
    connect(lstSchuetzen, &QTreeWidget::itemDoubleClicked, this, mainwindow::guarded([this] { cmdWeiter_Click(); }));
    // The position arrives in viewport coordinates, so it is mapped from the viewport and not from
    // the tree widget, whose header would shift the menu.
    connect(lstSchuetzen, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ui::Ui().popupMenu(*mnuUser, lstSchuetzen->viewport()->mapToGlobal(pos)); });

    for (const db::Row& row : hits) {
        auto* item = new QTreeWidgetItem(lstSchuetzen);
        showRow(item, row);
    }
    // Makes the first hit current, so that the next button works without a click in the list.
    if (lstSchuetzen->topLevelItemCount() > 0)
        lstSchuetzen->setCurrentItem(lstSchuetzen->topLevelItem(0));
}

// Fills one item from a row, both when the list is built and after an edit. The rows of the search
// and the saved row of the record must therefore use the same column names. The tag set at the end
// is what the other methods identify the shooter by.
void frmFindUser::showRow(QTreeWidgetItem* item, const db::Row& row)
{
    item->setText(0, row.value(u"namen").toString() + QLatin1Char(' ') + row.value(u"vorname").toString());
    item->setText(1, NullToText(row.value(u"Ort")));
    item->setText(2, FormatDate(row.value(u"geb"), QStringLiteral("dd.mm.yyyy")));
    item->setText(3, BoolToJaNein(row.value(u"lizenz")));
    item->setText(4, NullToText(row.value(u"lizenzNo")));
    item->setText(5, NullToText(row.value(u"sektion")));
    mainwindow::setItemTag(item, row.value(u"UserID").toInt());
}

// The flag is set before done(), so that a close event arriving from then on is accepted.
void frmFindUser::closeWith(int result)
{
    m_close = true;
    done(result);
}

// The id is in the owner's field before the dialog ends, ready for the owner when it sees
// Accepted. With nothing selected the list stays open.
void frmFindUser::cmdWeiter_Click()
{
    const QTreeWidgetItem* item = mainwindow::selectedItem(lstSchuetzen);
    if (!item)
        return;
    m_owner.txtUserID->setText(QString::number(mainwindow::itemTag(item)));
    m_owner.txtName->clear();
    closeWith(QDialog::Accepted);
}

// Leaves the owner's txtUserID as it was and clears only the name searched for. cmdDelete_Click
// also ends here when the list has become empty.
void frmFindUser::cmdCancel_Click()
{
    m_owner.txtName->clear();
    closeWith(QDialog::Rejected);
}

// QDialog turns the Escape key into reject(); without a call to the base class the dialog stays
// open.
void frmFindUser::reject()
{
    // Only its buttons close the list.
}

// Refuses the title bar's close button as well, until closeWith has set the flag.
void frmFindUser::closeEvent(QCloseEvent* event)
{
    if (m_close)
        event->accept();
    else
        event->ignore();
}

// Opens the selected shooter in the record's modal form and shows the saved values in the same
// list item, so neither the search nor the selection has to be repeated.
void frmFindUser::mnuEditUser_Click()
{
    QTreeWidgetItem* item = mainwindow::selectedItem(lstSchuetzen);
    if (!item)
        return;
    // A global flag that spans creating, loading and editing the record. It is set only after the
    // check for a selection, and every path from here must reach the reset at the end.
    gEditAusSuche = true;
    std::shared_ptr<clsUser> record = records::createCurrent(gclsUser);
    if (record) {
        record->Finden(mainwindow::itemTag(item));
        if (record->usable()) {
            records::execModal(record->form());
            // An edit that ended without a saved row leaves the item as it was.
            if (record->savedId() > 0 && !record->savedRow().columnNames().isEmpty())
                showRow(item, record->savedRow());
        } else {
            record->release();
        }
    }
    gEditAusSuche = false;
}

// Works in two stages: first the checks, the question and the deletion in the database, where each
// refusal or error returns with the lists untouched; then the updates of the main window, the
// owner and this list, which run only once the shooter is gone.
void frmFindUser::cmdDelete_Click()
{
    QTreeWidgetItem* item = mainwindow::selectedItem(lstSchuetzen);
    if (!item || !gConnection)
        return;
    const qint64 u = mainwindow::itemTag(item);
    // The shooter currently chosen in the program is refused before the database is asked.
    if (u == gUserID) {
        ui::Ui().msgBox(QStringLiteral("Aktueller Schütze kann nicht gelöscht werden!"), ui::Icon::Information);
        return;
    }
    try {
        // Looked up before the question, so that nobody is asked to confirm a deletion that stored
        // results rule out.
        if (gConnection->queryOne(QStringLiteral("SELECT userID FROM punkte WHERE userID = ? LIMIT 1"), {u})) {
            ui::Ui().beep();
            ui::Ui().msgBox(shooters::kHasResults, ui::Icon::Information);
            return;
        }
        if (ui::Ui().msgBox(QStringLiteral("Vraiment supprimer ces tireurs?"), ui::Icon::Question, ui::Buttons::YesNo,
                            ui::Answer::Yes)
            != ui::Answer::Yes)
            return;
        // The service checks again and deletes the memberships with the shooter, in one transaction.
        const shooters::DeleteOutcome outcome = shooters::deleteShooter(*gConnection, u);
        if (outcome == shooters::DeleteOutcome::HasResults) {
            ui::Ui().beep();
            ui::Ui().msgBox(shooters::kHasResults, ui::Icon::Information);
            return;
        }
        // The service can also refuse because of an open sheet, which the check above does not
        // cover.
        if (outcome == shooters::DeleteOutcome::SheetOpen) {
            ui::Ui().msgBox(shooters::kSheetOpen, ui::Icon::Information);
            return;
        }
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
        return;
    }
    if (gfrmmirel) {
        frmmirel& w = *gfrmmirel;
        // The shooter's memberships were deleted too, so the groups of the selected exercise are
        // loaded again.
        if (mainwindow::itemCount(w.treGruppen) > 1) {
            if (const QTreeWidgetItem* exercise = mainwindow::selectedItem(w.lstUebung))
                LoadGruppen(mainwindow::itemTag(exercise));
            MenuStateGruppen();
        }
        // Deleting a tree item also takes it out of its widget, so no separate removal is needed.
        delete mainwindow::findItemByTag(w.lstSchuetzen, u);
        MenuStateSchuetzen();
    }
    // From here on the item is invalid; its id was copied to u at the start.
    delete item;
    if (lstSchuetzen->topLevelItemCount() == 0 && gfrmmirel)
        ShowStatusSchuetze();
    m_owner.reopenNavigationOverAll();
    // With no hit left there is nothing to choose, so the dialog ends as if cancelled. Otherwise
    // the first item becomes current and the buttons have a shooter to work on.
    if (lstSchuetzen->topLevelItemCount() == 0)
        cmdCancel_Click();
    else
        lstSchuetzen->setCurrentItem(lstSchuetzen->topLevelItem(0));
}

} // namespace entry
