#pragma once

#include "designer/dialogs/IconToggle.h"
#include "designer/dialogs/PageMiniPreview.h"
#include "designer/dialogs/PageSettingsRecord.h"
#include "designer/dialogs/SettingsPage.h"
#include "designer/framework/Dialog.h"
#include "designer/pages/SpinEdit.h"
#include "designer/server/EngineInterfaces.h"

class QComboBox;

// The Printer Settings page of the Report Settings dialog: the paper sizes and bins the report's
// printer offers, a custom paper size, orientation with its picture, collate and duplex, and the
// page picture. It edits the dialog's settings record in place; choosing a paper size sets it on
// the printer at once, to read the size's width and height. A width or height left empty keeps the
// paper's; one that is no number above 0 is refused.
namespace sarvik2 {

class CPrefPrinter : public FDialog {
public:
    static constexpr int kDialogId = 215;
    static constexpr int kPaperSizeId = 3006;
    static constexpr int kPaperBinId = 3007;
    static constexpr int kWidthField = 305;
    static constexpr int kHeightField = 306;
    static constexpr int kWidthPlace = 3023;
    static constexpr int kHeightPlace = 3024;
    static constexpr int kDefaultOrientationId = 3015;
    static constexpr int kPortraitId = 3016;
    static constexpr int kLandscapeId = 3017;
    static constexpr int kPictureId = 3028;
    static constexpr int kCollateId = 1059;
    static constexpr int kDuplexId = 1065;
    static constexpr int kPreviewId = 3003;
    // The pictures of printer default, portrait and landscape, in that order.
    static constexpr int kIcons[3] = {130, 129, 128};

    explicit CPrefPrinter(PageSettingsRecord* record);
    ~CPrefPrinter() override;

    // Bound before the window is made; the page keeps a reference (null for none).
    void SetPrinter(IQnPrinter* printer);

    LRESULT DialogProc(unsigned message, WPARAM wParam, LPARAM lParam) override;

    CPageMiniPreview& preview() { return m_preview; }
    CIconToggle& picture() { return m_picture; }
    FSpinEdit& widthField() { return m_width; }
    FSpinEdit& heightField() { return m_height; }
    QComboBox* paperSizes() const;
    QComboBox* paperBins() const;
    PageRefusal& refusal() { return m_refusal; }

private:
    void fillPaperSizes();
    void fillBins();
    void showPaperFields();
    void onPaperSizeChange();
    void onTypedExtent(bool width);
    void onOrientation(LONG orientation);
    void changed();

    PageSettingsRecord* m_record;
    ComPtr<IQnPrinter> m_printer;
    CPageMiniPreview m_preview;
    CIconToggle m_picture;
    FSpinEdit m_width;
    FSpinEdit m_height;
    PageRefusal m_refusal;
};

} // namespace sarvik2
