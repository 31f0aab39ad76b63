#include "mainwindow/Loaders.h"

#include "app/Ablage.h"
#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/MainState.h"
#include "mainwindow/OpenDatabase.h"
#include "mainwindow/StatusBar.h"
#include "mainwindow/StatusTexts.h"
#include "mainwindow/ToolBars.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <map>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using mainwindow::ImageList;
using mainwindow::ImageRole;
using mainwindow::Query;
using mainwindow::WaitCursor;
using mainwindow::centredColumns;
using mainwindow::connectLoaders;
using mainwindow::exerciseQuery;
using mainwindow::imageListOf;
using mainwindow::itemCount;
using mainwindow::itemKey;
using mainwindow::itemTag;
using mainwindow::kAllSections;
using mainwindow::kAllYears;
namespace keys = mainwindow::keys;
using mainwindow::listImage;
using mainwindow::nodeKey;
namespace rows = mainwindow::rows;
using mainwindow::runChoice;
using mainwindow::selectedItem;
using mainwindow::setItemKey;
using mainwindow::setItemTag;
using mainwindow::shooterQuery;
using mainwindow::stampAdded;

namespace {

db::Connection& conn()
{
    if (!gConnection)
        throw db::DbError(QStringLiteral("Aucune banque de données n'est ouverte."));
    return *gConnection;
}

// Items of a list view, appended in the statement's order in one go (their columns are aligned
// as the list's, see connectLoaders).
class ListFill {
public:
    ListFill(QTreeWidget* list, int image)
        : m_list(list)
        , m_image(image)
        , m_icon(listImage(ImageList::imgsmall, image))
        , m_centred(mainwindow::centredColumns(list->objectName()))
    {
    }

    void add(const rows::ListRow& row) { add(row.texts, row.id); }

    void add(const QStringList& texts, qint64 tag)
    {
        auto* item = new QTreeWidgetItem(texts);
        item->setIcon(0, m_icon);
        item->setData(0, ImageRole, m_image);
        // Aligned before it enters the list, the list's own alignment of new items changes nothing
        // and signals no change per item.
        for (int c : m_centred)
            item->setTextAlignment(c, Qt::AlignCenter);
        setItemTag(item, tag);
        m_items.append(item);
    }

    // Adds the items; the first item of a list that was empty becomes the selected one.
    void finish(bool selectFirst = true)
    {
        const bool wasEmpty = m_list->topLevelItemCount() == 0;
        m_list->addTopLevelItems(m_items);
        if (selectFirst && wasEmpty && !m_items.isEmpty())
            m_list->setCurrentItem(m_items.first());
        m_items.clear();
    }

private:
    QTreeWidget* m_list;
    int m_image;
    QIcon m_icon;
    const std::vector<int>& m_centred;
    QList<QTreeWidgetItem*> m_items;
};

// Nodes of a tree: roots at the end of the top level, children as last child of the node with the
// parent's key. The keys of the tree are indexed once, so a child finds its parent at once.
class TreeFill {
public:
    TreeFill(QTreeWidget* tree, bool clear)
        : m_tree(tree)
        , m_images(imageListOf(tree->objectName()))
    {
        if (clear)
            tree->clear();
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            m_byKey.insert(itemKey(*it), *it);
    }

    // Null when the key is taken or the parent is not in the tree: such a row is passed over.
    QTreeWidgetItem* add(const rows::TreeRow& row)
    {
        return add(row.parentKey, row.prefix, row.id, row.text, row.image);
    }

    QTreeWidgetItem* add(const QString& parentKey, const QString& prefix, qint64 id, const QString& text, int image)
    {
        return addKeyed(parentKey, nodeKey(prefix, id), id, text, image);
    }

