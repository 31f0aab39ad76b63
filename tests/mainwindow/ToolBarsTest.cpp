/*
 * Checks the tool bars and the bands that hold them against fixed tables of expected values. A
 * CoolBar is built first and handed to ToolBars, whose bars are then found by name, and their
 * buttons by one-based position or by key. Clicks do not reach real commands: a runner callback
 * collects the command names in a list, and an availability callback decides which buttons are
 * enabled. The later tests work on CoolBar itself, covering how bands are numbered, how they share
 * rows, and how they are laid out in a narrow and in a wide window.
 */
#include "mainwindow/CoolBar.h"
#include "mainwindow/ToolBars.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using mainwindow::CoolBar;
using mainwindow::ToolBars;

namespace {

// One expected entry of a tool bar. Positions count from 1 and a separator takes up a position
// like a button does; its tool tip is not compared.
struct ExpectedTool {
    int pos;
    const char* key; // "-" = separator
    const char* toolTip;
};

// The expected content of one tool bar and the number of the band holding it. The button list must
// be complete, separators included, because its size is compared with the number of actions on the
// bar.
struct BarCase {
    const char* name;
    int band;
    std::vector<ExpectedTool> buttons;
};

// The table is built on the first call and shared after that. Its bands skip 4, 7 and 11, the same
// numbers whose captions are empty in the CoolBar test further down.
const std::vector<BarCase>& expectedBars()
{
    static const std::vector<BarCase> bars = {
        {"tolStandblatt", 1, {
            {1, "sTypE", "Spécialement Tools"},
            {2, "New", "Etablit une nouvelle banque de données"},
            {3, "Open", "Ouvre une banque de données existante"},
            {4, "-", ""}, {5, "-", ""},
            {6, "Logo", "Définir le logo"},
            {7, "-", ""},
            {8, "Print", ""}, {9, "Vorschau", ""},
            {10, "-", ""},
            {11, "Ablageordner", "Des fichiers de fichier définir"},
            {12, "ExportVVA", "Exportation Administration des sections et associations"}}},
        {"tolSchuetzen", 2, {
            {1, "Edit", "Traiter les tireurs actifs"}, {2, "Add", "Insertion tireur"},
            {3, "Del", "Suppression tireur"}, {4, "Prop", "Caractéristiques du tireur"},
            {5, "Detail", "Saisie feuille de stand"}}},
        {"tolWaffen", 3, {
            {1, "Edit", "Traiter arme"}, {2, "Add", "Insertion arme"}, {3, "Del", "Suppression arme"}}},
        {"tolWertung", 5, {
            {1, "Edit", "Traiter le profil de valeur"}, {2, "Add", "Insérer le profil de valeur"},
            {3, "Del", "Supprimer le profil de valeur"}}},
        {"tolVorlagen", 6, {
            {1, "Edit", "Traiter le profil de document"}, {2, "Add", "Insérer le profil de document"},
            {3, "Wert", "Insérer le profil de valeur"}, {4, "Del", "Supprimer le profil de document"},
            {5, "-", ""}, {6, "PflichtEdit", ""},
            {7, "SetPflicht", "Attribution d'un profil de résultats obligatoires à une section"},
            {8, "PflichtDel", ""}, {9, "-", ""},
            {10, "MinPflicht", "Minimum de résultats obligatoires"},
            {11, "Kranz", "Définition distinction couronne"}, {12, "Prop", "Caractéristique du document"},
            {13, "Sektion", "Moyenne de section résultats obligatoires"}, {14, "-", ""},
            {15, "Kopieren", ""}, {16, "LadePflicht", ""},
            {17, "SaveKranz", "Enregistrer entrées de définition couronne"},
            {18, "LadeKranz", "Charger définition couronne"},
            {19, "DelKranz", "Supprimer entrées définition couronne"}}},
        {"tolAuswertung", 8, {
            {1, "Edit", "Traiter le profil d'évaluation"}, {2, "Add", "Insérer nouveau profil d'évaluation"},
            {3, "AddAus", "Insérer nouveau programme de tir"}, {4, "Del", "Supprimer programme d'évaluation"},
            {5, "Rang", "Définition du classement"}, {6, "-", ""},
            {7, "Auswertung", "Estimation active du profil d'évaluation"}}},
        {"tolProgramme", 9, {
            {1, "Edit", "Traiter le programme de tir"}, {2, "Add", "Insérer nouveau programme de tir"},
            {3, "Del", "Supprimer programme de tir"}, {4, "Prop", "Caractéristique programme de tir"},
            {5, "-", ""}, {6, "Konvertieren", "Modification du document"},
            {7, "Meldung", "Saisie des tireurs inscrits"}, {8, "Zusammen", "Relier programme de tir avec ...."}}},
        {"tolGruppe", 10, {
            {1, "Edit", "Traiter entrées"}, {2, "FeldAdd", "Nouveau champ"},
            {3, "WaffeAdd", "Nouvelle définition des armes"}, {4, "GruppeAdd", "Nouveau groupe"},
            {5, "UserAdd", "Insérer le tirer au groupe"}, {6, "-", ""},
            {7, "move", "Déplacer le groupe par champ"}, {8, "-", ""},
            {9, "Del", "Supprimer l'entrée"}, {10, "-", ""},
            {11, "Search", "Rechercher dans définition de groupe"}}},
    };
    return bars;
}

class ToolBarsTest : public testenv::UiTest {
protected:
    // Must stay declared before the ToolBars member, which takes a reference to it: members are
    // constructed in declaration order and destroyed in reverse.
    CoolBar colmirel;
    ToolBars bars{colmirel};
    QStringList ran;

