/*
 * Carries out the exercise menu commands on the item selected in lstUebung, from editing and
 * deleting to copying, converting and recounting, and opens the property window of the programme
 * selected in treProgramm. A command takes the item's tag as the exercise id, hands the work to
 * the exercise services and tells the person the outcome. guardedExercise turns a DbError from
 * that work into a message and a false result, so that the command can stop. The windows for
 * weapons, registrations, conversion and merging are reached through gExerciseWindows, which must
 * be lent first; otherwise those commands open nothing.
 */
#include "records/ExerciseCommands.h"

#include "app/AppState.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/Lend.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StatusTexts.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/StationList.h"
#include "platform/ui/UiServices.h"
#include "records/ExerciseState.h"
#include "records/PropertyWindows.h"
#include "records/SectionCommands.h"
#include "records/clsUebung.h"
#include "records/clsZugelassen.h"
#include "records/frmKonvert.h"
#include "records/frmZusammen.h"
#include "services/ExerciseCopy.h"
#include "services/ExerciseService.h"
#include "services/ExerciseTools.h"
#include "services/OpenSheets.h"

#include <QComboBox>
#include <QTreeWidget>

using mainwindow::itemTag;
using mainwindow::selectedItem;

namespace {

// The pages of the navigation grid.
constexpr int kPageDocuments = 4;
constexpr int kPageExerciseProgrammes = 6;

QTreeWidgetItem* selectedExerciseItem()
{
    return gfrmmirel ? selectedItem(gfrmmirel->lstUebung) : nullptr;
}

// Runs a command's database work; a failure is told and leaves the data as it was.
template <typename F>
bool guardedExercise(F&& work)
{
    try {
        work();
        return true;
    } catch (const db::DbError& e) {
        // Only DbError is handled here; other exceptions pass on to the caller.
        ui::tell(e.message());
        return false;
    }
}

// The exercise windows of the records, lent while the main window lives.
class OpenExerciseWindows : public ExerciseWindows {
public:
    void zugelasseneWaffen() override { showZugelassenWaffen(); }
    void meldeliste() override { showMeldeliste(); }
    void konvert() override { showKonvert(); }
    void zusammen() override { showZusammen(); }
};

template <typename F>
void runWindow(F&& show)
{
    if (gExerciseWindows)
        show(*gExerciseWindows);
}

} // namespace

void mnuUebungAdd_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageExerciseProgrammes);
    records::openEditor(gclsUebung, qint64(-1));
}

void mnuUebungEdit_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageExerciseProgrammes);
    if (gfrmmirel->lstUebung->topLevelItemCount() == 0) {
        // An empty list has no id to offer, so the editor is opened with nullopt; a filled list
        // without a selection opens nothing.
        records::openEditor(gclsUebung, std::nullopt);
        return;
    }
    if (QTreeWidgetItem* item = selectedExerciseItem())
        records::openEditor(gclsUebung, itemTag(item));
}