    QTreeWidgetItem* addKeyed(const QString& parentKey, const QString& key, std::optional<qint64> tag,
                              const QString& text, int image)
    {
        if (m_byKey.contains(key))
            return nullptr;
        QTreeWidgetItem* parent = nullptr;
        if (!parentKey.isEmpty()) {
            parent = m_byKey.value(parentKey);
            if (!parent)
                return nullptr;
        }
        auto* node = new QTreeWidgetItem(QStringList{text});
        setItemKey(node, key);
        if (tag)
            setItemTag(node, *tag);
        node->setIcon(0, icon(image));
        node->setData(0, ImageRole, image);
        if (parent)
            parent->addChild(node);
        else
            m_tree->addTopLevelItem(node);
        stampAdded(m_tree, node);
        m_byKey.insert(key, node);
        return node;
    }

private:
    QIcon icon(int image)
    {
        auto it = m_icons.find(image);
        if (it == m_icons.end())
            it = m_icons.insert(image, listImage(m_images, image));
        return *it;
    }

    QTreeWidget* m_tree;
    ImageList m_images;
    QHash<QString, QTreeWidgetItem*> m_byKey;
    QHash<int, QIcon> m_icons;
};

// Selecting a node opens the nodes above it, as the tree does when a node is selected.
void selectNode(QTreeWidget* tree, QTreeWidgetItem* node)
{
    if (!node)
        return;
    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree->setCurrentItem(node);
}

// Opens the parents of a child that its loader selects on adding it.
void revealParents(QTreeWidgetItem* node)
{
    if (node)
        for (QTreeWidgetItem* p = node->parent(); p && !p->isExpanded(); p = p->parent())
            p->setExpanded(true);
}

// Sets a combo's entry from code and, when that is a change, runs the choice handling, as the
// choice of a person does. The handling runs outside the signal, so its errors reach the caller.
void choose(QComboBox* combo, int index, void (*handler)())
{
    const bool changed = combo->currentIndex() != index;
    {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
    }
    if (changed)
        handler();
}

const QString kYearPrefix = QStringLiteral("Année du tireur ");

// The years of the exercises, ascending.
std::vector<qint64> exerciseYears()
{
    std::vector<qint64> years;
    for (const db::Row& r : conn().query(QStringLiteral(
             "SELECT YEAR(Datum) AS Jahr FROM uebungen WHERE YEAR(Datum) IS NOT NULL "
             "GROUP BY YEAR(Datum) ORDER BY YEAR(Datum)")))
        years.push_back(r.value(u"Jahr").toInt());
    return years;
}

// cboJahr keeps its entries sorted by text.
void addSorted(QComboBox* combo, const QString& entry)
{
    int i = 0;
    while (i < combo->count() && QString::compare(combo->itemText(i), entry, Qt::CaseInsensitive) <= 0)
        ++i;
    combo->insertItem(i, entry);
}

void fillSektionCombo(QComboBox* combo)
{
    const QSignalBlocker block(combo);
    combo->addItem(kAllSections, qint64(0));
    for (const db::Row& r : conn().query(QStringLiteral(
             "SELECT sektionID, description FROM sektion ORDER BY description COLLATE VANTREL_SORT")))
        combo->addItem(NullToText(r.value(u"description")), r.value(u"sektionID").toInt());
    combo->setCurrentIndex(-1);
}

} // namespace

namespace mainwindow {

const std::vector<int>& centredColumns(const QString& listName)
{
    static const std::map<QString, std::vector<int>> table = {
        {QStringLiteral("lstwertung"), {1, 2, 3}},
        {QStringLiteral("lstSchuetzen"), {4, 8}},
        {QStringLiteral("lstGewehr"), {1, 2}},
        {QStringLiteral("lstMunition"), {1, 2}},
    };
    static const std::vector<int> none;
    auto it = table.find(listName);
    return it == table.end() ? none : it->second;
}

void connectLoaders(frmmirel& w)
{
    // Every item that enters a list, from a loader or from an editor, takes the list's alignment.
    for (QTreeWidget* list : {w.lstwertung, w.lstSchuetzen, w.lstGewehr, w.lstMunition}) {
        const std::vector<int>& centred = centredColumns(list->objectName());
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                         [list, &centred](const QModelIndex& parent, int first, int last) {
                             if (parent.isValid())
                                 return;
                             for (int i = first; i <= last; ++i)
                                 if (QTreeWidgetItem* item = list->topLevelItem(i))
                                     for (int c : centred)
                                         item->setTextAlignment(c, Qt::AlignCenter);
                         });
    }
    QObject::connect(w.cboJahr, &QComboBox::currentIndexChanged, &w, [](int index) {
        if (index >= 0)
            runChoice(cboJahr_Click);
    });
    QObject::connect(w.cboSchutze, &QComboBox::currentIndexChanged, &w, [](int index) {
        if (index >= 0)
            runChoice(cboSchutze_Click);
    });
    QObject::connect(w.cboSektion, &QComboBox::currentIndexChanged, &w, [](int index) {
        if (index >= 0)
            runChoice(cboSektion_Click);
    });
}

} // namespace mainwindow

