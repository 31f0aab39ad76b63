#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <functional>

class frmmirel;

// Start-up: the checks, the main window's load, placement and caption, and its enabling.

// The program's entry. Returns false when start-up stopped (the decimal separator was refused)
// and no window is shown; otherwise the main window is shown and owns itself. registerCommands
// connects the subsystems' commands to the new window before its first load.
bool SubMain(const std::function<void(frmmirel&)>& registerCommands = {});

// The user's decimal separator: the C library's numeric locale of the environment. The process
// keeps its own numeric locale.
QString userDecimalSeparator();
// True when the user's decimal separator is exactly "."; otherwise tells the user and returns false.
bool CheckDecimalSeparator();
bool CheckDecimalSeparator(const QString& separator);

// Enables the work area, the toolbars and the top-level menus of the main window.
void EnableMainWindow(frmmirel& window, bool enable = true);

// Reads the placement settings with their defaults (twips).
struct Placement {
    double left = 500;
    double top = 500;
    double height = 7300;
    double width = 9800;
    // Whether any of the four was stored (a later start); false on the first start.
    bool stored = false;
    // The window was closed maximised.
    bool maximised = false;
};
Placement readPlacement();

// Where a stored frame (pixels) goes on this computer's screens, given their available areas with
// the primary screen first. A frame whose title bar (its top titleBarHeight pixels) lies at least
// in part on an area can be taken by it and stays exactly where it is: under a panel, across two
// screens, larger than a screen. Only one whose title bar lies on no area is brought onto the
// screen that holds its centre, or the primary one when none does: shrunk to the area where it is
// larger, and moved in until it lies whole on it.
QRect placeOnScreens(const QRect& frame, const QList<QRect>& availableAreas, int titleBarHeight);
// The available area of the screen that holds the frame's centre; the primary one (the first)
// when none does.
QRect screenAreaOf(const QRect& frame, const QList<QRect>& availableAreas);
