/*
 * Holds the fixed description of the cool bar's bands, the tool bars with their buttons, and the
 * entries of the special-tools list, together with lookups into them. Bands and bars refer to each
 * other, the band by the bar's name and the bar by the band's number, so both tables have to be
 * changed together. Each table is built at its first use and then lives until the program ends, so
 * references and pointers into it stay valid.
 */
#include "mainwindow/ToolbarTable.h"

#include "app/Converters.h"
#include "app/SettingsKeys.h"

namespace mainwindow {

namespace {

// The empty key is what keeps separators out of lookups: both the button search and commandOf
// refuse an empty key before they compare.
ToolButtonDef sep()
{
    return {QString(), QString(), QString(), ButtonStyle::Separator};
}

// The arguments are key, tool tip and command, in that order. An empty tool tip is allowed; an
// empty command makes a button that ToolBars creates but hides.
ToolButtonDef btn(const char* key, const char* toolTip, const char* command)
{
    return {S(key), S(toolTip), S(command), ButtonStyle::Button};
}

} // namespace

// Bands are numbered from 1 to 11 without a gap; 4, 7 and 11 carry no tool bar. The numbers in the
// setting names do not follow the band numbers, because bands without a setting are skipped: band
// 5 uses Leiste4, band 8 Leiste6 and band 10 Leiste8. A new row needs its pair chosen by hand.
const std::vector<BandDef>& coolBands()
{
    static const std::vector<BandDef> bands = {
        {1, S("Standard"), S("tolStandblatt"), 4500, 0, false, 330, {}, {}, {}},
        {2, S("Tireurs"), S("tolSchuetzen"), 3300, 0, false, 330, setting::Leiste2, S("chkSchuetzen"),
         S("Barre de symboles Tireur")},
        {3, S("Armes"), S("tolWaffen"), 3600, 0, false, 330, setting::Leiste3, S("chkWaffen"),
         S("Barre de symboles Armes")},
        {4, {}, {}, 0, 0, false, 330, {}, {}, {}},
        {5, S("Valeur"), S("tolWertung"), 3000, 0, true, 330, setting::Leiste4, S("chkWertungsprofile"),
         S("Barre de symboles Profils de valeur")},
        {6, S("Documents"), S("tolVorlagen"), 7500, 0, false, 330, setting::Leiste5, S("chkVorlagen"),
         S("Barre de symboles Documents")},
        {7, {}, {}, 0, 0, false, 330, {}, {}, {}},
        {8, S("Evaluation"), S("tolAuswertung"), 2805, 2805, true, 330, setting::Leiste6,
         S("chkAuswertung"), S("Barre de symboles Evaluation")},
        {9, S("Programmes"), S("tolProgramme"), 3195, 3195, false, 330, setting::Leiste7,
         S("chkProgramme"), S("Barre de symboles Programmes")},
        {10, S("Groupes"), S("tolGruppe"), 3195, 3195, false, 330, setting::Leiste8, S("chkGruppen"),
         S("Barre de symboles Groupes")},
        {11, {}, {}, 0, 0, false, 360, {}, {}, {}},
    };
    return bands;
}

// The order of entries is the order on screen and fixes each button's position, so inserting one
// shifts those after it for callers that address buttons by number. Separators and hidden buttons
// count: in tolVorlagen "SetPflicht" is position 7, after four buttons, a separator and the hidden
// "PflichtEdit". A key has to be unique only within its bar, where the first match wins. Command
// names are matched exactly, including the umlaut in "mnuÖffnen".
const std::vector<ToolBarDef>& toolBarDefs()
{
    static const std::vector<ToolBarDef> bars = {
        {S("tolStandblatt"), 1, {
            {S("sTypE"), S("Spécialement Tools"), {}, ButtonStyle::DropDown},
            btn("New", "Etablit une nouvelle banque de données", "mnuDateiNeu"),
            btn("Open", "Ouvre une banque de données existante", "mnuÖffnen"),
            sep(),
            sep(),
            btn("Logo", "Définir le logo", "Logo"),
            sep(),
            btn("Print", "", "mnuDatDruck"),
            btn("Vorschau", "", "mnuDatVorschau"),
            sep(),
            btn("Ablageordner", "Des fichiers de fichier définir", "frmAblageordner"),
            btn("ExportVVA", "Exportation Administration des sections et associations", "frmVVA"),
        }},
        {S("tolSchuetzen"), 2, {
            btn("Edit", "Traiter les tireurs actifs", "mnuUserEdit"),
            btn("Add", "Insertion tireur", "mnuUserAdd"),
            btn("Del", "Suppression tireur", "mnuUserDel"),
            btn("Prop", "Caractéristiques du tireur", "mnuUserProp"),
            btn("Detail", "Saisie feuille de stand", "mnuStandblatt"),
        }},
        {S("tolWaffen"), 3, {
            btn("Edit", "Traiter arme", "mnuGewehrEdit"),
            btn("Add", "Insertion arme", "mnuGewehrAdd"),
            btn("Del", "Suppression arme", "mnuGewehrDel"),
        }},
        {S("tolWertung"), 5, {
            btn("Edit", "Traiter le profil de valeur", "mnuWertungEdit"),
            btn("Add", "Insérer le profil de valeur", "mnuWertungAdd"),
            btn("Del", "Supprimer le profil de valeur", "mnuWertungDel"),
        }},
        {S("tolVorlagen"), 6, {
            btn("Edit", "Traiter le profil de document", "mnuProgEdit"),
            btn("Add", "Insérer le profil de document", "mnuProgAdd"),
            btn("Wert", "Insérer le profil de valeur", "mnuProgAddWert"),
            btn("Del", "Supprimer le profil de document", "mnuProgDel"),
            sep(),
            btn("PflichtEdit", "", ""),
            btn("SetPflicht", "Attribution d'un profil de résultats obligatoires à une section",
                "mnuSetPflicht"),
            btn("PflichtDel", "", ""),
            sep(),
            btn("MinPflicht", "Minimum de résultats obligatoires", "mnuMin"),
            btn("Kranz", "Définition distinction couronne", "mnuProgKranz"),
            btn("Prop", "Caractéristique du document", "mnuProgProp"),
            btn("Sektion", "Moyenne de section résultats obligatoires", "mnuDurchBea"),
            sep(),
            btn("Kopieren", "", ""),
            btn("LadePflicht", "", ""),
            btn("SaveKranz", "Enregistrer entrées de définition couronne", "mnuSave"),
            btn("LadeKranz", "Charger définition couronne", "mnuKranz"),
            btn("DelKranz", "Supprimer entrées définition couronne", "mnuKranzDel"),
        }},
        {S("tolAuswertung"), 8, {
            btn("Edit", "Traiter le profil d'évaluation", "mnuAuswertungEdit"),
            btn("Add", "Insérer nouveau profil d'évaluation", "mnuAuswertungAdd"),
            btn("AddAus", "Insérer nouveau programme de tir", "mnuAuswertungAddAus"),
            btn("Del", "Supprimer programme d'évaluation", "mnuAuswertungDel"),
            btn("Rang", "Définition du classement", "mnuAuswertungRang"),
            sep(),
            btn("Auswertung", "Estimation active du profil d'évaluation", "mnuAuswAuswerten"),
        }},
        {S("tolProgramme"), 9, {
            btn("Edit", "Traiter le programme de tir", "mnuUebungEdit"),
            btn("Add", "Insérer nouveau programme de tir", "mnuUebungAdd"),
            btn("Del", "Supprimer programme de tir", "mnuUebungDel"),
            btn("Prop", "Caractéristique programme de tir", "mnuUebungProp"),
            sep(),
            btn("Konvertieren", "Modification du document", "mnuSchiessKonv"),
            btn("Meldung", "Saisie des tireurs inscrits", "mnuSchiessMeldung"),
            btn("Zusammen", "Relier programme de tir avec ....", "mnuSchiessZusammen"),
        }},
        {S("tolGruppe"), 10, {
            btn("Edit", "Traiter entrées", "mnuGruppeEdit"),
            btn("FeldAdd", "Nouveau champ", "mnuGruppeFeldAdd"),
            btn("WaffeAdd", "Nouvelle définition des armes", "mnuGruppeWaffeAdd"),
            btn("GruppeAdd", "Nouveau groupe", "mnuGruppeGrpAdd"),
            btn("UserAdd", "Insérer le tirer au groupe", "mnuGruppeSchuetzeAdd"),
            sep(),
            btn("move", "Déplacer le groupe par champ", "mnuGruppeMove"),
            sep(),
            btn("Del", "Supprimer l'entrée", "mnuGruppeDel"),
            sep(),
            btn("Search", "Rechercher dans définition de groupe", "mnuGruppeSearch"),
        }},
    };
    return bars;
}

// The key of an entry is also the name of the command it runs, and ButtonMenuClick repeats these
// keys in its own list. The entry with the empty key becomes a separator in the menu; ToolBars
// does not read its text "-".
const std::vector<DropEntryDef>& specialTools()
{
    static const std::vector<DropEntryDef> entries = {
        {S("sTypInter"), S("Placer interactivement le type de tireurs")},
        {S("sTypEdit"), S("Le type de tireurs modifier")},
        {QString(), S("-")},
        {S("sMerge"), S("Réunir tireurs sur un numéro de licence")},
        {S("sNamen"), S("Réunir tireurs sur des noms")},
    };
    return entries;
}

// Compares the band number stored in the row, not the row's place in the table. A number outside 1
// to 11 gives null, so callers have to test the result.
const BandDef* findBand(int band)
{
    // The loop variable has to stay a reference: the address returned is that of the table row,
    // while the address of a copy would be dead after the return.
    for (const BandDef& b : coolBands())
        if (b.band == band)
            return &b;
    return nullptr;
}

// The name is compared exactly, including case. An unknown name gives null, which
// ToolBars::commandOf turns into an empty command.
const ToolBarDef* findToolBarDef(const QString& name)
{
    for (const ToolBarDef& t : toolBarDefs())
        if (t.name == name)
            return &t;
    return nullptr;
}

// Collects the bands that have a setting of their own, in table order; bands 1, 4, 7 and 11 have
// none and are left out. The vector is new at each call, but its pointers lead to the shared table
// rows, so they may be kept after the vector is gone.
std::vector<const BandDef*> governedBands()
{
    std::vector<const BandDef*> out;
    for (const BandDef& b : coolBands())
        if (!b.setting.isEmpty())
            out.push_back(&b);
    return out;
}

} // namespace mainwindow
