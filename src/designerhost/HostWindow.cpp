/*
 * Shows a report's design surface in a main window and turns the Designer menu's entries into
 * calls on the designer object, with the answers in the status bar. The selection travels both
 * ways: the surface's signal hands the selected faces to m_selection for the property browser, and
 * m_selection's callback brings a choice made in the browser back to the surface. Writes through a
 * face raise changed(), which refreshes the surface and the Format band. The browser and the
 * toolbars are made on first use, and the destructor gives back the references the window holds.
 */
#include "designerhost/HostWindow.h"

#include "designer/browser/IZkPropBrowser.h"
#include "designer/server/QnDesign.h"
#include "designer/toolbars/QnToolBar.h"
#include "designerhost/DesignSurface.h"
#include "designerhost/HostDataControls.h"
#include "designerhost/HostDesignerSettings.h"
#include "designerhost/HostEngine.h"
#include "designerhost/HostObjects.h"
#include "designerhost/HostPrinter.h"
#include "designerhost/HostSelection.h"
#include "platform/com/PropertyFrame.h"
#include "platform/com/QObjectDispatch.h"
#include "platform/com/BStr.h"
#include "platform/ui/UiServices.h"
#include "platform/widgets/ScreenFit.h"
#include "designerhost/LibraryLoader.h"
#include "reportengine/Report.h"
#include "toolbarctl/ToolbarInterfaces.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace designerhost {

namespace {

// The same name goes to the toolbar control's Create and to its Close, so the layout kept at
// closing is the one asked for at the next start.
const char* const kLayoutFile = "Toolbars.lay";
const char* const kNarrowAdvice = "Narrow the report (ReportWidth in the property browser) or its margins (Designer > "
                                  "Page Setup).";

// The caller's array header of the list methods: storage, count, capacity, grow step.
struct BstrArrayHeader {
    // Points to BSTR elements that the designer library allocated; they go back through its
    // FreeBSTRArray. The library fills this header through a bare pointer, so the order and types
    // of the fields must stay as they are.
    void* data = nullptr;
    int count = 0;
    int capacity = 0;
    int growBy = 0;
};

// The report's first data control; null when it has none.
reportengine::DataControl* dataControlOf(reportengine::Report& report)
{
    // Sections and their controls are searched in the report's own order and the first match wins;
    // further data controls are not looked at.
    for (const auto& section : report.sections())
        for (const auto& control : section->controls())
            if (control->kind() == reportengine::Control::Kind::Data)
                return static_cast<reportengine::DataControl*>(control.get());
    return nullptr;
}

} // namespace

