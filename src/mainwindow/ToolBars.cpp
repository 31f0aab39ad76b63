/*
 * Turns the tool-bar table into Qt tool bars and sends their clicks to commands. A click goes from
 * the bar's signal to a handler, which finds the command name by key; run then calls the tool
 * registered under that name or else passes the name to the runner. The same two sources,
 * registered tools and an availability function, decide which buttons are enabled. The bars are
 * built once in the constructor, and everything else relies on their actions standing in table
 * order.
 */
#include "mainwindow/ToolBars.h"

#include "mainwindow/CoolBar.h"
#include "mainwindow/ToolbarTable.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace mainwindow {

namespace {

// Height of a bar in twips, of which 1440 make an inch.
constexpr int kToolBarTwips = 330;

// Pictures of the buttons, by key.
QIcon iconFor(const QString& key)
{
    QStyle* style = QApplication::style();
    // SP_CustomBase serves as the mark for "no picture": a key missing from the map, such as
    // "Kopieren", ends with an empty icon.
    QStyle::StandardPixmap p = QStyle::SP_CustomBase;
    // The map knows only keys, not bars, so "Edit" has the same picture on every bar that uses it.
    static const std::map<QString, QStyle::StandardPixmap> byKey = {
        {QStringLiteral("sTypE"), QStyle::SP_FileDialogListView},
        {QStringLiteral("New"), QStyle::SP_FileIcon},
        {QStringLiteral("Open"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("Logo"), QStyle::SP_DesktopIcon},
        {QStringLiteral("Print"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("Vorschau"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("Ablageordner"), QStyle::SP_DirIcon},
        {QStringLiteral("ExportVVA"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("Edit"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("Add"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("Wert"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("AddAus"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("FeldAdd"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("WaffeAdd"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("GruppeAdd"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("UserAdd"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("Del"), QStyle::SP_TrashIcon},
        {QStringLiteral("DelKranz"), QStyle::SP_TrashIcon},
        {QStringLiteral("Prop"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("Detail"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("SetPflicht"), QStyle::SP_ArrowRight},
        {QStringLiteral("MinPflicht"), QStyle::SP_ArrowDown},
        {QStringLiteral("Kranz"), QStyle::SP_DialogYesButton},
        {QStringLiteral("Sektion"), QStyle::SP_ComputerIcon},
        {QStringLiteral("SaveKranz"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("LadeKranz"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("Rang"), QStyle::SP_ArrowUp},
        {QStringLiteral("Auswertung"), QStyle::SP_MediaPlay},
        {QStringLiteral("Konvertieren"), QStyle::SP_BrowserReload},
        {QStringLiteral("Meldung"), QStyle::SP_FileDialogListView},
        {QStringLiteral("Zusammen"), QStyle::SP_FileLinkIcon},
        {QStringLiteral("move"), QStyle::SP_ArrowForward},
        {QStringLiteral("Search"), QStyle::SP_FileDialogContentsView},
    };
    auto it = byKey.find(key);
    if (it != byKey.end())
        p = it->second;
    return p == QStyle::SP_CustomBase ? QIcon() : style->standardIcon(p);
}

// The first of the buttons whose key is this one (exact, case-sensitive).
QAction* withKey(const QList<QAction*>& buttons, const QString& key)
{
    // Separators report an empty key through keyOf, so an empty search would otherwise return the
    // first separator.
    if (key.isEmpty())
        return nullptr;
    for (QAction* a : buttons)
        if (ToolBars::keyOf(a) == key)
            return a;
    return nullptr;
}

} // namespace

ToolBars::ToolBars(CoolBar& coolBar, QObject* parent)
    : QObject(parent)
{
    // The bars have to exist first, because refreshAvailability uses each table entry's bar
    // without a null test.
    build(coolBar);
    // Until someone says which commands exist, none does.
    refreshAvailability();
}

void ToolBars::build(CoolBar& coolBar)
{
    for (const ToolBarDef& def : toolBarDefs()) {
        auto* bar = new QToolBar;
        bar->setObjectName(def.name);
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // At 96 dpi this gives 330 * 96 / 1440 = 22 pixels, and icons of 16; at 144 dpi it gives
        // 33 and 27.
        const int height = kToolBarTwips * bar->logicalDpiY() / 1440;
        bar->setFixedHeight(height);
        bar->setIconSize(QSize(height - 6, height - 6));
        const QString barName = def.name;
        for (const ToolButtonDef& b : def.buttons) {
            if (b.style == ButtonStyle::Separator) {
                // A separator is an action too, so action i of the bar stays table entry i.
                // refreshAvailability and the lookup by position depend on that.
                bar->addSeparator();
                continue;
            }
            // No text: a tool tip shows only where the table gives one.
            auto* action = new QAction(bar);
            action->setObjectName(b.key);
            // The data carries the key that keyOf reads back on a click; the object name holds the
            // same text but is not used for that.
            action->setData(b.key);
            action->setIcon(iconFor(b.key));
            action->setToolTip(b.toolTip);
            bar->addAction(action);
            // The four key-only buttons have neither picture nor command: they are not shown.
            if (b.command.isEmpty() && b.style == ButtonStyle::Button)
                action->setVisible(false);
            if (b.style == ButtonStyle::DropDown) {
                // One pointer holds the list because the table has a single drop-down button,
                // "sTypE".
                m_specialMenu = new QMenu(bar);
                m_specialMenu->setObjectName(QStringLiteral("mnuSpecialTools"));
                for (const DropEntryDef& e : mainwindow::specialTools()) {
                    if (e.key.isEmpty()) {
                        m_specialMenu->addSeparator();
                        continue;
                    }
                    QAction* entry = m_specialMenu->addAction(e.text);
                    entry->setObjectName(e.key);
                    entry->setData(e.key);
                }
                action->setMenu(m_specialMenu);
                // The button widget exists only after addAction. In this mode the arrow opens the
                // list, while a click on the face triggers the action itself, for which commandOf
                // returns no command.
                if (auto* tb = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                    tb->setPopupMode(QToolButton::MenuButtonPopup);
                connect(m_specialMenu, &QMenu::triggered, this,
                        [this](QAction* entry) { ButtonMenuClick(entry); });
            }
        }
        connect(bar, &QToolBar::actionTriggered, this, [this, barName](QAction* action) {
            // Entries of the drop-down list reach the tool bar too; they have their own handler.
            if (action->parent() == m_specialMenu)
                return;
            // The bar's name goes along because keys repeat between bars: "Edit" means mnuUserEdit
            // on tolSchuetzen but mnuGewehrEdit on tolWaffen.
            ButtonClick(barName, action);
        });
        coolBar.setBandChild(def.band, bar);
        m_bars[def.name] = bar;
    }
}

void ToolBars::setTool(const QString& name, std::function<void()> tool)
{
    // A second tool under the same name replaces the first. An empty function counts as no tool,
    // since available and run both test it before use.
    m_tools[name] = std::move(tool);
    refreshAvailability();
}

bool ToolBars::knowsTool(const QString& name) const
{
    for (const ToolBarDef& def : toolBarDefs())
        for (const ToolButtonDef& b : def.buttons)
            if (b.style == ButtonStyle::Button && b.command == name)
                return true;
    // Entries of the drop-down list have no separate command: their key is the command name.
    return specialTool(name) != nullptr;
}

void ToolBars::setAvailability(Availability available)
{
    m_available = std::move(available);
    refreshAvailability();
}

bool ToolBars::available(const QString& command) const
{
    if (auto it = m_tools.find(command); it != m_tools.end() && it->second)
        return true;
    // Until setAvailability has been called, only registered tools are available.
    return m_available && m_available(command);
}

void ToolBars::refreshAvailability()
{
    for (const ToolBarDef& def : toolBarDefs()) {
        QToolBar* bar = toolBar(def.name);
        for (size_t i = 0; i < def.buttons.size(); ++i) {
            const ToolButtonDef& b = def.buttons[i];
            // Index i counts separators as well: "Print" is entry 7 of tolStandblatt from 0 and
            // also its action 7. Buttons without a command are skipped, and the drop-down face is
            // handled below.
            if (b.style == ButtonStyle::Button && !b.command.isEmpty())
                bar->actions().at(qsizetype(i))->setEnabled(available(b.command));
        }
    }
    if (!m_specialMenu)
        return;
    // The face runs nothing; it is there for its list, and usable when an entry is.
    bool any = false;
    for (QAction* entry : m_specialMenu->actions()) {
        if (entry->isSeparator())
            continue;
        entry->setEnabled(available(keyOf(entry)));
        any = any || entry->isEnabled();
    }
    if (QAction* face = button(QStringLiteral("tolStandblatt"), QStringLiteral("sTypE")))
        face->setEnabled(any);
}

QToolBar* ToolBars::toolBar(const QString& name) const
{
    auto it = m_bars.find(name);
    return it == m_bars.end() ? nullptr : it->second;
}

QAction* ToolBars::button(const QString& toolBar, int position) const
{
    // Positions start at 1, so position 2 of tolStandblatt is actions().at(1), the "New" button.
    // Hidden buttons count too.
    QToolBar* bar = this->toolBar(toolBar);
    if (!bar || position < 1 || position > bar->actions().size())
        return nullptr;
    return bar->actions().at(position - 1);
}

QAction* ToolBars::button(const QString& toolBar, const QString& key) const
{
    QToolBar* bar = this->toolBar(toolBar);
    return bar ? withKey(bar->actions(), key) : nullptr;
}

QString ToolBars::keyOf(const QAction* button)
{
    return button && !button->isSeparator() ? button->data().toString() : QString();
}

QAction* ToolBars::specialTool(const QString& key) const
{
    return m_specialMenu ? withKey(m_specialMenu->actions(), key) : nullptr;
}

// Reads only the table, so it needs no built bars. An unknown bar, an unknown key and the
// drop-down face all give the empty string, which run ignores.
QString ToolBars::commandOf(const QString& toolBar, const QString& key)
{
    const ToolBarDef* def = findToolBarDef(toolBar);
    if (!def || key.isEmpty())
        return QString();
    for (const ToolButtonDef& b : def->buttons)
        if (b.key == key)
            return b.style == ButtonStyle::Button ? b.command : QString();
    return QString();
}

void ToolBars::ButtonClick(const QString& toolBar, QAction* button)
{
    run(commandOf(toolBar, keyOf(button)));
}

void ToolBars::ButtonMenuClick(QAction* entry)
{
    // Only the keys listed here run anything. An entry added to the special-tools table has to be
    // added here too, or its click does nothing.
    static const QString tools[] = {QStringLiteral("sTypInter"), QStringLiteral("sTypEdit"),
                                    QStringLiteral("sMerge"), QStringLiteral("sNamen")};
    const QString key = keyOf(entry);
    for (const QString& tool : tools)
        if (key == tool) {
            run(tool);
            return;
        }
}

void ToolBars::run(const QString& command)
{
    if (command.isEmpty())
        return;
    // A registered tool takes precedence over the runner. With neither of them the click ends here
    // without a message.
    if (auto it = m_tools.find(command); it != m_tools.end() && it->second)
        it->second();
    else if (m_run)
        m_run(command);
}

} // namespace mainwindow