    void SetUp() override
    {
        UiTest::SetUp();
        // Stands in for the main window: a command that would run is noted by name, so a test can
        // compare both which commands ran and in what order.
        bars.setRunner([this](const QString& c) { ran << c; });
        // With each command reported as available, a button that runs nothing in a test does so
        // because of its key and not because it is disabled.
        bars.setAvailability([](const QString&) { return true; });
    }
};

TEST_F(ToolBarsTest, EachButtonSitsAtItsPositionWithKeyAndToolTip)
{
    for (const BarCase& c : expectedBars()) {
        SCOPED_TRACE(c.name);
        QToolBar* bar = bars.toolBar(c.name);
        // An assertion that ends the test, since the pointer is dereferenced below.
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(colmirel.bandChild(c.band), bar);
        // Separators are actions too, so they count here. A surplus or missing entry fails at this
        // point, before positions are compared one by one.
        ASSERT_EQ(bar->actions().size(), qsizetype(c.buttons.size()));
        for (const ExpectedTool& e : c.buttons) {
            SCOPED_TRACE(e.pos);
            QAction* a = bars.button(c.name, e.pos);
            ASSERT_NE(a, nullptr);
            // A separator has neither key nor tool tip to compare, so the rest of the loop body is
            // skipped for it.
            if (QString::fromUtf8(e.key) == QLatin1String("-")) {
                EXPECT_TRUE(a->isSeparator());
                continue;
            }
            EXPECT_FALSE(a->isSeparator());
            EXPECT_EQ(ToolBars::keyOf(a), QString::fromUtf8(e.key));
            EXPECT_EQ(a->toolTip(), QString::fromUtf8(e.toolTip));
            // Looking a button up by key must give the same action as looking it up by position,
            // which also means that a key may occur only once within a bar.
            EXPECT_EQ(bars.button(c.name, QString::fromUtf8(e.key)), a);
        }
        // Both ends of the range: with the 5 buttons of tolSchuetzen, positions 0 and 6 give null
        // while 1 to 5 give an action.
        EXPECT_EQ(bars.button(c.name, 0), nullptr);
        EXPECT_EQ(bars.button(c.name, int(c.buttons.size()) + 1), nullptr);
    }
}

TEST_F(ToolBarsTest, AClickRunsTheCommandOfItsKeyInItsOwnToolBar)
{
    // One click and the command it should lead to. The bar is part of the case because the same
    // key, such as "Edit" or "Add", leads to different commands in different bars.
    struct Click {
        const char* bar;
        const char* key;
        const char* command; // "" = nothing runs
    };
    const Click clicks[] = {
        {"tolStandblatt", "New", "mnuDateiNeu"},
        {"tolStandblatt", "Open", "mnuÖffnen"},
        {"tolStandblatt", "Print", "mnuDatDruck"},
        {"tolStandblatt", "Vorschau", "mnuDatVorschau"},
        {"tolStandblatt", "Logo", "Logo"},
        {"tolStandblatt", "Ablageordner", "frmAblageordner"},
        {"tolStandblatt", "ExportVVA", "frmVVA"},
        {"tolStandblatt", "sTypE", ""},
        {"tolSchuetzen", "Edit", "mnuUserEdit"},
        {"tolSchuetzen", "Detail", "mnuStandblatt"},
        {"tolWaffen", "Del", "mnuGewehrDel"},
        {"tolWertung", "Add", "mnuWertungAdd"},
        {"tolVorlagen", "Wert", "mnuProgAddWert"},
        {"tolVorlagen", "Sektion", "mnuDurchBea"},
        {"tolVorlagen", "PflichtEdit", ""},
        {"tolVorlagen", "PflichtDel", ""},
        {"tolVorlagen", "Kopieren", ""},
        {"tolVorlagen", "LadePflicht", ""},
        {"tolAuswertung", "Auswertung", "mnuAuswAuswerten"},
        {"tolProgramme", "Prop", "mnuUebungProp"},
        {"tolGruppe", "move", "mnuGruppeMove"},
        {"tolGruppe", "Search", "mnuGruppeSearch"},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(std::string(c.bar) + " " + c.key);
        // The list gathers commands across clicks, so it is emptied before each one.
        ran.clear();
        QAction* a = bars.button(c.bar, QString::fromUtf8(c.key));
        ASSERT_NE(a, nullptr);
        bars.ButtonClick(c.bar, a);
        const QString expected = QString::fromUtf8(c.command);
        // "Nothing runs" must compare as an empty list. A list holding one empty string would mean
        // that the runner had been called with an empty name.
        EXPECT_EQ(ran, expected.isEmpty() ? QStringList() : QStringList{expected});
    }
    // Keys are compared exactly: "Edit" of one tool bar is not another's.
    ran.clear();
    // The first button of tolWaffen has the key "Edit", and it is passed together with the name of
    // another bar. The result is mnuGruppeEdit: the name given decides, not the bar the button
    // sits on.
    bars.ButtonClick(QStringLiteral("tolGruppe"), bars.button(QStringLiteral("tolWaffen"), 1));
    EXPECT_EQ(ran, QStringList{QStringLiteral("mnuGruppeEdit")});
    ran.clear();
    // Position 4 of tolStandblatt is a separator, and clicking it must run nothing.
    bars.ButtonClick(QStringLiteral("tolStandblatt"), bars.button(QStringLiteral("tolStandblatt"), 4));
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(ToolBarsTest, TriggeringTheWidgetsRunsTheCommands)
{
    QToolBar* bar = bars.toolBar(QStringLiteral("tolAuswertung"));
    // Goes through the real widget, so the connection from the button to the runner is tested as
    // well, unlike in the test above, which calls ButtonClick() itself.
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(bars.button(bar->objectName(), 7)));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(ran, QStringList{QStringLiteral("mnuAuswAuswerten")});

    // The face of the drop-down does nothing; its entries run their tools.
    ran.clear();
    bars.button(QStringLiteral("tolStandblatt"), 1)->trigger();
    EXPECT_TRUE(ran.isEmpty());
    QMenu* tools = bars.specialTools();
    ASSERT_NE(tools, nullptr);
    QStringList texts;
    for (QAction* e : tools->actions())
        texts << (e->isSeparator() ? QStringLiteral("-") : e->text());
    // The list is put in parentheses because the preprocessor would otherwise take the commas
    // inside the braces as separators of macro arguments.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Placer interactivement le type de tireurs"),
                                  QStringLiteral("Le type de tireurs modifier"), QStringLiteral("-"),
                                  QStringLiteral("Réunir tireurs sur un numéro de licence"),
                                  QStringLiteral("Réunir tireurs sur des noms")}));
    for (QAction* e : tools->actions())
        e->trigger();
    // The loop also triggered the separator, which leaves no trace: five actions, four commands,
    // in menu order.
    EXPECT_EQ(ran, (QStringList{QStringLiteral("sTypInter"), QStringLiteral("sTypEdit"),
                                QStringLiteral("sMerge"), QStringLiteral("sNamen")}));
}

