// The placement formulas of the work area, checked against rectangles worked out by hand.
#include "mainwindow/MainLayout.h"

#include <gtest/gtest.h>

using mainwindow::LayoutInput;
using mainwindow::LayoutState;
using mainwindow::TwipsRect;

namespace {

constexpr double kUnset = -1; // the table's dash: the property keeps its design value

// One row of a table of expected places, in twips relative to the control's container. Only the
// height may be kUnset; the other three are compared as they stand.
struct ExpectedPlace {
    const char* control;
    double left, top, width, height;
};

// Inner size 13080 × 7560 (the design), cool bar 1140, status bar 300: FH 6090, X0 1705, CW 11300,
// wide 6750, narrow 4505, groups 4490.
const ExpectedPlace kDesign[] = {
    {"fraMirel", 0, 1140, 13080, 6090},
    {"flexMenue", 60, 150, 1600, 5865},
    {"lblSchützen", 1705, 165, 11300, kUnset},
    {"cboSchutze", 1705, 525, 7730, kUnset},
    {"cboSektion", 9480, 525, 3525, kUnset},
    {"lstSchuetzen", 1705, 885, 11300, 5145},
    {"lblWaffen", 1705, 165, 6750, kUnset},
    {"lstGewehr", 1705, 525, 6750, 5505},
    {"lblMunition", 8500, 165, 4505, kUnset},
    {"lstMunition", 8500, 525, 4505, 5505},
    {"lblWertung", 1705, 165, 11300, kUnset},
    {"lstwertung", 1705, 525, 11300, 5505},
    {"lblTemplate", 1705, 165, 6750, kUnset},
    {"treProgramm", 1705, 525, 6750, 5505},
    {"lblMindest", 8500, 165, 4505, kUnset},
    {"lstLiga", 8500, 525, 4505, 2522.5},
    {"lblPflicht", 8500, 3092.5, 4505, kUnset},
    {"lstPflicht", 8500, 3452.5, 4505, 2567.5},
    {"lblAuswertung", 1705, 165, 5620, kUnset},
    {"treAuswertung", 1705, 525, 5620, 3806.25},
    {"lblEreignis", 1705, 4376.25, 11300, kUnset},
    {"lstProtokoll", 1705, 4736.25, 11300, 1298.75},
    {"lblBargaben", 7370, 165, 5635, kUnset},
    {"treZahlung", 7370, 525, 5635, 3806.25},
    {"lblSchiess", 1705, 165, 6750, kUnset},
    {"cboJahr", 1705, 525, 6750, kUnset},
    {"lstUebung", 1705, 885, 6750, 5145},
    {"lblGruppen", 8500, 165, 4490, kUnset},
    {"treGruppen", 8500, 885, 4490, 5145},
    {"txtSearchGruppe", 8500, 525, 4490, kUnset},
    {"lblSektion", 1705, 165, 6750, kUnset},
    {"lstSektion", 1705, 525, 6750, 2527.5},
    {"lblAlter", 1705, 3097.5, 6750, kUnset},
    {"lstAlter", 1705, 3457.5, 6750, 2572.5},
    {"lblPflichttab", 8500, 165, 4505, kUnset},
    {"trePflicht", 8500, 525, 4505, 1072.5},
    {"lblSk", 8500, 1642.5, 4505, kUnset},
    {"treSK", 8500, 2002.5, 4505, 1057.5},
    {"lblSkSpez", 8500, 3097.5, 4505, kUnset},
    {"treSKSpez", 8500, 3457.5, 4505, 1072.5},
    {"lblUmsetz", 8500, 4575, 4505, kUnset},
    {"treFaktor", 8500, 4935, 4505, 1102.5},
    {"lblReport", 1705, 165, 11300, kUnset},
    {"cbobrowse", 1705, 525, 11300, kUnset},
    {"WebReport", 1705, 885, 11300, 5160},
};

// Inner size 9000 × 6000, one toolbar row (cool bar 330), status bar 300: FH 5340, CW 7220,
// wide 4302, narrow 2873, groups 2858; P = E = 4385.
const ExpectedPlace kSmall[] = {
    {"fraMirel", 0, 330, 9000, 5340},
    {"flexMenue", 60, 150, 1600, 5115},
    {"cboSchutze", 1705, 525, 3650, kUnset},
    {"cboSektion", 5400, 525, 3525, kUnset},
    {"lstSchuetzen", 1705, 885, 7220, 4395},
    {"lstGewehr", 1705, 525, 4302, 4755},
    {"lstMunition", 6052, 525, 2873, 4755},
    {"lstLiga", 6052, 525, 2873, 2147.5},
    {"lblPflicht", 6052, 2717.5, 2873, kUnset},
    {"lstPflicht", 6052, 3077.5, 2873, 2192.5},
    {"treAuswertung", 1705, 525, 3580, 3243.75},
    {"lblEreignis", 1705, 3813.75, 7220, kUnset},
    {"lstProtokoll", 1705, 4173.75, 7220, 1111.25},
    {"lblBargaben", 5330, 165, 3595, kUnset},
    {"treZahlung", 5330, 525, 3595, 3243.75},
    {"lstUebung", 1705, 885, 4302, 4395},
    {"treGruppen", 6052, 885, 2858, 4395},
    {"txtSearchGruppe", 6052, 525, 2858, kUnset},
    {"lstSektion", 1705, 525, 4302, 2152.5},
    {"lblAlter", 1705, 2722.5, 4302, kUnset},
    {"lstAlter", 1705, 3082.5, 4302, 2197.5},
    {"trePflicht", 6052, 525, 2873, 885},
    {"lblSk", 6052, 1455, 2873, kUnset},
    {"treSK", 6052, 1815, 2873, 870},
    {"lblSkSpez", 6052, 2722.5, 2873, kUnset},
    {"treSKSpez", 6052, 3082.5, 2873, 885},
    {"lblUmsetz", 6052, 4012.5, 2873, kUnset},
    {"treFaktor", 6052, 4372.5, 2873, 915},
    {"WebReport", 1705, 885, 7220, 4410},
};

// Compares each listed control with its row; controls that are not in the table go unchecked.
// Where a row has no height, the height must still be the one in design, so that argument has to
// be a state the layout has not touched. The name is checked before at(), which would throw for a
// missing control; a failed check ends the helper, and the remaining rows are skipped.
void expectLayout(const LayoutState& s, const ExpectedPlace* rows, size_t count, const LayoutState& design)
{
    for (size_t i = 0; i < count; ++i) {
        const ExpectedPlace& e = rows[i];
        const QString name = QString::fromUtf8(e.control);
        SCOPED_TRACE(e.control);
        ASSERT_TRUE(s.controls.count(name));
        const TwipsRect& r = s.controls.at(name);
        const TwipsRect& d = design.controls.at(name);
        EXPECT_DOUBLE_EQ(r.left, e.left);
        EXPECT_DOUBLE_EQ(r.top, e.top);
        EXPECT_DOUBLE_EQ(r.width, e.width);
        EXPECT_DOUBLE_EQ(r.height, e.height == kUnset ? d.height : e.height);
    }
}

} // namespace

