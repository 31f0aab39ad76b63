/*
 * Implements a combo box that a host paints as a tool through Draw and that gets real widgets when
 * it is used. OnLButtonDown has Activate create and show the window, then either opens the list
 * with DropDown or passes the click on to the line edit. When the list closes, OnDropDownClosed
 * takes over the selection, reports it and deactivates the box. Draw records the box's place in
 * m_rect, on which the hit tests and the window's geometry rest, and m_activating and m_closing
 * stop Activate and OnDropDownClosed from re-entering themselves.
 */
#include "designer/controls/Combobox2.h"

#include "designer/framework/TextConvert.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTextOption>
#include <QWidget>

#include <algorithm>

namespace sarvik2 {

namespace {

const char* const kComboClass = "ZkQnD79668883-16BB-490B-A7A3-E37B9C22D8DF";
// The dropped list's height at most.
constexpr int kListMaximum = 120;

void fillCombo(QPainter* p, const RECT& r, int colorIndex)
{
    if (!IsRectEmpty(r))
        p->fillRect(toQRect(r), fromColorRef(GetSysColor(colorIndex)));
}

} // namespace

// A framed box from 0,0 to 100,22 has the inner rectangle 2,1 to 98,20 and an arrow size of 11, so
// the arrow is 86,2 to 97,19, the glyph stands at 89,9 and the text is 5,2 to 84,21. Below an
// inner height of 11 the arrow size shrinks with the height.
ComboZones ComboboxZones(const RECT& drawn, bool framed, DWORD state)
{
    ComboZones z;
    RECT r = drawn;
    if (framed) {
        InflateRect(&r, -2, -2);
        r.top -= 1;
    }
    z.inner = r;
    const int h = r.bottom - r.top;
    const int a = std::min(h, 11);
    z.field = r;
    if (state & (TS_FOCUSED | TS_ACTIVE))
        z.field.right -= a + 3;
    z.arrow = framed ? RECT{r.right - a - 1, r.top + 1, r.right - 1, r.bottom - 1} : RECT{r.right - a - 2, r.top, r.right, r.bottom};
    z.glyph = POINT{r.right + (a - 3) / 2 - a - 2, r.top + (h - 3) / 2};
    RECT t = z.field;
    t.right -= 3;
    OffsetRect(&t, 1, 1);
    t.left += 2;
    // The right edge comes from the inner rectangle, not from the field, so the text keeps its
    // room when focus or activation narrows the field.
    t.right = r.right - a - 3;
    z.text = t;
    return z;
}

// ---- ZkComboboxEdit2 ----------------------------------------------------------------------

bool ZkComboboxEdit2::WindowProc(QObject* target, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusOut:
        m_combo->onFocusLost();
        return false;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // SetFocus(FALSE) commits the text and, unless the box is persistent, gives up the window
        // that holds this very edit. The deletion is deferred, so the edit still exists while this
        // event finishes.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_combo->SetFocus(FALSE);
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            m_combo->StepSelection(key == Qt::Key_Down);
            return true;
        }
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // Tab reaches the combo box's window, which tells the host.
            return m_combo->WindowProc(m_combo->hWnd(), event);
        }
        return false;
    }
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    case QEvent::MouseButtonDblClick:
        m_combo->StepAndReport(FALSE);
        return false;
    default:
        return FWnd::WindowProc(target, event);
    }
}

// ---- ZkCombobox2 --------------------------------------------------------------------------

ZkCombobox2::ZkCombobox2(WORD id, IToolHost* host)
    : ComCounted(id, host)
    , m_edit(this)
    , m_holder(host, this)
{
    m_holder.setEventSink(this);
}

ZkCombobox2::~ZkCombobox2()
{
    // The sink goes first, so that closing the list cannot reach OnDropDownClosed on a box that is
    // being destroyed.
    m_holder.setEventSink(nullptr);
    m_holder.list().ResetContent();
    m_holder.Close();
    destroyComboWindow();
}

