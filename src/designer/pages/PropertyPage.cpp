/*
 * Runs a COM property page as a Qt dialog and calls automation objects through IDispatch. The
 * frame's calls become window-style messages to the page's PageDialogProc: loading, applying and
 * releasing objects carry an HRESULT for the handler to fill, and signals of numbered controls
 * arrive as WM_COMMAND. CreatePageWindow builds the dialog once under the parking window, Activate
 * loads it and moves it to the frame, and Deactivate destroys it again. The object list, the site
 * and the activated and dirty flags link these calls, while m_detached cuts the message path
 * during teardown. The late binding half turns a C argument list into variants, invokes the member
 * and converts the answer for the caller.
 */
#include "designer/pages/PropertyPage.h"

#include "designer/framework/DialogTemplate.h"
#include "designer/framework/TextConvert.h"
#include "designer/framework/Utilities.h"
#include "designer/framework/Wnd.h"
#include "designer/server/LibraryLock.h"
#include "designer/server/Module.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <cstring>
#include <functional>
#include <memory>
#include <new>

namespace sarvik2 {

namespace {

// A page's dialog: a child window that leaves Enter and Escape to the frame and never closes
// itself.
class PageWindow final : public QDialog {
public:
    explicit PageWindow(QWidget* parent)
        : QDialog(parent, Qt::Widget)
    {
    }
    void accept() override {}
    void reject() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // QDialog would press the default button on Enter and reject on Escape. An ignored key
        // event goes on to the parent widget instead, which is how the frame gets it.
        if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->ignore();
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Tells the page when a combo box is about to drop its list down.
class DropDownWatcher final : public QObject {
public:
    DropDownWatcher(QComboBox* box, std::function<void()> notify)
        : QObject(box)
        , m_notify(std::move(notify))
    {
        // An event filter sees the event before the box does, so the page's handler can still
        // change the list before it opens. The box is the watcher's parent and deletes it.
        box->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_notify();
        else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // F4 and Alt with Up or Down are the keys that open a combo box list, besides the left
            // mouse button.
            if (key->key() == Qt::Key_F4
                || ((key->modifiers() & Qt::AltModifier) && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)))
                m_notify();
        }
        // False lets the box handle the event as usual; true would keep the list from opening.
        return false;
    }

private:
    std::function<void()> m_notify;
};

struct ChangeRow {
    const char* className;
    unsigned code;
    DWORD styleMask;
};

// The notifications that mean the person changed a value. A button counts only with style bit 0x2,
// which controlClassOf gives to checkable buttons, so a click on a plain push button is no change.
// CBN_DROPDOWN has no row, so opening a list is none either.
constexpr ChangeRow kChangeRows[] = {
    {"Edit", EN_CHANGE, 0},          {"Button", BN_CLICKED, 0x2},     {"Button", BN_DOUBLECLICKED, 0x2},
    {"ComboBox", CBN_EDITCHANGE, 0}, {"ComboBox", CBN_SELCHANGE, 0}, {"ListBox", LBN_SELCHANGE, 0},
};

bool wantsAllKeys(const QWidget* w)
{
    // Multi-line editors need Enter for a line break; TranslateAccelerator asks this before it
    // leaves Enter to the frame.
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

bool isTabStop(const QWidget* w)
{
    // Visibility is tested against the parent only, so a control on a hidden container still
    // passes. Callers that search deeper than the dialog's direct children also test
    // isVisibleTo(dialog).
    return w->isVisibleTo(w->parentWidget()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// The widget that holds the keyboard focus now: the application's, else the last one its window
// gave the focus to (a window that is not active still knows it).
QWidget* currentFocus(const QWidget* dialog)
{
    if (QWidget* f = QApplication::focusWidget())
        return f;
    return dialog ? dialog->window()->focusWidget() : nullptr;
}

// The dialog's first (or last) control that takes the focus by Tab, looked for among its
// descendants in their order.
QWidget* edgeTabStop(const QWidget* dialog, bool last)
{
    QWidget* found = nullptr;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!isTabStop(w) || !w->isVisibleTo(const_cast<QWidget*>(dialog)))
            continue;
        // A widget with a focus proxy hands the focus on to another widget, so it is no stop of
        // its own.
        if (w->focusProxy())
            continue;
        found = w;
        // Searching for the last stop runs through the whole list and keeps overwriting the
        // result; searching for the first ends here. A dialog without stops gives null.
        if (!last)
            break;
    }
    return found;
}

} // namespace

ControlClass controlClassOf(const QWidget* control)
{
    if (!control)
        return {};
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control)
        || qobject_cast<const QTextEdit*>(control))
        return {"Edit", 0};
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        // Bit 0x2 marks a checkable button and 0x1 the default push button. IsChangeNotification
        // compares the first with the style masks of kChangeRows.
        DWORD style = button->isCheckable() ? 0x2 : 0;
        if (const auto* push = qobject_cast<const QPushButton*>(control); push && push->isDefault())
            style |= 0x1;
        return {"Button", style};
    }
    if (qobject_cast<const QComboBox*>(control))
        return {"ComboBox", 0};
    if (qobject_cast<const QListWidget*>(control))
        return {"ListBox", 0};
    return {};
}

