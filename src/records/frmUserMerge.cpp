/*
 * Shows shooters that appear more than once as numbered groups and merges the duplicates of a
 * group into one entry. rebuild fills lstZiel from duplicates::duplicateList, with the user id as
 * the item's tag and the group number in the last column. The automatic run adds no merge logic of
 * its own: it selects one group after another and calls the manual command, with m_automatic
 * telling that command to leave the protocol and the rows alone. Closing the window refreshes the
 * shooters list of the main window.
 */
#include "records/frmUserMerge.h"

#include "app/AppState.h"
#include "forms/RecordEditor.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/SpecialTools.h"
#include "mainwindow/ToolBars.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "services/ShooterDuplicates.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

// Index of "Groupe ID", the last of the eight columns. It has to follow the order of the header
// labels in the constructor and of the texts in rebuild, since mnuAutomatisch_Click reads the
// group numbers back from this column.
constexpr int kGroupColumn = 7;

} // namespace

frmUserMerge::frmUserMerge(QWidget* owner)
    : QDialog(owner ? owner : static_cast<QWidget*>(gfrmmirel))
{
    setObjectName(QStringLiteral("frmUserMerge"));
    setWindowTitle(QStringLiteral("Tireurs réunir"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);
    auto* layout = new QVBoxLayout(this);
    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    mnuDatei = menuBar->addMenu(QStringLiteral("&Fichier"));
    mnuZusammen = mnuDatei->addAction(QStringLiteral("Tireurs &réunir manuelle"));
    mnuAutomatisch = mnuDatei->addAction(QStringLiteral("Tireurs réunir automatique"));
    mnuSeparator = mnuDatei->addSeparator();
    mnuBeenden = mnuDatei->addAction(QStringLiteral("&Terminer"));
    connect(mnuZusammen, &QAction::triggered, this, mainwindow::guarded([this] { mnuZusammen_Click(); }));
    connect(mnuAutomatisch, &QAction::triggered, this, mainwindow::guarded([this] { mnuAutomatisch_Click(); }));
    connect(mnuBeenden, &QAction::triggered, this, [this] { done(QDialog::Accepted); });

    auto* listFrame = new QGroupBox(QStringLiteral("Liste tireurs (nom, prénom et date de naissance)"), this);
    auto* listLayout = new QVBoxLayout(listFrame);
    lstZiel = new QTreeWidget(listFrame);
    lstZiel->setObjectName(QStringLiteral("lstZiel"));
    lstZiel->setRootIsDecorated(false);
    lstZiel->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstZiel->setHeaderLabels({QStringLiteral("Namen"), QStringLiteral("Vorname"), QStringLiteral("Adresse"),
                              QStringLiteral("Ort"), QStringLiteral("Geburtsdatum"), QStringLiteral("Lizenznummer"),
                              QStringLiteral("Sektion"), QStringLiteral("Groupe ID")});
    lstZiel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstZiel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { lstZiel_MouseUp(lstZiel->viewport()->mapToGlobal(p)); });
    listLayout->addWidget(lstZiel);
    layout->addWidget(listFrame);

    auto* protocolFrame = new QGroupBox(QStringLiteral("Protocole"), this);
    auto* protocolLayout = new QVBoxLayout(protocolFrame);
    txtProtokoll = new QPlainTextEdit(protocolFrame);
    txtProtokoll->setObjectName(QStringLiteral("txtProtokoll"));
    txtProtokoll->setReadOnly(true);
    protocolLayout->addWidget(txtProtokoll);
    layout->addWidget(protocolFrame);

    progressBar = new QProgressBar(this);
    progressBar->setValue(0);
    layout->addWidget(progressBar);
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    layout->addWidget(statusBar);
    resize(760, 520);
}

// A show event can come more than once, so m_built limits the reading to the first. After
// showUserMerge the list is already filled and nothing is read here. The flag is set before
// processEvents, so that a show event handled in there does not start a second rebuild.
void frmUserMerge::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Read when the window opens.
    if (!m_built) {
        m_built = true;
        ui::Ui().processEvents();
        rebuild();
    }
}

// Qt leads accept, reject and the title bar's close button through done, so the shooters list is
// refreshed whichever way the window is closed.
void frmUserMerge::done(int result)
{
    QDialog::done(result);
    // The shooters list with its current filters.
    if (gfrmmirel && gConnection)
        cboSchutze_Click();
}

// A failed read leaves members empty: the list is cleared and the manual merge is disabled.
// m_groups takes the number of the last member, so it equals the count of groups when they are
// numbered from 1 in ascending order.
void frmUserMerge::rebuild()
{
    m_built = true;
    std::vector<duplicates::Member> members;
    try {
        members = duplicates::duplicateList(*gConnection);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
    }
    {
        mainwindow::WaitCursor wait;
        lstZiel->setUpdatesEnabled(false);
        lstZiel->clear();
        m_groups = 0;
        for (const duplicates::Member& m : members) {
            auto* item = new QTreeWidgetItem(lstZiel, QStringList{m.namen, m.vorname, m.adresse, m.ort,
                                                                   m.geb.isValid() ? m.geb.toString(QStringLiteral("dd.MM.yyyy")) : QString(),
                                                                   m.lizenzNo, m.sektion, QString::number(m.group)});
            mainwindow::setItemTag(item, m.userID);
            m_groups = m.group;
        }
        lstZiel->setUpdatesEnabled(true);
    }
    // A manual merge needs one entry to keep and one to merge into it. The automatic command stays
    // enabled and tests for an empty list itself.
    const bool enough = lstZiel->topLevelItemCount() >= 2;
    mnuZusammen->setEnabled(enough);
    if (enough) {
        lstZiel->clearSelection();
        lstZiel->topLevelItem(0)->setSelected(true);
        lstZiel->setCurrentItem(lstZiel->topLevelItem(0));
    }
}

