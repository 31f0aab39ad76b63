// The report pane's engine over Qt WebEngine, built as a library of its own that the pane loads
// when it first needs it. Nothing else includes a WebEngine header.
#include "platform/browser/PaneEngine.h"

#include <QPageLayout>
#include <QPrinter>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace browser {

namespace {

bool isLocalScheme(const QString& scheme)
{
    return scheme == QLatin1String("file") || scheme == QLatin1String("about")
        || scheme == QLatin1String("data") || scheme == QLatin1String("qrc");
}

// Reports may name pictures and style sheets beside them, never anything on a network.
class LocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!isLocalScheme(info.requestUrl().scheme()))
            info.block(true);
    }
};

// Follows links between local files only; a report has no business opening a web site.
class ReportPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        return isLocalScheme(url.scheme());
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

class WebPaneEngine final : public PaneEngine {
public:
    explicit WebPaneEngine(QWidget* parent)
    {
        // Off the record: nothing of the pane is written into the user's folders.
        m_profile = new QWebEngineProfile(parent);
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        m_profile->setUrlRequestInterceptor(&m_interceptor);
        QWebEngineSettings* s = m_profile->settings();
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        // The reports are windows-1252; one without a charset line still shows its umlauts.
        s->setDefaultTextEncoding(QStringLiteral("windows-1252"));

        m_view = new QWebEngineView(parent);
        m_page = new ReportPage(m_profile, parent);
        m_view->setPage(m_page);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);

        QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_page, [this](const QWebEngineLoadingInfo& info) {
            if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus && loadFinished)
                loadFinished(info.url(), info.status() == QWebEngineLoadingInfo::LoadSucceededStatus,
                             info.errorString());
        });
        QObject::connect(m_view, &QWebEngineView::printFinished, m_view, [this](bool ok) {
            if (printFinished)
                printFinished(ok);
        });
    }

    ~WebPaneEngine() override
    {
        // The page must go before its profile.
        delete m_view;
        delete m_page;
        delete m_profile;
    }

    QWidget* view() const override { return m_view; }
    void load(const QUrl& url) override { m_page->load(url); }
    void clearHistory() override { m_view->history()->clear(); }
    void print(QPrinter* printer) override { m_view->print(printer); }
    void printToPdf(const QPageLayout& layout, std::function<void(const QByteArray&)> done) override
    {
        m_page->printToPdf(std::move(done), layout);
    }

private:
    LocalOnlyInterceptor m_interceptor;
    QWebEngineProfile* m_profile = nullptr;
    ReportPage* m_page = nullptr;
    QWebEngineView* m_view = nullptr;
};

} // namespace

} // namespace browser

extern "C" Q_DECL_EXPORT browser::PaneEngine* vantrel_create_pane_engine(QWidget* parent)
{
    return new browser::WebPaneEngine(parent);
}

static_assert(std::is_same_v<decltype(&vantrel_create_pane_engine), browser::CreatePaneEngine>);
