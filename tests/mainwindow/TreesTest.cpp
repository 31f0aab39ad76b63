// The trees of the main window on a fixture that holds each kind of node and its corner cases:
// keys, Tags, texts, pictures, order, nesting, what is open and what is selected.
#include "LoaderFixture.h"

#include "app/Ablage.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/StatusBar.h"
#include "mainwindow/StatusTexts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

// Ids, insertion order and sort order differ on purpose of comparison, so a loader that sorts by
// the wrong column shows up. Some rows point nowhere: exercise 77 and shooter 99 do not exist, and
// programme 3 has a crown limit but no category to hang it under. None of these three yields a
// node in the expected trees.
const char* kTreeRows = R"sql(
INSERT INTO programme (progID, description) VALUES (1, 'Obligatoire'), (2, 'Campagne'), (3, 'Sans catégorie');
INSERT INTO subprogramme (subID, progID, description) VALUES (2, 1, 'Zweite'), (3, 2, 'Einzige'), (5, 1, 'Erste');
INSERT INTO durch (durchID, progID, kategorieID) VALUES (1, 1, 7), (2, 1, 2), (3, 1, 1), (4, 2, 1);
INSERT INTO kranz (kranzID, progID, kategorieID, alterID) VALUES (1, 1, 1, 3), (2, 1, 1, 1), (3, 3, 1, 1), (4, 2, 1, 5);
INSERT INTO uebungen (uebungID, progID, description, Datum) VALUES
    (1, 1, 'Tir', '2005-05-14 00:00:00'), (2, 2, 'Visite', '2005-06-01 00:00:00');
INSERT INTO auswertung (auswID, description, report) VALUES (1, 'B', 3), (2, 'A', 5), (3, 'Classement à colonnes multip', 42);
INSERT INTO subauswertung (subID, auswID, uebungID) VALUES (1, 2, 1), (2, 2, 77), (3, 1, 2);
INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Doppel B', 10), (2, 'Doppel A', 5);
INSERT INTO doppelgeld (geldid, doppelid, alterid, betrag) VALUES (1, 1, 3, 12.5), (2, 1, 1, 7);
INSERT INTO bargaben (bargabenID, description, punktweise) VALUES (1, 'Rang', 0), (2, 'Points armes', -1), (3, 'Points âge', 0);
INSERT INTO subbargaben (subbargabenID, bargabenID, kategorieID, rang, preisgeld) VALUES (1, 1, 2, 3, 15), (2, 1, 0, 1, 100);
INSERT INTO subpunktweise (punktwID, bargabenID, punkte, bis, preis, gewehrID) VALUES
    (1, 2, 80, 89, 5, 1), (2, 2, 90, 100, 10, 2), (3, 3, 85, 100, 8, 3);
INSERT INTO wettkampf (wettkampfID, description) VALUES (1, 'Fête');
INSERT INTO subwettkampf (subwettID, wettkampfid, auswID) VALUES (1, 1, 1), (2, 1, 2);
INSERT INTO schuetzen (UserID, namen, vorname, geb, gewehrID) VALUES
    (1, 'Muster', 'Hans', '1970-03-05 00:00:00', 1), (2, 'Abegg', 'Ida', NULL, 1);
INSERT INTO feld (feldID, uebungid, Feldname) VALUES (1, 1, 'Feld B'), (2, 1, 'Feld A'), (3, 2, 'Anderes');
INSERT INTO felddefinition (felddefid, feldid, gewehrid) VALUES (1, 1, 6), (2, 1, 1), (3, 3, 1);
INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES (1, 1, 'Zeta'), (2, 1, 'Alpha'), (3, 2, 'Solo'), (4, 3, 'Fremd');
INSERT INTO gruppendefinition (gruppendefid, gruppenid, userid) VALUES (1, 1, 1), (2, 1, 2), (3, 2, 99), (4, 4, 1);
INSERT INTO faktorprofil (faktorID, description) VALUES (1, 'Umrechnung');
INSERT INTO SubFaktor (subfaktorID, faktorID, alt, neu) VALUES (1, 1, 70, 60), (2, 1, 50, 40);
INSERT INTO skprofil (skprofilID, description) VALUES (2, 'Leer');
)sql";

