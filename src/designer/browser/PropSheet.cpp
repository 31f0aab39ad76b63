/*
 * Shows a tree of property nodes as a two-column list of names and values, with optional category
 * headings, and turns keys, mouse and wheel into selection, folding and calls on the row editors.
 * Rebuild flattens the tree into m_all, computeVisible copies the rows under open parents into
 * m_visible, and setScrollRange then fits the scroll range to that count, so the three run in this
 * order. Selection and top row are indexes into m_visible and change meaning when it is refilled.
 * Steps that move rows first take the focus away from the active tool. The object is reference
 * counted, and its window holds one of the counts.
 */
#include "designer/browser/PropSheet.h"

#include "designer/browser/UIProxy.h"
#include "designer/controls/Buttons.h"
#include "designer/framework/Utilities.h"
#include "designer/framework/WndMessage.h"
#include "designer/toolbars/FStringMap.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <new>

namespace sarvik2 {

namespace {

// Names compare without regard to case; a row without a name comes first.
bool nameBefore(CPropNode* a, CPropNode* b)
{
    // Two unnamed rows compare false both ways and so count as equal, which the sort needs for a
    // consistent order; a stable sort then leaves them as they were.
    if (!a->nameKey() || !b->nameKey())
        return !a->nameKey() && b->nameKey();
    return a->name().compare(b->name(), Qt::CaseInsensitive) < 0;
}

QColor qcolor(COLORREF c)
{
    return fromColorRef(c);
}

// Gives 0 for a key the sheet doesn't handle. Plus and minus count here only from the keypad; on
// the main keys they yield 0 and WindowProc recognises them by their text instead.
int sheetKeyOf(const QKeyEvent& e, bool* shift)
{
    *shift = e.modifiers() & Qt::ShiftModifier;
    const bool keypad = e.modifiers() & Qt::KeypadModifier;
    switch (e.key()) {
    case Qt::Key_Tab:
        return VK_TAB;
    // Qt reports Shift+Tab as a key of its own, so shift is set here whatever the modifiers say.
    case Qt::Key_Backtab:
        *shift = true;
        return VK_TAB;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_F4:
        return VK_F4;
    case Qt::Key_Plus:
        return keypad ? VK_ADD : 0;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : 0;
    default:
        return 0;
    }
}

// A dotted frame: every other pixel of the rectangle's edge in black.
void dottedFrame(QPainter& p, const RECT& r)
{
    // The parity is taken from x + y in absolute coordinates, so the horizontal and vertical edges
    // agree at the corners they share. Right and bottom lie outside the rectangle, hence the - 1.
    for (int x = r.left; x < r.right; ++x) {
        if ((x + r.top) % 2 == 0)
            p.fillRect(QRect(x, r.top, 1, 1), Qt::black);
        if ((x + r.bottom - 1) % 2 == 0)
            p.fillRect(QRect(x, r.bottom - 1, 1, 1), Qt::black);
    }
    for (int y = r.top; y < r.bottom; ++y) {
        if ((r.left + y) % 2 == 0)
            p.fillRect(QRect(r.left, y, 1, 1), Qt::black);
        if ((r.right - 1 + y) % 2 == 0)
            p.fillRect(QRect(r.right - 1, y, 1, 1), Qt::black);
    }
}

} // namespace

// ---- pure rules ---------------------------------------------------------------------------

PropSheetColors PropSheetColorsFor(COLORREF face, COLORREF window)
{
    // The gutter is the face colour lightened equally in each channel, by 33 or by as much as the
    // brightest channel allows, so nothing passes 255 and the hue isn't shifted. Face (212, 208,
    // 200) has 43 to spare, so e is 33 and the gutter (245, 241, 233). The name column is the
    // window colour darkened by at most 8: white becomes (247, 247, 247).
    const int r = GetRValue(face), g = GetGValue(face), b = GetBValue(face);
    const int e = std::min(33, 255 - std::max({r, g, b}));
    const COLORREF gutter = RGB(r + e, g + e, b + e);
    const int o = std::min({8, r + e, g + e, b + e});
    const COLORREF name = RGB(std::max(0, GetRValue(window) - o), std::max(0, GetGValue(window) - o),
                              std::max(0, GetBValue(window) - o));
    return PropSheetColors{gutter, name};
}

// Roughly four tenths of the width after a fixed deduction: 300 pixels give (1200 - 56) / 10 =
// 114. Below 14 pixels the deduction is the larger part and the result is zero or negative.
int PropSheetNameWidth(int clientWidth)
{
    return (4 * clientWidth - 56) / 10;
}

// The highest top row that still fills the page: 30 rows at 10 a page give 20. When everything
// fits the result is 0 and the list can't scroll.
int PropSheetLastTopRow(int visibleCount, int rowsPerPage)
{
    return std::max(0, visibleCount - rowsPerPage);
}

// Moves a page at a time but stops first at the last top row, and goes on to the final row with
// the next press. With 30 rows, a page of 10 and a last top row of 20, selection 0 goes to 10,
// then 20, then 29; from 15 it goes to 20.
int PropSheetPageDown(int selection, int page, int lastTopRow, int visibleCount)
{
    const int target = std::min(selection + page, lastTopRow);
    if (target > selection)
        return target;
    return std::min(selection + page, visibleCount - 1);
}

// ---- the list -----------------------------------------------------------------------------

CPropSheet::CPropSheet()
    : m_root(CPropNodes::create())
{
    // Creating the root list can fail; m_root then stays null, and Rebuild answers E_OUTOFMEMORY.
    InitMouseWheel();
    if (m_root)
        m_root->setTarget(this);
    m_glyphs108 = LoadBitmapResource(kGlyphBitmap);
    // No window exists yet, so this just stores the fonts and measures the row height. CreateList
    // relies on it when it dereferences m_font.
    SetFont(std::make_shared<QFont>(QApplication::font()));
}

CPropSheet::~CPropSheet()
{
    m_sinkCount = 1 << 20; // nothing below may end the list twice
    // The editors' tools call back into their host when they go: they go first.
    m_focusTool = nullptr;
    // Editors go while the rows still hold their nodes, because releaseEditors reaches them
    // through m_all.
    releaseEditors();
    releaseRows();
    if (m_headings)
        m_headings->Release();
    if (m_root) {
        // The node list may outlive the sheet if someone else holds a count on it, so its pointer
        // back is cleared before the release.
        m_root->setTarget(nullptr);
        m_root->Release();
    }
}

QWidget* CPropSheet::CreateList(QWidget* parent, const QRect& place, int id)
{
    RegisterClass("ZkQnDPropSheet-07FC");
    QWidget* w = Create(QString(), place, parent, id);
    if (!w)
        return nullptr;
    // The window holds a count of the list until it is destroyed.
    AddRef();
    m_windowAlive = true;
    // m_windowAlive must turn false before Release: if this is the last count, Release would
    // otherwise try to delete the window that is already going. The sheet may be gone when this
    // handler returns.
    QObject::connect(w, &QObject::destroyed, [this] {
        m_windowAlive = false;
        m_barShown = false;
        Release();
    });
    w->setFocusPolicy(Qt::StrongFocus);
    w->setMouseTracking(true);
    // The paint handler fills the whole client area itself, so Qt needn't erase the background
    // first.
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    w->setFont(*m_font);
    m_scrollBar = new QScrollBar(Qt::Vertical, w);
    m_scrollBar->hide();
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    // Reached when the bar itself is moved; ScrollTo and setScrollRange block its signals while
    // they set the value, so they don't come back through here.
    QObject::connect(m_scrollBar, &QScrollBar::valueChanged, [this](int value) {
        SetFocusTool(nullptr, nullptr, -1);
        ScrollTo(value);
    });
    w->show();
    onResize();
    return w;
}

IPropList* MakePropSheetList(QWidget* parent, int id)
{
    auto* sheet = new (std::nothrow) CPropSheet();
    if (!sheet)
        return nullptr;
    // A sheet that got no window is released again at once. A returned one carries the creator's
    // count beside the one its window holds.
    if (!sheet->CreateList(parent, QRect(), id)) {
        sheet->Release();
        return nullptr;
    }
    return sheet;
}

// If the count runs out while the window lives, the window is deleted first and the sheet goes
// with it: the count is 0, is raised to 1, the destroyed handler clears m_windowAlive and releases
// to 0, and that inner call deletes the sheet. No member may be touched after either delete, so
// the results come from a constant or the local r.
ULONG CPropSheet::Release()
{
    const ULONG r = --m_sinkCount;
    if (r == 0) {
        if (QWidget* w = hWnd(); w && m_windowAlive) {
            ++m_sinkCount; // the window's end releases once more
            delete w;
            return 0;
        }
        delete this;
    }
    return r;
}

// A successful query adds a count that the caller has to release; any other interface leaves a
// null pointer in *ppv.
HRESULT CPropSheet::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IPropertyNotifySink) {
        *ppv = static_cast<IPropertyNotifySink*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOTIMPL;
}

