/*
 * Carries out the commands on sections, point translation, compulsory results, strength classes
 * and domain profiles by turning the selection in the main window into a row id for an editor or a
 * delete service. Apart from showMeldeliste, each command brings its page to the front first.
 * treFaktor, treSK and treSKSpez behave alike and share the helpers at the top, where the node
 * kind tells a profile from an entry. trePflicht has its own edit, add-entry and delete commands
 * because its default profile must stay unchanged. The editors are held in the pointers of
 * SectionState, and database failures during a delete or a check become messages.
 */
#include "records/SectionCommands.h"

#include "app/AppState.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/ProfileTrees.h"
#include "records/SectionState.h"
#include "records/clsDurchschnitt.h"
#include "records/clsFaktor.h"
#include "records/clsMinPflicht.h"
#include "records/clsProfilPflicht.h"
#include "records/clsSK.h"
#include "records/clsSKSpez.h"
#include "records/clsSektion.h"
#include "records/clsSubDurchschnitt.h"
#include "records/frmMeldeliste.h"
#include "services/ClassTableServices.h"
#include "services/SectionServices.h"

#include <QTreeWidget>

using mainwindow::itemTag;
using mainwindow::nodeKind;
using mainwindow::selectedItem;
using records::openEditor;

namespace {

// Whether the row a list item or node names is still there; told when it is not.
bool stillThere(const QString& sql, qint64 id)
{
    // The statement needs exactly one placeholder, which takes the id. Only the presence of a row
    // counts; its columns are not read. A database failure is not caught here, so callers run this
    // inside guardedSection.
    if (gConnection->queryOne(sql, {id}))
        return true;
    ui::tell(kEntryGone);
    return false;
}

// Deletes the selected node's profile (after its reference check and question) or entry; true when
// something went. `used` is told when the profile is in use.
bool deleteProfileOrEntry(QTreeWidget* tree, const QString& profilePrefix, ProfileKind kind, const QString& used,
                          const QString& question, bool beepBeforeQuestion)
{
    QTreeWidgetItem* node = selectedItem(tree);
    if (!node)
        return false;
    // The id is read from the node once and serves both branches; kind then tells the service
    // which tables it belongs to.
    const qint64 id = itemTag(node);
    // Only a profile goes through the reference check and the question. Any other node kind counts
    // as an entry and is deleted at once in the else branch.
    if (nodeKind(node) == profilePrefix) {
        // Checked before the question, so the user is not asked to confirm a delete that cannot
        // happen.
        if (profileInUse(*gConnection, kind, id)) {
            ui::tell(used);
            return false;
        }
        if (beepBeforeQuestion)
            ui::Ui().beep();
        if (!ui::confirm(question))
            return false;
        // The delete can still be refused after the check above has passed, for instance when a
        // reference appeared while the question was open. The same message is told and the node
        // stays in the tree.
        if (!deleteProfile(*gConnection, kind, id)) {
            ui::tell(used);
            return false;
        }
    } else {
        deleteProfileEntry(*gConnection, kind, id);
    }
    // Reached only after the database delete went through; a DbError skips it, so the tree keeps
    // showing what is still stored. Deleting a QTreeWidgetItem takes it out of its tree together
    // with its children, so a profile's entries vanish with it and no reload is needed.
    delete node;
    return true;
}

// Runs a command and tells a database failure instead of letting it escape.
template <typename F>
void guardedSection(F&& command)
{
    // Catches db::DbError only; any other exception passes through. Statements of the command
    // after the failing one are skipped, so results needed afterwards must have a sensible value
    // before the call, as `there` does in mnuMin_Click.
    try {
        command();
    } catch (const db::DbError& e) {
        ui::tell(e.message());
    }
}

// The edit command of a profile tree: an empty tree opens the profile editor on the defaults; else
// the selected node opens the profile's editor or its entry's.
template <typename Profile, typename Entry>
void editProfileOrEntry(QTreeWidget* tree, const QString& profileKind, std::shared_ptr<Profile>& profile,
                        std::shared_ptr<Entry>& entry)
{
    gfrmmirel->showPage(kPageEntree);
    if (tree->topLevelItemCount() == 0) {
        // std::nullopt is not the same request as the -1 of the add commands: it opens the
        // defaults, while -1 starts a new record.
        openEditor(profile, std::nullopt);
        return;
    }
    QTreeWidgetItem* node = selectedItem(tree);
    if (!node)
        return;
    // Compares with the kind of a profile node, so every other kind opens the entry editor. The
    // tag is an id in a different table in each case, which is why the kind has to be settled
    // before the id is used.
    if (nodeKind(node) == profileKind)
        openEditor(profile, itemTag(node));
    else
        openEditor(entry, itemTag(node));
}

// The add command of a profile tree (or the section list): a new record on the page "Entrée".
template <typename Record>
void addOnEntreePage(std::shared_ptr<Record>& record)
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageEntree);
    openEditor(record, qint64(-1));
}

