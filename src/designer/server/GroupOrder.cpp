/*
 * Shows a modal dialog in which the groups of a report stand as a staircase of boxes that the user
 * drags into a new order. On opening, the group headers are read from the report's sections into
 * the list, each item remembering its position at load. A drag changes the order of the items
 * alone; the report stays as it was until OK moves the header and footer sections to match. The
 * free functions at the top do the arithmetic for boxes, drop targets and scrolling, without
 * touching a window. Anchors keep the list, buttons and status line in place when the dialog is
 * resized.
 */
#include "designer/server/GroupOrder.h"

#include "designer/framework/FRegKey.h"
#include "designer/framework/TextConvert.h"
#include "designer/pages/DesignerSettings.h"
#include "designer/server/EngineInterfaces.h"
#include "platform/com/BStr.h"
#include "platform/com/Color.h"
#include "platform/com/Variant.h"
#include "platform/ui/Faces.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <new>
#include <vector>

namespace sarvik2 {

// --------------------------------------------------------------------------- arithmetic

RECT GroupBoxRect(int index, int textWidth, int rowHeight)
{
    // Each box stands one step further right and rowHeight + 8 further down than the one before.
    // The 12 added to the text width are 6 pixels on each side: the 2-pixel edge and a gap of 4,
    // as drawBox places the name.
    const LONG x = kGroupMargin + kGroupStepX * index;
    const LONG y = kGroupMargin + index * (rowHeight + 8);
    return RECT{x, y, x + textWidth + 12, y + rowHeight};
}

// Finds the row under the middle of the dragged box, or -1 for an empty list. With rows of 22 and
// an item top of 38, moving 18 down gives (11 + 38 + 18 - 8) / 30 = 59 / 30 = 1; one pixel more
// gives 60 / 30 = 2. Positions beyond either end are clamped to the first or last row.
int GroupDropTarget(int rowHeight, int itemTop, int scrolled, int cursorY, int pressY, int count)
{
    if (count <= 0)
        return -1;
    // Division toward zero, as the box moves with the cursor from its own top.
    const int v = (rowHeight / 2 + itemTop + scrolled + cursorY - pressY - 8) / (rowHeight + 8);
    return std::clamp(v, 0, count - 1);
}

// Decides the two bars in an order that needs no further pass, since each can make the other
// necessary. With an area of 100 x 100, content of 110 x 95 and bars of 16, the height fits at
// first, the width does not, and the horizontal bar then leaves 84 for 95. Both bars show and the
// client is 84 x 84.
GroupScrollBars GroupScrollBarsFor(SIZE area, SIZE content, int barWidth, int barHeight)
{
    GroupScrollBars s;
    s.vertical = area.cy < content.cy;
    s.horizontal = area.cx - (s.vertical ? barWidth : 0) < content.cx;
    // A horizontal bar takes height that the items may then miss.
    if (s.horizontal && !s.vertical)
        s.vertical = area.cy - barHeight < content.cy;
    s.client = SIZE{area.cx - (s.vertical ? barWidth : 0), area.cy - (s.horizontal ? barHeight : 0)};
    return s;
}

// Turns a scroll code into a new position; thumb counts for the two thumb codes alone, and an
// unknown code keeps the position. A line up from 10 with a line of 30 gives -20, which is clamped
// to 0.
int GroupScrollPosition(int code, int position, int line, int page, int maximum, int thumb)
{
    int p = position;
    switch (code) {
    case SB_LINEUP: p = position - line; break;
    case SB_LINEDOWN: p = position + line; break;
    case SB_PAGEUP: p = position - page; break;
    case SB_PAGEDOWN: p = position + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: p = thumb; break;
    case SB_TOP: p = 0; break;
    case SB_BOTTOM: p = maximum; break;
    default: break;
    }
    // Content smaller than the window gives a negative maximum. It is raised to 0 first, because
    // std::clamp needs a lower bound no greater than the upper one.
    return std::clamp(p, 0, std::max(0, maximum));
}

// The further the cursor is outside, the shorter the wait in milliseconds between two scroll
// steps. The limits belong to the next band: a distance of 12 already gives 70.
int GroupAutoScrollDelay(int distance)
{
    if (distance < 6)
        return 150;
    if (distance < 12)
        return 100;
    if (distance < 18)
        return 70;
    if (distance < 36)
        return 50;
    return 20;
}

// Up and left scrolling starts only while there is something scrolled away. Down and right are not
// limited here; SetScroll stops them at the end of the range. With a bottom of 200 and the cursor
// at 205 the distance is 6, which gives a delay of 100.
GroupAutoScroll GroupAutoScrollFor(POINT cursor, const RECT& window, int horizontalScroll, int verticalScroll)
{
    GroupAutoScroll a;
    int vertical = 0, horizontal = 0;
    // Right and bottom lie just outside the window: the first pixel beyond is 1 away.
    if (cursor.y >= window.bottom) {
        a.dy = 1;
        vertical = cursor.y - window.bottom + 1;
    } else if (cursor.y < window.top && verticalScroll > 0) {
        a.dy = -1;
        vertical = window.top - cursor.y;
    }
    if (cursor.x >= window.right) {
        a.dx = 1;
        horizontal = cursor.x - window.right + 1;
    } else if (cursor.x < window.left && horizontalScroll > 0) {
        a.dx = -1;
        horizontal = window.left - cursor.x;
    }
    a.on = a.dx != 0 || a.dy != 0;
    if (a.on) {
        // When the cursor is outside on both axes, the larger distance sets the pace for both.
        a.distance = std::max(vertical, horizontal);
        a.delay = GroupAutoScrollDelay(a.distance);
    }
    return a;
}

// --------------------------------------------------------------------------- anchors

namespace {

// The QPointers turn null when their widget is destroyed, which lets Apply skip an anchor whose
// child or reference is gone.
struct Anchor {
    QPointer<QWidget> child;
    int childSide;
    QPointer<QWidget> reference;
    int referenceSide;
    int offset;
    BOOL stretch;
};

RECT screenRect(const QWidget& w)
{
    return fromQRect(QRect(w.mapToGlobal(QPoint(0, 0)), w.size()));
}

} // namespace

// The array holds plain slots and knows nothing of their type, so the anchors are deleted here one
// by one.
FAnchorLayout::~FAnchorLayout()
{
    for (int i = 0; i < m_anchors.GetSize(); ++i)
        delete m_anchors.PtrAt<Anchor>(i);
}

// The layout owns the new anchor. If the array cannot take it, it is deleted at once and the child
// keeps its position.
void FAnchorLayout::Add(QWidget* child, int childSide, QWidget* reference, int referenceSide, int offset, BOOL stretch)
{
    auto* a = new (std::nothrow) Anchor{child, childSide, reference, referenceSide, offset, stretch};
    if (a && FAILED(m_anchors.SetAtGrow(m_anchors.GetSize(), reinterpret_cast<FPtrArray::Slot>(a))))
        delete a;
}

// A positive offset points away from the reference: left and top subtract it, right and bottom add
// it. With a right edge at 300 an offset of -10 gives 290, which lies inside.
LONG FAnchorLayout::ReferenceValue(const RECT& r, int side, int offset)
{
    switch (side) {
    case Left: return r.left - offset;
    case Right: return r.right + offset;
    case Top: return r.top - offset;
    case Bottom: return r.bottom + offset;
    case Width: return offset + r.width();
    case Height: return offset + r.height();
    default: return 0;
    }
}

// Width and Height set the size and leave the top left corner. For an edge, stretch decides
// whether that edge alone moves or the whole rectangle: a child from 10 to 60 whose right edge
// goes to 290 becomes 10 to 290 with stretch and 240 to 290 without.
RECT FAnchorLayout::Place(const RECT& child, int side, LONG value, BOOL stretch)
{
    RECT r = child;
    if (side == Width || side == Height) {
        (side == Width ? r.right : r.bottom) = (side == Width ? r.left : r.top) + value;
        return r;
    }
    // The range test relies on Left, Right, Top and Bottom being consecutive, with Left first and
    // Bottom last.
    if (side < Left || side > Bottom)
        return r;
    const bool horizontal = side == Left || side == Right;
    LONG& edge = side == Left ? r.left : side == Right ? r.right : side == Top ? r.top : r.bottom;
    if (stretch)
        edge = value;
    else
        OffsetRect(&r, horizontal ? value - edge : 0, horizontal ? 0 : value - edge);
    return r;
}

// Anchors are applied in the order they were added, and each reads the current geometry. A
// reference that is itself anchored must therefore be added before the children that hang on it.
void FAnchorLayout::Apply()
{
    for (int i = 0; i < m_anchors.GetSize(); ++i) {
        const Anchor& a = *m_anchors.PtrAt<Anchor>(i);
        if (!a.child || !a.reference)
            continue;
        // The reference's client area when the child lies inside it (both in screen coordinates).
        const RECT reference = screenRect(*a.reference);
        const RECT placed = Place(screenRect(*a.child), a.childSide, ReferenceValue(reference, a.referenceSide, a.offset),
                                  a.stretch);
        QRect target = toQRect(placed);
        // The placement was worked out in screen coordinates, but setGeometry wants those of the
        // parent. Moving the top left corner keeps the size.
        if (QWidget* parent = a.child->parentWidget())
            target.moveTopLeft(parent->mapFromGlobal(target.topLeft()));
        a.child->setGeometry(target);
    }
}

// --------------------------------------------------------------------------- drawing

namespace {

// The dialog's GUI font (DEFAULT_GUI_FONT).
QFont guiFont()
{
    return ui::placedFont(QStringLiteral("MS Sans Serif"), 11);
}

void line(QPainter& p, const QColor& c, int x1, int y1, int x2, int y2)
{
    p.setPen(QPen(c, 1));
    p.drawLine(x1, y1, x2, y2);
}

// A 2-pixel edge: outer top-left, outer bottom-right, inner top-left, inner bottom-right.
void drawEdge(QPainter& p, const RECT& r, const QColor& outerTL, const QColor& outerBR, const QColor& innerTL,
              const QColor& innerBR)
{
    // Right and bottom of a RECT lie just outside it, so the last pixels are one less. The
    // top-left lines stop one pixel short, which leaves the top right and bottom left corners to
    // the bottom-right colours.
    const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    line(p, outerTL, l, t, rr - 1, t);
    line(p, outerTL, l, t, l, b - 1);
    line(p, outerBR, l, b, rr, b);
    line(p, outerBR, rr, t, rr, b);
    line(p, innerTL, l + 1, t + 1, rr - 2, t + 1);
    line(p, innerTL, l + 1, t + 1, l + 1, b - 2);
    line(p, innerBR, l + 1, b - 1, rr - 1, b - 1);
    line(p, innerBR, rr - 1, t + 1, rr - 1, b - 1);
}

void drawRaisedEdge(QPainter& p, const RECT& r)
{
    drawEdge(p, r, sysColor(COLOR_3DLIGHT), sysColor(COLOR_3DDKSHADOW), sysColor(COLOR_BTNHIGHLIGHT), sysColor(COLOR_BTNSHADOW));
}

// A box as the list and the floating copy draw it: raised, filled, the name inside.
void drawBox(QPainter& p, const RECT& box, const QString& name, bool selected, const QFont& font)
{
    drawRaisedEdge(p, box);
    // The fill leaves out the 2 pixels of the raised edge. The name starts 4 further right and 3
    // further down, with the ascent added because drawText takes the baseline.
    RECT inner = box;
    InflateRect(&inner, -2, -2);
    p.fillRect(toQRect(inner), sysColor(selected ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
    p.setFont(font);
    p.setPen(sysColor(COLOR_BTNTEXT));
    const QFontMetrics m(font);
    p.drawText(QPoint(inner.left + 4, inner.top + 3 + m.ascent()), name);
}

// The drop arrows (two 9 x 9 cells: pointing left, pointing right) drawn anew.
void drawArrow(QPainter& p, int x, int y, bool pointsLeft, const QColor& colour)
{
    p.setPen(QPen(colour, 1));
    // Each row is one line whose length follows reach. For the left arrow row 0 is a single pixel
    // at x + 6, and row 4 runs from x + 2 to x + 6, so the tip lies at x + 2. The right arrow
    // mirrors this, with its tip at x + 6.
    for (int row = 0; row < 9; ++row) {
        const int reach = 4 - std::abs(row - 4); // 0..4..0: a triangle 5 pixels deep
        if (pointsLeft)
            p.drawLine(x + 2 + (4 - reach), y + row, x + 6, y + row);
        else
            p.drawLine(x + 2, y + row, x + 2 + reach, y + row);
    }
}

// The cursor over a box (resource 103, drawn anew): the arrow with a small box under it.
const QCursor& boxCursor()
{
    // Built on the first call and kept, since a QPixmap can only be made once the GUI application
    // exists.
    static const QCursor cursor = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        const QPoint arrow[] = {{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}};
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawPolygon(arrow, 7);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(10, 19, 14, 8);
        // The painter has to finish before the pixmap is handed to the cursor. The hot spot 0, 0
        // is the arrow's tip.
        p.end();
        return QCursor(pixmap, 0, 0);
    }();
    return cursor;
}

QString nameOf(const GroupItem& item)
{
    return bstrToQString(item.name);
}

int textWidth(const QFont& font, BSTR name)
{
    // Measured as the ANSI text it is drawn from.
    return QFontMetrics(font).horizontalAdvance(fromAnsi(toAnsi(name).constData()));
}

} // namespace

// --------------------------------------------------------------------------- the list

CGroupWin::CGroupWin()
    : m_font(guiFont())
{
    // The 10 pixels are 5 above and 5 below the text: the 2-pixel edge and a gap of 3, as in
    // drawBox.
    m_rowHeight = QFontMetrics(m_font).height() + 10;
}

// The timer has no parent and its callback uses this object, so it must be deleted here. The
// floating box's widget goes before its wrapper, and each item's name before the item.
CGroupWin::~CGroupWin()
{
    delete m_tick;
    if (m_moveWin) {
        delete m_moveWin->hWnd();
        delete m_moveWin;
    }
    for (int i = 0; i < m_items.GetSize(); ++i) {
        GroupItem* item = Item(i);
        SysFreeString(item->name);
        delete item;
    }
    m_items.SetSize(0);
}

BOOL CGroupWin::Create(QWidget* parent, const QRect& place, int id)
{
    RegisterClass("ZkQnDGRPWIN");
    QWidget* w = FWnd::Create(QString(), place, parent, id);
    if (!w)
        return FALSE;
    // Paint covers the whole widget itself, so Qt need not clear the background first.
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    w->setFocusPolicy(Qt::ClickFocus);
    // Without tracking, moves with no button down would not arrive, and the cursor could not
    // change over a box.
    w->setMouseTracking(true);
    auto makeBar = [&](Qt::Orientation orientation, bool vertical) {
        auto* bar = new QScrollBar(orientation, w);
        bar->hide();
        // Setting a bar from code also emits valueChanged. The m_settingBars flag keeps those
        // changes from coming back into SetScroll, so that the user's own moves are what gets
        // through.
        QObject::connect(bar, &QScrollBar::valueChanged, w, [this, vertical](int value) {
            if (!m_settingBars)
                SetScroll(vertical, value);
        });
        return bar;
    };
    m_vbar = makeBar(Qt::Vertical, true);
    m_hbar = makeBar(Qt::Horizontal, false);
    w->show();
    return TRUE;
}

// Appends a group under its name, a null name becoming an empty one. loadIndex keeps the position
// at load and is not changed by a drag; OnOK uses it to find the item's sections in the report
// again.
void CGroupWin::AddItem(const OLECHAR* name)
{
    auto* item = new (std::nothrow) GroupItem;
    if (!item)
        return;
    item->name = SysAllocString(name ? name : u"");
    item->loadIndex = m_items.GetSize();
    if (FAILED(m_items.SetAtGrow(m_items.GetSize(), reinterpret_cast<FPtrArray::Slot>(item)))) {
        SysFreeString(item->name);
        delete item;
        return;
    }
    Layout();
}

// Gives each item the box for its present index, in content coordinates that do not include
// scrolling. It has to run after any change of order or number, since Paint, HitTest and the drag
// read these boxes.
void CGroupWin::Layout()
{
    m_widest = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        GroupItem* item = Item(i);
        item->box = GroupBoxRect(i, textWidth(m_font, item->name), m_rowHeight);
        m_widest = std::max<int>(m_widest, item->box.right);
    }
    if (QWidget* w = hWnd())
        w->update();
}

// Three rows of 22 make a height of (22 + 8) * 3 + 16 = 106.
SIZE CGroupWin::contentSize() const
{
    return SIZE{m_widest + 8, (m_rowHeight + 8) * m_items.GetSize() + 16};
}

// Asks isHidden and not isVisible, because a bar in a dialog that is not yet on the screen counts
// as not visible even when it has been turned on.
bool CGroupWin::verticalBarShown() const
{
    return m_vbar && !m_vbar->isHidden();
}

bool CGroupWin::horizontalBarShown() const
{
    return m_hbar && !m_hbar->isHidden();
}

// The part of the widget where boxes are drawn: inside the edge and without the bars now shown. It
// changes with the bars' visibility, and the size is held at 0 or more in a very small window.
QRect CGroupWin::clientRect() const
{
    const QWidget* w = hWnd();
    if (!w)
        return QRect();
    const int barW = verticalBarShown() ? m_vbar->sizeHint().width() : 0;
    const int barH = horizontalBarShown() ? m_hbar->sizeHint().height() : 0;
    return QRect(kEdge, kEdge, std::max(0, w->width() - 2 * kEdge - barW), std::max(0, w->height() - 2 * kEdge - barH));
}

void CGroupWin::placeBars()
{
    const QWidget* w = hWnd();
    if (!w)
        return;
    const QRect c = clientRect();
    // QRect::right() and bottom() are the last pixels inside, so the bars begin one further.
    if (verticalBarShown())
        m_vbar->setGeometry(c.right() + 1, kEdge, m_vbar->sizeHint().width(), c.height());
    if (horizontalBarShown())
        m_hbar->setGeometry(kEdge, c.bottom() + 1, c.width(), m_hbar->sizeHint().height());
}

// Works in a fixed order: bars shown or hidden, ranges set, bars placed, scroll positions
// corrected, values written. Placing and correcting both use clientRect, which is right only once
// the visibility is settled.
void CGroupWin::UpdateScrollBars()
{
    QWidget* w = hWnd();
    if (!w || !m_vbar || !m_hbar)
        return;
    const SIZE content = contentSize();
    const SIZE area{std::max(0, w->width() - 2 * kEdge), std::max(0, w->height() - 2 * kEdge)};
    const GroupScrollBars bars = GroupScrollBarsFor(area, content, m_vbar->sizeHint().width(), m_hbar->sizeHint().height());
    // setRange may change a bar's value and so emit valueChanged; the flag keeps that from
    // altering the scroll position halfway through.
    m_settingBars = true;
    m_vbar->setVisible(bars.vertical);
    m_hbar->setVisible(bars.horizontal);
    // Without a bar the user could not scroll back, so the offset returns to 0.
    if (!bars.vertical)
        m_scrollY = 0;
    if (!bars.horizontal)
        m_scrollX = 0;
    m_vbar->setRange(0, std::max(0, content.cy - bars.client.cy));
    m_vbar->setPageStep(bars.client.cy);
    m_vbar->setSingleStep(m_rowHeight + 8);
    m_hbar->setRange(0, std::max(0, content.cx - bars.client.cx));
    m_hbar->setPageStep(bars.client.cx);
    // A horizontal step is a third of the visible width, but at least 1 in a narrow window.
    m_hbar->setSingleStep(std::max(1, bars.client.cx / 3));
    m_settingBars = false;
    placeBars();
    // A list grown larger than its content scrolls back.
    if (bars.vertical && m_scrollY > content.cy - bars.client.cy)
        SetScroll(true, content.cy - bars.client.cy);
    if (bars.horizontal && m_scrollX > content.cx - bars.client.cx)
        SetScroll(false, content.cx - bars.client.cx);
    // The ranges above may have moved the bars' own values, so the final positions are written
    // back, again without an echo.
    m_settingBars = true;
    m_vbar->setValue(m_scrollY);
    m_hbar->setValue(m_scrollX);
    m_settingBars = false;
    w->update();
}

// Scrolls by a code, as the automatic scrolling does with line steps. A vertical line is one whole
// row with its gap, a page is the visible size.
void CGroupWin::OnScroll(bool vertical, int code, int thumb)
{
    const QRect c = clientRect();
    const SIZE content = contentSize();
    const int client = vertical ? c.height() : c.width();
    const int line = vertical ? m_rowHeight + 8 : c.width() / 3;
    const int maximum = (vertical ? content.cy : content.cx) - client;
    SetScroll(vertical, GroupScrollPosition(code, vertical ? m_scrollY : m_scrollX, line, client, maximum, thumb));
}

// Clamps the position to the content, then keeps bar and offset in step. An unchanged position
// returns early without a repaint, and OnAutoScrollTick sees by the same unchanged offset that the
// end is reached.
void CGroupWin::SetScroll(bool vertical, int position)
{
    const QRect c = clientRect();
    const SIZE content = contentSize();
    const int maximum = std::max<int>(0, vertical ? content.cy - c.height() : content.cx - c.width());
    position = std::clamp(position, 0, maximum);
    int& current = vertical ? m_scrollY : m_scrollX;
    if (position == current)
        return;
    current = position;
    m_settingBars = true;
    (vertical ? m_vbar : m_hbar)->setValue(position);
    m_settingBars = false;
    if (QWidget* w = hWnd())
        w->update();
}

// Reverses the shift Paint uses, from widget to content coordinates. Rows are 8 pixels apart, so a
// point lies in one box at most; -1 means none.
int CGroupWin::HitTest(const QPoint& client) const
{
    const POINT content{client.x() - kEdge + m_scrollX, client.y() - kEdge + m_scrollY};
    for (int i = 0; i < m_items.GetSize(); ++i)
        if (PtInRect(Item(i)->box, content))
            return i;
    return -1;
}

void CGroupWin::Paint(QWidget& widget)
{
    QPainter p(&widget);
    const QRect c = clientRect();
    // The client edge around the list.
    drawEdge(p, fromQRect(widget.rect()), sysColor(COLOR_3DSHADOW), sysColor(COLOR_BTNHIGHLIGHT), sysColor(COLOR_3DDKSHADOW),
             sysColor(COLOR_3DLIGHT));
    // The edge is drawn before the clip is set. From here on, boxes that are scrolled partly out
    // cannot paint over the edge.
    p.setClipRect(c);
    p.fillRect(c, sysColor(COLOR_BTNSHADOW));
    const int dx = kEdge - m_scrollX, dy = kEdge - m_scrollY;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        const GroupItem* item = Item(i);
        RECT box = item->box;
        OffsetRect(&box, dx, dy);
        drawBox(p, box, nameOf(*item), i == m_selected, m_font);
        const int mid = (box.top + box.bottom) / 2;
        // Joins each box but the first to the one above. The line leaves the middle of the left
        // side, turns at 6 pixels and climbs to top - 9, which is the last pixel row of the
        // previous box across the gap of 8.
        if (i > 0) {
            p.setPen(QPen(sysColor(COLOR_BTNTEXT), 1));
            p.drawLine(box.left - 1, mid, box.left - 6, mid);
            p.drawLine(box.left - 6, mid, box.left - 6, box.top - 9);
        }
        if (i == m_dropTarget) {
            // The mask in black, then the arrow in red; the left one's red a pixel higher.
            drawArrow(p, box.left - 9, mid - 3, true, Qt::black);
            drawArrow(p, box.left - 9, mid - 4, true, QColor(0xFF, 0, 0));
            drawArrow(p, box.right, mid - 3, false, Qt::black);
            drawArrow(p, box.right, mid - 3, false, QColor(0xFF, 0, 0));
        }
    }
}