// The order matters here. m_format is declared ahead of m_toolbarEvents in the class because it is
// passed to that member's constructor. In the body the surface and the faces must exist before the
// selection is made from them, and the connections come after both.
HostWindow::HostWindow(std::unique_ptr<reportengine::Report> report, sarvik2::IQnDesign* designer, QWidget* parent)
    : QMainWindow(parent)
    , m_report(std::move(report))
    , m_designer(designer)
    , m_format([this] { return selectedFaces(); },
               [this](const QString& text) { statusBar()->showMessage(QStringLiteral("Toolbars: ") + text); })
    , m_toolbarEvents([this](const QString& text) { statusBar()->showMessage(QStringLiteral("Toolbars: ") + text); },
                      m_format)
{
    // The window holds its own reference until the destructor, whatever the caller does with its
    // one.
    if (m_designer)
        m_designer->AddRef();
    // Each object made by these create calls is held by one reference, which the destructor
    // releases.
    m_engineReport = HostReport::create(*m_report);
    m_designerSettings = HostDesignerSettings::create(*m_report);
    if (m_engineReport)
        m_engineReport->setDesignerSettings(m_designerSettings);
    // Without a data control m_dao stays null; filePrint then prints without reading rows, and the
    // Data Control entry answers with a failure.
    if (reportengine::DataControl* data = dataControlOf(*m_report))
        m_dao = HostDaoControl::create(*data);
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(QStringLiteral("Sarvik2 host - %1").arg(m_report->Title));

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    connect(addEntry(file, QStringLiteral("actPrint"), QStringLiteral("&Print...")), &QAction::triggered, this,
            [this] { filePrint(); });
    file->addSeparator();
    connect(addEntry(file, QStringLiteral("actExit"), QStringLiteral("E&xit")), &QAction::triggered, this,
            [this] { close(); });

    // Kept in a member because addKeptControl appends further entries after construction.
    QMenu* designerMenu = m_designerMenu = menuBar()->addMenu(QStringLiteral("&Designer"));
    // The first string of a pair is both the object name that action() finds and the key that
    // designerCommand compares, so a changed name has to be changed in both places.
    const std::pair<const char*, const char*> entries[] = {
        {"actPropertyBrowser", "Property &Browser"}, {"actToolbars", "&Toolbars"},
        {"actPageSetup", "Page &Setup..."},         {"actGroupOrder", "&Group Order..."},
        {"actFont", "&Font..."},                    {"actDataSources", "&Data Sources..."},
        {"actDataControl", "Data &Control..."},     {"actProperties", "&Properties..."},
    };
    for (const auto& [name, text] : entries) {
        const QString n = QString::fromLatin1(name);
        QAction* a = addEntry(designerMenu, n, QString::fromLatin1(text));
        a->setEnabled(m_designer != nullptr);
        // The name is captured by value, since the loop's variables are gone by the time the entry
        // is clicked.
        connect(a, &QAction::triggered, this, [this, n] { designerCommand(n); });
    }
    // Checked while the toolbars are shown.
    action(QStringLiteral("actToolbars"))->setCheckable(true);

    m_surface = new DesignSurface(*m_report);
    auto* scroll = new QScrollArea;
    // Remembered apart from the central widget, because showToolbars takes the scroll area out of
    // that place.
    m_reportView = scroll;
    scroll->setWidget(m_surface);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setCentralWidget(scroll);
    if (m_designerSettings) {
        m_surface->setGrid(&m_designerSettings->grid());
        m_designerSettings->setChanged([this] { m_surface->update(); });
    }
    // What the designer's property browser shows and edits: the report's faces, whose writes
    // lay out the surface again (a section's height, the report's width) and may rename the
    // selection.
    m_faces = std::make_unique<ReportFaces>(*m_report);
    for (QObject* face : m_faces->all()) {
        // The faces are held as plain QObject pointers, which have no changed() known to the
        // compiler, hence the string form of connect. A misspelt signal or slot shows only at run
        // time.
        connect(face, SIGNAL(changed()), this, SLOT(reportChanged()));
        // The Format band shows what the browser or the band itself changed.
        connect(face, SIGNAL(changed()), this, SLOT(showSelectionFormat()));
    }
    // The borders the host keeps for its controls (the engine prints none).
    m_surface->setBorderSource([this](const reportengine::Control& c) -> const sarvik2::CBorder* {
        const auto* face = m_faces ? qobject_cast<const ControlObject*>(m_faces->faceOf(c)) : nullptr;
        return face ? face->keptBorder() : nullptr;
    });
    // Runs when the browser chooses. Only control faces can be selected on the surface, so
    // choosing a section gives one face and no controls: the surface's selection is emptied and
    // the section becomes m_chosenPart.
    m_selection = HostSelection::create(m_faces->all(), [this](const std::vector<QObject*>& faces) {
        std::vector<reportengine::Control*> controls;
        for (QObject* face : faces)
            if (auto* c = qobject_cast<ControlObject*>(face))
                controls.push_back(&c->control());
        // Comes before m_chosenPart is set, because the handler of selectionChanged clears that
        // member; the other way round, a signal from the surface would wipe the choice just made.
        m_surface->setSelection(controls);
        // The report or a section, which the surface does not select, chosen in the browser.
        m_chosenPart = faces.size() == 1 && controls.empty() ? faces.front() : nullptr;
        selectionShown();
        showSelectionFormat();
    });
    connect(m_surface, &DesignSurface::selectionChanged, this, &HostWindow::showSelectionFormat);
    connect(m_surface, &DesignSurface::selectionChanged, this, [this] {
        // Cleared before selectionShown(), as selectionText() falls back on it when no control is
        // selected. After a section was chosen in the browser, emptying the selection on the
        // surface then reads "Nothing selected" and not the section's name.
        m_chosenPart = nullptr;
        selectionToBrowser();
        selectionShown();
    });
    // Nothing is selected yet, so this turns off Font and Properties, which the loop above enabled
    // along with the other entries.
    selectionEntries();
    statusBar()->showMessage(m_designer ? QStringLiteral("Designer ready") : QStringLiteral("No designer loaded"));
    resize(m_surface->sizeHint() + QSize(60, 120));
    fitScreen();
}