// The entry kept is the topmost selected row, not the one clicked first. With rows 2, 4 and 5
// selected, row 2 gives the id in kept, and 4 and then 5 are merged into it. A single selected row
// merges nothing.
void frmUserMerge::mnuZusammen_Click()
{
    if (!gConnection)
        return;
    if (!m_automatic)
        txtProtokoll->clear();
    ui::Ui().processEvents();
    qint64 kept = 0;
    bool merged = false;
    for (int i = 0; i < lstZiel->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lstZiel->topLevelItem(i);
        if (!item->isSelected())
            continue;
        // Zero stands for "none found yet", so this relies on user ids other than 0.
        if (kept == 0) {
            kept = mainwindow::itemTag(item);
            continue;
        }
        duplicates::MergeOutcome outcome;
        try {
            outcome = duplicates::mergeDuplicate(*gConnection, kept, mainwindow::itemTag(item), duplicates::kEveryCheck);
        } catch (const db::DbError& e) {
            // The shooter at hand stays as he was; those merged before stay merged.
            ui::Ui().msgBox(QStringLiteral("La réunion des tireurs a échoué!\r\n") + e.message(), ui::Icon::Critical);
            // Ends this selection only; during the automatic run the next group is still tried.
            break;
        }
        if (outcome == duplicates::MergeOutcome::Merged)
            merged = true;
        const QString line = duplicates::refusalLine(outcome, QStringLiteral("Licence-No.: "), item->text(5), item->text(0),
                                                     item->text(1));
        // A refused entry adds its line to the protocol and the loop goes on with the next one.
        if (!line.isEmpty())
            txtProtokoll->appendPlainText(line);
    }
    // One successful merge is enough to take the whole selection off the list, the kept entry
    // included. The loop runs backwards because each removal shifts the rows below it. The
    // automatic run skips this, as it reads the list again at its end.
    if (merged && !m_automatic) {
        for (int i = lstZiel->topLevelItemCount() - 1; i >= 0; --i)
            if (lstZiel->topLevelItem(i)->isSelected())
                delete lstZiel->takeTopLevelItem(i);
    }
}

void frmUserMerge::mnuAutomatisch_Click()
{
    const int count = lstZiel->topLevelItemCount();
    // Nothing listed, nothing to do.
    if (count == 0)
        return;
    m_automatic = true;
    txtProtokoll->clear();
    // The last row's group serves as the upper bound, so the list must be in ascending group
    // order. If that row says 3, the loop runs for groups 1, 2 and 3 and the bar ends at 3 of 3.
    const int last = lstZiel->topLevelItem(count - 1)->text(kGroupColumn).toInt();
    progressBar->setMinimum(0);
    progressBar->setMaximum(last);
    // One write for the whole run: each duplicate is still merged or refused on its own (a savepoint).
    std::optional<db::Transaction> run;
    try {
        // Held in an optional so that a failure to begin is caught here, and so that the
        // transaction can be ended by reset before the list is read again.
        run.emplace(*gConnection);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(QStringLiteral("La réunion des tireurs a échoué!\r\n") + e.message(), ui::Icon::Critical);
        m_automatic = false;
        return;
    }
    for (int n = 1; n <= last; ++n) {
        lstZiel->clearSelection();
        // rebuild writes the column with QString::number too, so comparing the texts is exact.
        const QString key = QString::number(n);
        for (int i = 0; i < lstZiel->topLevelItemCount(); ++i)
            if (lstZiel->topLevelItem(i)->text(kGroupColumn) == key)
                lstZiel->topLevelItem(i)->setSelected(true);
        progressBar->setValue(n);
        ui::Ui().processEvents();
        mnuZusammen_Click();
    }
    try {
        run->commit();
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(QStringLiteral("La réunion des tireurs a échoué!\r\n") + e.message(), ui::Icon::Critical);
    }
    // Destroys the transaction before rebuild, which then reads outside it.
    run.reset();
    m_automatic = false;
    progressBar->setValue(0);
    rebuild();
}

// Borrows the File menu as context menu. Hiding the separator and "Terminer" leaves the two merge
// commands; both are shown again once popupMenu returns, so that call has to last until the menu
// is closed.
void frmUserMerge::lstZiel_MouseUp(const QPoint& globalPos)
{
    mnuSeparator->setVisible(false);
    mnuBeenden->setVisible(false);
    // The chosen entry runs its command as the menu's own.
    ui::Ui().popupMenu(*mnuDatei, globalPos);
    mnuSeparator->setVisible(true);
    mnuBeenden->setVisible(true);
}

void showUserMerge()
{
    if (!gfrmmirel || !gConnection)
        return;
    frmUserMerge window(gfrmmirel);
    ui::Ui().processEvents();
    // Filled before the window is shown; this also sets m_built, which keeps showEvent from
    // reading the list a second time.
    window.rebuild();
    records::execModal(window);
}
