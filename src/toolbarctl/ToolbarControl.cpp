/*
 * Runs a COM toolbar control on a Qt main window. Clients reach it through DllGetClassObject and a
 * class factory, give it an owner and a client window, and load a layout whose records become
 * bands. RecalcLayout then sorts the docked bands by row, breaks them into rows that fit the
 * width, puts them into the window's tool bar areas and folds the left ones into columns. m_breaks
 * keeps the last placing, against which resizes and dragged bands are compared. The window is made
 * on demand and held by a guarded pointer, and events travel back to clients through EventPoint.
 */
#include "toolbarctl/ToolbarControl.h"

#include "platform/com/Interfaces.h"
#include "platform/com/StdFont.h"
#include "platform/com/Stream.h"
#include "toolbarctl/ToolWidgets.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <new>
#include <tuple>

namespace toolbarctl {

namespace {
constexpr HRESULT kWriteFault = MAKE_HRESULT(0x8003001Du); // STG_E_WRITEFAULT
// The columns a band at the left takes at most to fit a low window.
constexpr int kMostColumns = 3;
}

// ---- EventPoint

EventPoint::~EventPoint()
{
    // The list is emptied before the first release, so that code run by a departing sink finds no
    // entry that is about to go.
    for (const Sink& s : std::exchange(m_sinks, {}))
        s.sink->Release();
}

HRESULT EventPoint::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = riid == IID_IUnknown || riid == IID_IConnectionPoint ? static_cast<IConnectionPoint*>(this) : nullptr;
    if (!*ppv)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// The event point is a member of the control and has no count of its own. A reference to it is a
// reference to the control, which keeps both alive together.
ULONG EventPoint::AddRef()
{
    return static_cast<IToolbarControl*>(m_control)->AddRef();
}

ULONG EventPoint::Release()
{
    return static_cast<IToolbarControl*>(m_control)->Release();
}

HRESULT EventPoint::GetConnectionInterface(IID* pIID)
{
    if (!pIID)
        return E_POINTER;
    *pIID = DIID_ToolbarEvents;
    return S_OK;
}

// The pointer handed out carries a reference, taken here on the control and given back by the
// caller.
HRESULT EventPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC)
{
    if (!ppCPC)
        return E_POINTER;
    *ppCPC = m_control;
    static_cast<IConnectionPointContainer*>(m_control)->AddRef();
    return S_OK;
}

HRESULT EventPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie)
{
    if (!pUnkSink || !pdwCookie)
        return E_POINTER;
    *pdwCookie = 0;
    // The reference that QueryInterface returns is the one the list keeps, so no AddRef follows. A
    // sink without the event interface is refused, and its cookie stays 0.
    IDispatch* sink = nullptr;
    if (FAILED(pUnkSink->QueryInterface(DIID_ToolbarEvents, reinterpret_cast<void**>(&sink))) || !sink)
        return CONNECT_E_CANNOTCONNECT;
    // Cookies count up from 1, so the 0 written above for a failed call does not match the first
    // sinks.
    m_sinks.push_back({m_nextCookie, sink});
    *pdwCookie = m_nextCookie++;
    return S_OK;
}

HRESULT EventPoint::Unadvise(DWORD dwCookie)
{
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it)
        if (it->cookie == dwCookie) {
            IDispatch* sink = it->sink;
            // The entry leaves the list before the release, because Release may run the sink's own
            // code, which can come back here and change m_sinks. The return right after keeps the
            // invalid iterator from being used.
            m_sinks.erase(it);
            sink->Release();
            return S_OK;
        }
    return CONNECT_E_NOCONNECTION;
}

HRESULT EventPoint::EnumConnections(IUnknown** ppEnum)
{
    if (ppEnum)
        *ppEnum = nullptr;
    return E_NOTIMPL;
}

