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
#include <array>
#include <map>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace mainwindow;

namespace {

db::Connection& conn()
{
    if (!gConnection)
        throw db::DbError(QStringLiteral("Aucune banque de données n'est ouverte."));
    return *gConnection;
}

QString text(const db::Row& r, QStringView field)
{
    return NullToText(r.value(field));
}

// An amount with two decimals; nothing for Null.
QString amount(const db::Value& v)
{
    return v.isNullOrEmpty() ? QString() : FormatNumber(v.toDouble(), QStringLiteral("0.00"));
}

// A birth date as 14.05.1970; nothing for Null.
QString birthDate(const db::Value& v)
{
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? ShortDate(dt.date()) : QString();
}

// A whole number of a field; nothing for Null.
QString wholeNumber(const db::Value& v)
{
    return v.isNullOrEmpty() ? QString() : QString::number(CLng(v.toDouble()));
}

QString dayNumberText(const db::Value& v)
{
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? QString::number(dayNumber(dt)) : QString();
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

const QString kAllYears = QStringLiteral("(Tous)");
const QString kYearPrefix = QStringLiteral("Année du tireur ");
const QString kAllSections = QStringLiteral("(Toutes les sections)");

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
        combo->addItem(text(r, u"description"), r.value(u"sektionID").toInt());
    combo->setCurrentIndex(-1);
}

struct CategoryFilter {
    const char* entry;
    const char* condition; // "" = every shooter
};
const CategoryFilter kCategoryFilters[] = {
    {"(Tous les tireurs)", ""},
    {"Jeunes tireurs", "schuetzen.jung <> 0"},
    {"Tireurs licenciés", "schuetzen.lizenz <> 0"},
    {"Tireurs non licenciés", "schuetzen.lizenz = 0"},
    {"Non membres de société", "schuetzen.club = 0"},
    {"Membres de société", "schuetzen.club <> 0"},
};

} // namespace

namespace mainwindow {

qint64 dayNumber(const QDateTime& value)
{
    static const QDate base(1899, 12, 30);
    const double days = double(base.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
    return CLng(days);
}

QString birthSortKey(const db::Value& birthDate)
{
    const QDateTime dt = birthDate.toDateTime();
    // Without a birth date the key holds blanks, so such shooters come first.
    return QStringLiteral("1") + (dt.isValid() ? QString::number(dayNumber(dt)) : QString()).rightJustified(15, u' ');
}

Query shooterQuery(const QString& category, qint64 sektionID)
{
    const CategoryFilter* filter = nullptr;
    for (const CategoryFilter& f : kCategoryFilters)
        if (category == QString::fromUtf8(f.entry))
            filter = &f;
    if (!filter)
        return {};
    Query q;
    q.sql = QStringLiteral(
        "SELECT schuetzen.UserID, schuetzen.namen, schuetzen.vorname, schuetzen.geb, schuetzen.mann, "
        "schuetzen.frau, schuetzen.lizenz, schuetzen.club, schuetzen.Edit, gewehr.description, "
        "schuetzen.Ort, schuetzen.jung, schuetzen.sektionID, schuetzen.lizenzNo, schuetzen.b, "
        "sektion.description AS sektion "
        "FROM gewehr INNER JOIN schuetzen ON gewehr.gewehrID = schuetzen.gewehrID "
        "LEFT JOIN sektion ON sektion.sektionID = schuetzen.sektionID");
    QStringList conditions;
    if (*filter->condition)
        conditions << QString::fromUtf8(filter->condition);
    if (sektionID != 0) {
        conditions << QStringLiteral("schuetzen.sektionID = ?");
        q.params = {db::Value(sektionID)};
    }
    if (!conditions.isEmpty())
        q.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    q.sql += QStringLiteral(" ORDER BY schuetzen.namen COLLATE VANTREL_SORT, schuetzen.vorname COLLATE VANTREL_SORT");
    return q;
}

Query exerciseQuery(const QString& yearEntry)
{
    Query q;
    q.sql = QStringLiteral(
        "SELECT uebungen.uebungID, uebungen.Datum, uebungen.progID, uebungen.description, uebungen.Edit, "
        "programme.description AS programm "
        "FROM programme INNER JOIN uebungen ON programme.progID = uebungen.progID");
    if (yearEntry != kAllYears && !yearEntry.isEmpty()) {
        bool ok = false;
        const int year = yearEntry.right(4).toInt(&ok);
        q.sql += QStringLiteral(" WHERE YEAR(uebungen.Datum) = ?");
        q.params = {ok ? db::Value(year) : db::Value()};
    }
    q.sql += QStringLiteral(" ORDER BY uebungen.description COLLATE VANTREL_SORT, uebungen.Datum");
    return q;
}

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

// ---- page 3: scoring profiles

void LoadWertung()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    db::Statement st = conn().prepare(QStringLiteral(
        "SELECT wertungID, description, Edit, wertung, scheibe, figur FROM wertung "
        "ORDER BY description COLLATE VANTREL_SORT"));
    w->lstwertung->clear();
    ListFill fill(w->lstwertung, 21);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add({text(r, u"description"), text(r, u"scheibe"), text(r, u"wertung"), wholeNumber(r.value(u"figur")),
                  text(r, u"Edit"), dayNumberText(r.value(u"Edit"))},
                 r.value(u"wertungID").toInt());
    }
    fill.finish();
}

