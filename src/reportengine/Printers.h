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
struct JobDef {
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

    static QString printDir();
};

// Printers for tests: fixed names and default; every job becomes a PDF file in a folder, and the
// printer name, title and file of each job are kept.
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
    std::unique_ptr<PrintJob> startJob(const JobDef& def) override;
    QString jobFolder() override { return m_folder; }
    // Notes the job as well.
    QString newJobFile(const JobDef& def) override;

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

// A job written as a PDF file at 1440 dpi: one device unit is one twip.
std::unique_ptr<PrintJob> pdfJob(const QString& path, const QString& title, const QSizeF& paper);

} // namespace reportengine
