/*
 * Runs template-built dialogs by turning what happens in a Qt window into messages for one
 * procedure. FDialog::build makes the window, links the two objects and connects the controls,
 * then sends WM_INITDIALOG; clicks, edits, OK and Cancel arrive later as WM_COMMAND. Window and
 * dialog object point at each other, and whichever goes first clears the link. The window's
 * destructor sends the closing messages, on which a modeless object deletes itself. A locked set
 * of open dialogs lets DestroyWindows end those still there.
 */
#include "designer/framework/Dialog.h"

#include "designer/framework/DialogTemplate.h"
#include "designer/framework/WndMessage.h"
#include "designer/server/Module.h"
#include "platform/ui/UiServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <mutex>
#include <set>

namespace sarvik2 {

namespace {

std::mutex& dialogsLock()
{
    static std::mutex m;
    return m;
}

// Hold dialogsLock around each use of this set.
std::set<FDialog*>& openDialogs()
{
    static std::set<FDialog*> s;
    return s;
}

// The one dialog whose modal loop is filtered.
class MessageFilter : public QObject {
public:
    FDialog* target = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!target)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            return target->PreTranslateMessage(watched, event);
        default:
            return false;
        }
    }
};

// Never deleted, so it is still there for a dialog destroyed late, while the program's statics go.
MessageFilter& messageFilter()
{
    static MessageFilter* f = new MessageFilter;
    return *f;
}

} // namespace

// The dialog's window: its closing and its end reach the dialog object as messages.
class DialogWindow : public QDialog {
public:
    DialogWindow(FDialog* owner, QWidget* parent)
        : QDialog(parent)
        , m_owner(owner)
    {
    }
    ~DialogWindow() override
    {
        if (m_owner && m_owner->m_hWnd == this)
            m_owner->SendMessage(WM_DESTROY);
        // The link is tested again because the handler of WM_DESTROY may have deleted the dialog
        // object, whose destructor clears m_owner.
        if (m_owner && m_owner->m_hWnd == this)
            m_owner->SendMessage(WM_NCDESTROY);
    }
    // Does not close the window itself: OnCancel decides, and an override that skips EndDialog
    // keeps the dialog open.
    void reject() override
    {
        if (m_owner)
            m_owner->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0));
    }
    void accept() override
    {
        if (m_owner)
            m_owner->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, 0));
    }
    // Messages of the dialog's controls (a list's notifications and owner drawing) reach the
    // dialog procedure; a message it answers with 0 counts as not taken.
    bool event(QEvent* e) override
    {
        if (m_owner && e->type() == FMessageEvent::eventType()) {
            auto* m = static_cast<FMessageEvent*>(e);
            m->result = m_owner->SendMessage(m->message, m->wParam, m->lParam);
            m->setAccepted(m->result != 0);
            return true;
        }
        return QDialog::event(e);
    }
    // Enter and Escape in a page belong to the dialog around it.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!isWindow()) {
            // An ignored key goes on to the parent widget. QDialog's own handling would let Escape
            // cancel the page alone.
            e->ignore();
            return;
        }
        QDialog::keyPressEvent(e);
    }
    // Null once the dialog object is gone; the window then sends no more messages.
    FDialog* m_owner;
};

FDialog::FDialog(int dialogId)
    : m_dialogId(dialogId)
{
}

FDialog::~FDialog()
{
    {
        std::lock_guard<std::mutex> guard(dialogsLock());
        openDialogs().erase(this);
    }
    if (m_hWnd)
        static_cast<DialogWindow*>(m_hWnd.data())->m_owner = nullptr;
    if (messageFilter().target == this)
        removeFilter();
}

// Tries the satellite's template first and falls back to the library's when that one is missing or
// does not parse. Returns null, with no window made, when neither will do.
QDialog* FDialog::build(QWidget* owner)
{
    const int id = m_dialogId & 0xFFFF;
    const QString type = QStringLiteral("DIALOG");
    DialogTemplate tpl;
    QByteArray text;
    const bool fromSatellite = satelliteHas(type, id) && findResource(type, id, &text)
                               && parseDialogTemplate(text, &tpl);
    if (!fromSatellite && !(findResource(type, id, &text, false) && parseDialogTemplate(text, &tpl)))
        return nullptr;
    auto* dialog = new DialogWindow(this, owner);
    // A page of another dialog lies inside its owner instead of over it.
    if (tpl.child)
        dialog->setWindowFlags(Qt::Widget);
    buildDialog(*dialog, tpl);
    // Must be set before connectControls and WM_INITDIALOG, which both reach the controls through
    // it.
    m_hWnd = dialog;
    {
        std::lock_guard<std::mutex> guard(dialogsLock());
        openDialogs().insert(this);
    }
    // The lists come with the template they belong to.
    QByteArray lists;
    if (findResource(QStringLiteral("240"), id, &lists, fromSatellite))
        fillDialogLists(dialog, lists);
    connectControls();
    // Sent last, so the handler finds the lists filled and the controls connected. Text it sets in
    // a field therefore already sends EN_CHANGE.
    SendMessage(WM_INITDIALOG);
    return dialog;
}

