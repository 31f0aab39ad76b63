// The navigation grid shows exactly one page at a time.
#include "WindowFixture.h"

#include "mainwindow/FlexGrid.h"

#include <QLabel>
#include <QSet>

namespace {

// Checks that picking one of the eight grid entries shows the labels and controls of its page and
// hides those of the other pages. One table says which widgets belong to which row, and expectPage
// compares the whole window with it, so a new page widget is covered only once it is entered
// there. The tests reach a page by showPage, by setting the row and calling the enter handler, or
// by moving the grid's current cell. The header row, the captions and the hiding of the page
// labels are checked too.
struct Page {
    int row;
    QStringList labels;
    QStringList controls;
};

// The entries stand in row order without gaps, since expectPage finds the page of row n at index n
// - 1.
const QList<Page>& pages()
{
    static const QList<Page> p = {
        {1, {"lblSchützen"}, {"lstSchuetzen", "cboSchutze", "cboSektion"}},
        {2, {"lblWaffen", "lblMunition"}, {"lstGewehr", "lstMunition"}},
        {3, {"lblWertung"}, {"lstwertung"}},
        {4, {"lblTemplate", "lblMindest", "lblPflicht"}, {"treProgramm", "lstPflicht", "lstLiga"}},
        {5, {"lblAuswertung", "lblBargaben", "lblEreignis"}, {"treAuswertung", "lstProtokoll", "treZahlung"}},
        {6, {"lblGruppen", "lblSchiess"}, {"lstUebung", "treGruppen", "cboJahr", "txtSearchGruppe"}},
        {7,
         {"lblSektion", "lblAlter", "lblPflichttab", "lblSk", "lblSkSpez", "lblUmsetz"},
         {"lstSektion", "lstAlter", "trePflicht", "treSK", "treSKSpez", "treFaktor"}},
        {8, {"lblReport"}, {"cbobrowse", "WebReport"}},
    };
    return p;
}

// Joins the labels of all pages, so that a check also meets those that have to be hidden.
QStringList allLabels()
{
    QStringList all;
    for (const Page& p : pages())
        all += p.labels;
    return all;
}

QStringList allControls()
{
    QStringList all;
    for (const Page& p : pages())
        all += p.controls;
    return all;
}

} // namespace

class PageSwitch : public WindowTest {
protected:
    // Takes rows 1 to 8; row 0 would read index -1 of the table. A failed ASSERT leaves only this
    // method, and the calling test goes on.
    void expectPage(int row)
    {
        const Page& page = pages()[row - 1];
        for (const QString& n : allLabels()) {
            QLabel* l = window().label(n);
            ASSERT_NE(l, nullptr) << n.toStdString();
            // isHidden gives the widget's own state, not whether it is on screen, so the result
            // does not depend on the window being shown.
            EXPECT_EQ(!l->isHidden(), page.labels.contains(n)) << "page " << row << " label " << n.toStdString();
        }
        for (const QString& n : allControls()) {
            QWidget* c = window().control(n);
            ASSERT_NE(c, nullptr) << n.toStdString();
            EXPECT_EQ(!c->isHidden(), page.controls.contains(n)) << "page " << row << " control " << n.toStdString();
        }
        for (int i = 1; i <= 8; ++i)
            EXPECT_EQ(window().flexMenue->cellBold(i), i == row) << "page " << row << " entry " << i;
    }
};

TEST_F(PageSwitch, EachRowShowsExactlyItsPage)
{
    frmmirel& w = window();
    // Row 3 is reached from page 4, and row 8 from page 1, because 8 % 8 + 1 = 1.
    for (const Page& p : pages()) {
        // Come from a different page each time, so that nothing is left over from a neighbour.
        w.showPage(p.row % 8 + 1);
        w.flexMenue->setRow(p.row);
        // Setting the row does not switch the page by itself; the handler reads the new row and
        // does it.
        w.flexMenue_EnterCell();
        expectPage(p.row);
        // Twice is the same as once.
        w.flexMenue_EnterCell();
        expectPage(p.row);
    }
}

TEST_F(PageSwitch, StartsOnPageOneWithItsCaptions)
{
    frmmirel& w = window();
    expectPage(1);
    const QStringList captions = {"Tireurs", "Armes", "Valeur", "Documents", "Evaluation", "Programmes", "Entrée", "Rapport"};
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(w.flexMenue->cellCaption(i), captions[i - 1]);
    // Eight entries and the header in row 0.
    EXPECT_EQ(w.flexMenue->rowCount(), 9);
}

TEST_F(PageSwitch, SettingTheRowFromCodeAloneChangesNothing)
{
    frmmirel& w = window();
    w.showPage(5);
    w.flexMenue->setRow(2);
    // Grid row and page differ here: the row is 2, while page 5 stays shown and entry 5 stays
    // bold.
    expectPage(5);
    EXPECT_EQ(w.flexMenue->row(), 2);
}

TEST_F(PageSwitch, HeaderRowUnboldsEveryEntryAndKeepsThePage)
{
    frmmirel& w = window();
    w.showPage(3);
    w.flexMenue->setRow(0);
    w.flexMenue_EnterCell();
    // expectPage cannot serve for row 0, as it has no table entry and no entry may be bold.
    for (int i = 1; i <= 8; ++i)
        EXPECT_FALSE(w.flexMenue->cellBold(i));
    EXPECT_FALSE(w.control("lstwertung")->isHidden());
    EXPECT_TRUE(w.control("lstSchuetzen")->isHidden());
}

TEST_F(PageSwitch, ChoosingAnEntryInTheGridSwitchesThePage)
{
    frmmirel& w = window();
    // What the grid does when the person clicks or moves onto an entry.
    w.flexMenue->setCurrentCell(8, 0);
    // No handler is called here, so moving the current cell has to trigger the switch.
    expectPage(8);
    EXPECT_EQ(w.flexMenue->row(), 8);
}

TEST_F(PageSwitch, PageLabelsCarryTheirCaptions)
{
    frmmirel& w = window();
    const std::pair<const char*, const char*> captions[] = {
        {"lblSchützen", " Tireurs"},
        {"lblWaffen", " Armes"},
        {"lblMunition", " Munition"},
        {"lblWertung", " Profil de valeur"},
        {"lblTemplate", " Documents"},
        {"lblMindest", " Minimum de résultat obligatoire"},
        {"lblPflicht", " Tableau résultats obligatoires"},
        {"lblAuswertung", " Evaluation"},
        {"lblBargaben", " Paiement"},
        {"lblEreignis", " Information sur l'évaluation"},
        {"lblGruppen", " Image des groupes"},
        {"lblSchiess", " Programmes de tir"},
        {"lblSektion", " Sections"},
        {"lblAlter", " Catégories d'âge"},
        {"lblPflichttab", " Tableau résultats obligatoires"},
        {"lblSk", " Classes de force"},
        {"lblSkSpez", " Tableau special de classes de force"},
        {"lblUmsetz", " Tableaux de traduction"},
        {"lblReport", " Rapport"},
    };
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(w.label(QString::fromUtf8(name))->text(), QString::fromUtf8(caption)) << name;
    // Hides the labels of the page in view as well, which no page switch does.
    w.HidePageLabels();
    for (const auto& [name, caption] : captions)
        EXPECT_TRUE(w.label(QString::fromUtf8(name))->isHidden()) << name;
}
