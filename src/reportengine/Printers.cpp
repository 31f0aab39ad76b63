#include "reportengine/Printers.h"

#include "platform/ui/UiServices.h"

#include <QDateTime>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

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

QPageLayout fullPage(const QSizeF& paper)
{
    const QPageSize size(QSizeF(paper.width() / 1440.0, paper.height() / 1440.0), QPageSize::Inch,
                         QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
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
    PdfJob(const QString& path, const QString& title, const QSizeF& paper)
        : m_writer(path)
    {
        m_writer.setResolution(1440);
        m_writer.setTitle(title);
        m_writer.setCreator(QStringLiteral("Vantrel"));
        m_writer.setPageLayout(fullPage(paper));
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
        printer->setPageLayout(fullPage(def.paper));
        const QString where = printer->outputFileName().isEmpty() ? def.printerName : printer->outputFileName();
        begin(printer, where);
    }
    ~PrinterJob() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }

private:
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

std::unique_ptr<PrintJob> pdfJob(const QString& path, const QString& title, const QSizeF& paper)
{
    return std::make_unique<PdfJob>(path, title, paper);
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
        return pdfJob(file, def.title, def.paper);
    return std::make_unique<PrinterJob>(def);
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

QString TestPrinters::newJobFile(const JobDef& def)
{
    const QString path = Printers::newJobFile(def);
    m_jobs.push_back({def.printerName, def.title, path});
    return path;
}

std::unique_ptr<PrintJob> TestPrinters::startJob(const JobDef& def)
{
    return pdfJob(newJobFile(def), def.title, def.paper);
}

} // namespace reportengine
