// The layout applied to a real window, and the placement kept at shutdown.
#include "WindowFixture.h"

#include "mainwindow/FlexGrid.h"
#include "platform/settings/Settings.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QStatusBar>
#include <QTreeWidget>

class WindowGeometry : public WindowTest {
protected:
    frmmirel& shown(int width, int height)
    {
        frmmirel& w = window();
        w.resize(width, height);
        w.show();
        QApplication::processEvents();
        return w;
    }
};

TEST_F(WindowGeometry, WorkAreaFitsTheWindowInPixels)
{
    frmmirel& w = shown(900, 600);
    // 15 twips to the pixel: the frame spans the window, the grid stands 60 × 150 twips in, a
    // full-width page ends 75 twips before the frame's right edge.
    EXPECT_EQ(w.fraMirel->width(), 900);
    EXPECT_EQ(w.flexMenue->geometry().topLeft(), QPoint(4, 10));
    EXPECT_EQ(w.flexMenue->width(), 107);
    EXPECT_EQ(w.lstSchuetzen->geometry().right() + 1, 900 - 5);
    EXPECT_EQ(w.WebReport->geometry().right() + 1, 900 - 5);
    // The frame ends 30 twips (2 pixels) above the status bar.
    const QPoint frameBottom = w.fraMirel->mapTo(&w, QPoint(0, w.fraMirel->height()));
    EXPECT_EQ(w.statusBar()->y() - frameBottom.y(), 2);
    // The hidden sort column stays hidden after the resize.
    EXPECT_TRUE(w.lstSchuetzen->isColumnHidden(7));
    EXPECT_GT(w.lstSchuetzen->columnWidth(0), 0);
}

TEST_F(WindowGeometry, ResizingFollowsAndTooSmallKeepsThePlaces)
{
    frmmirel& w = shown(900, 600);
    w.resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(w.fraMirel->width(), 1000);
    const QRect before = w.lstSchuetzen->geometry();
    // 5499 twips wide is below the minimum of 5500: nothing moves.
    w.resize(366, 700);
    QApplication::processEvents();
    EXPECT_EQ(w.lstSchuetzen->geometry(), before);
}

TEST_F(WindowGeometry, ClosingSavesThePlacementInTwips)
{
    frmmirel& w = shown(600, 400);
    w.move(100, 50);
    QApplication::processEvents();
    const QRect f = w.frameGeometry();
    w.close();
    EXPECT_EQ(settings::get("Left"), QString::number(f.x() * 15));
    EXPECT_EQ(settings::get("Top"), QString::number(f.y() * 15));
    EXPECT_EQ(settings::get("Width"), QString::number(f.width() * 15));
    EXPECT_EQ(settings::get("Height"), QString::number(f.height() * 15));
}

TEST_F(WindowGeometry, ClosingWhileMinimisedKeepsTheLastPlacement)
{
    settings::set("Left", "120");
    settings::set("Top", "0");
    settings::set("Height", "7000");
    settings::set("Width", "9000");
    frmmirel& w = shown(600, 400);
    w.showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(w.isMinimized());
    w.close();
    EXPECT_EQ(settings::get("Left"), "120");
    EXPECT_EQ(settings::get("Top"), "0");
    EXPECT_EQ(settings::get("Height"), "7000");
    EXPECT_EQ(settings::get("Width"), "9000");
}

TEST_F(WindowGeometry, ExitCommandClosesTheWindow)
{
    frmmirel& w = shown(600, 400);
    w.action("mnu_FileExit")->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(settings::get("Width").isEmpty());
}