// ---- page 4: programmes, passages, weapon categories, crown limits, compulsory results

void LoadProgramme()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    db::Statement st = conn().prepare(
        QStringLiteral("SELECT progID, description, Edit FROM programme ORDER BY description COLLATE VANTREL_SORT"));
    TreeFill fill(w->treProgramm, true);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add({}, keys::Prog, r.value(u"progID").toInt(), text(r, u"description"), 20);
    }
    selectNode(w->treProgramm, w->treProgramm->topLevelItem(0));
}

void LoadSubProgramme()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    // In the table's order.
    db::Statement st = conn().prepare(
        QStringLiteral("SELECT subID, progID, description FROM subprogramme ORDER BY subID"));
    TreeFill fill(w->treProgramm, false);
    QTreeWidgetItem* last = nullptr;
    while (st.step()) {
        const db::Row r = st.row();
        QTreeWidgetItem* node = fill.add(nodeKey(keys::Prog, r.value(u"progID").toInt()), keys::Subp,
                                         r.value(u"subID").toInt(), text(r, u"description"), 21);
        // Each passage is selected as it is added, which opens its programme.
        revealParents(node);
        if (node)
            last = node;
    }
    if (last)
        w->treProgramm->setCurrentItem(last);
}

void LoadDurch(qint64 progID)
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    // The weapon categories first, then the shooter-type categories, each by name.
    db::Statement st = conn().prepare(QStringLiteral(
        "SELECT durch.durchID, durch.progID, durch.kategorieID, durch.zwingend, kategorie.kategorie, "
        "kategorie.schtyp FROM kategorie INNER JOIN durch ON kategorie.KategorieID = durch.kategorieID "
        "WHERE (? = 0 OR durch.progID = ?) "
        "ORDER BY kategorie.schtyp <> 0, kategorie.kategorie COLLATE VANTREL_SORT"));
    st.bindAll({progID, progID});
    TreeFill fill(w->treProgramm, false);
    while (st.step()) {
        const db::Row r = st.row();
        const QString name = text(r, u"kategorie");
        fill.add(nodeKey(keys::Prog, r.value(u"progID").toInt()), keys::Kate, r.value(u"durchID").toInt(),
                 r.value(u"schtyp").toBool() ? name : QStringLiteral("Catégorie d'armes ") + name, 3);
    }
}

void LoadKranz(qint64 progID)
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    // A crown row shows only where its programme uses its weapon category.
    db::Statement st = conn().prepare(QStringLiteral(
        "SELECT kranz.kranzID, kranz.progID, kranz.kategorieID, kranz.alterID, altersstufen.von, "
        "altersstufen.kurz, durch.durchID "
        "FROM (altersstufen INNER JOIN kranz ON altersstufen.alterID = kranz.alterID) "
        "INNER JOIN durch ON kranz.kategorieID = durch.kategorieID AND kranz.progID = durch.progID "
        "WHERE (? = 0 OR kranz.progID = ?) ORDER BY altersstufen.von"));
    st.bindAll({progID, progID});
    TreeFill fill(w->treProgramm, false);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add(nodeKey(keys::Kate, r.value(u"durchID").toInt()), keys::Kran, r.value(u"kranzID").toInt(),
                 QStringLiteral("Distinction catégorie d'âge ") + text(r, u"kurz"), 16);
    }
}

