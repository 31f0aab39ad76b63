// The host program: the library registered and its designer made through the registry, the
// sample report on its design surface, printing, and the designer's entries.
#include "HostFixture.h"

#include "designer/toolbars/CorvelHost2.h"
#include "designerhost/HostDataControls.h"
#include "designerhost/HostObjects.h"
#include "designerhost/SampleReport.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/ScreenFit.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace designerhost {

// Clicks go through the surface as mouse events, and each one is checked twice: in the surface's
// selection and in the status bar text, which names a single control but only counts several.
TEST_F(HostTest, TheSampleReportOnItsDesignSurface)
{
    sarvik2::IQnDesign* d = designer();
    ASSERT_NE(d, nullptr);
    HostWindow window(makeSampleReport(), d);
    // The test gives up its own reference as soon as the window is built. Everything after this
    // line relies on the reference the window holds, not on the test's.
    d->Release();
    window.show();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Designer ready"));

    reportengine::Report& report = window.report();
    click(window, report.control<reportengine::Label>(QStringLiteral("lblTitle")));
    ASSERT_EQ(window.surface()->selection().size(), 1u);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Selected: lblTitle"));
    // Shift adds to the selection instead of replacing it, so the title stays selected and two
    // more clicks bring the count from 1 to 3.
    click(window, report.control<reportengine::TextField>(QStringLiteral("txtName")), Qt::ShiftModifier);
    click(window, report.control<reportengine::Barcode>(QStringLiteral("bcdNumber")), Qt::ShiftModifier);
    EXPECT_EQ(window.surface()->selection().size(), 3u);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("3 controls selected"));
    testenv::keepShot(window, QStringLiteral("sarvik2host"));
    // Without Shift the click drops the three selected controls and leaves only the one hit.
    click(window, report.control<reportengine::TextField>(QStringLiteral("txtPoints")));
    ASSERT_EQ(window.surface()->selection().size(), 1u);
    EXPECT_EQ(window.surface()->selection().front()->Name, QStringLiteral("txtPoints"));
    // The point (2, 2) lies in the corner of the surface where no control stands, and a click on
    // bare surface clears the selection.
    QTest::mouseClick(window.surface(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(window.surface()->selection().empty());
}

TEST_F(HostTest, DesignerEntriesShowWhatTheDesignerAnswered)
{
    sarvik2::IQnDesign* d = designer();
    ASSERT_NE(d, nullptr);
    HostWindow window(makeSampleReport(), d);
    d->Release();
    // Each row pairs an action's object name with the exact status text expected after triggering
    // it. The rows run in order in one window, so each text has to replace the one before it.
    const struct {
        const char* action;
        const char* status;
    } cases[] = {
        {"actPropertyBrowser", "Property Browser: done."},
        {"actToolbars", "Toolbars: shown"},
        {"actPageSetup", "Page Setup...: done."},
        {"actFont", "Font...: done."},
        {"actDataSources", "Data Sources...: ODBC: none; OLE DB: none; fields: name, section, points, paid, number, weapon"},
    };
    // The font sheet and the page set-up are left at once; no data source of the machine reaches the test.
    ui.onModal([](QDialog&) { return 0; });
    // There is one handler for each of the two dialogs the cases open. The result 0 is
    // QDialog::Rejected, and the status still has to read "done." after it.
    ui.onModal([](QDialog&) { return 0; });
    // The font sheet works on the selection.
    window.show();
    // The Font entry is disabled while nothing is selected, and a disabled QAction ignores
    // trigger(). Without this click the status bar would keep the previous case's text.
    click(window, window.report().control<reportengine::Label>(QStringLiteral("lblTitle")));
    // unixODBC reads its system files from the folder in ODBCSYSINI and the user's sources from
    // the file in ODBCINI. Both point into a fresh folder where no odbc.ini is written, which is
    // what makes "ODBC: none" hold on any machine.
    const QString odbc = testenv::freshDir(QStringLiteral("odbc"));
    qputenv("ODBCSYSINI", QFile::encodeName(odbc));
    qputenv("ODBCINI", QFile::encodeName(odbc + QStringLiteral("/odbc.ini")));
    for (const auto& c : cases) {
        QAction* a = window.action(QString::fromLatin1(c.action));
        ASSERT_NE(a, nullptr) << c.action;
        a->trigger();
        EXPECT_EQ(window.statusBar()->currentMessage(), QString::fromLatin1(c.status));
    }
    // The environment belongs to the whole process, so the variables are taken out again before
    // other tests run.
    qunsetenv("ODBCSYSINI");
    qunsetenv("ODBCINI");
}

// The window gets no designer here: printing has to work from the report and the engine alone.
TEST_F(HostTest, PrintGivesTheSamplePagesThroughTheEngine)
{
    HostWindow window(makeSampleReport(), nullptr);
    // The answer has to be waiting before the trigger, because the print dialog is opened and
    // answered inside that call.
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    window.action(QStringLiteral("actPrint"))->trigger();
    const auto words = testenv::pdfWords(lastPdf());
    ASSERT_EQ(testenv::pdfPageCount(words), 1);
    const QString page = testenv::pdfPageText(words, 1);
    for (const char* text : {"Sample report", "Anna Keller", "Elena Bianchi", "Locarno", "94", "Printed by the Sarvik2 host"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(text))) << text << " in " << page.toStdString();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Printed 1 page(s)"));
    // Several records print a barcode on the page and the order in which they are decoded is not
    // relied on, so any of the five numbers will do. If nothing is decoded, value(0) gives an
    // empty string, which is not in the list and fails the check.
    const QString code = testenv::decodeBarcodes(testenv::pdfPages(lastPdf(), 200).front()).value(0);
    EXPECT_TRUE(QStringList({"100234", "100235", "100236", "100237", "100238"}).contains(code)) << code.toStdString();
}

// The fresh folder holds no such library, so registering has to return false and put the full path
// it was given into the failure text.
TEST_F(HostTest, ALibraryThatCannotBeLoadedIsNamed)
{
    const QString missing = testenv::freshDir() + QStringLiteral("/libsarvik2.so");
    QString failure;
    EXPECT_FALSE(registerLibrary(missing, &failure));
    EXPECT_TRUE(failure.contains(missing)) << failure.toStdString();
}

TEST_F(HostTest, ToolbarsStandAboveTheReportAndTheirEventsShowInTheStatusBar)
{
    sarvik2::IQnDesign* d = designer();
    ASSERT_NE(d, nullptr);
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Vantrel/Sarvik2");
    {
        // The window lives in a block of its own: it is destroyed at the closing brace, and the
        // check for the saved layout file comes after that.
        HostWindow window(makeSampleReport(), d);
        d->Release();
        window.resize(1280, 800);
        window.show();
        window.action(QStringLiteral("actToolbars"))->trigger();
        ASSERT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Toolbars: shown"));
        // The bands are laid out by posted events. Positions read before these have run would not
        // be the final ones.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        auto* format = window.findChild<QToolBar*>(QStringLiteral("Format"));
        ASSERT_TRUE(format && format->isVisible());
        // The band and the surface have different parents, so both corners are mapped to the
        // window before their heights are compared.
        EXPECT_LT(format->mapTo(&window, QPoint(0, 0)).y(), window.surface()->mapTo(&window, QPoint(0, 0)).y())
            << "the bands stand above the report";
        // Copy is a command the host does not carry out: it cannot be clicked.
        QWidget* copy = window.findChild<QToolBar*>(QStringLiteral("Standard"))->findChild<QWidget*>(QStringLiteral("tool57634"));
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->isEnabled());
        QTest::mouseClick(copy, Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Toolbars: shown"));
        QWidget* red = window.findChild<QToolBar*>(QStringLiteral("TextColor"))->findChild<QWidget*>(QStringLiteral("tool7044"));
        ASSERT_TRUE(red);
        // Nothing has been selected in this window, so the palette click is carried out only as
        // far as the hint in the status bar. That the text changes also shows that the clicks of
        // this test do reach the tools.
        QTest::mouseClick(red, Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Toolbars: Text colour: select a control first."));
        testenv::keepShot(window, QStringLiteral("sarvik2host-toolbars"));
        // The layout folder the host set, as an installation would.
        registry::Key key;
        // The registry functions return 0 for success. The key is read while the window is still
        // open, so the value must have been written by the time the toolbars are shown.
        ASSERT_EQ(registry::openKey(registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Zekkar\\Quillon"), &key), 0);
        quint32 type = 0;
        QByteArray data;
        ASSERT_EQ(registry::queryValue(key, QStringLiteral("P100"), &type, &data), 0);
        // Reading through constData() stops at the first null character, so a terminator stored
        // with the string does not upset the comparison.
        EXPECT_EQ(QString::fromLatin1(data.constData()), folder);
    }
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Toolbars.lay"))) << "closing the window saves the layout";
}

TEST_F(HostTest, WithoutTheToolbarControlTheHostNamesTheFileItLookedFor)
{
    sarvik2::IQnDesign* d = designer();
    ASSERT_NE(d, nullptr);
    // This replaces the control's file name for the whole process, and must come before the
    // trigger, which is when the toolbars are loaded.
    sarvik2::setToolbarControlFile(QStringLiteral("libnothere.so"));
    {
        HostWindow window(makeSampleReport(), d);
        d->Release();
        // The message box opens inside the trigger, so its answer is queued first.
        ui.answer(ui::Answer::OK);
        window.action(QStringLiteral("actToolbars"))->trigger();
        ASSERT_EQ(ui.messageTexts().size(), 1);
        EXPECT_TRUE(ui.messageTexts().front().startsWith(QStringLiteral("The toolbars are unavailable")));
        EXPECT_TRUE(ui.messageTexts().front().contains(QStringLiteral("/libcv2dll.so")));
        EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Toolbars are unavailable."));
        EXPECT_FALSE(window.findChild<QToolBar*>(QStringLiteral("Format")));
        EXPECT_TRUE(window.surface()->isVisible() || !window.isVisible());
    }
    // Undone only after the window is gone, so that later tests find the usual control again.
    sarvik2::resetToolbarControl();
}

TEST_F(HostTest, EveryMenuEntryHasAnAccessKeyOfItsOwn)
{
    sarvik2::IQnDesign* d = designer();
    ASSERT_NE(d, nullptr);
    HostWindow window(makeSampleReport(), d);
    d->Release();
    // The kept controls are added before the menus are walked, so any entries they bring are held
    // to the same rule.
    for (HostKeptControl* kept : makeSampleKeptControls())
        window.addKeptControl(kept);
    for (QAction* menu : window.menuBar()->actions()) {
        ASSERT_TRUE(menu->menu());
        // The map is made anew for each menu: the same key may serve in two menus, but not twice
        // in one.
        QMap<QChar, QStringList> byKey;
        for (QAction* entry : menu->menu()->actions()) {
            if (entry->isSeparator())
                continue;
            const QString text = entry->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            // A character must follow the ampersand, since the next line reads the text at amp +
            // 1.
            ASSERT_TRUE(amp >= 0 && amp + 1 < text.size()) << text.toStdString() << " has no access key";
            // Access keys ignore case, so "&Font" and "f&ile" would be filed under F and I, while
            // "&Font" and "&find" would meet under F and fail below.
            byKey[text.at(amp + 1).toUpper()] << text;
        }
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
            EXPECT_EQ(it.value().size(), 1) << it.value().join(QStringLiteral(", ")).toStdString();
    }
}

// Font... and Properties... act on the selected controls: without one they cannot be chosen.
TEST_F(HostTest, FontAndPropertiesWaitForASelection)
{
    sarvik2::IQnDesign* d = designer();
    ASSERT_NE(d, nullptr);
    HostWindow window(makeSampleReport(), d);
    d->Release();
    window.show();
    // The lambda asks the actions afresh on every call, so the same comparison can be made before
    // a selection, with one and after it is cleared.
    auto enabled = [&window] {
        return std::make_pair(window.action(QStringLiteral("actFont"))->isEnabled(),
                              window.action(QStringLiteral("actProperties"))->isEnabled());
    };
    EXPECT_EQ(enabled(), std::make_pair(false, false));
    // Page set-up concerns the report and not a control, so it stays available without a
    // selection.
    EXPECT_TRUE(window.action(QStringLiteral("actPageSetup"))->isEnabled());
    click(window, window.report().control<reportengine::TextField>(QStringLiteral("txtName")));
    EXPECT_EQ(enabled(), std::make_pair(true, true));
    QTest::mouseClick(window.surface(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(enabled(), std::make_pair(false, false));
}

// The design surface takes the size the report needs: a taller section pushes the sections below
// it down, a wider report widens it, and the window's scroll bars reach every part.
TEST_F(HostTest, TheSurfaceFollowsTheSectionsAndTheReportWidth)
{
    HostWindow window(makeSampleReport(), nullptr);
    window.resize(900, 600);
    window.show();
    reportengine::Report& report = window.report();
    DesignSurface* surface = window.surface();
    auto* view = qobject_cast<QScrollArea*>(window.centralWidget());
    ASSERT_NE(view, nullptr);
    // The checks below compare growth against this size, so they do not depend on the margins the
    // surface adds around the report.
    const QSize before = surface->size();
    const auto& footer = report.control<reportengine::Label>(QStringLiteral("lblFooter"));

    // The height is set through the section's face, the way a property is edited from outside.
    // QObject::setProperty returns true only for a declared property, so a misspelt name would
    // fail here.
    ASSERT_TRUE(window.faces().faceOf(report.Detail())->setProperty("Height", 9600));
    QCoreApplication::processEvents();
    // A twip is 1/1440 inch. At 96 dots per inch 9600 twips are 640 pixels and 600 twips are 40,
    // so the surface grows by 600. Each height is converted on its own, because rounding the
    // difference instead could be a pixel off.
    EXPECT_EQ(surface->height() - before.height(), ui::twipsToPixels(9600.0) - ui::twipsToPixels(600.0));
    EXPECT_TRUE(surface->rect().contains(surface->controlRect(footer))) << "the page footer stays on the surface";
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    view->ensureVisible(0, surface->controlRect(footer).center().y());
    QCoreApplication::processEvents();
    // The footer's centre is carried from surface to viewport coordinates, which take the scroll
    // position into account. Being on the surface alone would not show that a person can reach it.
    const QPoint onScreen = surface->mapTo(view->viewport(), surface->controlRect(footer).center());
    EXPECT_TRUE(view->viewport()->rect().contains(onScreen)) << "scrolled to, the footer can be clicked";

    ASSERT_TRUE(window.faces().report()->setProperty("ReportWidth", 30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(surface->width() - before.width(), ui::twipsToPixels(30000.0) - ui::twipsToPixels(10772.0));
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    testenv::keepShot(window, QStringLiteral("sarvik2host-tall-detail"));
}

// Every start of the host fits its screen, frame and title bar with it, with the toolbars shown:
// without a layout file, with the one the last start saved, and after a damaged one, whose default
// layout came up while the library's message about it was open.
TEST_F(HostTest, EveryStartFitsTheScreenWithItsToolbars)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Vantrel/Sarvik2");
    const QString file = folder + QStringLiteral("/Toolbars.lay");
    // A file left by an earlier test would turn the first start into a repeated one.
    QFile::remove(file);
    // The order matters: each start finds the layout its predecessor saved on closing, except the
    // third, which finds the damaged text instead.
    const struct {
        const char* start;
        QByteArray damage; // written over the layout file first; empty for none
    } starts[] = {{"first", {}}, {"again", {}}, {"after a damaged layout", "CV2LAYOUT 1\nBAND"}, {"after that", {}}};
    for (const auto& start : starts) {
        if (!start.damage.isEmpty()) {
            QDir().mkpath(folder);
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // WriteOnly truncates the file, so the damaged text is all that remains of it. The
            // file closes at the end of this block, before the window is made and reads it.
            f.write(start.damage);
        }
        sarvik2::IQnDesign* d = designer();
        ASSERT_NE(d, nullptr);
        HostWindow window(makeSampleReport(), d);
        d->Release();
        window.show();
        if (!start.damage.isEmpty()) {
            ui.answer(ui::Answer::OK);
            // The window lays itself out while the message is open, as under a real one.
            ui.whileNextMessage([] {
                for (int i = 0; i < 4; ++i)
                    QCoreApplication::processEvents();
            });
        }
        window.action(QStringLiteral("actToolbars"))->trigger();
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        // (The test screen is narrower than the bands' widest row: there the window is as narrow
        // as it can be.)
        const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
        // The height has no allowance: even the least height the window can take must fit the room
        // on the screen.
        EXPECT_LE(least.height(), ui::screenRoomHeight(window)) << start.start;
        EXPECT_LE(window.height(), ui::screenRoomHeight(window)) << start.start;
        // The width may exceed the screen's room only as far as the window's own minimum forces
        // it, hence the larger of the two as the limit.
        EXPECT_LE(window.width(), std::max(ui::screenRoomWidth(window), least.width())) << start.start;
        ASSERT_TRUE(window.statusBar()->isVisible());
        // The status bar's lower edge must meet the window's, which shows that the bands have not
        // pushed it out of view.
        EXPECT_EQ(window.statusBar()->mapTo(&window, QPoint(0, window.statusBar()->height())).y(), window.height());
    }
    // The count runs over all four starts. The last one adds no message, so closing the third
    // window must have replaced the damaged file with a readable one.
    EXPECT_EQ(ui.messageTexts().size(), 1) << "the damaged layout is told once";
}

} // namespace designerhost