HRESULT CPropSheet::OnChanged(DISPID dispId)
{
    PropEditors::propertyChanged(*this, dispId);
    return S_OK;
}

// The two text colours come from the list's own m_textOleColor. If that can't be translated, or
// for any other index, the host's colour is used.
COLORREF CPropSheet::GetSysColor(int index)
{
    if (index == COLOR_WINDOWTEXT || index == COLOR_BTNTEXT) {
        COLORREF c = 0;
        if (SUCCEEDED(OleTranslateColor(m_textOleColor, nullptr, &c)))
            return c;
    }
    return IToolHost::GetSysColor(index);
}

BOOL CPropSheet::InvalidateRect(const RECT* r, BOOL)
{
    return InvalidateHostWindow(hWnd(), r);
}

// Paint works out the tools' rectangles anew each time it draws them, so a repaint is enough to
// lay them out.
void CPropSheet::Relayout()
{
    InvalidateRect(nullptr, FALSE);
}

void CPropSheet::SetFocusTool(ILightTool* tool, ILightTool* container, int index)
{
    // Moving the keyboard focus below can bring a FocusIn event back into this object, and tools
    // may call here again while they lose the focus. The flag drops such nested calls, so one
    // change of tool finishes before another starts.
    if (m_busy)
        return;
    m_busy = true;
    // A tool's window that holds the keyboard focus hands it back to the list before the tool
    // hides it; otherwise the focus would wander to the next window and the list's keys with it.
    if (QWidget* list = hWnd(); list && tool != m_focusTool)
        if (QWidget* focus = QApplication::focusWidget(); focus && focus != list && list->isAncestorOf(focus))
            list->setFocus(Qt::OtherFocusReason);
    IToolHost::SetFocusTool(tool, container, index);
    m_busy = false;
}

void CPropSheet::OnToolEvent(ILightTool* tool, int code, int value, int extra)
{
    PropEditors::onToolEvent(*this, tool, code, value, extra);
}