// The browser goes first, since it was handed the selection container, and the designer that made
// the browser and the toolbars goes last.
HostWindow::~HostWindow()
{
    if (m_propBrowser) {
        m_propBrowser->Destroy();
        m_propBrowser->Release();
    }
    // This is the window's own reference; those added in selectionToBrowser() belong to the
    // browser.
    if (m_selection)
        m_selection->Release();
    if (m_toolbars) {
        // The Format band must let go of the toolbars before they are released, or it would keep a
        // dangling pointer.
        m_format.setToolbars(nullptr);
        // The layout keeps the bands the person had, not their being hidden for the moment.
        if (!m_toolbarsShown)
            m_toolbars->RestoreBands();
        com::BStr layout(QString::fromLatin1(kLayoutFile));
        m_toolbars->Close(layout.get());
        m_toolbars->Release();
        // takeCentralWidget() left the report's view without a parent. If it has none now either,
        // no other widget will delete it, so it is deleted here together with the surface inside
        // it.
        if (m_reportView && !m_reportView->parent())
            delete m_reportView;
    }
    if (m_engineReport)
        m_engineReport->Release();
    if (m_designerSettings) {
        // The callback captures this window and draws on its surface. The engine's report object
        // was handed these settings as well, so they may outlive the release below and must not
        // call back.
        m_designerSettings->setChanged(nullptr);
        m_designerSettings->Release();
    }
    if (m_dao)
        m_dao->Release();
    for (HostKeptControl* kept : m_kept)
        kept->object()->Release();
    if (m_designer)
        m_designer->Release();
}

// The action becomes a child of the menu, so a recursive search from the window finds it by this
// object name.
QAction* HostWindow::addEntry(QMenu* menu, const QString& name, const QString& text)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    return a;
}

void HostWindow::addKeptControl(HostKeptControl* control)
{
    if (!control)
        return;
    // Nothing leaves m_kept before the destructor, so the pointer captured by the entry's click
    // handler stays valid while the window runs.
    m_kept.push_back(control);
    m_surface->addKeptControl(*control);
    // The entry is named as the control.
    QAction* a = addEntry(m_designerMenu, control->place().name, control->entry());
    a->setEnabled(m_designer != nullptr);
    // The name is read at the click, so the frame's caption is the control's name at that moment.
    connect(a, &QAction::triggered, this, [this, control] { showPage(control->entry(), control->place().name, control->object(), control->page()); });
}

void HostWindow::showPage(const QString& entry, const QString& caption, IUnknown* object, const com::CLSID& page)
{
    using namespace com;
    if (!m_designer)
        return;
    // The engine's own property frame over the one object.
    IUnknown* objects[] = {object};
    // Held in a local because the frame is given a pointer into this string.
    const std::u16string title = caption.toStdU16String();
    // A null object never reaches the frame: the status bar reports E_FAIL for the entry instead.
    const HRESULT hr = object ? OleCreatePropertyFrame(this, 40, 40, title.c_str(), 1, objects, 1, &page, 0, 0, nullptr)
                              : E_FAIL;
    // The page may have written to the object, so the surface is refreshed whatever the result.
    m_surface->refresh();
    // Entries of kept controls arrive as menu text with the mnemonic mark, which is taken out for
    // the status bar: "Data &Control..." would read "Data Control...".
    showResult(QString(entry).remove(QLatin1Char('&')), hr);
}

