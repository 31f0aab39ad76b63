/*
 * Provides two small modeless tools that change shooter types while the main window stays in use.
 * One sets the course of the shooter selected in the main list; the other resets a whole type or
 * age category after a confirmation. Both get their window behaviour from initTool and their
 * position from place. A tool deletes itself when closed, and the QPointers then fall back to
 * null, so the show functions know whether to create a new one or bring the open one forward.
 * Database errors end in a message and leave the tool open.
 */
#include "records/frmHelfer.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "forms/FormBuilder.h"
#include "mainwindow/MainState.h"
#include "mainwindow/SpecialTools.h"
#include "mainwindow/ToolBars.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "services/ShooterTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::buildControls;

namespace {

QPointer<frmHelfer> gHelfer;
QPointer<frmUserZuruck> gUserZuruck;

// The placement works in twips while Qt works in pixels. At 15 twips per pixel, the 1125 x 1995
// passed by frmHelfer is 75 x 133 pixels.
constexpr double kTwipsPerPixel = 15;

void initTool(QDialog& d, const QString& name)
{
    d.setObjectName(name);
    d.setWindowTitle(QStringLiteral("Tool"));
    d.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                     | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // The focus stays in the main window.
    d.setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing destroys the tool, so it must be created with new and never on the stack. A reopened
    // tool starts with fresh controls.
    d.setAttribute(Qt::WA_DeleteOnClose);
    d.setModal(false);
}

// Beside the shooters list, at the right edge of its frame; the main window maps it to the screen.
void place(QDialog& tool, const QSizeF& twips)
{
    frmmirel* w = gfrmmirel;
    // Without the shooters list there is nothing to align with, and the tool keeps its default
    // position and size.
    if (!w || !w->lstSchuetzen)
        return;
    QWidget* frame = w->lstSchuetzen->parentWidget() ? w->lstSchuetzen->parentWidget() : w;
    // The frame may be nested several levels deep, so its origin is mapped into main window
    // coordinates, the same system that mapToGlobal converts from below.
    const QRect f(frame->mapTo(w, QPoint(0, 0)), frame->size());
    const shootertypes::ToolPlace p = shootertypes::toolPlacement(
        QRectF(f.x() * kTwipsPerPixel, f.y() * kTwipsPerPixel, f.width() * kTwipsPerPixel, f.height() * kTwipsPerPixel),
        w->lstSchuetzen->y() * kTwipsPerPixel, twips, kTwipsPerPixel);
    tool.move(w->mapToGlobal(QPoint(p.x, p.y)));
    // Takes the larger value in each direction, so the controls are not cut off. A placement of 75
    // x 133 with a size hint of 90 x 120 gives 90 x 133.
    tool.resize(tool.sizeHint().expandedTo(QSize(p.width, p.height)));
}

// No is the preset answer, so pressing Enter without reading changes nothing. Both bulk commands
// ask through here.
bool askReset()
{
    return ui::Ui().msgBox(shootertypes::kResetQuestion, ui::Icon::Information, ui::Buttons::YesNo, ui::Answer::No)
        == ui::Answer::Yes;
}

void tellFailure(const db::DbError& e)
{
    ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
}

} // namespace

// ---- frmHelfer -----------------------------------------------------------------------------------

frmHelfer::frmHelfer(QWidget* owner)
    : QDialog(owner ? owner : static_cast<QWidget*>(gfrmmirel))
{
    initTool(*this, QStringLiteral("frmHelfer"));
    ControlTable table = {{QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Cours")}};
    // Names run by letter and captions by number: i = 2 gives chkKursC with the caption Cours 2.
    // The lookup below builds the names the same way.
    for (int i = 0; i < 5; ++i)
        table.push_back({QStringLiteral("chkKurs%1").arg(QChar(u'A' + i)), Ctl::Check, QStringLiteral("Cours %1").arg(i),
                         QStringLiteral("Frame1")});
    table.push_back({QStringLiteral("cmdSet"), Ctl::ExitButton, QStringLiteral("&Appliquer")});
    const auto controls = buildControls(*this, table);
    for (int i = 0; i < 5; ++i) {
        chkKurs[i] = qobject_cast<QCheckBox*>(controls.at(QStringLiteral("chkKurs%1").arg(QChar(u'A' + i))));
        // Ticking one clears the others; clearing it leaves none ticked.
        connect(chkKurs[i], &QCheckBox::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            for (int j = 0; j < 5; ++j)
                if (j != i) {
                    // Unticking the others emits no toggled signal, so this handler does not run
                    // again for each of them.
                    const QSignalBlocker block(chkKurs[j]);
                    chkKurs[j]->setChecked(false);
                }
        });
    }
    // Set after the handlers are connected; the tool opens with Cours 0 ticked.
    chkKurs[0]->setChecked(true);
    cmdSet = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdSet")));
    connect(cmdSet, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdSet_Click(); }));
    place(*this, QSizeF(1125, 1995));
}