namespace {

// A list filled anew from its rows.
void refillList(QTreeWidget* list, int image, const std::vector<rows::ListRow>& rows, bool selectFirst = true)
{
    list->clear();
    ListFill fill(list, image);
    for (const rows::ListRow& row : rows)
        fill.add(row);
    fill.finish(selectFirst);
}

// Rows added to a tree; a row whose key is taken or whose parent is missing is passed over. Gives
// the last node added.
QTreeWidgetItem* fillTree(QTreeWidget* tree, const std::vector<rows::TreeRow>& rows, bool clear,
                          bool revealEach = false)
{
    TreeFill fill(tree, clear);
    QTreeWidgetItem* last = nullptr;
    for (const rows::TreeRow& row : rows)
        if (QTreeWidgetItem* node = fill.add(row)) {
            if (revealEach)
                revealParents(node);
            last = node;
        }
    return last;
}

// Roots of a tree that is rebuilt; the first one is selected.
void fillRoots(QTreeWidget* tree, const std::vector<rows::TreeRow>& rows)
{
    fillTree(tree, rows, true);
    selectNode(tree, tree->topLevelItem(0));
}

// Roots of the payments tree; each is selected as it is added, so the last one stays selected.
void fillPaymentRoots(const std::vector<rows::TreeRow>& rows, bool clear)
{
    if (QTreeWidgetItem* last = fillTree(gfrmmirel->treZahlung, rows, clear))
        gfrmmirel->treZahlung->setCurrentItem(last);
}

} // namespace

// ---- page 3: scoring profiles

void LoadWertung()
{
    if (frmmirel* w = gfrmmirel)
        refillList(w->lstwertung, 21, rows::scoringProfiles(conn()));
}

// ---- page 4: programmes, passages, weapon categories, crown limits, compulsory results

void LoadProgramme()
{
    if (frmmirel* w = gfrmmirel)
        fillRoots(w->treProgramm, rows::programmes(conn()));
}

void LoadSubProgramme()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    // Each passage is selected as it is added, which opens its programme.
    if (QTreeWidgetItem* last = fillTree(w->treProgramm, rows::passages(conn()), false, true))
        w->treProgramm->setCurrentItem(last);
}

void LoadDurch(qint64 progID)
{
    if (frmmirel* w = gfrmmirel)
        fillTree(w->treProgramm, rows::weaponCategories(conn(), progID), false);
}

void LoadKranz(qint64 progID)
{
    if (frmmirel* w = gfrmmirel)
        fillTree(w->treProgramm, rows::crownLimits(conn(), progID), false);
}

void LoadLinkPflicht(qint64 progID)
{
    if (frmmirel* w = gfrmmirel)
        refillList(w->lstPflicht, 21, rows::compulsoryLeagues(conn(), progID), false);
}

void LoadMinPflicht(qint64 progID)
{
    if (frmmirel* w = gfrmmirel)
        refillList(w->lstLiga, 21, rows::minimumLeagues(conn(), progID));
}

// ---- page 5: evaluation profiles and payments

