#include "reportengine/Printers.h"

#include "platform/ui/UiServices.h"

#include <QDateTime>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace reportengine {

EngineError::EngineError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QString Printers::resolve(const QString& name)
{
    const QStringList names = installedNames();
    if (name.isEmpty()) {
        const QString def = defaultName();
        if (!def.isEmpty())
            return def;
        if (names.isEmpty())
            throw EngineError(QStringLiteral("Aucune imprimante n'est installée."));
        throw EngineError(QStringLiteral("Aucune imprimante par défaut n'est définie."));
    }
    if (!names.contains(name))
        throw EngineError(QStringLiteral("L'imprimante \"%1\" n'est pas installée.").arg(name));
    return name;
}

namespace {

Printers* s_installed = nullptr;

// The page of a job: `paper` as printed; turned, the size is given upright and the layout turns it.
QPageLayout fullPage(const QSizeF& paper, bool landscape)
{
    const QSizeF upright = landscape ? paper.transposed() : paper;
    const QPageSize size(QSizeF(upright.width() / 1440.0, upright.height() / 1440.0), QPageSize::Inch,
                         QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

// The paper codes of page sizes (the numbers Windows gives them). A size that is not here has no
// code: a printer's list leaves it out.
const struct {
    short code;
    QPageSize::PageSizeId id;
} kPaperCodes[] = {
    {1, QPageSize::Letter},
    {2, QPageSize::LetterSmall},
    {3, QPageSize::Tabloid},
    {4, QPageSize::Ledger},
    {5, QPageSize::Legal},
    {6, QPageSize::Statement},
    {7, QPageSize::ExecutiveStandard},
    {8, QPageSize::A3},
    {9, QPageSize::A4},
    {10, QPageSize::A4Small},
    {11, QPageSize::A5},
    {12, QPageSize::JisB4},
    {13, QPageSize::JisB5},
    {15, QPageSize::Quarto},
    {16, QPageSize::Imperial10x14},
    {18, QPageSize::Note},
    {19, QPageSize::Envelope9},
    {20, QPageSize::Envelope10},
    {21, QPageSize::Envelope11},
    {22, QPageSize::Envelope12},
    {23, QPageSize::Envelope14},
    {24, QPageSize::ArchC},
    {25, QPageSize::ArchD},
    {26, QPageSize::ArchE},
    {27, QPageSize::EnvelopeDL},
    {28, QPageSize::EnvelopeC5},
    {29, QPageSize::EnvelopeC3},
    {30, QPageSize::EnvelopeC4},
    {31, QPageSize::EnvelopeC6},
    {32, QPageSize::EnvelopeC65},
    {33, QPageSize::EnvelopeB4},
    {34, QPageSize::EnvelopeB5},
    {35, QPageSize::EnvelopeB6},
    {36, QPageSize::EnvelopeItalian},
    {37, QPageSize::EnvelopeMonarch},
    {38, QPageSize::EnvelopePersonal},
    {39, QPageSize::FanFoldUS},
    {40, QPageSize::FanFoldGerman},
    {41, QPageSize::FanFoldGermanLegal},
    {42, QPageSize::B4},
    {43, QPageSize::Postcard},
    {44, QPageSize::Imperial9x11},
    {45, QPageSize::Imperial10x11},
    {46, QPageSize::Imperial15x11},
    {47, QPageSize::EnvelopeInvite},
    {50, QPageSize::LetterExtra},
    {51, QPageSize::LegalExtra},
    {52, QPageSize::TabloidExtra},
    {53, QPageSize::A4Extra},
    {57, QPageSize::SuperA},
    {58, QPageSize::SuperB},
    {59, QPageSize::LetterPlus},
    {60, QPageSize::A4Plus},
    {63, QPageSize::A3Extra},
    {64, QPageSize::A5Extra},
    {65, QPageSize::B5Extra},
    {66, QPageSize::A2},
    {69, QPageSize::DoublePostcard},
    {70, QPageSize::A6},
};

// The numbers of paper sources (as Windows numbers its bins) and their names.
const struct {
    short number;
    QPrinter::PaperSource source;
    const char* name;
} kSourceNumbers[] = {
    {1, QPrinter::Upper, "Upper"},
    {2, QPrinter::Lower, "Lower"},
    {3, QPrinter::Middle, "Middle"},
    {4, QPrinter::Manual, "Manual"},
    {5, QPrinter::Envelope, "Envelope"},
    {6, QPrinter::EnvelopeManual, "Envelope manual"},
    {7, QPrinter::Auto, "Automatic"},
    {8, QPrinter::Tractor, "Tractor"},
    {9, QPrinter::SmallFormat, "Small format"},
    {10, QPrinter::LargeFormat, "Large format"},
    {11, QPrinter::LargeCapacity, "Large capacity"},
    {14, QPrinter::Cassette, "Cassette"},
    {15, QPrinter::FormSource, "Form source"},
};

// Whole twips of a size as its definition gives it (inches or millimetres).
QSizeF twipsOf(const QPageSize& size)
{
    const QSizeF d = size.definitionSize();
    const double perUnit = size.definitionUnits() == QPageSize::Inch ? 1440.0
                           : size.definitionUnits() == QPageSize::Point ? 20.0
                                                                         : 1440.0 / 25.4;
    return QSizeF(std::round(d.width() * perUnit), std::round(d.height() * perUnit));
}

// The sizes with a code, in the given order; a size named twice is listed once.
std::vector<PaperSize> sizesWithCodes(const QList<QPageSize>& sizes)
{
    std::vector<PaperSize> out;
    for (const QPageSize& s : sizes) {
        const short code = paperCode(s.id());
        if (code == 0 || std::any_of(out.begin(), out.end(), [code](const PaperSize& p) { return p.code == code; }))
            continue;
        out.push_back({code, s.name(), twipsOf(s)});
    }
    return out;
}

std::vector<PaperSource> sourcesWithNumbers(const QList<QPrinter::PaperSource>& sources)
{
    std::vector<PaperSource> out;
    for (QPrinter::PaperSource source : sources)
        for (const auto& n : kSourceNumbers)
            if (n.source == source
                && std::none_of(out.begin(), out.end(), [&n](const PaperSource& p) { return p.number == n.number; })) {
                out.push_back({n.number, QString::fromLatin1(n.name)});
                break;
            }
    return out;
}

// The sources a printer offers. Qt lists them on Windows; elsewhere its print engine answers for
// the printer (CUPS), with none when it knows none.
QList<QPrinter::PaperSource> offeredSources(QPrinter& printer)
{
#ifdef Q_OS_WIN
    return printer.supportedPaperSources();
#else
    QList<QPrinter::PaperSource> out;
    if (QPrintEngine* engine = printer.printEngine())
        for (const QVariant& v : engine->property(QPrintEngine::PPK_PaperSources).toList())
            out << QPrinter::PaperSource(v.toInt());
    return out;
#endif
}

// The source of a number among a printer's; false when the printer has none of it.
bool sourceOfNumber(int number, const QList<QPrinter::PaperSource>& offered, QPrinter::PaperSource& source)
{
    for (const auto& n : kSourceNumbers)
        if (n.number == number && offered.contains(n.source)) {
            source = n.source;
            return true;
        }
    return false;
}

// Qt's PDF engine compresses every page through buffers of some megabytes. By default the C library
// hands such a block back to the system when it is freed and asks for it again, zeroed page by page,
// for the next page: milliseconds a page, the better part of a long list's time. Blocks of that size
// stay on the heap and freed memory is kept for the next page instead.
void keepPageBuffers()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

// A painter that works in twips on any paged device.
class DeviceJob : public PrintJob {
public:
    QPainter& painter() override { return m_painter; }
    void newPage() override
    {
        if (!m_device->newPage())
            throw EngineError(failure());
        setUp();
    }
    void finish() override
    {
        if (m_painter.isActive() && !m_painter.end())
            throw EngineError(failure());
    }

protected:
    void begin(QPagedPaintDevice* device, const QString& where)
    {
        keepPageBuffers();
        m_device = device;
        m_where = where;
        if (!m_painter.begin(device))
            throw EngineError(failure());
        setUp();
    }
    QString failure() const
    {
        return QStringLiteral("L'impression sur \"%1\" a échoué.").arg(m_where);
    }
    void setUp()
    {
        // 1440 twips an inch, whatever the device's own resolution.
        m_painter.resetTransform();
        const double scale = m_device->logicalDpiX() / 1440.0;
        m_painter.scale(scale, m_device->logicalDpiY() / 1440.0);
        m_painter.setRenderHint(QPainter::Antialiasing, true);
        m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    }

    QPainter m_painter;
    QPagedPaintDevice* m_device = nullptr;
    QString m_where;
};

class PdfJob : public DeviceJob {
public:
    PdfJob(const QString& path, const QString& title, const QSizeF& paper, bool landscape)
        : m_writer(path)
    {
        m_writer.setResolution(1440);
        m_writer.setTitle(title);
        m_writer.setCreator(QStringLiteral("Vantrel"));
        m_writer.setPageLayout(fullPage(paper, landscape));
        begin(&m_writer, QDir::toNativeSeparators(path));
    }
    ~PdfJob() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }

private:
    QPdfWriter m_writer;
};

class PrinterJob : public DeviceJob {
public:
    // Prints on `chosen` when the printer dialog ran on it, else on a printer of that name.
    PrinterJob(const JobDef& def)
    {
        QPrinter* printer = def.chosen;
        if (!printer) {
            m_own = std::make_unique<QPrinter>(QPrinter::HighResolution);
            m_own->setPrinterName(def.printerName);
            printer = m_own.get();
        }
        printer->setFullPage(true);
        printer->setDocName(def.title);
        printer->setPageLayout(fullPage(def.paper, def.landscape));
        takeSettings(*printer, def);
        const QString where = printer->outputFileName().isEmpty() ? def.printerName : printer->outputFileName();
        begin(printer, where);
    }
    ~PrinterJob() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }

private:
    // What the layout asks of the printer, where the printer offers it.
    static void takeSettings(QPrinter& printer, const JobDef& def)
    {
        if (def.duplex != kPrinterDefault) {
            const QPrinter::DuplexMode mode = def.duplex == kDuplexHorizontal ? QPrinter::DuplexShortSide
                                              : def.duplex == kDuplexVertical ? QPrinter::DuplexLongSide
                                                                              : QPrinter::DuplexNone;
            if (QPrinterInfo(printer).supportedDuplexModes().contains(mode))
                printer.setDuplex(mode);
        }
        if (def.collate != kPrinterDefault)
            printer.setCollateCopies(def.collate == 1);
        QPrinter::PaperSource source;
        if (def.paperBin != kPrinterDefault && sourceOfNumber(def.paperBin, offeredSources(printer), source))
            printer.setPaperSource(source);
    }

    std::unique_ptr<QPrinter> m_own;
};

QString fileNamePart(const QString& text)
{
    // Letters of every language stay (file names are UTF-8); only what a file name cannot hold or
    // would hide goes.
    static const QRegularExpression unfit(QStringLiteral("[^\\w\\- ]+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QString s = text.normalized(QString::NormalizationForm_C);
    s.replace(unfit, QStringLiteral("_"));
    s = s.simplified();
    return s.isEmpty() ? QStringLiteral("job") : s;
}

// A free file name in `folder` for a job: "<title> - <printer>.pdf", numbered when taken.
QString jobPath(const QString& folder, const QString& title, const QString& printer)
{
    const QDir dir(folder);
    const QString stem = fileNamePart(title) + QStringLiteral(" - ") + fileNamePart(printer);
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? stem + QStringLiteral(".pdf") : QStringLiteral("%1 (%2).pdf").arg(stem).arg(n);
        if (!dir.exists(name))
            return dir.filePath(name);
    }
}

const QString kPdfPrinter = QStringLiteral("PDF");

} // namespace

QString Printers::nextJobFile(const QString& title, const QString& printerName)
{
    const QString folder = jobFolder();
    return folder.isEmpty() ? QString() : jobPath(folder, title, printerName);
}

QString Printers::newJobFile(const JobDef& def)
{
    const QString folder = jobFolder();
    if (folder.isEmpty())
        return QString();
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        throw EngineError(QStringLiteral("Le dossier d'impression \"%1\" ne peut pas être créé.")
                              .arg(QDir::toNativeSeparators(folder)));
    return jobPath(folder, def.title, def.printerName);
}

std::unique_ptr<PrintJob> pdfJob(const QString& path, const QString& title, const QSizeF& paper, bool landscape)
{
    return std::make_unique<PdfJob>(path, title, paper, landscape);
}

short paperCode(int pageSizeId)
{
    for (const auto& p : kPaperCodes)
        if (p.id == pageSizeId)
            return p.code;
    return 0;
}

int pageSizeOfCode(short code)
{
    for (const auto& p : kPaperCodes)
        if (p.code == code)
            return p.id;
    return QPageSize::Custom;
}

QSizeF paperCodeSize(short code)
{
    const int id = pageSizeOfCode(code);
    return id == QPageSize::Custom ? QSizeF() : twipsOf(QPageSize(QPageSize::PageSizeId(id)));
}

bool printerDialog(QPrinter& printer, QString& name, const QString& jobName)
{
    Printers& installed = printers();
    if (installed.jobFolder().isEmpty())
        return ui::Ui().printDialog(printer, name, nullptr);
    const ui::PrintFiles files{installed.installedNames(), [&installed, &jobName](const QString& printerName) {
                                   return installed.nextJobFile(jobName, printerName);
                               }};
    return ui::Ui().printDialog(printer, name, &files);
}

Printers& printers()
{
    static QtPrinters qtPrinters;
    return s_installed ? *s_installed : qtPrinters;
}

void setPrinters(Printers* p)
{
    s_installed = p;
}

QString DefaultPrinterName()
{
    // The printers service knows the default printer (CUPS); a printer name holds no commas
    // there, so there is no "name,driver,port" entry to cut.
    return printers().defaultName();
}

QString QtPrinters::printDir()
{
    return qEnvironmentVariable("VANTREL_PRINT_DIR");
}

QStringList QtPrinters::installedNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty() && !printDir().isEmpty())
        names << kPdfPrinter;
    return names;
}

