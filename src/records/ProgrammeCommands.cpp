/*
 * Carries out the add, edit and delete commands for scoring profiles, programmes and passages.
 * Each command needs the main window, brings its page to the front and then works from the
 * selected node, whose tag is the record's database key. Adding and editing go through the shared
 * editor pointers, while deleting goes through one checked routine that runs SQL directly. Tree
 * nodes are removed only after that routine reports success, so the display does not run ahead of
 * the database.
 */
#include "records/ProgrammeCommands.h"

#include "app/AppState.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeHandling.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/ProgrammeState.h"
#include "records/clsProgramm.h"
#include "records/clsSubProgramm.h"
#include "records/clsWertung.h"

#include <QTreeWidget>

using mainwindow::itemTag;
using mainwindow::nodeKind;
using mainwindow::selectedItem;

namespace {

// The pages of the navigation grid.
constexpr int kPageWertung = 3;

const QString kRefusedInUse = QStringLiteral("Suppression impossible!\r\nDes programmes de tir sont en liaison avec ce profil!");

// The statement needs exactly one placeholder, which takes the id. Only the presence of a row
// counts, not its content. Database errors are left to the caller's catch.
bool storedRowExists(const QString& sql, qint64 id)
{
    return gConnection->queryOne(sql, {id}).has_value();
}

// A delete by reference check, question and statements. The check is made again inside the
// transaction that deletes, so a reference added meanwhile by another station refuses the delete.
// True when the rows are gone.
bool checkedProgrammeDelete(qint64 id, const QStringList& inUse, const std::function<void()>& refuse, bool beepFirst,
                   const QString& question, const QStringList& deletes)
{
    // The statements are alternatives: the first one that finds a row is enough to refuse. The
    // same lambda serves both checks, so they cannot drift apart.
    auto used = [&] {
        for (const QString& sql : inUse)
            if (storedRowExists(sql, id))
                return true;
        return false;
    };
    try {
        // This early check spares the user a question about a delete that would be refused anyway.
        if (used()) {
            refuse();
            return false;
        }
        if (beepFirst)
            ui::Ui().beep();
        if (!ui::confirm(question))
            return false;
        // The transaction starts after the answer, so it is not held open while the question waits
        // for the user.
        db::Transaction tx(*gConnection);
        if (used()) {
            // Rolling back before the message ends the transaction first; otherwise it would stay
            // open until the user closes the box.
            tx.rollback();
            refuse();
            return false;
        }
        // The statements run in the order of the list, each with the same id, so callers must put
        // dependent rows before the row they belong to.
        for (const QString& sql : deletes)
            gConnection->execute(sql, {id});
        tx.commit();
        return true;
    } catch (const db::DbError& e) {
        // A database error is shown here and reported as false, so callers keep their node and
        // need no handling of their own.
        ui::Ui().msgBox(e.message(), ui::Icon::Information);
        return false;
    }
}

// Callers must have checked the main window first; this dereferences it without a test.
QTreeWidget* programmTree()
{
    return gfrmmirel->treProgramm;
}

} // namespace

// ---- scoring profiles ---------------------------------------------------------------------------

void mnuWertungAdd_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageWertung);
    // The key -1 stands for a new record, the same value that shownKey returns for one.
    records::openEditor(gclsWertung, qint64(-1));
}

void mnuWertungEdit_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageWertung);
    QTreeWidget* list = gfrmmirel->lstwertung;
    // An empty list offers nothing to select, so the editor is opened without a key. With entries
    // present but none selected, the command does nothing.
    if (list->topLevelItemCount() == 0) {
        records::openEditor(gclsWertung, std::nullopt);
        return;
    }
    if (QTreeWidgetItem* item = selectedItem(list))
        records::openExisting(gclsWertung, itemTag(item));
}

void mnuWertungDel_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageWertung);
    // The only reference looked for is a passage using the profile. The refusal beeps by itself
    // here, which is why beepFirst is false and the question comes without a sound.
    if (QTreeWidgetItem* item = selectedItem(gfrmmirel->lstwertung)) {
        const bool deleted = checkedProgrammeDelete(
            itemTag(item), {QStringLiteral("SELECT wertungID FROM subprogramme WHERE wertungID = ? LIMIT 1")},
            [] {
                ui::Ui().beep();
                ui::Ui().msgBox(QStringLiteral("Suppression impossible!\r\nLiaisons présentes!"),
                                ui::Icon::Information);
            },
            false, QStringLiteral("Vraiment supprimer le profil de valeur?"),
            {QStringLiteral("DELETE FROM wertung WHERE wertungID = ?")});
        // Deleting a QTreeWidgetItem also takes it out of its list, so no separate removal is
        // needed.
        if (deleted)
            delete item;
    }
    // Runs whether the delete succeeded, was refused or had no selection, since the selection may
    // have changed.
    MenuStateWertung();
}

// ---- programmes and passages --------------------------------------------------------------------

void mnuProgAdd_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageProgramme);
    records::openEditor(gclsProgramm, qint64(-1));
}