// Returns true for events that are dealt with and false to let the usual handling go on. A press
// counts only with the left button, on a box and outside a drag; Resize is passed on after the
// bars are updated.
bool CGroupWin::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (target != w)
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        Paint(*w);
        return true;
    case QEvent::Resize:
        UpdateScrollBars();
        return false;
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || m_dragging)
            return false;
        const int hit = HitTest(e->position().toPoint());
        if (hit >= 0)
            BeginDrag(hit, e->globalPosition().toPoint());
        return hit >= 0;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_dragging) {
            DragMove(e->globalPosition().toPoint(), e->buttons() & Qt::LeftButton);
            return true;
        }
        if (HitTest(e->position().toPoint()) >= 0)
            w->setCursor(boxCursor());
        else
            w->unsetCursor();
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            EndDrag();
            return true;
        }
        return false;
    // Accepting ShortcutOverride makes Qt deliver the key as an ordinary KeyPress to the list.
    // Otherwise Escape could act as a shortcut elsewhere while a box is being dragged.
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (!m_dragging)
            return false;
        // Escape ends the drag (the box still goes where it was shown); other keys are dropped.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            EndDrag();
        event->accept();
        return true;
    case QEvent::FocusOut:
        // Another window took over (the floating box never takes the focus): the drag ends as any
        // other.
        if (m_dragging && QApplication::activeWindow() && QApplication::activeWindow() != w->window())
            EndDrag();
        return false;
    // A list that disappears in mid-drag would leave the floating box behind on the screen.
    case QEvent::Hide:
        if (m_dragging)
            EndDrag();
        return false;
    default:
        return false;
    }
}