QString QtPrinters::defaultName()
{
    // CUPS knows the default printer; its names hold no commas to cut at.
    QString name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty() && !printDir().isEmpty() && QPrinterInfo::availablePrinterNames().isEmpty())
        name = kPdfPrinter;
    return name;
}

std::unique_ptr<PrintJob> QtPrinters::startJob(const JobDef& def)
{
    const QString file = newJobFile(def);
    if (!file.isEmpty())
        return pdfJob(file, def.title, def.paper, def.landscape);
    return std::make_unique<PrinterJob>(def);
}

std::vector<PaperSize> QtPrinters::paperSizes(const QString& printerName)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        QList<QPageSize> all;
        for (const auto& p : kPaperCodes)
            all << QPageSize(p.id);
        return sizesWithCodes(all);
    }
    return sizesWithCodes(info.supportedPageSizes());
}

std::vector<PaperSource> QtPrinters::paperSources(const QString& printerName)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return {};
    QPrinter printer(info);
    return sourcesWithNumbers(offeredSources(printer));
}

PrinterPaper QtPrinters::defaultPaper(const QString& printerName)
{
    PrinterPaper paper;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return paper;
    const QPageSize size = info.defaultPageSize();
    if (size.isValid()) {
        const short code = paperCode(size.id());
        paper.code = code ? code : kPaperCustom;
        paper.size = twipsOf(size);
    }
    const QPrinter printer(info);
    paper.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
    return paper;
}