int ZkCombobox2::arrowWidth() const
{
    return std::min(int(m_rect.bottom - m_rect.top), 11);
}

QLineEdit* ZkCombobox2::editWindow() const
{
    return qobject_cast<QLineEdit*>(m_edit.hWnd());
}

// Can be called again on an existing window: the window and the edit are made only if missing,
// while the sort flag and the font are set each time. The window starts hidden, and Activate shows
// it. Returns 0 when there is no host window to be its parent.
BOOL ZkCombobox2::CreateComboWindow(BOOL sorted)
{
    RegisterClass(kComboClass);
    m_holder.list().SetSorted(sorted != FALSE);
    QWidget* parent = m_host ? m_host->GetHwnd() : nullptr;
    if (!parent)
        return 0;
    QWidget* w = hWnd();
    if (!w) {
        w = Create(QString(), toQRect(m_rect), parent, m_id);
        if (!w)
            return 0;
        w->hide();
        w->setFocusPolicy(Qt::StrongFocus);
        w->setAttribute(Qt::WA_OpaquePaintEvent);
        w->setCursor(Qt::ArrowCursor);
    }
    m_font = std::make_shared<QFont>(parent->font());
    if (m_editable && !editWindow()) {
        auto* edit = new QLineEdit(w);
        edit->setObjectName(QString::number(kEditId));
        edit->setFrame(false);
        m_edit.Subclass(edit);
        // The window is the connection's context, so the lambda is dropped with it. m_editSync is
        // off until Activate has put the first text in, which keeps that fill from reaching the
        // host as an edit.
        QObject::connect(edit, &QLineEdit::textChanged, w, [this] {
            if (m_editSync && m_host)
                m_host->OnToolEvent(this, TOOL_EDITCHANGE, 0, 0);
        });
        edit->show();
    }
    SetFont(m_font);
    return 1;
}

void ZkCombobox2::destroyComboWindow()
{
    QWidget* w = hWnd();
    // Both widgets are detached before the window is hidden, so that a focus loss caused by hiding
    // does not come back through onFocusLost. deleteLater is needed because a key press in the
    // edit can lead here.
    m_edit.Unsubclass();
    m_editSync = false;
    if (!w)
        return;
    Unsubclass();
    w->hide();
    w->deleteLater();
}

void ZkCombobox2::SetBitmaps(UINT bitmapId, UINT maskId)
{
    m_holder.list().SetBitmaps(bitmapId, maskId);
}

void ZkCombobox2::ResetContent()
{
    SetCurSel(-1);
    m_holder.list().ResetContent();
}

BOOL ZkCombobox2::AddItem(const OLECHAR* text, int data, int* index)
{
    return m_holder.list().AddString(text, data, index);
}

BOOL ZkCombobox2::AddString(const OLECHAR* text, int data)
{
    return m_holder.list().AddString(text, data, nullptr);
}

int ZkCombobox2::GetCount() const
{
    return const_cast<ZkCombobox2*>(this)->m_holder.list().GetCount();
}

int ZkCombobox2::GetItemData(int index) const
{
    const ZkOwnerListBox::Entry* e = const_cast<ZkCombobox2*>(this)->m_holder.list().entry(index);
    return e ? e->data : 0;
}

int ZkCombobox2::GetCurSel()
{
    return m_holder.list().GetCurSel();
}

void ZkCombobox2::SetCurSel(int index)
{
    // Clearing goes through this class's SetText, which also resets m_selectionAtDrop. An entry
    // uses the base SetText instead, so the mark that OnDropDownClosed compares with is kept.
    if (index == -1) {
        SetText("");
    } else {
        ILightTool::SetText(toToolText(m_holder.list().entryText(index)).constData());
        if (m_editable)
            if (QLineEdit* edit = editWindow())
                edit->setText(fromToolText(GetText()));
    }
    m_holder.list().SetCurSel(index);
}