void CGroupWin::BeginDrag(int index, const QPoint& screen)
{
    QWidget* w = hWnd();
    GroupItem* item = Item(index);
    if (!w || !item)
        return;
    m_dragging = true;
    m_selected = index;
    // The target starts at the box's own place, so a click without a move changes nothing in
    // EndDrag.
    m_dropTarget = index;
    m_press = screen;
    m_lastCursor = screen;
    // DragMove compares with this value to count how far the list has scrolled since the press.
    m_pressScrollY = m_scrollY;
    m_autoScroll = {};
    RECT box = item->box;
    OffsetRect(&box, kEdge - m_scrollX, kEdge - m_scrollY);
    // The box's place in screen coordinates. The floating copy starts exactly over it and later
    // moves by the cursor's distance from m_press.
    m_pressBox = QRect(w->mapToGlobal(QPoint(box.left, box.top)), QSize(box.width(), box.height()));
    // The copy paints from the item itself. That holds because the item is not moved or freed
    // before EndDrag has deleted the copy.
    m_moveWin = new CMoveWin(item, m_font);
    m_moveWin->RegisterClass("ZkQnDGRPWINX");
    // The floating window must not take the focus: the list needs it to receive Escape and to
    // notice another window taking over.
    if (QWidget* floating = m_moveWin->Create(QString(), m_pressBox, w,
                                              0, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)) {
        floating->setAttribute(Qt::WA_ShowWithoutActivating);
        floating->setGeometry(m_pressBox);
        floating->show();
    }
    w->setFocus(Qt::MouseFocusReason);
    w->update();
}

