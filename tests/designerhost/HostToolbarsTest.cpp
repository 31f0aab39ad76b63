// The designer's toolbars in the host: the Format band and the palettes act on the selected
// controls through their faces, the band shows the selection's font, a reset brings the boxes back,
// and the bands wrap so that the window fits a laptop's screen.
#include "HostFixture.h"

#include "designer/browser/IZkPropBrowser.h"
#include "designer/toolbars/QnToolBar.h"
#include "designerhost/SampleReport.h"
#include "platform/com/BStr.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QFile>
#include <QStandardPaths>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>

namespace designerhost {

namespace {

class HostToolbarsTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        open();
    }
    // The host's window as a start makes it, 1280 by 720, with its toolbars.
    void open()
    {
        sarvik2::IQnDesign* d = designer();
        ASSERT_NE(d, nullptr);
        window = std::make_unique<HostWindow>(makeSampleReport(), d);
        d->Release();
        window->resize(1280, 720);
        window->show();
        window->action(QStringLiteral("actToolbars"))->trigger();
        ASSERT_NE(window->toolbars(), nullptr);
        settle();
    }
    void TearDown() override
    {
        window.reset();
        HostTest::TearDown();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    reportengine::Control& control(const QString& name) { return window->report().control<reportengine::Control>(name); }
    void select(std::initializer_list<const char*> names)
    {
        std::vector<reportengine::Control*> controls;
        for (const char* n : names)
            controls.push_back(&control(QString::fromLatin1(n)));
        window->surface()->setSelection(controls);
        // As a click on the surface tells it.
        emit window->surface()->selectionChanged();
    }
    // A tool of a band, clicked as a person clicks it.
    void clickTool(const char* band, int id)
    {
        auto* bar = window->findChild<QToolBar*>(QString::fromLatin1(band));
        ASSERT_TRUE(bar) << band;
        QWidget* tool = bar->findChild<QWidget*>(QStringLiteral("tool%1").arg(id));
        ASSERT_TRUE(tool) << band << " " << id;
        QTest::mouseClick(tool, Qt::LeftButton, {}, QPoint(4, 4));
    }
    QString toolText(int id)
    {
        com::BStr text;
        window->toolbars()->GetToolText(id, &text);
        return text.toQString();
    }
    bool checked(int id)
    {
        com::BOOL on = 0;
        window->toolbars()->IsToolChecked(id, &on);
        return on != 0;
    }

    std::unique_ptr<HostWindow> window;
};

TEST_F(HostToolbarsTest, TheFormatBandShowsTheSelectionAndWritesItsFont)
{
    reportengine::Control& title = control(QStringLiteral("lblTitle"));
    reportengine::Control& name = control(QStringLiteral("txtName"));
    select({"lblTitle"});
    EXPECT_EQ(toolText(1000), QStringLiteral("Arial"));
    EXPECT_EQ(toolText(1001), QStringLiteral("16"));
    EXPECT_TRUE(checked(1002)) << "the title is bold";
    EXPECT_TRUE(checked(1005)) << "aligned left";

    // Bold goes off where every selected control has it, and on where any has not.
    clickTool("Format", 1002);
    EXPECT_FALSE(title.font.bold);
    EXPECT_FALSE(checked(1002));
    select({"lblTitle", "lblName"});
    EXPECT_TRUE(toolText(1001).isEmpty()) << "16 and 10 points: no common size";
    clickTool("Format", 1002);
    EXPECT_TRUE(title.font.bold);
    EXPECT_TRUE(control(QStringLiteral("lblName")).font.bold);

    select({"txtName"});
    clickTool("Format", 1003);
    clickTool("Format", 1004);
    clickTool("Format", 1006);
    EXPECT_TRUE(name.font.italic);
    EXPECT_TRUE(name.font.underline);
    EXPECT_EQ(name.Alignment, reportengine::HAlign::Center);
    EXPECT_TRUE(checked(1006));
    EXPECT_FALSE(checked(1005));

    // A size and a face chosen in the boxes.
    window->formatBand().fontSizeChosen(14);
    EXPECT_EQ(name.font.size, 14.0f);
    EXPECT_EQ(toolText(1001), QStringLiteral("14"));
    com::BStr serif(QStringLiteral("Liberation Serif"));
    window->toolbars()->SetToolText(1000, serif.get());
    window->formatBand().fontNameChosen();
    EXPECT_EQ(name.font.name, QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(name.font.italic) << "the rest of the font stays";
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(HostToolbarsTest, ColoursGoWhereTheEngineHasThemAndAreRefusedElsewhere)
{
    auto& band = static_cast<reportengine::Shape&>(control(QStringLiteral("shpBand")));
    select({"shpBand"});
    // Palette tool 7044 is blue (0xFF0000 as the system stores colours).
    clickTool("BackColor", 7044);
    EXPECT_EQ(band.BackColor, 0x0000FFu);
    EXPECT_TRUE(ui.messageTexts().isEmpty());

    // Labels have no back colour, nothing has a text or line colour: refused with the names.
    select({"shpBand", "lblFooter"});
    ui.answer(ui::Answer::OK);
    clickTool("BackColor", 7026);
    EXPECT_EQ(band.BackColor, 0x00FF00u) << "the shape takes it";
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_EQ(ui.messageTexts().back(), QStringLiteral("Back colour does not apply to lblFooter."));
    ui.answer(ui::Answer::OK);
    clickTool("TextColor", 7044);
    ASSERT_EQ(ui.messageTexts().size(), 2);
    EXPECT_EQ(ui.messageTexts().back(),
              QStringLiteral("Text colour does not apply to shpBand.\nText colour does not apply to lblFooter."));
    EXPECT_EQ(band.BackColor, 0x00FF00u);

    // Nothing selected: the status bar says what to do.
    select({});
    clickTool("LineColor", 7044);
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Toolbars: Line colour: select a control first."));
    EXPECT_EQ(ui.messageTexts().size(), 2);
}

TEST_F(HostToolbarsTest, AResetBringsTheBoxesBackFilledAndEnabled)
{
    select({"txtName"});
    auto* bands = window->findChild<QMainWindow*>(QStringLiteral("ToolbarControl"));
    ASSERT_TRUE(bands);
    std::unique_ptr<QMenu> menu(bands->createPopupMenu());
    ASSERT_TRUE(menu);
    menu->findChild<QAction*>(QStringLiteral("actResetToolbars"))->trigger();
    settle();
    for (int id : {1000, 1001}) {
        com::BOOL enabled = 0;
        window->toolbars()->IsToolEnabled(id, &enabled);
        EXPECT_EQ(enabled, -1) << id;
    }
    // The style list and the tools the host does not carry out stay disabled.
    for (int id : {60048, 57635, 2}) {
        com::BOOL enabled = -1;
        window->toolbars()->IsToolEnabled(id, &enabled);
        EXPECT_EQ(enabled, 0) << id;
    }
    EXPECT_EQ(toolText(1000), QStringLiteral("Arial"));
    EXPECT_EQ(toolText(1001), QStringLiteral("10"));
    EXPECT_EQ(toolText(60048), QStringLiteral("Normal"));
    EXPECT_LE(window->width(), 1280);
}

// With the toolbars and the property browser a 1366 by 768 screen holds the window.
TEST_F(HostToolbarsTest, TheBandsWrapToFitALaptopScreen)
{
    window->action(QStringLiteral("actPropertyBrowser"))->trigger();
    window->resize(1366, 740);
    settle();
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    EXPECT_LE(least.width(), 1366);
    EXPECT_LE(least.height(), 740);
    EXPECT_LE(window->width(), 1366);
    // The palettes and line styles take a row below the Format band when they do not fit beside
    // each other.
    auto* format = window->findChild<QToolBar*>(QStringLiteral("Format"));
    auto* lineStyle = window->findChild<QToolBar*>(QStringLiteral("LineStyle"));
    ASSERT_TRUE(format && lineStyle);
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        if (bar->isVisible()) {
            EXPECT_LE(bar->mapTo(window.get(), QPoint(bar->width(), 0)).x(), window->width()) << bar->objectName().toStdString();
        }
    }
    testenv::keepShot(*window, QStringLiteral("sarvik2host-toolbars-1366"));
}

// The host edits the sample's controls in place: the tools whose commands it does not carry out
// (placing new controls, aligning, cutting, deleting, printing from the band ...) are disabled, and a
// click on one tells nothing; the Format band and the palettes work.
TEST_F(HostToolbarsTest, ToolsTheHostDoesNotCarryOutAreDisabled)
{
    const struct {
        const char* band;
        int id;
        bool enabled;
    } tools[] = {
        {"Toolbox", 1, false},      {"Toolbox", 2, false},       {"Toolbox", 18, false},    {"Standard", 57635, false},
        {"Standard", 57659, false}, {"Standard", 7600, false},   {"Standard", 60004, false}, {"Standard", 2006, false},
        {"Format", 1002, true},     {"Format", 1006, true},      {"Format", 1009, true},    {"Format", 1012, true},
        {"BackColor", 7000, true},  {"LineStyle", 7500, true},
    };
    select({"txtName"});
    for (const auto& t : tools) {
        com::BOOL enabled = -2;
        window->toolbars()->IsToolEnabled(t.id, &enabled);
        EXPECT_EQ(enabled != 0, t.enabled) << t.id;
        auto* bar = window->findChild<QToolBar*>(QString::fromLatin1(t.band));
        QWidget* face = bar ? bar->findChild<QWidget*>(QStringLiteral("tool%1").arg(t.id)) : nullptr;
        ASSERT_TRUE(face) << t.band << " " << t.id;
        EXPECT_EQ(face->isEnabled(), t.enabled) << t.id;
        if (!t.enabled) {
            const QString before = window->statusBar()->currentMessage();
            QTest::mouseClick(face, Qt::LeftButton, {}, QPoint(4, 4));
            EXPECT_EQ(window->statusBar()->currentMessage(), before) << t.id;
        }
    }
}

// Designer > Toolbars is a checked entry: a second choice hides the bands, a third shows them
// again; the report stays. Closed while they are hidden, the layout keeps the bands the person had.
TEST_F(HostToolbarsTest, ToolbarsIsACheckedEntryThatHidesAndShowsTheBands)
{
    QAction* entry = window->action(QStringLiteral("actToolbars"));
    ASSERT_TRUE(entry->isCheckable());
    EXPECT_TRUE(entry->isChecked());
    const auto shownBands = [&] {
        QStringList names;
        for (QToolBar* bar : window->findChildren<QToolBar*>())
            if (bar->isVisible())
                names << bar->objectName();
        names.sort();
        return names;
    };
    const QStringList before = shownBands();
    EXPECT_TRUE(before.contains(QStringLiteral("Format")) && before.contains(QStringLiteral("Toolbox")));

    entry->trigger();
    settle();
    EXPECT_FALSE(entry->isChecked());
    EXPECT_FALSE(window->toolbarsShown());
    EXPECT_TRUE(shownBands().isEmpty()) << shownBands().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(window->surface()->isVisible()) << "the report stays";
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Toolbars: hidden"));

    entry->trigger();
    settle();
    EXPECT_TRUE(entry->isChecked());
    EXPECT_EQ(shownBands(), before);
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Toolbars: shown"));

    entry->trigger();
    settle();
    window.reset();
    QFile layout(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                 + QStringLiteral("/Vantrel/Sarvik2/Toolbars.lay"));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    const QByteArray saved = layout.readAll();
    for (const char* band : {"Standard", "Format", "Toolbox"})
        EXPECT_TRUE(saved.contains(QByteArray("BAND \"") + band + "\" Caption=\"" + band + "\" Type=0 Visible=-1"))
            << band;
}

// A band dragged by its grab handle into another row stands there again at the next start: the
// host's layout file keeps it.
TEST_F(HostToolbarsTest, ABandMovedByAPersonComesBackAfterARestart)
{
    auto* format = window->findChild<QToolBar*>(QStringLiteral("Format"));
    auto* lineStyle = window->findChild<QToolBar*>(QStringLiteral("LineStyle"));
    ASSERT_TRUE(format && lineStyle && lineStyle->isMovable());
    ASSERT_NE(lineStyle->y(), format->y());
    // Off its row first, then behind the Format band's tools.
    testenv::dragToolBar(*lineStyle, lineStyle->mapToGlobal(QPoint(8, -10)),
                         format->mapToGlobal(QPoint(format->sizeHint().width() + 30, format->height() / 2)));
    settle();
    ASSERT_EQ(lineStyle->y(), format->y()) << "dropped in the Format band's row";
    ASSERT_GT(lineStyle->x(), format->x());

    // Closed and started again.
    window.reset();
    open();
    format = window->findChild<QToolBar*>(QStringLiteral("Format"));
    lineStyle = window->findChild<QToolBar*>(QStringLiteral("LineStyle"));
    ASSERT_TRUE(format && lineStyle);
    EXPECT_EQ(lineStyle->y(), format->y());
    EXPECT_GT(lineStyle->x(), format->x());
}

} // namespace

} // namespace designerhost
