#include "entry/EntryCommands.h"

#include "entry/SheetCommands.h"

void registerEntryCommands(frmmirel& w)
{
    entry::registerSheetCommands(w);
}
