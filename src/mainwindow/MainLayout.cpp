/*
 * Computes the rectangles of the frame, the navigation grid and the controls of all eight pages in
 * one pass, working on a table of names instead of real widgets. The frame comes first, then the
 * grid, then the pages, since each step reads positions the earlier ones have stored. Label and
 * drop-down heights, the grid's width and the width of cboSektion are only read, so they must be
 * in the state beforehand; designLayout supplies them. Since a value is either such an input or
 * written earlier in the same pass, repeating the layout with the same input gives the same
 * result.
 */
#include "mainwindow/MainLayout.h"

#include "mainwindow/PageTable.h"

namespace mainwindow {

namespace {

// Reads a value back from the state, as the layout reads it back from the control.
class Placer {
public:
    // Keeps a reference, so the state must outlive the Placer and is changed in place.
    explicit Placer(LayoutState& s)
        : m_s(s)
    {
    }

    // The getters use operator[], which inserts a zero rectangle for an unknown name. A misspelt
    // control therefore yields 0 and a stray entry, not an error.
    double T(const QString& n) { return m_s[n].top; }
    double L(const QString& n) { return m_s[n].left; }
    double W(const QString& n) { return m_s[n].width; }
    double H(const QString& n) { return m_s[n].height; }
    // The top of whatever stands under n, after a gap of 45: a label at 165 with height 315 gives
    // 525.
    double Below(const QString& n) { return T(n) + H(n) + 45; }

    void top(const QString& n, double v) { m_s[n].top = v; }
    void left(const QString& n, double v) { m_s[n].left = v; }
    void width(const QString& n, double v) { m_s[n].width = v; }
    void height(const QString& n, double v) { m_s[n].height = v; }

    // One row of a page table: top, left, width; height only where the table gives one.
    void place(const QString& n, double t, double l, double w)
    {
        top(n, t);
        left(n, l);
        width(n, w);
    }
    void place(const QString& n, double t, double l, double w, double h)
    {
        place(n, t, l, w);
        height(n, h);
    }