TEST_F(ToolBarsTest, CommandsNotYetBuiltLeaveTheirButtonsDisabled)
{
    const QStringList built = {QStringLiteral("mnuDatDruck"), QStringLiteral("sMerge")};
    // Existing buttons must follow the new callback at once, as no reload comes between this call
    // and the checks. The callback refers to the local list, which lives until the end of the test
    // body.
    bars.setAvailability([&](const QString& c) { return built.contains(c); });
    EXPECT_TRUE(bars.button(QStringLiteral("tolStandblatt"), QStringLiteral("Print"))->isEnabled());
    EXPECT_FALSE(bars.button(QStringLiteral("tolStandblatt"), QStringLiteral("Vorschau"))->isEnabled());
    EXPECT_FALSE(bars.button(QStringLiteral("tolGruppe"), QStringLiteral("Edit"))->isEnabled());
    EXPECT_TRUE(bars.specialTool(QStringLiteral("sMerge"))->isEnabled());
    EXPECT_FALSE(bars.specialTool(QStringLiteral("sNamen"))->isEnabled());
    // The face of the drop-down has no command of its own. It is enabled here with one available
    // entry, sMerge, and disabled below when nothing is available.
    EXPECT_TRUE(bars.button(QStringLiteral("tolStandblatt"), 1)->isEnabled());

    // A disabled button runs nothing when triggered.
    bars.button(QStringLiteral("tolStandblatt"), QStringLiteral("Vorschau"))->trigger();
    EXPECT_TRUE(ran.isEmpty());

    bars.setAvailability([](const QString&) { return false; });
    EXPECT_FALSE(bars.button(QStringLiteral("tolStandblatt"), 1)->isEnabled());
}