void LoadLinkPflicht(qint64 progID)
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    db::Statement st = conn().prepare(QStringLiteral(
        "SELECT linkPflicht.linkID, linkPflicht.progID, linkPflicht.ligaID, linkPflicht.pflichtid, "
        "liga.description AS liga, profilPflicht.description AS profil "
        "FROM profilPflicht INNER JOIN (liga INNER JOIN linkPflicht ON liga.ligaID = linkPflicht.ligaID) "
        "ON profilPflicht.pflichtid = linkPflicht.pflichtid "
        "WHERE linkPflicht.progID = ? ORDER BY liga.description COLLATE VANTREL_SORT"));
    st.bindAll({progID});
    w->lstPflicht->clear();
    ListFill fill(w->lstPflicht, 21);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add({text(r, u"liga"), text(r, u"profil")}, r.value(u"linkID").toInt());
    }
    fill.finish(false);
}

void LoadMinPflicht(qint64 progID)
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    db::Statement st = conn().prepare(QStringLiteral(
        "SELECT minpflicht.minID, minpflicht.progID, minpflicht.ligaID, minpflicht.anzahl, liga.description "
        "FROM liga INNER JOIN minpflicht ON liga.ligaID = minpflicht.ligaID "
        "WHERE minpflicht.progID = ? ORDER BY liga.description COLLATE VANTREL_SORT"));
    st.bindAll({progID});
    w->lstLiga->clear();
    ListFill fill(w->lstLiga, 21);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add({text(r, u"description"), text(r, u"anzahl")}, r.value(u"minID").toInt());
    }
    fill.finish();
}

// ---- page 5: evaluation profiles and payments

void LoadAuswertung()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    db::Statement st = conn().prepare(QStringLiteral(
        "SELECT auswID, description, Edit, report FROM auswertung ORDER BY description COLLATE VANTREL_SORT"));
    TreeFill fill(w->treAuswertung, true);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add({}, keys::Ausw, r.value(u"auswID").toInt(), text(r, u"description"),
                 auswImage(r.value(u"report").toInt()));
    }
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
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    db::Statement st = conn().prepare(QStringLiteral(
        "SELECT subauswertung.subID, subauswertung.auswID, subauswertung.uebungID, uebungen.description, "
        "uebungen.Datum FROM uebungen INNER JOIN subauswertung ON uebungen.uebungID = subauswertung.uebungID "
        "ORDER BY uebungen.description COLLATE VANTREL_SORT"));
    TreeFill fill(w->treAuswertung, false);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add(nodeKey(keys::Ausw, r.value(u"auswID").toInt()), keys::Suba, r.value(u"subID").toInt(),
                 text(r, u"description") + QStringLiteral(" (Date du tir: ") + birthDate(r.value(u"Datum"))
                     + QLatin1Char(')'),
                 21);
    }
}

namespace {

// Roots of the payments tree; each is selected as it is added, so the last one stays selected.
void loadPaymentRoots(const QString& sql, const QString& prefix, QStringView idField, QStringView textField,
                      int image, bool clear)
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    db::Statement st = conn().prepare(sql);
    TreeFill fill(w->treZahlung, clear);
    QTreeWidgetItem* last = nullptr;
    while (st.step()) {
        const db::Row r = st.row();
        if (QTreeWidgetItem* node = fill.add({}, prefix, r.value(idField).toInt(), text(r, textField), image))
            last = node;
    }
    if (last)
        w->treZahlung->setCurrentItem(last);
}

QString sectionCategoryLabel(qint64 kategorieID)
{
    return kategorieID == 0 ? QStringLiteral("Pas de catégorie") : QStringLiteral("Catégorie %1").arg(kategorieID);
}

} // namespace

void LoadDoppel()
{
    loadPaymentRoots(QStringLiteral("SELECT doppelID, typ, preis FROM doppel ORDER BY typ COLLATE VANTREL_SORT, preis"),
                     keys::Eins, u"doppelID", u"typ", 1, true);
}

