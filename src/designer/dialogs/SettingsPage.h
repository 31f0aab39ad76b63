#pragma once

#include "designer/dialogs/PageSettingsRecord.h"

#include <QString>

// What the settings pages of the Report Settings dialog share.
namespace sarvik2 {

class FDialog;
class FSpinEdit;

// Sends the page refresh command to the record's owner window (none: nothing happens).
void SendPageRefresh(const PageSettingsRecord& record);

// A value typed into a number field of a page that the page refused. The record keeps its value;
// once the focus has gone where the key or click sent it, the page's owner window hears of it
// (kPageRefusedCommand) and has the page tell, or the page tells itself when it has no owner:
// a message says why, the field shows the record's value again, selected, with the focus in it.
class PageRefusal {
public:
    // The field's typed value is refused; `kept` is the value the record keeps.
    void Refuse(FDialog& page, const PageSettingsRecord& record, FSpinEdit& field, float kept, QString why);
    bool Pending() const { return m_field != nullptr; }
    // Says why and puts the field back; false when nothing was refused.
    bool Tell();
    // Forgets what was refused (the dialog is cancelled).
    void Drop() { m_field = nullptr; }

private:
    FSpinEdit* m_field = nullptr;
    float m_kept = 0;
    QString m_why;
};

// Makes a number field of the page over its hidden placeholder: the placeholder's place, the
// page's font, right after the placeholder in the tab order, stepping by step; its changes reach
// the page's procedure as WM_COMMAND. False when the page has no such placeholder.
bool CreatePageField(FDialog& page, FSpinEdit& field, int id, int placeId, float step);

} // namespace sarvik2
