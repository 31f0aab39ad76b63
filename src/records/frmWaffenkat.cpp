/*
 * Adds missing weapon categories to the database and brings the programme tree up to date.
 * Form_Load ticks and locks the letters already present, so a box that is ticked and still enabled
 * is a new choice; cmdAnwenden_Click collects these and passes them to
 * weapons::addWeaponCategories in one call. The ids that come back stay in m_added, where the
 * opener can read them after the dialog has closed.
 */
#include "records/frmWaffenkat.h"

#include "app/AppState.h"
#include "forms/FormBuilder.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "services/Weapons.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::buildControls;

namespace {

const ControlTable& waffenkatTable()
{
    // Built once, on the first call. The boxes are added in the order 0, 3, 1, 4, 2, 5, and the
    // last field is true for 3 to 5, the right column. Each name carries its index, as in
    // "chkKategorie(4)", and the constructor finds the box again by that name.
    static const ControlTable table = [] {
        ControlTable t{{QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Catégorie")}};
        // Two columns: A, B, C on the left, D, E, F on the right.
        for (int i = 0; i < 3; ++i)
            for (int j : {i, i + 3})
                t.push_back({QStringLiteral("chkKategorie(%1)").arg(j), Ctl::Check,
                             QStringLiteral("Insérer Catégorie ") + weapons::categoryLetters().at(j),
                             QStringLiteral("Frame1"), 0, {}, {}, j >= 3});
        t.push_back({QStringLiteral("Label1"), Ctl::Label,
                     QStringLiteral("La suppression des catégories ajoutées n'est plus possible !")});
        t.push_back({QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")});
        t.push_back({QStringLiteral("cmdAnwenden"), Ctl::ExitButton, QStringLiteral("&Insérer")});
        return t;
    }();
    return table;
}

} // namespace

frmWaffenkat::frmWaffenkat(QWidget* owner)
    : QDialog(owner ? owner : static_cast<QWidget*>(gfrmmirel))
{
    setObjectName(QStringLiteral("frmWaffenkat"));
    setWindowTitle(QStringLiteral("Catégorie d'armes"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);
    const auto controls = buildControls(*this, waffenkatTable());
    for (int i = 0; i < 6; ++i)
        chkKategorie[i] = qobject_cast<QCheckBox*>(controls.at(QStringLiteral("chkKategorie(%1)").arg(i)));
    cmdCancel = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdCancel")));
    cmdAnwenden = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdAnwenden")));
    // Stays disabled until Form_Load has found at least one letter that can still be added.
    cmdAnwenden->setEnabled(false);
    connect(cmdCancel, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdCancel_Click(); }));
    connect(cmdAnwenden, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdAnwenden_Click(); }));
    // Integer division makes 1000 / 15 equal to 66, so the dialog opens 66 pixels right of and
    // below its owner.
    if (owner)
        move(owner->pos() + QPoint(1000 / 15, 1000 / 15));
    Form_Load();
}

// With A, B and C present, boxes 0 to 2 are ticked and locked, 3 to 5 are free and "&Insérer" is
// enabled; with all six present it is disabled. If the read fails, present stays empty and every
// box is free.
void frmWaffenkat::Form_Load()
{
    QStringList present;
    try {
        present = weapons::presentCategoryLetters(*gConnection);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Information);
    }
    bool anyFree = false;
    for (int i = 0; i < 6; ++i) {
        const bool here = present.contains(weapons::categoryLetters().at(i));
        chkKategorie[i]->setChecked(here);
        chkKategorie[i]->setEnabled(!here);
        anyFree = anyFree || !here;
    }
    cmdAnwenden->setEnabled(anyFree);
}

void frmWaffenkat::cmdAnwenden_Click()
{
    QStringList letters;
    // isEnabled separates the new choices from the letters already there, which are ticked as
    // well. With A present and D and E ticked, letters holds D and E.
    for (int i = 0; i < 6; ++i)
        if (chkKategorie[i]->isChecked() && chkKategorie[i]->isEnabled())
            letters << weapons::categoryLetters().at(i);
    try {
        if (!letters.isEmpty())
            m_added = weapons::addWeaponCategories(*gConnection, letters);
    } catch (const db::DbError& e) {
        // Nothing was added; the dialog stays for another try or Cancel.
        ui::Ui().beep();
        ui::Ui().msgBox(e.message(), ui::Icon::Information);
        return;
    }
    // Without new categories the tree is left as it is. An error here is only reported, because
    // the categories have been added by now and the dialog must still close as accepted.
    if (!m_added.empty()) {
        try {
            reloadProgrammeTree();
        } catch (const db::DbError& e) {
            ui::Ui().msgBox(e.message(), ui::Icon::Information);
        }
    }
    ui::Ui().msgBox(QStringLiteral("Le nombre de points minimal de la distinction doit être adapté sous des Documents!"),
                    ui::Icon::Information);
    accept();
}

void frmWaffenkat::cmdCancel_Click()
{
    reject();
}

void reloadProgrammeTree()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    QTreeWidget* tree = w->treProgramm;
    // The key is taken before the loaders run, since the node it came from may not survive the
    // refill.
    const QString key = mainwindow::itemKey(mainwindow::selectedItem(tree));
    LoadProgramme();
    LoadSubProgramme();
    LoadDurch(0);
    LoadKranz(0);
    // If nothing was selected, or the key is no longer found, the first top-level node is taken.
    // An empty tree leaves node null and nothing is selected.
    QTreeWidgetItem* node = key.isEmpty() ? nullptr : mainwindow::findNode(tree, key);
    if (!node)
        node = tree->topLevelItem(0);
    if (node) {
        tree->clearSelection();
        tree->setCurrentItem(node);
        tree->scrollToItem(node);
    }
    // Comes last, so that the menu follows the selection just restored.
    MenuStateProgramm();
}