void ZkCombobox2::SetFont(HFONT font)
{
    m_font = std::move(font);
    if (QLineEdit* edit = editWindow(); edit && m_font)
        edit->setFont(*m_font);
}

BOOL ZkCombobox2::SetText(const char* text)
{
    const BOOL done = ILightTool::SetText(text);
    if (m_editable)
        if (QLineEdit* edit = editWindow())
            edit->setText(fromToolText(GetText()));
    // With -1 as the mark, whatever entry is accepted when the list closes counts as a new choice.
    m_selectionAtDrop = -1;
    return done;
}

BOOL ZkCombobox2::Enable(BOOL enable)
{
    setState(TS_ENABLED, enable != FALSE);
    if (QLineEdit* edit = editWindow(); edit && m_editable)
        edit->setEnabled(enable != FALSE);
    if (QWidget* w = hWnd()) {
        w->setEnabled(enable != FALSE);
        w->update();
    }
    return 1;
}

BOOL ZkCombobox2::Activate(BOOL show)
{
    // Hiding the window or closing the list can bring a focus loss, and with it another Activate;
    // the flag makes the inner call return at once.
    if (m_activating)
        return 1;
    m_activating = true;
    BOOL result = 1;
    if (show) {
        if (!hWnd() && !CreateComboWindow(FALSE)) {
            m_activating = false;
            return 0;
        }
        QWidget* w = hWnd();
        m_shownAt.start();
        m_justShown = true;
        w->setWindowTitle(fromToolText(GetText()));
        w->setGeometry(toQRect(m_rect));
        w->show();
        w->raise();
        if (m_editable)
            if (QLineEdit* edit = editWindow()) {
                const int h = m_rect.bottom - m_rect.top;
                edit->setGeometry(0, 1, (m_rect.right - arrowWidth() - 3) - m_rect.left - 8, h - 3);
                edit->show();
                edit->setText(fromToolText(GetText()));
                m_editSync = true;
            }
    } else {
        commitEdit();
        m_holder.Close();
        // A persistent box (a toolbar's) stays where it stands; only its list goes.
        if (QWidget* w = hWnd(); w && !m_persistent)
            w->hide();
        const int selected = m_holder.list().GetCurSel();
        if (selected >= 0)
            ILightTool::SetText(toToolText(m_holder.list().entryText(selected)).constData());
        m_arrowPressed = false;
    }
    m_activating = false;
    return result;
}

void ZkCombobox2::commitEdit()
{
    QLineEdit* edit = m_editable ? editWindow() : nullptr;
    if (!edit)
        return;
    const QByteArray typed = toToolText(edit->text());
    // Only text that differs from the tool's is committed. SetText brings the two into line, so
    // calling this twice does not report the same text twice.
    if (GetText() && typed != QByteArray(GetText())) {
        SetText(typed.constData());
        if (m_host)
            m_host->OnToolEvent(this, TOOL_TEXTCOMMIT, 0, 0);
    }
}

BOOL ZkCombobox2::SetFocus(BOOL focus)
{
    // A box that is not persistent commits through Activate before its window is destroyed below,
    // and is built again when next activated. A persistent one keeps its window and only hands the
    // focus to the parent.
    if (!m_persistent)
        Activate(focus);
    if (focus) {
        if (QLineEdit* edit = m_editable ? editWindow() : nullptr)
            edit->setFocus(Qt::OtherFocusReason);
        else if (QWidget* w = hWnd())
            w->setFocus(Qt::OtherFocusReason);
    } else if (!m_persistent) {
        destroyComboWindow();
    } else {
        if (QWidget* w = hWnd(); w && w->parentWidget())
            w->parentWidget()->setFocus(Qt::OtherFocusReason);
        // Needed here because onFocusLost does nothing while the list has no window, so it cannot
        // be relied on for the commit.
        commitEdit();
    }
    return 1;
}

