/*
 * Runs the commands of the group tree: they read the selected node of treGruppen, decide by its
 * kind and open an editor, a dialog or a groups service on the id in the node's tag. When
 * something is deleted, the database goes first and the tree follows, either by dropping the one
 * node or by loading the groups again. MenuStateGruppen comes after such a change so that the
 * menus fit the new tree. The two dialogs read the selection while they are being constructed, so
 * the commands check it first and then run them modally.
 */
#include "records/GroupCommands.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StandblattGuard.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/GroupState.h"
#include "records/clsFeld.h"
#include "records/clsGruppe.h"
#include "services/GroupStructure.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

using records::execModal;
using records::openEditor;
using records::openExisting;
using records::selectItem;
using mainwindow::keys::Feld;
using mainwindow::keys::Grup;
using mainwindow::keys::Prof;
using mainwindow::keys::SubF;
using mainwindow::keys::SubG;

namespace {

constexpr int kPageProgrammes = 6;

void showProgrammesPage()
{
    if (gfrmmirel)
        gfrmmirel->showPage(kPageProgrammes);
}

bool confirmQuestion(const QString& text)
{
    return ui::Ui().msgBox(text, ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes;
}

// Gives 0 without a main window as well, so the commands that ask for at least one node then open
// no editor.
int nodeCount()
{
    return gfrmmirel ? mainwindow::itemCount(gfrmmirel->treGruppen) : 0;
}

// A failing statement is told, and the tree stays as it was.
template <typename F>
bool guardedGroup(F&& f)
{
    try {
        f();
        return true;
    } catch (const db::DbError& e) {
        ui::tell(e.message());
        return false;
    }
}

// Call this only after the database deletion has succeeded. Deleting the item takes it and its
// children out of the tree, so the menu state must be worked out afterwards and the caller's node
// pointer is dead.
void removeSelectedNode(QTreeWidgetItem* node)
{
    delete node;
    MenuStateGruppen();
}

const QString kInUseTail = QStringLiteral("Feuilles de stand disponibles pour tireurs,\r\nfaisant partie d'un groupe et qui\r\nont tiré avec ce genre d'arme!");

} // namespace

// Collects the nodes in tree order, sorts them by addedOrder and returns their texts; selected
// receives the current node's index in that order. If the tree shows A, C, B, added as 1, 3 and 2,
// the result is A, B, C, and with B current the index is 1.
QStringList groupNodesInAddedOrder(int* selected)
{
    QStringList texts;
    // Set before the window check, so the caller gets -1 both without a main window and without a
    // selected node.
    if (selected)
        *selected = -1;
    if (!gfrmmirel)
        return texts;
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(gfrmmirel->treGruppen); *it; ++it)
        nodes.push_back(*it);
    // The stable sort keeps nodes of equal addedOrder in tree order. mnuGruppeSearch_Click repeats
    // this sort and relies on getting the same sequence.
    std::stable_sort(nodes.begin(), nodes.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return mainwindow::addedOrder(a) < mainwindow::addedOrder(b);
    });
    const QTreeWidgetItem* current = selectedGroupNode();
    for (size_t i = 0; i < nodes.size(); ++i) {
        texts << nodes[i]->text(0);
        if (nodes[i] == current && selected)
            *selected = int(i);
    }
    return texts;
}

// The node's kind picks the record class whose editor opens; a Prof node matches no branch, so
// nothing opens for it.
void mnuGruppeEdit_Click()
{
    showProgrammesPage();
    QTreeWidgetItem* node = selectedGroupNode();
    if (!node)
        return;
    const QString kind = mainwindow::nodeKind(node);
    const qint64 id = mainwindow::itemTag(node);
    if (kind == Feld)
        openExisting(gclsFeld, id);
    else if (kind == SubF) {
        // A weapon in use is turned away before its editor opens, with the same explanation that
        // mnuGruppeDel_Click gives when it cannot delete one.
        if (groups::weaponInUse(*gConnection, id)) {
            ui::tell(QStringLiteral("Ne peut pas être traité!") + kCrLf + kInUseTail);
            return;
        }
        openExisting(gclsFelddef, id);
    } else if (kind == Grup)
        openExisting(gclsGruppe, id);
    else if (kind == SubG)
        openExisting(gclsGruppendef, id);
}