// buildDialog names each control after its decimal id, so a name that is no number marks a widget
// without one, such as an inner part of a combo box. A change in field 1001 (0x3E9) arrives with
// wParam 0x030003E9. The window is the connections' context, so they end with it.
void FDialog::connectControls()
{
    for (QWidget* w : m_hWnd->findChildren<QWidget*>()) {
        bool ok = false;
        const int id = w->objectName().toInt(&ok);
        if (!ok)
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            QObject::connect(b, &QAbstractButton::clicked, m_hWnd,
                             [this, id] { SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED)); });
        else if (auto* c = qobject_cast<QComboBox*>(w))
            QObject::connect(c, &QComboBox::activated, m_hWnd,
                             [this, id] { SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE)); });
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            QObject::connect(e, &QLineEdit::textChanged, m_hWnd,
                             [this, id] { SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_CHANGE)); });
    }
}

int FDialog::DoModal(QWidget* owner)
{
    QDialog* dialog = build(owner);
    if (!dialog)
        return -1;
    if (m_useMessageFilter)
        installFilter();
    const int result = ui::Ui().execModal(*dialog);
    if (m_useMessageFilter)
        removeFilter();
    // The window's destructor sends WM_DESTROY and WM_NCDESTROY, which clears m_hWnd. The dialog
    // object stays and belongs to the caller.
    delete dialog;
    return result;
}

// The object must have been made with new, as it deletes itself in the end. After false the caller
// must not touch it again.
bool FDialog::Create(QWidget* owner)
{
    // Both flags are set before build, because a WM_INITDIALOG handler may already call EndDialog,
    // which reads m_modeless.
    m_modeless = true;
    m_deleteOnDestroy = true;
    QDialog* dialog = build(owner);
    if (!dialog) {
        delete this;
        return false;
    }
    if (m_useMessageFilter)
        installFilter();
    // Qt deletes the window once it has closed, and the WM_NCDESTROY this brings deletes the
    // dialog object.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return true;
}

bool FDialog::PreTranslateMessage(QObject*, QEvent*)
{
    return false;
}

void FDialog::OnOK()
{
    EndDialog(IDOK);
}

void FDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

LRESULT FDialog::DialogProc(unsigned message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return 1;
    case WM_COMMAND:
        // The high word tells a click from other notifications: OK sends wParam 1, while a combo
        // box with id 1 would send 0x00010001 and is not taken for OK.
        if ((wParam >> 16) == 0) {
            if ((wParam & 0xFFFF) == IDOK) {
                // A field that stores its value when it loses the focus stores it before OK
                // writes (Enter reaches OK with the focus still in the field).
                QPointer<QWidget> focus = QApplication::focusWidget();
                if (focus && m_hWnd && m_hWnd->isAncestorOf(focus))
                    focus->clearFocus();
                else
                    focus = nullptr;
                // OnOK may end in the deletion of the window and, if modeless, of this object. The
                // field goes with its window, so testing `focus` first below stops before any
                // member is read.
                OnOK();
                // A dialog that stays open keeps the field focused, unless OnOK put the focus
                // elsewhere in it (a refused field): a message box it showed may have left the
                // dialog inactive, so the dialog's own focus is what tells.
                if (focus && m_hWnd && m_hWnd->isVisible() && !m_hWnd->focusWidget())
                    focus->setFocus(Qt::OtherFocusReason);
                return 1;
            }
            if ((wParam & 0xFFFF) == IDCANCEL) {
                OnCancel();
                return 1;
            }
        }
        return 0;
    case WM_NCDESTROY: {
        {
            // The lock is given up before `delete this`, as the destructor takes it again and a
            // std::mutex cannot be locked twice by one thread.
            std::lock_guard<std::mutex> guard(dialogsLock());
            openDialogs().erase(this);
        }
        m_hWnd = nullptr;
        if (m_useMessageFilter && messageFilter().target == this)
            removeFilter();
        // Nothing of the object may be used after this. An override that passes WM_NCDESTROY on
        // must not touch its members once the call returns.
        if (m_deleteOnDestroy)
            delete this;
        return 0;
    }
    default:
        return 0;
    }
}

void FDialog::EndDialog(int result)
{
    if (!m_hWnd)
        return;
    // close() carries no result, so the one given counts only for a modal dialog. That one ends
    // through done(), as accept() and reject() would send IDOK or IDCANCEL again.
    if (m_modeless)
        m_hWnd->close();
    else
        m_hWnd->done(result);
}

LRESULT FDialog::SendMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    return DialogProc(message, wParam, lParam);
}

QDialog* FDialog::hWnd() const
{
    return m_hWnd;
}

QWidget* FDialog::item(int id) const
{
    return dialogItem(m_hWnd, id);
}

// The filter sits on the application, so PreTranslateMessage also sees input meant for objects
// outside this dialog; an override must check its target. There is one target at a time, and a
// later install replaces it.
void FDialog::installFilter()
{
    MessageFilter& f = messageFilter();
    f.target = this;
    qApp->installEventFilter(&f);
}

void FDialog::removeFilter()
{
    MessageFilter& f = messageFilter();
    qApp->removeEventFilter(&f);
    f.target = nullptr;
}

void FDialog::DestroyWindows()
{
    // The windows are gathered under the lock but deleted after it, since each deletion sends
    // WM_NCDESTROY, which takes the lock and changes the set. Deleting an owner also deletes the
    // dialogs inside it; their QPointers turn null and the delete then does nothing.
    std::vector<QPointer<QDialog>> windows;
    {
        std::lock_guard<std::mutex> guard(dialogsLock());
        for (FDialog* d : openDialogs())
            if (d->m_hWnd)
                windows.emplace_back(d->m_hWnd);
    }
    for (const QPointer<QDialog>& w : windows)
        delete w.data();
}

} // namespace sarvik2
