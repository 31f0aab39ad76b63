#pragma once

#include "designer/dialogs/PageMiniPreview.h"
#include "designer/dialogs/PageSettingsRecord.h"
#include "designer/framework/Dialog.h"
#include "designer/pages/SpinEdit.h"

// The Page Setup page of the Report Settings dialog: the four margins and the gutter as number
// fields, mirror margins, and the page picture. It edits the dialog's settings record in place
// and tells the record's owner window of every change.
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

    LRESULT DialogProc(unsigned message, WPARAM wParam, LPARAM lParam) override;

    CPageMiniPreview& preview() { return m_preview; }
    // The field of that id (300 to 304); null for another.
    FSpinEdit* field(int id);

private:
    PageSettingsRecord* m_record;
    CPageMiniPreview m_preview;
    FSpinEdit m_fields[5];
};

} // namespace sarvik2