TEST_F(ToolBarsTest, KeyOnlyButtonsAreNotShownButKeepTheirPositions)
{
    // These are PflichtEdit, PflichtDel, Kopieren and LadePflicht, the keys of tolVorlagen that
    // run nothing in the click test. They are hidden rather than removed, so position 17 is still
    // SaveKranz.
    for (int pos : {6, 8, 15, 16})
        EXPECT_FALSE(bars.button(QStringLiteral("tolVorlagen"), pos)->isVisible()) << pos;
    EXPECT_TRUE(bars.button(QStringLiteral("tolVorlagen"), 7)->isVisible());
    EXPECT_EQ(ToolBars::keyOf(bars.button(QStringLiteral("tolVorlagen"), 17)), QStringLiteral("SaveKranz"));
}

TEST(CoolBarTest, ElevenBandsWithTheirCaptionsAndRows)
{
    CoolBar colmirel;
    EXPECT_EQ(colmirel.objectName(), QStringLiteral("colmirel"));
    // Ends the test on a wrong count, because the loop below indexes the two tables with b - 1.
    ASSERT_EQ(colmirel.bandCount(), 11);
    const QStringList captions = {"Standard", "Tireurs", "Armes", "", "Valeur", "Documents", "",
                                  "Evaluation", "Programmes", "Groupes", ""};
    // Indexed from 0 while bands count from 1: bands 1 to 4 share the first row, 5 to 7 the second
    // and 8 to 11 the third.
    const int rows[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    for (int b = 1; b <= 11; ++b) {
        EXPECT_EQ(colmirel.bandCaption(b), captions[b - 1]) << b;
        EXPECT_EQ(colmirel.bandRow(b), rows[b - 1]) << b;
    }
    // Widths are in twips, 1440 to the inch. At 96 dots per inch, 7500 gives 500 pixels and 2805
    // gives 187.
    EXPECT_EQ(colmirel.bandWidth(6), 7500);
    EXPECT_EQ(colmirel.bandMinWidth(8), 2805);

    // Hidden bands free their row: the bands after them move up unless they start a row.
    colmirel.setBandVisible(5, false);
    colmirel.setBandVisible(6, false);
    // A hidden band has no row and reports -1. Band 7 does not start a row, so it joins row 0;
    // band 8 does start one, which is now row 1.
    EXPECT_EQ(colmirel.bandRow(5), -1);
    EXPECT_EQ(colmirel.bandRow(7), 0);
    EXPECT_EQ(colmirel.bandRow(8), 1);
    colmirel.setBandVisible(5, true);
    // Band 6 is still hidden, yet band 5 alone is enough to bring its row back and push band 8
    // down to row 2.
    EXPECT_EQ(colmirel.bandRow(5), 1);
    EXPECT_EQ(colmirel.bandRow(8), 2);
}

// The visibility of a tool bar and that of its band are two separate states. Changing the first
// must not touch the second, or unlocking would bring back a band that had been hidden before.
TEST(CoolBarTest, HidingAToolBarInsideItsBandLeavesTheBandAsItWas)
{
    CoolBar colmirel;
    ToolBars bars(colmirel);
    QToolBar* wertung = bars.toolBar(QStringLiteral("tolWertung"));
    wertung->setVisible(false); // as the lock does
    EXPECT_TRUE(colmirel.isBandVisible(5));
    colmirel.setBandVisible(5, false);
    wertung->setVisible(true); // unlocking
    EXPECT_FALSE(colmirel.isBandVisible(5));
    EXPECT_TRUE(colmirel.band(5)->isHidden());
}

} // namespace