// Follows the cursor: sets up automatic scrolling, moves the floating box and finds the drop
// target. A move without the left button means the release went unseen, so the drag ends there.
void CGroupWin::DragMove(const QPoint& screen, bool buttonDown)
{
    if (!m_dragging)
        return;
    if (!buttonDown) {
        EndDrag();
        return;
    }
    // An unmoved cursor needs no work, unless the list has just scrolled beneath it.
    // OnAutoScrollTick sets m_remeasure for that case.
    if (screen == m_lastCursor && !m_remeasure)
        return;
    m_remeasure = false;
    m_lastCursor = screen;
    QWidget* w = hWnd();
    if (!w)
        return;
    const RECT window = fromQRect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    m_autoScroll = GroupAutoScrollFor(fromQPoint(screen), window, m_scrollX, m_scrollY);
    if (m_autoScroll.on) {
        // Each new cursor position outside the window starts the wait afresh. The timer gets one
        // millisecond more than the delay because the tick asks for a wait longer than the delay.
        m_autoStart = m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
        armTick(m_autoScroll.delay + 1);
    } else if (m_tick) {
        m_tick->stop();
    }
    if (m_moveWin && m_moveWin->hWnd()) {
        m_moveWin->hWnd()->move(m_pressBox.topLeft() + (screen - m_press));
        m_moveWin->hWnd()->update();
    }
    const GroupItem* item = Item(m_selected);
    // The item's box still has the position from before the drag, as the order changes only in
    // EndDrag. The scrolled distance is added because the content has moved under a box that stays
    // with the cursor.
    const int target = GroupDropTarget(m_rowHeight, item ? item->box.top : 0, m_scrollY - m_pressScrollY, screen.y(),
                                       m_press.y(), m_items.GetSize());
    if (target != m_dropTarget) {
        m_dropTarget = target;
        w->update();
    }
}