// Tells each connected sink of one event, in the order they connected. What Invoke returns is
// ignored, so a sink that fails does not keep the later ones from hearing of it.
void EventPoint::fire(DISPID id, std::vector<Variant> args)
{
    // IDispatch takes its arguments last first: {a, b, c} goes out with c in rgvarg[0]. The
    // Variants stay in args, which lives until all sinks have been told.
    std::reverse(args.begin(), args.end());
    DISPPARAMS params;
    params.rgvarg = args.empty() ? nullptr : args.data();
    params.cArgs = UINT(args.size());
    // A copy: a sink may leave (or the control go) while it is told.
    std::vector<Sink> sinks = m_sinks;
    // Each copied sink gets a reference of its own, since an Unadvise during the loop gives back
    // the one held by the list.
    for (const Sink& s : sinks)
        s.sink->AddRef();
    // Holds the control, and with it this object, while the sinks run. The matching Release may
    // delete both, so nothing may touch a member after it.
    AddRef();
    for (const Sink& s : sinks) {
        s.sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        s.sink->Release();
    }
    Release();
}

// ---- ToolbarControl

ToolbarControl* ToolbarControl::create()
{
    // The new control starts with one reference, which belongs to the caller. The result is null
    // when memory runs out.
    return new (std::nothrow) ToolbarControl;
}

ToolbarControl::ToolbarControl() = default;

ToolbarControl::~ToolbarControl()
{
    // Bands and tools are cut off from the control first, then the window. Both may still be used
    // after this: the former by clients holding references, the latter by Qt while it is being
    // deleted.
    clear();
    if (m_window) {
        m_window->forget();
        delete m_window;
    }
}

// Gives up the control's reference to each band and each tool of its own. forget() comes before
// Release because the object may live on in a client's hands, and both lists are already empty
// when the releases run.
void ToolbarControl::clear()
{
    for (Band* b : std::exchange(m_bands, {})) {
        b->forget();
        b->Release();
    }
    for (Tool* t : std::exchange(m_masters, {})) {
        t->forget();
        t->Release();
    }
}

HRESULT ToolbarControl::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // The control has three COM bases, so the cast has to pick one. IUnknown goes through
    // IToolbarControl every time, since COM compares IUnknown pointers to tell whether two
    // interfaces belong to one object.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IToolbarControl)
        *ppv = static_cast<IToolbarControl*>(this);
    else if (riid == IID_IToolbarWindow)
        *ppv = static_cast<IToolbarWindow*>(this);
    else if (riid == IID_IConnectionPointContainer)
        *ppv = static_cast<IConnectionPointContainer*>(this);
    else
        *ppv = nullptr;
    if (!*ppv)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG ToolbarControl::Release()
{
    // The count is copied to a local because m_refs is gone once the object has deleted itself.
    const ULONG r = --m_refs;
    if (r == 0)
        delete this;
    return r;
}

HRESULT ToolbarControl::GetTypeInfoCount(UINT* n)
{
    if (n)
        *n = 0;
    return S_OK;
}

HRESULT ToolbarControl::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

// Makes the window on first use. The guarded pointer turns null when Qt deletes the window, for
// instance along with its parent, and the next call then makes a new one, so callers should not
// keep the result for long.
QMainWindow* ToolbarControl::window()
{
    if (!m_window)
        m_window = new ControlWindow(this);
    return m_window;
}

Tool* ToolbarControl::findMaster(LONG id) const
{
    for (Tool* t : m_masters)
        if (t->record().id == id)
            return t;
    return nullptr;
}

// The first record seen for an id makes the tool; later records with the same id change nothing
// here. The reference stays with m_masters, and the caller only borrows the pointer.
Tool* ToolbarControl::masterFor(const ToolRecord& record)
{
    if (Tool* t = findMaster(record.id))
        return t;
    auto* t = new Tool(this, nullptr, record);
    m_masters.push_back(t);
    return t;
}

