/*
 * Binds the menu names of the exchange functions, and one tool-bar name, to their handlers. Two
 * tables are each built once and handed to the main window by registerExchangeCommands; the
 * handlers themselves live in the included window and exchange units.
 */
#include "exchange/ExchangeCommands.h"

#include "exchange/CsvWindows.h"
#include "exchange/ExcelExport.h"
#include "exchange/ExportSektion.h"
#include "exchange/ExportWindows.h"
#include "exchange/ImportProgramme.h"
#include "exchange/KomplettExchange.h"
#include "exchange/ImportSchuetzen.h"
#include "exchange/SectionWindows.h"
#include "exchange/VvaWindow.h"
#include "exchange/frmOnline.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/frmmirel.h"

namespace {

using mainwindow::CommandTable;

// The static table is built on the first call and then lives as long as the program, so the
// returned reference stays valid. The two Excel entries carry their index in the key, and a small
// lambda passes the same index on; key and number must be changed together.
const CommandTable& exchangeCommands()
{
    static const CommandTable table = {
        // exchange files of shooters and programmes, complete export and import
        {"mnuExtExportSchuetzen", mnuExtExportSchuetzen_Click},
        {"mnuDatExpSchiess", mnuDatExpSchiess_Click},
        {"mnuExtImpSchuetzen", mnuExtImpSchuetzen_Click},
        {"mnuDatImpSchiess", mnuDatImpSchiess_Click},
        {"mnuDatExpKomplett", mnuDatExpKomplett_Click},
        {"mnuDatImpKomplett", mnuDatImpKomplett_Click},
        {"mnuExtSektionExport", mnuExtSektionExport_Click},
        {"mnuOnline", mnuOnline_Click},
        // CSV files
        {"mnuDatImportCSV", mnuDatImportCSV_Click},
        {"mnuDatExpCSV", mnuDatExpCSV_Click},
        {"mnuDatSektionskat", mnuDatSektionskat_Click},
        {"mnuDatTeilnhemer", mnuDatTeilnhemer_Click},
        {"mnuDatExpTeilnehmer", mnuDatExpTeilnehmer_Click},
        // Excel: the array has one handler for its entries; the day list's entry opens its window
        {"mnuDatExpExcel(0)", [](frmmirel& w) { exchange::mnuDatExpExcel_Click(w, 0); }},
        {"mnuDatExpExcel(2)", [](frmmirel& w) { exchange::mnuDatExpExcel_Click(w, 2); }},
    };
    return table;
}

// A tool-bar button without a menu entry.
const CommandTable& exchangeTools()
{
    static const CommandTable table = {
        {"frmVVA", ShowFrmVVA},
    };
    return table;
}

} // namespace

// Menu commands and tool-bar buttons go in by separate calls, so a new handler belongs in the
// table of its kind.
void registerExchangeCommands(frmmirel& w)
{
    mainwindow::setCommands(w, exchangeCommands());
    mainwindow::setTools(w, exchangeTools());
}