    // Column widths from U = W(list) - 330; each factor is a share of U, or < 0 for a column the
    // layout leaves alone.
    void columns(const QString& list, std::initializer_list<double> shares)
    {
        // The list must have been placed before, because its new width is read here. A list 11300
        // wide has 10970 to share out, so a column with 1/6 gets about 1828.
        const double u = W(list) - 330;
        std::vector<double>& cols = m_s.columns[list];
        int i = 0;
        for (double share : shares) {
            // Growing comes before the test of the share, so a column that is left alone still
            // gets its slot, at 0 if it is new, and the later columns keep their index.
            if (i >= int(cols.size()))
                cols.resize(i + 1, 0);
            if (share >= 0)
                cols[i] = share * u;
            ++i;
        }
    }

private:
    LayoutState& m_s;
};

// Control names contain umlauts, as in lblSchützen, so they have to be decoded as UTF-8 to match
// the keys of the state.
QString N(const char* name)
{
    return QString::fromUtf8(name);
}

constexpr double kKeep = -1;

} // namespace

bool layoutMainWindow(LayoutState& s, const LayoutInput& in)
{
    // 1. Guard.
    if (in.minimized)
        return false;
    const double SH = in.innerHeight;
    const double SW = in.innerWidth;
    // Tested before the first write, which is what keeps the state untouched on refusal. Exactly
    // 4000 high and 5500 wide is still laid out.
    if (SH < 4000 || SW < 5500)
        return false;

    Placer p(s);

    // 2. Work-area frame.
    const QString fra = N("fraMirel");
    p.left(fra, 0);
    p.width(fra, SW);
    p.top(fra, in.coolBarHeight);
    // At the design size this is 7560 - 1140 - 300 - 30 = 6090. Everything below is positioned
    // relative to this frame, not to the window.
    p.height(fra, SH - in.coolBarHeight - in.statusBarHeight - 30);
    const double FW = p.W(fra);
    const double FH = p.H(fra);

    // 3. Navigation grid; its width is never set.
    const QString flex = N("flexMenue");
    p.left(flex, 60);
    p.top(flex, 150);
    p.height(flex, FH - p.T(flex) - 75);

    // 4. Pages.
    const double X0 = p.L(flex) + p.W(flex) + 45;
    // With a grid 1600 wide in a frame of 13080, X0 is 1705 and CW 11300, leaving 75 free at the
    // right. Then wide is 6750 and narrow 4505; with the gap of 45 between them they add up to CW
    // again, so a change to one term needs a matching change in the other.
    const double CW = FW - p.L(flex) - p.W(flex) - 120;
    const double wide = (CW / 5) * 3 - 30;
    const double narrow = (CW / 5) * 2 - 15;
    const double groups = (CW / 5) * 2 - 30;

    // Page 1 "Tireurs".
    {
        const QString lbl = N("lblSchützen");
        p.place(lbl, 165, X0, CW);
        // The shooter combo takes what the section filter leaves: 11300 - 45 - 3525 = 7730. It
        // must be placed before the filter, whose left edge (9480) follows from it.
        p.place(N("cboSchutze"), p.Below(lbl), X0, CW - 45 - p.W(N("cboSektion")));
        p.top(N("cboSektion"), p.Below(lbl));
        p.left(N("cboSektion"), p.L(N("cboSchutze")) + p.W(N("cboSchutze")) + 45);
        p.place(N("lstSchuetzen"), p.Below(lbl) + p.H(N("cboSchutze")) + 45, X0, CW,
                FH - p.H(lbl) - p.H(N("cboSchutze")) - 315);
        p.columns(N("lstSchuetzen"),
                  {1.0 / 6, 1.0 / 6, 6.0 / 48, 7.0 / 48, 1.0 / 12, 1.0 / 12, 8.0 / 48, kKeep, 3.0 / 48});
    }

    // Page 2 "Armes".
    {
        p.place(N("lblWaffen"), 165, X0, wide);
        p.place(N("lstGewehr"), p.Below(N("lblWaffen")), X0, wide, FH - p.H(N("lblWaffen")) - 270);
        p.columns(N("lstGewehr"), {2.0 / 5, 1.0 / 5, 1.0 / 5, 1.0 / 5});
        const double R = X0 + p.W(N("lstGewehr")) + 45;
        p.place(N("lblMunition"), 165, R, narrow);
        p.place(N("lstMunition"), p.Below(N("lblMunition")), R, narrow, FH - p.H(N("lblMunition")) - 270);
        p.columns(N("lstMunition"), {1.0 / 3, 1.0 / 3, 1.0 / 3});
    }

    // Page 3 "Valeur".
    {
        p.place(N("lblWertung"), 165, X0, CW);
        p.place(N("lstwertung"), p.Below(N("lblWertung")), X0, CW, FH - p.H(N("lblWertung")) - 270);
        p.columns(N("lstwertung"), {2.0 / 8, 1.0 / 8, 1.0 / 8, 1.0 / 8, 3.0 / 8, kKeep});
    }

    // Page 4 "Documents".
    {
        // The height both lists share once the two labels and the gaps are taken off: 6090 - 315 -
        // 315 - 325 = 5135, so lstLiga gets 2522.5 and lstPflicht 2567.5.
        const double P = FH - p.H(N("lblMindest")) - p.H(N("lblPflicht")) - 325;
        p.place(N("lblTemplate"), 165, X0, wide);
        p.place(N("treProgramm"), p.Below(N("lblTemplate")), X0, wide, FH - p.H(N("lblTemplate")) - 270);
        const double R = X0 + p.W(N("treProgramm")) + 45;
        p.place(N("lblMindest"), 165, R, narrow);
        p.place(N("lstLiga"), p.Below(N("lblTemplate")), R, narrow, P / 2 - 45);
        p.columns(N("lstLiga"), {2.0 / 3, 1.0 / 3});
        p.place(N("lblPflicht"), p.Below(N("lblMindest")) + p.H(N("lstLiga")) + 45, R, narrow);
        p.place(N("lstPflicht"),
                p.Below(N("lblMindest")) + p.H(N("lstLiga")) + 45 + p.H(N("lblPflicht")) + 45, R, narrow,
                P / 2);
        p.columns(N("lstPflicht"), {1.0 / 2, 1.0 / 2});
    }

    // Page 5 "Evaluation".
    {
        const QString lbl = N("lblAuswertung");
        // Divided three to one between the trees and the protocol list: from 5135 the trees get
        // 3806.25 and the list 1298.75.
        const double E = FH - p.H(lbl) - p.H(N("lblBargaben")) - 325;
        p.place(lbl, 165, X0, CW / 2 - 30);
        p.place(N("treAuswertung"), p.Below(lbl), X0, CW / 2 - 30, (E / 4) * 3 - 45);
        p.place(N("lblEreignis"), p.Below(lbl) + p.H(N("treAuswertung")) + 45, X0, CW);
        p.place(N("lstProtokoll"),
                p.Below(lbl) + p.H(N("treAuswertung")) + 45 + p.H(N("lblEreignis")) + 45, X0, CW, E / 4 + 15);
        p.columns(N("lstProtokoll"), {1.0});
        const double R = X0 + p.W(N("treAuswertung")) + 45;
        p.place(N("lblBargaben"), 165, R, CW / 2 - 15);
        p.place(N("treZahlung"), p.Below(lbl), R, CW / 2 - 15, (E / 4) * 3 - 45);
    }

    // Page 6 "Programmes".
    {
        const QString lbl = N("lblSchiess");
        p.place(lbl, 165, X0, wide);
        p.place(N("cboJahr"), p.Below(lbl), X0, wide);
        p.place(N("lstUebung"), p.Below(lbl) + p.H(N("cboJahr")) + 45, X0, wide,
                FH - p.H(lbl) - p.H(N("cboJahr")) - 315);
        p.columns(N("lstUebung"), {6.0 / 12, 2.0 / 12, 4.0 / 12, kKeep});
        const double R = X0 + p.W(N("lstUebung")) + 45;
        p.place(N("lblGruppen"), 165, R, groups);
        // Uses the height of cboJahr, not of the search box, so that the tree starts level with
        // lstUebung.
        p.place(N("treGruppen"), p.Below(N("lblGruppen")) + p.H(N("cboJahr")) + 45, R, groups,
                FH - p.H(N("lblGruppen")) - p.H(N("cboJahr")) - 315);
        p.place(N("txtSearchGruppe"), p.Below(lbl), R, groups);
    }

    // Page 7 "Entrée".
    {
        const QString lbl = N("lblSektion");
        // A is shared by the two lists on the left, D by the four trees on the right. At the
        // design size A is 5145 and D 4470, a quarter of D being 1117.5 before the gaps are taken
        // off.
        const double A = FH - p.H(lbl) - p.H(N("lblAlter")) - 315;
        const double D = FH - p.H(N("lblPflichttab")) - p.H(N("lblSk")) - p.H(N("lblSkSpez"))
                         - p.H(N("lblUmsetz")) - 360;
        p.place(lbl, 165, X0, wide);
        p.place(N("lstSektion"), p.Below(lbl), X0, wide, (A / 4) * 2 - 45);
        p.columns(N("lstSektion"), {2.0 / 5, 1.0 / 5, 1.0 / 5, 1.0 / 5});
        p.place(N("lblAlter"), p.Below(lbl) + p.H(N("lstSektion")) + 45, X0, wide);
        p.place(N("lstAlter"), p.Below(lbl) + p.H(N("lstSektion")) + 45 + p.H(N("lblAlter")) + 45, X0,
                wide, (A / 4) * 2);
        p.columns(N("lstAlter"),
                  {7.0 / 32, 3.0 / 32, 3.0 / 32, 3.0 / 32, 4.0 / 32, 4.0 / 32, 4.0 / 32, 4.0 / 32});
        const double R = X0 + p.W(N("lstSektion")) + 45;
        const QString tab = N("lblPflichttab");
        p.place(tab, 165, R, narrow);
        p.place(N("trePflicht"), p.Below(tab), R, narrow, D / 4 - 45);
        p.place(N("lblSk"), p.Below(tab) + p.H(N("trePflicht")) + 45, R, narrow);
        p.place(N("treSK"), p.Below(tab) + p.H(N("trePflicht")) + 45 + p.H(N("lblSk")) + 45, R, narrow,
                D / 4 - 60);
        // Takes its top from the left column, so the third label and tree on the right line up
        // with lblAlter and lstAlter. The left column must therefore be placed first.
        p.place(N("lblSkSpez"), p.T(N("lblAlter")), R, narrow);
        p.place(N("treSKSpez"), p.T(N("lstAlter")), R, narrow, D / 4 - 45);
        const double lower = p.T(N("lblAlter")) + p.H(N("lblSkSpez")) + 45 + p.H(N("treSKSpez")) + 45;
        p.place(N("lblUmsetz"), lower, R, narrow);
        p.place(N("treFaktor"), lower + p.H(N("lblUmsetz")) + 45, R, narrow, D / 4 - 15);
    }

    // Page 8 "Rapport".
    {
        const QString lbl = N("lblReport");
        p.place(lbl, 165, X0, CW);
        p.place(N("cbobrowse"), p.Below(lbl), X0, CW);
        p.place(N("WebReport"), p.Below(lbl) + p.H(N("cbobrowse")) + 45, X0, CW,
                FH - p.H(lbl) - p.H(N("cbobrowse")) - 300);
    }
    return true;
}

// Puts in the sizes the layout reads but never sets, then runs the layout once over them. Seeding
// has to come first: with a label height of 0, the controls under it would move up by 315.
LayoutState designLayout()
{
    LayoutState s;
    for (const PageLabel& l : pageLabels())
        s[l.name].height = 315;
    // The bare access is enough to create the control's entry, with all values 0.
    for (const PageControl& c : pageControls())
        s[c.name];
    s[N("flexMenue")].width = 1600;
    s[N("cboSchutze")].height = 315;
    s[N("cboJahr")].height = 315;
    s[N("cbobrowse")].height = 315;
    s[N("cboSektion")].height = 315;
    s[N("cboSektion")].width = 3525;
    s[N("txtSearchGruppe")].height = 315;
    // One slot per caption, so the widths match the list's columns in number, and those the layout
    // skips stay 0.
    for (const ListColumns& c : listColumns())
        s.columns[c.list].assign(c.captions.size(), 0.0);
    // The design size: 13080 × 7560 inside, a cool bar 1140 and a status bar 300 high.
    layoutMainWindow(s, {13080, 7560, 1140, 300, false});
    return s;
}

} // namespace mainwindow
