// The report pane: its state, navigation rules, page set-up and printing. The browser engine
// under it is loaded when first needed (PaneEngine.h).
#include "platform/browser/ReportPane.h"
#include "platform/browser/PageSetupDialog.h"
#include "platform/browser/PaneEngine.h"

#include "platform/ui/UiServices.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace browser {

namespace {

constexpr int kPrintTimeoutMs = 120000;
constexpr int kPreviewDpi = 300;

// The same document whatever way its address was spelt (encoded or not).
QString addressKey(const QUrl& url)
{
    if (url.isLocalFile())
        return QFileInfo(url.toLocalFile()).absoluteFilePath();
    return url.toString();
}

// Runs events until done() holds or the time is up; user input waits meanwhile, so a person
// cannot start a second print while one is under way.
bool runUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    tick.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done();
}

class WebReportPane : public ReportPane {
public:
    explicit WebReportPane(QWidget* parent)
        : ReportPane(parent)
        , m_layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                   QPageLayout::Millimeter)
    {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
    }

    // The engine goes first: its view and page may still report to the pane as they are deleted.
    ~WebReportPane() override { m_engine.reset(); }

    bool navigate(const QString& address) override
    {
        QUrl url;
        QString shown;
        const QString trimmed = address.trimmed();
        if (trimmed.compare(kBlank, Qt::CaseInsensitive) == 0) {
            url = QUrl(kBlank);
            shown = kBlank;
        } else {
            const QUrl asUrl(trimmed);
            QString path;
            if (asUrl.isLocalFile())
                path = asUrl.toLocalFile();
            else if (asUrl.scheme().size() > 1) // "c:" would be a drive, not a scheme
                return fail(QStringLiteral("Seuls les fichiers locaux peuvent être affichés: ")
                            + trimmed);
            else
                path = trimmed;
            const QFileInfo info(path);
            if (path.isEmpty() || !info.isFile())
                return fail(QStringLiteral("Le fichier est introuvable: ") + QDir::toNativeSeparators(path));
            shown = info.absoluteFilePath();
            url = QUrl::fromLocalFile(shown);
        }
        // An engine that has shown nothing shows a blank page already: it is not started for one.
        const bool engineShowsIt = m_engine || shown != kBlank;
        if (engineShowsIt && !startEngine())
            return false;
        m_error.clear();
        m_address = shown;
        m_target = addressKey(url);
        m_loading = true;
        if (!engineShowsIt) {
            // The load completes later all the same, as the engine's would.
            QTimer::singleShot(0, this, [this] { onLoaded(kBlank, true, QString()); });
            return true;
        }
        m_engine->load(url);
        return true;
    }

    void blank() override { navigate(kBlank); }
    QString address() const override { return m_address; }
    bool isLoading() const override { return m_loading; }
    bool lastLoadSucceeded() const override { return m_loadOk; }

    bool waitUntilLoaded(int timeoutMs) override
    {
        if (runUntil([this] { return !m_loading; }, timeoutMs))
            return true;
        m_error = QStringLiteral("Le document n'a pas fini de se charger: ") + m_address;
        return false;
    }

    QPageLayout pageLayout() const override { return m_layout; }
    void setPageLayout(const QPageLayout& layout) override
    {
        if (layout.isValid())
            m_layout = layout;
    }

    bool pageSetup() override
    {
        PageSetupDialog dialog(m_layout, this);
        if (ui::Ui().execModal(dialog) != QDialog::Accepted)
            return false;
        setPageLayout(dialog.pageLayout());
        return true;
    }

    bool print(const QString& printerName) override
    {
        const QString name = printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : printerName;
        if (name.isEmpty())
            return fail(QStringLiteral("Aucune imprimante par défaut n'est installée."));
        if (QPrinterInfo::printerInfo(name).isNull())
            return fail(QStringLiteral("L'imprimante est introuvable: ") + name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(name);
        return print(printer);
    }

    bool print(QPrinter& printer) override
    {
        printer.setPageLayout(m_layout);
        return printOnto(printer);
    }

    bool printWithDialog() override
    {
        // No dialog for a print that cannot happen.
        if (!startEngine())
            return false;
        // The printer dialog offers the printers and a PDF file; what the person sets there (copies,
        // pages, orientation) holds for this print only.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(m_layout);
        QPrintDialog dialog(&printer, this);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        if (ui::Ui().execModal(dialog) != QDialog::Accepted) {
            m_error.clear();
            return false;
        }
        return printOnto(printer);
    }

    bool printPreview() override
    {
        if (!waitUntilLoaded(kPrintTimeoutMs) || !startEngine())
            return false;
        QPrinter printer(QPrinter::HighResolution);
        // The engine paints every page as a picture of the printer's resolution: 300 dpi is
        // sharp on paper and keeps the preview quick.
        printer.setResolution(kPreviewDpi);
        printer.setPageLayout(m_layout);
        QPrintPreviewDialog dialog(&printer, this);
        bool ok = true;
        // The preview's own orientation and set-up buttons change its printer: no layout here.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                [this, &ok](QPrinter* target) { ok = printOnto(*target) && ok; });
        ui::Ui().execModal(dialog);
        // What the person set up in the preview stays for the next print, as in the set-up dialog.
        setPageLayout(printer.pageLayout());
        return ok;
    }

    bool printToPdf(const QString& filePath) override
    {
        if (!waitUntilLoaded(kPrintTimeoutMs))
            return false;
        if (m_printing)
            return fail(QStringLiteral("Une impression est déjà en cours."));
        if (!startEngine())
            return false;
        m_printing = true;
        bool finished = false;
        QByteArray pdf;
        // The callback may outlive a timed-out wait; it then only finds the pane gone or idle.
        QPointer<WebReportPane> self(this);
        auto state = std::make_shared<std::pair<bool, QByteArray>>();
        m_engine->printToPdf(m_layout, [state](const QByteArray& data) {
            state->first = true;
            state->second = data;
        });
        finished = runUntil([state] { return state->first; }, kPrintTimeoutMs);
        if (!self)
            return false;
        m_printing = false;
        if (!finished)
            return fail(QStringLiteral("L'impression en PDF n'a pas abouti: ") + m_address);
        pdf = state->second;
        if (pdf.isEmpty())
            return fail(QStringLiteral("L'impression en PDF a échoué: ") + m_address);
        QSaveFile file(filePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
            return fail(QStringLiteral("Le fichier ne peut pas être écrit: ")
                        + QDir::toNativeSeparators(filePath) + QStringLiteral(" (")
                        + file.errorString() + QLatin1Char(')'));
        m_error.clear();
        return true;
    }

    QString lastError() const override { return m_error; }

private:
    bool fail(const QString& message)
    {
        m_error = message;
        return false;
    }

    // The browser's processes start with the first document, print or sight of the pane: a
    // program (or a test) that never shows a report starts none, nor loads the engine's library.
    // False (and lastError()) when the engine cannot be loaded; the pane then stays blank.
    bool startEngine()
    {
        if (m_engine)
            return true;
        QString error;
        m_engine.reset(createPaneEngine(this, &error));
        if (!m_engine)
            return fail(error);
        m_engine->loadFinished = [this](const QUrl& url, bool ok, const QString& message) {
            onLoaded(addressKey(url), ok, message);
        };
        m_engine->printFinished = [this](bool ok) {
            m_printOk = ok;
            m_printing = false;
        };
        QWidget* view = m_engine->view();
        // Tab reaches the view where it reaches the pane, however late the view came.
        QWidget::setTabOrder(this, view);
        setFocusProxy(view);
        layout()->addWidget(view);
        return true;
    }

    void showEvent(QShowEvent* event) override
    {
        startEngine();
        ReportPane::showEvent(event);
    }

    void onLoaded(const QString& key, bool ok, const QString& error)
    {
        // A load that a newer navigation replaced says nothing about the shown document.
        if (key != m_target)
            return;
        m_loading = false;
        m_loadOk = ok;
        if (!m_loadOk)
            m_error = error.isEmpty() ? QStringLiteral("Le document ne peut pas être affiché: ") + m_address : error;
        // Navigation keeps no history: each report stands on its own.
        if (m_engine)
            m_engine->clearHistory();
        emit documentComplete(m_address);
    }

    // Prints as the printer is set up; waits until the engine has finished.
    bool printOnto(QPrinter& printer)
    {
        if (!waitUntilLoaded(kPrintTimeoutMs))
            return false;
        if (m_printing)
            return fail(QStringLiteral("Une impression est déjà en cours."));
        if (!startEngine())
            return false;
        m_printing = true;
        m_printOk = false;
        QPointer<WebReportPane> self(this);
        m_engine->print(&printer);
        // No time limit: the engine paints on the caller's printer until it says it is done, so
        // returning earlier would leave it painting on a printer that is gone. It always answers,
        // with failure when the page's renderer died.
        runUntil([&] { return !self || !m_printing; }, -1);
        if (!self)
            return false;
        if (!m_printOk)
            return fail(QStringLiteral("L'impression a échoué: ") + m_address);
        m_error.clear();
        return true;
    }

    std::unique_ptr<PaneEngine> m_engine;
    QPageLayout m_layout;
    QString m_address = kBlank;
    QString m_target = kBlank;
    QString m_error;
    bool m_loading = false;
    bool m_loadOk = true;
    bool m_printing = false;
    bool m_printOk = false;
};

} // namespace

ReportPane* createReportPane(QWidget* parent)
{
    return new WebReportPane(parent);
}

} // namespace browser
