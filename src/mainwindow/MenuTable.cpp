/*
 * Describes the menu bar as constant data: one table of top-level menus, one of the entries under
 * them, and a search for an entry by its name. An entry points to its menu by repeating the menu's
 * name in its first field, so renaming a menu means changing all its rows as well. No handler
 * appears here; code that registers commands, such as the main window's own table with
 * "mnuDateiNeu", uses the same names as keys. The captions are display text and can change without
 * touching that link, whereas a changed name cuts an entry off from its handler.
 */
#include "app/Converters.h"
#include "mainwindow/MenuTable.h"

namespace mainwindow {

// The first field of each entry row has to be one of the names given here. The reverse does not
// hold: mnuAnsicht has no entries and is itself registered as a command, which opens the choice of
// bands. Its row also differs from the rest in its first flag and its last number, so it is no
// pattern for a new menu that has entries.
const std::vector<TopMenu>& topMenus()
{
    // Fields are filled by position, and two of them are adjacent booleans, so swapping those
    // would compile without complaint. In a caption the ampersand marks the letter that opens the
    // menu from the keyboard, as the F in "&Fichier".
    static const std::vector<TopMenu> menus = {
        {S("mnuDatei"), S("&Fichier"), false, false, 2},
        {S("mnuUser"), S("&Tireurs"), false, false, 2},
        {S("mnuGewehr"), S("&Armes"), false, false, 2},
        {S("mnuWertung"), S("&Valeur"), false, false, 2},
        {S("mnuProgramm"), S("&Documents"), false, false, 2},
        {S("mnuAuswertung"), S("&Evaluation"), false, false, 2},
        {S("mnuUebung"), S("&Programmes de tir"), false, false, 2},
        {S("mnuGruppe"), S("&Regroupement"), false, false, 2},
        {S("mnuBargaben"), S("&Paiement"), false, false, 2},
        {S("mnuAnsicht"), S("&Aperçu"), true, true, 1},
        {S("mnuExtras"), S("&Outils"), false, true, 2},
        {S("mnuHelp"), S("?"), false, true, 2},
    };
    // The table is built on the first call and shared by later ones. Callers get a reference to
    // constant data that lasts until the program ends, so they need no copy.
    return menus;
}

// The rows of one menu stand together, and the menus follow in the order of topMenus, without
// mnuAnsicht. Taking the first row as an example: it belongs to mnuDatei, is called mnuDateiNeu,
// shows "Nouveau" with N as its keyboard letter, has the shortcut Ctrl+N and carries the flag On.
// An entry without a shortcut has {} in that place. A shortcut is given to one row only in the
// whole table, across all menus, and a new one should keep to that, since in Qt two active actions
// with the same key make it ambiguous.
const std::vector<MenuEntry>& menuEntries()
{
    // Marks the commands that can be used before a database is open: new, open, page set-up,
    // preview, print, the file entry mnuFile_Datei(0), exit and the three help entries. A row with
    // 0 lacks the flag, as do repair, compress and lock in the same File menu. A new command that
    // has to work without a database needs On in its last field; leaving it out gives no error at
    // build time.
    constexpr unsigned On = EnabledWithoutDB;
    // Set on two neighbouring rows, the separator mnuFile_leer1 and the file entry
    // mnuFile_Datei(0) under it. They belong together: the next row is the separator
    // mnuDateiLeer6, so showing the first separator without the file entry would put two
    // separators in a row. Flags are combined with |, as in On | Hidden, which makes the file
    // entry usable without a database once it is shown.
    constexpr unsigned Hidden = HiddenAtStart;
    // Separators without a name of their own are named after their menu ("…Leer" and a number).
    static const std::vector<MenuEntry> entries = {
        // File
        {S("mnuDatei"), S("mnuDateiNeu"), S("&Nouveau"), S("Ctrl+N"), 1, On},
        {S("mnuDatei"), S("mnuÖffnen"), S("&Ouvrir"), S("Ctrl+O"), 2, On},
        {S("mnuDatei"), S("mnuDateiLeer1"), S("-"), {}, 0, 0},
        {S("mnuDatei"), S("mnuExtImpSchuetzen"), S("&Import tireurs Vantrel"), {}, 17, 0},
        {S("mnuDatei"), S("mnuDatImpSchiess"), S("Import Pro&gramme de tir Vantrel"), {}, 17, 0},
        {S("mnuDatei"), S("mnuDatImpKomplett"), S("Import tireurs &et Résultats"), {}, 17, 0},
        {S("mnuDatei"), S("mnuDatImportCSV"), S("Import tireurs &CSV fichier FST"), {}, 18, 0},
        {S("mnuDatei"), S("mnuDatSektionskat"), S("Import catégorie de section"), {}, 18, 0},
        {S("mnuDatei"), S("mnuDatTeilnhemer"), S("Import moyenne de par&ticipants"), {}, 18, 0},
        {S("mnuDatei"), S("mnuDateiLeer2"), S("-"), {}, 0, 0},
        {S("mnuDatei"), S("mnuOnline"), S("&Interface"), {}, 18, 0},
        {S("mnuDatei"), S("mnuDateiLeer3"), S("-"), {}, 0, 0},
        {S("mnuDatei"), S("mnuExtExportSchuetzen"), S("&Export tireurs Vantrel"), {}, 17, 0},
        {S("mnuDatei"), S("mnuDatExpSchiess"), S("Export &programme de tir"), {}, 17, 0},
        {S("mnuDatei"), S("mnuDatExpKomplett"), S("Export tireurs &et Résultats"), {}, 17, 0},
        {S("mnuDatei"), S("mnuDatExpCSV"), S("Export tireurs CSV fichier FST"), {}, 18, 0},
        {S("mnuDatei"), S("mnuDatExpTeilnehmer"), S("&Export moyenne de par&ticipants"), {}, 18, 0},
        {S("mnuDatei"), S("mnuSchiessTeilnehmer"), S("&La moyenne de participant mettre à jour"), {}, 3, 0},
        {S("mnuDatei"), S("mnuLeerSeite"), S("-"), {}, 0, 0},
        {S("mnuDatei"), S("mnuDateiRep"), S("&Réparer banque de données"), {}, 1, 0},
        {S("mnuDatei"), S("mnuDateiKomp"), S("&Comprimer banque de données"), {}, 1, 0},
        {S("mnuDatei"), S("mnuDatSperren"), S("Banque de données bloquer"), {}, 1, 0},
        {S("mnuDatei"), S("mnuDateiLeer4"), S("-"), {}, 0, 0},
        {S("mnuDatei"), S("mnuPrintKKBatch"), S("Des cartes impriment &entier"), {}, 16, 0},
        {S("mnuDatei"), S("mnuDruckEtiketten"), S("Imprimer éti&quettes"), {}, 16, 0},
        {S("mnuDatei"), S("mnuDatPrintStand"), S("Imprimer feuilles de &stand"), {}, 15, 0},
        {S("mnuDatei"), S("mnuDateiLeer5"), S("-"), {}, 0, 0},
        {S("mnuDatei"), S("mnuDatEinrichten"), S("&Mise en page"), {}, 2, On},
        {S("mnuDatei"), S("mnuDatVorschau"), S("Aperçu a&vant impression"), {}, 2, On},
        {S("mnuDatei"), S("mnuDatDruck"), S("&Imprimer"), S("Ctrl+P"), 2, On},
        {S("mnuDatei"), S("mnuFile_leer1"), S("-"), {}, 0, Hidden},
        {S("mnuDatei"), S("mnuFile_Datei(0)"), S(""), {}, 2, On | Hidden},
        {S("mnuDatei"), S("mnuDateiLeer6"), S("-"), {}, 0, 0},
        {S("mnuDatei"), S("mnu_FileExit"), S("&Terminer"), {}, 2, On},

        // Shooters
        {S("mnuUser"), S("mnuUserEdit"), S("&Traiter le tireur"), {}, 4, 0},
        {S("mnuUser"), S("mnuUserAdd"), S("&Insérer le tireur"), {}, 4, 0},
        {S("mnuUser"), S("mnuUserLeer1"), S("-"), {}, 0, 0},
        {S("mnuUser"), S("mnuUserDel"), S("Supprimer &le tireur"), {}, 4, 0},
        {S("mnuUser"), S("mnuUserClear"), S("Supprimer le tirer non utilisé"), {}, 4, 0},
        {S("mnuUser"), S("mnuUserLeer2"), S("-"), {}, 0, 0},
        {S("mnuUser"), S("mnuUserProp"), S("Caractéristiqu&es"), S("Ctrl+S"), 4, 0},
        {S("mnuUser"), S("mnuUserEtikette"), S("Imprimer étiquettes individuelles"), {}, 15, 0},
        {S("mnuUser"), S("mnuUserStandblatt"), S("Imprimer &feuille de stand individuelle"), {}, 15, 0},
        {S("mnuUser"), S("mnuUserLeer3"), S("-"), {}, 0, 0},
        {S("mnuUser"), S("mnuStandblatt"), S("&Saisie des résultats"), S("F4"), 5, 0},
        {S("mnuUser"), S("mnuDatMStandblatt"), S("Saisie &multiple des résultats"), S("F2"), 5, 0},
        {S("mnuUser"), S("mnuUserLeer4"), S("-"), {}, 0, 0},
        {S("mnuUser"), S("mnuUser_Alter"), S("&Des catégories d'âges placent"), {}, 4, 0},

        // Weapons and ammunition
        {S("mnuGewehr"), S("mnuGewehrEdit"), S("&Traiter armes"), S("Ctrl+B"), 4, 0},
        {S("mnuGewehr"), S("mnuGewehrAdd"), S("&Insérer armes"), {}, 4, 0},
        {S("mnuGewehr"), S("mnuGewehrA"), S("-"), {}, 0, 0},
        {S("mnuGewehr"), S("mnuGewehrDel"), S("&Supprimer armes"), {}, 4, 0},
        {S("mnuGewehr"), S("mnuGewehrLeer"), S("-"), {}, 0, 0},
        {S("mnuGewehr"), S("mnuMunEdit"), S("&Traiter munitions"), {}, 4, 0},
        {S("mnuGewehr"), S("mnuMunAdd"), S("&Insérer munitions"), {}, 4, 0},
        {S("mnuGewehr"), S("mnuGewehrB"), S("-"), {}, 0, 0},
        {S("mnuGewehr"), S("mnuMunDel"), S("&Supprimer munitions"), {}, 4, 0},

        // Value profiles
        {S("mnuWertung"), S("mnuWertungEdit"), S("&Traiter le profil de valeur"), S("Ctrl+W"), 3, 0},
        {S("mnuWertung"), S("mnuWertungAdd"), S("&Nouveau profil de valeur"), {}, 3, 0},
        {S("mnuWertung"), S("mnuWertungDel"), S("&Supprimer le profil de valeur"), {}, 3, 0},

        // Programmes ("Documents")
        {S("mnuProgramm"), S("mnuProgEdit"), S("&Traiter le profil de document"), S("Ctrl+F"), 3, 0},
        {S("mnuProgramm"), S("mnuProgAdd"), S("&Nouveau profil de document"), {}, 3, 0},
        {S("mnuProgramm"), S("mnuProgAddWert"), S("Insérer nouveau profil de &valeur"), {}, 3, 0},
        {S("mnuProgramm"), S("mnuProgDel"), S("&Supprimer profil de document"), {}, 3, 0},
        {S("mnuProgramm"), S("mnuLeerU"), S("-"), {}, 0, 0},
        {S("mnuProgramm"), S("mnuSetPflicht"), S("&Attribuer profil de résultats obligatoires"), S("Ctrl+G"), 9, 0},
        {S("mnuProgramm"), S("mnuleerQ"), S("-"), {}, 0, 0},
        {S("mnuProgramm"), S("mnuMin"), S("&Minimum de résultats obligatoires"), {}, 9, 0},
        {S("mnuProgramm"), S("mnuProgKranz"), S("&Distinction couronne"), {}, 3, 0},
        {S("mnuProgramm"), S("mnuSave"), S("&Enregistrer l'entrée définition de couronne"), {}, 3, 0},
        {S("mnuProgramm"), S("mnuKranz"), S("&Chargez définition de couronne"), {}, 3, 0},
        {S("mnuProgramm"), S("mnuKranzDel"), S("&Supprimer entrée définition de couronne"), {}, 3, 0},
        {S("mnuProgramm"), S("mnuProgProp"), S("&Caractéristique profil de document"), S("Ctrl+Z"), 3, 0},
        {S("mnuProgramm"), S("mnuDurchBea"), S("Splittin armes pour résultats &obligatoires"), {}, 9, 0},

        // Evaluation
        {S("mnuAuswertung"), S("mnuAuswertungEdit"), S("&Traiter le profil d'évaluation"), {}, 6, 0},
        {S("mnuAuswertung"), S("mnuAuswertungAdd"), S("&Nouveau profil d'évaluation"), {}, 6, 0},
        {S("mnuAuswertung"), S("mnuAuswertungAddAus"), S("Insérer nouveau &programme de tir"), {}, 6, 0},
        {S("mnuAuswertung"), S("mnuAuswertungLeer"), S("-"), {}, 0, 0},
        {S("mnuAuswertung"), S("mnuAuswertungDel"), S("&Supprimer profil d'évaluation"), {}, 6, 0},
        {S("mnuAuswertung"), S("mnuAuswertungLeer2"), S("-"), {}, 0, 0},
        {S("mnuAuswertung"), S("mnuAuswertungRang"), S("&Définition des classements"), S("Ctrl+R"), 6, 0},
        {S("mnuAuswertung"), S("mnuAuswLeerA"), S("-"), {}, 0, 0},
        {S("mnuAuswertung"), S("mnuAuswAuswerten"), S("&Evaluer"), S("F6"), 8, 0},
        {S("mnuAuswertung"), S("mnuAuswGruppiert"), S("Evaluation &groupée"), {}, 8, 0},
        {S("mnuAuswertung"), S("mnuDatExpExcel(0)"), S("Export E&xcel"), {}, 18, 0},
        {S("mnuAuswertung"), S("mnuDatExpExcel(1)"), S("-"), {}, 0, 0},
        {S("mnuAuswertung"), S("mnuDatExpExcel(2)"), S("Fournir la liste de &jour"), {}, 14, 0},

        // Exercises ("Programmes de tir")
        {S("mnuUebung"), S("mnuUebungEdit"), S("&Traiter le programme de tir"), S("Ctrl+H"), 3, 0},
        {S("mnuUebung"), S("mnuUebungAdd"), S("&Nouveau programme de tir"), {}, 3, 0},
        {S("mnuUebung"), S("mnuleerUebung"), S("-"), {}, 0, 0},
        {S("mnuUebung"), S("mnuUebungDel"), S("&Supprimer programme de tir"), {}, 3, 0},
        {S("mnuUebung"), S("mnuUebungLeer1"), S("-"), {}, 0, 0},
        {S("mnuUebung"), S("mnuUebungProp"), S("&Caractéristiques"), S("Ctrl+U"), 3, 0},
        {S("mnuUebung"), S("mnuUebungWaffen"), S("Armes &accepte"), {}, 4, 0},
        {S("mnuUebung"), S("mnuSchiessLeerA"), S("-"), {}, 0, 0},
        {S("mnuUebung"), S("mnuSchiessCopy"), S("&Copier programme de tir"), {}, 3, 0},
        {S("mnuUebung"), S("mnuSchiessKonv"), S("&Convertir"), {}, 3, 0},
        {S("mnuUebung"), S("mnuSchiessMeldung"), S("Tireurs &inscrits"), S("Ctrl+M"), 3, 0},
        {S("mnuUebung"), S("mnuSchiessZusammen"), S("&Réunir"), {}, 3, 0},
        {S("mnuUebung"), S("mnuSchiessLeerF"), S("-"), {}, 0, 0},
        {S("mnuUebung"), S("mnuSchiessFigur"), S("Recompter le &mannequins touchés"), {}, 3, 0},
        {S("mnuUebung"), S("mnuSchiessLeerV"), S("-"), {}, 0, 0},
        {S("mnuUebung"), S("mnuSchiessWunsch"), S("S&upprimer résultats"), {}, 3, 0},

        // Groups
        {S("mnuGruppe"), S("mnuGruppeEdit"), S("&Traiter entrée"), {}, 11, 0},
        {S("mnuGruppe"), S("mnuGruppeFeldAdd"), S("&Nouveau champ"), S("F11"), 11, 0},
        {S("mnuGruppe"), S("mnuGruppeWaffeAdd"), S("Nouvelle définition des &armes"), {}, 11, 0},
        {S("mnuGruppe"), S("mnuGruppeGrpAdd"), S("Nouveau &groupe"), {}, 11, 0},
        {S("mnuGruppe"), S("mnuGruppeSchuetzeAdd"), S("Insérer tireur &dans groupe"), S("F7"), 11, 0},
        {S("mnuGruppe"), S("mnuGruppeLeer1"), S("-"), {}, 0, 0},
        {S("mnuGruppe"), S("mnuGruppeMove"), S("Déplacer groupes &par champ..."), {}, 11, 0},
        {S("mnuGruppe"), S("mnuGruppeCopy"), S("&Copiez groupes de"), {}, 11, 0},
        {S("mnuGruppe"), S("mnuGruppeStand"), S("Saisie &résultats"), S("F8"), 11, 0},
        {S("mnuGruppe"), S("mnuGruppeLeer2"), S("-"), {}, 0, 0},
        {S("mnuGruppe"), S("mnuGruppeDel"), S("&Supprimer entrée"), {}, 11, 0},
        {S("mnuGruppe"), S("mnuGruppeLeer3"), S("-"), {}, 0, 0},
        {S("mnuGruppe"), S("mnuGruppeSearch"), S("&Rechercher définition de groupe"), {}, 11, 0},

        // Payments
        {S("mnuBargaben"), S("mnuBarEdit"), S("&Traiter entrée"), {}, 12, 0},
        {S("mnuBargaben"), S("mnuBarDel"), S("&Supprimer entrée"), {}, 12, 0},
        {S("mnuBargaben"), S("mnuBarLeerA"), S("-"), {}, 0, 0},
        {S("mnuBargaben"), S("mnuBarEinsatzAdd"), S("&Insérer tableau paiement double"), {}, 12, 0},
        {S("mnuBargaben"), S("mnuBarDoppelAdd"), S("&Insérer paiement double"), {}, 12, 0},
        {S("mnuBargaben"), S("mnuBarLeerB"), S("-"), {}, 0, 0},
        {S("mnuBargaben"), S("mnuBargabenAdd"), S("Insérer tableau des &valeurs"), {}, 12, 0},
        {S("mnuBargaben"), S("mnuBarAddDetail"), S("&Insérer montant à payer"), {}, 12, 0},
        {S("mnuBargaben"), S("mnuBarLeerC"), S("-"), {}, 0, 0},
        {S("mnuBargaben"), S("mnuBarWettAdd"), S("Insérer &concours"), {}, 12, 0},
        {S("mnuBargaben"), S("mnuBarWettAuswAdd"), S("Insérer évaluation du conco&urs"), {}, 12, 0},
        {S("mnuBargaben"), S("mnuBarLeerD"), S("-"), {}, 0, 0},
        {S("mnuBargaben"), S("mnuBarCheck"), S("Chec&k arme différente"), {}, 12, 0},
        {S("mnuBargaben"), S("mnuBarAuszeichnung"), S("Check sou&hait de distinction différent"), {}, 12, 0},
        {S("mnuBargaben"), S("mnuBarLeerXY"), S("-"), {}, 0, 0},
        {S("mnuBargaben"), S("mnuBarAuswerten"), S("&Evaluer le concours"), S("F5"), 12, 0},
        {S("mnuBargaben"), S("mnuBarAuswGruppiert"), S("Evaluation regr&oupée du concours"), {}, 12, 0},

        // Tools
        {S("mnuExtras"), S("mnuExtSektionEdit"), S("&Traiter les sections"), S("Ctrl+Q"), 9, 0},
        {S("mnuExtras"), S("mnuExtSektionAdd"), S("&Insérer sections"), {}, 9, 0},
        {S("mnuExtras"), S("mnuExtSektionMerge"), S("Sections &réunir"), {}, 4, 0},
        {S("mnuExtras"), S("mnuExtSektionExport"), S("&Export sections"), {}, 18, 0},
        {S("mnuExtras"), S("mnuExtLeerSekDel"), S("-"), {}, 0, 0},
        {S("mnuExtras"), S("mnuExtSektionDel"), S("&Supprimer sections"), {}, 9, 0},
        {S("mnuExtras"), S("mnuExtLeerC"), S("-"), {}, 0, 0},
        {S("mnuExtras"), S("mnuExtAlterEdit"), S("&Traiter catégorie d'âge"), S("Ctrl+I"), 3, 0},
        {S("mnuExtras"), S("mnuExtAlterAdd"), S("&Inséerer catégorie d'âges"), {}, 3, 0},
        {S("mnuExtras"), S("mnuExtAlterDel"), S("&Supprimer catégorie d'âge"), {}, 3, 0},
        {S("mnuExtras"), S("mnuSchemaLeer"), S("-"), {}, 0, 0},
        {S("mnuExtras"), S("mnuExtAlterSet"), S("&Enregistrer le modèle catégorie d'âges"), {}, 4, 0},
        {S("mnuExtras"), S("mnuExtAlterLoad"), S("&Charger le modèle catégorie d'âges"), {}, 4, 0},
        {S("mnuExtras"), S("mnuLeerP"), S("-"), {}, 0, 0},
        {S("mnuExtras"), S("mnuPflichtEdit"), S("Traiter profil de résultats &obligatoires"), {}, 9, 0},
        {S("mnuExtras"), S("mnuPflichtAdd"), S("&Nouveau profil de résultats obligatoires"), {}, 9, 0},
        {S("mnuExtras"), S("mnuPflichtDefAdd"), S("&Insérer définition"), {}, 9, 0},
        {S("mnuExtras"), S("mnuleerQA"), S("-"), {}, 0, 0},
        {S("mnuExtras"), S("mnuPflichtDel"), S("&Supprimer résultats obligatoires"), {}, 9, 0},
        {S("mnuExtras"), S("mnuSKLeer"), S("-"), {}, 0, 0},
        {S("mnuExtras"), S("mnuExtSKedit"), S("Traiter les classes de force"), {}, 9, 0},
        {S("mnuExtras"), S("mnuExtSkAdd"), S("Nouvelle classe de force"), S("F12"), 9, 0},
        {S("mnuExtras"), S("mnuExtSkDefAdd"), S("Nouvelle définition de classe de force"), {}, 9, 0},
        {S("mnuExtras"), S("mnuExtLeerDelSK"), S("-"), {}, 0, 0},
        {S("mnuExtras"), S("mnuExtSkDel"), S("Entrée Supprimer tableau classes de force"), {}, 9, 0},
        {S("mnuExtras"), S("mnuExtSpezLeer"), S("-"), {}, 0, 0},
        {S("mnuExtras"), S("mnuExtSpezEdit"), S("Traiter tableau des participants"), {}, 9, 0},
        {S("mnuExtras"), S("mnuExtSpezAdd"), S("Nouveau profil de domaine"), {}, 9, 0},
        {S("mnuExtras"), S("mnuExtSpezDefAdd"), S("Nouveau nombre de participants"), {}, 9, 0},
        {S("mnuExtras"), S("mnuExtLeerDelTeil"), S("-"), {}, 0, 0},
        {S("mnuExtras"), S("mnuExtSpezDel"), S("Enrer supprimer tableau des participants"), {}, 9, 0},
        {S("mnuExtras"), S("mnuExtLeerFaktorA"), S("-"), {}, 0, 0},
        {S("mnuExtras"), S("mnuExtFaktorEdit"), S("Traiter le tableau de réalisation"), {}, 9, 0},
        {S("mnuExtras"), S("mnuExtFaktorAdd"), S("Nouveau profil de réalisation"), {}, 9, 0},
        {S("mnuExtras"), S("mnuExtFaktorAddUm"), S("Nouvelle entrée de réalisation"), {}, 9, 0},
        {S("mnuExtras"), S("mnuExtLeerFaktorB"), S("-"), {}, 0, 0},
        {S("mnuExtras"), S("mnuExtFaktorDel"), S("Entrée supprimer tableau de réalisation"), {}, 9, 0},

        // Help
        {S("mnuHelp"), S("mnuInhalt"), S("&Contenu"), {}, 1, On},
        {S("mnuHelp"), S("mnuHilfe"), S("Chercher &dans l'aide"), {}, 1, On},
        {S("mnuHelp"), S("mnuHelpLeer"), S("-"), {}, 0, 0},
        {S("mnuHelp"), S("mnuInfo"), S("&Info"), {}, 1, On},
    };
    // Nothing can add, remove or move rows after the table is built, because the vector is
    // constant. Pointers to its elements, which findMenuEntry gives out, therefore stay valid for
    // the rest of the program.
    return entries;
}

// Searches the entries only, not the top-level menus, so "mnuAnsicht" is not found although it is
// a menu and a command. The name must match completely and in upper and lower case: the table has
// both "mnuLeerU" and "mnuleerQ". An index in brackets is part of the name too, so
// "mnuDatExpExcel(0)" finds the Excel export while "mnuDatExpExcel" finds nothing. The result
// belongs to the table and must not be deleted.
const MenuEntry* findMenuEntry(const QString& name)
{
    // Goes through the rows in table order and stops at the first match, so a second row with the
    // same name could never be reached; names have to be unique across all menus, not just within
    // one. Separators are found like commands. Only the caption "-" tells them apart, as the name
    // need not: "mnuDatExpExcel(1)" is a separator between two commands named in the same way.
    for (const MenuEntry& e : menuEntries())
        if (e.name == name)
            return &e;
    // An unknown name is an ordinary result, not an error. Names of tools such as "sMerge", which
    // have a handler but no menu row, end here as well, so a caller has to test for null before
    // using the entry.
    return nullptr;
}

} // namespace mainwindow
