#pragma once

#include "reportengine/Printers.h"
#include "support/TestEnv.h"

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace reportengine {
class Report;
}

namespace testenv {

// A word of a PDF page with its box in twips from the paper's top left corner.
struct PdfWord {
    QString text;
    int page = 0; // 1-based
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The words of every page (pdftotext -bbox).
std::vector<PdfWord> pdfWords(const QString& pdfPath);
// The words of one page in reading order, joined by blanks.
QString pdfPageText(const std::vector<PdfWord>& words, int page);
int pdfPageCount(const std::vector<PdfWord>& words);
// The size of each page in twips, as shown (a turned page is wider than high).
std::vector<QSizeF> pdfPageSizes(const QString& pdfPath);
// The first word with that text (on that page when page > 0); null when none.
const PdfWord* findWord(const std::vector<PdfWord>& words, const QString& text, int page = 0);
// Pages rendered as images (pdftoppm).
std::vector<QImage> pdfPages(const QString& pdfPath, int dpi);
// An area of one page (1-based), in pixels at that resolution, rendered alone: the pixels the whole
// page's image has there. Null when the page does not exist.
QImage pdfPageArea(const QString& pdfPath, int page, int dpi, const QRect& pixels);
// The Code 128 symbol ZXing reads in an image (none or one).
QStringList decodeBarcodes(const QImage& image);

// Keeps a printed layout for a person to look at: build/preview/<layout>.pdf and a PNG per page
// (<layout>-<n>.png at 100 dpi). Returns the preview PDF's path.
QString keepPreview(const QString& pdfPath, const QString& layout);

// Installs TestPrinters ("Bureau", "Etiquettes", default "Bureau") writing into a fresh folder,
// beside ScriptedUi; the real printers come back after the test.
class PrinterTest : public UiTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The PDF of the last job; fails the test when nothing was printed.
    QString lastPdf() const;
    std::unique_ptr<reportengine::TestPrinters> printers;
};

// Prints a report through a test printer and keeps its preview; returns the preview PDF.
QString previewReport(reportengine::Report& report, const QString& layout);

} // namespace testenv
