// The menu bar: every entry the system names, in its menu and order, with caption and shortcut.
#include "WindowFixture.h"

#include "app/Converters.h"
#include "mainwindow/HelpWindow.h"
#include "mainwindow/ToolBars.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>

namespace {

// Two tables hold the expected menus: one row per command entry, and one pair per named separator
// with the entry right after it. The tests look up the names in a freshly built main window and
// compare place, caption, shortcut and enabled state. Rows of one menu must stand in menu order,
// because the place check relies on it, and a new menu entry needs a row or the total count fails.
// The remaining tests connect commands and tools by name, or trigger the help and information
// entries and inspect the windows that open.
struct Entry {
    // Object name of the top-level menu that must hold the entry directly; an entry moved to
    // another menu fails the place check.
    const char* menu;
    // Key for the window's action lookup. It must match to the letter, including umlauts and an
    // index in brackets such as mnuDatExpExcel(2).
    const char* name;
    // Compared with the action's text as it stands, so the & that marks the access key counts too:
    // moving it to another letter is a failure.
    const char* caption;
    // Parsed by QKeySequence before the comparison, so the keys have to agree and not the spelling
    // of the text.
    const char* shortcut;
};

// In menu order; separators are left out here and checked on their own below.
const Entry kEntries[] = {
    {"mnuDatei", "mnuDateiNeu", "&Nouveau", "Ctrl+N"},
    {"mnuDatei", "mnuÖffnen", "&Ouvrir", "Ctrl+O"},
    {"mnuDatei", "mnuExtImpSchuetzen", "&Import tireurs Vantrel", ""},
    {"mnuDatei", "mnuDatImpSchiess", "Import Pro&gramme de tir Vantrel", ""},
    {"mnuDatei", "mnuDatImpKomplett", "Import tireurs &et Résultats", ""},
    {"mnuDatei", "mnuDatImportCSV", "Import tireurs &CSV fichier FST", ""},
    {"mnuDatei", "mnuDatSektionskat", "Import catégorie de section", ""},
    {"mnuDatei", "mnuDatTeilnhemer", "Import moyenne de par&ticipants", ""},
    {"mnuDatei", "mnuOnline", "&Interface", ""},
    {"mnuDatei", "mnuExtExportSchuetzen", "&Export tireurs Vantrel", ""},
    {"mnuDatei", "mnuDatExpSchiess", "Export &programme de tir", ""},
    {"mnuDatei", "mnuDatExpKomplett", "Export tireurs &et Résultats", ""},
    {"mnuDatei", "mnuDatExpCSV", "Export tireurs CSV fichier FST", ""},
    {"mnuDatei", "mnuDatExpTeilnehmer", "&Export moyenne de par&ticipants", ""},
    {"mnuDatei", "mnuSchiessTeilnehmer", "&La moyenne de participant mettre à jour", ""},
    {"mnuDatei", "mnuDateiRep", "&Réparer banque de données", ""},
    {"mnuDatei", "mnuDateiKomp", "&Comprimer banque de données", ""},
    {"mnuDatei", "mnuDatSperren", "Banque de données bloquer", ""},
    {"mnuDatei", "mnuPrintKKBatch", "Des cartes impriment &entier", ""},
    {"mnuDatei", "mnuDruckEtiketten", "Imprimer éti&quettes", ""},
    {"mnuDatei", "mnuDatPrintStand", "Imprimer feuilles de &stand", ""},
    {"mnuDatei", "mnuDatEinrichten", "&Mise en page", ""},
    {"mnuDatei", "mnuDatVorschau", "Aperçu a&vant impression", ""},
    {"mnuDatei", "mnuDatDruck", "&Imprimer", "Ctrl+P"},
    {"mnuDatei", "mnuFile_Datei(0)", "", ""},
    {"mnuDatei", "mnu_FileExit", "&Terminer", ""},

    {"mnuUser", "mnuUserEdit", "&Traiter le tireur", ""},
    {"mnuUser", "mnuUserAdd", "&Insérer le tireur", ""},
    {"mnuUser", "mnuUserDel", "Supprimer &le tireur", ""},
    {"mnuUser", "mnuUserClear", "Supprimer le tirer non utilisé", ""},
    {"mnuUser", "mnuUserProp", "Caractéristiqu&es", "Ctrl+S"},
    {"mnuUser", "mnuUserEtikette", "Imprimer étiquettes individuelles", ""},
    {"mnuUser", "mnuUserStandblatt", "Imprimer &feuille de stand individuelle", ""},
    {"mnuUser", "mnuStandblatt", "&Saisie des résultats", "F4"},
    {"mnuUser", "mnuDatMStandblatt", "Saisie &multiple des résultats", "F2"},
    {"mnuUser", "mnuUser_Alter", "&Des catégories d'âges placent", ""},

    {"mnuGewehr", "mnuGewehrEdit", "&Traiter armes", "Ctrl+B"},
    {"mnuGewehr", "mnuGewehrAdd", "&Insérer armes", ""},
    {"mnuGewehr", "mnuGewehrDel", "&Supprimer armes", ""},
    {"mnuGewehr", "mnuMunEdit", "&Traiter munitions", ""},
    {"mnuGewehr", "mnuMunAdd", "&Insérer munitions", ""},
    {"mnuGewehr", "mnuMunDel", "&Supprimer munitions", ""},

    {"mnuWertung", "mnuWertungEdit", "&Traiter le profil de valeur", "Ctrl+W"},
    {"mnuWertung", "mnuWertungAdd", "&Nouveau profil de valeur", ""},
    {"mnuWertung", "mnuWertungDel", "&Supprimer le profil de valeur", ""},

    {"mnuProgramm", "mnuProgEdit", "&Traiter le profil de document", "Ctrl+F"},
    {"mnuProgramm", "mnuProgAdd", "&Nouveau profil de document", ""},
    {"mnuProgramm", "mnuProgAddWert", "Insérer nouveau profil de &valeur", ""},
    {"mnuProgramm", "mnuProgDel", "&Supprimer profil de document", ""},
    {"mnuProgramm", "mnuSetPflicht", "&Attribuer profil de résultats obligatoires", "Ctrl+G"},
    {"mnuProgramm", "mnuMin", "&Minimum de résultats obligatoires", ""},
    {"mnuProgramm", "mnuProgKranz", "&Distinction couronne", ""},
    {"mnuProgramm", "mnuSave", "&Enregistrer l'entrée définition de couronne", ""},
    {"mnuProgramm", "mnuKranz", "&Chargez définition de couronne", ""},
    {"mnuProgramm", "mnuKranzDel", "&Supprimer entrée définition de couronne", ""},
    {"mnuProgramm", "mnuProgProp", "&Caractéristique profil de document", "Ctrl+Z"},
    {"mnuProgramm", "mnuDurchBea", "Splittin armes pour résultats &obligatoires", ""},

    {"mnuAuswertung", "mnuAuswertungEdit", "&Traiter le profil d'évaluation", ""},
    {"mnuAuswertung", "mnuAuswertungAdd", "&Nouveau profil d'évaluation", ""},
    {"mnuAuswertung", "mnuAuswertungAddAus", "Insérer nouveau &programme de tir", ""},
    {"mnuAuswertung", "mnuAuswertungDel", "&Supprimer profil d'évaluation", ""},
    {"mnuAuswertung", "mnuAuswertungRang", "&Définition des classements", "Ctrl+R"},
    {"mnuAuswertung", "mnuAuswAuswerten", "&Evaluer", "F6"},
    {"mnuAuswertung", "mnuAuswGruppiert", "Evaluation &groupée", ""},
    {"mnuAuswertung", "mnuDatExpExcel(0)", "Export E&xcel", ""},
    {"mnuAuswertung", "mnuDatExpExcel(2)", "Fournir la liste de &jour", ""},

    {"mnuUebung", "mnuUebungEdit", "&Traiter le programme de tir", "Ctrl+H"},
    {"mnuUebung", "mnuUebungAdd", "&Nouveau programme de tir", ""},
    {"mnuUebung", "mnuUebungDel", "&Supprimer programme de tir", ""},
    {"mnuUebung", "mnuUebungProp", "&Caractéristiques", "Ctrl+U"},
    {"mnuUebung", "mnuUebungWaffen", "Armes &accepte", ""},
    {"mnuUebung", "mnuSchiessCopy", "&Copier programme de tir", ""},
    {"mnuUebung", "mnuSchiessKonv", "&Convertir", ""},
    {"mnuUebung", "mnuSchiessMeldung", "Tireurs &inscrits", "Ctrl+M"},
    {"mnuUebung", "mnuSchiessZusammen", "&Réunir", ""},
    {"mnuUebung", "mnuSchiessFigur", "Recompter le &mannequins touchés", ""},
    {"mnuUebung", "mnuSchiessWunsch", "S&upprimer résultats", ""},

    {"mnuGruppe", "mnuGruppeEdit", "&Traiter entrée", ""},
    {"mnuGruppe", "mnuGruppeFeldAdd", "&Nouveau champ", "F11"},
    {"mnuGruppe", "mnuGruppeWaffeAdd", "Nouvelle définition des &armes", ""},
    {"mnuGruppe", "mnuGruppeGrpAdd", "Nouveau &groupe", ""},
    {"mnuGruppe", "mnuGruppeSchuetzeAdd", "Insérer tireur &dans groupe", "F7"},
    {"mnuGruppe", "mnuGruppeMove", "Déplacer groupes &par champ...", ""},
    {"mnuGruppe", "mnuGruppeCopy", "&Copiez groupes de", ""},
    {"mnuGruppe", "mnuGruppeStand", "Saisie &résultats", "F8"},
    {"mnuGruppe", "mnuGruppeDel", "&Supprimer entrée", ""},
    {"mnuGruppe", "mnuGruppeSearch", "&Rechercher définition de groupe", ""},

    {"mnuBargaben", "mnuBarEdit", "&Traiter entrée", ""},
    {"mnuBargaben", "mnuBarDel", "&Supprimer entrée", ""},
    {"mnuBargaben", "mnuBarEinsatzAdd", "&Insérer tableau paiement double", ""},
    {"mnuBargaben", "mnuBarDoppelAdd", "&Insérer paiement double", ""},
    {"mnuBargaben", "mnuBargabenAdd", "Insérer tableau des &valeurs", ""},
    {"mnuBargaben", "mnuBarAddDetail", "&Insérer montant à payer", ""},
    {"mnuBargaben", "mnuBarWettAdd", "Insérer &concours", ""},
    {"mnuBargaben", "mnuBarWettAuswAdd", "Insérer évaluation du conco&urs", ""},
    {"mnuBargaben", "mnuBarCheck", "Chec&k arme différente", ""},
    {"mnuBargaben", "mnuBarAuszeichnung", "Check sou&hait de distinction différent", ""},
    {"mnuBargaben", "mnuBarAuswerten", "&Evaluer le concours", "F5"},
    {"mnuBargaben", "mnuBarAuswGruppiert", "Evaluation regr&oupée du concours", ""},

    {"mnuExtras", "mnuExtSektionEdit", "&Traiter les sections", "Ctrl+Q"},
    {"mnuExtras", "mnuExtSektionAdd", "&Insérer sections", ""},
    {"mnuExtras", "mnuExtSektionMerge", "Sections &réunir", ""},
    {"mnuExtras", "mnuExtSektionExport", "&Export sections", ""},
    {"mnuExtras", "mnuExtSektionDel", "&Supprimer sections", ""},
    {"mnuExtras", "mnuExtAlterEdit", "&Traiter catégorie d'âge", "Ctrl+I"},
    {"mnuExtras", "mnuExtAlterAdd", "&Inséerer catégorie d'âges", ""},
    {"mnuExtras", "mnuExtAlterDel", "&Supprimer catégorie d'âge", ""},
    {"mnuExtras", "mnuExtAlterSet", "&Enregistrer le modèle catégorie d'âges", ""},
    {"mnuExtras", "mnuExtAlterLoad", "&Charger le modèle catégorie d'âges", ""},
    {"mnuExtras", "mnuPflichtEdit", "Traiter profil de résultats &obligatoires", ""},
    {"mnuExtras", "mnuPflichtAdd", "&Nouveau profil de résultats obligatoires", ""},
    {"mnuExtras", "mnuPflichtDefAdd", "&Insérer définition", ""},
    {"mnuExtras", "mnuPflichtDel", "&Supprimer résultats obligatoires", ""},
    {"mnuExtras", "mnuExtSKedit", "Traiter les classes de force", ""},
    {"mnuExtras", "mnuExtSkAdd", "Nouvelle classe de force", "F12"},
    {"mnuExtras", "mnuExtSkDefAdd", "Nouvelle définition de classe de force", ""},
    {"mnuExtras", "mnuExtSkDel", "Entrée Supprimer tableau classes de force", ""},
    {"mnuExtras", "mnuExtSpezEdit", "Traiter tableau des participants", ""},
    {"mnuExtras", "mnuExtSpezAdd", "Nouveau profil de domaine", ""},
    {"mnuExtras", "mnuExtSpezDefAdd", "Nouveau nombre de participants", ""},
    {"mnuExtras", "mnuExtSpezDel", "Enrer supprimer tableau des participants", ""},
    {"mnuExtras", "mnuExtFaktorEdit", "Traiter le tableau de réalisation", ""},
    {"mnuExtras", "mnuExtFaktorAdd", "Nouveau profil de réalisation", ""},
    {"mnuExtras", "mnuExtFaktorAddUm", "Nouvelle entrée de réalisation", ""},
    {"mnuExtras", "mnuExtFaktorDel", "Entrée supprimer tableau de réalisation", ""},

    {"mnuHelp", "mnuInhalt", "&Contenu", ""},
    {"mnuHelp", "mnuHilfe", "Chercher &dans l'aide", ""},
    {"mnuHelp", "mnuInfo", "&Info", ""},
};

// Separators the system names, with the entry each stands before.
const std::pair<const char*, const char*> kSeparators[] = {
    {"mnuLeerSeite", "mnuDateiRep"},        {"mnuFile_leer1", "mnuFile_Datei(0)"},
    {"mnuGewehrA", "mnuGewehrDel"},         {"mnuGewehrB", "mnuMunDel"},
    {"mnuLeerU", "mnuSetPflicht"},          {"mnuleerQ", "mnuMin"},
    {"mnuAuswertungLeer", "mnuAuswertungDel"}, {"mnuAuswertungLeer2", "mnuAuswertungRang"},
    {"mnuAuswLeerA", "mnuAuswAuswerten"},   {"mnuDatExpExcel(1)", "mnuDatExpExcel(2)"},
    {"mnuleerUebung", "mnuUebungDel"},      {"mnuUebungLeer1", "mnuUebungProp"},
    {"mnuSchiessLeerA", "mnuSchiessCopy"},  {"mnuSchiessLeerF", "mnuSchiessFigur"},
    {"mnuSchiessLeerV", "mnuSchiessWunsch"}, {"mnuBarLeerA", "mnuBarEinsatzAdd"},
    {"mnuBarLeerB", "mnuBargabenAdd"},      {"mnuBarLeerC", "mnuBarWettAdd"},
    {"mnuBarLeerD", "mnuBarCheck"},         {"mnuBarLeerXY", "mnuBarAuswerten"},
    {"mnuExtLeerSekDel", "mnuExtSektionDel"}, {"mnuExtLeerC", "mnuExtAlterEdit"},
    {"mnuSchemaLeer", "mnuExtAlterSet"},    {"mnuLeerP", "mnuPflichtEdit"},
    {"mnuleerQA", "mnuPflichtDel"},         {"mnuSKLeer", "mnuExtSKedit"},
    {"mnuExtLeerDelSK", "mnuExtSkDel"},     {"mnuExtSpezLeer", "mnuExtSpezEdit"},
    {"mnuExtLeerDelTeil", "mnuExtSpezDel"}, {"mnuExtLeerFaktorA", "mnuExtFaktorEdit"},
    {"mnuExtLeerFaktorB", "mnuExtFaktorDel"},
};

} // namespace