class Trees : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        // The rows go into the fresh database before LadenListen() runs, because that call fills
        // the trees the tests look at.
        openEmpty();
        exec(QString::fromUtf8(kTreeRows));
        LadenListen();
    }
};

// In a rendered line the star marks the selected node and the plus an open one; indentation shows
// the nesting. Then follow the key, the Tag after "#" ("-" if there is none), the picture number
// in brackets and the text.
TEST_F(Trees, EachTreeHoldsItsNodes)
{
    struct Case {
        const char* tree;
        QStringList lines;
    };
    // Order follows content more than ids: programmes go by description, crown limits by age
    // category and prizes by rank. Passages are the exception, with Subp2 "Zweite" before Subp5
    // "Erste". Values are formatted on the way, so 12.5 becomes "12.50" and the stored date
    // 2005-05-14 becomes 14.05.2005. The profile Skpr1 is not among the inserted rows; it comes
    // with the empty database.
    const Case cases[] = {
        {"treProgramm",
         {"*+Prog2 #2 [20] Campagne",
          "    Subp3 #3 [21] Einzige",
          "    Kate4 #4 [3] Catégorie d'armes A",
          "      Kran4 #4 [16] Distinction catégorie d'âge SV",
          " +Prog1 #1 [20] Obligatoire",
          "    Subp2 #2 [21] Zweite",
          "    Subp5 #5 [21] Erste",
          "    Kate3 #3 [3] Catégorie d'armes A",
          "      Kran2 #2 [16] Distinction catégorie d'âge AD",
          "      Kran1 #1 [16] Distinction catégorie d'âge E",
          "    Kate2 #2 [3] Catégorie d'armes B",
          "    Kate1 #1 [3] Cours 0",
          "  Prog3 #3 [20] Sans catégorie"}},
        {"treAuswertung",
         {"* Ausw2 #2 [33] A",
          "    Suba1 #1 [21] Tir (Date du tir: 14.05.2005)",
          "  Ausw1 #1 [29] B",
          "    Suba3 #3 [21] Visite (Date du tir: 01.06.2005)",
          "  Ausw3 #3 [21] Classement à colonnes multip"}},
        {"treZahlung",
         {"  Eins2 #2 [1] Doppel A",
          "  Eins1 #1 [1] Doppel B",
          "    Dopp2 #2 [3] AD - 7.00",
          "    Dopp1 #1 [3] E - 12.50",
          "  Barg3 #3 [2] Points âge",
          "    SPun3 #3 [3] Points 85-100 - Elite - 8.00",
          "  Barg2 #2 [2] Points armes",
          "    SPun2 #2 [3] Points 90-100 - Fusil libre - 10.00",
          "    SPun1 #1 [3] Points 80-89 - Fusil standard - 5.00",
          "  Barg1 #1 [2] Rang",
          "    SBar2 #2 [3] Pas de catégorie - Rang 1 - 100.00",
          "    SBar1 #1 [3] Catégorie 2 - Rang 3 - 15.00",
          "* Wett1 #1 [4] Fête",
          "    SWet2 #2 [5] A",
          "    SWet1 #1 [5] B"}},
        {"treGruppen",
         {"*+Prof #- [18] Regroupement",
          "   +Feld2 #2 [20] Feld A",
          "      Grup3 #3 [8] Solo",
          "   +Feld1 #1 [20] Feld B",
          "      SubF1 #1 [3] Fass 90",
          "      SubF2 #2 [3] Fusil standard",
          "      Grup2 #2 [8] Alpha",
          "      Grup1 #1 [8] Zeta",
          "        SubG2 #2 [6] Abegg Ida ",
          "        SubG1 #1 [6] Muster Hans 05.03.1970"}},
        {"treFaktor",
         {"* Fapr1 #1 [20] Umrechnung",
          "    Fasu2 #2 [21] Donnée d'âge: 50 - Nouvelle donnée: 40",
          "    Fasu1 #1 [21] Donnée d'âge: 70 - Nouvelle donnée: 60"}},
        {"treSK",
         {"* Skpr2 #2 [20] Leer",
          "  Skpr1 #1 [20] Tir en campagne Règl. 2005",
          "    Sksu4 #4 [21] Classe 1",
          "    Sksu3 #3 [21] Classe 2",
          "    Sksu2 #2 [21] Classe 3",
          "    Sksu1 #1 [21] Classe 4"}},
    };
    for (const Case& c : cases) {
        auto* tree = window().findChild<QTreeWidget*>(QString::fromUtf8(c.tree));
        // Ends the test if no tree has this object name, before render() would be given a null
        // pointer.
        ASSERT_TRUE(tree) << c.tree;
        EXPECT_EQ(render(tree), c.lines) << c.tree;
    }
    // The status panel names the selected evaluation, here the starred node Ausw2 with the text
    // "A".
    EXPECT_EQ(window().stamirel->panel(QStringLiteral("ausw"))->text(), QStringLiteral("A"));
}