void LoadDoppelgeld()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    db::Statement st = conn().prepare(QStringLiteral(
        "SELECT doppelgeld.geldid, doppelgeld.doppelid, doppelgeld.alterid, doppelgeld.betrag, "
        "altersstufen.kurz, altersstufen.description "
        "FROM doppelgeld INNER JOIN altersstufen ON doppelgeld.alterid = altersstufen.alterID "
        "ORDER BY altersstufen.kurz COLLATE VANTREL_SORT"));
    TreeFill fill(w->treZahlung, false);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add(nodeKey(keys::Eins, r.value(u"doppelid").toInt()), keys::Dopp, r.value(u"geldid").toInt(),
                 text(r, u"kurz") + QStringLiteral(" - ") + amount(r.value(u"betrag")), 3);
    }
}

void LoadBargaben()
{
    loadPaymentRoots(QStringLiteral("SELECT bargabenID, description, katweise FROM bargaben "
                                    "ORDER BY description COLLATE VANTREL_SORT"),
                     keys::Barg, u"bargabenID", u"description", 2, false);
}

void LoadWettkampf()
{
    loadPaymentRoots(QStringLiteral("SELECT wettkampfID, description FROM wettkampf "
                                    "ORDER BY description COLLATE VANTREL_SORT"),
                     keys::Wett, u"wettkampfID", u"description", 4, false);
}

void LoadSubBargaben()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    db::Statement st = conn().prepare(QStringLiteral(
        "SELECT subbargabenID, bargabenID, kategorieID, rang, preisgeld, apply FROM subbargaben "
        "ORDER BY bargabenID, kategorieID, rang, preisgeld"));
    TreeFill fill(w->treZahlung, false);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add(nodeKey(keys::Barg, r.value(u"bargabenID").toInt()), keys::SBar, r.value(u"subbargabenID").toInt(),
                 sectionCategoryLabel(r.value(u"kategorieID").toInt()) + QStringLiteral(" - Rang ") + text(r, u"rang")
                     + QStringLiteral(" - ") + amount(r.value(u"preisgeld")),
                 3);
    }
}

void LoadSubPunktweise()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    // Tables by points and for the special card name weapons, one by age category names age
    // categories (its gewehrID column holds an alterID): first the one kind, then the other.
    db::Statement st = conn().prepare(QStringLiteral(
        "SELECT * FROM ("
        "SELECT 0 AS art, subpunktweise.punktwID, subpunktweise.bargabenID, subpunktweise.punkte, "
        "subpunktweise.bis, gewehr.description, subpunktweise.preis "
        "FROM (subpunktweise INNER JOIN gewehr ON subpunktweise.gewehrID = gewehr.gewehrID) "
        "INNER JOIN bargaben ON subpunktweise.bargabenID = bargaben.bargabenID WHERE (bargaben.punktweise <> 0 OR bargaben.akarte <> 0) "
        "UNION ALL "
        "SELECT 1 AS art, subpunktweise.punktwID, subpunktweise.bargabenID, subpunktweise.punkte, "
        "subpunktweise.bis, altersstufen.description, subpunktweise.preis "
        "FROM (subpunktweise INNER JOIN bargaben ON subpunktweise.bargabenID = bargaben.bargabenID) "
        "INNER JOIN altersstufen ON subpunktweise.gewehrID = altersstufen.alterID WHERE bargaben.punktweise = 0 AND bargaben.akarte = 0"
        ") ORDER BY art, punkte DESC, description COLLATE VANTREL_SORT, preis DESC"));
    TreeFill fill(w->treZahlung, false);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add(nodeKey(keys::Barg, r.value(u"bargabenID").toInt()), keys::SPun, r.value(u"punktwID").toInt(),
                 QStringLiteral("Points ") + text(r, u"punkte") + QLatin1Char('-') + text(r, u"bis")
                     + QStringLiteral(" - ") + text(r, u"description") + QStringLiteral(" - ")
                     + amount(r.value(u"preis")),
                 3);
    }
}

void LoadSubWettkampf()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    db::Statement st = conn().prepare(QStringLiteral(
        "SELECT subwettkampf.subwettID, subwettkampf.auswID, auswertung.description, subwettkampf.wettkampfid "
        "FROM subwettkampf INNER JOIN auswertung ON subwettkampf.auswID = auswertung.auswID "
        "ORDER BY auswertung.description COLLATE VANTREL_SORT"));
    TreeFill fill(w->treZahlung, false);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add(nodeKey(keys::Wett, r.value(u"wettkampfid").toInt()), keys::SWet, r.value(u"subwettID").toInt(),
                 text(r, u"description"), 5);
    }
}

// ---- page 1: shooters

