/*
 * Shows the current selection in the status bar and the age categories in their caption. Each
 * function reads the widgets or the database afresh and overwrites its text, so the calls need no
 * order among themselves. Without a main window they do nothing, and the database is read only
 * while gConnection is set.
 */
#include "mainwindow/StatusTexts.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StatusBar.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"

#include <QAction>
#include <QLabel>
#include <QTreeWidget>

using mainwindow::itemCount;
using mainwindow::itemTag;
using mainwindow::kStatusTextLimit;
namespace keys = mainwindow::keys;
using mainwindow::nodeKind;
using mainwindow::selectedItem;

namespace {

// The panel text of the selected item of a list, or the empty text.
void showSelected(QTreeWidget* list, const QString& panelKey, const QString& emptyText)
{
    // The key has to name an existing panel, because the result is used without a null test.
    StatusPanel* panel = gfrmmirel->stamirel->panel(panelKey);
    const QTreeWidgetItem* item = selectedItem(list);
    if (itemCount(list) < 1 || !item) {
        panel->setText(emptyText);
        return;
    }
    panel->setText(ShortText(item->text(0), kStatusTextLimit));
}

} // namespace

void ShowStatusSchuetze()
{
    if (gfrmmirel)
        showSelected(gfrmmirel->lstSchuetzen, QStringLiteral("user"), QStringLiteral("(Pas de tireur)"));
}

void ShowStatusUebung()
{
    if (gfrmmirel)
        showSelected(gfrmmirel->lstUebung, QStringLiteral("uebung"), QStringLiteral("(Pas de programme de tir)"));
}

void ShowStatusAuswertung()
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    StatusPanel* panel = w->stamirel->panel(QStringLiteral("ausw"));
    QTreeWidgetItem* node = selectedItem(w->treAuswertung);
    // With no selection the first top-level node stands in, so the empty text appears only for an
    // empty tree.
    if (!node)
        node = w->treAuswertung->topLevelItem(0);
    if (!node) {
        panel->setText(QStringLiteral("(Pas de profil d'évaluation)"));
        return;
    }
    // An exercise node stands for the profile it belongs to.
    if (nodeKind(node) != keys::Ausw && node->parent())
        node = node->parent();
    panel->setText(ShortText(node->text(0), kStatusTextLimit));

    // The panel text above needs no database; only the state of the ranking command below depends
    // on the profile's row.
    if (!gConnection)
        return;
    const std::optional<db::Row> row = gConnection->queryOne(
        QStringLiteral("SELECT auswID, report FROM auswertung WHERE auswID = ?"), {itemTag(node)});
    // A node without a row leaves the command enabled or disabled as it was.
    if (!row)
        return;
    // Section rankings have no ranking rules.
    if (QAction* rang = w->action(QStringLiteral("mnuAuswertungRang")))
        rang->setEnabled(row->value(u"report").toInt() != 3 && w->hasCommand(QStringLiteral("mnuAuswertungRang")));
}

void SetAlterCaption()
{
    frmmirel* w = gfrmmirel;
    if (!w || !gConnection)
        return;
    QString caption = QStringLiteral("Catégorie d'âge ");
    for (const db::Row& r : gConnection->query(QStringLiteral(
             "SELECT kurz, sortierwert, sortiertyp FROM altersstufen ORDER BY sortierwert DESC")))
        caption += NullToText(r.value(u"kurz")) + QLatin1Char('-');
    // Cuts the dash after the last name: rows A, B and C give "A-B-C-", shown as "A-B-C". Without
    // rows it cuts the trailing blank of the caption instead.
    caption.chop(1);
    if (QLabel* lbl = w->label(QStringLiteral("lblAlter")))
        lbl->setText(caption);
}