// The pointers are borrowed from the bands and carry no references. The same id can turn up
// several times, in band order.
std::vector<Tool*> ToolbarControl::toolsWithId(LONG id) const
{
    std::vector<Tool*> out;
    for (Band* b : m_bands)
        for (Tool* t : b->tools())
            if (t->record().id == id)
                out.push_back(t);
    return out;
}

// Nothing in the layout changes here; the event only asks, and it is up to a sink to load the
// default toolbars.
void ToolbarControl::requestReset()
{
    m_events.fire(DISPID_ResetToolbars, {});
}

HRESULT ToolbarControl::get_Bands(IBands** bands)
{
    if (!bands)
        return E_POINTER;
    *bands = new Bands(this);
    // The collection starts with one reference, which passes to the caller.
    return S_OK;
}

HRESULT ToolbarControl::get_Tools(ITools** tools)
{
    if (!tools)
        return E_POINTER;
    *tools = new Tools(this, nullptr);
    return S_OK;
}

HRESULT ToolbarControl::get_Font(IUnknown** font)
{
    if (!font)
        return E_POINTER;
    // Asking for the font makes the window if there is none yet, as the font is read from it.
    StdFont* f = StdFont::create(window()->font());
    *font = f ? static_cast<IFont*>(f) : nullptr;
    return f ? S_OK : E_OUTOFMEMORY;
}

std::vector<Band*> ToolbarControl::dockedBands() const
{
    std::vector<Band*> docked;
    for (Band* b : m_bands)
        if (b->docked())
            docked.push_back(b);
    // The sort has to be stable: bands with the same row keep their order in m_bands, which is
    // their order along the row.
    std::stable_sort(docked.begin(), docked.end(),
                     [](Band* a, Band* b) { return a->record().row < b->record().row; });
    return docked;
}

// Prefers the window's own width, but only once it is visible, since a hidden window may not have
// its real size yet. Before that the parent's width counts, then the screen's, and 1024 when there
// is no screen.
int ToolbarControl::bandRoom() const
{
    if (m_window && m_window->isVisible() && m_window->width() > 0)
        return m_window->width();
    if (m_window && m_window->parentWidget() && m_window->parentWidget()->width() > 0)
        return m_window->parentWidget()->width();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 1024;
}

// Walks the docked bands in row order and marks those that start a new line. With room 1000 and
// widths 400, 500 and 300 in one row, the sums are 400, 900 and 1200, so the third band breaks and
// its line starts at 300. Vertical bands are passed over and keep false, so the result still
// matches docked index by index.
std::vector<bool> ToolbarControl::rowBreaks(const std::vector<Band*>& docked, int room) const
{
    std::vector<bool> breaks(docked.size(), false);
    int used = 0;
    bool first = true;
    LONG row = 0;
    for (std::size_t i = 0; i < docked.size(); ++i) {
        Band* b = docked[i];
        if (b->record().vertical)
            continue;
        const int width = b->toolBar() ? b->toolBar()->sizeHint().width() : 0;
        // A row of the layout starts a row; a band that would reach past the window goes on
        // below the bands before it.
        if (!first && (b->record().row != row || used + width > room)) {
            breaks[i] = true;
            used = 0;
        }
        first = false;
        row = b->record().row;
        used += width;
    }
    return breaks;
}