TEST(CoolBarTest, BandsOfARowGiveWayInsteadOfOverlappingWhenTheWindowIsNarrow)
{
    // 653 pixels is the width of the window at its first start; 1200 leaves room for every band.
    for (const int width : {653, 1200}) {
        SCOPED_TRACE(width);
        QWidget host;
        host.resize(width, 200);
        CoolBar colmirel(&host);
        ToolBars bars(colmirel);
        host.show();
        // The host has no layout, so the bar is given its place by hand, with the height it asks
        // for.
        colmirel.setGeometry(0, 0, width, colmirel.sizeHint().height());
        // Lets pending layout and resize events run, so that the geometries read below are final.
        QApplication::processEvents();
        const int twipsPerInch = 1440;
        for (int b = 1; b <= colmirel.bandCount(); ++b) {
            const QRect r = colmirel.band(b)->geometry();
            EXPECT_GE(r.left(), 0) << b;
            // QRect::right() is left plus width minus 1, so a band that ends exactly at the edge
            // of a 653 pixel window reports 652.
            EXPECT_LE(r.right(), width - 1) << b;
            // Only neighbours in the same row can overlap sideways. The count is tested first so
            // that no band after the last is asked for.
            if (b < colmirel.bandCount() && colmirel.bandRow(b + 1) == colmirel.bandRow(b)) {
                // Strictly less, because right() is still inside the band: two bands that just
                // touch differ by 1.
                EXPECT_LT(r.right(), colmirel.band(b + 1)->geometry().left()) << b;
            }
            // Checked only at the wide setting, as bands are allowed to shrink in the narrow one.
            // Bands without a given width are left out.
            if (width == 1200 && colmirel.bandWidth(b) > 0) {
                // Room enough: the band has its given width at least and shows every button.
                EXPECT_GE(r.width(), colmirel.bandWidth(b) * colmirel.logicalDpiX() / twipsPerInch) << b;
                const QWidget* bar = colmirel.bandChild(b);
                ASSERT_NE(bar, nullptr) << b;
                EXPECT_GE(bar->width(), bar->sizeHint().width()) << b;
            }
        }
    }
}