bool IsChangeNotification(WPARAM wParam, const QWidget* control)
{
    if (!control)
        return false;
    const ControlClass cls = controlClassOf(control);
    // The code is in the high word and the control id in the low one, as connectControls packs
    // them: id 5 with EN_CHANGE (0x0300) is 0x03000005, and the shift gives back 0x0300.
    const unsigned code = unsigned(wParam >> 16) & 0xFFFF;
    for (const ChangeRow& row : kChangeRows)
        if (std::strcmp(cls.name, row.className) == 0 && code == row.code
            && (row.styleMask == 0 || (cls.style & row.styleMask)))
            return true;
    return false;
}

QString dialogItemText(const QWidget* dialog, int id)
{
    // An id without a control gives null, every cast below then fails, and the text is empty, just
    // as for a control of another type.
    QWidget* control = dialogItem(dialog, id);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* box = qobject_cast<QComboBox*>(control))
        return box->currentText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        return plain->toPlainText();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    return {};
}

void setDialogItemText(const QWidget* dialog, int id, const QString& text)
{
    // Setting a different text in a line or plain text edit emits textChanged, so the page gets
    // EN_CHANGE for it as if the person had typed. A page that fills its controls has to tell the
    // two apart itself.
    QWidget* control = dialogItem(dialog, id);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* box = qobject_cast<QComboBox*>(control)) {
        // A fixed list can only select one of its rows. A text that is not among them makes
        // findText return -1, which clears the selection.
        if (box->isEditable())
            box->setEditText(text);
        else
            box->setCurrentIndex(box->findText(text));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
}

// Finds the class table's row for a property page by its exact, case-sensitive stem. The result
// may be null; the page's methods check m_entry before they use it.
const ClassDescriptor* pageClassEntry(const char* stem)
{
    for (int row = 0; row < classCount(); ++row) {
        const ClassRow& r = classTable()[row];
        if (r.kind == ClassKind::PropertyPage && std::strcmp(r.descriptor->progIdStem, stem) == 0)
            return r.descriptor;
    }
    return nullptr;
}

CPropertyPage::CPropertyPage(const ClassDescriptor* entry)
    : m_entry(entry)
{
    // Paired with releaseObject, which the destructor calls last, after the window, the objects
    // and the site are gone.
    addObject();
}

CPropertyPage::~CPropertyPage()
{
    // From here on the dialog's messages no longer reach the page.
    m_detached = true;
    // The derived page is already destroyed at this point, so a signal sent while the controls die
    // must not reach PageDialogProc. SendMessage returns 0 once m_detached is set, which also
    // covers ReleaseObjects below.
    delete m_dialog.data();
    ReleaseObjects();
    if (m_site)
        m_site->Release();
    releaseObject();
}

HRESULT CPropertyPage::SetPageSite(IPropertyPageSite* pPageSite)
{
    // The page holds one reference to its site. A null site is accepted and ends the connection;
    // the other methods check m_site before they notify it.
    if (m_site)
        m_site->Release();
    m_site = pPageSite;
    if (m_site)
        m_site->AddRef();
    return S_OK;
}