// Both vectors must have the same length, as breaks[i] belongs to docked[i].
void ToolbarControl::placeBands(const std::vector<Band*>& docked, const std::vector<bool>& breaks)
{
    QMainWindow* w = window();
    // The bars are all taken out before any is added, so that the new order does not depend on
    // where they stood. Only direct children count, which leaves tool bars inside the client
    // window alone.
    for (QToolBar* bar : w->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        w->removeToolBar(bar);
    for (std::size_t i = 0; i < docked.size(); ++i) {
        QToolBar* bar = docked[i]->toolBar();
        bar->setMovable(docked[i]->movable());
        bar->setAllowedAreas(docked[i]->record().vertical ? Qt::LeftToolBarArea : Qt::TopToolBarArea);
        if (docked[i]->record().vertical) {
            w->addToolBar(Qt::LeftToolBarArea, bar);
        } else {
            if (breaks[i])
                w->addToolBarBreak(Qt::TopToolBarArea);
            w->addToolBar(Qt::TopToolBarArea, bar);
        }
        // removeToolBar hides a bar without deleting it, so each one placed again has to be shown.
        bar->show();
    }
    m_breaks = breaks;
}

// Each line is as high as its tallest band. Heights of 30 and 40 on one line and 25 after a break
// give 40 + 25 = 65.
int ToolbarControl::topRowsHeight(const std::vector<Band*>& docked, const std::vector<bool>& breaks) const
{
    int total = 0, row = 0;
    bool any = false;
    for (std::size_t i = 0; i < docked.size(); ++i) {
        if (docked[i]->record().vertical || !docked[i]->toolBar())
            continue;
        if (breaks[i]) {
            total += row;
            row = 0;
        }
        any = true;
        row = std::max(row, docked[i]->toolBar()->sizeHint().height());
    }
    return any ? total + row : 0;
}

void ToolbarControl::fitColumns(const std::vector<Band*>& docked, int height)
{
    // The fewest columns in which a band at the left fits the height below the rows.
    for (Band* b : docked)
        if (b->record().vertical && b->toolBar()) {
            // A band gets no more columns than it has tools, and at least one even when it is
            // empty: 2 tools allow 2 columns, 8 tools allow 3.
            const int most = std::min<int>(kMostColumns, std::max<int>(1, int(b->tools().size())));
            int columns = 1;
            // The loop stops at the first number of columns that fits. When none does, the band
            // takes the most it may have and stays too high.
            while (columns < most && b->heightInColumns(columns) > height)
                ++columns;
            b->setColumns(columns);
        }
}

// A window 600 high with 65 of rows leaves 535. The result can drop below zero in a very low
// window, and fitColumns then uses as many columns as it may.
int ToolbarControl::leftHeight(const std::vector<Band*>& docked, const std::vector<bool>& breaks) const
{
    int height = 0;
    if (m_window && m_window->isVisible())
        height = m_window->height();
    else if (m_window && m_window->parentWidget())
        height = m_window->parentWidget()->height();
    if (height <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        height = screen ? screen->availableGeometry().height() : 768;
    }
    return height - topRowsHeight(docked, breaks);
}

// Compares where the bars stand on screen with the last placing and, if they differ, rewrites the
// rows and the order of m_bands. Nothing is changed before all bars have been found in an area, so
// an early return leaves the layout whole.
void ToolbarControl::keepMovedBands()
{
    if (!m_window)
        return;
    const std::vector<Band*> docked = dockedBands();
    // Each docked band where its bar stands: the rows at the top by their y, the columns at the
    // left by their x, and along them.
    struct Place {
        Band* band;
        bool left;
        int line;
        int along;
    };
    std::vector<Place> places;
    for (Band* b : docked) {
        QToolBar* bar = b->toolBar();
        if (!bar || m_window->toolBarArea(bar) == Qt::NoToolBarArea)
            return; // still on its way
        const QRect at = bar->geometry();
        const bool left = b->record().vertical;
        places.push_back({b, left, left ? at.x() : at.y(), left ? at.y() : at.x()});
    }
    // false sorts before true, so the top bands come first and the left ones after them, the order
    // in which `placed` is built below.
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return std::tie(a.left, a.line, a.along) < std::tie(b.left, b.line, b.along);
    });
    // The bands in their order, each with whether it starts a line, as they stand and as the
    // layout placed them.
    std::vector<std::pair<Band*, bool>> standing, placed;
    for (std::size_t i = 0; i < places.size(); ++i)
        standing.emplace_back(places[i].band, i > 0 && places[i].left == places[i - 1].left
                                                  && places[i].line != places[i - 1].line);
    for (bool left : {false, true})
        for (std::size_t i = 0; i < docked.size(); ++i)
            if (docked[i]->record().vertical == left)
                placed.emplace_back(docked[i], !left && i < m_breaks.size() && m_breaks[i]);
    // Only the order and the line starts are compared, not exact positions. A row that merely
    // wrapped is in m_breaks too and does not count as a move.
    if (standing == placed)
        return;
    // Rows counted from 0 on each side; the moved bands take the places of the docked ones in the
    // control's order, the others keep theirs.
    LONG row = 0;
    // Bars at y 0, 0 and 30 get rows 0, 0 and 1. Once a band has moved, a line that came from
    // wrapping gets a row number of its own as well.
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0 && places[i].left != places[i - 1].left)
            row = 0;
        else if (standing[i].second)
            ++row;
        places[i].band->setRow(row);
    }
    // With A, H, B in m_bands, H not docked and B now standing before A, the result is B, H, A.
    // There is one place for each docked band, so `next` cannot run past the end.
    std::size_t next = 0;
    for (Band*& b : m_bands)
        if (std::find(docked.begin(), docked.end(), b) != docked.end())
            b = places[next++].band;
    RecalcLayout();
}