TEST_F(Trees, OneProgrammesDetailsLeaveTheOthersAlone)
{
    LoadProgramme();
    // Categories come before crown limits, because each crown node hangs under a category node of
    // its programme.
    LoadDurch(1);
    LoadKranz(1);
    const QStringList lines = render(window().treProgramm);
    // Programme 1 has three rows in durch and two in kranz. The filter is case-sensitive, so the
    // French word "catégorie" in the texts does not match.
    EXPECT_EQ(lines.filter(QStringLiteral("Kate")).size(), 3);
    EXPECT_EQ(lines.filter(QStringLiteral("Kran")).size(), 2);
    // Kate4 belongs to programme 2, whose details have not been loaded yet.
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Kate4")));
    LoadDurch(2);
    LoadKranz(2);
    // Two crown limits of programme 1 plus one of programme 2. The one of programme 3 has no
    // category and does not appear.
    EXPECT_EQ(render(window().treProgramm).filter(QStringLiteral("Kran")).size(), 3);
}

TEST_F(Trees, ReloadingGivesTheSameNodesNotDoubles)
{
    // The object name is stored in front of the lines of each tree, so a difference can be traced
    // to its tree.
    QStringList before;
    for (QTreeWidget* t : window().findChildren<QTreeWidget*>())
        before << t->objectName() << render(t);
    // Reloads twice, so that nodes or entries left over from an earlier load would add up.
    ReloadListen();
    ReloadListen();
    QStringList after;
    for (QTreeWidget* t : window().findChildren<QTreeWidget*>())
        after << t->objectName() << render(t);
    EXPECT_EQ(after, before);
    // The drop-down lists are not tree widgets and so are missing from the comparison above; their
    // counts are checked separately.
    EXPECT_EQ(window().cboJahr->count(), 2);
    EXPECT_EQ(window().cboSektion->count(), 1);
}

TEST_F(Trees, GroupsOfAnotherExercise)
{
    // Field 3 is the one field of exercise 2, so the fields and groups of exercise 1 must have
    // gone from the tree.
    LoadGruppen(2);
    EXPECT_EQ(render(window().treGruppen),
              (QStringList{"*+Prof #- [18] Regroupement", "   +Feld3 #3 [20] Anderes", "      SubF3 #3 [3] Fusil standard",
                           "      Grup4 #4 [8] Fremd", "        SubG4 #4 [6] Muster Hans 05.03.1970"}));
    // An exercise without fields: the root alone.
    LoadGruppen(42);
    // Without children the root is no longer marked as open, but it is still there and still
    // selected.
    EXPECT_EQ(render(window().treGruppen), QStringList{"* Prof #- [18] Regroupement"});
    // The page is not shown: the tree stays hidden.
    window().showPage(1);
    LoadGruppen(1);
    EXPECT_TRUE(window().treGruppen->isHidden());
}