// Deletes in three stages: a check for reasons to refuse, the question, then the deletion, which
// can still refuse. After a No the views are refreshed too, whereas a refusal or a database
// failure leaves at once.
void mnuUebungDel_Click()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    w->showPage(kPageExerciseProgrammes);
    QTreeWidgetItem* item = selectedExerciseItem();
    if (!item)
        return;
    const qint64 id = itemTag(item);
    db::Connection& c = *gConnection;
    bool go = false;
    // The return inside the lambda leaves only the lambda, so a refusal that was told still counts
    // as success for guardedExercise; go tells the two apart.
    const bool checked = guardedExercise([&] {
        const exercise::DeleteRefusal refusal = exercise::deleteRefusal(c, id, db::StationList::localName());
        if (refusal != exercise::DeleteRefusal::None) {
            ui::tell(exercise::deleteRefusalMessage(refusal));
            return;
        }
        go = true;
    });
    if (!checked || !go)
        return;
    YearMove year;
    if (ui::confirm(exercise::deleteQuestion(exercise::profilesTaking(c, id)))) {
        exercise::DeleteRefusal refusal = exercise::DeleteRefusal::None;
        if (!guardedExercise([&] {
                mainwindow::WaitCursor wait(true);
                refusal = exercise::deleteExercise(c, id, db::StationList::localName(), &year);
            }))
            return;
        // The deletion can still be turned down although the first check passed, as deleteExercise
        // reports a refusal of its own after the question has been answered.
        if (refusal != exercise::DeleteRefusal::None) {
            ui::tell(exercise::deleteRefusalMessage(refusal));
            return;
        }
        // Deleting a QTreeWidgetItem also takes it out of its tree, so the counts below already
        // exclude it; item must not be used from here on.
        delete item;
        // The list keeps an exercise selected while it has one.
        QTreeWidget* list = w->lstUebung;
        if (!selectedItem(list) && list->topLevelItemCount() > 0)
            records::selectItem(list, list->currentItem() ? list->currentItem() : list->topLevelItem(0));
        w->treAuswertung->clear();
        LoadAuswertung();
        LoadSubAuswertung();
    }
    // Whatever the answer, the list, the groups tree, the year filter and the states are refreshed.
    const bool empty = w->lstUebung->topLevelItemCount() == 0;
    if (empty && w->cboJahr->count() > 0)
        w->cboJahr->setCurrentIndex(0);
    MenuStateUebung();
    // Counted again instead of using empty, because the year filter may have been set in between
    // and can change what the list shows.
    if (w->lstUebung->topLevelItemCount() == 0) {
        w->treGruppen->clear();
        MenuStateGruppen();
    } else {
        lstUebung_ItemClick();
    }
    LoadJahre();
    if (w->lstUebung->topLevelItemCount() == 0)
        ShowStatusUebung();
    // After a No, year still has its default value, as only deleteExercise is given it to fill in.
    takeShootingYear(year);
}

void mnuUebungProp_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageExerciseProgrammes);
    if (QTreeWidgetItem* item = selectedExerciseItem())
        guardedExercise([&] { showExerciseProperties(itemTag(item)); });
}

void mnuUebungWaffen_Click()
{
    if (selectedExerciseItem())
        runWindow([](ExerciseWindows& w) { w.zugelasseneWaffen(); });
}

// The copy is made first and shown afterwards: exerciseSaved and the status text run only once
// copyExercise has returned a saved result with the new id. A refusal or a DbError leaves the
// views untouched.
void mnuSchiessCopy_Click()
{
    QTreeWidgetItem* item = selectedExerciseItem();
    if (!item)
        return;
    const qint64 source = itemTag(item);
    qint64 id = -1;
    YearMove year;
    {
        // The enclosing block bounds the wait cursor, which ends before the views are updated; id
        // and year are declared outside so that they outlive it.
        mainwindow::WaitCursor wait(true);
        try {
            const SaveResult r = exercise::copyExercise(*gConnection, source, ui::Ui().now(), &year);
            if (!r.saved()) {
                // The editor's rules refused the copy: nothing was written, the source stays selected.
                ui::Ui().beep();
                ui::tell(r.text());
                return;
            }
            id = r.id;
        } catch (const db::DbError& e) {
            ui::tell(e.message());
            return;
        }
    }
    guardedExercise([&] {
        exerciseSaved(true, id, year);
        ShowStatusUebung();
    });
}

void mnuSchiessKonv_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageExerciseProgrammes);
    QTreeWidgetItem* item = selectedExerciseItem();
    if (!item)
        return;
    exercise::ConvertRefusal refusal = exercise::ConvertRefusal::None;
    // There are two separate stops: a failed check has already been told by guardedExercise, while
    // a refusal found by a working check is told below.
    if (!guardedExercise([&] { refusal = exercise::convertRefusal(*gConnection, itemTag(item)); }))
        return;
    if (refusal != exercise::ConvertRefusal::None) {
        ui::tell(exercise::convertRefusalMessage(refusal));
        return;
    }
    runWindow([](ExerciseWindows& w) { w.konvert(); });
}