void LoadAuswertung()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    fillTree(w->treAuswertung, rows::evaluations(conn()), true);
    StatusPanel* panel = w->stamirel->panel(QStringLiteral("ausw"));
    QTreeWidgetItem* first = w->treAuswertung->topLevelItem(0);
    if (!first) {
        panel->setText(QStringLiteral("(Pas de profil d'évaluation)"));
        return;
    }
    selectNode(w->treAuswertung, first);
    panel->setText(first->text(0));
}

void LoadSubAuswertung()
{
    if (frmmirel* w = gfrmmirel)
        fillTree(w->treAuswertung, rows::evaluationExercises(conn()), false);
}

void LoadDoppel()
{
    if (gfrmmirel)
        fillPaymentRoots(rows::stakeTypes(conn()), true);
}

void LoadDoppelgeld()
{
    if (frmmirel* w = gfrmmirel)
        fillTree(w->treZahlung, rows::stakeAmounts(conn()), false);
}

void LoadBargaben()
{
    if (gfrmmirel)
        fillPaymentRoots(rows::prizeTables(conn()), false);
}

void LoadWettkampf()
{
    if (gfrmmirel)
        fillPaymentRoots(rows::competitions(conn()), false);
}

void LoadSubBargaben()
{
    if (frmmirel* w = gfrmmirel)
        fillTree(w->treZahlung, rows::rankPrizes(conn()), false);
}

void LoadSubPunktweise()
{
    if (frmmirel* w = gfrmmirel)
        fillTree(w->treZahlung, rows::pointPrizes(conn()), false);
}

void LoadSubWettkampf()
{
    if (frmmirel* w = gfrmmirel)
        fillTree(w->treZahlung, rows::competitionEvaluations(conn()), false);
}

// ---- page 1: shooters

void LoadSchuetzen(const Query& query)
{
    if (frmmirel* w = gfrmmirel)
        refillList(w->lstSchuetzen, 6, rows::shooters(conn(), query));
}

// ---- page 6: exercises and the groups tree

void LoadUebungen(const Query& query)
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    refillList(w->lstUebung, 21, rows::exercises(conn(), query));
    if (const QTreeWidgetItem* selected = selectedItem(w->lstUebung))
        LoadGruppen(itemTag(selected));
    MenuStateGruppen();
}

void LoadJahre()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    QStringList wanted;
    for (qint64 year : exerciseYears())
        wanted << kYearPrefix + QString::number(year);
    QComboBox* cbo = w->cboJahr;
    const QSignalBlocker block(cbo);
    // Year entries whose exercises are all gone go; the chosen one leaves the combo without a choice.
    for (int i = cbo->count() - 1; i >= 0; --i) {
        const QString entry = cbo->itemText(i);
        if (entry == kAllYears || wanted.contains(entry))
            continue;
        const bool wasChosen = cbo->currentIndex() == i;
        cbo->removeItem(i);
        if (wasChosen)
            cbo->setCurrentIndex(-1);
    }
    const int chosen = cbo->currentIndex();
    const QString chosenText = chosen >= 0 ? cbo->itemText(chosen) : QString();
    for (const QString& entry : wanted)
        if (cbo->findText(entry, Qt::MatchExactly) < 0)
            addSorted(cbo, entry);
    cbo->setCurrentIndex(chosen >= 0 ? cbo->findText(chosenText, Qt::MatchExactly) : -1);
}

void LoadGruppen(qint64 uebungID)
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    const WaitCursor wait(true);
    QTreeWidget* tree = w->treGruppen;
    // The tree is not drawn while it is rebuilt.
    tree->setUpdatesEnabled(false);
    struct Restore {
        QTreeWidget* tree;
        ~Restore() { tree->setUpdatesEnabled(true); }
    } restore{tree};

    db::Connection& c = conn();
    std::vector<rows::TreeRow> nodes;
    for (auto part : {rows::fields, rows::fieldWeapons, rows::groups, rows::groupMembers})
        for (rows::TreeRow& row : part(c, uebungID, std::nullopt))
            nodes.push_back(std::move(row));

    TreeFill fill(tree, true);
    QTreeWidgetItem* root = fill.addKeyed({}, keys::Prof, std::nullopt, QStringLiteral("Regroupement"), 18);
    for (const rows::TreeRow& row : nodes)
        fill.add(row);

    // Every node was selected as it came, which opened the nodes above it; then the groups were
    // closed again: the root and the fields with weapons or groups stay open.
    root->setExpanded(root->childCount() > 0);
    for (int f = 0; f < root->childCount(); ++f) {
        QTreeWidgetItem* field = root->child(f);
        field->setExpanded(field->childCount() > 0);
        for (int g = 0; g < field->childCount(); ++g)
            field->child(g)->setExpanded(false);
    }
    tree->setCurrentItem(root);
    tree->scrollToItem(root);
}

