// The designer's property browser docked in the host: the report's title label selected on the
// design surface, its properties edited through the grid's in-place editors as a person would.
#include "HostFixture.h"

#include "designer/browser/PropGrid.h"
#include "designer/browser/PropSheet.h"
#include "designer/controls/Combobox2.h"
#include "designer/framework/TextConvert.h"
#include "designer/toolbars/ToolBar.h"
#include "designerhost/HostObjects.h"
#include "designerhost/SampleReport.h"
#include "reportengine/Fonts.h"
#include "platform/com/PropertyFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

namespace designerhost {

namespace {

// Counts the paints a widget gets.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

class HostBrowserTest : public HostTest {
protected:
    // The host window with the sample report, its property browser docked and the title label
    // selected on the surface.
    void open()
    {
        sarvik2::IQnDesign* d = designer();
        ASSERT_NE(d, nullptr);
        window = std::make_unique<HostWindow>(makeSampleReport(), d);
        d->Release();
        window->resize(1100, 720);
        window->show();
        window->action(QStringLiteral("actPropertyBrowser"))->trigger();
        ASSERT_NE(window->propertyBrowser(), nullptr);
        click(*window, title());
        QApplication::processEvents(); // the grid's deferred refresh
        grid = static_cast<sarvik2::CPropGrid*>(window->propertyBrowser());
        sheet = dynamic_cast<sarvik2::CPropSheet*>(grid->list());
        ASSERT_NE(sheet, nullptr);
    }
    void TearDown() override
    {
        window.reset();
        HostTest::TearDown();
    }

    reportengine::Label& title() { return window->report().control<reportengine::Label>(QStringLiteral("lblTitle")); }

    // The visible row of that name, -1 when none.
    int rowNamed(const QString& name)
    {
        for (int i = 0; i < sheet->visibleCount(); ++i)
            if (sheet->visibleRow(i)->name() == name)
                return i;
        return -1;
    }
    // A click into the value cell of the named row, left of any "..." button.
    void clickValue(const QString& name)
    {
        const int row = rowNamed(name);
        ASSERT_GE(row, 0) << name.toStdString();
        sheet->MakeVisible(row);
        const QPoint at(sheet->nameWidth() + sarvik2::CPropSheet::kGutter + 12,
                        (row - sheet->topRow()) * sheet->rowHeight() + sheet->rowHeight() / 2);
        QTest::mouseClick(sheet->ListWindow(), Qt::LeftButton, {}, at);
    }
    // The y of the named row's middle in the list window.
    int rowMiddle(const QString& name)
    {
        const int row = rowNamed(name);
        EXPECT_GE(row, 0) << name.toStdString();
        return (row - sheet->topRow()) * sheet->rowHeight() + sheet->rowHeight() / 2;
    }
    // A click on the named row's name selects it; the selected row shows its button.
    void selectRow(const QString& name)
    {
        QTest::mouseClick(sheet->ListWindow(), Qt::LeftButton, {}, QPoint(20, rowMiddle(name)));
        EXPECT_EQ(sheet->selection(), rowNamed(name)) << name.toStdString();
        sheet->ListWindow()->repaint();
    }
    // A click on the selected row's "..." button, at the right end of its value cell.
    void clickRowButton(const QString& name)
    {
        QTest::mouseClick(sheet->ListWindow(), Qt::LeftButton, {}, QPoint(sheet->clientWidth() - 4, rowMiddle(name)));
    }
    // What the named row's value cell shows.
    QString cellText(const QString& name)
    {
        sarvik2::CPropNode* row = sheet->visibleRow(rowNamed(name));
        sarvik2::UIProxy* editor = row ? row->editor() : nullptr;
        const char* text = editor && editor->valueTool() ? editor->valueTool()->GetText() : nullptr;
        return text ? sarvik2::fromToolText(text) : QString();
    }
    // A click on the grid's view button with that command.
    void clickView(int command)
    {
        sarvik2::FToolBar* bar = grid->toolbar();
        for (int i = 0; i < bar->tools().count(); ++i)
            if (sarvik2::CZkTool* tool = bar->tools().at(i); tool->id == command)
                QTest::mouseClick(bar->hWnd(), Qt::LeftButton, {}, toQRect(tool->bounds).center());
    }
    // The editor that has the keyboard focus.
    QLineEdit* focusedEditor() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