HRESULT CPropertyPage::CreatePageWindow()
{
    // An existing dialog is kept, so GetPageInfo can create it for measuring and Activate then
    // uses the same one.
    if (m_dialog)
        return S_OK;
    const QString type = QStringLiteral("DIALOG");
    const int id = m_entry ? m_entry->dialogId : 0;
    DialogTemplate tpl;
    QByteArray text;
    // The satellite's template is tried first. When it is missing or does not parse, the lookup
    // runs again with false as its last argument and the page fails only if that has no usable
    // template either. fromSatellite then makes the list contents come from the same place as the
    // template.
    const bool fromSatellite = satelliteHas(type, id) && findResource(type, id, &text) && parseDialogTemplate(text, &tpl);
    if (!fromSatellite && !(findResource(type, id, &text, false) && parseDialogTemplate(text, &tpl)))
        return HRESULT_FROM_WIN32(1812); // ERROR_RESOURCE_DATA_NOT_FOUND
    // Held until the function returns, so the page's WM_INITDIALOG handler runs under it too. The
    // mutex is recursive, so that handler can take it again on the same thread.
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    auto* dialog = new PageWindow(GetParkingWindow());
    buildDialog(*dialog, tpl);
    // The frame decides the page's size from here on.
    dialog->setMinimumSize(0, 0);
    dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    dialog->setAutoFillBackground(true);
    // Has to be set before connectControls and WM_INITDIALOG, since both reach the dialog through
    // m_dialog.
    m_dialog = dialog;
    QByteArray lists;
    if (findResource(QStringLiteral("240"), id, &lists, fromSatellite))
        fillDialogLists(dialog, lists);
    // Connected after the lists are filled, so that filling them sends the page no notifications
    // ahead of WM_INITDIALOG.
    connectControls();
    SendMessage(WM_INITDIALOG);
    return S_OK;
}

void CPropertyPage::connectControls()
{
    QDialog* dialog = m_dialog;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        bool ok = false;
        // A control's id is its object name read as a decimal number. Widgets with other names,
        // such as the inner parts of Qt's compound controls, are skipped and send nothing.
        const int id = w->objectName().toInt(&ok);
        if (!ok)
            continue;
        // The dialog is the context object of the connections below, so they end with it and the
        // captured page pointer is not used through them afterwards.
        auto command = [this, id, w](unsigned code) {
            SendMessage(WM_COMMAND, MAKEWPARAM(unsigned(id), code), LPARAM(w));
        };
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            QObject::connect(b, &QAbstractButton::clicked, dialog, [command] { command(BN_CLICKED); });
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // activated and textEdited fire only for the person's actions, as clicked does not
            // fire for setChecked. The textChanged and currentRowChanged signals used for the
            // edits and lists below also fire when code sets the value.
            QObject::connect(c, &QComboBox::activated, dialog, [command] { command(CBN_SELCHANGE); });
            // The line edit exists only while the box is editable, so a box made editable after
            // this point would send no CBN_EDITCHANGE.
            if (c->lineEdit())
                QObject::connect(c->lineEdit(), &QLineEdit::textEdited, dialog, [command] { command(CBN_EDITCHANGE); });
            new DropDownWatcher(c, [command] { command(CBN_DROPDOWN); });
        } else if (auto* e = qobject_cast<QLineEdit*>(w))
            QObject::connect(e, &QLineEdit::textChanged, dialog, [command] { command(EN_CHANGE); });
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            QObject::connect(p, &QPlainTextEdit::textChanged, dialog, [command] { command(EN_CHANGE); });
        else if (auto* l = qobject_cast<QListWidget*>(w))
            QObject::connect(l, &QListWidget::currentRowChanged, dialog, [command] { command(LBN_SELCHANGE); });
    }
}

LRESULT CPropertyPage::SendMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (m_detached)
        return 0;
    return PageDialogProc(m_dialog, message, wParam, lParam);
}

HRESULT CPropertyPage::sendPageMessage(unsigned message, WPARAM wParam, HRESULT preset)
{
    // The handler gets the address of hr in lParam and may overwrite it. If it leaves it alone, or
    // the page is detached, the preset is the answer: S_OK for loading and applying, E_NOTIMPL for
    // EditProperty.
    HRESULT hr = preset;
    SendMessage(message, wParam, LPARAM(&hr));
    return hr;
}

