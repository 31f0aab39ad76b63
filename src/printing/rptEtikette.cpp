/*
 * Builds the three-column label report bound to a data control, and holds the text fitting shared
 * with the single-shooter sheet.
 */
#include "printing/rptEtikette.h"

namespace printing {

using reportengine::Control;
using reportengine::DataControl;
using reportengine::Report;
using reportengine::Section;

std::unique_ptr<Report> makeEtikette()
{
    auto report = std::make_unique<Report>(QStringLiteral("Vantrel  Imprimer étiquettes"));
    Report& r = *report;
    r.ReportWidth = 11900;
    r.PageMargins = {0, 0, 0, 0};
    r.Columns = 3;
    Section& detail = r.addSection(Section::Kind::Detail, QStringLiteral("Detail"), 2103);
    detail.add<DataControl>(QStringLiteral("DataControl1"), 0, 0, 0, 0);
    fitToLabel(detail.addField(QStringLiteral("Field1"), QStringLiteral("sPrint"), 405, 225, 3330, 1845));
    r.initialize();
    return report;
}

// Sets properties only, so it works alike for the bound field here and the plain labels there.
void fitToLabel(Control& text)
{
    text.ShrinkTo = 6;
    text.FitEachLine = true;
}

} // namespace printing
