#pragma once

#include <QString>
#include <map>
#include <vector>

// The placement of the main window's work area: the frame, the navigation grid and every control of
// all eight pages, fitted to the window's inner size on every resize. Pure arithmetic in twips over
// a table of control rectangles, so it can run for any window size without a window.
namespace mainwindow {

struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const TwipsRect&) const = default;
};

struct LayoutState {
    // Every control the layout places (and the design values it only reads), by name.
    std::map<QString, TwipsRect> controls;
    // Column widths of the list views, by list, in column order.
    std::map<QString, std::vector<double>> columns;

    TwipsRect& operator[](const QString& name) { return controls[name]; }
};

// The window's design: all controls where the first layout of the design size puts them, labels
// and drop-down lists 315 high, the grid 1600 wide, the section filter 3525 wide, hidden columns 0.
LayoutState designLayout();

struct LayoutInput {
    double innerWidth = 0;  // SW: client width of the window
    double innerHeight = 0; // SH: client height of the window (below the menu bar)
    double coolBarHeight = 0;
    double statusBarHeight = 0;
    bool minimized = false;
};

// The resize handler's arithmetic. Returns false, leaving every value as it was, while the window is
// minimised or its inner size is below 5500 × 4000. Computed values are kept as computed, negative
// ones included; whoever applies them to real controls clamps a size at 0.
bool layoutMainWindow(LayoutState& state, const LayoutInput& in);

} // namespace mainwindow