void ZkCombobox2::DropDown()
{
    QWidget* w = hWnd();
    if (!w)
        return;
    const int toolHeight = m_rect.bottom - m_rect.top;
    const QPoint anchor = w->mapToGlobal(QPoint(0, w->height() - 2));
    m_holder.setWidth(m_rect.right - m_rect.left);
    m_holder.list().SetFont(m_font);
    m_holder.SetSizeLimits(8, kListMaximum);
    // Sent before the list is measured, so that entries the host adds in its handler count towards
    // the width and the scroll test.
    if (m_host)
        m_host->OnToolEvent(this, TOOL_DROPDOWN, 0, 0);
    // Entries wider than the box (a long face name) widen the list instead of losing their ends.
    ZkOwnerListBox& list = m_holder.list();
    // With entries 13 high, nine need 119 and fit within 120; ten need 132 and scroll.
    const bool scrolls = list.GetItemHeight() * list.GetCount() + 2 > kListMaximum;
    m_holder.setWidth(std::max(int(m_rect.right - m_rect.left), list.ContentWidth(scrolls)));
    m_holder.clearKeepOpen();
    m_holder.addKeepOpen(editWindow());
    m_holder.addKeepOpen(m_holder.hWnd());
    m_holder.addKeepOpen(w);
    w->setFocus(Qt::OtherFocusReason);
    m_holder.setCancelled(false);
    if (!m_holder.Popup(w, anchor.x(), anchor.y(), toolHeight)) {
        m_holder.Close();
        Activate(FALSE);
    }
    m_selectionAtDrop = m_holder.list().GetCurSel();
}

void ZkCombobox2::StepSelection(BOOL forward)
{
    // The host gets the same event as for a real drop, so it can fill the list first; that is why
    // the count is read afterwards.
    if (m_host)
        m_host->OnToolEvent(this, TOOL_DROPDOWN, 0, 0);
    const int count = GetCount();
    if (count < 2)
        return;
    // With five entries, 4 steps forward to 0 and 0 steps back to 4. With nothing selected (-1),
    // forward gives 0, and back gives -2, which becomes 4.
    int next = GetCurSel() + (forward ? 1 : -1);
    if (next >= count)
        next = 0;
    if (next < 0)
        next = count - 1;
    SetCurSel(next);
}

void ZkCombobox2::StepAndReport(BOOL close)
{
    StepSelection(TRUE);
    if (close)
        Activate(FALSE);
    if (m_host)
        m_host->OnToolEvent(this, TOOL_SELCHANGE, GetCurSel(), 0);
}

void ZkCombobox2::OnDropDownClosed(ZkDropDownWindow*)
{
    // The Activate at the end closes the holder again, which could lead back here.
    if (m_closing)
        return;
    m_closing = true;
    const int selected = m_holder.list().GetCurSel();
    // A cancelled list puts back the entry it dropped with, so that the box does not show an entry
    // the keys only passed over.
    if (m_holder.cancelled() && selected != m_selectionAtDrop)
        m_holder.list().SetCurSel(m_selectionAtDrop);
    // Dropped at 2 and moved to 4: accepting calls SetCurSel(4) and sends TOOL_SELCHANGE with 4,
    // while cancelling restores 2 and sends none. TOOL_CLOSEUP follows in both cases, before the
    // box is deactivated.
    if (!m_holder.cancelled() && selected >= 0 && selected != m_selectionAtDrop) {
        SetCurSel(selected);
        if (m_host)
            m_host->OnToolEvent(this, TOOL_SELCHANGE, selected, 0);
        m_selectionAtDrop = selected;
    }
    if (m_host)
        m_host->OnToolEvent(this, TOOL_CLOSEUP, 0, 0);
    Activate(FALSE);
    m_closing = false;
}

