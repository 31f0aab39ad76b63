#pragma once

#include <QString>
#include <QStringList>
#include <array>

class frmmirel;

// Program-wide state of the main window.

// The main window while it exists; null before start-up and after it has closed.
extern frmmirel* gfrmmirel;

// Recent databases: column 0 the file name, column 1 the full path. Only row 0 is used.
extern std::array<std::array<QString, 2>, 4> gMRU;
// The programme whose compulsory-results lists page 4 shows; 0 = none, so the next selection
// in the programme tree reloads them.
extern long gAktProgID;
// The exercise whose groups tree page 6 shows; -1 forces the next selection to rebuild it.
extern long gAktUebungID;

// Set by a caller that wants the Open command to reopen gDBPath without a file dialog.
extern bool gReopen;
// Database kind from table `version` ("FS" = field shooting).
extern QString gDBTemplate;
// Lock password of the open database; "" = not locked.
extern QString gDBKennwort;
// Whether stand sheets carry barcodes.
extern bool gPrintBarcode;
// The shooting year for the age categories.
extern long gSchiessjahr;

// Batch printing of the report list: running, and the index of the next report.
extern bool gPrintAll;
extern long gPrintIndex;

// Results entry of one stand sheet: the shooter of the sheet being entered; whether the entry was
// started from the groups tree (else from the shooter list); whether the last attempt to take the
// sheet's guard took nothing.
extern long gUserID;
extern bool gEingabeGruppe;
extern bool gStandblattGesperrt;

// The entry forms of a stand sheet, lent by the results entry; while there are none, a started
// entry releases its sheet at once.
class SheetEntryForms {
public:
    virtual ~SheetEntryForms() = default;
    // Shown modally: frmEingabe for a programme with limited passages, frmEingabeB for one with an
    // unlimited passage.
    virtual void showEingabe() = 0;
    virtual void showEingabeB() = 0;
};
extern SheetEntryForms* gSheetEntryForms;

// Prints the lines of the protocol list through the information-list layout (rptInformationen);
// lent by the printing. While there is none, a click on the list's header prints nothing.
class ProtocolPrinter {
public:
    virtual ~ProtocolPrinter() = default;
    virtual void printInformationen(const QStringList& lines) = 0;
};
extern ProtocolPrinter* gProtocolPrinter;

// Back to the state of a fresh start (tests).
void resetMainState();