// Adds nothing to WindowTest; it only gives the tests below a suite name of their own.
class Menus : public WindowTest {};

TEST_F(Menus, TopLevelMenusInTheirOrder)
{
    // Twelve pairs of object name and caption, in the order of the menu bar from left to right.
    const std::pair<const char*, const char*> tops[] = {
        {"mnuDatei", "&Fichier"},     {"mnuUser", "&Tireurs"},       {"mnuGewehr", "&Armes"},
        {"mnuWertung", "&Valeur"},    {"mnuProgramm", "&Documents"}, {"mnuAuswertung", "&Evaluation"},
        {"mnuUebung", "&Programmes de tir"}, {"mnuGruppe", "&Regroupement"}, {"mnuBargaben", "&Paiement"},
        {"mnuAnsicht", "&Aperçu"},    {"mnuExtras", "&Outils"},      {"mnuHelp", "?"},
    };
    const QList<QAction*> bar = window().menuBar()->actions();
    // This stops the test on a mismatch because the loop runs over the bar's actions: a thirteenth
    // one would read past the end of tops.
    ASSERT_EQ(bar.size(), int(std::size(tops)));
    for (int i = 0; i < bar.size(); ++i) {
        // The name is read from the action in the bar, not from the menu it opens, so a bar action
        // needs its own object name even when it carries a menu.
        EXPECT_EQ(bar[i]->objectName(), S(tops[i].first));
        EXPECT_EQ(bar[i]->text(), S(tops[i].second));
    }
    // The view command stands in the menu bar itself.
    EXPECT_EQ(window().action("mnuAnsicht")->menu(), nullptr);
}

