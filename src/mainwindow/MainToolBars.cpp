/*
 * Builds the window's top strip in a fixed order: the cool bar, the holder that docks it, then the
 * tool bars inside it, and finally the two callbacks that tie buttons to the window's commands.
 */
#include "mainwindow/MainToolBars.h"

#include "mainwindow/CoolBar.h"
#include "mainwindow/ToolBars.h"
#include "mainwindow/frmAblageordner.h"
#include "mainwindow/frmAnsicht.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"

#include <QLayout>
#include <QToolBar>

namespace mainwindow {

void installToolBars(frmmirel& w)
{
    // Created without a parent; addWidget below hands it to the holder.
    w.colmirel = new CoolBar;
    // One fixed holder along the top: the cool bar arranges its bands itself.
    auto* holder = new QToolBar(QStringLiteral("colmirel"), &w);
    holder->setObjectName(QStringLiteral("colmirelHost"));
    holder->setMovable(false);
    holder->setFloatable(false);
    // Keeps a right click from reaching the main window, whose own menu could hide the bar.
    holder->setContextMenuPolicy(Qt::PreventContextMenu);
    holder->toggleViewAction()->setVisible(false);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->layout()->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(w.colmirel);
    w.addToolBar(Qt::TopToolBarArea, holder);

    w.toolBars = new ToolBars(*w.colmirel, &w);
    for (const auto& name : {"tolStandblatt", "tolSchuetzen", "tolWaffen", "tolWertung", "tolVorlagen",
                             "tolAuswertung", "tolProgramme", "tolGruppe"})
        w.toolBars->toolBar(QString::fromLatin1(name))->setEnabled(false);

    // Both callbacks capture w by reference, so the window must outlive the tool bars. Commands
    // are looked up by name when asked for, not here.
    w.toolBars->setRunner([&w](const QString& command) { w.runCommand(command); });
    w.toolBars->setAvailability([&w](const QString& command) { return w.hasCommand(command); });
}

} // namespace mainwindow
