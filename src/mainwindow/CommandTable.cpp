/*
 * Registers each table line with the window through a lambda that copies the handler and refers to
 * the window, so the table itself may be temporary.
 */
#include "mainwindow/CommandTable.h"

#include "mainwindow/frmmirel.h"

namespace mainwindow {

void setCommands(frmmirel& w, const CommandTable& commands)
{
    for (const NamedCommand& c : commands)
        w.setCommand(c.name, [&w, run = c.run] { run(w); });
}

void setTools(frmmirel& w, const CommandTable& tools)
{
    for (const NamedCommand& t : tools)
        w.setTool(t.name, [&w, run = t.run] { run(w); });
}

} // namespace mainwindow