// Gathers the selected controls' automation objects, cuts their page lists down to the common ones
// and opens one frame over them all. It returns E_FAIL when no object is found, when one of them
// cannot list its pages, or when they share no page.
com::HRESULT HostWindow::showSelectionPages()
{
    using namespace com;
    // Each entry owns the reference createDispatch made, so the early returns below release them
    // too.
    std::vector<ComPtr<IDispatch>> objects;
    for (const reportengine::Control* control : m_surface->selection())
        if (QObject* face = m_faces->faceOf(*control))
            objects.push_back(ComPtr<IDispatch>::attach(createDispatch(face)));
    if (objects.empty())
        return E_FAIL;
    // The pages every selected control lists, in the first one's order.
    std::vector<CLSID> pages;
    // The first object's list is the start and each later one strikes out what it lacks. With
    // pages A, B, C on the first control and C, A on the second, A and C remain, in that order.
    for (size_t i = 0; i < objects.size(); ++i) {
        ComPtr<ISpecifyPropertyPages> specify;
        CAUUID ids;
        if (FAILED(objects[i]->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify))) || !specify
            || FAILED(specify->GetPages(&ids)))
            return E_FAIL;
        // Copied before the array is freed; GetPages leaves it to the caller to free.
        const std::vector<CLSID> own(ids.pElems, ids.pElems + ids.cElems);
        CoTaskMemFree(ids.pElems);
        if (i == 0)
            pages = own;
        else
            std::erase_if(pages, [&own](const CLSID& c) { return std::find(own.begin(), own.end(), c) == own.end(); });
    }
    if (pages.empty())
        return E_FAIL;
    // Borrowed pointers: the references stay with objects, which lives until the frame has
    // returned.
    std::vector<IUnknown*> unknowns;
    for (const ComPtr<IDispatch>& o : objects)
        unknowns.push_back(o.get());
    const std::u16string caption = (objects.size() == 1 ? m_surface->selection().front()->Name
                                                        : QStringLiteral("%1 controls").arg(objects.size()))
                                       .toStdU16String();
    return OleCreatePropertyFrame(this, 40, 40, caption.c_str(), ULONG(unknowns.size()), unknowns.data(),
                                  ULONG(pages.size()), pages.data(), 0, 0, nullptr);
}

// Gives null for an unknown name, which the callers test for.
QAction* HostWindow::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

// Three checks come before the engine is called: margins that leave no room refuse outright, a
// report that is too wide asks first, and rows that cannot be read refuse.
void HostWindow::filePrint()
{
    if (!pageSetupPrints(QStringLiteral("The report is not printed: its page set-up leaves no room to print.")))
        return;
    // The question is put only when there is a width fault. No is the preset answer, and any
    // answer but Yes stops the printing.
    if (const QString tooWide = reportWidthFault(*m_report); !tooWide.isEmpty()
        && ui::Ui().msgBox(tooWide + QStringLiteral("\n\n") + QLatin1String(kNarrowAdvice)
                               + QStringLiteral("\n\nPrint it all the same?"),
                           ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No, QStringLiteral("Sarvik2 host"))
               != ui::Answer::Yes) {
        statusBar()->showMessage(QStringLiteral("Not printed: the report is wider than the paper between its margins."));
        return;
    }
    // The rows as the database holds them now, not as it held them when the settings were written.
    if (m_dao && !m_dao->readRows()) {
        statusBar()->showMessage(QStringLiteral("Not printed: the data control's rows cannot be read."));
        return;
    }
    // The engine reports its errors by exception, shown in a message box. When PrintOut answers
    // false there is no exception and the status bar is left as it was.
    try {
        if (m_report->PrintOut(true))
            statusBar()->showMessage(QStringLiteral("Printed %1 page(s)").arg(m_report->pageCount()));
    } catch (const reportengine::EngineError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical, ui::Buttons::OK, ui::Answer::None, QStringLiteral("Sarvik2 host"));
    }
}