TestPrinters::TestPrinters(QString folder, QStringList names, QString defaultName)
    : m_folder(std::move(folder))
    , m_names(std::move(names))
    , m_default(std::move(defaultName))
{
}

void TestPrinters::setNames(QStringList names, QString defaultName)
{
    m_names = std::move(names);
    m_default = std::move(defaultName);
}

const std::vector<PaperSource> TestPrinters::kSources =
    sourcesWithNumbers({QPrinter::Auto, QPrinter::Upper, QPrinter::Lower, QPrinter::Manual});

QString TestPrinters::newJobFile(const JobDef& def)
{
    const QString path = Printers::newJobFile(def);
    m_jobs.push_back({def.printerName, def.title, path, def.paper, def.landscape});
    return path;
}

std::unique_ptr<PrintJob> TestPrinters::startJob(const JobDef& def)
{
    const QString path = newJobFile(def);
    // What a printer that offers every duplex mode and the sources kSources takes.
    Job& job = m_jobs.back();
    if (def.duplex == kSimplex || def.duplex == kDuplexHorizontal || def.duplex == kDuplexVertical)
        job.duplex = def.duplex;
    if (def.collate != kPrinterDefault)
        job.collate = def.collate == 1 ? 1 : 0;
    if (std::any_of(kSources.begin(), kSources.end(), [&def](const PaperSource& s) { return s.number == def.paperBin; }))
        job.paperBin = def.paperBin;
    return pdfJob(path, def.title, def.paper, def.landscape);
}

std::vector<PaperSize> TestPrinters::paperSizes(const QString&)
{
    return sizesWithCodes({QPageSize(QPageSize::Letter), QPageSize(QPageSize::Legal), QPageSize(QPageSize::A3),
                           QPageSize(QPageSize::A4), QPageSize(QPageSize::A5), QPageSize(QPageSize::B5)});
}

} // namespace reportengine