void mnuSchiessMeldung_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageExerciseProgrammes);
    if (selectedExerciseItem())
        runWindow([](ExerciseWindows& w) { w.meldeliste(); });
}

void mnuSchiessZusammen_Click()
{
    if (selectedExerciseItem())
        runWindow([](ExerciseWindows& w) { w.zusammen(); });
}

void mnuSchiessFigur_Click()
{
    QTreeWidgetItem* item = selectedExerciseItem();
    if (!item)
        return;
    bool done = false;
    // A false done is not a database error: the call worked but did not recount, and the person is
    // told that a detail profile is needed.
    if (!guardedExercise([&] { done = exercise::recountFigures(*gConnection, itemTag(item)); }))
        return;
    ui::tell(done ? QStringLiteral("Compte des manequins touchés effectué avec succès!")
                : QStringLiteral("Le calcul automatique des manequins touchés n'est possible qu'avec des profils de détail!"));
}

void mnuSchiessWunsch_Click()
{
    QTreeWidgetItem* item = selectedExerciseItem();
    if (!item)
        return;
    // Text and id are read before any dialog opens, so the question and the final message name the
    // exercise whose results are deleted.
    const QString text = item->text(0);
    const qint64 id = itemTag(item);
    const QString ownStation = db::StationList::localName();
    // As the exercise's delete: another station's open sheet would write its rows back when saved.
    const QString sheetOpen = exercise::deleteRefusalMessage(exercise::DeleteRefusal::SheetOpen);
    bool open = false;
    // Checked before the question so that nobody is asked in vain; deleteResults gets the station
    // name too, and its false result is told as the same open sheet.
    if (!guardedExercise([&] { open = opensheets::exerciseSheetOpen(*gConnection, {id}, ownStation); }))
        return;
    if (open) {
        ui::tell(sheetOpen);
        return;
    }
    if (!ui::confirm(QStringLiteral("Etes-vous tout à fait sûr que vous voulez supprimer tous les résultats du ") + text
                 + QStringLiteral("?")))
        return;
    bool deleted = false;
    bool done = false;
    {
        mainwindow::WaitCursor wait;
        done = guardedExercise([&] { deleted = exercise::deleteResults(*gConnection, id, ownStation); });
    }
    if (done)
        ui::tell(deleted ? QStringLiteral("Tous les résultats dans le profil de tir a ") + text + QStringLiteral(" ont été supprimés!")
                         : sheetOpen);
}

void mnuSchiessTeilnehmer_Click()
{
    // Needs neither a selection nor the main window, because updateParticipantAverages takes
    // nothing but the connection.
    if (!gConnection)
        return;
    if (!ui::confirm(QStringLiteral("Est-il sûr que vous voulez mettre la moyenne de participant à jour?\r\n"
                                "N'exporter que si la cause de tirer a été saisie complètement!")))
        return;
    bool done = false;
    {
        mainwindow::WaitCursor wait(true);
        done = guardedExercise([] { exercise::updateParticipantAverages(*gConnection); });
    }
    if (done)
        ui::tell(QStringLiteral("La moyenne de participant a été mise à jour avec succès!"));
}

void mnuProgProp_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageDocuments);
    // From the selected node the loop below climbs until it meets a Prog node; without a selection
    // or such an ancestor, node ends null and nothing opens.
    QTreeWidgetItem* node = selectedItem(gfrmmirel->treProgramm);
    // The programme of a passage (or deeper) node is the node above it.
    while (node && mainwindow::nodeKind(node) != mainwindow::keys::Prog)
        node = node->parent();
    if (node)
        guardedExercise([&] { showProgrammeProperties(itemTag(node)); });
}

void lendExerciseWindows(frmmirel& w)
{
    mainwindow::lendWhileWindowLives<OpenExerciseWindows>(w, gExerciseWindows);
}