// One single-shot timer is made on first use and restarted after that, so a new wait replaces the
// one still running.
void CGroupWin::armTick(int milliseconds)
{
    if (!m_tick) {
        m_tick = new QTimer;
        m_tick->setSingleShot(true);
        QObject::connect(m_tick, &QTimer::timeout, [this] {
            OnAutoScrollTick(m_dragging && (QGuiApplication::mouseButtons() & Qt::LeftButton));
        });
    }
    m_tick->start(std::max(1, milliseconds));
}

// Scrolls by one line once the cursor has been outside long enough. The button state is read when
// the timer fires, which catches a release that brought no event.
void CGroupWin::OnAutoScrollTick(bool buttonDown)
{
    if (!m_dragging)
        return;
    if (!buttonDown) {
        EndDrag();
        return;
    }
    if (!m_autoScroll.on)
        return;
    const qint64 now = m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
    const qint64 waited = now - m_autoStart;
    // Fired too early: wait for the rest. With a delay of 100 and 60 passed, the timer is set to
    // 41.
    if (waited <= m_autoScroll.delay) {
        armTick(int(m_autoScroll.delay - waited + 1));
        return;
    }
    const POINT before{m_scrollX, m_scrollY};
    if (m_autoScroll.dy)
        OnScroll(true, m_autoScroll.dy > 0 ? SB_LINEDOWN : SB_LINEUP);
    if (m_autoScroll.dx)
        OnScroll(false, m_autoScroll.dx > 0 ? SB_LINEDOWN : SB_LINEUP);
    // If nothing scrolled, the end is reached and scrolling rests until the cursor moves again.
    // Otherwise the DragMove below decides anew and sets the timer if the cursor is still outside.
    m_autoScroll.on = false;
    if (before.x != m_scrollX || before.y != m_scrollY) {
        // Measured again where the cursor is: the drop target and the next line's delay.
        m_remeasure = true;
        DragMove(m_lastCursor, true);
    }
}

