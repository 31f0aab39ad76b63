#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

class QPainter;
class QPrinter;

namespace reportengine {

// Every failure of the engine or of a printer reaches the caller as this, with a French text
// that can be shown as it is.
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Page settings a layout leaves to the printer.
inline constexpr int kPrinterDefault = -1;
// Orientations (kPrinterDefault: the printer's).
inline constexpr int kPortrait = 1;
inline constexpr int kLandscape = 2;
// Duplex printing (kPrinterDefault: the printer's): one side, both sides bound at the short edge
// ("horizontal"), both sides bound at the long edge ("vertical").
inline constexpr int kSimplex = 1;
inline constexpr int kDuplexHorizontal = 2;
inline constexpr int kDuplexVertical = 3;
// Paper codes beside those of a size: the printer's paper, and a size of the layout's own.
inline constexpr short kPaperPrinterDefault = -1;
inline constexpr short kPaperCustom = 256;
inline constexpr short kPaperA4 = 9;
// A4 portrait in twips: the paper of every page unless a layout says otherwise (the layouts store
// a Letter page; the machines print on A4).
inline const QSizeF kA4(11906.0, 16838.0);

// A paper size a printer offers: its paper code, its name, its size in twips, portrait.
struct PaperSize {
    short code = 0;
    QString name;
    QSizeF size;
};

// A paper source (bin) of a printer, by its number.
struct PaperSource {
    short number = 0;
    QString name;
};

// The paper a printer has when nobody chose another: code, size (twips, portrait) and orientation.
struct PrinterPaper {
    short code = kPaperA4;
    QSizeF size = kA4;
    int orientation = kPortrait;
};

// The paper code of a page size and the page size of a code, from one table; 0 and
// QPageSize::Custom when the table has none.
short paperCode(int pageSizeId);
int pageSizeOfCode(short code);
// The size in twips (portrait) of a code of the table; empty for any other code.
QSizeF paperCodeSize(short code);

// What a print job asks for.
struct JobDef {
    QString printerName; // an installed printer, already resolved (never "")
    QString title;       // the job name the printer queue shows
    QSizeF paper;        // twips, as printed; the page is drawn from the paper corner
    bool landscape = false; // the paper turned: `paper` is wider than high
    // Given to a printer that offers them; kPrinterDefault leaves the printer's (or what was
    // chosen in its dialog). A PDF file has none of them.
    int duplex = kPrinterDefault;
    int collate = kPrinterDefault; // 1 collate, 0 don't
    int paperBin = kPrinterDefault;
    // The printer the printer dialog ran on, when it ran: it keeps what was chosen there
    // ("print to file", copies, ...). Null when no dialog ran.
    QPrinter* chosen = nullptr;
};

// One job being printed: a painter in twips from the paper corner, page by page.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    virtual QPainter& painter() = 0;
    virtual void newPage() = 0;
    // Ends the job; an error is an EngineError.
    virtual void finish() = 0;
};

// The printers of the machine. The program uses QtPrinters; tests install TestPrinters.
class Printers {
public:
    virtual ~Printers() = default;
    virtual QStringList installedNames() = 0;
    // "" when there is no default printer.
    virtual QString defaultName() = 0;
    virtual std::unique_ptr<PrintJob> startJob(const JobDef& def) = 0;

    // The printer a job goes to: "" is the default printer; a name must be installed.
    QString resolve(const QString& name);

    // The folder into which every job is written as a PDF file of its own instead of reaching a
    // printer; "" when jobs go to the printers themselves.
    virtual QString jobFolder() = 0;
    // The file a job of that name on that printer would be written to if it started now:
    // "<job name> - <printer>.pdf" in jobFolder(), numbered when taken; "" when jobs are printed.
    QString nextJobFile(const QString& title, const QString& printerName);
    // Takes a new file for a job that is written as a file (the folder is made when missing); ""
    // when jobs are printed. Whoever writes the job (the engine, the report pane) writes it there.
    virtual QString newJobFile(const JobDef& def);

    // The paper sizes a printer offers that have a paper code, in the printer's order.
    virtual std::vector<PaperSize> paperSizes(const QString& printerName) = 0;
    // Its paper sources that have a number, in the printer's order.
    virtual std::vector<PaperSource> paperSources(const QString& printerName) = 0;
    // Its paper when nobody chose another.
    virtual PrinterPaper defaultPaper(const QString& printerName) = 0;
};

// The installed printers (installed like ui::setUi): QtPrinters until another is installed.
Printers& printers();
void setPrinters(Printers* p);

// The name of the system's default printer; "" when there is none.
QString DefaultPrinterName();

// Printers through Qt and CUPS. With VANTREL_PRINT_DIR set, every job is written as a PDF into
// that folder instead, and a machine without any printer offers one called "PDF".
class QtPrinters : public Printers {
public:
    QStringList installedNames() override;
    QString defaultName() override;
    std::unique_ptr<PrintJob> startJob(const JobDef& def) override;
    QString jobFolder() override { return printDir(); }
    // A printer Qt does not know (the "PDF" of a print folder) offers every size of the table and
    // no source.
    std::vector<PaperSize> paperSizes(const QString& printerName) override;
    std::vector<PaperSource> paperSources(const QString& printerName) override;
    PrinterPaper defaultPaper(const QString& printerName) override;

    static QString printDir();
};

// Printers for tests: fixed names and default; every job becomes a PDF file in a folder, and the
// printer name, title and file of each job are kept, with the paper and what the printer took of
// its duplex, collate and bin. Every printer offers the same papers (Letter, Legal, A3, A4, A5, and
// B5 which has no code) and sources (kSources), on A4 portrait, and prints on both sides.
class TestPrinters : public Printers {
public:
    struct Job {
        QString printerName;
        QString title;
        QString pdfPath;
        QSizeF paper;
        bool landscape = false;
        int duplex = kPrinterDefault;
        int collate = kPrinterDefault;
        int paperBin = kPrinterDefault;
    };
    static const std::vector<PaperSource> kSources;

    TestPrinters(QString folder, QStringList names, QString defaultName);

    QStringList installedNames() override { return m_names; }
    QString defaultName() override { return m_default; }
    std::unique_ptr<PrintJob> startJob(const JobDef& def) override;
    QString jobFolder() override { return m_folder; }
    // Notes the job as well.
    QString newJobFile(const JobDef& def) override;
    std::vector<PaperSize> paperSizes(const QString& printerName) override;
    std::vector<PaperSource> paperSources(const QString&) override { return kSources; }
    PrinterPaper defaultPaper(const QString&) override { return {}; }

    const std::vector<Job>& jobs() const { return m_jobs; }
    void setNames(QStringList names, QString defaultName);

private:
    QString m_folder;
    QStringList m_names;
    QString m_default;
    std::vector<Job> m_jobs;
};

// The printer dialog for a job of that name, on `printer` (which keeps what is chosen there).
// name: in, the printer shown; out, the printer chosen ("" when printing to a file of one's own).
// Where jobs are written as files, it offers the installed printers and shows the folder and the
// file name the job will get. False when cancelled.
bool printerDialog(QPrinter& printer, QString& name, const QString& jobName);

// A job written as a PDF file at 1440 dpi: one device unit is one twip. `paper` as printed.
std::unique_ptr<PrintJob> pdfJob(const QString& path, const QString& title, const QSizeF& paper,
                                 bool landscape = false);

} // namespace reportengine