void CPropertyPage::destroyWindow()
{
    if (!m_dialog)
        return;
    // Sent while the dialog and its controls still exist, so the handler can read them a last
    // time.
    SendMessage(WM_DESTROY);
    // Controls that go with the dialog tell the page nothing more.
    m_detached = true;
    delete m_dialog.data();
    m_dialog = nullptr;
    // Messages are allowed again, because the page object lives on and a later CreatePageWindow
    // may build a new dialog.
    m_detached = false;
}

HRESULT CPropertyPage::Activate(HWND hWndParent, const com::RECT* pRect, BOOL)
{
    HRESULT hr = CreatePageWindow();
    if (FAILED(hr))
        return hr;
    // The page loads before it is moved or shown. On failure it stays hidden under the parking
    // window if it was not active yet. Activating an active page loads it again but does not
    // change its parent.
    hr = sendPageMessage(PPM_LOAD, 0, S_OK);
    if (FAILED(hr))
        return hr;
    if (!(m_flags & kActivated)) {
        m_dialog->setParent(hWndParent);
        m_flags |= kActivated;
    }
    // setParent hides a widget and moves it to the new parent's origin, so placing and showing
    // come after it. Without a rectangle Move leaves the geometry alone.
    Move(pRect);
    m_dialog->show();
    return S_OK;
}

HRESULT CPropertyPage::Deactivate()
{
    if (m_dialog) {
        // The page can refuse here: a failure leaves it active with its window and objects. If it
        // agrees and still holds objects, ReleaseObjects sends the same message once more, because
        // kActivated is not cleared yet, so a handler must cope with receiving it twice.
        const HRESULT hr = sendPageMessage(PPM_RELEASEOBJECTS, 0, S_OK);
        if (FAILED(hr))
            return hr;
    }
    ReleaseObjects();
    destroyWindow();
    m_flags &= ~kActivated;
    return S_OK;
}

HRESULT CPropertyPage::GetPageInfo(PROPPAGEINFO* info)
{
    if (!info)
        return E_POINTER;
    // The dialog is built here only for its size. The result is ignored, and without a dialog the
    // size keeps the value the structure was initialized with.
    CreatePageWindow();
    *info = PROPPAGEINFO();
    info->cb = sizeof(PROPPAGEINFO);
    if (m_entry) {
        info->pszTitle = LoadOleString(m_entry->titleId, 1);
        info->pszDocString = LoadOleString(m_entry->descriptionId, 1);
        info->pszHelpFile = AnsiToOleString(m_entry->helpFile, 1);
        info->dwHelpContext = m_entry->helpContext;
    }
    // All three texts or none: if one is missing, the others are freed and their pointers cleared,
    // so the caller has nothing to free on failure. CoTaskMemFree accepts null.
    if (!info->pszTitle || !info->pszDocString || !info->pszHelpFile) {
        CoTaskMemFree(info->pszTitle);
        CoTaskMemFree(info->pszDocString);
        CoTaskMemFree(info->pszHelpFile);
        info->pszTitle = info->pszDocString = info->pszHelpFile = nullptr;
        return E_OUTOFMEMORY;
    }
    if (m_dialog) {
        info->size.cx = m_dialog->width();
        info->size.cy = m_dialog->height();
    }
    return S_OK;
}

void CPropertyPage::ReleaseObjects()
{
    if (!m_objects)
        return;
    // The page hears of the release while the pointers are still valid, so it can drop what it
    // took from the objects. The result is ignored; only Deactivate lets the page refuse.
    if ((m_flags & kActivated) && m_dialog)
        sendPageMessage(PPM_RELEASEOBJECTS, 0, S_OK);
    for (ULONG i = 0; i < m_objectCount; ++i)
        if (m_objects[i])
            m_objects[i]->Release();
    delete[] m_objects;
    m_objects = nullptr;
    m_objectCount = 0;
}

HRESULT CPropertyPage::SetObjects(ULONG cObjects, IUnknown** ppUnk)
{
    ReleaseObjects();
    // Tested before the pointer, so zero objects with a null array succeed and simply leave the
    // page without objects.
    if (cObjects == 0)
        return S_OK;
    if (!ppUnk)
        return E_POINTER;
    m_objects = new (std::nothrow) IUnknown*[cObjects];
    if (!m_objects)
        return E_OUTOFMEMORY;
    for (ULONG i = 0; i < cObjects; ++i) {
        // Null entries keep their place in the array; FirstObject and NextObject pass over them.
        m_objects[i] = ppUnk[i];
        if (m_objects[i])
            m_objects[i]->AddRef();
    }
    m_objectCount = cObjects;
    HRESULT hr = S_OK;
    // An inactive page only stores the objects, and Activate sends PPM_LOAD later. If loading
    // fails here, the new objects stay and the dirty flag is not cleared.
    if ((m_flags & kActivated) && m_dialog) {
        hr = sendPageMessage(PPM_LOAD, 0, S_OK);
        if (FAILED(hr))
            return hr;
    }
    m_flags &= ~kDirty;
    return hr;
}

