#pragma once

#include "designer/dialogs/PageSettingsRecord.h"

// What the settings pages of the Report Settings dialog share.
namespace sarvik2 {

class FDialog;
class FSpinEdit;

// Sends the page refresh command to the record's owner window (none: nothing happens).
void SendPageRefresh(const PageSettingsRecord& record);

// Makes a number field of the page over its hidden placeholder: the placeholder's place, the
// page's font, right after the placeholder in the tab order, stepping by step; its changes reach
// the page's procedure as WM_COMMAND. False when the page has no such placeholder.
bool CreatePageField(FDialog& page, FSpinEdit& field, int id, int placeId, float step);

} // namespace sarvik2
