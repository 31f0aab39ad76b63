/*
 * Gives the settings pages their shared services: the refresh command to the owner window, spin
 * fields laid over placeholders, and the refusal of a bad entry. Refuse notes the field and the
 * value to restore, then waits for the event loop; Tell later restores the value, shows the
 * message and returns the focus.
 */
#include "designer/dialogs/SettingsPage.h"

#include "designer/framework/WndMessage.h"
#include "designer/pages/SpinEdit.h"
#include "platform/ui/UiServices.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace sarvik2 {

void SendPageRefresh(const PageSettingsRecord& record)
{
    if (record.ownerWindow)
        SendWndMessage(record.ownerWindow, WM_COMMAND, MAKEWPARAM(kPageRefreshCommand, 0));
}

void PageRefusal::Refuse(FDialog& page, const PageSettingsRecord& record, FSpinEdit& field, float kept, QString why)
{
    const bool told = Pending();
    m_field = &field;
    m_kept = kept;
    m_why = std::move(why);
    // A refusal already waiting takes the newer field and text but starts no second timer.
    if (told || !page.hWnd())
        return;
    // Told once the focus has arrived where it went, and brought back from there; not when the
    // dialog closed meanwhile.
    QPointer<QWidget> owner = record.ownerWindow;
    const bool hasOwner = owner;
    // The window is the timer's context, so destroying it cancels the call. hasOwner tells an
    // owner destroyed meanwhile from one never set.
    QTimer::singleShot(0, page.hWnd(), [this, owner, hasOwner, window = page.hWnd()] {
        if (!Pending())
            return;
        if (!hasOwner) {
            if (window->isVisible())
                Tell();
            return;
        }
        if (owner && owner->isVisible())
            SendWndMessage(owner, WM_COMMAND, MAKEWPARAM(kPageRefusedCommand, 0));
    });
}

bool PageRefusal::Tell()
{
    // Cleared first, because the message box runs its own event loop and a second Tell from there
    // must find nothing pending.
    FSpinEdit* field = std::exchange(m_field, nullptr);
    if (!field)
        return false;
    field->SetValue(m_kept);
    ui::Ui().msgBox(m_why, ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None, QStringLiteral("Page Setup"));
    if (QLineEdit* edit = field->edit()) {
        // The dialog takes the keys again even where no window manager gives them back.
        edit->window()->activateWindow();
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
    return true;
}

bool CreatePageField(FDialog& page, FSpinEdit& field, int id, int placeId, float step)
{
    QWidget* place = page.item(placeId);
    if (!place || !field.Create(page.hWnd(), place->geometry(), id))
        return false;
    field.SetStep(step);
    field.PlaceAfter(place);
    // The callback holds the page by reference, so the page must outlive it.
    field.SetNotify([&page](unsigned message, WPARAM wParam, LPARAM lParam) { page.SendMessage(message, wParam, lParam); });
    return true;
}

} // namespace sarvik2