// Without keeping the expansion, property rows come back folded, and headings come back open
// because the record of folded ones is cleared.
void CPropSheet::OnNodesChanged()
{
    Rebuild(false);
}

void CPropSheet::OnNodeChanged(IPropNode* node)
{
    if (CPropNode* row = CPropNode::from(node))
        PropEditors::showValue(*this, row);
}

// Indexes m_all, where rows under folded parents count too; visibleRow takes an index into
// m_visible instead. The two agree only as long as nothing above the row is folded.
CPropNode* CPropSheet::rowAt(int index)
{
    return index >= 0 && index < int(m_all.size()) ? m_all[size_t(index)].node : nullptr;
}

CPropNode* CPropSheet::visibleRow(int index) const
{
    return index >= 0 && index < int(m_visible.size()) ? m_visible[size_t(index)].node : nullptr;
}

int CPropSheet::visibleDepth(int index) const
{
    return index >= 0 && index < int(m_visible.size()) ? m_visible[size_t(index)].depth : -1;
}

// Callers may pass shift themselves; otherwise the current keyboard state decides.
void CPropSheet::listKey(int virtualKey, bool shift)
{
    KeyDown(virtualKey, shift || (QApplication::keyboardModifiers() & Qt::ShiftModifier));
}

// The row is found again by its pointer, since its index may have changed. If it isn't visible
// after the rebuild, the selection stays at the index that computeVisible left.
void CPropSheet::rebuildSelecting(CPropNode* row)
{
    Rebuild(true);
    for (int i = 0; i < visibleCount(); ++i)
        if (visibleRow(i) == row) {
            Select(i);
            break;
        }
    InvalidateRect(nullptr, FALSE);
}

// The scroll bar is a child lying over the right edge of the window, so its width is taken off
// while it is shown.
int CPropSheet::clientWidth() const
{
    QWidget* w = hWnd();
    if (!w)
        return 0;
    return w->width() - (m_barShown && m_scrollBar ? m_scrollBar->width() : 0);
}

int CPropSheet::clientHeight() const
{
    QWidget* w = hWnd();
    return w ? w->height() : 0;
}

// Counts whole rows: 205 pixels at 20 a row make 10, and the piece of an eleventh isn't counted.
// The lower bound of 1 guards the division.
int CPropSheet::rowsPerPage() const
{
    return clientHeight() / std::max(1, m_rowHeight);
}

void CPropSheet::SetFont(const HFONT& font)
{
    if (!font)
        return;
    m_font = font;
    auto bold = std::make_shared<QFont>(*font);
    bold->setWeight(QFont::Bold);
    m_boldFont = bold;
    // Height is measured with the bold font used for headings, and 4 pixels are added: a text
    // height of 16 gives rows of 20. Setting the button width to 0 makes buttonWidth measure again
    // with the new font.
    m_textHeight = QFontMetrics(*bold).height();
    m_rowHeight = m_textHeight + 4;
    m_buttonWidth = 0;
    if (QWidget* w = hWnd()) {
        w->setFont(*font);
        setScrollRange();
        w->update();
    }
}

// ---- rows ---------------------------------------------------------------------------------

void CPropSheet::releaseEditors()
{
    // The roots are visited as well as the rows, because a root added since the last Rebuild isn't
    // in m_all yet. A root found in both is simply asked twice.
    for (Row& r : m_all)
        r.node->releaseEditor();
    for (int i = 0; m_root && i < m_root->count(); ++i)
        m_root->at(i)->releaseEditor();
}

void CPropSheet::releaseRows()
{
    // Gives back the count Rebuild took for each row. m_visible holds plain copies without counts
    // of their own, so both vectors must be emptied together.
    for (Row& r : m_all)
        r.node->Release();
    m_all.clear();
    m_visible.clear();
}

