#include "designerhost/HostWindow.h"

#include "designer/server/QnDesign.h"
#include "designerhost/DesignSurface.h"
#include "designerhost/HostEngine.h"
#include "platform/com/BStr.h"
#include "platform/ui/UiServices.h"
#include "reportengine/Report.h"

#include <QAction>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>

namespace designerhost {

namespace {

// The caller's array header of the list methods: storage, count, capacity, grow step.
struct BstrArrayHeader {
    void* data = nullptr;
    int count = 0;
    int capacity = 0;
    int growBy = 0;
};

} // namespace

HostWindow::HostWindow(std::unique_ptr<reportengine::Report> report, sarvik2::IQnDesign* designer, QWidget* parent)
    : QMainWindow(parent)
    , m_report(std::move(report))
    , m_designer(designer)
{
    if (m_designer)
        m_designer->AddRef();
    m_engineReport = HostReport::create(*m_report);
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(QStringLiteral("Sarvik2 host - %1").arg(m_report->Title));

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    connect(addEntry(file, QStringLiteral("actPrint"), QStringLiteral("&Print...")), &QAction::triggered, this,
            [this] { filePrint(); });
    file->addSeparator();
    connect(addEntry(file, QStringLiteral("actExit"), QStringLiteral("E&xit")), &QAction::triggered, this,
            [this] { close(); });

    QMenu* designerMenu = menuBar()->addMenu(QStringLiteral("&Designer"));
    const std::pair<const char*, const char*> entries[] = {
        {"actPropertyBrowser", "Property &Browser"}, {"actToolbars", "&Toolbars"},
        {"actPageSetup", "Page &Setup..."},         {"actGroupOrder", "&Group Order..."},
        {"actFont", "&Font..."},                    {"actDataSources", "&Data Sources..."},
    };
    for (const auto& [name, text] : entries) {
        const QString n = QString::fromLatin1(name);
        QAction* a = addEntry(designerMenu, n, QString::fromLatin1(text));
        a->setEnabled(m_designer != nullptr);
        connect(a, &QAction::triggered, this, [this, n] { designerCommand(n); });
    }

    m_surface = new DesignSurface(*m_report);
    auto* scroll = new QScrollArea;
    scroll->setWidget(m_surface);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setCentralWidget(scroll);
    connect(m_surface, &DesignSurface::selectionChanged, this, [this] {
        const auto& sel = m_surface->selection();
        statusBar()->showMessage(sel.empty() ? QStringLiteral("Nothing selected")
                                 : sel.size() == 1 ? QStringLiteral("Selected: %1").arg(sel.front()->Name)
                                                   : QStringLiteral("%1 controls selected").arg(sel.size()));
    });
    statusBar()->showMessage(m_designer ? QStringLiteral("Designer ready") : QStringLiteral("No designer loaded"));
    resize(m_surface->sizeHint() + QSize(60, 120));
}

HostWindow::~HostWindow()
{
    if (m_engineReport)
        m_engineReport->Release();
    if (m_designer)
        m_designer->Release();
}

QAction* HostWindow::addEntry(QMenu* menu, const QString& name, const QString& text)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    return a;
}

QAction* HostWindow::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

void HostWindow::filePrint()
{
    try {
        if (m_report->PrintOut(true))
            statusBar()->showMessage(QStringLiteral("Printed %1 page(s)").arg(m_report->pageCount()));
    } catch (const reportengine::EngineError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical, ui::Buttons::OK, ui::Answer::None, QStringLiteral("Sarvik2 host"));
    }
}

void HostWindow::showResult(const QString& entry, com::HRESULT hr, const QString& detail)
{
    QString text;
    if (hr == com::E_NOTIMPL)
        text = QStringLiteral("%1 is not available yet (E_NOTIMPL).").arg(entry);
    else if (com::FAILED(hr))
        text = QStringLiteral("%1 failed (0x%2).").arg(entry).arg(quint32(hr), 8, 16, QLatin1Char('0'));
    else
        text = detail.isEmpty() ? QStringLiteral("%1: done.").arg(entry) : QStringLiteral("%1: %2").arg(entry, detail);
    statusBar()->showMessage(text);
}

void HostWindow::designerCommand(const QString& name)
{
    using namespace com;
    if (!m_designer)
        return;
    QAction* a = action(name);
    const QString entry = a ? a->text().remove(QLatin1Char('&')) : name;
    HRESULT hr = E_FAIL;
    if (name == QLatin1String("actPropertyBrowser")) {
        IUnknown* browser = nullptr;
        hr = m_designer->CreatePropBrowser(&browser);
        if (browser)
            browser->Release();
    } else if (name == QLatin1String("actToolbars")) {
        void* host = nullptr;
        hr = m_designer->CreateToolBar(&host);
        if (host)
            static_cast<IUnknown*>(host)->Release();
    } else if (name == QLatin1String("actPageSetup")) {
        IUnknown* styles = nullptr;
        hr = m_designer->PageSetup(this, m_engineReport, &styles);
        if (styles)
            styles->Release();
    } else if (name == QLatin1String("actGroupOrder")) {
        hr = m_designer->ReorderGroups(this, m_engineReport);
    } else if (name == QLatin1String("actFont")) {
        // The controls' own objects come with the font page.
        hr = m_designer->FontPropSheet(this, 0, nullptr);
    } else if (name == QLatin1String("actDataSources")) {
        BstrArrayHeader names;
        hr = m_designer->ZkGetODBCDataSourceList(&names);
        QStringList found;
        for (int i = 0; i < names.count; ++i)
            found << bstrToQString(static_cast<BSTR*>(names.data)[i]);
        m_designer->FreeBSTRArray(&names);
        showResult(entry, hr, found.isEmpty() ? QStringLiteral("no data sources") : found.join(QStringLiteral(", ")));
        return;
    }
    showResult(entry, hr);
}

} // namespace designerhost
