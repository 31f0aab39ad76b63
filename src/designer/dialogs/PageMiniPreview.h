#pragma once

#include "designer/dialogs/PageSettingsRecord.h"
#include "designer/framework/Geometry.h"
#include "designer/framework/Wnd.h"

#include <vector>

// The small page picture of the Page Setup and Printer Settings pages: the paper of the settings
// record in its orientation, shaded gutter, the margins as a block of text lines with a cross at
// each corner; with mirror margins a left and a right page side by side, gutters inside.
namespace sarvik2 {

// One line of a text block, one pixel high, from left up to (not including) right.
struct PreviewLine {
    LONG left = 0;
    LONG right = 0;
    LONG y = 0;
    friend bool operator==(const PreviewLine&, const PreviewLine&) = default;
};

struct PreviewPage {
    RECT paper;               // white, framed; its shadow lies right of and below it
    RECT gutter;              // the shaded strip; empty without a gutter
    RECT text;                // the paper less gutter and margins
    int blocks = 0;           // text blocks of four lines, 19 pixels apart
    std::vector<PreviewLine> lines;
    std::vector<POINT> crosses; // the text area's corners, each drawn as a small cross
};

struct PreviewGeometry {
    std::vector<PreviewPage> pages; // none when there is nothing to draw
};

// Where everything of the picture lies in a client area of that rectangle.
PreviewGeometry previewGeometry(const PageSettingsRecord& record, const RECT& client);

class CPageMiniPreview : public FWnd {
public:
    CPageMiniPreview();
    void SetRecord(const PageSettingsRecord* record) { m_record = record; }
    // Repaints the picture from the record as it stands.
    void Refresh();
    bool WindowProc(QObject* target, QEvent* event) override;

private:
    const PageSettingsRecord* m_record = nullptr;
};

} // namespace sarvik2
