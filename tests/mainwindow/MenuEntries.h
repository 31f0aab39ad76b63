#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

#include "mainwindow/frmmirel.h"
#include "platform/ui/ScriptedUi.h"

// The names of a menu's entries, separators included: all of them, or the visible ones.
inline QStringList allEntries(const QMenu& menu)
{
    QStringList names;
    for (const QAction* a : menu.actions())
        names << a->objectName();
    return names;
}

inline QStringList visibleEntries(const QMenu& menu)
{
    QStringList names;
    for (const QAction* a : menu.actions())
        if (a->isVisible())
            names << a->objectName();
    return names;
}

// Presses the right button (press) and checks that exactly the shown entries of the top-level menu
// were visible in the popup (all when shown is empty), and all of them again afterwards.
inline void expectPopup(ui::ScriptedUi& ui, frmmirel& w, const char* menuName, const QStringList& shown,
                        const std::function<void()>& press)
{
    const QMenu* menu = w.menu(QString::fromLatin1(menuName));
    ASSERT_TRUE(menu);
    QStringList seen;
    QString popped;
    ui.onPopup([&](QMenu& m) {
        popped = m.objectName();
        seen = visibleEntries(m);
        return nullptr;
    });
    press();
    EXPECT_EQ(popped, QString::fromLatin1(menuName));
    EXPECT_EQ(seen, shown.isEmpty() ? allEntries(*menu) : shown);
    EXPECT_EQ(visibleEntries(*menu), allEntries(*menu)) << "every entry is visible again";
}
