/*
 * Defines the main window's program-wide variables with their starting values and one function
 * that restores them. A variable added here needs a line in that function too, or its value
 * survives the reset.
 */
#include "mainwindow/MainState.h"

frmmirel* gfrmmirel = nullptr;
std::array<std::array<QString, 2>, 4> gMRU;
long gAktProgID = 0;
long gAktUebungID = 0;
bool gReopen = false;
QString gDBTemplate;
QString gDBKennwort;
bool gPrintBarcode = false;
long gSchiessjahr = 0;
bool gPrintAll = false;
long gPrintIndex = 0;
long gUserID = 0;
bool gEingabeGruppe = false;
bool gStandblattGesperrt = false;
SheetEntryForms* gSheetEntryForms = nullptr;
ProtocolPrinter* gProtocolPrinter = nullptr;

void resetMainState()
{
    // gfrmmirel belongs to the window itself: it clears it when it goes.
    gMRU = {};
    gAktProgID = 0;
    gAktUebungID = 0;
    gReopen = false;
    gDBTemplate.clear();
    gDBKennwort.clear();
    gPrintBarcode = false;
    gSchiessjahr = 0;
    gPrintAll = false;
    gPrintIndex = 0;
    gUserID = 0;
    gEingabeGruppe = false;
    gStandblattGesperrt = false;
    // The two helpers are only lent, so their pointers are dropped without deleting the objects.
    gSheetEntryForms = nullptr;
    gProtocolPrinter = nullptr;
}