bool HostWindow::pageSetupPrints(const QString& lead)
{
    // The faults are worked out afresh at each call, so margins changed since the last one count.
    const QStringList faults = pageSetupFaults(*m_report);
    if (faults.isEmpty())
        return true;
    ui::Ui().msgBox(lead + QStringLiteral("\n\n") + faults.join(QLatin1Char('\n'))
                        + QStringLiteral("\n\nChange the margins in Designer > Page Setup."),
                    ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None, QStringLiteral("Sarvik2 host"));
    return false;
}

// Selected controls come before a part chosen in the browser. One control gives its name, three
// give "3 controls selected". The result is also what reportChanged() compares to notice a
// renaming.
QString HostWindow::selectionText() const
{
    const auto& sel = m_surface->selection();
    if (sel.empty() && m_chosenPart)
        return QStringLiteral("Selected: %1").arg(m_chosenPart == m_faces->report() ? QStringLiteral("the report")
                                                                                     : m_chosenPart->property("Name").toString());
    return sel.empty()       ? QStringLiteral("Nothing selected")
           : sel.size() == 1 ? QStringLiteral("Selected: %1").arg(sel.front()->Name)
                             : QStringLiteral("%1 controls selected").arg(sel.size());
}

void HostWindow::selectionEntries()
{
    // The font sheet and the property pages work on the selected controls only.
    const bool any = m_designer && !m_surface->selection().empty();
    // These are the object names given in the constructor's table.
    for (const char* name : {"actFont", "actProperties"})
        if (QAction* a = action(QString::fromLatin1(name)))
            a->setEnabled(any);
}

void HostWindow::selectionShown()
{
    selectionEntries();
    // Remembered so that reportChanged() can tell whether the status bar still shows this text.
    m_selectionShown = selectionText();
    statusBar()->showMessage(m_selectionShown);
}

void HostWindow::reportChanged()
{
    m_surface->refresh();
    // A renamed control is named so where its name stands.
    const QString now = selectionText();
    if (now == m_selectionShown)
        return;
    // Only the selection's own text is replaced; an answer such as "Printed 2 page(s)" stays. With
    // "Text1" renamed to "Title", "Selected: Text1" becomes "Selected: Title".
    if (statusBar()->currentMessage() == m_selectionShown)
        statusBar()->showMessage(now);
    // Updated even when the status bar shows something else, so the next change is compared with
    // the current name.
    m_selectionShown = now;
}

// E_NOTIMPL is tested first because it is a failure code too. Failures are shown as eight hex
// digits of the unsigned value, for example 0x80004005. The success text fills in entry and detail
// in one arg() call, so a percent sign inside a data source's name is not taken for a placeholder.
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

com::HRESULT HostWindow::showPropertyBrowser()
{
    using namespace com;
    // The browser is made once. Later calls only bring back its dock, which the person may have
    // closed. The caller has already made sure that there is a designer.
    if (m_propBrowser) {
        if (auto* dock = findChild<QDockWidget*>(QStringLiteral("dockPropertyBrowser")))
            dock->show();
        return S_OK;
    }
    IUnknown* made = nullptr;
    HRESULT hr = m_designer->CreatePropBrowser(&made);
    if (FAILED(hr))
        return hr;
    // The query adds a reference of its own for m_propBrowser, so the one from CreatePropBrowser
    // is given back whether or not it succeeds.
    hr = made->QueryInterface(sarvik2::IID_IZkPropBrowser, reinterpret_cast<void**>(&m_propBrowser));
    made->Release();
    if (FAILED(hr))
        return hr;
    auto* dock = new QDockWidget(QStringLiteral("Property Browser"), this);
    dock->setObjectName(QStringLiteral("dockPropertyBrowser"));
    auto* holder = new QWidget(dock);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    dock->setWidget(holder);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    hr = m_propBrowser->Create(holder);
    if (FAILED(hr))
        return hr;
    // The grid exists only after Create. A window handle is a widget pointer on this platform
    // layer, so it can go straight into the layout.
    HWND grid = nullptr;
    m_propBrowser->GetWindow(&grid);
    if (grid)
        layout->addWidget(grid);
    holder->setMinimumWidth(240);
    // A selection made before the browser existed has not reached it yet.
    selectionToBrowser();
    return S_OK;
}

