/*
 * Links each sheet type to the function that prints it and holds the steps these layouts can
 * share. A layout can turn the margin texts into twips, move its controls by them, work out
 * barcode and age crosses, and hand the finished report to printSheets. registerStandblattLayouts
 * must run before the first print run.
 */
#include "printing/StandblattLayouts.h"

#include "entry/StandblattNummer.h"
#include "platform/ui/UiServices.h"
#include "printing/rptOriginal.h"
#include "printing/rptStandblatt.h"
#include "printing/rptStandblattRances.h"

namespace printing {

void registerStandblattLayouts()
{
    setSheetLayout(Blank297, printBlankSheet);
    setSheetLayout(Blank202, printBlankSheet);
    setSheetLayout(Tec25, printTecSheet);
    setSheetLayout(Tec50, printTecSheet);
    setSheetLayout(Tec300, printTecSheet);
    setSheetLayout(Rances, printRancesSheet, readRancesShooters);
}

SheetMargins sheetMargins(const StandblattOptions& options)
{
    // The run has refused margins that are no numbers before any layout is reached.
    return {marginTwips(options.randLinks).value_or(0), marginTwips(options.randOben).value_or(0)};
}

// Applies the left margin by moving the named controls, with the page's own left margin set to 0.
// With left = 567 a control at 1000 goes to 1567, and the report grows by 567 to keep room.
// Controls not named stay put. The report itself is changed, so a second call would shift it
// again.
void shiftRight(reportengine::Report& report, const SheetMargins& margins, const QStringList& controls)
{
    report.PageMargins.MarginTop = margins.top;
    report.PageMargins.MarginLeft = 0;
    report.ReportWidth = float(double(report.ReportWidth) + margins.left);
    for (const QString& name : controls) {
        reportengine::Control* c = report.find(name);
        if (!c)
            throw reportengine::EngineError(QStringLiteral("Le rapport \"%1\" n'a pas d'élément \"%2\".").arg(report.Title, name));
        c->Left = float(double(c->Left) + margins.left);
    }
}

QString sheetBarcode(const StandblattOptions& options, const QString& stored)
{
    return options.checksumme ? entry::CreateBarcode(stored) : stored;
}

// Marks the one of five boxes that matches the code. Whole strings are compared, so "SV" gives
// only the third cross and not that of "V"; an unknown or lower-case code gives five empty texts.
std::array<QString, 5> ageCrosses(const QString& kurz)
{
    static const std::array<QStringList, 5> codes = {QStringList{QStringLiteral("A"), QStringLiteral("E")},
                                                     QStringList{QStringLiteral("V")}, QStringList{QStringLiteral("SV")},
                                                     QStringList{QStringLiteral("J")}, QStringList{QStringLiteral("AD")}};
    std::array<QString, 5> out;
    for (size_t i = 0; i < codes.size(); ++i)
        out[i] = codes[i].contains(kurz, Qt::CaseSensitive) ? QStringLiteral("X") : QString();
    return out;
}

void tellInterrupted()
{
    ui::Ui().msgBox(QStringLiteral("L'impression a été interrompue. Renchérissement d'imprimeur!"), ui::Icon::Critical);
}

// Returns false for an empty job and for a cancelled printer dialog, otherwise the result of
// PrintOut. The empty job is checked first, so nobody has to choose a printer for nothing.
bool printSheets(reportengine::Report& report, const StandblattJob& job, bool askPrinter)
{
    if (job.rows.empty()) {
        ui::Ui().msgBox(QStringLiteral("Pas trouvé de tireurs pour impression!"), ui::Icon::Information);
        return false;
    }
    if (askPrinter && !report.OutputPrinter.ShowPrinterDialog())
        return false;
    return report.PrintOut(false);
}

} // namespace printing
