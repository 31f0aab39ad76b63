#pragma once

#include "designer/dialogs/PageMiniPreview.h"
#include "designer/dialogs/PageSettingsRecord.h"
#include "designer/dialogs/SettingsPage.h"
#include "designer/framework/Dialog.h"
#include "designer/pages/SpinEdit.h"

// The Page Setup page of the Report Settings dialog: the four margins and the gutter as number
// fields, mirror margins, and the page picture. It edits the dialog's settings record in place
// and tells the record's owner window of every change; a margin the paper cannot hold, or a text
// that is no number ("-", an erased field), is refused.
namespace sarvik2 {

class CPrefPageMargins : public FDialog {
public:
    static constexpr int kDialogId = 121;
    static constexpr int kTopField = 300;
    static constexpr int kBottomField = 301;
    static constexpr int kLeftField = 302;
    static constexpr int kRightField = 303;
    static constexpr int kGutterField = 304;
    static constexpr int kFirstPlace = 3018;
    static constexpr int kMirrorId = 3012;
    static constexpr int kAlignmentId = 1058;
    static constexpr int kPreviewId = 3003;

    explicit CPrefPageMargins(PageSettingsRecord* record);

    // Why the page refuses `value` typed into field `id` (300 to 304) beside the record's other
    // values; empty when the paper holds it. A margin or gutter is refused when it is negative, or
    // when with the others it leaves no room across or down the paper (as printed).
    static QString Refusal(const PageSettingsRecord& record, int id, float value);

    LRESULT DialogProc(unsigned message, WPARAM wParam, LPARAM lParam) override;

    CPageMiniPreview& preview() { return m_preview; }
    // The field of that id (300 to 304); null for another.
    FSpinEdit* field(int id);
    PageRefusal& refusal() { return m_refusal; }

private:
    PageSettingsRecord* m_record;
    PageRefusal m_refusal;
    CPageMiniPreview m_preview;
    FSpinEdit m_fields[5];
};

} // namespace sarvik2