// Works in two passes. The first finds each table row in its menu and checks it; the second counts
// what the menus hold, so that an entry without a row is noticed as well.
TEST_F(Menus, EveryEntryWithItsCaptionShortcutAndPlace)
{
    frmmirel& w = window();
    // Position of the last row found, kept per menu, so each menu's order is checked on its own.
    std::map<QString, int> lastIndex;
    for (const Entry& e : kEntries) {
        SCOPED_TRACE(e.name);
        QMenu* m = w.menu(S(e.menu));
        // A missing menu or action ends the test here, since the following lines dereference it.
        ASSERT_NE(m, nullptr);
        QAction* a = w.action(S(e.name));
        ASSERT_NE(a, nullptr);
        // Separators count in this index, so it may jump between neighbouring rows: mnuGewehrA
        // stands between mnuGewehrAdd and mnuGewehrDel, which puts them at least two apart.
        const int index = int(m->actions().indexOf(a));
        // indexOf gives -1 when the action exists but belongs to a different menu.
        ASSERT_GE(index, 0) << "not in " << e.menu;
        // The first row of a menu is compared with -1, so index 0 passes: mnuDateiNeu may be at 0,
        // and mnuÖffnen must then come after it. Reading the map without the count would insert 0
        // and reject an entry in first place.
        EXPECT_GT(index, lastIndex.count(S(e.menu)) ? lastIndex[S(e.menu)] : -1) << "out of order";
        lastIndex[S(e.menu)] = index;
        EXPECT_FALSE(a->isSeparator());
        EXPECT_EQ(a->text(), S(e.caption));
        EXPECT_EQ(a->shortcut(), QKeySequence(S(e.shortcut)));
    }
    // Nothing else but separators in the menus.
    int named = 0;
    // The eleven bar entries that open a menu; mnuAnsicht is left out because its action has none,
    // and w.menu would have nothing to list.
    for (const char* menu : {"mnuDatei", "mnuUser", "mnuGewehr", "mnuWertung", "mnuProgramm", "mnuAuswertung",
                             "mnuUebung", "mnuGruppe", "mnuBargaben", "mnuExtras", "mnuHelp"})
        for (QAction* a : w.menu(S(menu))->actions())
            named += !a->isSeparator();
    // The first pass found the rows of each menu at rising positions, so no action was matched
    // twice. Equal totals therefore mean that no entry lacks a row.
    EXPECT_EQ(named, int(std::size(kEntries)));
}