// Keeps the order of the surface's selection and leaves out controls that have no face. The Format
// band gets its faces through this method as well.
std::vector<QObject*> HostWindow::selectedFaces() const
{
    std::vector<QObject*> faces;
    for (reportengine::Control* c : m_surface->selection())
        if (QObject* face = m_faces->faceOf(*c))
            faces.push_back(face);
    return faces;
}

void HostWindow::showSelectionFormat()
{
    // The band fetches the faces itself, through the callback given to it in the constructor.
    m_format.showSelection();
}

void HostWindow::selectionToBrowser()
{
    // Done with or without a browser, so the container always matches the surface.
    m_selection->setSelected(selectedFaces());
    if (m_propBrowser) {
        // The browser takes over the reference it is handed; the window keeps its own.
        m_selection->AddRef();
        m_propBrowser->SetSelectionContainer(m_selection);
    }
}

void HostWindow::fitScreen()
{
    // No larger than the screen holds with the frame and title bar, no smaller than the window can be.
    const QSize room(ui::screenRoomWidth(*this), ui::screenRoomHeight(*this));
    // The lower limit is applied last and so wins over the screen. A window of 1400 by 1100 in a
    // room of 1200 by 900 becomes 1200 by 900, but 1300 by 900 if its least width is 1300.
    const QSize fitted = size().boundedTo(room).expandedTo(minimumSizeHint().expandedTo(minimumSize()));
    if (fitted != size())
        resize(fitted);
}

void HostWindow::setToolbarsShown(bool shown)
{
    // The first showing makes the toolbars, and showToolbars() reports the outcome itself. Hiding
    // toolbars that were never made does nothing.
    if (!m_toolbars) {
        if (shown)
            showToolbars();
    } else if (shown != m_toolbarsShown) {
        // The library hides the bands shown and shows those again.
        if (shown)
            m_toolbars->RestoreBands();
        else
            m_toolbars->HideBands();
        // The layout is worked out again because the bands take up or give back room around the
        // report.
        m_toolbars->RecalcLayout();
        m_toolbarsShown = shown;
        statusBar()->showMessage(shown ? QStringLiteral("Toolbars: shown") : QStringLiteral("Toolbars: hidden"));
    }
    // The click has already flipped the check mark, so it is set back to the real state when the
    // toolbars could not be made. setChecked() does not raise triggered, so this does not run the
    // command again.
    if (QAction* a = action(QStringLiteral("actToolbars")))
        a->setChecked(m_toolbars && m_toolbarsShown);
}

