/*
 * Builds a fixed sheet of 24 empty labels in three columns and eight rows, to be filled in by
 * name.
 */
#include "printing/rptEinzelEtikette.h"

#include "printing/rptEtikette.h"

namespace printing {

using reportengine::Label;
using reportengine::Report;
using reportengine::Section;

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
    // Numbering runs across, then down: i = 13 is Label14 in row 13 / 3 = 4 and column 13 % 3 = 1,
    // at left 4410 and top 8640. The last row ends at 14895 + 1845 = 16740, the section's height.
    for (int i = 0; i < 24; ++i) {
        Label& l = detail.addLabel(QStringLiteral("Label%1").arg(i + 1), QString(), lefts[i % 3], rows[i / 3].top, 3330,
                                   rows[i / 3].height);
        l.font.size = 9;
        fitToLabel(l);
    }
    r.initialize();
    return report;
}

} // namespace printing