// The common end of a drag, whether by release, Escape, loss of focus, hiding or a button found
// up. m_dragging is cleared first, so that an event caused by the cleanup cannot start it a second
// time.
void CGroupWin::EndDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    if (m_tick)
        m_tick->stop();
    m_autoScroll = {};
    if (m_moveWin) {
        delete m_moveWin->hWnd();
        delete m_moveWin;
        m_moveWin = nullptr;
    }
    if (m_dropTarget != -1 && m_dropTarget != m_selected) {
        // The target is the index in the finished order, so it needs no correction after the
        // removal. Moving A from 0 to 2 in A B C D leaves B C D, and inserting at 2 gives B C A D.
        const FPtrArray::Slot moving = m_items.GetAt(m_selected);
        m_items.RemoveAt(m_selected);
        m_items.InsertAt(m_dropTarget, moving);
        Layout();
    }
    m_selected = -1;
    m_dropTarget = -1;
    if (QWidget* w = hWnd())
        w->update();
}

bool CGroupWin::CMoveWin::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (target != w || event->type() != QEvent::Paint)
        return false;
    QPainter p(w);
    p.fillRect(w->rect(), sysColor(COLOR_WINDOW));
    // The widget has the size of the list's box, so the copy looks the same as the original, drawn
    // unselected.
    drawBox(p, fromQRect(w->rect()), nameOf(*m_item), false, m_font);
    return true;
}