    std::unique_ptr<HostWindow> window;
    sarvik2::CPropGrid* grid = nullptr;
    sarvik2::CPropSheet* sheet = nullptr;
};

} // namespace

TEST_F(HostBrowserTest, ACaptionTypedIntoTheGridChangesTheTitleAndRepaintsTheReport)
{
    open();
    EXPECT_EQ(grid->selectedCount(), 1);
    const int caption = rowNamed(QStringLiteral("Caption"));
    ASSERT_GE(caption, 0);
    EXPECT_EQ(cellText(QStringLiteral("Caption")), QStringLiteral("Sample report"));
    testenv::keepShot(*window, QStringLiteral("sarvik2host-propgrid-alphabetic"));

    clickValue(QStringLiteral("Caption"));
    QLineEdit* edit = focusedEditor();
    ASSERT_NE(edit, nullptr) << "the text box has the focus";
    EXPECT_TRUE(sheet->ListWindow()->isAncestorOf(edit));
    EXPECT_EQ(edit->text(), QStringLiteral("Sample report"));
    PaintCounter surfacePaints;
    window->surface()->installEventFilter(&surfacePaints);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Club results"));
    EXPECT_EQ(title().Caption, QStringLiteral("Sample report")) << "nothing is written before Enter";
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(title().Caption, QStringLiteral("Club results"));
    EXPECT_EQ(cellText(QStringLiteral("Caption")), QStringLiteral("Club results"));
    EXPECT_FALSE(edit->isVisible()) << "Enter ends the edit";
    QApplication::processEvents();
    EXPECT_GE(surfacePaints.paints, 1) << "the surface shows the new caption";
    window->surface()->removeEventFilter(&surfacePaints);

    // The categorised view shows the same rows under their headings.
    clickView(sarvik2::kViewCategorised);
    EXPECT_TRUE(sheet->categorised());
    EXPECT_GE(rowNamed(QStringLiteral("Text")), 0);
    testenv::keepShot(*window, QStringLiteral("sarvik2host-propgrid-categorised"));
}


// The in-place text box keeps its standard editing keys: the grid's accelerator leaves them to it,
// and neither the list nor the grid acts on them.
TEST_F(HostBrowserTest, TheTextBoxKeepsItsEditingKeys)
{
    open();
    clickValue(QStringLiteral("Caption"));
    QLineEdit* edit = focusedEditor();
    ASSERT_NE(edit, nullptr);
    const int selected = sheet->selection();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;      // the editor's text afterwards
        const char* selection; // its selected text afterwards
        int cursor;
    } cases[] = {
        {Qt::Key_A, Qt::ControlModifier, "Sample report", "Sample report", 13},
        {Qt::Key_Home, Qt::NoModifier, "Sample report", "", 0},
        {Qt::Key_End, Qt::ShiftModifier, "Sample report", "Sample report", 13},
        {Qt::Key_Home, Qt::NoModifier, "Sample report", "", 0},
        {Qt::Key_Delete, Qt::NoModifier, "ample report", "", 0},
        {Qt::Key_End, Qt::NoModifier, "ample report", "", 12},
        {Qt::Key_Left, Qt::ShiftModifier, "ample report", "t", 11},
    };
    for (const auto& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(grid->TranslateAccelerator(&press), com::E_FAIL) << "the host lets the editor have key " << c.key;
        QTest::keyClick(edit, c.key, c.modifiers);
        EXPECT_EQ(edit->text(), QLatin1String(c.text)) << c.key;
        EXPECT_EQ(edit->selectedText(), QLatin1String(c.selection)) << c.key;
        EXPECT_EQ(edit->cursorPosition(), c.cursor) << c.key;
        EXPECT_EQ(QApplication::focusWidget(), edit) << c.key;
        EXPECT_EQ(sheet->selection(), selected) << "the list stays on its row after key " << c.key;
    }
    EXPECT_EQ(title().Caption, QStringLiteral("Sample report")) << "Delete edits the text, not the property";
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(title().Caption, QStringLiteral("ample report"));
}