// A field can be added to an empty tree, so no node count is asked here, unlike for a weapon or a
// group.
void mnuGruppeFeldAdd_Click()
{
    showProgrammesPage();
    openEditor(gclsFeld, -1);
}

void mnuGruppeWaffeAdd_Click()
{
    showProgrammesPage();
    if (nodeCount() > 0)
        openEditor(gclsFelddef, -1);
}

void mnuGruppeGrpAdd_Click()
{
    showProgrammesPage();
    if (nodeCount() > 0)
        openEditor(gclsGruppe, -1);
}

void mnuGruppeSchuetzeAdd_Click()
{
    showProgrammesPage();
    const QTreeWidgetItem* node = selectedGroupNode();
    const groups::NodeContext ctx = groupNodeContext(node);
    // A group id of 0 means that the selected node does not lie in a group, so there is nothing a
    // member could be added to.
    if (!node || ctx.group == 0)
        return;
    // Asked before the editor opens, so that nobody fills in a member for whom the group has no
    // room.
    if (groups::groupIsFull(*gConnection, currentGroupExercise(), ctx.field, ctx.group)) {
        ui::tell(groups::kGroupFull);
        return;
    }
    if (nodeCount() > 0)
        openEditor(gclsGruppendef, -1);
}

void mnuGruppeMove_Click()
{
    showProgrammesPage();
    // frmGruppeMove takes its group from the same selection, so this check ensures that the dialog
    // starts with a real group id.
    if (groupNodeContext(selectedGroupNode()).group == 0)
        return;
    frmGruppeMove dialog(gfrmmirel);
    execModal(dialog);
}

void mnuGruppeCopy_Click()
{
    const QTreeWidgetItem* node = selectedGroupNode();
    if (!node)
        return;
    // With another node selected the whole exercise is the target, and it must not have fields
    // yet; one row is enough to know. A selected Feld node skips the check, because there the copy
    // replaces just that field.
    if (mainwindow::nodeKind(node) != Feld
        && gConnection->queryOne(QStringLiteral("SELECT feldID FROM feld WHERE uebungid = ? LIMIT 1"), {currentGroupExercise()})) {
        ui::tell(groups::kTargetHasFields);
        return;
    }
    frmCopyGruppe dialog(gfrmmirel);
    execModal(dialog);
}

// Starts result entry for the selected group member after a chain of checks: a SubG node, an
// exercise, an age category for the member and an exercise that accepts entries. The first check
// that fails ends the command, and those after the node check say why.
void mnuGruppeStand_Click()
{
    if (!gfrmmirel)
        return;
    const QTreeWidgetItem* node = selectedGroupNode();
    if (mainwindow::nodeKind(node) != SubG)
        return;
    if (gfrmmirel->lstUebung->topLevelItemCount() == 0 || currentGroupExercise() == 0) {
        ui::tell(QStringLiteral("Pas de programme de tir disponible!"));
        return;
    }
    const db::Value user = gConnection->scalar(QStringLiteral("SELECT userid FROM gruppendefinition WHERE gruppendefid = ?"),
                                               {mainwindow::itemTag(node)});
    // Uses the user id found by the query before it: the tree node knows only the membership, and
    // the age category belongs to the person.
    const db::Value age = gConnection->scalar(QStringLiteral("SELECT alterskatid FROM schuetzen WHERE UserID = ?"), {user});
    // Null and 0 both count as having no age category.
    if (age.isNullOrEmpty() || age.toInt() == 0) {
        ui::tell(QStringLiteral("Saisie de résultat pas possible, puisque les contacteurs aucune catégorie d'âges n'a. Année de naissance examiner!"));
        return;
    }
    const db::Value refused
        = gConnection->scalar(QStringLiteral("SELECT verweigern FROM uebungen WHERE uebungID = ?"), {currentGroupExercise()});
    if (!refused.isNullOrEmpty() && refused.toInt() != 0) {
        ui::tell(QStringLiteral("Aucune saisie n'est possible dans ce programme de tir!"));
        return;
    }
    gEingabeGruppe = true;
    LockStandblatt();
    // LockStandblatt returns nothing that is used here; its outcome is read from
    // gStandblattGesperrt, and entry starts only while that is false.
    if (!gStandblattGesperrt)
        StartEingabe();
}

