#include "records/AuswertungCommands.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StatusTexts.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/AuswertungState.h"
#include "records/clsAuswertung.h"
#include "records/clsRang.h"
#include "records/clsSubAuswertung.h"

#include <QTreeWidget>

using mainwindow::itemTag;
using mainwindow::nodeKind;
using mainwindow::selectedItem;

namespace {

// The evaluation page in view; the tree, or null without a main window.
QTreeWidget* evaluationPage()
{
    if (!gfrmmirel)
        return nullptr;
    gfrmmirel->showPage(kPageAuswertung);
    return gfrmmirel->treAuswertung;
}

// The profile node of a node: itself, or the profile an exercise node lies under.
QTreeWidgetItem* profileNode(QTreeWidgetItem* node)
{
    if (node && nodeKind(node) != mainwindow::keys::Ausw)
        return node->parent();
    return node;
}

// Creates the record class into its current-instance variable, lets `prepare` give it what it
// works on, positions it (an id, -1 for a new record; none: the first row) and shows its dialog.
template <typename T, typename Prepare>
void openAuswertungEditor(std::shared_ptr<T>& current, std::optional<qint64> id, Prepare prepare)
{
    std::shared_ptr<T> record = records::createCurrent(current);
    if (!record)
        return;
    prepare(*record);
    if (id)
        record->Finden(*id);
    else
        record->Display();
    if (!record->usable()) {
        record->release();
        return;
    }
    records::execModal(record->form());
}

void openProfile(std::optional<qint64> id)
{
    openAuswertungEditor(gclsAuswertung, id, [](clsAuswertung&) {});
}

void openExercise(qint64 profile, qint64 id)
{
    openAuswertungEditor(gclsSubAuswertung, id, [profile](clsSubAuswertung& r) { r.setParentProfile(profile); });
}

bool usedByCompetition(qint64 auswID)
{
    return gConnection->queryOne(QStringLiteral("SELECT auswID FROM subwettkampf WHERE auswID = ? LIMIT 1"), {auswID})
        .has_value();
}

// Deletes a profile with its exercises and its ranking rules; the competition check is made
// again inside the transaction, so a competition linked meanwhile keeps the profile. True when
// the rows are gone.
bool deleteProfile(qint64 auswID)
{
    const QString refused = S("Impossible de supprimer. Relié au tableau d'évaluation de concours!");
    if (usedByCompetition(auswID)) {
        ui::tell(refused);
        return false;
    }
    if (ui::Ui().msgBox(S("Supprimer profil d'évaluation y. c. évaluations Sub?"), ui::Icon::Question,
                        ui::Buttons::YesNo, ui::Answer::Yes, ui::kAppTitle)
        != ui::Answer::Yes)
        return false;
    db::Transaction tx(*gConnection);
    if (usedByCompetition(auswID)) {
        tx.rollback();
        ui::tell(refused);
        return false;
    }
    gConnection->execute(QStringLiteral("DELETE FROM rangprofil WHERE auswID = ?"), {auswID});
    gConnection->execute(QStringLiteral("DELETE FROM subauswertung WHERE auswID = ?"), {auswID});
    gConnection->execute(QStringLiteral("DELETE FROM auswertung WHERE auswID = ?"), {auswID});
    tx.commit();
    return true;
}

} // namespace

void mnuAuswertungAdd_Click()
{
    if (!evaluationPage())
        return;
    openProfile(qint64(-1));
}

void mnuAuswertungAddAus_Click()
{
    QTreeWidget* tree = evaluationPage();
    if (!tree || tree->topLevelItemCount() == 0)
        return;
    if (QTreeWidgetItem* profile = profileNode(selectedItem(tree)))
        openExercise(itemTag(profile), -1);
}

void mnuAuswertungEdit_Click()
{
    QTreeWidget* tree = evaluationPage();
    if (!tree)
        return;
    if (tree->topLevelItemCount() == 0) {
        // No profile yet: the dialog shows a new one.
        openProfile(std::nullopt);
        return;
    }
    QTreeWidgetItem* node = selectedItem(tree);
    if (!node)
        return;
    if (nodeKind(node) == mainwindow::keys::Ausw) {
        openProfile(itemTag(node));
    } else if (QTreeWidgetItem* profile = profileNode(node)) {
        openExercise(itemTag(profile), itemTag(node));
    }
}

void mnuAuswertungRang_Click()
{
    QTreeWidget* tree = evaluationPage();
    if (!tree)
        return;
    QTreeWidgetItem* profile = profileNode(selectedItem(tree));
    if (!profile)
        return;
    const qint64 id = itemTag(profile);
    const QString name = profile->text(0);
    openAuswertungEditor(gclsRang, id, [id, name](clsRang& r) { r.setProfile(id, name); });
}

void mnuAuswertungDel_Click()
{
    QTreeWidget* tree = evaluationPage();
    if (!tree)
        return;
    if (QTreeWidgetItem* node = selectedItem(tree)) {
        try {
            if (nodeKind(node) == mainwindow::keys::Ausw) {
                if (deleteProfile(itemTag(node)))
                    delete node;
            } else {
                gConnection->execute(QStringLiteral("DELETE FROM subauswertung WHERE subID = ?"), {itemTag(node)});
                delete node;
            }
        } catch (const db::DbError& e) {
            ui::tell(e.message());
        }
    }
    MenuStateAuswertung();
    if (tree->topLevelItemCount() == 0)
        ShowStatusAuswertung();
}