HRESULT CPropSheet::Rebuild(bool keepExpansion)
{
    // The active tool belongs to a row that is about to be released, so it loses the focus first.
    // From here until m_all is filled again the list is empty, and an early error return leaves it
    // so.
    SetFocusTool(nullptr, nullptr, -1);
    releaseRows();
    if (!m_root)
        return E_OUTOFMEMORY;
    std::vector<CPropNode*> roots;
    for (int i = 0; i < m_root->count(); ++i)
        roots.push_back(m_root->at(i));
    // Sorts just the top-level properties. Descendants keep their own order, and the headings
    // below take over this order for their members.
    if (m_sorted)
        std::stable_sort(roots.begin(), roots.end(), nameBefore);

    // Headings are made anew each time; those that were folded stay so when the expansion is
    // kept, also across a spell in the alphabetic view.
    if (!keepExpansion)
        m_collapsedHeadings.clear();
    // m_headings is null after a spell without categories, so the recorded names then survive
    // untouched. Fold "Misc" and switch to the plain view: its name is recorded here. On switching
    // back there is nothing to read, the record still holds "Misc", and the new heading starts
    // folded.
    if (m_headings) {
        if (keepExpansion) {
            m_collapsedHeadings.clear();
            for (int i = 0; i < m_headings->count(); ++i)
                if (!m_headings->at(i)->expanded)
                    m_collapsedHeadings.push_back(m_headings->at(i)->name());
        }
        m_headings->Release();
        m_headings = nullptr;
    }
    std::vector<CPropNode*> top = roots;
    if (m_categorised) {
        m_headings = CPropNodes::create();
        if (!m_headings)
            return E_OUTOFMEMORY;
        FStringMap byName;
        static const OLECHAR kMisc[] = u"Misc";
        std::vector<CPropNode*> headings;
        for (CPropNode* root : roots) {
            // Properties without a category share the heading with those whose category is
            // literally this text.
            const OLECHAR* category = root->categoryKey() ? root->categoryKey() : kMisc;
            FStringMap::Value found = 0;
            CPropNode* heading = nullptr;
            if (byName.Lookup(category, &found)) {
                heading = reinterpret_cast<CPropNode*>(found);
            } else {
                heading = CPropNode::create();
                if (!heading)
                    return E_OUTOFMEMORY;
                BStr name(category);
                heading->put_Name(name.get());
                heading->put_Type(PNT_HEADING);
                heading->ensureChildren();
                m_headings->append(heading);
                // The count from creation is given back; from now on m_headings keeps the heading
                // alive, while the map and the vector hold bare pointers to it.
                heading->Release();
                const QString text = heading->name();
                heading->expanded = std::find(m_collapsedHeadings.begin(), m_collapsedHeadings.end(), text)
                                    == m_collapsedHeadings.end();
                byName.ValueAt(category) = reinterpret_cast<FStringMap::Value>(heading);
                headings.push_back(heading);
            }
            if (heading->children())
                heading->children()->append(root);
            // Its notices still go to the list.
            root->setParent(m_root);
        }
        // Without sorting, headings stand in the order in which their first property turned up.
        if (m_sorted)
            std::stable_sort(headings.begin(), headings.end(), nameBefore);
        top = headings;
    }

    // Depth first: each top row, then its descendants in their own order.
    std::vector<Row> flat;
    // An explicit stack replaces recursion. Entries are pushed in reverse so that they come off in
    // order: for A with children A1 and A2, followed by B, the stack starts as B, A; popping A
    // pushes A2 and A1, and the rows come out as A, A1, A2, B. Folded descendants are included.
    std::vector<std::pair<CPropNode*, int>> stack;
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        stack.emplace_back(*it, 0);
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        // The third field is the row's own position in m_all. It travels with the copies in
        // m_visible and leads back from a visible row to its full index.
        flat.push_back(Row{node, depth, int(flat.size())});
        if (CPropNodes* children = node->children())
            for (int i = children->count() - 1; i >= 0; --i)
                stack.emplace_back(children->at(i), depth + 1);
    }
    // Headings are left out of the folding because their state was settled when they were made.
    // Each row then takes a count, which releaseRows gives back.
    for (Row& r : flat) {
        if (!keepExpansion && r.node->type() != PNT_HEADING)
            r.node->expanded = false;
        r.node->AddRef();
    }
    m_all = std::move(flat);
    computeVisible();
    setScrollRange();
    InvalidateRect(nullptr, FALSE);
    return S_OK;
}

// One pass is enough because a parent stands before its descendants in m_all, so its flag is final
// when they are reached. If A is folded, A1 isn't flagged and is skipped, and A1's children stay
// hidden even though A1 itself may be marked expanded.
void CPropSheet::computeVisible()
{
    for (Row& r : m_all)
        r.node->visible = false;
    m_visible.clear();
    for (Row& r : m_all) {
        if (r.depth == 0)
            r.node->visible = true;
        if (!r.node->visible)
            continue;
        m_visible.push_back(r);
        if (r.node->expanded)
            if (CPropNodes* children = r.node->children())
                for (int i = 0; i < children->count(); ++i)
                    children->at(i)->visible = true;
    }
    // Caps the selection when rows have gone: index 12 with 8 rows left becomes 7, and an empty
    // list gives -1. It remains an index, so it may now point at a different node.
    if (m_selection >= int(m_visible.size()))
        m_selection = int(m_visible.size()) - 1;
}

void CPropSheet::setScrollRange()
{
    const int perPage = rowsPerPage();
    const int count = visibleCount();
    m_lastTopRow = PropSheetLastTopRow(count, perPage);
    // The top row is pulled back when the list has shrunk, so that no empty page is shown below
    // the last row.
    m_topRow = std::min(m_topRow, m_lastTopRow);
    if (!m_scrollBar)
        return;
    const bool show = count > perPage && perPage > 0;
    // Signals are blocked because valueChanged would take the focus from the active tool and
    // scroll again.
    m_scrollBar->blockSignals(true);
    m_scrollBar->setRange(0, m_lastTopRow);
    m_scrollBar->setPageStep(std::max(1, perPage));
    m_scrollBar->setValue(m_topRow);
    m_scrollBar->blockSignals(false);
    if (show != m_barShown) {
        // The bar takes its room from the client area or gives it back.
        SetFocusTool(nullptr, nullptr, -1);
        // onResize calls this method again, so m_barShown has to be updated first. The page size
        // depends on the height alone, so the second pass finds the same answer for show and the
        // recursion ends.
        m_barShown = show;
        m_scrollBar->setVisible(show);
        onResize();
    }
}

void CPropSheet::onResize()
{
    QWidget* w = hWnd();
    if (!w)
        return;
    SetFocusTool(nullptr, nullptr, -1);
    if (m_scrollBar) {
        // The bar gets its place first, even while hidden, because clientWidth subtracts its width
        // and the name column below is computed from that.
        const int extent = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
        m_scrollBar->setGeometry(w->width() - extent, 0, extent, w->height());
    }
    // A width the user dragged survives resizing; otherwise the column follows the window. A kept
    // width of -1 means the splitter can't be dragged at all.
    m_nameWidth = m_keptWidth != -1 && m_dragged ? m_keptWidth : PropSheetNameWidth(clientWidth());
    setScrollRange();
    w->update();
}

