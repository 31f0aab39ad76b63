#pragma once

#include <QString>
#include <concepts>
#include <functional>
#include <vector>

class frmmirel;

namespace mainwindow {

// One line of a subsystem's command table: the name of a menu entry (or of a tool-bar tool, in a
// table of tools) and the handler it runs.
struct NamedCommand {
    template <typename F>
        requires std::invocable<F>
    NamedCommand(const char* name, F command)
        : name(QString::fromUtf8(name)), run([command = std::move(command)](frmmirel&) { command(); })
    {
    }
    template <typename F>
        requires std::invocable<F, frmmirel&>
    NamedCommand(const char* name, F command) : name(QString::fromUtf8(name)), run(std::move(command))
    {
    }

    QString name;
    std::function<void(frmmirel&)> run;
};

using CommandTable = std::vector<NamedCommand>;

// Connects each menu entry of the table to its handler; a name without a menu entry is reported
// by the window (frmmirel::setCommand).
void setCommands(frmmirel& w, const CommandTable& commands);
// Gives each tool of the table to the tool bars (tools without a menu entry: a tool-bar button or an
// entry of the special-tools list); a name the tool bars do not show is reported as setCommand does.
void setTools(frmmirel& w, const CommandTable& tools);

} // namespace mainwindow