void mnuProgEdit_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageProgramme);
    QTreeWidget* tree = programmTree();
    // As with the scoring profiles, an empty tree opens the programme editor without a key instead
    // of doing nothing.
    if (tree->topLevelItemCount() == 0) {
        records::openEditor(gclsProgramm, std::nullopt);
        return;
    }
    QTreeWidgetItem* node = selectedItem(tree);
    const QString kind = nodeKind(node);
    // Only programme and passage nodes name a record of these dialogs.
    if (kind == mainwindow::keys::Prog)
        records::openExisting(gclsProgramm, itemTag(node));
    else if (kind == mainwindow::keys::Subp)
        records::openExisting(gclsSubProgramm, itemTag(node));
}

void mnuProgDel_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageProgramme);
    QTreeWidgetItem* node = selectedItem(programmTree());
    const QString kind = nodeKind(node);
    // One refusal text serves both kinds of node; the beep belongs to the question, as beepFirst
    // is true in both calls.
    auto refuse = [] { ui::Ui().msgBox(kRefusedInUse, ui::Icon::Information); };
    // Results are stored per passage, not per programme, so the second check has to join through
    // subprogramme. The deletes clear the five dependent tables first and the programme row last.
    if (kind == mainwindow::keys::Prog) {
        // Exercises of the programme, or results of its passages, keep it.
        const bool deleted = checkedProgrammeDelete(
            itemTag(node),
            {QStringLiteral("SELECT progID FROM uebungen WHERE progID = ? LIMIT 1"),
             QStringLiteral("SELECT punkte.subID FROM punkte INNER JOIN subprogramme ON punkte.subID = subprogramme.subID "
                            "WHERE subprogramme.progID = ? LIMIT 1")},
            refuse, true, QStringLiteral("Supprimer vraiment le profil de programme y. c. les programmes Sub?"),
            {QStringLiteral("DELETE FROM linkPflicht WHERE progID = ?"), QStringLiteral("DELETE FROM minpflicht WHERE progID = ?"),
             QStringLiteral("DELETE FROM kranz WHERE progID = ?"), QStringLiteral("DELETE FROM durch WHERE progID = ?"),
             QStringLiteral("DELETE FROM subprogramme WHERE progID = ?"),
             QStringLiteral("DELETE FROM programme WHERE progID = ?")});
        // Deleting the programme node also destroys its passage nodes, as Qt items own their
        // children. The two lists are emptied as well, so that no rows of the deleted programme
        // stay visible.
        if (deleted) {
            delete node;
            gfrmmirel->lstLiga->clear();
            gfrmmirel->lstPflicht->clear();
        }
    } else if (kind == mainwindow::keys::Subp) {
        // An exercise refers to the programme, not to a passage, so one exercise blocks every
        // passage of its programme, even without results. If programme 7 has passages 21 and 22
        // and one exercise, neither 21 nor 22 can be deleted.
        const bool deleted = checkedProgrammeDelete(
            itemTag(node),
            {QStringLiteral("SELECT subprogramme.subID FROM subprogramme INNER JOIN uebungen "
                            "ON subprogramme.progID = uebungen.progID WHERE subprogramme.subID = ? LIMIT 1"),
             QStringLiteral("SELECT subID FROM punkte WHERE subID = ? LIMIT 1")},
            refuse, true, QStringLiteral("Voulez-vous vraiment supprimer le programme Sub?"),
            {QStringLiteral("DELETE FROM subprogramme WHERE subID = ?")});
        if (deleted)
            delete node;
    }
    MenuStateProgramm();
    // The compulsory-results lists follow the node that is selected now.
    treProgramm_Click();
}

// Adds a passage only while the programme has no unlimited passage and no results. Either
// condition ends the command with a message before the editor opens, and so does a database error
// during the checks.
void mnuProgAddWert_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageProgramme);
    QTreeWidgetItem* node = selectedProgrammeNode();
    if (!node)
        return;
    const qint64 prog = itemTag(node);
    try {
        if (storedRowExists(QStringLiteral("SELECT progID FROM subprogramme WHERE progID = ? AND unbegrenzt <> 0 LIMIT 1"), prog)) {
            ui::Ui().beep();
            ui::Ui().msgBox(QStringLiteral("Insertion impossible!\r\nType de feuille de stand non limité!"),
                            ui::Icon::Information);
            return;
        }
        // A single result in any passage is enough to refuse, because the join reaches all
        // passages of the programme.
        if (storedRowExists(QStringLiteral("SELECT subprogramme.progID FROM subprogramme INNER JOIN punkte "
                                  "ON subprogramme.subID = punkte.subID WHERE subprogramme.progID = ? LIMIT 1"),
                   prog)) {
            ui::Ui().beep();
            ui::Ui().msgBox(QStringLiteral("Insertion pas possible!\r\nAvec ce profil de programme des programmes de tir "
                                           "ont été exécutés!"),
                            ui::Icon::Information);
            return;
        }
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Information);
        return;
    }
    // The editor receives only -1; the programme's key served the two checks above.
    records::openEditor(gclsSubProgramm, qint64(-1));
}