// Each kind of node has its own deletion. Fields, whole groups and the clearing of empty groups
// ask first, while a weapon or a single member is deleted without a question. The node leaves the
// tree only when the service call has gone through.
void mnuGruppeDel_Click()
{
    showProgrammesPage();
    QTreeWidgetItem* node = selectedGroupNode();
    if (!node)
        return;
    const QString kind = mainwindow::nodeKind(node);
    const qint64 id = mainwindow::itemTag(node);
    db::Connection& c = *gConnection;
    if (kind == Feld) {
        // Looked up first so that a field needed by an evaluation profile is refused before the
        // question. deleteFieldTree can still return false afterwards, which is told in the same
        // words.
        if (c.queryOne(QStringLiteral("SELECT feldid FROM subauswertung WHERE feldid = ? LIMIT 1"), {id})) {
            ui::tell(QStringLiteral("Ne peut pas être supprimé. Le champ est nécessaire dans le profil d'évaluation!"));
            return;
        }
        if (!confirmQuestion(QStringLiteral("La structure du champ sera entièrement supprimée!") + kCrLf + QStringLiteral("Supprimer quand-même?")))
            return;
        bool deleted = false;
        if (!guardedGroup([&] { deleted = groups::deleteFieldTree(c, id); }))
            return;
        if (!deleted) {
            ui::tell(QStringLiteral("Ne peut pas être supprimé. Le champ est nécessaire dans le profil d'évaluation!"));
            return;
        }
        removeSelectedNode(node);
    } else if (kind == SubF) {
        bool deleted = false;
        if (!guardedGroup([&] { deleted = groups::deleteWeapon(c, id); }))
            return;
        // False means that the weapon was kept because it is in use, not that a statement failed;
        // guardedGroup has already dealt with a failure.
        if (!deleted) {
            ui::tell(QStringLiteral("Ne peut pas être supprimé!") + kCrLf + kInUseTail);
            return;
        }
        removeSelectedNode(node);
    } else if (kind == Grup) {
        if (!confirmQuestion(QStringLiteral("Le groupe entier sera supprimé!") + kCrLf + QStringLiteral("Supprimer quand-même?")))
            return;
        if (guardedGroup([&] { groups::deleteGroup(c, id); }))
            removeSelectedNode(node);
    } else if (kind == SubG) {
        if (guardedGroup([&] { groups::deleteMember(c, id); }))
            removeSelectedNode(node);
    } else if (kind == Prof) {
        if (!confirmQuestion(QStringLiteral("Tous les groupes sans tireurs sont supprimés!") + kCrLf + QStringLiteral("Régler vraiment?")))
            return;
        // Works on the whole exercise, so any number of groups may vanish; the tree is therefore
        // cleared and filled again instead of dropping single nodes.
        if (!guardedGroup([&] { groups::removeEmptyGroups(c, currentGroupExercise()); }))
            return;
        gfrmmirel->treGruppen->clear();
        // gAktUebungID notes the exercise whose groups are loaded, as frmCopyGruppe sets it after
        // LoadGruppen. It is put to -1 before the click handler runs because the tree has just
        // been emptied.
        gAktUebungID = -1;
        lstUebung_ItemClick();
        MenuStateGruppen();
    }
}

void mnuGruppeSearch_Click()
{
    showProgrammesPage();
    if (!gfrmmirel)
        return;
    const QString term = gfrmmirel->txtSearchGruppe->text();
    if (term.isEmpty()) {
        ui::tell(QStringLiteral("Entrer la notion de recherche!"));
        return;
    }
    // The node pointers must be in exactly the order of the texts from groupNodesInAddedOrder,
    // because the index that searchNodes finds in the texts is used on this vector. Changing one
    // sort without the other would select the wrong node.
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(gfrmmirel->treGruppen); *it; ++it)
        nodes.push_back(*it);
    std::stable_sort(nodes.begin(), nodes.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return mainwindow::addedOrder(a) < mainwindow::addedOrder(b);
    });
    int selected = -1;
    const QStringList texts = groupNodesInAddedOrder(&selected);
    const int found = groups::searchNodes(texts, selected, term);
    // A negative index means no match, so it must be caught before it is converted to size_t
    // below.
    if (found < 0) {
        ui::tell(QStringLiteral("Pas d'élément trouvé!"));
        return;
    }
    selectItem(gfrmmirel->treGruppen, nodes[size_t(found)]);
    gfrmmirel->treGruppen->scrollToItem(nodes[size_t(found)]);
}

