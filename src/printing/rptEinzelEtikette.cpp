#include "printing/rptEinzelEtikette.h"

namespace printing {

using namespace reportengine;

namespace {

// The smallest size, in points, to which a label's text shrinks to stay on its label.
constexpr float kSmallestLabelText = 6;

} // namespace

std::unique_ptr<Report> makeEinzelEtikette()
{
    auto report = std::make_unique<Report>(QStringLiteral("Vantrel  Imprimer étiquettes"));
    Report& r = *report;
    r.ReportWidth = 11745;
    r.PageMargins = {0, 0, 0, 0};
    Section& detail = r.addSection(Section::Kind::Detail, QStringLiteral("Detail"), 16740);
    // The rows of the sheet are not evenly spaced; each has its own top and height.
    constexpr struct {
        float top, height;
    } rows[8] = {{270, 1830}, {2340, 1875}, {4455, 1875}, {6525, 1875},
                 {8640, 1875}, {10755, 1875}, {12825, 1875}, {14895, 1845}};
    constexpr float lefts[3] = {450, 4410, 8370};
    for (int i = 0; i < 24; ++i) {
        Label& l = detail.addLabel(QStringLiteral("Label%1").arg(i + 1), QString(), lefts[i % 3], rows[i / 3].top, 3330,
                                   rows[i / 3].height);
        l.font.size = 9;
        // Many lines, or long names, print smaller rather than onto the label below.
        l.ShrinkTo = kSmallestLabelText;
    }
    r.initialize();
    return report;
}

} // namespace printing