// Takes the separator and its entry by name, finds the menu that holds the entry, and compares
// their positions there.
TEST_F(Menus, NamedSeparatorsStandBeforeTheirEntries)
{
    frmmirel& w = window();
    for (const auto& [sep, next] : kSeparators) {
        SCOPED_TRACE(sep);
        QAction* s = w.action(S(sep));
        ASSERT_NE(s, nullptr);
        // Some of these names look like ordinary entries, for example mnuDatExpExcel(1), which
        // sits between two commands with the same base name.
        EXPECT_TRUE(s->isSeparator());
        QAction* n = w.action(S(next));
        ASSERT_NE(n, nullptr);
        QList<QAction*> actions;
        // The action does not say which menu it is in, so the bar is searched. The test for menu()
        // skips mnuAnsicht, which has none.
        for (QAction* top : w.menuBar()->actions())
            if (top->menu() && top->menu()->actions().contains(n))
                actions = top->menu()->actions();
        // With the separator at 5, the entry must be at 6. If no menu holds the entry, the list
        // stays empty, both lookups give -1, and 0 against -1 fails.
        EXPECT_EQ(actions.indexOf(s) + 1, actions.indexOf(n));
    }
}

// Checks the enabled state in both directions: the nine names listed must be usable with no
// database open, and the other rows must be greyed.
TEST_F(Menus, OnlyEntriesWithAWorkingCommandAreEnabledAtStart)
{
    frmmirel& w = window();
    for (const Entry& e : kEntries) {
        const QString name = S(e.name);
        // A command that is to work without a database has to be added here, or its enabled entry
        // fails the comparison.
        const bool works = QStringList{"mnuInfo", "mnuInhalt", "mnuHilfe", "mnu_FileExit", "mnuDatEinrichten",
                                       "mnuDatVorschau", "mnuDatDruck", "mnuDateiNeu", "mnuÖffnen"}
                               .contains(name);
        EXPECT_EQ(w.action(name)->isEnabled(), works) << e.name;
    }
    // Checked separately because it stands in the menu bar and has no row in the table.
    EXPECT_TRUE(w.action("mnuAnsicht")->isEnabled());
    // The last-database entry and its separator wait for a last database.
    EXPECT_FALSE(w.action("mnuFile_Datei(0)")->isVisible());
    // Both have to be hidden together; otherwise a separator would remain with no entry beneath
    // it.
    EXPECT_FALSE(w.action("mnuFile_leer1")->isVisible());
}