void LoadSchuetzen(const Query& query)
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    db::Statement st = conn().prepare(query.sql);
    st.bindAll(query.params);
    w->lstSchuetzen->clear();
    ListFill fill(w->lstSchuetzen, 6);
    // The columns are found by name once; the rows of a list of thousands are read by position.
    enum { Namen, Vorname, Ort, Geb, Description, Lizenz, LizenzNo, Sektion, B, UserID, Columns };
    static const char16_t* const names[Columns] = {u"namen", u"vorname", u"Ort", u"geb", u"description",
                                                   u"lizenz", u"lizenzNo", u"sektion", u"b", u"UserID"};
    std::array<int, Columns> at{};
    bool located = false;
    while (st.step()) {
        const db::Row r = st.row();
        if (!located) {
            for (int i = 0; i < Columns; ++i)
                at[size_t(i)] = r.indexOf(QStringView(names[i]));
            located = true;
        }
        auto field = [&](int i) { return at[size_t(i)] < 0 ? db::Value() : r.at(at[size_t(i)]); };
        const db::Value geb = field(Geb);
        fill.add({NullToText(field(Namen)) + QLatin1Char(' ') + NullToText(field(Vorname)), NullToText(field(Ort)),
                  birthDate(geb), NullToText(field(Description)), BoolToOuiNon(field(Lizenz)),
                  NullToText(field(LizenzNo)), NullToText(field(Sektion)), birthSortKey(geb), FlagToB(field(B))},
                 field(UserID).toInt());
    }
    fill.finish();
}

// ---- page 6: exercises and the groups tree

void LoadUebungen(const Query& query)
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    db::Statement st = conn().prepare(query.sql);
    st.bindAll(query.params);
    w->lstUebung->clear();
    ListFill fill(w->lstUebung, 21);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add({text(r, u"description"), text(r, u"Datum"), text(r, u"programm"), dayNumberText(r.value(u"Datum"))},
                 r.value(u"uebungID").toInt());
    }
    fill.finish();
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

    TreeFill fill(tree, true);
    QTreeWidgetItem* root = fill.addKeyed({}, keys::Prof, std::nullopt, QStringLiteral("Regroupement"), 18);
    const db::Params id{uebungID};

    auto each = [&](const char* sql, auto&& add) {
        db::Statement st = conn().prepare(QString::fromUtf8(sql));
        st.bindAll(id);
        while (st.step())
            add(st.row());
    };
    each("SELECT feldID, uebungid, Feldname FROM feld WHERE uebungid = ? ORDER BY Feldname COLLATE VANTREL_SORT",
         [&](const db::Row& r) {
             fill.add(keys::Prof, keys::Feld, r.value(u"feldID").toInt(), text(r, u"Feldname"), 20);
         });
    each("SELECT feld.uebungid, felddefinition.feldid, felddefinition.felddefid, gewehr.description "
         "FROM (feld INNER JOIN felddefinition ON feld.feldID = felddefinition.feldid) "
         "INNER JOIN gewehr ON felddefinition.gewehrid = gewehr.gewehrID "
         "WHERE feld.uebungid = ? ORDER BY gewehr.description COLLATE VANTREL_SORT",
         [&](const db::Row& r) {
             fill.add(nodeKey(keys::Feld, r.value(u"feldid").toInt()), keys::SubF, r.value(u"felddefid").toInt(),
                      text(r, u"description"), 3);
         });
    each("SELECT feld.uebungid, gruppen.gruppenid, gruppen.feldid, gruppen.gruppenname "
         "FROM feld INNER JOIN gruppen ON feld.feldID = gruppen.feldid "
         "WHERE feld.uebungid = ? ORDER BY gruppen.gruppenname COLLATE VANTREL_SORT",
         [&](const db::Row& r) {
             fill.add(nodeKey(keys::Feld, r.value(u"feldid").toInt()), keys::Grup, r.value(u"gruppenid").toInt(),
                      text(r, u"gruppenname"), 8);
         });
    each("SELECT feld.uebungid, gruppen.gruppenid, gruppendefinition.gruppendefid, schuetzen.namen, "
         "schuetzen.vorname, schuetzen.geb "
         "FROM ((feld INNER JOIN gruppen ON feld.feldID = gruppen.feldid) "
         "INNER JOIN gruppendefinition ON gruppen.gruppenid = gruppendefinition.gruppenid) "
         "INNER JOIN schuetzen ON gruppendefinition.userid = schuetzen.UserID "
         "WHERE feld.uebungid = ? "
         "ORDER BY schuetzen.namen COLLATE VANTREL_SORT, schuetzen.vorname COLLATE VANTREL_SORT, schuetzen.geb",
         [&](const db::Row& r) {
             fill.add(nodeKey(keys::Grup, r.value(u"gruppenid").toInt()), keys::SubG,
                      r.value(u"gruppendefid").toInt(),
                      text(r, u"namen") + QLatin1Char(' ') + text(r, u"vorname") + QLatin1Char(' ')
                          + birthDate(r.value(u"geb")),
                      6);
         });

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
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    db::Statement st = conn().prepare(QStringLiteral(
        "SELECT gewehr.gewehrID, gewehr.description, gewehr.faktor, gewehr.Edit, gewehr.kategorieID, "
        "kategorie.kategorie, munition.description AS munition "
        "FROM munition INNER JOIN (kategorie INNER JOIN gewehr ON kategorie.KategorieID = gewehr.kategorieID) "
        "ON munition.munID = gewehr.munID ORDER BY gewehr.description COLLATE VANTREL_SORT"));
    ListFill fill(w->lstGewehr, 21);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add({text(r, u"description"), text(r, u"kategorie"), text(r, u"faktor") + QStringLiteral(" %"),
                  text(r, u"munition")},
                 r.value(u"gewehrID").toInt());
    }
    fill.finish();
}

