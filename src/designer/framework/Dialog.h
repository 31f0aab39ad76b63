#pragma once

#include <QPointer>
#include <cstdint>

class QDialog;
class QEvent;
class QObject;
class QWidget;

// The library's dialogs: an object over a QDialog built from its template, receiving the dialog's
// messages in one virtual procedure. The controls speak through WM_COMMAND (control id in the low
// word of wParam, notification in the high word): a button or check box sends BN_CLICKED, a combo
// box CBN_SELCHANGE, a text box EN_CHANGE. Modal dialogs run through ui::UiServices::execModal,
// so tests drive every dialog.
namespace sarvik2 {

enum : unsigned {
    WM_DESTROY = 0x0002,
    WM_NCDESTROY = 0x0082,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
};
enum : unsigned { BN_CLICKED = 0, CBN_SELCHANGE = 1, LBN_SELCHANGE = 1, EN_CHANGE = 0x0300 };
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline WPARAM MAKEWPARAM(unsigned low, unsigned high)
{
    return WPARAM((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}

class FDialog {
public:
    explicit FDialog(int dialogId);
    virtual ~FDialog();
    FDialog(const FDialog&) = delete;
    FDialog& operator=(const FDialog&) = delete;

    // Runs the dialog modally over `owner`; the result EndDialog gave, or -1 when the template
    // could be found neither in the satellite nor in the library.
    int DoModal(QWidget* owner);
    // Shows the dialog modeless; the object deletes itself when its window is closed. False when
    // no window could be made: the object has deleted itself already.
    bool Create(QWidget* owner);

    // Input events of the dialog's modal loop, when the use-message-filter flag is set; true when
    // it consumed the event.
    virtual bool PreTranslateMessage(QObject* target, QEvent* event);
    virtual void OnOK();
    virtual void OnCancel();
    // WM_INITDIALOG answers TRUE; WM_COMMAND from IDOK or IDCANCEL with notification 0 calls OnOK
    // or OnCancel and answers TRUE; WM_NCDESTROY forgets the window (and deletes the object of a
    // modeless dialog).
    virtual LRESULT DialogProc(unsigned message, WPARAM wParam, LPARAM lParam);

    void EndDialog(int result);
    // Sends a message to the dialog's procedure as its window would.
    LRESULT SendMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);

    QDialog* hWnd() const;
    QWidget* item(int id) const;
    int dialogId() const { return m_dialogId; }

    // Destroys every dialog window still open (at detach).
    static void DestroyWindows();

protected:
    bool m_useMessageFilter = false;

private:
    friend class DialogWindow;
    QDialog* build(QWidget* owner);
    void connectControls();
    void installFilter();
    void removeFilter();

    QPointer<QDialog> m_hWnd;
    int m_dialogId;
    bool m_modeless = false;
    bool m_deleteOnDestroy = false;
};

} // namespace sarvik2