// ---- frmGruppeMove ------------------------------------------------------------------------------

frmGruppeMove::frmGruppeMove(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGruppeMove"));
    setWindowTitle(QStringLiteral("Déplacer groupe"));
    auto* frame = new QGroupBox(QStringLiteral("Déplacer"), this);
    cboFeld = new QComboBox(frame);
    cboFeld->setObjectName(QStringLiteral("cboFeld"));
    auto* fl = new QVBoxLayout(frame);
    fl->addWidget(new QLabel(QStringLiteral("Déplacer par champ"), frame));
    fl->addWidget(cboFeld);
    cmdVerschieben = new QPushButton(QStringLiteral("&Déplacer"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    // In a QDialog an auto-default button takes over the Enter key while it has the focus;
    // switching this off keeps Enter on cmdVerschieben.
    cmdCancel->setAutoDefault(false);
    cmdVerschieben->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdVerschieben);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    connect(cmdVerschieben, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdVerschieben_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdCancel_Click(); }));
    // Comes last because it fills cboFeld, which must exist by then.
    Form_Load();
}

// Remembers the selected group and its field, then offers the other fields of the exercise. With
// fields 3, 5 and 8 and a group in field 5, the list holds 3 and 8.
void frmGruppeMove::Form_Load()
{
    const groups::NodeContext ctx = groupNodeContext(selectedGroupNode());
    m_group = ctx.group;
    m_field = ctx.field;
    cboFeld->clear();
    for (const db::Row& r : gConnection->query(QStringLiteral("SELECT feldID, Feldname FROM feld WHERE feldID <> ? AND uebungid = ? ORDER BY feldID"),
                                               {m_field, currentGroupExercise()}))
        cboFeld->addItem(NullToText(r.at(1)), QVariant(qlonglong(r.at(0).toInt())));
    // Qt makes the first entry added to an empty combo box current, so the choice is taken back;
    // otherwise the first field would pass as a chosen target.
    cboFeld->setCurrentIndex(-1);
}

// Without a target the dialog stays open; once one is chosen it closes whatever the outcome. An
// empty problem list means that the group was moved.
void frmGruppeMove::cmdVerschieben_Click()
{
    // No target, no move.
    if (cboFeld->currentIndex() < 0) {
        ui::tell(QStringLiteral("Veuillez choisir un champ!"));
        return;
    }
    const qint64 target = cboFeld->currentData().toLongLong();
    const qint64 exercise = currentGroupExercise();
    QStringList problems;
    if (!guardedGroup([&] { problems = groups::moveGroup(*gConnection, exercise, m_group, target); })) {
        accept();
        return;
    }
    if (!problems.isEmpty()) {
        ui::tell(QStringLiteral("Pas possible de déplacer!") + kCrLf + kCrLf + problems.join(kCrLf) + kCrLf);
    } else {
        // The group now hangs below another field, so the tree is loaded anew for the exercise.
        LoadGruppen(exercise);
        MenuStateGruppen();
    }
    accept();
}

void frmGruppeMove::cmdCancel_Click()
{
    reject();
}

// ---- frmCopyGruppe ------------------------------------------------------------------------------

