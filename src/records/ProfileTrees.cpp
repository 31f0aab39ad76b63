/*
 * Finds the profile that a tree selection belongs to and supplies small helpers for node paths,
 * record keys and numeric texts. The four selection functions differ only in the tree and the key
 * prefix they hand to one shared lookup.
 */
#include "records/ProfileTrees.h"

#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"

#include <QTreeWidget>

namespace records {

namespace {

QTreeWidgetItem* selectedProfile(QTreeWidget* frmmirel::*tree, const QString& prefix)
{
    // The check must come first, because the member pointer is applied to the window itself.
    if (!gfrmmirel)
        return nullptr;
    return profileNodeOf(mainwindow::selectedItem(gfrmmirel->*tree), prefix);
}

} // namespace

QTreeWidgetItem* profileNodeOf(QTreeWidgetItem* node, const QString& profilePrefix)
{
    if (!node)
        return nullptr;
    // Climbs one level only, so entries must sit directly below their profile.
    return mainwindow::nodeKind(node) == profilePrefix ? node : node->parent();
}

QTreeWidgetItem* selectedFaktorProfile()
{
    return selectedProfile(&frmmirel::treFaktor, mainwindow::keys::Fapr);
}

QTreeWidgetItem* selectedPflichtProfile()
{
    return selectedProfile(&frmmirel::trePflicht, mainwindow::keys::Prof);
}

QTreeWidgetItem* selectedSKProfile()
{
    return selectedProfile(&frmmirel::treSK, mainwindow::keys::Skpr);
}

QTreeWidgetItem* selectedSpezProfile()
{
    return selectedProfile(&frmmirel::treSKSpez, mainwindow::keys::Bepr);
}

QString fullPath(const QTreeWidgetItem* node)
{
    QStringList parts;
    // Walking up and prepending puts the top text first: B below A gives "A\B", and null gives an
    // empty text.
    for (const QTreeWidgetItem* n = node; n; n = n->parent())
        parts.prepend(n->text(0));
    return parts.join(QLatin1Char('\\'));
}

} // namespace records

#include "app/Numbers.h"
#include "forms/RecordEditor.h"

namespace records {

qint64 shownKey(const clsRecordEditor& record)
{
    return record.isNewRecord() ? -1 : record.myRecordset()->key();
}

double numberOf(const QString& text)
{
    try {
        return ParseNumber(text);
    } catch (const ConversionError&) {
        return 0;
    }
}

} // namespace records
