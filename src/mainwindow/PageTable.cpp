/*
 * Holds the page layout of the main window as constant tables and answers look-ups in them.
 * Navigation rows, controls and title labels are tied together by a page number from 1 to 8, list
 * views and their columns by the control's name. Each table is built on the first call of its
 * function and handed out by const reference, so callers share one copy, and references or
 * pointers into it stay valid until the statics are destroyed at exit. The shooter filter entries
 * differ: each call returns a list of its own.
 */
#include "mainwindow/PageTable.h"

namespace mainwindow {

// The row number is the page number of the other tables: row 5, "Evaluation", goes with the
// controls and labels of page 5, such as treAuswertung and lstProtokoll. Renumbering a row means
// changing those tables too, and the range kFirstPage to kLastPage when a row is added or removed.
const std::vector<NavRow>& navRows()
{
    // A local static is initialised once, on first use, so static objects of other source files
    // can call this during their own start-up without finding an empty table.
    static const std::vector<NavRow> rows = {
        {1, QStringLiteral("Tireurs"), QStringLiteral(":/mainwindow/nav-tireurs.png")},
        {2, QStringLiteral("Armes"), QStringLiteral(":/mainwindow/nav-armes.png")},
        {3, QStringLiteral("Valeur"), QStringLiteral(":/mainwindow/nav-valeur.png")},
        {4, QStringLiteral("Documents"), QStringLiteral(":/mainwindow/nav-documents.png")},
        {5, QStringLiteral("Evaluation"), QStringLiteral(":/mainwindow/nav-evaluation.png")},
        {6, QStringLiteral("Programmes"), QStringLiteral(":/mainwindow/nav-programmes.png")},
        {7, QStringLiteral("Entrée"), QStringLiteral(":/mainwindow/nav-entree.png")},
        {8, QStringLiteral("Rapport"), QStringLiteral(":/mainwindow/nav-rapport.png")},
    };
    return rows;
}

// Each ListView row here has its counterpart in listColumns() under the same spelling; a new list
// view needs an entry there as well, or columnsOf() returns null for it.
const std::vector<PageControl>& pageControls()
{
    using K = ControlKind;
    // The last field is the tool tip, empty except for txtSearchGruppe. Names can be close across
    // pages: lstPflicht is a list on page 4, trePflicht a tree on page 7.
    static const std::vector<PageControl> controls = {
        {QStringLiteral("lstSchuetzen"), K::ListView, 1, {}},
        {QStringLiteral("cboSchutze"), K::DropDown, 1, {}},
        {QStringLiteral("cboSektion"), K::DropDown, 1, {}},
        {QStringLiteral("lstGewehr"), K::ListView, 2, {}},
        {QStringLiteral("lstMunition"), K::ListView, 2, {}},
        {QStringLiteral("lstwertung"), K::ListView, 3, {}},
        {QStringLiteral("treProgramm"), K::TreeView, 4, {}},
        {QStringLiteral("lstPflicht"), K::ListView, 4, {}},
        {QStringLiteral("lstLiga"), K::ListView, 4, {}},
        {QStringLiteral("treAuswertung"), K::TreeView, 5, {}},
        {QStringLiteral("lstProtokoll"), K::ListView, 5, {}},
        {QStringLiteral("treZahlung"), K::TreeView, 5, {}},
        {QStringLiteral("lstUebung"), K::ListView, 6, {}},
        {QStringLiteral("treGruppen"), K::TreeView, 6, {}},
        {QStringLiteral("cboJahr"), K::SortedDropDown, 6, {}},
        {QStringLiteral("txtSearchGruppe"), K::TextBox, 6, QStringLiteral("Suchbegriff in Gruppendefinition")},
        {QStringLiteral("lstSektion"), K::ListView, 7, {}},
        {QStringLiteral("lstAlter"), K::ListView, 7, {}},
        {QStringLiteral("trePflicht"), K::TreeView, 7, {}},
        {QStringLiteral("treSK"), K::TreeView, 7, {}},
        {QStringLiteral("treSKSpez"), K::TreeView, 7, {}},
        {QStringLiteral("treFaktor"), K::TreeView, 7, {}},
        {QStringLiteral("cbobrowse"), K::DropDown, 8, {}},
        {QStringLiteral("WebReport"), K::Browser, 8, {}},
    };
    return controls;
}

// The name identifies a label, the caption does not: lblPflicht on page 4 and lblPflichttab on
// page 7 show the same text.
const std::vector<PageLabel>& pageLabels()
{
    // The leading blank belongs to each caption, so a comparison with the shown text has to
    // include it.
    static const std::vector<PageLabel> labels = {
        {QStringLiteral("lblSchützen"), QStringLiteral(" Tireurs"), 1},
        {QStringLiteral("lblWaffen"), QStringLiteral(" Armes"), 2},
        {QStringLiteral("lblMunition"), QStringLiteral(" Munition"), 2},
        {QStringLiteral("lblWertung"), QStringLiteral(" Profil de valeur"), 3},
        {QStringLiteral("lblTemplate"), QStringLiteral(" Documents"), 4},
        {QStringLiteral("lblMindest"), QStringLiteral(" Minimum de résultat obligatoire"), 4},
        {QStringLiteral("lblPflicht"), QStringLiteral(" Tableau résultats obligatoires"), 4},
        {QStringLiteral("lblAuswertung"), QStringLiteral(" Evaluation"), 5},
        {QStringLiteral("lblBargaben"), QStringLiteral(" Paiement"), 5},
        {QStringLiteral("lblEreignis"), QStringLiteral(" Information sur l'évaluation"), 5},
        {QStringLiteral("lblGruppen"), QStringLiteral(" Image des groupes"), 6},
        {QStringLiteral("lblSchiess"), QStringLiteral(" Programmes de tir"), 6},
        {QStringLiteral("lblSektion"), QStringLiteral(" Sections"), 7},
        {QStringLiteral("lblAlter"), QStringLiteral(" Catégories d'âge"), 7},
        {QStringLiteral("lblPflichttab"), QStringLiteral(" Tableau résultats obligatoires"), 7},
        {QStringLiteral("lblSk"), QStringLiteral(" Classes de force"), 7},
        {QStringLiteral("lblSkSpez"), QStringLiteral(" Tableau special de classes de force"), 7},
        {QStringLiteral("lblUmsetz"), QStringLiteral(" Tableaux de traduction"), 7},
        {QStringLiteral("lblReport"), QStringLiteral(" Rapport"), 8},
    };
    return labels;
}

// The position of a caption is its column index, counted from 0, and the empty ones count too. In
// lstSchuetzen "Section" is column 6, the hidden column 7 and "Type de section" 8; dropping the
// empty entry would move the last one to 7.
const std::vector<ListColumns>& listColumns()
{
    static const std::vector<ListColumns> columns = {
        {QStringLiteral("lstSchuetzen"),
         {QStringLiteral("Tireur"), QStringLiteral("Domicile"), QStringLiteral("Date naissance"),
          QStringLiteral("Genre d'arme"), QStringLiteral("Licencié"), QStringLiteral("License"),
          QStringLiteral("Section"), QString(), QStringLiteral("Type de section")}},
        {QStringLiteral("lstGewehr"),
         {QStringLiteral("Type d'arme"), QStringLiteral("Catégorie"), QStringLiteral("Facteur"),
          QStringLiteral("Munition")}},
        {QStringLiteral("lstMunition"),
         {QStringLiteral("Type de munition"), QStringLiteral("Calibre"), QStringLiteral("Prix / pièce")}},
        {QStringLiteral("lstwertung"),
         {QStringLiteral("Profil de valeur"), QStringLiteral("Type de cible"), QStringLiteral("Valeur"),
          QStringLiteral("Mannequins touchés"), QStringLiteral("Modifié"), QString()}},
        {QStringLiteral("lstUebung"),
         {QStringLiteral("Programmes de tir"), QStringLiteral("Date du tir"), QStringLiteral("Documents"),
          QString()}},
        {QStringLiteral("lstSektion"),
         {QStringLiteral("Section"), QStringLiteral("Catégorie"), QStringLiteral("Numéro de société"),
          QStringLiteral("Hors concours")}},
        {QStringLiteral("lstAlter"),
         {QStringLiteral("Descriptif"), QStringLiteral("Abréviation"), QStringLiteral("de l'âge de"),
          QStringLiteral("à l'age de"), QStringLiteral("Valeur d'trier"), QStringLiteral("Type tri"),
          QStringLiteral("Compter resultants obligatoires"), QStringLiteral("Catégorie ouverte")}},
        {QStringLiteral("lstLiga"),
         {QStringLiteral("Catégorie de section"), QStringLiteral("Minimum de résultats obligatoires")}},
        {QStringLiteral("lstPflicht"),
         {QStringLiteral("Catégorie de section"), QStringLiteral("Profil résultats obligatoires")}},
        {QStringLiteral("lstProtokoll"), {QStringLiteral("Imprimer le rapport d'évaluation")}},
    };
    return columns;
}

// Searches the table from the start and compares names exactly, case included: "lstwertung" is
// found, "lstWertung" is not.
const ListColumns* columnsOf(const QString& list)
{
    // The loop variable must stay a reference: its address is returned, and that of a copy would
    // dangle once the loop is left.
    for (const ListColumns& c : listColumns())
        if (c.list == list)
            return &c;
    // Reached for trees, combos and unknown names, so a caller has to test the result before using
    // it.
    return nullptr;
}

QStringList shooterCategories()
{
    return {QStringLiteral("(Tous les tireurs)"), QStringLiteral("Jeunes tireurs"),
            QStringLiteral("Tireurs licenciés"), QStringLiteral("Tireurs non licenciés"),
            QStringLiteral("Non membres de société"), QStringLiteral("Membres de société")};
}

} // namespace mainwindow