BOOL ZkCombobox2::OnLButtonDown(WPARAM, const POINT* pt)
{
    const RECT zone{m_rect.right - arrowWidth() - 1, m_rect.top, m_rect.right, m_rect.bottom};
    // Stays set until Activate(FALSE), so the arrow is painted pressed as long as the list is
    // open.
    if (!m_arrowPressed && PtInRect(zone, *pt))
        m_arrowPressed = true;
    QWidget* w = hWnd();
    if (!w || !w->isVisible())
        Activate(TRUE);
    w = hWnd();
    if (m_arrowPressed) {
        if (w)
            w->update();
        DropDown();
    } else if (QLineEdit* edit = editWindow(); edit && w && w->isVisible()) {
        // The click landed on the host or the box, not on the edit, so a press and a release are
        // posted to the edit to set the caret where the user clicked. The point is in host
        // coordinates and is first made relative to the window.
        const QPoint at = edit->mapFrom(w, QPoint(pt->x - m_rect.left, pt->y - m_rect.top));
        const QPoint global = edit->mapToGlobal(at);
        QCoreApplication::postEvent(edit, new QMouseEvent(QEvent::MouseButtonPress, QPointF(at), QPointF(global),
                                                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(edit, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at), QPointF(global),
                                                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
    return 1;
}

BOOL ZkCombobox2::OnLButtonDblClk(WPARAM keys, const POINT* pt)
{
    if (!m_doubleClickSteps)
        return 0;
    const RECT zone{m_rect.right - arrowWidth() - 1, m_rect.top, m_rect.right, m_rect.bottom};
    // On the arrow the second click acts as another press; elsewhere it moves to the next entry
    // and closes the box.
    if (PtInRect(zone, *pt))
        return OnLButtonDown(keys, pt);
    StepAndReport(TRUE);
    return 1;
}

void ZkCombobox2::onFocusLost()
{
    if (!m_holder.hWnd())
        return;
    const QWidget* focus = QApplication::focusWidget();
    QWidget* dropDown = m_holder.hWnd();
    // Focus moving between the edit, the box and the list is not a loss. No focus widget at all,
    // as when another application takes over, does deactivate the box.
    if (focus && (focus == editWindow() || focus == hWnd() || focus == dropDown || dropDown->isAncestorOf(focus)))
        return;
    Activate(FALSE);
}

BOOL ZkCombobox2::Draw(HDC dc, const RECT* r)
{
    QPainter* p = dc ? dc->painter() : nullptr;
    // Kept even when there is no painter, since hit tests, Activate and DropDown work from the
    // last rectangle given.
    m_rect = *r;
    if (!p)
        return 1;
    HFONT old;
    if (m_font)
        old = dc->selectFont(m_font);
    const ComboZones z = ComboboxZones(*r, m_framed, m_state);
    const bool enabled = m_state & TS_ENABLED;
    RECT f = z.field;
    if (m_framed) {
        fillCombo(p, f, COLOR_BTNHIGHLIGHT);
        InflateRect(&f, -1, -1);
    }
    fillCombo(p, f, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    const QImage& glyphs = m_host ? m_host->GetGlyphBitmap() : QImage();
    auto glyph = [&](int dx, int dy, int colorIndex) {
        DrawGlyphCell(dc, z.glyph.x + dx, z.glyph.y + dy, glyphs, kGlyphArrowDown, GetSysColor(colorIndex));
    };
    if (m_framed || (m_state & TS_ACTIVE)) {
        fillCombo(p, z.arrow, COLOR_BTNFACE);
        // The highlight copy, one pixel down and right, must be painted first, so that the shadow
        // copy covers it and leaves an etched edge.
        if (!enabled) {
            glyph(1, 1, COLOR_BTNHIGHLIGHT);
            glyph(0, 0, COLOR_BTNSHADOW);
        } else if (m_arrowPressed) {
            RECT frame = z.arrow;
            if (m_framed)
                InflateRect(&frame, 1, 1);
            if (m_host)
                m_host->Draw3DFrame(dc, &frame, GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNHIGHLIGHT));
            glyph(1, 1, COLOR_BTNTEXT);
        } else {
            if ((m_state & TS_FOCUSED) && m_host)
                m_host->Draw3DFrame(dc, &z.arrow, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNTEXT));
            glyph(0, 0, COLOR_BTNTEXT);
        }
    }
    if ((m_state & TS_HOT) && m_host) {
        if (!m_arrowPressed) {
            RECT zone = z.arrow;
            InflateRect(&zone, 1, 1);
            const bool pressed = m_state & TS_PRESSED;
            m_host->Draw3DFrame(dc, &zone, GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
                                GetSysColor(pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
        }
        RECT outer = z.inner;
        InflateRect(&outer, 1, 1);
        m_host->Draw3DFrame(dc, &outer, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    if (m_text && !IsRectEmpty(z.text)) {
        p->save();
        p->setPen(fromColorRef(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW)));
        if (dc->font())
            p->setFont(*dc->font());
        p->setClipRect(toQRect(z.text));
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setWrapMode(QTextOption::NoWrap);
        p->drawText(QRectF(toQRect(z.text)), fromToolText(m_text), option);
        p->restore();
    }
    if (m_font)
        dc->selectFont(old);
    return 1;
}

bool ZkCombobox2::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (!w || target != w)
        return FWnd::WindowProc(target, event);
    switch (event->type()) {
    case QEvent::Resize:
        if (QLineEdit* edit = editWindow()) {
            const int h = w->height();
            edit->setGeometry(5, 2, (w->width() - std::min(h, 11) - 3) - 8, h - 5);
        }
        return false;
    case QEvent::Paint: {
        DeviceContext dc(w);
        if (QPainter* p = dc.painter())
            p->fillRect(w->rect(), fromColorRef(GetSysColor(COLOR_BTNFACE)));
        // Drawn in the window's own coordinates; the tool keeps its place in the host.
        const RECT place = m_rect;
        const RECT client = fromQRect(w->rect());
        Draw(&dc, &client);
        m_rect = place;
        return true;
    }
    case QEvent::FocusOut:
        onFocusLost();
        return false;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // DropDown records the old selection before entry 0 is selected, so accepting entry 0
        // counts as a change if another was current, and cancelling goes back to that one.
        if ((key->modifiers() & Qt::AltModifier) && key->key() == Qt::Key_Down) {
            DropDown();
            m_holder.list().SetCurSel(0);
            return true;
        }
        // Tested before Tab, so while the list is open that key goes to it too and the host is not
        // told.
        if (m_holder.isOpen()) {
            if (QListWidget* list = m_holder.list().listWidget())
                QCoreApplication::sendEvent(list, event);
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // The fourth argument tells Shift+Tab.
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            if (m_host)
                m_host->OnToolEvent(this, TOOL_TAB, VK_TAB, back ? 1 : 0);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // When a click on the host makes the window appear, Qt sees no double click in the window
        // itself. The first press soon after showing is therefore taken as the second click: with
        // an interval of 400 ms, a press after 150 ms goes to OnLButtonDblClk.
        const bool quick = m_justShown && m_shownAt.isValid()
                           && m_shownAt.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
        m_justShown = false;
        // The tool's rectangle stays in host coordinates, so the point goes there too.
        const POINT pt{at.x() + m_rect.left, at.y() + m_rect.top};
        if (quick) {
            OnLButtonDblClk(mouseKeys(*mouse), &pt);
            return true;
        }
        OnLButtonDown(mouseKeys(*mouse), &pt);
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const POINT pt{at.x() + m_rect.left, at.y() + m_rect.top};
        OnLButtonDblClk(mouseKeys(*mouse), &pt);
        return true;
    }
    default:
        return FWnd::WindowProc(target, event);
    }
}

} // namespace sarvik2