void lstUebung_ItemClick()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    ShowStatusUebung();
    const QTreeWidgetItem* selected = selectedItem(w->lstUebung);
    if (!selected || itemTag(selected) == gAktUebungID)
        return;
    const qint64 id = itemTag(selected);
    LoadGruppen(id);
    MenuStateGruppen();
    gAktUebungID = long(id);
}

// ---- page 2: weapons and ammunition

void LoadGewehr()
{
    if (frmmirel* w = gfrmmirel)
        refillList(w->lstGewehr, 21, rows::weapons(conn()));
}

void LoadMunition()
{
    if (frmmirel* w = gfrmmirel)
        refillList(w->lstMunition, 21, rows::ammunition(conn()));
}

// ---- page 7: sections, age categories, class tables

void LoadSektionen()
{
    if (frmmirel* w = gfrmmirel)
        refillList(w->lstSektion, 21, rows::sections(conn()));
}

void LoadSektionCombo()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    {
        const QSignalBlocker block(w->cboSektion);
        w->cboSektion->clear();
    }
    fillSektionCombo(w->cboSektion);
    choose(w->cboSektion, 0, cboSektion_Click);
}

void LoadAltersstufen()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    refillList(w->lstAlter, 21, rows::ageCategories(conn()));
    SetAlterCaption();
}

// The class-table trees: profiles as roots (the first one selected), definitions under them.

void LoadProfilPflicht()
{
    if (gfrmmirel)
        fillRoots(gfrmmirel->trePflicht, rows::compulsoryProfiles(conn()));
}

void LoadSettingPflicht()
{
    if (gfrmmirel)
        fillTree(gfrmmirel->trePflicht, rows::compulsoryRules(conn()), false);
}

void LoadSKProfil()
{
    if (gfrmmirel)
        fillRoots(gfrmmirel->treSK, rows::strengthProfiles(conn()));
}

void LoadSKDef()
{
    if (gfrmmirel)
        fillTree(gfrmmirel->treSK, rows::strengthClasses(conn()), false);
}

void LoadSpezProfil()
{
    if (gfrmmirel)
        fillRoots(gfrmmirel->treSKSpez, rows::participantProfiles(conn()));
}

void LoadSpezDef()
{
    if (gfrmmirel)
        fillTree(gfrmmirel->treSKSpez, rows::participantClasses(conn()), false);
}

void LoadFaktorProfil()
{
    if (gfrmmirel)
        fillRoots(gfrmmirel->treFaktor, rows::factorProfiles(conn()));
}

void LoadSubFaktor()
{
    if (gfrmmirel)
        fillTree(gfrmmirel->treFaktor, rows::factorEntries(conn()), false);
}

// ---- page 8: the report list

void LoadReportList()
{
    gPrintAll = false;
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    const QSignalBlocker block(w->cbobrowse);
    w->cbobrowse->clear();
    w->cbobrowse->addItem(QStringLiteral("about:blank"));
    const QDir reports(AblageFolder(QStringLiteral("Reports")));
    if (reports.exists())
        for (const QFileInfo& f : reports.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
            const QString ext = f.suffix().toLower();
            if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
                w->cbobrowse->addItem(f.absoluteFilePath());
        }
    w->cbobrowse->setCurrentIndex(-1);
}

// ---- the filter combos