TEST_F(Trees, CompulsoryRulesSportWeaponsFirst)
{
    // The three rules differ in two columns. With flag -1 the text speaks of sport weapons, with 0
    // of ordnance weapons. With bereich -1 it shows start, ende and anzahl, with 0 it shows
    // startschritt, schritt and zusatz, hence "11 / 2 / 1" for rule 11.
    exec(QStringLiteral(
        "DELETE FROM settingPflicht;"
        "INSERT INTO settingPflicht (settingID, pflichtid, bereich, start, ende, anzahl, flag) VALUES (10, 1, -1, 1, 10, 3, 0);"
        "INSERT INTO settingPflicht (settingID, pflichtid, bereich, startschritt, schritt, zusatz, flag) VALUES (11, 1, 0, 11, 2, 1, -1);"
        "INSERT INTO settingPflicht (settingID, pflichtid, bereich, start, ende, anzahl, flag) VALUES (12, 1, -1, 1, 10, 3, -1);"));
    // Profiles first, then their rules, since a rule node needs its profile node as parent.
    LoadProfilPflicht();
    LoadSettingPflicht();
    // Takes the first profile and its three rules. Rule 10 has the lowest id but comes last,
    // because the sport weapons go first.
    EXPECT_EQ(render(window().trePflicht).mid(0, 4),
              (QStringList{"* Prof1 #1 [20] Concours des sociétés Règl. 2003",
                           "    Defi12 #12 [21] Armes de sport : domaine -> 1 / 10 / 3",
                           "    Defi11 #11 [21] Armes de sport : gradation -> 11 / 2 / 1",
                           "    Defi10 #10 [21] Armes d'ordonnance: domaine -> 1 / 10 / 3"}));
}

TEST_F(Trees, StatusPanelOfTheEvaluationAndTheRankingRules)
{
    frmmirel& w = window();
    // Registers an empty handler; the test looks only at the enabled state of the action.
    w.setCommand(QStringLiteral("mnuAuswertungRang"), [] {});
    QAction* rang = w.action(QStringLiteral("mnuAuswertungRang"));
    QTreeWidget* tree = w.treAuswertung;
    struct Case {
        const char* key;
        const char* panel;
        bool rangOn;
    };
    // The order matters: the command goes off, on, off and on, so each step has to change it, and
    // it is left on for the check with the empty tree. The last name has 28 characters and is cut
    // to its first 25, "Classement à colonnes mul", followed by three dots.
    const Case cases[] = {
        {"Suba3", "B", false}, // an exercise node stands for its profile, a section ranking
        {"Ausw2", "A", true},
        {"Ausw1", "B", false},
        {"Ausw3", "Classement à colonnes mul...", true},
    };
    for (const Case& c : cases) {
        tree->setCurrentItem(mainwindow::findNode(tree, QString::fromUtf8(c.key)));
        ShowStatusAuswertung();
        EXPECT_EQ(w.stamirel->panel(1)->text(), QString::fromUtf8(c.panel)) << c.key;
        EXPECT_EQ(rang->isEnabled(), c.rangOn) << c.key;
    }
    // An empty tree: the empty text, the command as it was.
    tree->clear();
    ShowStatusAuswertung();
    EXPECT_EQ(w.stamirel->panel(1)->text(), QStringLiteral("(Pas de profil d'évaluation)"));
    // Still on from the last case, Ausw3: an empty tree changes the panel text but not the
    // command.
    EXPECT_TRUE(rang->isEnabled());
}