void ToolbarControl::wrapBands()
{
    const std::vector<Band*> docked = dockedBands();
    const std::vector<bool> breaks = rowBreaks(docked, bandRoom());
    // The bars are taken out and put back only when a break has changed, which spares most of the
    // work while the window is resized. The columns are fitted either way, since the height may
    // have changed alone.
    if (breaks != m_breaks)
        placeBands(docked, breaks);
    fitColumns(docked, leftHeight(docked, breaks));
}

int ToolbarControl::lowestHeight() const
{
    // The rows as they stand, above the bands at the left in as many columns as they may take
    // (three at most) or the client's least height.
    const std::vector<Band*> docked = dockedBands();
    int left = 0;
    for (Band* b : docked)
        if (b->record().vertical && b->toolBar())
            left = std::max(left, b->heightInColumns(kMostColumns));
    const QWidget* client = m_window ? m_window->centralWidget() : nullptr;
    // The breaks are used only if they match the number of docked bands, as topRowsHeight reads
    // one for each. Otherwise all bands count as one row. Rows of 65, a left band of 180 and a
    // client of 100 give 65 + 180 = 245.
    return topRowsHeight(docked, m_breaks.size() == docked.size() ? m_breaks : std::vector<bool>(docked.size(), false))
        + std::max(left, client ? client->minimumSizeHint().height() : 0);
}

int ToolbarControl::narrowestWidth() const
{
    int widest = 0, left = 0;
    for (Band* b : dockedBands()) {
        QToolBar* bar = b->toolBar();
        if (!bar)
            continue;
        if (b->record().vertical)
            left += bar->sizeHint().width();
        else
            widest = std::max(widest, bar->minimumSizeHint().width());
    }
    const QWidget* client = m_window ? m_window->centralWidget() : nullptr;
    // A left band of 40, top bands that can shrink to 120 and 200, and a client of at least 150
    // give 40 + 200 = 240. The top bands are not added up, because each can wrap onto a line of
    // its own.
    return left + std::max(widest, client ? client->minimumSizeHint().width() : 0);
}

HRESULT ToolbarControl::RecalcLayout()
{
    // Docked bands row by row at the top, vertical ones at the left, in the layout's order; the
    // rows wrap at the window's width.
    const std::vector<Band*> docked = dockedBands();
    // The bars are rebuilt before anything is measured, because the breaks, row heights and
    // columns all come from their size hints.
    for (Band* b : docked)
        if (b->toolBar())
            b->rebuildNow();
    const std::vector<bool> breaks = rowBreaks(docked, bandRoom());
    placeBands(docked, breaks);
    fitColumns(docked, leftHeight(docked, breaks));
    for (Band* b : m_bands)
        if (std::find(docked.begin(), docked.end(), b) == docked.end())
            if (QToolBar* bar = b->toolBar()) {
                // A band that is no longer docked gives up its hosted windows before its bar is
                // hidden.
                b->releaseHosted();
                bar->hide();
            }
    return S_OK;
}

