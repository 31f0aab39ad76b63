#include "designer/dialogs/SettingsPage.h"

#include "designer/framework/WndMessage.h"
#include "designer/pages/SpinEdit.h"

#include <QDialog>

namespace sarvik2 {

void SendPageRefresh(const PageSettingsRecord& record)
{
    if (record.ownerWindow)
        SendWndMessage(record.ownerWindow, WM_COMMAND, MAKEWPARAM(kPageRefreshCommand, 0));
}

bool CreatePageField(FDialog& page, FSpinEdit& field, int id, int placeId, float step)
{
    QWidget* place = page.item(placeId);
    if (!place || !field.Create(page.hWnd(), place->geometry(), id))
        return false;
    field.SetStep(step);
    field.PlaceAfter(place);
    field.SetNotify([&page](unsigned message, WPARAM wParam, LPARAM lParam) { page.SendMessage(message, wParam, lParam); });
    return true;
}

} // namespace sarvik2