HRESULT CPropertyPage::Show(UINT nCmdShow)
{
    if (!m_dialog)
        return E_UNEXPECTED;
    m_dialog->setVisible(nCmdShow != SW_HIDE);
    return S_OK;
}

HRESULT CPropertyPage::Move(const com::RECT* pRect)
{
    if (!m_dialog)
        return E_UNEXPECTED;
    if (pRect)
        m_dialog->setGeometry(pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top);
    return S_OK;
}

HRESULT CPropertyPage::IsPageDirty()
{
    return (m_flags & kDirty) ? S_OK : S_FALSE;
}

HRESULT CPropertyPage::Apply()
{
    if (!m_dialog)
        return E_UNEXPECTED;
    // A handler that fails leaves the page dirty, so the values can be applied again.
    const HRESULT hr = sendPageMessage(PPM_APPLY, 0, S_OK);
    if (FAILED(hr))
        return hr;
    if (m_flags & kDirty) {
        // Cleared before the site is told, so a frame that answers by calling IsPageDirty gets
        // S_FALSE.
        m_flags &= ~kDirty;
        if (m_site)
            m_site->OnStatusChange(PROPPAGESTATUS_DIRTY);
    }
    return S_OK;
}

HRESULT CPropertyPage::Help(LPCOLESTR)
{
    return E_FAIL;
}

HRESULT CPropertyPage::EditProperty(DISPID dispID)
{
    return sendPageMessage(PPM_EDITPROPERTY, WPARAM(dispID), E_NOTIMPL);
}

QDialog* CPropertyPage::hWnd() const
{
    return m_dialog;
}

QWidget* CPropertyPage::item(int id) const
{
    return dialogItem(m_dialog, id);
}

IUnknown* CPropertyPage::FirstObject(int* position) const
{
    // Starts a walk over the objects. The pointers returned carry no added reference, so they are
    // valid only while the page holds its objects.
    if (position)
        *position = 0;
    return NextObject(position);
}

IUnknown* CPropertyPage::NextObject(int* position) const
{
    // The position is the next index to look at, and -1 after the end. With the objects A, null, B
    // the walk returns A (position 1), B (position 3), then null (position -1), and null again
    // from there. Without a position each call starts at 0 and returns the first object that is
    // not null.
    int i = position ? *position : 0;
    if (i >= 0)
        for (; ULONG(i) < m_objectCount; ++i)
            if (m_objects[i]) {
                if (position)
                    *position = i + 1;
                return m_objects[i];
            }
    if (position)
        *position = -1;
    return nullptr;
}

void CPropertyPage::SetDirty()
{
    // Set before the site is notified, so that IsPageDirty already answers S_OK if the frame asks
    // during the call.
    m_flags |= kDirty;
    if (m_site)
        m_site->OnStatusChange(PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE);
}

bool CPropertyPage::tabLeavesPage(QWidget* focus, bool backwards) const
{
    // Climbs from the focused control to the direct child of the dialog that contains it. The
    // dialog itself, null or a widget outside never meets that condition, ends as null and counts
    // as leaving.
    QWidget* child = focus;
    while (child && child->parentWidget() != m_dialog)
        child = child->parentWidget();
    if (!child)
        return true;
    const QList<QWidget*> siblings = m_dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const qsizetype at = siblings.indexOf(child);
    // Looks only in the direction of travel and does not wrap. Among an edit and a button, in that
    // order, Tab from the edit finds the button and stays, while Tab from the button runs off the
    // end and leaves.
    for (qsizetype i = at + (backwards ? -1 : 1); i >= 0 && i < siblings.size(); i += backwards ? -1 : 1)
        if (isTabStop(siblings[i]))
            return false;
    return true;
}