frmCopyGruppe::frmCopyGruppe(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCopyGruppe"));
    setWindowTitle(QStringLiteral("Copie des groupes"));
    auto* frame = new QGroupBox(QStringLiteral("Selection"), this);
    cboUebung = new QComboBox(frame);
    cboUebung->setObjectName(QStringLiteral("cboUebung"));
    auto* fl = new QVBoxLayout(frame);
    fl->addWidget(new QLabel(QStringLiteral("Copie de l'exercice"), frame));
    fl->addWidget(cboUebung);
    cmdKopieren = new QPushButton(QStringLiteral("&Copier"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setAutoDefault(false);
    cmdKopieren->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdKopieren);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    connect(cmdKopieren, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdKopieren_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdCancel_Click(); }));
    Form_Load();
}

// The selected node decides the mode: a Feld node becomes the target field and the list offers
// single fields, otherwise the target stays 0 and the list offers whole exercises.
void frmCopyGruppe::Form_Load()
{
    const QTreeWidgetItem* node = selectedGroupNode();
    m_targetField = mainwindow::nodeKind(node) == Feld ? mainwindow::itemTag(node) : 0;
    cboUebung->clear();
    if (fieldMode()) {
        // The inner join leaves out fields without a felddefinition row, and the grouping merges
        // the joined rows: a field with three definitions appears once.
        for (const db::Row& r : gConnection->query(QStringLiteral(
                 "SELECT feld.feldID, uebungen.description, feld.Feldname FROM uebungen INNER JOIN (feld INNER JOIN felddefinition "
                 "ON feld.feldID = felddefinition.feldid) ON uebungen.uebungID = feld.uebungid "
                 "GROUP BY feld.feldID, uebungen.description, feld.Feldname "
                 "ORDER BY uebungen.description COLLATE VANTREL_SORT, feld.Feldname COLLATE VANTREL_SORT")))
            cboUebung->addItem(NullToText(r.at(1)) + QLatin1Char('/') + NullToText(r.at(2)), QVariant(qlonglong(r.at(0).toInt())));
    } else {
        // Only exercises that have a field can be a source, and the grouping lists an exercise
        // with several fields once.
        for (const db::Row& r : gConnection->query(QStringLiteral(
                 "SELECT uebungen.uebungID, uebungen.description, uebungen.Datum FROM uebungen INNER JOIN feld "
                 "ON uebungen.uebungID = feld.uebungid GROUP BY uebungen.uebungID, uebungen.description, uebungen.Datum "
                 "ORDER BY uebungen.description COLLATE VANTREL_SORT"))) {
            const QDateTime d = r.at(2).toDateTime();
            cboUebung->addItem(NullToText(r.at(1)) + QLatin1Char(' ') + (d.isValid() ? ShortDate(d.date()) : QString()),
                               QVariant(qlonglong(r.at(0).toInt())));
        }
    }
    cboUebung->setCurrentIndex(-1);
}

// The chosen entry's data is a field id in field mode and an exercise id otherwise, so source must
// be read together with the mode.
void frmCopyGruppe::cmdKopieren_Click()
{
    if (cboUebung->currentIndex() < 0) {
        ui::tell(QStringLiteral("Aucun programme de tir choisi!"));
        return;
    }
    const qint64 source = cboUebung->currentData().toLongLong();
    const qint64 exercise = currentGroupExercise();
    QString refusal;
    if (fieldMode()) {
        // A field cannot be copied onto itself, since the copy replaces the target field that it
        // would be reading from.
        if (source == m_targetField)
            refusal = groups::kCopyOntoItself;
        else if (confirmQuestion(QStringLiteral("Respect : Le champ entier est remplacé. remplacer vraiment?")))
            guardedGroup([&] { refusal = groups::copyField(*gConnection, source, m_targetField); });
    } else {
        guardedGroup([&] { refusal = groups::copyExerciseGroups(*gConnection, source, exercise); });
    }
    // An empty text covers a copy that was made, a No to the question and a failure that
    // guardedGroup has already told.
    if (!refusal.isEmpty())
        ui::tell(refusal);
    // The groups are loaded again whatever the outcome, and gAktUebungID is set afterwards to the
    // exercise that the tree now shows.
    if (gfrmmirel && gfrmmirel->lstUebung->topLevelItemCount() > 0) {
        LoadGruppen(exercise);
        MenuStateGruppen();
        gAktUebungID = long(exercise);
    }
    accept();
}

void frmCopyGruppe::cmdCancel_Click()
{
    reject();
}