// A font chosen through the "..." button of the font row reaches the label and the surface.
TEST_F(HostBrowserTest, AFontChosenInTheGridReachesTheTitle)
{
    open();
    selectRow(QStringLiteral("Font"));
    // 12 points are whole pixels at the usual screen resolutions: the size arrives as chosen.
    ui.answerFont(ui::FontChoice{QStringLiteral("DejaVu Serif"), 12, true, true, false, false});
    PaintCounter surfacePaints;
    window->surface()->installEventFilter(&surfacePaints);
    clickRowButton(QStringLiteral("Font"));
    const reportengine::Font& font = title().font;
    EXPECT_EQ(font.name, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(font.size, 12.0f);
    EXPECT_TRUE(font.bold);
    EXPECT_TRUE(font.italic);
    EXPECT_EQ(cellText(QStringLiteral("Font")), QStringLiteral("DejaVu Serif"));
    QApplication::processEvents();
    EXPECT_GE(surfacePaints.paints, 1);
    window->surface()->removeEventFilter(&surfacePaints);
}

// The object selector drops down where a person clicks its arrow, also after a click on its text,
// and the object chosen there becomes the surface's selection.
TEST_F(HostBrowserTest, TheObjectSelectorDropsDownAndMovesTheSurfacesSelection)
{
    open();
    HWND w = nullptr;
    grid->GetWindow(&w);
    sarvik2::ZkCombobox2* selector = grid->selector();
    const QRect field = toQRect(selector->rect());
    // A click where the person sees the selector goes to whatever window lies there.
    auto clickAt = [w](QPoint at) {
        QWidget* target = w->childAt(at);
        QTest::mouseClick(target ? target : w, Qt::LeftButton, {}, target ? target->mapFrom(w, at) : at);
    };
    clickAt(QPoint(field.left() + 10, field.center().y()));
    EXPECT_EQ(sheet->selection(), -1) << "the list keeps its selection";
    // The person moves on to the arrow: longer than a double click takes.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    clickAt(QPoint(field.right() - 4, field.center().y()));
    ASSERT_TRUE(selector->holder().isOpen());

    QListWidget* list = selector->holder().list().listWidget();
    ASSERT_NE(list, nullptr);
    int entry = -1;
    for (int i = 0; i < list->count() && entry < 0; ++i)
        if (selector->holder().list().entryText(i) == QLatin1String("txtName"))
            entry = i;
    ASSERT_GE(entry, 0);
    list->scrollToItem(list->item(entry));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(entry)).center());
    QApplication::processEvents();
    EXPECT_FALSE(selector->holder().isOpen());
    const auto& selected = window->surface()->selection();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front()->Name, QStringLiteral("txtName"));
    EXPECT_EQ(cellText(QStringLiteral("DataField")), QStringLiteral("name"));
}

// The font dialog opens on the label's font as it prints; OK on it as it was writes that font, so
// the control prints as before, also one that showed the report's "Normal" font without one of its
// own (it now holds that font as its own).
TEST_F(HostBrowserTest, OkOnTheFontDialogWithoutChangesWritesTheFontAsItPrints)
{
    open();
    auto& name = window->report().control<reportengine::TextField>(QStringLiteral("txtName"));
    ASSERT_TRUE(name.font.name.isEmpty()) << "txtName shows the report's Normal font";
    const struct {
        reportengine::Control* control;
        ui::FontChoice shown;
    } cases[] = {
        {&title(), {QStringLiteral("Arial"), 16, true, false, false, false}},
        {&name, {QStringLiteral("Arial"), 10, false, false, false, false}},
    };
    const reportengine::Font& normal = window->report().Normal;
    for (const auto& c : cases) {
        click(*window, *c.control);
        QApplication::processEvents();
        const reportengine::Font before = reportengine::resolvedFont(c.control->font, normal);
        selectRow(QStringLiteral("Font"));
        ui.answerFont(c.shown); // OK as the dialog opened
        clickRowButton(QStringLiteral("Font"));
        const ui::FontChoice& shown = ui.lastFontShown();
        EXPECT_EQ(shown.name, c.shown.name) << c.control->Name.toStdString();
        EXPECT_EQ(shown.size, c.shown.size) << c.control->Name.toStdString();
        EXPECT_EQ(shown.bold, c.shown.bold) << c.control->Name.toStdString();
        const reportengine::Font& own = c.control->font;
        EXPECT_EQ(own.name, before.name) << c.control->Name.toStdString();
        EXPECT_EQ(own.size, before.size) << c.control->Name.toStdString();
        EXPECT_EQ(own.bold, before.bold) << c.control->Name.toStdString();
        EXPECT_EQ(own.italic, before.italic) << c.control->Name.toStdString();
    }
}