void LoadMunition()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    db::Statement st = conn().prepare(QStringLiteral(
        "SELECT munID, description, kaliber, preis FROM munition ORDER BY description COLLATE VANTREL_SORT"));
    ListFill fill(w->lstMunition, 21);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add({text(r, u"description"), text(r, u"kaliber"), amount(r.value(u"preis"))}, r.value(u"munID").toInt());
    }
    fill.finish();
}

// ---- page 7: sections, age categories, class tables

void LoadSektionen()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    db::Statement st = conn().prepare(QStringLiteral(
        "SELECT sektion.sektionID, sektion.description, sektion.verein, sektion.ak, liga.description AS Liga "
        "FROM liga INNER JOIN sektion ON liga.ligaID = sektion.ligaID "
        "ORDER BY sektion.description COLLATE VANTREL_SORT"));
    ListFill fill(w->lstSektion, 21);
    while (st.step()) {
        const db::Row r = st.row();
        // The category shows by its first character, the digit of "2ème catégorie".
        fill.add({text(r, u"description"), text(r, u"Liga").left(1), text(r, u"verein"), BoolToOuiNon(r.value(u"ak"))},
                 r.value(u"sektionID").toInt());
    }
    fill.finish();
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
    db::Statement st = conn().prepare(QStringLiteral(
        "SELECT alterID, description, kurz, von, bis, sortierwert, sortiertyp, pflicht, offen, Edit "
        "FROM altersstufen ORDER BY von"));
    w->lstAlter->clear();
    ListFill fill(w->lstAlter, 21);
    while (st.step()) {
        const db::Row r = st.row();
        const db::Value typ = r.value(u"sortiertyp");
        fill.add({text(r, u"description"), text(r, u"kurz"), text(r, u"von"), text(r, u"bis"), text(r, u"sortierwert"),
                  !typ.isNullOrEmpty() && typ.toInt() == 0 ? QStringLiteral("montant") : QStringLiteral("descendant"),
                  BoolToJaNein(r.value(u"pflicht")), BoolToJaNein(r.value(u"offen"))},
                 r.value(u"alterID").toInt());
    }
    fill.finish();
    SetAlterCaption();
}

namespace {

// A class-table tree: profiles as roots (the first one selected), definitions under them.
void loadProfileRoots(QTreeWidget* tree, const QString& sql, const QString& prefix, QStringView idField)
{
    db::Statement st = conn().prepare(sql);
    TreeFill fill(tree, true);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add({}, prefix, r.value(idField).toInt(), text(r, u"description"), 20);
    }
    selectNode(tree, tree->topLevelItem(0));
}

template <typename TextOf>
void loadProfileChildren(QTreeWidget* tree, const QString& sql, const QString& parentPrefix, QStringView parentField,
                         const QString& prefix, QStringView idField, TextOf textOf)
{
    db::Statement st = conn().prepare(sql);
    TreeFill fill(tree, false);
    while (st.step()) {
        const db::Row r = st.row();
        fill.add(nodeKey(parentPrefix, r.value(parentField).toInt()), prefix, r.value(idField).toInt(), textOf(r), 21);
    }
}

} // namespace