// --------------------------------------------------------------------------- status line

bool CStatusWin::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (target != w)
        return false;
    constexpr int kGrip = 16;
    const QRect gripSquare(w->width() - kGrip, w->height() - kGrip, kGrip, kGrip);
    switch (event->type()) {
    // The grip hangs on the bottom right corner, so a new size needs the whole line painted again.
    case QEvent::Resize:
        w->update();
        return false;
    case QEvent::Paint: {
        QPainter p(w);
        const RECT r = fromQRect(w->rect());
        // The sunken outer edge, the face inside.
        line(p, sysColor(COLOR_BTNSHADOW), r.left, r.top, r.right - 1, r.top);
        line(p, sysColor(COLOR_BTNSHADOW), r.left, r.top, r.left, r.bottom - 1);
        line(p, sysColor(COLOR_BTNHIGHLIGHT), r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
        line(p, sysColor(COLOR_BTNHIGHLIGHT), r.right - 1, r.top, r.right - 1, r.bottom - 1);
        RECT in = r;
        InflateRect(&in, -1, -1);
        p.fillRect(toQRect(in), sysColor(COLOR_BTNFACE));
        p.setFont(w->font());
        p.setPen(sysColor(COLOR_BTNTEXT));
        p.drawText(QRect(in.left + 3, in.top, in.width() - 3, in.height()), Qt::AlignLeft | Qt::AlignTop,
                   fromAnsi(LoadText(2521)));
        // The size grip: a face line along the bottom and the right, then four groups of
        // diagonals (shadow, shadow, highlight, face) one pixel apart, the groups four apart.
        const int right = in.right - 1, bottom = in.bottom - 1;
        line(p, sysColor(COLOR_BTNFACE), right - kGrip, bottom, right, bottom);
        line(p, sysColor(COLOR_BTNFACE), right, bottom, right, bottom - kGrip);
        const int colours[] = {COLOR_BTNSHADOW, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNFACE};
        for (int group = 0; group < 4; ++group)
            for (int k = 0; k < 4; ++k) {
                // In group 0 the four lines lie at d = 3, 2, 1, 0, in group 3 at 15, 14, 13, 12.
                // Together the 16 diagonals fill the square of kGrip.
                const int d = 4 * group + (4 - k) - 1; // from the outer line inwards
                line(p, sysColor(colours[k]), right - d, bottom, right, bottom - d);
            }
        return true;
    }
    case QEvent::MouseMove:
        if (gripSquare.contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            w->setCursor(Qt::SizeFDiagCursor);
        else
            w->unsetCursor();
        return false;
    case QEvent::MouseButtonPress:
        // The grip sizes the dialog by its bottom-right corner.
        if (gripSquare.contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            if (QWindow* window = w->window()->windowHandle()) {
                // Hands the drag to the window system, which does the resizing from here. Before
                // the dialog has a native window there is no handle, and the press is passed on.
                window->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
                return true;
            }
        return false;
    default:
        return false;
    }
}

// --------------------------------------------------------------------------- the dialog

namespace {
enum : unsigned { WM_SIZE = 0x0005 };
} // namespace

// The dialog's size changes reach its procedure as WM_SIZE.
class CGroupOrder::Sizer : public FWnd {
public:
    explicit Sizer(CGroupOrder& owner)
        : m_owner(owner)
    {
    }
    bool WindowProc(QObject* target, QEvent* event) override
    {
        // Only the dialog's own resizing counts. The event is passed on afterwards, so the dialog
        // still handles it as usual.
        if (target == hWnd() && event->type() == QEvent::Resize)
            m_owner.SendMessage(WM_SIZE);
        return false;
    }

private:
    // Only a reference: the dialog owns the sizer and deletes it in its destructor.
    CGroupOrder& m_owner;
};

CGroupOrder::CGroupOrder(IQnReport* report)
    : FDialog(kDialogId)
    , m_report(report)
{
}

CGroupOrder::~CGroupOrder()
{
    delete m_sizer;
}

// Adds its own part to three messages, then hands each message to FDialog::DialogProc.
LRESULT CGroupOrder::DialogProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        break;
    case WM_SIZE:
        m_anchors.Apply();
        if (QDialog* d = hWnd())
            d->update();
        break;
    case WM_DESTROY:
        // Saves the corner of the frame with the size inside it, because QWidget::move takes the
        // one and resize the other. OnInitDialog restores them in that way, so the window does not
        // creep by the width of its frame.
        if (FRegKey* key = settingsKey(); key && hWnd())
            key->SaveWindowPlacement(kGroupOrderWindow, hWnd(), QRect(hWnd()->frameGeometry().topLeft(), hWnd()->size()));
        break;
    default:
        break;
    }
    return FDialog::DialogProc(message, wParam, lParam);
}