HRESULT ToolbarControl::CommitEdit()
{
    if (m_window)
        if (QWidget* focus = QApplication::focusWidget(); focus && m_window->isAncestorOf(focus))
            focus->clearFocus();
    return S_OK;
}

HRESULT ToolbarControl::SaveLayoutChanges(LONG, const OLECHAR* path, LONG, LONG)
{
    if (!path || !*path)
        return E_INVALIDARG;
    LayoutRecord layout;
    for (Band* b : m_bands)
        layout.bands.push_back(b->saved());
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves the earlier layout file as it was.
    QSaveFile file(QString::fromUtf16(path));
    if (!file.open(QIODevice::WriteOnly))
        return E_ACCESSDENIED;
    const QByteArray bytes = writeLayout(layout);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return kWriteFault;
    return S_OK;
}

HRESULT ToolbarControl::LoadLayoutChanges(LONG, VARIANT* source, LONG)
{
    if (!source)
        return E_INVALIDARG;
    Variant v;
    // VariantCopyInd follows a by-reference variant to its value, so the type checks see the
    // object itself.
    if (FAILED(VariantCopyInd(&v, source)) || (v.vt != VT_UNKNOWN && v.vt != VT_DISPATCH) || !v.punkVal)
        return E_INVALIDARG;
    ComPtr<IStream> stream;
    if (FAILED(v.punkVal->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream))) || !stream)
        return E_NOINTERFACE;
    QByteArray bytes;
    char chunk[4096];
    for (;;) {
        ULONG read = 0;
        const HRESULT hr = stream->Read(chunk, sizeof chunk, &read);
        if (FAILED(hr))
            return hr;
        bytes.append(chunk, qsizetype(read));
        // A short read marks the end of the stream: 5000 bytes arrive as 4096 and 904. A stream of
        // exactly 4096 bytes takes a second read that returns 0.
        if (read < sizeof chunk)
            break;
    }
    LayoutRecord layout;
    if (!parseLayout(bytes, &layout, nullptr))
        return E_FAIL;
    // The old bands go only after the new layout has been parsed, so a stream that can't be read
    // or parsed leaves the toolbars untouched. The control's own tools are dropped along with the
    // bands.
    clear();
    for (const BandRecord& r : layout.bands)
        m_bands.push_back(new Band(this, r));
    return RecalcLayout();
}

HRESULT ToolbarControl::OnSysColorChanged()
{
    if (m_window)
        for (QWidget* w : m_window->findChildren<QWidget*>())
            w->update();
    return S_OK;
}

// The flag is read only in put_Owner, so it has to be set before the owner is.
HRESULT ToolbarControl::put_UseOwner(VARIANT_BOOL use)
{
    m_useOwner = use != 0;
    return S_OK;
}

