/*
 * Draws and runs a numeric field with two arrow buttons, keeping the number nowhere but in the
 * text of a child line edit. Create has to succeed first, since it makes both the window and that
 * edit. Painting, resizing and hit testing all take their rectangles from LayoutFor, so they agree
 * on where the parts lie. A mouse press in WindowProc only marks an arrow as pressed; finishClick
 * later applies the step, rewrites the text and tells the owner. A loss of focus reaches the owner
 * through the same notifyOwner, by way of an event filter on the edit.
 */
#include "designer/pages/SpinEdit.h"

#include "designer/framework/TextConvert.h"
#include "platform/com/Color.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cstdlib>

namespace sarvik2 {

namespace {

constexpr int kEditId = 100;

// Right and bottom are outside the rectangle, so a point on the line where the two buttons meet
// belongs to the down button alone.
bool rectContains(const RECT& r, const QPoint& p)
{
    return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom;
}

// Two-pixel sunken edge, as around an edit field.
void drawSunkenEdge(QPainter& p, const RECT& r)
{
    // The last painted pixel is one less than right and bottom: a rectangle from 0 to 20 has its
    // far line at 19.
    const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    p.setPen(sysColor(COLOR_BTNSHADOW));
    p.drawLine(l, t, rr - 1, t);
    p.drawLine(l, t, l, b - 1);
    p.setPen(sysColor(COLOR_BTNHIGHLIGHT));
    p.drawLine(l, b, rr, b);
    p.drawLine(rr, t, rr, b);
    p.setPen(sysColor(COLOR_3DDKSHADOW));
    p.drawLine(l + 1, t + 1, rr - 2, t + 1);
    p.drawLine(l + 1, t + 1, l + 1, b - 2);
    p.setPen(sysColor(COLOR_3DLIGHT));
    p.drawLine(l + 1, b - 1, rr - 1, b - 1);
    p.drawLine(rr - 1, t + 1, rr - 1, b - 1);
}

// One-pixel raised inner edge of a button.
void drawRaisedInner(QPainter& p, const RECT& r)
{
    const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    p.setPen(sysColor(COLOR_BTNHIGHLIGHT));
    p.drawLine(l, t, rr - 1, t);
    p.drawLine(l, t, l, b - 1);
    p.setPen(sysColor(COLOR_BTNSHADOW));
    p.drawLine(l, b, rr, b);
    p.drawLine(rr, t, rr, b);
}

// Tells the spin edit when its edit loses the focus.
class EditWatch final : public QObject {
public:
    // As a child of the edit the watch is deleted with it, which turns the spin edit's QPointer
    // null if the edit goes first.
    EditWatch(QLineEdit* edit, std::function<void()> lost)
        : QObject(edit)
        , m_lost(std::move(lost))
    {
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_lost();
        // False lets the edit go on to handle its own loss of focus.
        return false;
    }

private:
    std::function<void()> m_lost;
};

} // namespace

FSpinEdit::FSpinEdit() = default;

FSpinEdit::~FSpinEdit()
{
    // The pointer is null if Create never ran or the edit is already gone, and deleting null does
    // nothing. Otherwise the filter goes here, before the callback's captured this becomes
    // invalid.
    delete m_editWatch;
}

BOOL FSpinEdit::Create(QWidget* parent, const QRect& rect, int id)
{
    RegisterClass("ZkQnDFSPIN");
    QWidget* w = FWnd::Create(QString(), rect, parent, id);
    if (!w)
        return FALSE;
    m_id = id;
    w->setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint event, so paint and the edit have to cover
    // the client area between them.
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    m_edit = new QLineEdit(w);
    m_edit->setObjectName(QString::number(kEditId));
    m_edit->setFrame(false);
    // Focus given to the control lands in the edit, so the user can type at once.
    w->setFocusProxy(m_edit);
    m_editWatch = new EditWatch(m_edit, [this] { notifyOwner(); });
    const Layout l = LayoutFor(RECT{0, 0, rect.width(), rect.height()});
    m_edit->setGeometry(toQRect(l.edit));
    w->show();
    return TRUE;
}

// The text is the stored value, so a fraction is lost for good: after SetValue(12.9f), GetValue
// returns 12. The owner is not notified from here.
void FSpinEdit::SetValue(float value)
{
    if (m_edit)
        m_edit->setText(QString::number(long(value)));
}

float FSpinEdit::GetValue() const
{
    if (!m_edit)
        return 0.0f;
    const QByteArray text = toAnsi(m_edit->text().left(199));
    return float(std::atol(text.constData()));
}

bool FSpinEdit::HasNumber() const
{
    if (!m_edit)
        return false;
    // As atol reads it: white space, one sign, then at least one digit.
    const QString text = m_edit->text().left(199).trimmed();
    // The digit is expected at index 1 in "-5" and at 0 in "5". A lone "-" has size 1, so the
    // bounds check below fails before the text is indexed.
    const qsizetype digit = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    return digit < text.size() && text.at(digit) >= QLatin1Char('0') && text.at(digit) <= QLatin1Char('9');
}

void FSpinEdit::Enable(BOOL enable)
{
    if (!hWnd())
        return;
    // Hiding the edit uncovers the inner area, which paint fills with the button face colour while
    // the control is disabled.
    m_edit->setVisible(enable != FALSE);
    hWnd()->setEnabled(enable != FALSE);
    hWnd()->update();
}

void FSpinEdit::PlaceAfter(QWidget* window)
{
    if (!hWnd() || !window)
        return;
    hWnd()->stackUnder(window);
    QWidget* parent = hWnd()->parentWidget();
    // setTabOrder needs both widgets in the same window, so the tab order is left alone when they
    // are not.
    if (!parent || window->window() != hWnd()->window())
        return;
    // Tab follows the stacking, as in the dialog's template: the parent's controls that take the
    // focus are ordered anew, this one where its placeholder (which takes none) stands.
    QWidget* previous = nullptr;
    // children() follows the stacking from the bottom up. Linking each focusable child to the one
    // before it, A to B and then B to C, carries that order over to Tab.
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// The column's width is 5/7 of the inner height, and it reaches one pixel into the sunken edge at
// the top, right and bottom. A 60 by 20 client has inner (2, 2, 58, 18), so left is 58 - 80 / 7 =
// 47, the column (47, 1, 59, 19), the split 10 and the edit (2, 2, 47, 18).
FSpinEdit::Layout FSpinEdit::LayoutFor(const RECT& client)
{
    Layout l;
    l.inner = RECT{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
    const int left = l.inner.right + (l.inner.top - l.inner.bottom) * 5 / 7;
    l.column = RECT{left, l.inner.top - 1, l.inner.right + 1, l.inner.bottom + 1};
    const int split = l.column.top + (l.column.bottom - l.column.top) / 2;
    l.up = RECT{left, l.column.top, l.column.right, split};
    l.down = RECT{left, split, l.column.right, l.column.bottom};
    l.edit = RECT{l.inner.left, l.inner.top, left, l.inner.bottom};
    return l;
}

// When the column height is even the buttons are equally high, and the extra top adjustment keeps
// their arrow areas equal too. For a 60 by 20 client they are (50, 3, 56, 7) and (50, 13, 56, 17),
// both 6 by 4. A pressed arrow moves one pixel right and down.
RECT FSpinEdit::ArrowArea(const Layout& l, bool up, bool pressed)
{
    RECT area = up ? l.up : l.down;
    area.top -= 1;
    if (!up) {
        if ((l.column.bottom - l.column.top) % 2 == 0)
            area.top += 1;
        area.bottom += 1;
    }
    InflateRect(&area, -3, -3);
    if (pressed)
        OffsetRect(&area, 1, 1);
    return area;
}

std::vector<FSpinEdit::Row> FSpinEdit::ArrowRows(const RECT& area, bool up)
{
    const int w = area.right - area.left, h = area.bottom - area.top;
    // The row count is limited by half the width or by the height, whichever is smaller, and row
    // widths are odd so that the tip is one pixel. An area 6 wide and 4 high gives 3 rows of 1, 3
    // and 5 pixels for the up arrow. An area too small for a row gives an empty list.
    const int n = w / 2 < h ? (w + 1) / 2 : h;
    std::vector<Row> rows;
    if (n <= 0)
        return rows;
    const int left = area.left + (w - 2 * n + 1) / 2;
    const int top = area.top + (h - n) / 2;
    for (int k = 0; k < n; ++k) {
        // Steps in from the widest row.
        const int in = up ? n - 1 - k : k;
        rows.push_back(Row{left + in, top + k, 2 * (n - in) - 1});
    }
    return rows;
}

void FSpinEdit::paint()
{
    QWidget* w = hWnd();
    QPainter p(w);
    const RECT client{0, 0, w->width(), w->height()};
    const Layout l = LayoutFor(client);
    drawSunkenEdge(p, client);
    const bool enabled = w->isEnabled();
    if (!enabled)
        p.fillRect(toQRect(l.inner), sysColor(COLOR_BTNFACE));
    // This comes after the sunken edge because the column overlaps its inner pixel on three sides.
    p.fillRect(toQRect(l.column), sysColor(COLOR_BTNFACE));
    for (const bool up : {true, false}) {
        const RECT& button = up ? l.up : l.down;
        const bool pressed = up ? m_upPressed : m_downPressed;
        if (pressed) {
            p.setPen(sysColor(COLOR_BTNSHADOW));
            p.setBrush(Qt::NoBrush);
            // drawRect's outline covers one pixel more than the given size, hence the 1 taken off
            // both.
            p.drawRect(button.left, button.top, button.right - button.left - 1, button.bottom - button.top - 1);
        } else {
            drawRaisedInner(p, button);
        }
        const QColor arrow = sysColor(enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
        for (const Row& row : ArrowRows(ArrowArea(l, up, pressed), up))
            p.fillRect(row.left, row.y, row.width, 1, arrow);
    }
}

// lParam is 0, so the owner recognizes the control by the id in the low word of wParam.
void FSpinEdit::notifyOwner()
{
    if (m_notify)
        m_notify(WM_COMMAND, MAKEWPARAM(unsigned(m_id), EN_CHANGE), 0);
}

// Does nothing unless an arrow is pressed, so a release elsewhere on the control is harmless. With
// the step at 360, a text of 100 becomes 460 on up and 0 on down, because 100 - 360 is negative.
void FSpinEdit::finishClick()
{
    if (!m_upPressed && !m_downPressed)
        return;
    const float value = GetValue();
    if (m_upPressed)
        SetValue(value + m_step);
    else
        SetValue(value - m_step < 0 ? 0.0f : value - m_step);
    // The owner is called with the new text in place and the pressed flags still set, so it can
    // ask upPressed and downPressed which arrow was used.
    notifyOwner();
    m_upPressed = m_downPressed = false;
    if (hWnd())
        hWnd()->update();
}

bool FSpinEdit::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (target != w)
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        paint();
        return true;
    case QEvent::Resize:
        if (m_edit)
            m_edit->setGeometry(toQRect(LayoutFor(RECT{0, 0, w->width(), w->height()}).edit));
        return false;
    case QEvent::MouseButtonPress:
    // Qt reports the second press of a quick pair as a double click; treating it as a press makes
    // rapid clicking step each time.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const Layout l = LayoutFor(RECT{0, 0, w->width(), w->height()});
        const QPoint at = mouse->position().toPoint();
        m_upPressed = rectContains(l.up, at);
        m_downPressed = !m_upPressed && rectContains(l.down, at);
        if (m_upPressed || m_downPressed)
            w->update();
        return true;
    }
    // The step applies wherever the button is released.
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            finishClick();
        return true;
    case QEvent::MouseMove:
        // A move without the left button held ends a click whose release did not arrive here.
        if (!(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
            finishClick();
        return true;
    case QEvent::KeyPress:
        if (m_upPressed || m_downPressed) {
            // Escape completes the pending click, step included; other keys that arrive while an
            // arrow is pressed are swallowed.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                finishClick();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace sarvik2