void frmHelfer::cmdSet_Click()
{
    int course = -1;
    // Counts down and stops at the first ticked box, so course ends as its index, or as -1 when
    // none is ticked. With only chkKurs[3] ticked, 4 is passed over and course becomes 3, which is
    // stored as Cours 3.
    for (int i = 4; i >= 0 && course < 0; --i)
        if (chkKurs[i]->isChecked())
            course = i;
    frmmirel* w = gfrmmirel;
    if (course < 0 || !w || !gConnection || w->lstSchuetzen->topLevelItemCount() == 0)
        return;
    const QTreeWidgetItem* item = mainwindow::selectedItem(w->lstSchuetzen);
    // No selection, no action.
    if (!item)
        return;
    try {
        // The tag of the list item is the shooter's id. The stored text is built here and has the
        // same form as the check box captions.
        shootertypes::setShooterType(*gConnection, mainwindow::itemTag(item), QStringLiteral("Cours %1").arg(course));
    } catch (const db::DbError& e) {
        tellFailure(e);
    }
}

// ---- frmUserZuruck -------------------------------------------------------------------------------

frmUserZuruck::frmUserZuruck(QWidget* owner)
    : QDialog(owner ? owner : static_cast<QWidget*>(gfrmmirel))
{
    initTool(*this, QStringLiteral("frmUserZuruck"));
    // Being static, the table asks for the shooter types once, when the first tool is built; later
    // tools reuse that list.
    static const ControlTable table = {
        {QStringLiteral("cboOptionX"), Ctl::DropList, QStringLiteral("Type tireur"), {}, 0, {}, shootertypes::shooterTypes()},
        {QStringLiteral("Label2"), Ctl::Label, QStringLiteral("trop type A"), {}, 0, {}, {}, true},
        {QStringLiteral("cmdSet"), Ctl::Button, QStringLiteral("&Modifier"), {}, 0, {}, {}, true},
        {QStringLiteral("cboAlterX"), Ctl::DropList, QStringLiteral("Catégorie d'âge"), {}, 0, {}, {}, true},
        {QStringLiteral("Label4"), Ctl::Label, QStringLiteral("trop Cours 0"), {}, 0, {}, {}, true},
        {QStringLiteral("cmdSetK"), Ctl::Button, QStringLiteral("&Modifier"), {}, 0, {}, {}, true},
    };
    const auto controls = buildControls(*this, table);
    cboOptionX = qobject_cast<QComboBox*>(controls.at(QStringLiteral("cboOptionX")));
    cmdSet = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdSet")));
    cboAlterX = qobject_cast<QComboBox*>(controls.at(QStringLiteral("cboAlterX")));
    cmdSetK = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdSetK")));
    connect(cmdSet, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdSet_Click(); }));
    connect(cmdSetK, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdSetK_Click(); }));
    place(*this, QSizeF(8235, 420));
    // The tool is shown without being activated, so no activation event can be relied on to fill
    // the lists. Without this call the category box would stay empty until the user clicks into
    // the tool.
    Form_Activate();
}

void frmUserZuruck::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Qt sends ActivationChange both when a window gains and when it loses activation; only the
    // gain reloads the lists.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmUserZuruck::Form_Activate()
{
    // Cleared even without a connection, so no categories of a closed file remain on offer.
    cboAlterX->clear();
    if (gConnection) {
        try {
            for (const db::Row& r : gConnection->query(QStringLiteral(
                     "SELECT alterID, description FROM altersstufen ORDER BY description COLLATE VANTREL_SORT, alterID")))
                cboAlterX->addItem(NullToText(r.at(1)), QVariant(qlonglong(r.at(0).toInt())));
        } catch (const db::DbError& e) {
            tellFailure(e);
        }
    }
    // An empty list gets -1, which cmdSetK_Click answers with a request to choose. The same
    // happens after a failed query that delivered no rows.
    cboAlterX->setCurrentIndex(cboAlterX->count() > 0 ? 0 : -1);
    // Runs on each activation, so a type picked earlier is replaced by this entry when the user
    // returns from another window.
    cboOptionX->setCurrentIndex(7);
}

void frmUserZuruck::cmdSet_Click()
{
    if (cboOptionX->currentIndex() < 0) {
        ui::Ui().msgBox(shootertypes::kChooseType, ui::Icon::Information);
        return;
    }
    // The connection is tested before the question, so nobody confirms a reset that could not run.
    if (!gConnection || !askReset())
        return;
    try {
        shootertypes::resetTypeToA(*gConnection, cboOptionX->currentText());
    } catch (const db::DbError& e) {
        tellFailure(e);
    }
}

void frmUserZuruck::cmdSetK_Click()
{
    if (cboAlterX->currentIndex() < 0) {
        ui::Ui().msgBox(shootertypes::kChooseCategory, ui::Icon::Information);
        return;
    }
    if (!gConnection || !askReset())
        return;
    try {
        // Uses the id stored with the entry, not its text, so categories with equal descriptions
        // stay distinct.
        shootertypes::setCategoryToCours0(*gConnection, cboAlterX->currentData().toLongLong());
    } catch (const db::DbError& e) {
        tellFailure(e);
    }
}

// ---- the commands --------------------------------------------------------------------------------

namespace {

template <typename Tool>
void showTool(QPointer<Tool>& current)
{
    if (!gfrmmirel)
        return;
    // The main window becomes the parent, so a tool still open is destroyed together with it.
    if (!current)
        current = new Tool(gfrmmirel);
    current->show();
    // Needed when the tool is already open: show() does nothing for a visible window, raise()
    // brings it to the front.
    current->raise();
}

} // namespace

void showHelfer()
{
    showTool(gHelfer);
}

void showUserZuruck()
{
    showTool(gUserZuruck);
}

frmHelfer* openHelfer()
{
    return gHelfer;
}

frmUserZuruck* openUserZuruck()
{
    return gUserZuruck;
}