HRESULT ToolbarControl::put_AutoSize(LONG mode)
{
    m_autoSize = mode;
    QWidget* w = window();
    QWidget* parent = w->parentWidget();
    // Mode 2 puts the window into its parent's layout so that it follows the parent's size; other
    // modes are only stored. The indexOf check keeps the window from being added twice.
    if (mode == 2 && parent) {
        if (!parent->layout()) {
            auto* layout = new QVBoxLayout(parent);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        if (parent->layout()->indexOf(w) < 0)
            parent->layout()->addWidget(w);
        w->show();
    }
    return S_OK;
}

HRESULT ToolbarControl::put_ClientWindow(HWND client)
{
    QMainWindow* w = window();
    // The old client is taken out first because setCentralWidget would delete it, and it belongs
    // to the caller.
    if (m_client && m_client != client && w->centralWidget() == m_client)
        w->takeCentralWidget();
    m_client = client;
    if (client)
        w->setCentralWidget(client);
    return S_OK;
}

HRESULT ToolbarControl::put_Owner(HWND owner)
{
    m_owner = owner;
    // With the use-owner flag set, the owner is only remembered and the window is not put inside
    // it.
    if (m_useOwner || !owner)
        return S_OK;
    // The control's window goes inside the window and fills it.
    QMainWindow* w = window();
    if (w->parentWidget() != owner)
        w->setParent(owner);
    if (!owner->layout()) {
        auto* layout = new QVBoxLayout(owner);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    if (owner->layout()->indexOf(w) < 0)
        owner->layout()->addWidget(w);
    // Laid out before it is shown: while the window is hidden, bandRoom and leftHeight go by the
    // owner's size.
    RecalcLayout();
    w->show();
    return S_OK;
}

HRESULT ToolbarControl::Update()
{
    if (m_window)
        m_window->update();
    return S_OK;
}

// Deletes the window but keeps the bands and their records. Hosted windows and the client come out
// first, since Qt deletes children with their parent and these belong to others. The guarded
// pointer is null afterwards.
HRESULT ToolbarControl::DestroyWindow()
{
    if (m_window) {
        for (Band* b : m_bands)
            b->releaseHosted();
        if (m_client && m_window->centralWidget() == m_client) {
            m_window->takeCentralWidget();
            m_client->hide();
            m_client->setParent(nullptr);
        }
        m_window->forget();
        delete m_window;
    }
    return S_OK;
}

// A window handle is a QWidget pointer here. The call makes the window when there is none, so a
// client can ask for it before setting an owner.
HRESULT ToolbarControl::get_hWnd(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = this->window();
    return S_OK;
}

HRESULT ToolbarControl::EnumConnectionPoints(IUnknown** ppEnum)
{
    if (ppEnum)
        *ppEnum = nullptr;
    return E_NOTIMPL;
}

HRESULT ToolbarControl::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    if (!ppCP)
        return E_POINTER;
    *ppCP = nullptr;
    if (riid != DIID_ToolbarEvents)
        return CONNECT_E_NOCONNECTION;
    *ppCP = &m_events;
    // This reference counts on the control, so a client holding only the event point keeps the
    // control alive.
    m_events.AddRef();
    return S_OK;
}

namespace {

// Makes a new control on each CreateInstance call. The factory counts its own references, starting
// at 1, and deletes itself at 0; it can't be part of an aggregate.
class ControlFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = riid == IID_IUnknown || riid == IID_IClassFactory ? this : nullptr;
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG r = --m_refs;
        if (r == 0)
            delete this;
        return r;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        ToolbarControl* control = ToolbarControl::create();
        if (!control)
            return E_OUTOFMEMORY;
        const HRESULT hr = static_cast<IToolbarControl*>(control)->QueryInterface(riid, ppv);
        // Gives back the reference from create(). After a successful query the caller holds the
        // only one left; after a failed one the count reaches 0 and the control is deleted, so
        // neither path leaks.
        static_cast<IToolbarControl*>(control)->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    ~ControlFactory() override = default;
    ULONG m_refs = 1;
};

} // namespace

} // namespace toolbarctl

extern "C" __attribute__((visibility("default"))) com::HRESULT DllGetClassObject(const com::CLSID& rclsid,
                                                                                 const com::IID& riid, void** ppv)
{
    using namespace toolbarctl;
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (rclsid != CLSID_ToolbarControl)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) ControlFactory;
    if (!factory)
        return E_OUTOFMEMORY;
    // The same pattern as in CreateInstance: the query takes the caller's reference, and the
    // release drops the first one, which deletes the factory if the interface was not offered.
    const HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
}
