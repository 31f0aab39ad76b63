#pragma once

#include <QPageLayout>
#include <QString>
#include <QWidget>

class QPrinter;

namespace browser {

// The report pane: shows one local HTML file (or the blank page) and prints, previews and sets up
// the page of what it shows. Only local files are shown, scripts never run, and nothing is fetched
// from the network.
//
// The waiting operations (print, printToPdf, preview) run a local event loop until the engine is
// done, so their callers get a plain result.
class ReportPane : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~ReportPane() override = default;

    static inline const QString kBlank = QStringLiteral("about:blank");

    // Shows a local file (a path or a file: URL) or "about:blank", without a history entry.
    // Refuses anything else, and a file that does not exist, with false and lastError().
    // The load itself finishes later and is announced by documentComplete().
    virtual bool navigate(const QString& address) = 0;
    // Shows the blank page.
    virtual void blank() = 0;
    // What was last navigated to: the file's absolute path, or "about:blank".
    virtual QString address() const = 0;
    virtual bool isLoading() const = 0;
    // True when the last finished load showed its document (false for a failed one).
    virtual bool lastLoadSucceeded() const = 0;
    // Waits until the current load has finished; false when it did not within timeoutMs.
    virtual bool waitUntilLoaded(int timeoutMs = 30000) = 0;

    // The page set-up that every print, preview and PDF of the pane uses.
    virtual QPageLayout pageLayout() const = 0;
    virtual void setPageLayout(const QPageLayout& layout) = 0;
    // Shows the page set-up dialog; an accepted dialog changes pageLayout(). False when cancelled.
    virtual bool pageSetup() = 0;

    // Prints the shown document without a dialog on the named printer, or on the system's default
    // printer when the name is empty. False (and lastError()) when it failed.
    virtual bool print(const QString& printerName = QString()) = 0;
    // Prints on a printer the caller set up (a PDF file printer, say), with pageLayout().
    virtual bool print(QPrinter& printer) = 0;
    // Shows the printer dialog, then prints as set up there. False when cancelled (lastError()
    // empty) or failed.
    virtual bool printWithDialog() = 0;
    // Shows the print preview of the shown document. False when it could not be shown.
    virtual bool printPreview() = 0;
    // Writes the shown document as a PDF file with its text (not rasterised).
    virtual bool printToPdf(const QString& filePath) = 0;

    // Description of the last failure.
    virtual QString lastError() const = 0;

signals:
    // A load has finished (successfully or not); address() is the document that was loaded.
    void documentComplete(const QString& address);
};

// The report pane of the program (Qt WebEngine).
ReportPane* createReportPane(QWidget* parent = nullptr);

// Must run before the application object exists: shares OpenGL contexts (WebEngine needs it) and,
// for a process running as root, switches off Chromium's sandbox, which refuses to start as root.
void prepareApplication();

} // namespace browser