// Connects two commands after the window is built and shows that connecting alone does not decide
// whether an entry is enabled.
TEST_F(Menus, ACommandThatLandsTakesItsDesignState)
{
    frmmirel& w = window();
    int opened = 0;
    // This entry is enabled from the start, so the counter is what shows that a trigger reaches
    // the handler given here.
    w.setCommand("mnuÖffnen", [&] { ++opened; });
    w.setCommand("mnuUserEdit", [] {});
    // Open works without a database; editing a shooter waits for the command state of a database.
    EXPECT_TRUE(w.action("mnuÖffnen")->isEnabled());
    // Stays greyed although it now has a handler, so code that connects a command must not count
    // on the entry becoming usable at once.
    EXPECT_FALSE(w.action("mnuUserEdit")->isEnabled());
    w.action("mnuÖffnen")->trigger();
    // QAction::trigger does nothing on a disabled action, so the count depends on the enabled
    // state checked above.
    EXPECT_EQ(opened, 1);
}

TEST_F(Menus, EverySubsystemWiresOnlyNamesTheWindowKnows)
{
    // window() runs registerAllCommands: a misspelt name there would leave its entry dead.
    frmmirel& w = window();
    // The joined names are only printed on failure, to show which registration is misspelt.
    EXPECT_EQ(w.unknownCommands(), QStringList()) << w.unknownCommands().join(", ").toStdString();
    w.setCommand("mnuNoSuchEntry", [] {});
    // An unknown name is recorded and does not stop the caller, which is why the list must be
    // checked to notice a typing error.
    EXPECT_EQ(w.unknownCommands(), QStringList{"mnuNoSuchEntry"});
    // The handler is not kept under the unknown name, so hasCommand can be trusted to mean that an
    // entry exists.
    EXPECT_FALSE(w.hasCommand("mnuNoSuchEntry"));
    // A tool is known by a tool-bar button or a special tool that runs it.
    w.setTool("sNoSuchTool", [] {});
    // Commands and tools share one list, in the order they were registered; the earlier name is
    // still in it.
    EXPECT_EQ(w.unknownCommands(), (QStringList{"mnuNoSuchEntry", "sNoSuchTool"}));
    EXPECT_FALSE(w.toolBars->available("sNoSuchTool"));
    // Real names next to the made-up one show that available() does not simply refuse everything.
    EXPECT_TRUE(w.toolBars->available("sNamen"));
    EXPECT_TRUE(w.toolBars->available("frmVVA"));
}

