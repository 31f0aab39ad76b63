/*
 * Draws a vertical bar of picture buttons and turns mouse events into a selection reported to a
 * sink. WindowProc feeds positions through HitTest into either the hot state or a press, which
 * runs from BeginPress through TrackPress to EndPress. Painting reads the selected, pressed and
 * hot indexes, so a state change just stores the index and asks for a repaint. During a press an
 * event filter on the whole application catches the keys, and EndPress takes it away again.
 */
#include "designer/dialogs/ButtonBar.h"

#include "designer/framework/Helpers.h"
#include "designer/pages/DesignerSettings.h"
#include "designer/toolbars/PointerLeaveTracker.h"
#include "platform/com/Color.h"
#include "platform/com/Variant.h"
#include "platform/ui/Faces.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <new>

namespace sarvik2 {

namespace {

constexpr int kImageTop = 8;
// Applied on all four sides: the cell of button 1 covers 80 to 160 and its edge is drawn from 83
// to 157.
constexpr int kCellInset = 3;

} // namespace

// While a button is held down every key goes to the press: Escape cancels it, the others are
// swallowed.
class ZkButtonBar::PressKeys : public QObject {
public:
    explicit PressKeys(ZkButtonBar& bar)
        : m_bar(bar)
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        // ShortcutOverride can announce the same key first, so Escape acts on the KeyPress alone.
        // EndPress removes this filter while it is running, which Qt allows, and does not delete
        // it, so returning from here is still valid.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            m_bar.EndPress(true);
        // Also reached after Escape has ended the press, so that key goes no further, for example
        // to a dialog that would close on it.
        return true;
    }

private:
    ZkButtonBar& m_bar;
};

ZkButtonBar::ZkButtonBar()
{
    m_images.Load(Variant::fromI4(137), 1, Variant::fromI4(1));
    for (int i = 0; i < kButtonCount; ++i) {
        // The loop index picks both caption and picture: button 2 takes string 5502 and image 2.
        BStr caption = BStr::attach(LoadTextBstr(kFirstCaption + UINT(i)));
        AddItem(caption.get(), i);
    }
}

ZkButtonBar::~ZkButtonBar()
{
    if (m_entry)
        if (PointerLeaveTracker* tracker = pointerLeaveTracker())
            tracker->Unregister(m_entry);
    m_entry = nullptr;
    // The bar can go while a press is under way. The filter refers to the bar, so it must stop
    // receiving events before both disappear.
    if (m_keys)
        qApp->removeEventFilter(m_keys);
    delete m_keys;
}