HRESULT CPropertyPage::TranslateAccelerator(void* pMsg)
{
    auto* msg = static_cast<MSG*>(pMsg);
    if (!msg || !m_dialog)
        return S_FALSE;
    QDialog* dialog = m_dialog;
    auto inDialog = [dialog](const QWidget* w) { return w && (w == dialog || dialog->isAncestorOf(w)); };

    if (msg->message == WM_KEYDOWN && (msg->wParam == WPARAM(VK_RETURN) || msg->wParam == WPARAM(VK_ESCAPE))) {
        if (msg->wParam == WPARAM(VK_RETURN) && msg->hwnd != dialog && inDialog(msg->hwnd) && wantsAllKeys(msg->hwnd)) {
            // A multi-line edit gets Enter as a key event of its own, and if it accepts it the
            // message is used up. Otherwise the message goes back to the frame, addressed to the
            // dialog instead of the control.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, msg->modifiers, QStringLiteral("\r"));
            QCoreApplication::sendEvent(msg->hwnd, &key);
            if (key.isAccepted())
                return S_OK;
        }
        msg->hwnd = dialog;
        return S_FALSE;
    }

    const bool backwards = msg->modifiers & Qt::ShiftModifier;
    if (msg->message == WM_KEYDOWN && msg->wParam == WPARAM(VK_TAB) && !(msg->modifiers & Qt::ControlModifier)) {
        QWidget* focus = currentFocus(dialog);
        if (inDialog(focus)) {
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->isDefault() && b->isEnabled()) {
                    b->setFocus(Qt::TabFocusReason);
                    focus = b;
                    break;
                }
            if (m_site && tabLeavesPage(focus, backwards) && m_site->TranslateAccelerator(msg) == S_OK)
                return S_OK;
        } else if (QWidget* edge = edgeTabStop(dialog, backwards)) {
            edge->setFocus(Qt::TabFocusReason);
            return S_OK;
        }
    }

    // What a dialog does with a message of its own: Tab moves the focus among its controls.
    QWidget* target = msg->hwnd;
    if (msg->message == WM_SYSKEYDOWN && !inDialog(target)) {
        const QList<QWidget*> children = dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // A system key aimed outside the page is treated as if it were for the first child, which
        // passes the test below. A page without children gives null and answers S_FALSE.
        target = children.isEmpty() ? nullptr : children.first();
    }
    if (!inDialog(target))
        return S_FALSE;
    if (msg->message == WM_KEYDOWN && msg->wParam == WPARAM(VK_TAB)) {
        QWidget* focus = currentFocus(dialog);
        const QList<QWidget*> all = dialog->findChildren<QWidget*>();
        QList<QWidget*> stops;
        for (QWidget* w : all)
            if (isTabStop(w) && w->isVisibleTo(dialog) && !w->focusProxy())
                stops << w;
        if (!stops.isEmpty()) {
            qsizetype at = stops.indexOf(focus);
            // A focus that is not among the stops starts so that the step lands on an end:
            // forwards from -1 to 0, backwards from 0 to the last. With three stops, Tab from 2
            // gives (2 + 1 + 3) % 3 = 0 and Shift+Tab from 0 gives (0 - 1 + 3) % 3 = 2.
            at = at < 0 ? (backwards ? 0 : -1) : at;
            const qsizetype next = (at + (backwards ? -1 : 1) + stops.size()) % stops.size();
            stops[next]->setFocus(Qt::TabFocusReason);
        }
    }
    return S_OK;
}

// Late binding ----------------------------------------------------------------------------------

HRESULT InvokeDispatchMember(IDispatch* object, DISPID dispID, WORD flags, VARTYPE resultType, void* result,
                             const BYTE* argTypes, ...)
{
    va_list args;
    va_start(args, argTypes);
    const HRESULT hr = InvokeDispatchMemberV(object, dispID, flags, resultType, result, argTypes, args);
    va_end(args);
    return hr;
}

