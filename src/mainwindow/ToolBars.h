#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>

class QAction;
class QMenu;
class QToolBar;

namespace mainwindow {

class CoolBar;

// The eight tool bars of the main window, built from the tool-bar table into the bands of the cool
// bar. A button is addressed by its position (from 1, separators included) or by its key; a click
// runs the command that the key names, as the menu would.
class ToolBars : public QObject {
    Q_OBJECT
public:
    // Runs a command by its name ("mnuUserEdit", "Logo", "sMerge" …).
    using Runner = std::function<void(const QString& command)>;
    // Whether a command is built (a button whose command is not stays disabled).
    using Availability = std::function<bool(const QString& command)>;

    explicit ToolBars(CoolBar& coolBar, QObject* parent = nullptr);

    // Runs the commands that are not the tool bars' own (the menu commands).
    void setRunner(Runner run) { m_run = std::move(run); }
    // A command of the tool bars themselves (the logo choice, the special tools …), by its name.
    void setTool(const QString& name, std::function<void()> tool);
    // Whether a button of the tool-bar table or an entry of the special-tools list runs this name.
    bool knowsTool(const QString& name) const;
    // Enables every button whose command is available (a tool set here, or what the function
    // says) and disables the others; the command-state procedures may narrow this afterwards.
    void setAvailability(Availability available);
    // Whether a command is available: a tool set here, or what the availability function says.
    bool available(const QString& command) const;
    // Applies the availability again, after commands were connected.
    void refreshAvailability();

    QToolBar* toolBar(const QString& name) const;
    // The button at a position (1-based, separators counted); nullptr outside the tool bar.
    QAction* button(const QString& toolBar, int position) const;
    // The first button with this key (exact, case-sensitive); nullptr when none.
    QAction* button(const QString& toolBar, const QString& key) const;
    static QString keyOf(const QAction* button);
    // An entry of the drop-down list of "sTypE"; nullptr when none.
    QAction* specialTool(const QString& key) const;
    QMenu* specialTools() const { return m_specialMenu; }

    // The click handlers: compare the key with the tool bar's table and run its command. A
    // separator, a key without a command and the face of "sTypE" do nothing.
    void ButtonClick(const QString& toolBar, QAction* button);
    void ButtonMenuClick(QAction* entry);

    // The command behind a key of a tool bar; "" when none.
    static QString commandOf(const QString& toolBar, const QString& key);

private:
    void build(CoolBar& coolBar);
    void run(const QString& command);

    std::map<QString, QToolBar*> m_bars;
    std::map<QString, std::function<void()>> m_tools;
    QMenu* m_specialMenu = nullptr;
    Runner m_run;
    Availability m_available;
};

} // namespace mainwindow
