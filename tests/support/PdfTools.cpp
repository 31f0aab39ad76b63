/*
 * Reads printed PDFs back for the tests, as words with their places, page sizes, images and
 * barcodes, and supplies the printers that produce those PDFs. The reading is done by the command
 * line tools pdftotext and pdftoppm, started through run, which throws when one fails. Places and
 * sizes come out in twips, images in pixels at the asked resolution. PrinterTest and previewReport
 * put a TestPrinters in the report engine's global place, and the pdfPath of its last job is what
 * a test passes to the readers.
 */
#include "support/PdfTools.h"

#include "reportengine/Report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
// Must stand before the ZXing header: it makes Result::text() give a UTF-8 std::string, which
// decodeBarcodes passes to QString::fromStdString.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <stdexcept>

namespace testenv {

namespace {

QByteArray run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A program that cannot start, runs longer than kHangMs, crashes or returns a nonzero code
    // ends in the same exception, with whatever it wrote to its error output.
    if (!p.waitForFinished(kHangMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError()))
                                     .toStdString());
    return p.readAllStandardOutput();
}

QString unescape(QString s)
{
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // The ampersand comes last, so that no text is unescaped twice: "&amp;lt;" becomes "&lt;",
    // where the other order would make it "<".
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

} // namespace

std::vector<PdfWord> pdfWords(const QString& pdfPath)
{
    const QString html = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath,
                                                                               QStringLiteral("-")}));
    // One expression matches both page starts and words, so the matches come in document order and
    // each word gets the number of the last page start before it.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        // Points to twips: 20 a point.
        words.push_back({unescape(m.captured(5)), page, m.captured(1).toDouble() * 20, m.captured(2).toDouble() * 20,
                         m.captured(3).toDouble() * 20, m.captured(4).toDouble() * 20});
    }
    return words;
}

// Has an entry for a page without words too, so its size is the true number of pages; pdfPageCount
// can be lower.
std::vector<QSizeF> pdfPageSizes(const QString& pdfPath)
{
    const QString html = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath,
                                                                               QStringLiteral("-")}));
    static const QRegularExpression page(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    std::vector<QSizeF> sizes;
    for (auto it = page.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        sizes.emplace_back(m.captured(1).toDouble() * 20, m.captured(2).toDouble() * 20);
    }
    return sizes;
}

QString pdfPageText(const std::vector<PdfWord>& words, int page)
{
    QStringList out;
    for (const PdfWord& w : words)
        if (w.page == page)
            out << w.text;
    return out.join(QLatin1Char(' '));
}

int pdfPageCount(const std::vector<PdfWord>& words)
{
    // The highest page that holds a word: blank pages at the end are not counted, and no words at
    // all give 0.
    int n = 0;
    for (const PdfWord& w : words)
        n = std::max(n, w.page);
    return n;
}

// A page of 0 or less searches all pages. The first match wins, and the pointer leads into the
// caller's vector, so it holds only while that vector lives and is not changed.
const PdfWord* findWord(const std::vector<PdfWord>& words, const QString& text, int page)
{
    for (const PdfWord& w : words)
        if (w.text == text && (page <= 0 || w.page == page))
            return &w;
    return nullptr;
}

std::vector<QImage> pdfPages(const QString& pdfPath, int dpi)
{
    QTemporaryDir dir;
    // Plain PPM: the same pixels as PNG without compressing and inflating whole pages.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), pdfPath,
                                     dir.filePath(QStringLiteral("p"))});
    // pdftoppm pads the page numbers with zeros to one width, so the order by name is the order of
    // the pages, also from page 10 on.
    QStringList files = QDir(dir.path()).entryList({QStringLiteral("p*.ppm")}, QDir::Files, QDir::Name);
    std::vector<QImage> pages;
    // Each image is loaded into memory here, before the temporary directory goes with its files at
    // the return.
    for (const QString& f : files)
        pages.emplace_back(dir.filePath(f));
    return pages;
}

