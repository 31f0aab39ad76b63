/*
 * Shows a text value as a painted tool and lays a QLineEdit over it while it has the focus. Draw
 * records the rectangle that the edit is placed in, and the edit is made when first needed, then
 * hidden and reused. Typed text moves through readBack into m_text, after which commit tells the
 * host if it differs from the text editing began with. Key and focus events come in through
 * PreTranslate and WindowProc, so one change may reach commit several times; the remembered start
 * text keeps it to one report.
 */
#include "designer/controls/Textbox.h"

#include "designer/controls/Buttons.h"
#include "designer/framework/TextConvert.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cstdlib>
#include <utility>

namespace sarvik2 {

namespace {

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

ZkTextbox::ZkTextbox(WORD id, IToolHost* host)
    : ComCounted(id, host)
{
}

// The tool is detached from the edit in both registrations before the edit is deleted, so neither
// is left referring to a dead widget.
ZkTextbox::~ZkTextbox()
{
    if (QWidget* edit = hWnd()) {
        UnregisterPreTranslateClient(edit);
        Unsubclass();
        delete edit;
    }
}

QLineEdit* ZkTextbox::editWindow() const
{
    return qobject_cast<QLineEdit*>(hWnd());
}

BOOL ZkTextbox::Draw(HDC dc, const RECT* r)
{
    m_rect = *r;
    if (!m_host)
        return 0;
    const bool enabled = m_state & TS_ENABLED;
    if (QPainter* p = dc->painter())
        p->fillRect(toQRect(*r), fromColorRef(m_host->GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE)));
    RECT text = *r;
    InflateRect(&text, -3, -2);
    if (m_text)
        DrawToolText(dc, m_text, &text, DT_NOPREFIX | DT_SINGLELINE,
                     m_host->GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
    return 1;
}

// Returns the existing edit if there is one. A new one starts hidden, as SetFocus fills, places
// and shows it, and without a host window none is made.
QWidget* ZkTextbox::CreateToolWindow()
{
    if (hWnd())
        return hWnd();
    QWidget* host = GetHostWindow();
    if (!host)
        return nullptr;
    auto* edit = new QLineEdit(host);
    edit->setObjectName(QString::number(m_id));
    edit->setFrame(false);
    edit->setReadOnly(m_readOnly);
    edit->setGeometry(toQRect(m_rect));
    edit->setFont(host->font());
    edit->hide();
    Subclass(edit);
    RegisterPreTranslateClient(edit, this);
    return edit;
}

BOOL ZkTextbox::SetFocus(BOOL focus)
{
    QLineEdit* edit = editWindow();
    if (!focus) {
        if (edit)
            edit->hide();
        return 1;
    }
    if (!edit && !CreateToolWindow())
        return 0;
    edit = editWindow();
    edit->setReadOnly(m_readOnly);
    edit->setText(m_text ? fromToolText(m_text) : QString());
    // Taken from the edit rather than from m_text, so that edited() compares two texts that have
    // both passed through the edit.
    m_startText = edit->text();
    m_started = true;
    // The edit starts 2 pixels lower and keeps the bottom: a rectangle from 10 to 30 gives a top
    // of 12 and a height of 18.
    edit->setGeometry(m_rect.left, m_rect.top + 2, m_rect.right - m_rect.left, m_rect.bottom - (m_rect.top + 2));
    edit->setAttribute(Qt::WA_ShowWithoutActivating);
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return 1;
}

BOOL ZkTextbox::OnLButtonDown(WPARAM, const POINT* pt)
{
    if (QLineEdit* edit = editWindow(); edit && pt) {
        const QPointF at(pt->x - m_rect.left, pt->y - m_rect.top);
        const QPointF global = edit->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    }
    return 1;
}

// Brings m_text up to date with the edit, and leaves it alone when there is no edit. An empty edit
// gives a null m_text, not an empty string. Unchanged text is not stored again.
void ZkTextbox::readBack()
{
    QLineEdit* edit = editWindow();
    if (!edit)
        return;
    // The whole text: a value longer than any edit limit is kept to its end.
    const QString text = edit->text();
    if (text.isEmpty()) {
        std::free(m_text);
        m_text = nullptr;
        return;
    }
    const QByteArray typed = toToolText(text);
    if (!m_text || typed != m_text)
        ILightTool::SetText(typed.constData());
}

// Returns the tool's own buffer, not a copy. A later call may free it, for instance once the edit
// has been emptied.
const char* ZkTextbox::GetText()
{
    readBack();
    return m_text;
}

// Before the first SetFocus there is no start text to compare with, so the answer is true and
// commit reports; the same holds when the edit is gone.
bool ZkTextbox::edited() const
{
    if (!m_started)
        return true;
    const QLineEdit* edit = editWindow();
    return !edit || edit->text() != m_startText;
}

void ZkTextbox::commit()
{
    // Passing through a box writes nothing: a value shown empty because the selected objects
    // disagree would otherwise become everyone's empty value.
    if (m_commitGuard || !edited())
        return;
    // The host's handler may move the focus and so lead back here; the guard stops that nested
    // report. The start text is renewed before the call, so a focus loss that follows Return finds
    // nothing changed.
    m_commitGuard = 1;
    if (QLineEdit* edit = editWindow())
        m_startText = edit->text();
    if (m_host)
        m_host->OnToolEvent(this, TOOL_CLICKED, 0, 0);
    m_commitGuard = 0;
}

// Lets the edit treat the event in its usual way. Sending it brings it to WindowProc again, which
// recognises m_defaultEvent and returns false. The outer value is restored because such calls can
// nest.
void ZkTextbox::defaultHandling(QEvent* event)
{
    QWidget* edit = hWnd();
    if (!edit)
        return;
    // Only this event passes unhandled: others that it leads to (the focus leaving while the list
    // handles an arrow key the edit passed on) are this handler's as always.
    QEvent* outer = std::exchange(m_defaultEvent, event);
    QApplication::sendEvent(edit, event);
    m_defaultEvent = outer;
}

bool ZkTextbox::WindowProc(QObject* target, QEvent* event)
{
    if (event == m_defaultEvent || target != hWnd())
        return false;
    switch (event->type()) {
    case QEvent::FocusOut: {
        defaultHandling(event);
        QWidget* edit = hWnd();
        edit->hide();
        readBack();
        if (m_host)
            m_host->InvalidateRect(&m_layout, FALSE);
        // The host may drop its reference to this tool while handling the report. The extra
        // reference keeps the object alive until commit has reset its guard; no member is used
        // after Release.
        AddRef();
        commit();
        Release();
        return true;
    }
    case QEvent::KeyPress: {
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // The value is committed before the host hears of the Tab, so it has been reported by
            // the time the host moves on to another tool.
            readBack();
            commit();
            // The fourth argument tells Shift+Tab.
            const bool back = key == Qt::Key_Backtab || (press->modifiers() & Qt::ShiftModifier);
            if (m_host)
                m_host->OnToolEvent(this, TOOL_TAB, VK_TAB, back ? 1 : 0);
            return true;
        }
        if (isReturn(key)) {
            readBack();
            commit();
            if (QWidget* host = GetHostWindow())
                host->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (isArrow(key)) {
            defaultHandling(event);
            // Marked accepted after the edit has seen it, since an edit ignores arrows it has no
            // use for and the key would otherwise pass to the parent widget.
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (isReturn(key)) {
            if (QWidget* host = GetHostWindow())
                host->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (m_host)
            m_host->OnToolEvent(this, TOOL_EDITCHANGE, 0, 0);
        return false;
    }
    default:
        return FWnd::WindowProc(target, event);
    }
}

BOOL ZkTextbox::PreTranslate(QObject* target, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusOut:
        // Returns FALSE, so the event is not reported as handled. If WindowProc gets it
        // afterwards, its own commit finds the start text already renewed and sends nothing more.
        readBack();
        commit();
        return FALSE;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isReturn(key->key())) {
            readBack();
            commit();
            if (QWidget* host = GetHostWindow())
                host->setFocus(Qt::OtherFocusReason);
            return TRUE;
        }
        // Arrows with Shift go straight to WindowProc, which lets the edit extend its selection,
        // and are then reported as handled. Plain arrows fall through to FALSE.
        if (isArrow(key->key()) && (key->modifiers() & Qt::ShiftModifier)) {
            WindowProc(target, event);
            return TRUE;
        }
        return FALSE;
    }
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        return isReturn(key) || isArrow(key);
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace sarvik2
