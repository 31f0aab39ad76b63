#pragma once

#include <QString>
#include <vector>

// The main window's menu bar as data: the top-level menus in their order and every entry of each
// menu in its order, with the caption, the shortcut and the subsystem whose command it runs.
namespace mainwindow {

enum MenuFlag : unsigned {
    // Enabled in the window's design, i.e. also without a database.
    EnabledWithoutDB = 1u << 0,
    // Hidden in the window's design (the last-database entry and its separator).
    HiddenAtStart = 1u << 1,
};

struct TopMenu {
    QString name;
    QString caption;
    // A top-level entry that is itself a command and has no entries (the view command).
    bool isCommand = false;
    // Enabled in the design; the others wait for EnableMainWindow.
    bool enabledAtStart = false;
    int subsystem = 2;
};

struct MenuEntry {
    QString menu;     // name of its top-level menu
    QString name;     // "mnu…"; an element of a menu array is written "name(index)"
    QString caption;  // "-" for a separator
    QString shortcut; // QKeySequence text, "" for none
    int subsystem = 0; // whose command it runs (0 for a separator)
    unsigned flags = 0;

    bool isSeparator() const { return caption == QLatin1String("-"); }
};

const std::vector<TopMenu>& topMenus();
const std::vector<MenuEntry>& menuEntries();
const MenuEntry* findMenuEntry(const QString& name);

} // namespace mainwindow