TEST_F(Trees, ShooterAndExerciseTextsCutAfter25Characters)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    // The two sides of the limit: 25 characters are shown whole, while 26 lose the last one and
    // gain three dots.
    const Case cases[] = {
        {"Abcdefghijklmnopqrstuvwxy", "Abcdefghijklmnopqrstuvwxy"},
        {"Abcdefghijklmnopqrstuvwxyz", "Abcdefghijklmnopqrstuvwxy..."},
    };
    frmmirel& w = window();
    for (const Case& c : cases) {
        for (QTreeWidget* list : {w.lstSchuetzen, w.lstUebung}) {
            list->clear();
            auto* item = new QTreeWidgetItem(QStringList{QString::fromUtf8(c.text)});
            // The item was made without a parent. Adding it hands it over to the list, whose
            // clear() deletes it in the next round.
            list->addTopLevelItem(item);
            list->setCurrentItem(item);
        }
        ShowStatusSchuetze();
        ShowStatusUebung();
        EXPECT_EQ(w.stamirel->panel(QStringLiteral("user"))->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(w.stamirel->panel(QStringLiteral("uebung"))->text(), QString::fromUtf8(c.shown));
    }
    // With both lists empty, each panel falls back to its own placeholder text.
    w.lstSchuetzen->clear();
    w.lstUebung->clear();
    ShowStatusSchuetze();
    ShowStatusUebung();
    EXPECT_EQ(w.stamirel->panel(3)->text(), QStringLiteral("(Pas de tireur)"));
    EXPECT_EQ(w.stamirel->panel(2)->text(), QStringLiteral("(Pas de programme de tir)"));
}

TEST_F(Trees, AgeCaptionWithoutCategories)
{
    exec(QStringLiteral("DELETE FROM altersstufen;"));
    // Reloads after the table was emptied, so the categories shown since SetUp() have to disappear
    // and the caption must be the plain word.
    LoadAltersstufen();
    EXPECT_EQ(window().label(QStringLiteral("lblAlter"))->text(), QStringLiteral("Catégorie d'âge"));
    EXPECT_EQ(window().lstAlter->topLevelItemCount(), 0);
}

TEST_F(Trees, SectionList)
{
    // Covers the corner cases of a section: verein is NULL in row 2 and shown as an empty column,
    // and ak gives "Oui" for -1 and "Non" for 0. Row 3, with ligaID 9, is expected not to be
    // listed at all.
    exec(QStringLiteral("INSERT INTO sektion (sektionID, description, verein, ligaID, ak) VALUES "
                        "(1, 'Tir sportif', '7.1', 2, -1), (2, 'Arquebusiers', NULL, 5, 0), (3, 'Sans ligue', '1', 9, 0);"));
    window().lstSektion->clear();
    LoadSektionen();
    // Sorted by description, so section 2 comes before section 1 and is the selected one.
    EXPECT_EQ(render(window().lstSektion), (QStringList{"* - #2 [21] Arquebusiers | 5 |  | Non",
                                                        "  - #1 [21] Tir sportif | 2 | 7.1 | Oui"}));
}

TEST_F(Trees, ReportListHoldsTheHtmlFiles)
{
    // Set to true so that the check after the call can show that LoadReportList() resets it.
    gPrintAll = true;
    const QString reports = AblageFolder(QStringLiteral("Reports"));
    QDir().mkpath(reports);
    // Upper and mixed case endings must be accepted, while "shtml" must not pass merely because it
    // ends in "html". The files stay empty, as the list depends on their names.
    for (const char* name : {"A.HTML", "b.Htm", "c.txt", "d.shtml"}) {
        QFile f(QDir(reports).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    LoadReportList();
    EXPECT_FALSE(gPrintAll);
    EXPECT_EQ(render(window().cbobrowse),
              (QStringList{" about:blank", " " + reports + "/A.HTML", " " + reports + "/b.Htm"}));
    // The second load meets a missing folder, which must leave the blank page as the single entry.
    // It also clears away the files made above.
    QDir(reports).removeRecursively();
    gPrintAll = true;
    LoadReportList();
    EXPECT_FALSE(gPrintAll);
    EXPECT_EQ(render(window().cbobrowse), QStringList{" about:blank"});
}

} // namespace
