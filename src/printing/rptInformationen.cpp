/*
 * Builds the information list report and prints protocol lines with it. The lines are joined into
 * one growing text field, while Format handlers write the print time and page number into the
 * header and footer. The printer dialog comes before any text is filled in.
 */
#include "printing/rptInformationen.h"

#include "mainwindow/WaitCursor.h"
#include "platform/ui/UiServices.h"

namespace printing {

using reportengine::EngineError;
using reportengine::HAlign;
using reportengine::Label;
using reportengine::Report;
using reportengine::Section;
using reportengine::TextField;

std::unique_ptr<Report> makeInformationen()
{
    auto report = std::make_unique<Report>(QStringLiteral("Vantrel Liste d'information"));
    Report& r = *report;
    r.ReportWidth = 10125;
    r.PageMargins = reportengine::kPageMargins;

    Section& header = r.addSection(Section::Kind::PageHeader, QStringLiteral("PageHeader"), 1545);
    header.addLabel(QStringLiteral("Label1"), QStringLiteral("Protocole"), 0, 1125, 1620, 270);
    header.addLine(QStringLiteral("Line1"), 0, 1440, 10125, 1440);
    header.addLabel(QStringLiteral("Label10"), QStringLiteral("Liste d'information"), 0, 135, 2880, 405).font.size = 16;
    header.addLabel(QStringLiteral("Label11"), QStringLiteral("Date:"), 2970, 180, 7155, 270).Alignment = HAlign::Right;

    Section& detail = r.addSection(Section::Kind::Detail, QStringLiteral("Detail"), 255);
    // One field takes the whole protocol, so it must be able to grow beyond its single 225-twip
    // row.
    TextField& field = detail.addField(QStringLiteral("Field1"), QString(), 0, 0, 10125, 225);
    field.font.size = 8;
    field.CanGrow = true;

    Section& footer = r.addSection(Section::Kind::PageFooter, QStringLiteral("PageFooter"), 360);
    footer.addLine(QStringLiteral("Line2"), 0, 45, 10125, 45);
    footer.addLabel(QStringLiteral("Label12"), QStringLiteral("Page"), 0, 135, 1665, 225);

    // The date and time at which each page header is formatted.
    Label& date = r.control<Label>(QStringLiteral("Label11"));
    // The handlers keep references to the report and its labels. They are stored in the report's
    // own sections, so they stay valid as long as the report does.
    header.Format = [&date] {
        date.Caption = QStringLiteral("Date de pression: ")
            + ui::Ui().now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    };
    Label& page = r.control<Label>(QStringLiteral("Label12"));
    footer.Format = [&page, &r] { page.Caption = QStringLiteral("Page ") + QString::number(r.CurrentPage); };
    r.initialize();
    return report;
}

void printInformationen(const QStringList& lines)
{
    if (lines.isEmpty()) {
        ui::Ui().msgBox(QStringLiteral("Pas d'entrées existant!"), ui::Icon::Information);
        return;
    }
    // The report is created inside the try block, so a failure while building it is told as well.
    try {
        std::unique_ptr<Report> report = makeInformationen();
        if (!report->OutputPrinter.ShowPrinterDialog())
            return;
        // Set only after the printer dialog has been answered, so that the dialog is not shown
        // under an hourglass.
        mainwindow::WaitCursor hourglass(true);
        QString text;
        for (const QString& line : lines)
            text += line + QStringLiteral("\r\n");
        report->control<TextField>(QStringLiteral("Field1")).Text = text;
        report->PrintOut(false);
    } catch (const std::exception& e) {
        // The report and the hourglass are gone by now; the failure is told, not swallowed.
        const auto* engine = dynamic_cast<const EngineError*>(&e);
        const QString why = engine ? engine->message() : QString::fromUtf8(e.what());
        ui::Ui().msgBox(QStringLiteral("La liste d'information n'a pas pu être imprimée.\n") + why,
                        ui::Icon::Critical);
    }
}

} // namespace printing