// The tool loses the focus even if the position turns out unchanged. Out-of-range values are
// allowed and clamped, which Wheel and MakeVisible count on at the ends of the list.
void CPropSheet::ScrollTo(int top)
{
    SetFocusTool(nullptr, nullptr, -1);
    top = std::clamp(top, 0, m_lastTopRow);
    if (top == m_topRow)
        return;
    m_topRow = top;
    if (m_scrollBar) {
        m_scrollBar->blockSignals(true);
        m_scrollBar->setValue(top);
        m_scrollBar->blockSignals(false);
    }
    InvalidateRect(nullptr, FALSE);
}

void CPropSheet::Wheel(int delta)
{
    // At least one row is moved, also when the system setting gives no usable number of lines.
    const int lines = std::max(1, int(GetWheelScrollLines(FALSE)));
    const bool up = delta / 120 > 0;
    for (int i = 0; i < lines; ++i)
        ScrollTo(m_topRow + (up ? -1 : 1));
}

void CPropSheet::invalidateRow(int index)
{
    if (index < 0 || !hWnd())
        return;
    // With top row 5 and rows of 20 pixels, row 7 starts at 40. A row scrolled out of view gives a
    // rectangle outside the window, which has no effect.
    const int y = (index - m_topRow) * m_rowHeight;
    hWnd()->update(QRect(kGutter, y, std::max(0, clientWidth() - kGutter), m_rowHeight));
}

// An index of -1 clears the selection, and one past the end falls back to the last row, so on an
// empty list Select(0) also ends at -1. The owner then gets two null pointers. Scrolling isn't
// done here; callers use MakeVisible for that.
void CPropSheet::Select(int index)
{
    SetFocusTool(nullptr, nullptr, -1);
    const int old = m_selection;
    m_selection = std::min(index, visibleCount() - 1);
    invalidateRow(old);
    invalidateRow(m_selection);
    if (!m_owner)
        return;
    if (CPropNode* row = visibleRow(m_selection))
        m_owner->SelectionChanged(row->nameKey(), row->descriptionKey());
    else
        m_owner->SelectionChanged(nullptr, nullptr);
}

void CPropSheet::MakeVisible(int index)
{
    if (index < 0)
        return;
    // Scrolls by the least that shows the row whole. With top row 0 and 10 rows a page, row 12
    // calls for ScrollTo(3), which shows rows 3 to 12.
    if (index < m_topRow)
        ScrollTo(index);
    else if (index > m_topRow + rowsPerPage() - 1)
        ScrollTo(index - rowsPerPage() + 1);
}

void CPropSheet::Expand(int index, bool expand)
{
    CPropNode* row = visibleRow(index);
    if (!row)
        return;
    // Folding changes just the rows after this one, so the index stays valid for the selection
    // while m_visible is recomputed.
    row->expanded = expand;
    Select(index);
    computeVisible();
    setScrollRange();
    InvalidateRect(nullptr, FALSE);
}

// The kinds of value whose tool may take the keyboard focus. ActivateEditor and mouseDown both ask
// here, so keys and clicks follow the same rule.
bool CPropSheet::acceptsFocus(LONG baseType) const
{
    return baseType == PNT_TEXT || baseType == PNT_ENUM || baseType == PNT_BOOL || baseType == PNT_COLOR
           || baseType == PNT_PREDEFINED;
}

UIProxy* CPropSheet::editorOfVisible(int index)
{
    if (index < 0 || index >= visibleCount())
        return nullptr;
    const Row& r = m_visible[size_t(index)];
    if (r.node->type() == PNT_HEADING)
        return nullptr;
    // The editor code is given the position in m_all, the index that rowAt understands, and not
    // the visible one.
    return PropEditors::editorOf(*this, r.node, r.all);
}

void CPropSheet::ActivateEditor()
{
    // Without a selection the first row is taken. On an empty list that leaves -1, visibleRow
    // gives null, and nothing is activated.
    if (m_selection < 0)
        Select(0);
    CPropNode* row = visibleRow(m_selection);
    if (!row)
        return;
    UIProxy* editor = editorOfVisible(m_selection);
    if (editor && editor->valueTool() && acceptsFocus(row->baseType()))
        SetFocusTool(editor->valueTool(), nullptr, -1);
}

void CPropSheet::SetCategorised(bool categorised)
{
    CPropNode* remembered = visibleRow(m_selection);
    // Rebuild releases the rows and the headings, so a count keeps the remembered node alive until
    // the search is over. A remembered heading isn't found again, because headings are made anew,
    // and the selection then stays empty.
    if (remembered)
        remembered->AddRef();
    m_selection = -1;
    m_categorised = categorised;
    Rebuild(true);
    for (int i = 0; remembered && i < visibleCount(); ++i)
        if (visibleRow(i) == remembered) {
            Select(i);
            break;
        }
    if (remembered)
        remembered->Release();
    InvalidateRect(nullptr, FALSE);
}

void CPropSheet::SetSorted(bool sorted)
{
    m_sorted = sorted;
    Rebuild(true);
}

void CPropSheet::Clear()
{
    SetFocusTool(nullptr, nullptr, -1);
    // The editors are released before the rows because they are reached through them, and the
    // nodes themselves go last.
    releaseEditors();
    releaseRows();
    m_selection = -1;
    if (m_root)
        m_root->clear();
}

// ---- keys ---------------------------------------------------------------------------------