// The input gives inner width, inner height, cool bar height, status bar height and whether the
// window is minimized. The frame takes what the bars leave, less 30: 7560 - 1140 - 300 = 6120, so
// 6090.
TEST(Layout, DesignSizeGivesThePlacesOfThePartTables)
{
    const LayoutState design = mainwindow::designLayout();
    // The layout changes its argument in place, so the test works on a copy and keeps design for
    // the comparison.
    LayoutState s = design;
    ASSERT_TRUE(mainwindow::layoutMainWindow(s, {13080, 7560, 1140, 300, false}));
    expectLayout(s, kDesign, std::size(kDesign), design);
}

// The same sums with other numbers show that the places follow the window size. The frame is 6000
// - 330 - 300 - 30 = 5340 high. Across, 1705 + 4302 + 45 + 2873 = 8925 leaves a margin of 75 at
// the right, as in the design size.
TEST(Layout, SmallerWindowWithOneToolbarRow)
{
    const LayoutState design = mainwindow::designLayout();
    LayoutState s = design;
    ASSERT_TRUE(mainwindow::layoutMainWindow(s, {9000, 6000, 330, 300, false}));
    expectLayout(s, kSmall, std::size(kSmall), design);
}

// Each list divides its width less 330 by fixed shares. For lstUebung that is 6750 - 330 = 6420,
// split into 6, 2 and 4 twelfths: 3210, 1070 and 2140. A zero stands for a hidden column, such as
// the birth-date key in lstSchuetzen, and must stay zero or the column would come into view.
TEST(Layout, ColumnWidthsShareTheListWidthAndKeepHiddenColumnsAtZero)
{
    LayoutState s = mainwindow::designLayout();
    ASSERT_TRUE(mainwindow::layoutMainWindow(s, {13080, 7560, 1140, 300, false}));
    struct Case {
        const char* list;
        std::vector<double> widths; // U = width - 330
    };
    const double u = 11300 - 330; // full-width lists
    const double w = 6750 - 330;  // wide column
    const double n = 4505 - 330;  // narrow column
    const Case cases[] = {
        {"lstSchuetzen", {u / 6, u / 6, u / 48 * 6, u / 48 * 7, u / 12, u / 12, u / 48 * 8, 0, u / 48 * 3}},
        {"lstGewehr", {w / 5 * 2, w / 5, w / 5, w / 5}},
        {"lstMunition", {n / 3, n / 3, n / 3}},
        {"lstwertung", {u / 8 * 2, u / 8, u / 8, u / 8, u / 8 * 3, 0}},
        {"lstLiga", {n / 3 * 2, n / 3}},
        {"lstPflicht", {n / 2, n / 2}},
        {"lstProtokoll", {u}},
        {"lstUebung", {w / 12 * 6, w / 12 * 2, w / 12 * 4, 0}},
        {"lstSektion", {w / 5 * 2, w / 5, w / 5, w / 5}},
        {"lstAlter", {w / 32 * 7, w / 32 * 3, w / 32 * 3, w / 32 * 3, w / 32 * 4, w / 32 * 4, w / 32 * 4, w / 32 * 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const std::vector<double>& got = s.columns.at(QString::fromUtf8(c.list));
        // The sizes must agree before the loop, which indexes both vectors with the same i.
        ASSERT_EQ(got.size(), c.widths.size());
        double sum = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            // A tolerance is used because shares such as a third or a sixth have no exact binary
            // value.
            EXPECT_NEAR(got[i], c.widths[i], 1e-9) << "column " << i + 1;
            sum += got[i];
        }
        // The widths that are set add up to U.
        EXPECT_NEAR(sum, s.controls.at(QString::fromUtf8(c.list)).width - 330, 1e-9);
    }
}

// The limits belong to the allowed range: 5500 by 4000 still runs, while one twip less in either
// direction is refused. A minimized window is refused whatever its size. The return value tells
// whether the layout ran.
TEST(Layout, GuardLeavesEverythingWhereItWas)
{
    const LayoutState design = mainwindow::designLayout();
    struct Case {
        LayoutInput in;
        bool runs;
    };
    const Case cases[] = {
        {{5500, 4000, 330, 300, false}, true},
        {{5499, 4000, 330, 300, false}, false},
        {{5500, 3999, 330, 300, false}, false},
        {{13080, 7560, 330, 300, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.innerWidth << " x " << c.in.innerHeight << " min " << c.in.minimized);
        LayoutState s = design;
        EXPECT_EQ(mainwindow::layoutMainWindow(s, c.in), c.runs);
        // The frame's width is enough to show that the layout ran; for a refused call, all places
        // and column widths must equal the design, so that no half-done layout remains.
        if (c.runs) {
            EXPECT_DOUBLE_EQ(s.controls.at("fraMirel").width, c.in.innerWidth);
        } else {
            EXPECT_EQ(s.controls, design.controls);
            EXPECT_EQ(s.columns, design.columns);
        }
    }
}

// The extra 360 must come off the frame and off the controls that reach its bottom edge:
// lstSchuetzen goes from 5145 to 4785. Lists that share a column's height are left out, as they
// take only a part of the loss. Between the two tables above the frame shrinks by 750, but lstLiga
// only by 375.
TEST(Layout, TallerCoolBarMovesTheFrameDownAndShortensTheFullHeightControls)
{
    LayoutState a = mainwindow::designLayout();
    LayoutState b = a;
    ASSERT_TRUE(mainwindow::layoutMainWindow(a, {13080, 7560, 1140, 300, false}));
    ASSERT_TRUE(mainwindow::layoutMainWindow(b, {13080, 7560, 1140 + 360, 300, false}));
    EXPECT_DOUBLE_EQ(b.controls.at("fraMirel").top - a.controls.at("fraMirel").top, 360);
    for (const char* n : {"fraMirel", "flexMenue", "lstSchuetzen", "lstGewehr", "lstMunition", "lstwertung",
                          "treProgramm", "lstUebung", "treGruppen", "WebReport"}) {
        SCOPED_TRACE(n);
        EXPECT_DOUBLE_EQ(a.controls.at(n).height - b.controls.at(n).height, 360);
        EXPECT_DOUBLE_EQ(a.controls.at(n).width, b.controls.at(n).width);
    }
}

// The second run starts from the result of the first, not from the design. Places worked out by
// shifting the previous ones would drift with every resize event; they have to depend on the
// window's size alone.
TEST(Layout, RunningTwiceOnAnUnchangedWindowChangesNothing)
{
    LayoutState s = mainwindow::designLayout();
    ASSERT_TRUE(mainwindow::layoutMainWindow(s, {9000, 6000, 330, 300, false}));
    const LayoutState once = s;
    ASSERT_TRUE(mainwindow::layoutMainWindow(s, {9000, 6000, 330, 300, false}));
    EXPECT_EQ(s.controls, once.controls);
    EXPECT_EQ(s.columns, once.columns);
}
