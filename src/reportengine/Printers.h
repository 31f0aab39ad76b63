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

// What a print job asks for.
struct JobSpec {
    QString printerName; // an installed printer, already resolved (never "")
    QString title;       // the job name the printer queue shows
    QSizeF paper;        // twips; the page is drawn from the paper corner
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
    virtual std::unique_ptr<PrintJob> startJob(const JobSpec& spec) = 0;

    // The printer a job goes to: "" is the default printer; a name must be installed.
    QString resolve(const QString& name);
};

// The installed printers (installed like ui::setUi): QtPrinters until another is installed.
Printers& printers();
void setPrinters(Printers* p);

// Printers through Qt and CUPS. With VANTREL_PRINT_DIR set, every job is written as a PDF into
// that folder instead, and a machine without any printer offers one called "PDF".
class QtPrinters : public Printers {
public:
    QStringList installedNames() override;
    QString defaultName() override;
    std::unique_ptr<PrintJob> startJob(const JobSpec& spec) override;

    static QString printDir();
};

// Printers for tests: fixed names and default; every job becomes a PDF file in a folder, and the
// printer name and title of each job are kept.
class TestPrinters : public Printers {
public:
    struct Job {
        QString printerName;
        QString title;
        QString pdfPath;
    };

    TestPrinters(QString folder, QStringList names, QString defaultName);

    QStringList installedNames() override { return m_names; }
    QString defaultName() override { return m_default; }
    std::unique_ptr<PrintJob> startJob(const JobSpec& spec) override;

    const std::vector<Job>& jobs() const { return m_jobs; }
    void setNames(QStringList names, QString defaultName);

private:
    QString m_folder;
    QStringList m_names;
    QString m_default;
    std::vector<Job> m_jobs;
};

// A job written as a PDF file at 1440 dpi: one device unit is one twip.
std::unique_ptr<PrintJob> pdfJob(const QString& path, const QString& title, const QSizeF& paper);

} // namespace reportengine