bool CPropSheet::KeyDown(int vk, bool shift)
{
    // A key the sheet knows counts as handled even if nothing could move, so Up on the first row
    // isn't passed on. Left and Right have no case here and return false.
    const int count = visibleCount();
    const int page = rowsPerPage();
    // The row a key moved to, made visible; only Tab takes its editor along.
    auto moveTo = [this](int row) {
        Select(row);
        MakeVisible(m_selection);
    };
    switch (vk) {
    // Tab walks row by row and leaves the grid past the last row; with Shift it leaves from the
    // first row or when nothing is selected. From -1, plain Tab enters at row 0.
    case VK_TAB:
        if (!shift) {
            if (m_selection + 1 < count) {
                moveTo(m_selection + 1);
                ActivateEditor();
            } else {
                leaveGrid(false);
            }
        } else if (m_selection > 0) {
            moveTo(m_selection - 1);
            ActivateEditor();
        } else {
            leaveGrid(true);
        }
        return true;
    case VK_PRIOR:
        // From row 4 with a page of 10 this stops at row 0.
        if (m_selection >= 0)
            moveTo(std::max(m_selection - page, 0));
        return true;
    case VK_NEXT:
        if (count > 0)
            moveTo(PropSheetPageDown(m_selection, page, m_lastTopRow, count));
        return true;
    case VK_HOME:
        if (count > 0)
            moveTo(0);
        return true;
    case VK_END:
        if (count > 0)
            moveTo(count - 1);
        return true;
    case VK_UP:
        if (m_selection > 0)
            moveTo(m_selection - 1);
        return true;
    case VK_DOWN:
        if (m_selection + 1 < count)
            moveTo(m_selection + 1);
        return true;
    case VK_DELETE:
        if (CPropNode* row = visibleRow(m_selection))
            PropEditors::deleteValue(*this, row);
        return true;
    case VK_ADD:
    case VK_SUBTRACT:
        if (CPropNode* row = visibleRow(m_selection); row && row->hasChildren())
            Expand(m_selection, vk == VK_ADD);
        return true;
    case VK_F4:
        ActivateEditor();
        return true;
    default:
        return false;
    }
}

// Offers navigation keys to the value tool of the selected row before the sheet acts on them.
// E_FAIL means the key wasn't used, whether for lack of a tool or because the tool declined it.
HRESULT CPropSheet::TranslateAccelerator(QKeyEvent* event)
{
    if (!event || event->type() != QEvent::KeyPress)
        return E_FAIL;
    bool shift = false;
    const int vk = sheetKeyOf(*event, &shift);
    switch (vk) {
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_DELETE:
        break;
    default:
        return E_FAIL;
    }
    CPropNode* row = visibleRow(m_selection);
    UIProxy* editor = row ? row->editor() : nullptr;
    if (!editor || !editor->valueTool())
        return E_FAIL;
    return editor->valueTool()->OnKey(event) ? S_OK : E_FAIL;
}

