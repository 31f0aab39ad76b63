#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>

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