QImage pdfPageArea(const QString& pdfPath, int page, int dpi, const QRect& pixels)
{
    // A page outside the document gives a null image instead of an exception from pdftoppm.
    if (page < 1 || page > int(pdfPageSizes(pdfPath).size()))
        return QImage();
    // Nothing lies above or left of the paper's corner.
    QRect area = pixels;
    // setLeft and setTop move one edge and keep the opposite one, so the area shrinks and does not
    // shift: left -10 and width 50 become left 0 and width 40.
    area.setLeft(std::max(0, area.left()));
    area.setTop(std::max(0, area.top()));
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("area"));
    // With -singlefile the output name gets no page number, so the file is exactly "area.ppm".
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
         QString::number(page), QStringLiteral("-x"), QString::number(area.x()), QStringLiteral("-y"),
         QString::number(area.y()), QStringLiteral("-W"), QString::number(area.width()), QStringLiteral("-H"),
         QString::number(area.height()), QStringLiteral("-singlefile"), pdfPath, out});
    return QImage(out + QStringLiteral(".ppm"));
}

QStringList decodeBarcodes(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The view only points at the pixels of `gray`, which must outlive it. The row length is
    // passed because QImage pads rows to four bytes: 101 pixels take 104.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    hints.setTryRotate(true);
    hints.setTryHarder(true);
    // One symbol a call: this ZXing asserts when it merges the same symbol found twice.
    QStringList out;
    // The list therefore holds one text or none; an image with several barcodes yields just one of
    // them.
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    if (r.isValid())
        out << QString::fromStdString(r.text());
    return out;
}

QString keepPreview(const QString& pdfPath, const QString& layout)
{
    const QString dir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../preview"));
    QDir().mkpath(dir);
    QDir d(dir);
    // Images of an earlier run go first, or a report that now has fewer pages would keep the old
    // last ones.
    for (const QString& old : d.entryList({layout + QStringLiteral("-*.png")}, QDir::Files))
        d.remove(old);
    const QString target = d.filePath(layout + QStringLiteral(".pdf"));
    // QFile::copy does not overwrite, so an earlier preview has to be removed before the copy.
    QFile::remove(target);
    if (!QFile::copy(pdfPath, target))
        throw std::runtime_error(("cannot keep the preview " + target).toStdString());
    // Writes one PNG a page, named after the layout, a hyphen and the page number, which is the
    // pattern cleared above.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), target,
                                     d.filePath(layout)});
    return target;
}

void PrinterTest::SetUp()
{
    UiTest::SetUp();
    printers = std::make_unique<reportengine::TestPrinters>(freshDir(QStringLiteral("print")),
                                                            QStringList{QStringLiteral("Bureau"),
                                                                        QStringLiteral("Etiquettes")},
                                                            QStringLiteral("Bureau"));
    reportengine::setPrinters(printers.get());
}

void PrinterTest::TearDown()
{
    // The engine lets go of the pointer while `printers` still owns the object, so it is never
    // left with a destroyed one between tests.
    reportengine::setPrinters(nullptr);
    UiTest::TearDown();
}

QString PrinterTest::lastPdf() const
{
    if (printers->jobs().empty()) {
        // ADD_FAILURE marks the test as failed but does not stop it; the caller goes on with an
        // empty path.
        ADD_FAILURE() << "nothing was printed";
        return QString();
    }
    return printers->jobs().back().pdfPath;
}

QString previewReport(reportengine::Report& report, const QString& layout)
{
    reportengine::TestPrinters test(freshDir(QStringLiteral("preview")), {QStringLiteral("Bureau")},
                                    QStringLiteral("Bureau"));
    reportengine::Printers& before = reportengine::printers();
    reportengine::setPrinters(&test);
    // Puts the former printers back also when PrintOut or keepPreview throws. Declared after
    // `test`, it is destroyed first, so the engine never points at a destroyed TestPrinters.
    struct Restore {
        reportengine::Printers* p;
        ~Restore() { reportengine::setPrinters(p); }
    } restore{&before};
    // The name must be one that `test` was given above.
    report.OutputPrinter.PrinterName = QStringLiteral("Bureau");
    report.PrintOut(false);
    // The PDF is copied while `test` still stands; the returned path is that of the kept copy, not
    // of the job.
    return keepPreview(test.jobs().back().pdfPath, layout);
}

} // namespace testenv