// Delete on the font row gives the control back the report's "Normal" font.
TEST_F(HostBrowserTest, DeleteOnTheFontRowTakesTheReportsNormalFont)
{
    open();
    selectRow(QStringLiteral("Font"));
    QTest::keyClick(sheet->ListWindow(), Qt::Key_Delete);
    const reportengine::Font& font = title().font;
    EXPECT_TRUE(font.name.isEmpty());
    EXPECT_EQ(font.size, 0.0f);
    EXPECT_FALSE(font.bold);
    // What the face shows again is the report's Normal font.
    const QFont shown = qvariant_cast<QFont>(window->faces().faceOf(title())->property("Font"));
    EXPECT_EQ(shown.family(), window->report().Normal.name);
    EXPECT_EQ(shown.pointSizeF(), double(window->report().Normal.size));
    EXPECT_FALSE(shown.bold());
}

// A control renamed in the grid is named so in the object selector and the status bar; a name
// already used is refused with the reason, and the surface goes on editing the control clicked.
TEST_F(HostBrowserTest, ARenamedControlIsNamedEverywhereAndADuplicateNameIsRefused)
{
    open();
    auto rename = [this](const QString& to) {
        clickValue(QStringLiteral("Name"));
        QLineEdit* edit = focusedEditor();
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return;
        edit->selectAll();
        QTest::keyClicks(edit, to);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    };
    reportengine::Label& label = title();
    ui.answer(ui::Answer::OK);
    rename(QStringLiteral("txtName"));
    EXPECT_EQ(label.Name, QStringLiteral("lblTitle"));
    ASSERT_FALSE(ui.messageTexts().isEmpty());
    EXPECT_EQ(ui.messageTexts().back(), QStringLiteral("The name \"txtName\" is already the name of the control \"txtName\"."));

    rename(QStringLiteral("lblHeading"));
    EXPECT_EQ(label.Name, QStringLiteral("lblHeading"));
    EXPECT_EQ(sarvik2::fromToolText(grid->selector()->GetText()), QStringLiteral("lblHeading"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Selected: lblHeading"));

    // The other control clicked is the one the grid shows and edits.
    auto& field = window->report().control<reportengine::TextField>(QStringLiteral("txtName"));
    click(*window, field);
    QApplication::processEvents();
    EXPECT_EQ(cellText(QStringLiteral("DataField")), QStringLiteral("name"));
    EXPECT_EQ(sarvik2::fromToolText(grid->selector()->GetText()), QStringLiteral("txtName"));
    // A new selection describes no property until one is chosen.
    EXPECT_TRUE(grid->descriptionTitle().isEmpty()) << grid->descriptionTitle().toStdString();
}

// "(Custom)" opens the control's pages at half a screen right of and below the docked grid's
// corner, where the frame's lower part with OK would lie beyond the screen: it opens at that place
// as far as the screen allows, whole on the screen and at its own size.
TEST_F(HostBrowserTest, TheCustomFrameOpensWholeOnTheScreen)
{
    open();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QSize frame(16, 40); // borders and title bar
    QPoint asked, at;
    QSize natural, shown;
    bool opened = false;
    ui.onModal([&](QDialog& dialog) {
        auto* properties = qobject_cast<com::PropertyFrame*>(&dialog);
        if (!properties)
            return 0;
        opened = true;
        asked = grid->hWnd()->mapToGlobal(properties->origin());
        natural = properties->sizeHint();
        properties->show();
        at = properties->pos();
        shown = properties->size();
        const QRect ok(properties->okButton()->mapToGlobal(QPoint(0, 0)), properties->okButton()->size());
        EXPECT_TRUE(area.contains(ok)) << "OK lies on the screen";
        properties->cancelButton()->click();
        return int(QDialog::Rejected);
    });
    selectRow(QStringLiteral("(Custom)"));
    clickRowButton(QStringLiteral("(Custom)"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(asked, grid->hWnd()->mapToGlobal(QPoint(screen->geometry().width() / 2, screen->geometry().height() / 2)));
    ASSERT_GT(asked.y() + natural.height() + frame.height(), area.bottom() + 1) << "the place asked for cuts the frame";
    EXPECT_EQ(shown, natural);
    EXPECT_TRUE(area.contains(QRect(at, shown + frame))) << at.x() << "," << at.y();
    EXPECT_EQ(at.x(), std::min(asked.x(), area.right() + 1 - shown.width() - frame.width()));
    EXPECT_EQ(at.y(), area.bottom() + 1 - shown.height() - frame.height());
}

// The report has no "Name": the object selector lists it under its title, as it names the window
// and the print jobs, and follows the title when it is changed in the grid.
TEST_F(HostBrowserTest, TheObjectSelectorListsTheReportUnderItsTitle)
{
    open();
    sarvik2::ZkCombobox2* selector = grid->selector();
    sarvik2::ZkOwnerListBox& entries = selector->holder().list();
    int report = -1;
    for (int i = 0; i < entries.GetCount(); ++i) {
        EXPECT_NE(entries.entryText(i), QStringLiteral("Object")) << i;
        if (entries.entryText(i) == window->report().Title)
            report = i;
    }
    ASSERT_GE(report, 0);
    grid->OnToolEvent(selector, sarvik2::TOOL_SELCHANGE, report, 0);
    QApplication::processEvents();
    EXPECT_EQ(sarvik2::fromToolText(selector->GetText()), QStringLiteral("Sarvik2 sample"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Selected: the report"));

    clickValue(QStringLiteral("Title"));
    QLineEdit* edit = focusedEditor();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Club ranking"));
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(window->report().Title, QStringLiteral("Club ranking"));
    EXPECT_EQ(sarvik2::fromToolText(selector->GetText()), QStringLiteral("Club ranking"));
    EXPECT_EQ(entries.entryText(report), QStringLiteral("Club ranking"));
}

// Page Setup writes the margins past the report's face: the browser shows what it stored at once,
// without another object chosen first.
TEST_F(HostBrowserTest, TheMarginsThatPageSetupStoredShowInTheBrowserAtOnce)
{
    open();
    sarvik2::ZkCombobox2* selector = grid->selector();
    sarvik2::ZkOwnerListBox& entries = selector->holder().list();
    int report = -1;
    for (int i = 0; i < entries.GetCount(); ++i)
        if (entries.entryText(i) == window->report().Title)
            report = i;
    ASSERT_GE(report, 0);
    grid->OnToolEvent(selector, sarvik2::TOOL_SELCHANGE, report, 0);
    QApplication::processEvents();
    ASSERT_EQ(cellText(QStringLiteral("LeftMargin")), QStringLiteral("567"));

    ui.onModal([&](QDialog& dialog) {
        dialog.show();
        // The left margin on the first page, typed and left; then OK.
        QWidget* field = dialog.findChild<QWidget*>(QStringLiteral("302"));
        QLineEdit* edit = field ? field->findChild<QLineEdit*>() : nullptr;
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return int(QDialog::Rejected);
        edit->setText(QStringLiteral("850"));
        QFocusEvent left(QEvent::FocusOut);
        QApplication::sendEvent(edit, &left);
        qobject_cast<QAbstractButton*>(dialog.findChild<QWidget*>(QStringLiteral("1")))->click();
        return dialog.result();
    });
    ui.answer(ui::Answer::OK); // 283 twips too wide now
    window->action(QStringLiteral("actPageSetup"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(window->report().PageMargins.MarginLeft, 850.0f);
    EXPECT_EQ(cellText(QStringLiteral("LeftMargin")), QStringLiteral("850"));
    EXPECT_EQ(cellText(QStringLiteral("RightMargin")), QStringLiteral("567"));
}

} // namespace designerhost
