/*
 * Builds and prints the stand sheets for 25 m, 50 m and 300 m, whose control places come from one
 * table per form. makeOriginal turns a table into a report with its Format handler.
 * prepareTecSheet then binds the job's rows, sets the printer or form height, shifts the controls
 * by the margins and wraps the handler for the barcode. printTecSheet runs this and hands the
 * report to printSheets. The report refers to the job, so the job has to outlive it.
 */
#include "printing/rptOriginal.h"

#include "app/AppSettings.h"
#include "mainwindow/MainState.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiServices.h"
#include "printing/StandblattLayouts.h"
#include "reportengine/Printers.h"

#include <QRectF>
#include <vector>

namespace printing {

using reportengine::Barcode;
using reportengine::Control;
using reportengine::DataControl;
using reportengine::DefaultPrinterName;
using reportengine::EngineError;
using reportengine::HAlign;
using reportengine::Recordset;
using reportengine::Report;
using reportengine::Section;
using reportengine::TextField;

namespace {

enum class Kind { Text, Barcode };

// One control of a TEC sheet: place in twips, font size, and whether the left margin moves it.
struct TecControl {
    const char* name;
    const char* dataField; // "" for a text the Format event writes
    float left, top, width, height;
    float size;
    bool bold = false;
    bool centred = false;
    // A hidden control is still created and bound to its column, so handlers can read it: Field13
    // is composed from the hidden Field4 and Field5.
    bool hidden = false;
    bool shifted = true;
    Kind kind = Kind::Text;
};

// Several controls are looked up by name later. Every sheet needs Field7 and Barcode1; one with
// ageCrosses also needs Field4, Field5, Field13 and the boxes named in kAgeBoxes.
struct TecSheet {
    const char* caption; // for the person reading the code: which form
    float detailHeight;
    QRectF data;         // the data control's place
    std::vector<TecControl> controls;
    bool ageCrosses;     // the five age boxes and the name line
};

// The tables are function statics, so the returned reference stays valid for the whole program
// run; the Format handler relies on this when it keeps a pointer. Any type other than Tec25 and
// Tec50 gets the 300 m sheet.
const TecSheet& sheetOf(int sheetType)
{
    static const TecSheet sheet25{
        "25 m", 5100, QRectF(283, 3543, 426, 426),
        {
            {"Field1", "AHVNR", 3475, 600, 3600, 225, 8.5f},
            {"Field2", "ort", 2625, 2035, 5000, 225, 8},
            {"Field3", "einteilung", 2625, 980, 5000, 225, 8},
            {"Field4", "Namen", 5286, 0, 2693, 283, 8, false, false, true},
            {"Field5", "vorname", 5286, 283, 2693, 142, 8, false, false, true},
            {"Field6", "adresse", 2625, 1685, 5000, 225, 8},
            {"Field7", "", 4550, 2325, 850, 283, 11, true, true},
            {"Field8", "beiop25m", 5150, 3725, 425, 284, 8.5f, true},
            {"Field9", "subof25m", 2168, 4819, 283, 283, 8.5f, true, false, true},
            {"txtA", "", 7650, 2325, 284, 284, 8.5f, true},
            {"txtV", "", 7650, 2685, 284, 284, 8.5f, true},
            {"txtSV", "", 7650, 3025, 284, 283, 8.5f, true},
            {"txtJ", "", 7650, 3365, 284, 283, 8.5f, true},
            {"txtJJ", "", 7650, 3715, 284, 283, 8.5f, true},
            {"Field10", "pf25m", 7650, 4070, 284, 283, 8.5f, true},
            {"Field11", "geb", 7190, 600, 745, 225, 8.5f},
            {"Field12", "sektion.description", 650, 2700, 3260, 426, 8},
            {"Field13", "", 2625, 1335, 5000, 225, 8.5f},
            {"Barcode1", "barcode", 1300, 3500, 1701, 426, 8, false, false, false, true, Kind::Barcode},
            {"Field14", "grade", 2625, 600, 700, 225, 8.5f},
        },
        true};
    // Field9 and Field10 are hidden here and marked as not shifted, so they stay in place when the
    // margin moves the rest.
    static const TecSheet sheet50{
        "50 m", 5220, QRectF(7228, 4677, 426, 425),
        {
            {"Field1", "AHVNR", 3575, 500, 3600, 225, 8.5f},
            {"Field2", "ort", 2725, 1935, 5000, 225, 8},
            {"Field3", "einteilung", 2725, 880, 5000, 225, 8},
            {"Field4", "Namen", 5290, 0, 2693, 283, 8, false, false, true},
            {"Field5", "vorname", 5290, 283, 2693, 142, 8, false, false, true},
            {"Field6", "adresse", 2725, 1585, 5000, 225, 8},
            {"Field7", "", 4600, 2255, 850, 283, 11, true, true},
            {"Field8", "beiop50m", 5125, 3680, 425, 284, 8.5f, true},
            {"Field9", "subof25m", 6970, 4052, 283, 283, 8.5f, true, false, true, false},
            {"txtA", "", 7775, 2225, 284, 284, 8.5f, true},
            {"txtV", "", 7775, 2585, 284, 284, 8.5f, true},
            {"txtSV", "", 7775, 2925, 284, 283, 8.5f, true},
            {"txtJ", "", 7775, 3265, 284, 283, 8.5f, true},
            {"txtJJ", "", 7775, 3615, 284, 283, 8.5f, true},
            {"Field10", "pf25m", 7775, 3950, 284, 283, 8.5f, true, false, true, false},
            {"Field11", "geb", 7290, 500, 745, 225, 8.5f},
            {"Field12", "sektion.description", 750, 2600, 3260, 426, 8},
            {"Field13", "", 2725, 1235, 5000, 225, 8.5f},
            {"Barcode1", "barcode", 1400, 3400, 1701, 425, 8, false, false, false, true, Kind::Barcode},
            {"Field24", "grade", 2725, 500, 700, 225, 8.5f},
        },
        true};
    // Name and first name are visible fields on this form. It has no Field13 and no age boxes, so
    // ageCrosses must stay false or the handler would look for controls that do not exist.
    static const TecSheet sheet300{
        "300 m", 10725, QRectF(810, 4170, 480, 480),
        {
            // Upright: the code reads along the box's 2126-twip height.
            {"Barcode1", "barcode", 1701, 4677, 425, 2126, 8, false, false, false, true, Kind::Barcode},
            {"Field2", "ort", 1370, 2030, 2600, 225, 8},
            {"Field3", "einteilung", 1370, 1480, 2600, 225, 8},
            {"Field4", "Namen", 1370, 880, 1900, 225, 8},
            {"Field5", "vorname", 1370, 1180, 2600, 225, 8},
            {"Field6", "adresse", 1370, 1750, 2600, 225, 8},
            {"Field7", "", 2150, 250, 630, 270, 11, true, true},
            {"Field1", "AHVNR", 1950, 600, 2000, 225, 8.5f},
            {"Field11", "geb", 3750, 880, 500, 225, 8.5f},
            {"Field12", "sektion.description", 25, 250, 2000, 350, 8},
            {"Field24", "grade", 1370, 600, 425, 225, 8.5f},
            {"Field8", "pf300m", 0, 10200, 200, 200, 8.5f, true},
            {"Field22", "beiop300m", 0, 10400, 195, 195, 8.5f, true},
            {"Field23", "beifs300m", 2150, 9850, 200, 200, 8.5f, true},
        },
        false};
    switch (sheetType) {
    case Tec25:
        return sheet25;
    case Tec50:
        return sheet50;
    default:
        return sheet300;
    }
}

// Position in the array of printer settings, counted from Tec25 as 0. This needs the TEC sheet
// types to have consecutive values in the order of that array.
int tecIndex(int sheetType)
{
    return sheetType - Tec25;
}

// Prints a birth date as its year only, 14.05.1987 as "1987". A null or empty value prints
// nothing.
QString yearOf(const db::Value& v)
{
    return v.isNullOrEmpty() ? QString() : QString::number(v.toDateTime().date().year());
}

} // namespace

std::unique_ptr<Report> makeOriginal(int sheetType)
{
    const TecSheet& sheet = sheetOf(sheetType);
    auto report = std::make_unique<Report>(QStringLiteral("Vantrel Imprimer feuilles de stand"));
    Report& r = *report;
    r.ReportWidth = sheetType == Tec300 ? 4245 : 8220;
    Section& d = r.addSection(Section::Kind::Detail, QStringLiteral("Detail"), sheet.detailHeight);
    d.add<DataControl>(QStringLiteral("dataSchuetzen"), float(sheet.data.left()), float(sheet.data.top()),
                       float(sheet.data.width()), float(sheet.data.height()));
    for (const TecControl& c : sheet.controls) {
        const QString name = QString::fromLatin1(c.name);
        Control* control = nullptr;
        if (c.kind == Kind::Barcode) {
            auto& b = d.add<Barcode>(name, c.left, c.top, c.width, c.height);
            b.DataField = QString::fromLatin1(c.dataField);
            b.Caption = QStringLiteral("121929");
            control = &b;
        } else {
            auto& f = d.addField(name, QString::fromLatin1(c.dataField), c.left, c.top, c.width, c.height);
            // Field11 is bound to geb on each of the three sheets, so the name is enough to pick
            // the field that shows only a year.
            if (name == QLatin1String("Field11"))
                f.OutputFormat = yearOf;
            // Each value keeps to its box of the form.
            f.ShrinkTo = kSmallestText;
            control = &f;
        }
        control->font = {QStringLiteral("Arial"), c.size, c.bold, false};
        control->Alignment = c.centred ? HAlign::Center : HAlign::Left;
        control->Visible = !c.hidden;
    }

    Recordset& rs = r.dataControl()->recordset();
    // Runs per detail section. The references to the report and its recordset are held by the
    // report itself, and the sheet pointer leads to a static table, so none of them outlives its
    // target.
    d.Format = [&r, &rs, sheet = &sheet] {
        r.control<TextField>(QStringLiteral("Field7")).Text = QString::number(ui::Ui().now().date().year());
        if (!sheet->ageCrosses)
            return;
        // Derived from the current row's kurz. All five boxes are written each time, so a cross of
        // the previous shooter does not remain.
        const std::array<QString, 5> crosses = ageCrosses(rs.Fields(QStringLiteral("kurz")).toString());
        for (size_t i = 0; i < kAgeBoxes.size(); ++i)
            r.control<TextField>(QString::fromLatin1(kAgeBoxes[i])).Text = crosses[i];
        // Joins name and first name with a space. Both hidden fields must already hold the current
        // row's values when the handler runs.
        r.control<TextField>(QStringLiteral("Field13")).Text = r.control<TextField>(QStringLiteral("Field4")).Text
            + QLatin1Char(' ') + r.control<TextField>(QStringLiteral("Field5")).Text;
    };
    // gPrintBarcode is read when the handler runs, not while the sheet is built, and overrides the
    // visibility set in the loop above.
    r.Initialize = [&r] { r.control<Barcode>(QStringLiteral("Barcode1")).Visible = gPrintBarcode; };
    r.initialize();
    return report;
}

// Differs from makeOriginal in depending on the job. The barcode handler set at the end keeps a
// reference to it, so the job must stay alive until the report has been printed.
std::unique_ptr<Report> prepareTecSheet(StandblattJob& job)
{
    const int type = job.options.sheetType;
    const TecSheet& sheet = sheetOf(type);
    std::unique_ptr<Report> report = makeOriginal(type);
    Report& r = *report;
    r.dataControl()->setRows(job.rows);
    const bool batch = !job.filter.single;
    // This replaces the sheet's own detail height, such as 5100 for 25 m. The printer is chosen
    // here only for a single sheet.
    if (batch) {
        // A batch prints one form per 12000 twips.
        r.Detail().Height = 12000;
    } else {
        const QString stored = settings::get(key::Standblattdrucker[size_t(tecIndex(type))]);
        r.OutputPrinter.PrinterName = stored.isEmpty() ? DefaultPrinterName() : stored;
        // The call serves as a test only: its result is not used, but it throws when the named
        // printer cannot be found.
        try {
            reportengine::printers().resolve(r.OutputPrinter.PrinterName);
        } catch (const EngineError&) {
            // A stored printer that is gone is told; the sheet prints on the default printer.
            tellInterrupted();
            r.OutputPrinter.PrinterName = DefaultPrinterName();
        }
    }
    // Only controls marked as shifted are collected, so the data control and the unmarked fields
    // keep their places.
    QStringList moved;
    for (const TecControl& c : sheet.controls)
        if (c.shifted)
            moved << QString::fromLatin1(c.name);
    shiftRight(r, sheetMargins(job.options), moved);

    // The barcode follows the check-digit option as on the other sheets, so that results entry,
    // which strips the check digits while the option is on, reads these sheets back too.
    auto& barcode = r.control<Barcode>(QStringLiteral("Barcode1"));
    // The earlier handler is copied and called first, because assigning the new one replaces it
    // and the year, crosses and name line would be lost. The caption is read and written back, so
    // it has to come fresh from the row each time.
    std::function<void()> format = r.Detail().Format;
    r.Detail().Format = [format, &barcode, &job] {
        format();
        barcode.Caption = sheetBarcode(job.options, barcode.Caption);
    };
    return report;
}

// The last argument is true for a batch, the same condition under which prepareTecSheet sets the
// 12000-twip height. The report lives until printSheets returns, and its result is passed on.
bool printTecSheet(StandblattJob& job)
{
    std::unique_ptr<Report> report = prepareTecSheet(job);
    return printSheets(*report, job, !job.filter.single);
}

} // namespace printing