HRESULT ZkButtonBar::AddItem(const OLECHAR* caption, int image)
{
    try {
        m_buttons.push_back(Button{BStr(caption), image});
    } catch (const std::bad_alloc&) {
        // An allocation failure becomes a result code here, so callers need no exception handling
        // for it.
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

BOOL ZkButtonBar::Create(QWidget* parent, int id, const RECT& rect)
{
    RegisterClass("ZkQnDButtonBar");
    QWidget* w = FWnd::Create(QString(), toQRect(rect), parent, id);
    if (!w)
        return FALSE;
    // Without this Qt sends moves only while a mouse button is down, and the button under the
    // pointer would not light up.
    w->setMouseTracking(true);
    // Qt then skips clearing the background, which means Paint has to cover the whole client area
    // itself.
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    w->show();
    // The tracker takes the region from the window's own corner.
    if (PointerLeaveTracker* tracker = pointerLeaveTracker()) {
        const RECT region{0, 0, rect.width(), rect.height()};
        // The entry is kept for HitTest and the destructor. It stays null when there is no
        // tracker, so both test it first.
        tracker->Register(w, &region, &m_entry);
    }
    return TRUE;
}

QString ZkButtonBar::caption(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[size_t(index)].caption.toQString() : QString();
}

int ZkButtonBar::image(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[size_t(index)].image : -1;
}

int ZkButtonBar::HitTest(const POINT& client)
{
    QWidget* w = hWnd();
    if (!w || !PtInRect(RECT{0, 0, w->width(), w->height()}, client))
        return -1;
    if (m_entry)
        if (PointerLeaveTracker* tracker = pointerLeaveTracker())
            tracker->SetInside(m_entry);
    // The rectangle test above must come first: -5 / 80 is 0 in C++, and a point just above the
    // bar would count as button 0. Inside, y = 165 gives 2, while y = 330 gives 4, which is past
    // the last of four buttons and becomes -1.
    const int button = client.y / kButtonHeight;
    return button < GetCount() ? button : -1;
}

void ZkButtonBar::setHot(int button)
{
    // Moves within one button end here, so the bar is not redrawn for every mouse event.
    if (button == m_hot)
        return;
    m_hot = button;
    repaint();
}

void ZkButtonBar::repaint()
{
    // update() queues a paint event and Qt merges several of them, so calling this repeatedly is
    // cheap. Before Create there is no window and nothing happens.
    if (QWidget* w = hWnd())
        w->update();
}

void ZkButtonBar::BeginPress(int button)
{
    // A click below the last button arrives as -1 and starts no press.
    if (button < 0 || button >= GetCount())
        return;
    m_pressed = button;
    // Kept apart from m_pressed, which drops to -1 when the pointer slides off the buttons
    // although the press goes on.
    m_tracking = true;
    repaint();
    // The window holds the mouse while its button is down; the keys it watches itself.
    if (!m_keys)
        m_keys = new PressKeys(*this);
    // Installed on the application, not on the bar, because the keyboard focus may be in another
    // widget.
    qApp->installEventFilter(m_keys);
}

void ZkButtonBar::TrackPress(const POINT& client)
{
    if (!m_tracking)
        return;
    const int button = HitTest(client);
    if (button != m_pressed) {
        // The press is not tied to the button it began on: pressing 0, sliding to 2 and releasing
        // chooses 2.
        m_pressed = button;
        repaint();
    }
}

void ZkButtonBar::EndPress(bool cancelled)
{
    if (!m_tracking)
        return;
    // Cleared before anything else so that a nested call, such as one from a Hide event caused by
    // the sink, returns at the test above.
    m_tracking = false;
    if (m_keys)
        qApp->removeEventFilter(m_keys);
    const int chosen = m_pressed;
    m_pressed = -1;
    // Releasing on the button that is already selected, or outside all of them, changes nothing
    // and the sink is not told.
    if (!cancelled && chosen >= 0 && chosen != m_selected) {
        m_selected = chosen;
        repaint();
        // The sink is called last, when the press is over and selected() already gives the new
        // button, so it may query the bar or call SetSelected.
        if (m_sink)
            m_sink->OnButtonSelected(this);
        return;
    }
    repaint();
}

void ZkButtonBar::SetSelected(int button)
{
    if (button < 0 || button >= GetCount() || button == m_selected)
        return;
    m_selected = button;
    repaint();
}

void ZkButtonBar::Paint(HDC dc, const SIZE& client)
{
    QPainter* p = dc ? dc->painter() : nullptr;
    if (!p)
        return;
    const RECT area{0, 0, client.cx, client.cy};
    // Fills the entire client area first; the window relies on this because its background is not
    // cleared for it.
    p->fillRect(toQRect(area), fromColorRef(GetSysColor(COLOR_BTNSHADOW)));
    DrawEdge(*p, area, EDGE_SUNKEN);
    CImages* images = m_images.GetImages();
    const QFont font = ui::placedFont(QStringLiteral("MS Sans Serif"), 11);
    for (int i = 0; i < GetCount(); ++i) {
        const int top = i * kButtonHeight;
        RECT cell{0, top, client.cx, top + kButtonHeight};
        InflateRect(&cell, -kCellInset, -kCellInset);
        // Two cells can look sunken at once: with 0 selected and the pointer pressing 2, both are
        // drawn that way until the press ends. The raised edge is left out while a button is
        // pressed.
        if (i == m_selected || i == m_pressed)
            DrawEdge(*p, cell, BDR_SUNKENINNER);
        else if (i == m_hot && m_pressed == -1)
            DrawEdge(*p, cell, BDR_RAISEDOUTER);
        const Button& b = m_buttons[size_t(i)];
        // Without loaded pictures, or with an index outside the list, the button still gets its
        // edge and caption. A 48-pixel picture in a bar 100 wide starts at (100 - 48) / 2 = 26.
        if (images && b.image >= 0 && b.image < images->count())
            images->at(b.image)->DrawTransparent(dc, Variant::fromI4((client.cx - kImageSize) / 2),
                                                 Variant::fromI4(top + kImageTop + i), Variant::fromI4(0),
                                                 Variant::fromI4(kImageSize), Variant::fromI4(kImageSize));
        // Centred on the middle, its top at the caption line, on a transparent background.
        p->setFont(font);
        p->setPen(Qt::black);
        const QFontMetrics metrics(font);
        const QString text = b.caption.toQString();
        // drawText places the baseline, so the ascent is added to put the top of the text at the
        // caption line: for button 1 with an ascent of 10 that is 80 + 56 + 10 = 146. A text 40
        // wide in a bar 100 wide starts at 50 - 20 = 30.
        p->drawText(QPoint(client.cx / 2 - metrics.horizontalAdvance(text) / 2, top + kCaptionTop + metrics.ascent()),
                    text);
    }
}

bool ZkButtonBar::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (target != w)
        return false;
    switch (event->type()) {
    case QEvent::Paint: {
        // Drawn off screen first, then put on the window at once.
        QImage buffer(w->size(), QImage::Format_RGB32);
        {
            // The inner block destroys the device context before the buffer is drawn on the
            // window.
            DeviceContext dc(&buffer);
            Paint(&dc, SIZE{w->width(), w->height()});
        }
        QPainter(w).drawImage(0, 0, buffer);
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const POINT at = fromQPoint(e->position().toPoint());
        // While a press runs, moves go to it alone and the hot button keeps its old value.
        if (m_tracking) {
            TrackPress(at);
            return true;
        }
        setHot(HitTest(at));
        return true;
    }
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so without this case every other one
    // of several quick clicks would be lost.
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || m_tracking)
            return true;
        BeginPress(HitTest(fromQPoint(e->position().toPoint())));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Releasing the right button also ends the press and chooses; other buttons leave it
        // running.
        if (m_tracking && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)) {
            // Brings the pressed button up to the release point, which may differ from the last
            // move received.
            TrackPress(fromQPoint(e->position().toPoint()));
            EndPress(false);
        }
        return true;
    }
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        // The press is taken away: it ends without choosing.
        EndPress(true);
        // Not marked as handled, so the usual processing of the event goes on. With no press under
        // way EndPress returns at once.
        return false;
    default:
        return false;
    }
}

} // namespace sarvik2
