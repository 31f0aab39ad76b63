#pragma once

#include "printing/StandblattRun.h"
#include "reportengine/Report.h"

#include <array>

namespace printing {

// The smallest size, in points, to which a stand sheet's text shrinks to stay within its box: a
// long name, section, weapon or exercise would otherwise print over the line below it.
inline constexpr float kSmallestText = 6.5f;

// Registers the layouts of the six sheet types with the print run.
void registerStandblattLayouts();

// What a sheet does with the run's margins.
struct SheetMargins {
    float left = 0; // twips
    float top = 0;
};
SheetMargins sheetMargins(const StandblattOptions& options);

// The left margin as a shift: the report widens by it and the named controls move right by it;
// the page's left margin stays 0 and the top margin is the page's.
void shiftRight(reportengine::Report& report, const SheetMargins& margins, const QStringList& controls);

// The value a stand-sheet barcode carries: the stand-sheet number with check digits while that
// option is on, else the stored value.
QString sheetBarcode(const StandblattOptions& options, const QString& stored);

// The cross boxes of the age categories on the printed TEC sheets, in the order txtA, txtV,
// txtSV, txtJ, txtJJ; "X" in the one whose code equals `kurz` exactly (case counts), "" in the
// others: every box is written on every row. The elite box txtA takes the sheet's own code "A" and
// the code "E" that the database templates give the elite (21 to 59).
inline const std::array<const char*, 5> kAgeBoxes = {"txtA", "txtV", "txtSV", "txtJ", "txtJJ"};
std::array<QString, 5> ageCrosses(const QString& kurz);

// The last steps every sheet shares: nothing to print is told before any printer dialog; with
// `askPrinter` the printer dialog comes first (cancel: nothing printed, nothing said); then the
// report prints. True when it printed.
bool printSheets(reportengine::Report& report, const StandblattJob& job, bool askPrinter);

// The message of a step that failed; the branch goes on.
void tellInterrupted();

} // namespace printing