void HostWindow::showToolbars()
{
    using namespace com;
    if (m_toolbars || !m_designer)
        return;
    void* made = nullptr;
    HRESULT hr = m_designer->CreateToolBar(&made);
    // A success that hands back no object is treated as E_FAIL.
    if (FAILED(hr) || !made) {
        showResult(QStringLiteral("Toolbars"), FAILED(hr) ? hr : E_FAIL);
        return;
    }
    auto* toolbars = static_cast<sarvik2::IQnToolBar*>(made);
    // Has to come before Create, which is given the layout file's name.
    ensureLayoutFolder();
    // The toolbar control takes the report's place and holds the report below its bands.
    auto* place = new QWidget;
    // Taken out first, because setCentralWidget() alone would delete the report's view along with
    // the surface.
    QWidget* report = takeCentralWidget();
    setCentralWidget(place);
    BStr layout(QString::fromLatin1(kLayoutFile));
    // Create gets the addresses of the band's three colours, so the control and the band work on
    // the same values.
    COLORREF* colours = m_format.colours();
    hr = toolbars->Create(place, &m_toolbarEvents, layout.get(), &colours[0], &colours[1], &colours[2], FALSE);
    if (FAILED(hr)) {
        toolbars->Release();
        // Puts the report back in the centre, which disposes of the placeholder. m_toolbars is
        // still null, so the next click on the entry tries again.
        setCentralWidget(report);
        const QString file =
            QFileInfo(libraryPath()).absolutePath() + QLatin1Char('/') + QLatin1String(toolbarctl::kToolbarControlFile);
        ui::Ui().msgBox(QStringLiteral("The toolbars are unavailable: the toolbar control \"%1\" cannot be loaded.").arg(file),
                        ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None, QStringLiteral("Sarvik2 host"));
        statusBar()->showMessage(QStringLiteral("Toolbars are unavailable."));
        return;
    }
    if (HostPrinterSource* printer = HostPrinterSource::create(*m_report)) {
        toolbars->SetPrinterSource(printer);
        // Gives back the reference from create; the window itself keeps no pointer to the source.
        printer->Release();
    }
    toolbars->SetOwnerWindow(this);
    toolbars->AttachToWindow(place);
    toolbars->SetClientWindow(report);
    // The reference from CreateToolBar passes to the member only now that Create has succeeded;
    // the destructor releases it.
    m_toolbars = toolbars;
    m_toolbarsShown = true;
    m_format.setToolbars(toolbars);
    m_format.setUp(m_report->Normal.name, m_report->Normal.size);
    toolbars->RecalcLayout();
    // The bands may have made the window grow past the screen (a default layout laid out while the
    // library's message about a damaged layout file was open puts the toolbox in one column); within
    // the screen they wrap and take more columns. Once more when the layout has settled.
    fitScreen();
    // The window is the timer's context, so the call is dropped if the window is gone by then.
    QTimer::singleShot(0, this, &HostWindow::fitScreen);
    statusBar()->showMessage(QStringLiteral("Toolbars: shown"));
}