// The command that adds an entry to the profile of a tree's selection; nothing without one.
template <typename Entry>
void addEntryToSelectedProfile(QTreeWidgetItem* (*selectedProfile)(), std::shared_ptr<Entry>& entry)
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageEntree);
    // The function serves only as a test that a profile is selected. Its id is not handed to the
    // editor, which gets just the -1 for a new entry.
    if (selectedProfile())
        openEditor(entry, qint64(-1));
}

// The delete command of a profile tree whose profiles and entries all may go (deleteProfileOrEntry),
// then the tree's menu state.
void deleteFromProfileTree(QTreeWidget* frmmirel::*tree, const QString& profilePrefix, ProfileKind kind,
                           const QString& used, const QString& question, bool beepBeforeQuestion, void (*menuState)())
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageEntree);
    // The tree comes as a pointer to member because it can be resolved only once gfrmmirel is
    // known to exist. A caller passing gfrmmirel->treSK itself would dereference the window before
    // the test above.
    guardedSection([&] { deleteProfileOrEntry(gfrmmirel->*tree, profilePrefix, kind, used, question, beepBeforeQuestion); });
    // Runs outside the guard, so the menu state is also set after a refusal, a No to the question
    // or a database failure.
    menuState();
}

} // namespace

// ---- sections -----------------------------------------------------------------------------------

void mnuExtSektionEdit_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageEntree);
    QTreeWidget* list = gfrmmirel->lstSektion;
    if (list->topLevelItemCount() == 0) {
        // An empty section list opens a new section with -1, unlike the profile trees, which open
        // their defaults.
        openEditor(gclsSektion, qint64(-1));
        return;
    }
    if (QTreeWidgetItem* item = selectedItem(list))
        openEditor(gclsSektion, itemTag(item));
}

void mnuExtSektionAdd_Click()
{
    addOnEntreePage(gclsSektion);
}

void mnuExtSektionDel_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageEntree);
    QTreeWidget* list = gfrmmirel->lstSektion;
    // Ids and names are copied out before the first delete, so the loop below does not depend on
    // list items while messages are on screen.
    std::vector<std::pair<qint64, QString>> chosen;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = list->topLevelItem(i); item->isSelected())
            chosen.emplace_back(itemTag(item), item->text(0));
    for (const auto& [id, name] : chosen) {
        // Each section has its own try block, so one failure does not stop the rest. With three
        // sections chosen and the second refused, its refusal is told and the third is still
        // tried.
        try {
            const QString refusal = deleteSection(*gConnection, id, name);
            if (!refusal.isEmpty())
                ui::tell(refusal);
        } catch (const db::DbError& e) {
            ui::tell(e.message());
        }
    }
    // The list is rebuilt from the database instead of removing single items, since some of the
    // chosen sections may have been refused. The combo box is loaded again too, so that it matches
    // the list.
    guardedSection([list] {
        list->clear();
        LoadSektionen();
        LoadSektionCombo();
        MenuStateSektion();
    });
}

void showMeldeliste()
{
    if (!gfrmmirel)
        return;
    QTreeWidgetItem* item = selectedItem(gfrmmirel->lstUebung);
    if (!item)
        return;
    // The dialog is built and run inside the guard, so a database failure in its constructor is
    // told as well.
    guardedSection([item] {
        frmMeldeliste dialog(itemTag(item), item->text(0), gfrmmirel);
        records::execModal(dialog);
    });
}

// ---- point translation --------------------------------------------------------------------------

void mnuExtFaktorEdit_Click()
{
    // The window is tested here although editProfileOrEntry uses it again, because the argument
    // already reads treFaktor from it.
    if (gfrmmirel)
        editProfileOrEntry(gfrmmirel->treFaktor, mainwindow::keys::Fapr, gclsFaktor, gclsSubFaktor);
}

void mnuExtFaktorAdd_Click()
{
    addOnEntreePage(gclsFaktor);
}

void mnuExtFaktorAddUm_Click()
{
    addEntryToSelectedProfile(records::selectedFaktorProfile, gclsSubFaktor);
}

void mnuExtFaktorDel_Click()
{
    // No beep before its question, unlike the strength-class and domain trees.
    deleteFromProfileTree(&frmmirel::treFaktor, mainwindow::keys::Fapr, ProfileKind::Faktor,
                          QStringLiteral("Impossible de supprimer le tableau de traduction. En liaison avec le tableau "
                                         "Evaluation Sub!"),
                          QStringLiteral("Supprimer le profil de traduction y. c. la définition?"), false, MenuStateFaktor);
}

// ---- compulsory results -------------------------------------------------------------------------

namespace {

// The profile of trePflicht's selection is the default profile.
bool onDefaultProfile()
{
    // Without a selected profile the answer is false, the same as for an ordinary profile. The add
    // and delete commands therefore test for a selection before they ask.
    QTreeWidgetItem* profile = records::selectedPflichtProfile();
    return profile && itemTag(profile) == kDefaultPflichtProfil;
}

} // namespace

void mnuPflichtAdd_Click()
{
    addOnEntreePage(gclsProfilPflicht);
}