// Follows one help window through both help commands and then through the closing of the main
// window.
TEST_F(Menus, HelpCommandsOpenTheHelpWindowWhichClosesWithTheMainWindow)
{
    frmmirel& w = window();
    w.show();
    w.action("mnuInhalt")->trigger();
    HelpWindow* help = HelpWindow::find();
    // Ends the test if the command opened nothing, since the pointer is used from here on.
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    w.action("mnuHilfe")->trigger();
    // The same pointer means that the second command reuses the open window and does not add
    // another.
    EXPECT_EQ(HelpWindow::find(), help);
    // Closing the main window closes every other window.
    w.close();
    // The pointer is read after the close, so closing the main window may hide the help window but
    // must not destroy it within close().
    EXPECT_FALSE(help->isVisible());
}

// Reads the dialog's texts while it is open, from inside the modal handler, and compares them
// after the command has returned.
TEST_F(Menus, InfoShowsTheInformationWindow)
{
    frmmirel& w = window();
    QStringList seen;
    ui.onModal([&](QDialog& d) {
        // The labels are found by object name and dereferenced directly, so renaming one in the
        // dialog breaks this handler.
        seen << d.windowTitle() << d.findChild<QLabel*>("lblTitle")->text()
             << d.findChild<QLabel*>("lblVersion")->text() << d.findChild<QLabel*>("lblDescription")->text();
        auto* ok = d.findChild<QPushButton*>("cmdOK");
        seen << ok->text() << (ok->isDefault() ? "default" : "");
        // Pressing the button before returning lets the dialog set its own result, which the
        // handler then passes on.
        ok->click();
        return d.result();
    });
    w.action("mnuInfo")->trigger();
    // Six strings in the order they were collected: window title, three labels, button text and
    // default mark. The version is fixed here and has to change with the label. A handler that
    // never ran would leave the list empty, and a second dialog would make it longer.
    EXPECT_EQ(seen, QStringList({"Info sur Vantrel", "Vantrel", "Version 1.0.771", "Software tireur", "&Exit", "default"}));
    // Guards the access to the first call below and shows that no other dialog or message
    // appeared.
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].text, "frmAbout");
}