// Each branch either sets hr for the common message at the end, or shows its own message and
// returns.
void HostWindow::designerCommand(const QString& name)
{
    using namespace com;
    if (!m_designer)
        return;
    QAction* a = action(name);
    const QString entry = a ? a->text().remove(QLatin1Char('&')) : name;
    // Stays a failure for a name that matches no branch, so an unknown command is reported as
    // failed.
    HRESULT hr = E_FAIL;
    if (name == QLatin1String("actPropertyBrowser")) {
        hr = showPropertyBrowser();
    } else if (name == QLatin1String("actToolbars")) {
        // The check mark has flipped before this runs, so it says what is wanted now, not what was
        // shown.
        setToolbarsShown(!a || a->isChecked());
        return;
    } else if (name == QLatin1String("actPageSetup")) {
        IUnknown* styles = nullptr;
        // Taken before the dialog, so that faults already there are not announced as new ones.
        const QStringList faultsBefore = pageSetupFaults(*m_report);
        // Counts the stored page settings: a count that goes from 3 to 4 during the dialog means
        // they were confirmed. Without the engine's report object it is 0 both times, which counts
        // as not confirmed.
        const auto writes = [this] { return m_engineReport ? m_engineReport->pageSettingsWrites() : 0; };
        const int writesBefore = writes();
        hr = m_designer->PageSetup(this, m_engineReport, &styles);
        const bool confirmed = writes() != writesBefore;
        // The edited style sheet comes back only from OK on a visited Styles page.
        if (styles) {
            if (m_designerSettings)
                m_designerSettings->applyStyleStream(styles);
            styles->Release();
        }
        // The margins as the page stored them, in the browser at once.
        m_faces->report()->pageSetupWritten();
        m_surface->refresh();
        // The person learns at once what printing will refuse, and at every OK that the report
        // prints past the margin, however it came to be too wide.
        const QStringList faults = pageSetupFaults(*m_report);
        const QString width = reportWidthFault(*m_report);
        // Faults that are new or different are told first. The width is mentioned only when there
        // are no faults at all, so unchanged faults bring up neither message.
        if (!faults.isEmpty() && faults != faultsBefore)
            pageSetupPrints(QStringLiteral("The page set-up is kept, but the report cannot be printed with it."));
        else if (confirmed && faults.isEmpty() && !width.isEmpty())
            ui::Ui().msgBox(QStringLiteral("The page set-up is kept, but the report does not fit between its margins.\n\n")
                                + width + QStringLiteral("\n\n") + QLatin1String(kNarrowAdvice),
                            ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None, QStringLiteral("Sarvik2 host"));
    } else if (name == QLatin1String("actGroupOrder")) {
        hr = m_designer->ReorderGroups(this, m_engineReport);
        // The sections may stand in a new order.
        m_surface->refresh();
    } else if (name == QLatin1String("actFont")) {
        // The selected controls, through their automation faces.
        std::vector<IUnknown*> objects;
        for (const reportengine::Control* control : m_surface->selection())
            if (QObject* face = m_faces->faceOf(*control))
                if (IDispatch* dispatch = createDispatch(face))
                    objects.push_back(dispatch);
        // The menu entry is off without a selection, but this method is public and can be called
        // by name.
        if (objects.empty()) {
            statusBar()->showMessage(QStringLiteral("Select a control first."));
            return;
        }
        hr = m_designer->FontPropSheet(this, int(objects.size()), objects.data());
        // createDispatch made one reference for each control; they are given back once the sheet
        // has returned.
        for (IUnknown* object : objects)
            object->Release();
        m_surface->refresh();
    } else if (name == QLatin1String("actProperties")) {
        if (m_surface->selection().empty()) {
            statusBar()->showMessage(QStringLiteral("Select a control first."));
            return;
        }
        hr = showSelectionPages();
        m_surface->refresh();
    } else if (name == QLatin1String("actDataSources")) {
        // One header serves three calls in turn, so take() copies the strings out and frees the
        // library's array before the next call fills it.
        BstrArrayHeader names;
        auto take = [&] {
            QStringList found;
            for (int i = 0; i < names.count; ++i)
                found << bstrToQString(static_cast<BSTR*>(names.data)[i]);
            m_designer->FreeBSTRArray(&names);
            return found.isEmpty() ? QStringLiteral("none") : found.join(QStringLiteral(", "));
        };
        // Only this call's result goes to showResult(); the other two lists are added as text.
        hr = m_designer->ZkGetODBCDataSourceList(&names);
        const QString odbc = take();
        m_designer->GetOLEDBProviderList(&names);
        const QString providers = take();
        // Remains "none" when the report has no data control or its rows cannot be read.
        QString fields = QStringLiteral("none");
        // The fields of the query as the database answers it now.
        if (reportengine::DataControl* data = dataControlOf(*m_report); data && (!m_dao || m_dao->readRows()))
            if (HostRecordset* recordset = HostRecordset::create(data->recordset())) {
                m_designer->OLEDB_GetFieldList(static_cast<ADORecordset*>(recordset), &names);
                fields = take();
                recordset->Release();
            }
        showResult(entry, hr, QStringLiteral("ODBC: %1; OLE DB: %2; fields: %3").arg(odbc, providers, fields));
        return;
    } else if (name == QLatin1String("actDataControl")) {
        // Without a data control the object is null, which showPage() reports as a failure. It
        // shows its own result, hence the return.
        showPage(entry, m_dao ? m_dao->control().Name : QString(),
                 m_dao ? static_cast<sarvik2::IQnDaoControl*>(m_dao) : nullptr, kDaoPage);
        return;
    }
    showResult(entry, hr);
}

} // namespace designerhost