void CPropSheet::leaveGrid(bool back)
{
    QWidget* list = hWnd();
    QWidget* grid = list ? list->parentWidget() : nullptr;
    if (!grid)
        return;
    // Along the focus chain, past the grid's own windows, to the first that takes Tab.
    for (QWidget* w = back ? grid->previousInFocusChain() : grid->nextInFocusChain(); w && w != grid;
         w = back ? w->previousInFocusChain() : w->nextInFocusChain()) {
        // Skips the grid's own children and top-level windows, which also sit in the focus chain.
        // The chain is a ring, so arriving back at the grid means nothing else takes Tab, and both
        // selection and focus stay as they are.
        if (grid->isAncestorOf(w) || w->isWindow())
            continue;
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            // The selection is cleared before the focus moves, so a later return to the list
            // starts without one. The focus reason tells the target from which side it was
            // entered.
            Select(-1);
            w->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
}

// ---- mouse --------------------------------------------------------------------------------

int CPropSheet::RowFromY(int y) const
{
    if (y < 0)
        return -1;
    // With rows of 20 pixels and top row 5, y = 47 gives 2 + 5 = 7. The space below the last row
    // yields -1, which mouseDown treats as a click on nothing.
    const int index = y / std::max(1, m_rowHeight) + m_topRow;
    return index < visibleCount() ? index : -1;
}

void CPropSheet::mouseDown(QMouseEvent* event, bool doubleClick)
{
    QWidget* w = hWnd();
    const QPoint at = event->position().toPoint();
    SetFocusTool(nullptr, nullptr, -1);
    w->setFocus(Qt::MouseFocusReason);
    if (m_owner)
        m_owner->Activate(TRUE);
    // The splitter is a strip three pixels wide: a name width of 114 puts it at x 127 to 129. The
    // mouse-move case in WindowProc tests the same bounds for the cursor, so the two must change
    // together.
    if (at.x() >= m_nameWidth + 13 && at.x() <= m_nameWidth + 15) {
        if (m_keptWidth == -1)
            Select(-1);
        else
            beginDrag(at.x());
        return;
    }
    const int index = RowFromY(at.y());
    if (index < 0) {
        Select(-1);
        return;
    }
    CPropNode* row = visibleRow(index);
    // A press in the gutter toggles a row with children and does nothing on one without. A heading
    // also toggles on a double click anywhere along it.
    if (at.x() < kGutter || (doubleClick && row->type() == PNT_HEADING)) {
        if (row->hasChildren())
            Expand(index, !row->expanded);
        return;
    }
    Select(index);
    ActivateEditor();
    w->update();
    // A single press on the name selects the row and leaves the keys with the list. A double click
    // goes on and hands the press to the row's tool.
    if (at.x() < m_nameWidth + kGutter && !doubleClick) {
        SetFocusTool(nullptr, nullptr, -1);
        return;
    }
    UIProxy* editor = editorOfVisible(index);
    if (!editor)
        return;
    const POINT pt = fromQPoint(at);
    const WPARAM keys = mouseKeys(*event);
    // The button is tested first, since a press inside its rectangle must not reach the value
    // tool.
    if (row->hasButton() && editor->buttonTool() && PtInRect(editor->buttonTool()->rect(), pt)) {
        SetFocusTool(editor->buttonTool(), nullptr, -1);
        editor->buttonTool()->OnLButtonDown(keys, &pt);
    } else if (editor->valueTool() && acceptsFocus(row->baseType())) {
        SetFocusTool(editor->valueTool(), nullptr, -1);
        editor->valueTool()->OnLButtonDown(keys, &pt);
    }
}

// The starting point and width are kept because dragTo derives its limits from them and endDrag
// needs the old width to undo the drag.
void CPropSheet::beginDrag(int x)
{
    m_dragging = true;
    m_dragX0 = x;
    m_dragW0 = m_nameWidth;
}

void CPropSheet::dragTo(int x)
{
    // The limits are relative to where the drag began. Started at x = 128 with a width of 114 in
    // 300 pixels, x may run from 128 - 106 = 22 to 128 + 164 = 292, so neither column can be
    // dragged away.
    x = std::clamp(x, m_dragX0 - (m_dragW0 - 8), m_dragX0 + (clientWidth() - m_dragW0 - 22));
    m_nameWidth = x - kGutter;
    // Painted at once instead of queued, so the column edge keeps up with the mouse.
    if (QWidget* w = hWnd())
        w->repaint();
}

void CPropSheet::endDrag(bool keep)
{
    m_dragging = false;
    if (!keep)
        m_nameWidth = m_dragW0;
    // A width that really changed is marked as dragged, which makes onResize keep it from then on.
    // A cancelled drag has just put the old width back and so leaves no mark.
    if (m_nameWidth != m_dragW0) {
        m_dragged = true;
        if (m_keptWidth != -1)
            m_keptWidth = m_nameWidth;
    }
    InvalidateRect(nullptr, FALSE);
}

// ---- painting -----------------------------------------------------------------------------

int CPropSheet::buttonWidth()
{
    // Zero means not measured yet; SetFont resets it so that a new font is measured on next use.
    if (m_buttonWidth == 0)
        m_buttonWidth = QFontMetrics(*m_font).horizontalAdvance(QStringLiteral("...")) + 6;
    return m_buttonWidth;
}

QImage CPropSheet::Render()
{
    // At least one pixel each way, because an image of zero size can't be painted on.
    const QSize size(std::max(1, clientWidth()), std::max(1, clientHeight()));
    QImage image(size, QImage::Format_RGB32);
    image.fill(qcolor(IToolHost::GetSysColor(COLOR_WINDOW)));
    DeviceContext dc(&image);
    Paint(&dc);
    // Painting has to end before the image is handed out.
    dc.end();
    return image;
}

void CPropSheet::Paint(HDC dc)
{
    QPainter* p = dc ? dc->painter() : nullptr;
    if (!p)
        return;
    const int width = clientWidth();
    const int height = clientHeight();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const PropSheetColors colors = PropSheetColorsFor(face, IToolHost::GetSysColor(COLOR_WINDOW));
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    p->fillRect(QRect(0, 0, kGutter, height), qcolor(colors.gutter));
    p->fillRect(QRect(kGutter, 0, m_nameWidth, height), qcolor(colors.nameColumn));
    const HFONT oldFont = dc->selectFont(m_font);
    // Starts at the top row and stops at the first one wholly below the window, so a row cut off
    // by the lower edge is still drawn.
    for (int i = m_topRow; i < visibleCount(); ++i) {
        const int y = (i - m_topRow) * m_rowHeight;
        if (y >= height)
            break;
        const Row& r = m_visible[size_t(i)];
        CPropNode* row = r.node;
        const bool heading = row->type() == PNT_HEADING;
        const bool selected = i == m_selection;
        // With categories a heading has depth 0 and its properties depth 1; without them
        // properties start at 0. The + 1 in the plain view makes up for this, so a top-level
        // property is indented by one step in both.
        RECT textRect{heading ? kIndent : (m_categorised ? r.depth : r.depth + 1) * kIndent, y + 1,
                      heading ? width - 2 : kGutter + m_nameWidth, y + m_rowHeight};
        QColor ink;
        if (heading) {
            p->fillRect(QRect(kGutter, y + 1, width - kGutter, m_rowHeight - 1), qcolor(colors.gutter));
            p->fillRect(QRect(kGutter, y, width - kGutter, 1), qcolor(face));
            ink = qcolor(GetSysColor(COLOR_BTNSHADOW));
            p->setFont(*m_boldFont);
            if (selected)
                dottedFrame(*p, RECT{textRect.left, textRect.top + 1, textRect.right, textRect.bottom - 1});
        } else {
            if (selected) {
                p->fillRect(QRect(kGutter, y, m_nameWidth, m_rowHeight), qcolor(GetSysColor(COLOR_HIGHLIGHT)));
                ink = qcolor(GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                ink = qcolor(text);
            }
            p->setFont(*m_font);
        }
        // A deeply nested row in a narrow column can leave no room for text, and then none is
        // drawn.
        if (textRect.right > textRect.left) {
            p->setPen(ink);
            p->drawText(toQRect(textRect), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row->name());
        }
        if (row->hasChildren() && !m_glyphs108.isNull()) {
            // The bitmap holds two 9 by 9 pictures, folded at x = 0 and open at x = 10. Black
            // pixels take the text colour and the others the gutter colour, so the sign fits any
            // colour scheme.
            const QImage glyph = m_glyphs108.copy(row->expanded ? 10 : 0, 0, 9, 9).convertToFormat(QImage::Format_RGB32);
            QImage painted(9, 9, QImage::Format_RGB32);
            for (int gy = 0; gy < 9; ++gy)
                for (int gx = 0; gx < 9; ++gx)
                    painted.setPixel(gx, gy, (glyph.pixel(gx, gy) & 0xFFFFFF) == 0 ? qcolor(text).rgb()
                                                                                    : qcolor(colors.gutter).rgb());
            p->drawImage(2, y + 3, painted);
        }
        p->fillRect(QRect(0, y + m_rowHeight - 1, width, 1), qcolor(colors.gutter));
        if (heading)
            continue;
        RECT cell{kGutter + m_nameWidth, y, width, y + m_rowHeight - 1};
        // Editors are asked for as their rows are drawn, so a row that hasn't come into view isn't
        // asked for one here.
        UIProxy* editor = editorOfVisible(i);
        if (!editor)
            continue;
        if (row->hasButton()) {
            const int bw = buttonWidth();
            if (selected && editor->buttonTool()) {
                RECT button{width - bw, y, width, y + m_rowHeight - 1};
                editor->buttonTool()->Draw(dc, &button);
            }
            // The room is taken off whether or not the button is drawn, so the value doesn't
            // change width when its row is selected.
            cell.right -= bw;
        }
        if (row->baseType() <= PNT_FONT && editor->valueTool()) {
            editor->valueTool()->setState(TS_ACTIVE, selected);
            editor->valueTool()->Draw(dc, &cell);
        }
    }
    dc->selectFont(oldFont);
}

// ---- window -------------------------------------------------------------------------------

bool CPropSheet::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    // Events of other objects, such as the scroll bar, are left to their own handling.
    if (target != w)
        return false;
    if (event->type() == FMessageEvent::eventType()) {
        auto* m = static_cast<FMessageEvent*>(event);
        if (m->message != WM_COMMAND)
            return false;
        m->result = -1;
        return true;
    }
    switch (event->type()) {
    case QEvent::Paint: {
        // The window's backing store is the off-screen picture already: painted into directly.
        DeviceContext dc(w);
        if (QPainter* p = dc.painter())
            p->fillRect(QRect(0, 0, std::max(1, clientWidth()), std::max(1, clientHeight())),
                        qcolor(IToolHost::GetSysColor(COLOR_WINDOW)));
        Paint(&dc);
        return true;
    }
    case QEvent::Resize:
        // False lets the normal handling of the event go on after the layout is done.
        onResize();
        return false;
    case QEvent::FocusIn:
        if (!m_busy) {
            m_busy = true;
            ActivateEditor();
            m_busy = false;
        }
        return false;
    case QEvent::Wheel:
        Wheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const int x = int(e->position().x());
        if (m_dragging) {
            if (e->buttons() & Qt::LeftButton)
                dragTo(x);
            // While dragging, moves are swallowed even without the left button, so the cursor
            // isn't changed halfway.
            return true;
        }
        const bool onSplitter = m_keptWidth != -1 && x >= m_nameWidth + 13 && x <= m_nameWidth + 15;
        w->setCursor(onSplitter ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_dragging)
            return true;
        if (e->button() == Qt::LeftButton)
            mouseDown(e, event->type() == QEvent::MouseButtonDblClick);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_dragging && e->button() == Qt::LeftButton) {
            // The release position counts as the last step of the drag, since no move event need
            // have come for it.
            dragTo(int(e->position().x()));
            endDrag(true);
            return true;
        }
        // The tool with the focus gets the release wherever the mouse is by now, so one that was
        // pressed can finish its click.
        if (ILightTool* tool = m_focusTool) {
            const POINT pt = fromQPoint(e->position().toPoint());
            tool->OnLButtonUp(mouseKeys(*e), &pt);
        }
        return true;
    }
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        if (m_dragging) {
            // Escape gives the width back; other keys are swallowed while dragging.
            if (e->key() == Qt::Key_Escape)
                endDrag(false);
            return true;
        }
        // The active tool sees the key first, and what it declines becomes a sheet key. Arrow keys
        // can thus move within a value before they move the selection.
        if (m_focusTool && m_focusTool->OnKey(e))
            return true;
        bool shift = false;
        if (const int vk = sheetKeyOf(*e, &shift))
            return KeyDown(vk, shift);
        CPropNode* row = visibleRow(m_selection);
        // Plus and minus from the main keys end up here, because sheetKeyOf gives 0 for them.
        if ((e->text() == QLatin1String("+") || e->text() == QLatin1String("-")) && row && row->hasChildren()) {
            Expand(m_selection, e->text() == QLatin1String("+"));
            return true;
        }
        return false;
    }
    default:
        // If the window loses activation during a drag, the release may never arrive, so the drag
        // ends here and the old width returns.
        if (m_dragging && event->type() == QEvent::WindowDeactivate)
            endDrag(false);
        return FWnd::WindowProc(target, event);
    }
}

} // namespace sarvik2