void CGroupOrder::OnInitDialog()
{
    QDialog* d = hWnd();
    // Resizable down to its minimum tracking size.
    d->setMinimumSize(kMinWidth, kMinHeight);
    d->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QRect placed = d->geometry();
    int show = 0;
    if (FRegKey* key = settingsKey(); key && key->LoadWindowPlacement(kGroupOrderWindow, &placed, &show)) {
        d->move(placed.topLeft());
        // A stored size below the minimum is raised to it, each dimension on its own.
        d->resize(placed.size().expandedTo(QSize(kMinWidth, kMinHeight)));
    } else {
        CenterWindow(d->parentWidget(), d);
    }
    // A control of the template marks where the list goes; the fixed rectangle serves if it is not
    // there.
    QWidget* place = item(kListPlace);
    m_list.Create(d, place ? place->geometry() : QRect(10, 10, 200, 150), kListId);
    QWidget* status = item(kStatusId);
    if (status)
        m_status.Subclass(status);
    QWidget* ok = item(IDOK);
    QWidget* cancel = item(IDCANCEL);
    using A = FAnchorLayout;
    // The status line is anchored first because the list's bottom edge follows its top. The list
    // ends 8 pixels above the status line and 16 left of the OK button, and it stretches while the
    // buttons keep their size.
    if (status) {
        m_anchors.Add(status, A::Width, d, A::Width, 0, FALSE);
        m_anchors.Add(status, A::Bottom, d, A::Bottom, 0, FALSE);
    }
    if (ok)
        m_anchors.Add(ok, A::Right, d, A::Right, -10, FALSE);
    if (cancel)
        m_anchors.Add(cancel, A::Right, d, A::Right, -10, FALSE);
    if (status)
        m_anchors.Add(m_list.hWnd(), A::Bottom, status, A::Top, 8, TRUE);
    if (ok)
        m_anchors.Add(m_list.hWnd(), A::Right, ok, A::Left, 16, TRUE);
    m_anchors.Apply();
    LoadGroups();
    // The bars depend on the list's size and on its content, so this comes after both the anchors
    // and the groups.
    m_list.UpdateScrollBars();
    // Attached last, so that size changes during the setup do not run the anchors while they are
    // still being added. The call to Apply above does their first layout.
    m_sizer = new Sizer(*this);
    m_sizer->Subclass(d);
}

// Adds one item for each group header, in section order, and notes the index of the first header
// and of the first footer. Both stay negative when the report has none. A section that cannot be
// fetched is passed over.
void CGroupOrder::LoadGroups()
{
    IQnSections* sections = nullptr;
    if (!m_report || FAILED(m_report->get_Sections(&sections)) || !sections)
        return;
    SHORT count = 0;
    if (SUCCEEDED(sections->get_Count(&count))) {
        for (SHORT i = 0; i < count; ++i) {
            IQnSection* section = nullptr;
            if (FAILED(sections->get_Item(Variant::fromI2(i), &section)) || !section)
                continue;
            SHORT type = 0;
            if (SUCCEEDED(section->get_Type(&type))) {
                if (type == kSectionGroupHeader) {
                    BSTR name = nullptr;
                    // If this fails, name stays null: AddItem then stores an empty text, and
                    // SysFreeString accepts null.
                    section->get_Name(&name);
                    m_list.AddItem(name);
                    SysFreeString(name);
                    if (m_firstHeader < 0)
                        m_firstHeader = i;
                } else if (type == kSectionGroupFooter && m_firstFooter < 0) {
                    m_firstFooter = i;
                }
            }
            section->Release();
        }
    }
    sections->Release();
}

// Writes the order of the list back to the report. The indexes are computed from the first header
// and the first footer, which takes the headers to stand in one unbroken run and the footers in
// another.
void CGroupOrder::OnOK()
{
    IQnSections* sections = nullptr;
    if (m_report && SUCCEEDED(m_report->get_Sections(&sections)) && sections) {
        const int count = m_list.GetCount();
        // Returns a section with a reference, or null on failure. The second loop releases that
        // reference after the move.
        auto fetch = [&](int index) -> IQnSection* {
            IQnSection* s = nullptr;
            if (FAILED(sections->get_Item(Variant::fromI2(SHORT(index)), &s)))
                return nullptr;
            return s;
        };
        // Every section is fetched before any moves; a report without footers renumbers only
        // its headers.
        for (int i = 0; i < count; ++i) {
            GroupItem* item = m_list.Item(i);
            item->header = m_firstHeader >= 0 ? fetch(SHORT(m_firstHeader + item->loadIndex)) : nullptr;
            // Footers stand in the reverse order of their headers. With three groups, headers from
            // 2 and footers from 6, the group loaded first has header 2 and footer 6 + 3 - 0 - 1 =
            // 8.
            item->footer = m_firstFooter >= 0 ? fetch(SHORT(m_firstFooter + count - item->loadIndex - 1)) : nullptr;
        }
        for (int i = 0; i < count; ++i) {
            GroupItem* item = m_list.Item(i);
            if (item->header) {
                // Now the present index i counts, not loadIndex. If the first of those three
                // groups was dragged to the end, its header goes to 2 + 2 = 4 and its footer to 6
                // + 3 - 1 - 2 = 6.
                item->header->SetPosition(LONG(m_firstHeader + i));
                item->header->Release();
                item->header = nullptr;
            }
            if (item->footer) {
                item->footer->SetPosition(LONG(m_firstFooter + count - 1 - i));
                item->footer->Release();
                item->footer = nullptr;
            }
        }
        sections->Release();
    }
    // The dialog closes with IDOK even if the sections could not be had and nothing was moved.
    EndDialog(IDOK);
}

} // namespace sarvik2