namespace mainwindow {

QString pflichtRuleText(const db::Row& r)
{
    const bool sport = r.value(u"flag").toBool();
    const bool range = r.value(u"bereich").toBool();
    QString s = sport ? (range ? QStringLiteral("Armes de sport : domaine -> ") : QStringLiteral("Armes de sport : gradation -> "))
                      : (range ? QStringLiteral("Armes d'ordonnance: domaine -> ")
                               : QStringLiteral("Armes d'ordonnance: gradation -> "));
    // A range rule fills start, ende, anzahl; a gradation rule startschritt, schritt, zusatz.
    s += text(r, u"start") + text(r, u"startschritt") + QStringLiteral(" / ") + text(r, u"ende") + text(r, u"schritt")
         + QStringLiteral(" / ") + text(r, u"anzahl") + text(r, u"zusatz");
    return s;
}

} // namespace mainwindow

void LoadProfilPflicht()
{
    if (gfrmmirel)
        loadProfileRoots(gfrmmirel->trePflicht,
                         QStringLiteral("SELECT pflichtid, description FROM profilPflicht "
                                        "ORDER BY description COLLATE VANTREL_SORT"),
                         keys::Prof, u"pflichtid");
}

void LoadSettingPflicht()
{
    if (gfrmmirel)
        loadProfileChildren(
            gfrmmirel->trePflicht,
            QStringLiteral("SELECT settingID, pflichtid, bereich, start, ende, anzahl, startschritt, zusatz, schritt, "
                           "flag FROM settingPflicht ORDER BY flag, bereich, start, startschritt"),
            keys::Prof, u"pflichtid", keys::Defi, u"settingID", pflichtRuleText);
}

void LoadSKProfil()
{
    if (gfrmmirel)
        loadProfileRoots(gfrmmirel->treSK,
                         QStringLiteral("SELECT skprofilID, description FROM skprofil "
                                        "ORDER BY description COLLATE VANTREL_SORT"),
                         keys::Skpr, u"skprofilID");
}

void LoadSKDef()
{
    if (gfrmmirel)
        loadProfileChildren(gfrmmirel->treSK,
                            QStringLiteral("SELECT sk, skdefID, skprofilID FROM skdef ORDER BY sk"), keys::Skpr,
                            u"skprofilID", keys::Sksu, u"skdefID",
                            [](const db::Row& r) { return QStringLiteral("Classe ") + text(r, u"sk"); });
}

void LoadSpezProfil()
{
    if (gfrmmirel)
        loadProfileRoots(gfrmmirel->treSKSpez,
                         QStringLiteral("SELECT spezprofilID, description FROM spezprofil "
                                        "ORDER BY description COLLATE VANTREL_SORT"),
                         keys::Bepr, u"spezprofilID");
}

void LoadSpezDef()
{
    if (gfrmmirel)
        loadProfileChildren(
            gfrmmirel->treSKSpez,
            QStringLiteral("SELECT spezdefID, spezprofilID, teilnehmer FROM spezdef ORDER BY teilnehmer"), keys::Bepr,
            u"spezprofilID", keys::Besu, u"spezdefID",
            [](const db::Row& r) { return QStringLiteral("Participants ") + text(r, u"teilnehmer"); });
}

void LoadFaktorProfil()
{
    if (gfrmmirel)
        loadProfileRoots(gfrmmirel->treFaktor,
                         QStringLiteral("SELECT faktorID, description FROM faktorprofil "
                                        "ORDER BY description COLLATE VANTREL_SORT"),
                         keys::Fapr, u"faktorID");
}

void LoadSubFaktor()
{
    if (gfrmmirel)
        loadProfileChildren(gfrmmirel->treFaktor,
                            QStringLiteral("SELECT subfaktorID, faktorID, alt, neu FROM SubFaktor ORDER BY alt"),
                            keys::Fapr, u"faktorID", keys::Fasu, u"subfaktorID", [](const db::Row& r) {
                                return QStringLiteral("Donnée d'âge: ") + text(r, u"alt")
                                       + QStringLiteral(" - Nouvelle donnée: ") + text(r, u"neu");
                            });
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