void mnuPflichtEdit_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageEntree);
    QTreeWidgetItem* node = selectedItem(gfrmmirel->trePflicht);
    if (!node)
        return;
    // This test has to come before the node kind: a rule below the default profile would otherwise
    // open in the rule editor and could be changed there.
    if (onDefaultProfile())
        // Shown read-only, also from one of its rules.
        openEditor(gclsProfilPflicht, kDefaultPflichtProfil);
    else if (nodeKind(node) != mainwindow::keys::Prof)
        openEditor(gclsSubDurchschnitt, itemTag(node));
    else
        openEditor(gclsProfilPflicht, itemTag(node));
}

void mnuPflichtDefAdd_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageEntree);
    if (!records::selectedPflichtProfile())
        return;
    if (onDefaultProfile()) {
        ui::tell(kNotOnThisProfile);
        return;
    }
    openEditor(gclsSubDurchschnitt, qint64(-1));
}

// Not deleteFromProfileTree: the default profile is refused first, and the beep precedes the reference check.
void mnuPflichtDel_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageEntree);
    if (!records::selectedPflichtProfile())
        return;
    if (onDefaultProfile()) {
        ui::tell(kNotOnThisProfile);
        return;
    }
    guardedSection([] {
        QTreeWidget* tree = gfrmmirel->trePflicht;
        // The profile's reference check comes after a beep.
        if (nodeKind(selectedItem(tree)) == mainwindow::keys::Prof)
            ui::Ui().beep();
        deleteProfileOrEntry(tree, mainwindow::keys::Prof, ProfileKind::Pflicht,
                             QStringLiteral("Suppression impossible. Liaison avec le tableau documents!"),
                             QStringLiteral("Supprimer le profil y. c. définition?"), false);
    });
    MenuStatePflicht();
}

void mnuSetPflicht_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageProgramme);
    if (gfrmmirel->lstPflicht->topLevelItemCount() == 0 || !selectedItem(gfrmmirel->lstPflicht))
        return;
    guardedSection([] {
        frmSetPflicht dialog(gfrmmirel);
        records::execModal(dialog);
    });
}

void mnuDurchBea_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageProgramme);
    QTreeWidgetItem* node = selectedItem(gfrmmirel->treProgramm);
    if (nodeKind(node) != mainwindow::keys::Kate)
        return;
    const qint64 id = itemTag(node);
    // Stays false when the row is gone and also when the query fails, so the editor opens only on
    // a row that was found. In both other cases the user has already been told why.
    bool there = false;
    guardedSection([&] { there = stillThere(QStringLiteral("SELECT durchID FROM durch WHERE durchID = ?"), id); });
    if (there)
        openEditor(gclsDurchschnitt, id);
}

void mnuMin_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageProgramme);
    QTreeWidgetItem* item = selectedItem(gfrmmirel->lstLiga);
    if (!item)
        return;
    const qint64 id = itemTag(item);
    bool there = false;
    guardedSection([&] { there = stillThere(QStringLiteral("SELECT minID FROM minpflicht WHERE minID = ?"), id); });
    // The editor is opened outside the guard, which covers only the check for the row.
    if (there)
        openEditor(gclsMinPflicht, id);
}

// ---- strength classes ---------------------------------------------------------------------------

void mnuExtSKedit_Click()
{
    if (gfrmmirel)
        editProfileOrEntry(gfrmmirel->treSK, mainwindow::keys::Skpr, gclsSK, gclsSubSK);
}

void mnuExtSkAdd_Click()
{
    addOnEntreePage(gclsSK);
}

void mnuExtSkDefAdd_Click()
{
    addEntryToSelectedProfile(records::selectedSKProfile, gclsSubSK);
}

void mnuExtSkDel_Click()
{
    deleteFromProfileTree(&frmmirel::treSK, mainwindow::keys::Skpr, ProfileKind::SK,
                          QStringLiteral("En liaison avec tableau de documents. Supression impossible!"),
                          QStringLiteral("Supprimer classe de force y. c. définition?"), true, MenuStateSK);
}

// ---- domain profiles ----------------------------------------------------------------------------

void mnuExtSpezEdit_Click()
{
    if (gfrmmirel)
        editProfileOrEntry(gfrmmirel->treSKSpez, mainwindow::keys::Bepr, gclsSKSpez, gclsSKSubSpez);
}

void mnuExtSpezAdd_Click()
{
    addOnEntreePage(gclsSKSpez);
}

void mnuExtSpezDefAdd_Click()
{
    addEntryToSelectedProfile(records::selectedSpezProfile, gclsSKSubSpez);
}

void mnuExtSpezDel_Click()
{
    deleteFromProfileTree(&frmmirel::treSKSpez, mainwindow::keys::Bepr, ProfileKind::Spez,
                          QStringLiteral("En liaison avec tableau classes de force. Suppression impossible!"),
                          QStringLiteral("Supprimer classe de force y. c. définition?"), true, MenuStateSKSpez);
}