void cboJahr_Click()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    LoadUebungen(exerciseQuery(w->cboJahr->currentText()));
    ShowStatusUebung();
    MenuStateUebung();
    if (itemCount(w->lstUebung) > 0)
        lstUebung_ItemClick();
}

void cboSchutze_Click()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    if (w->cboSektion->currentIndex() >= 0) {
        const Query q = shooterQuery(w->cboSchutze->currentText(), w->cboSektion->currentData().toLongLong());
        if (!q.sql.isEmpty()) {
            LoadSchuetzen(q);
            ShowStatusSchuetze();
        }
    }
    MenuStateSchuetzen();
}

void cboSektion_Click()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    const WaitCursor wait(true);
    // With five sections or more, "all sections" would be a long list: the first section instead.
    if (w->cboSektion->currentIndex() == 0 && w->cboSektion->count() > 5) {
        const QSignalBlocker block(w->cboSektion);
        w->cboSektion->setCurrentIndex(1);
    }
    cboSchutze_Click();
}

// ---- everything at once

void LadenListen()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    LoadWertung();
    MenuStateWertung();

    LoadProgramme();
    if (const QTreeWidgetItem* programme = selectedItem(w->treProgramm)) {
        LoadLinkPflicht(itemTag(programme));
        LoadMinPflicht(itemTag(programme));
    }
    LoadSubProgramme();
    LoadDurch(0);
    LoadKranz(0);
    if (QTreeWidgetItem* first = w->treProgramm->topLevelItem(0)) {
        w->treProgramm->setCurrentItem(first);
        w->treProgramm->scrollToItem(first);
    }
    MenuStateProgramm();

    {
        const QSignalBlocker block(w->cboJahr);
        w->cboJahr->addItem(kAllYears);
        for (qint64 year : exerciseYears())
            addSorted(w->cboJahr, kYearPrefix + QString::number(year));
        w->cboJahr->setCurrentIndex(-1);
    }
    choose(w->cboJahr, 0, cboJahr_Click);
    MenuStateUebung();

    // No section is chosen yet: this only sets the shooters' command state.
    choose(w->cboSchutze, 0, cboSchutze_Click);
    fillSektionCombo(w->cboSektion);
    choose(w->cboSektion, w->cboSektion->count() > 1 ? 1 : 0, cboSektion_Click);

    MenuStateSchuetzen();
    LoadAuswertung();
    LoadSubAuswertung();
    MenuStateAuswertung();
    ShowStatusAuswertung();

    LoadDoppel();
    LoadDoppelgeld();
    LoadBargaben();
    LoadSubBargaben();
    LoadSubPunktweise();
    LoadWettkampf();
    LoadSubWettkampf();
    MenuStateZahlung();

    LoadGewehr();
    MenuStateGewehr();
    LoadMunition();
    MenuStateMunition();
    LoadSektionen();
    LoadAltersstufen();
    MenuStateSektion();
    MenuStateAlter();
    LoadProfilPflicht();
    LoadSettingPflicht();
    MenuStatePflicht();
    LoadSKProfil();
    LoadSKDef();
    MenuStateSK();
    LoadSpezProfil();
    LoadSpezDef();
    MenuStateSKSpez();
    LoadFaktorProfil();
    LoadSubFaktor();
    MenuStateFaktor();

    // The logo button and the Evaluate command.
    if (w->toolBars) {
        for (int position : {5, 6})
            if (QAction* b = w->toolBars->button(QStringLiteral("tolStandblatt"), position))
                b->setEnabled(true);
        if (QAction* b = w->toolBars->button(QStringLiteral("tolAuswertung"), 7))
            b->setEnabled(w->hasCommand(QStringLiteral("mnuAuswAuswerten")));
    }
    if (QAction* evaluate = w->action(QStringLiteral("mnuAuswAuswerten")))
        evaluate->setEnabled(w->hasCommand(QStringLiteral("mnuAuswAuswerten")));
}

void ReloadListen()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    const WaitCursor wait(true);
    mainwindow::emptyViews(*w);
    LadenListen();
}