HRESULT InvokeDispatchMemberV(IDispatch* object, DISPID dispID, WORD flags, VARTYPE resultType, void* result,
                              const BYTE* argTypes, va_list args)
{
    if (!object)
        return E_FAIL;
    // One byte describes each argument and a zero byte ends the list, so a null or empty list
    // means no arguments. The bytes must match the arguments passed, since va_arg cannot check
    // them.
    const std::size_t count = argTypes ? std::strlen(reinterpret_cast<const char*>(argTypes)) : 0;
    std::unique_ptr<Variant[]> values;
    if (count) {
        values.reset(new (std::nothrow) Variant[count]);
        if (!values)
            return E_OUTOFMEMORY;
    }
    // Only the texts made here belong to the array; every other value stays the caller's, a text
    // inside a caller's VARIANT too.
    auto release = [&] {
        // Zeroing an element makes it VT_EMPTY, so a later clearing of the array cannot release an
        // object or text that belongs to the caller.
        for (std::size_t i = 0; i < count; ++i) {
            Variant& v = values[count - 1 - i];
            if (argTypes[i] == VT_BSTR || argTypes[i] == VTS_ANSI)
                VariantClear(&v);
            else
                std::memset(static_cast<void*>(&v), 0, sizeof(Variant));
        }
    };
    HRESULT hr = S_OK;
    for (std::size_t i = 0; i < count && SUCCEEDED(hr); ++i) {
        // IDispatch expects the arguments last first: of three, the first goes to values[2] and
        // the third to values[0].
        Variant& v = values[count - 1 - i];
        const BYTE code = argTypes[i];
        if (code & VTS_BYREF) {
            // VT_BYREF (0x4000) does not fit in a byte, so the list uses VTS_BYREF and it is
            // swapped here: a reference to VT_I4 (3) becomes 0x4003. The member writes straight
            // into the caller's variable.
            v.vt = VARTYPE((code & ~VTS_BYREF) | VT_BYREF);
            v.byref = va_arg(args, void*);
            continue;
        }
        switch (code) {
        case VT_I2:
            v.vt = VT_I2;
            // Variable arguments arrive promoted, a short as int and a float as double, so va_arg
            // has to name the promoted type.
            v.iVal = SHORT(va_arg(args, int));
            break;
        case VT_I4:
            v.vt = VT_I4;
            v.lVal = LONG(va_arg(args, int));
            break;
        case VT_ERROR:
            v.vt = VT_ERROR;
            v.scode = SCODE(va_arg(args, int));
            break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            v.vt = code;
            v.punkVal = va_arg(args, IUnknown*);
            break;
        case VT_R4:
            v.vt = VT_R4;
            v.fltVal = float(va_arg(args, double));
            break;
        case VT_R8:
        case VT_DATE:
            v.vt = code;
            v.dblVal = va_arg(args, double);
            break;
        case VT_CY:
            v.vt = VT_CY;
            v.cyVal = *va_arg(args, const CY*);
            break;
        case VT_VARIANT:
            // A bitwise copy without new references or texts. The caller's variant stays the
            // owner, which is why release zeroes this element instead of clearing it.
            std::memcpy(static_cast<void*>(&v), va_arg(args, const Variant*), sizeof(Variant));
            break;
        case VT_BOOL:
            v.vt = VT_BOOL;
            v.boolVal = va_arg(args, int) ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case VT_BSTR: {
            const OLECHAR* text = va_arg(args, const OLECHAR*);
            v.vt = VT_BSTR;
            v.bstrVal = SysAllocString(text);
            // A null text is passed on as a null BSTR; only a text that could not be copied is an
            // error.
            if (!v.bstrVal && text)
                hr = E_OUTOFMEMORY;
            break;
        }
        case VTS_ANSI: {
            const char* text = va_arg(args, const char*);
            v.vt = VT_BSTR;
            v.bstrVal = text ? bstrFromQString(fromAnsi(text)) : nullptr;
            if (!v.bstrVal && text)
                hr = E_OUTOFMEMORY;
            break;
        }
        default:
            hr = DISP_E_BADVARTYPE;
            break;
        }
    }
    if (FAILED(hr)) {
        release();
        return hr;
    }
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params;
    params.rgvarg = count ? values.get() : nullptr;
    params.cArgs = UINT(count);
    // A property put must name its new value with DISPID_PROPERTYPUT. That value is the last
    // argument passed and so stands first in the reversed array, where named arguments belong.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    Variant answer;
    EXCEPINFO excep;
    UINT argError = UINT(-1);
    hr = object->Invoke(dispID, IID_NULL, 0, flags, &params, resultType == VT_EMPTY ? nullptr : &answer, &excep,
                        &argError);
    // The caller of Invoke owns the exception texts. They are dropped here, and only the HRESULT
    // goes back.
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    release();
    if (FAILED(hr)) {
        VariantClear(&answer);
        return hr;
    }
    if (resultType == VT_EMPTY || !result)
        return S_OK;
    if (resultType != VT_VARIANT) {
        hr = VariantChangeType(&answer, &answer, 0, resultType);
        if (FAILED(hr)) {
            VariantClear(&answer);
            return hr;
        }
    }
    switch (resultType) {
    case VT_I2:
        *static_cast<SHORT*>(result) = answer.iVal;
        break;
    case VT_I4:
    case VT_ERROR:
        *static_cast<LONG*>(result) = answer.lVal;
        break;
    case VT_R4:
        *static_cast<float*>(result) = answer.fltVal;
        break;
    case VT_BSTR:
        *static_cast<BSTR*>(result) = answer.bstrVal;
        // The text or object now belongs to the caller. Marking the variant empty keeps it from
        // being freed a second time with the variant.
        answer.vt = VT_EMPTY;
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        *static_cast<IUnknown**>(result) = answer.punkVal;
        answer.vt = VT_EMPTY;
        break;
    // The caller's variable is a BOOL that gets 0 or 1, not the -1 of VARIANT_TRUE.
    // GetDispatchProperty differs: it writes a two-byte value for this type.
    case VT_BOOL:
        *static_cast<BOOL*>(result) = answer.boolVal != 0 ? 1 : 0;
        break;
    case VT_VARIANT:
        *static_cast<Variant*>(result) = std::move(answer);
        break;
    case VT_R8:
    case VT_DATE:
        *static_cast<double*>(result) = answer.dblVal;
        break;
    case VT_CY:
        *static_cast<CY*>(result) = answer.cyVal;
        break;
    default:
        break;
    }
    return S_OK;
}

BOOL GetDispatchProperty(IDispatch* object, DISPID dispID, VARTYPE type, void* out)
{
    if (!object || !out)
        return FALSE;
    DISPPARAMS none;
    Variant value;
    if (FAILED(object->Invoke(dispID, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr)))
        return FALSE;
    if (FAILED(VariantChangeType(&value, &value, 0, type))) {
        VariantClear(&value);
        return FALSE;
    }
    switch (type) {
    // The caller gets a copy of its own to free, because the value's text goes with the
    // VariantClear below.
    case VT_BSTR:
        *static_cast<BSTR*>(out) = SysAllocString(value.bstrVal);
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        // The object comes out with a reference of its own: clearing the value below releases
        // the one the value held.
        *static_cast<IUnknown**>(out) = value.punkVal;
        if (value.punkVal)
            value.punkVal->AddRef();
        break;
    case VT_I2:
    // VT_BOOL shares its storage with iVal, so out receives the raw VARIANT_BOOL, 0 or -1, in two
    // bytes.
    case VT_BOOL:
        *static_cast<SHORT*>(out) = value.iVal;
        break;
    case VT_I4:
    case VT_ERROR:
    case VT_R4:
        std::memcpy(out, &value.lVal, 4);
        break;
    case VT_VARIANT:
        VariantCopy(static_cast<Variant*>(out), &value);
        break;
    default:
        // Any type not listed above copies eight bytes, as VT_R8, VT_DATE and VT_CY need, so out
        // must have room for them.
        std::memcpy(out, &value.llVal, 8);
        break;
    }
    VariantClear(&value);
    return TRUE;
}

COleDispatchDriver::COleDispatchDriver(IDispatch* object)
    : m_object(object)
{
}

COleDispatchDriver::~COleDispatchDriver()
{
    if (m_object)
        m_object->Release();
}

void COleDispatchDriver::CallMember(DISPID dispID, WORD flags, VARTYPE resultType, void* result,
                                    const BYTE* argTypes, ...)
{
    // Without an object nothing is called, and m_lastResult keeps its earlier value. Otherwise it
    // holds the call's HRESULT, the only sign of failure, since the result variable is then left
    // unwritten.
    if (!m_object)
        return;
    va_list args;
    va_start(args, argTypes);
    m_lastResult = InvokeDispatchMemberV(m_object, dispID, flags, resultType, result, argTypes, args);
    va_end(args);
}

} // namespace sarvik2
