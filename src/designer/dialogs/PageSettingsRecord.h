#pragma once

#include "designer/framework/Base.h"

#include <QPointer>
#include <QWidget>

// The settings the Report Settings dialog reads from the report and its pages edit in place: one
// record per dialog, shared by pointer with the pages. Lengths are twips. The paper's width and
// height are always held as the portrait pair; for a landscape orientation (2) they are exchanged
// wherever the paper is shown or written back.
namespace sarvik2 {

// The command (WM_COMMAND with this id) a settings page sends its owner window after every
// change; the owner repaints the previews.
inline constexpr int kPageRefreshCommand = 555;
// The command a settings page sends its owner window when it refused a typed value; the owner
// shows the page and has it say why (PageRefusal).
inline constexpr int kPageRefusedCommand = 556;

inline constexpr SHORT kPaperPrinterDefault = -1;
inline constexpr SHORT kPaperCustom = 256;
inline constexpr LONG kOrientationPrinterDefault = -1;
inline constexpr LONG kOrientationPortrait = 1;
inline constexpr LONG kOrientationLandscape = 2;

struct PageSettingsRecord {
    float leftMargin = 0.0f;
    float topMargin = 0.0f;
    float rightMargin = 0.0f;
    float bottomMargin = 0.0f;
    float gutter = 1400.0f;
    SHORT mirrorMargins = 1; // -1 true, 0 false
    LONG verticalAlignment = 0; // Top, Center, Bottom
    // The dialog's window, the target of the pages' refresh command.
    QPointer<QWidget> ownerWindow;
    SHORT paperSize = kPaperPrinterDefault; // the printer's paper code; 256 a custom size
    SHORT paperBin = -1; // -1 the printer's default
    LONG duplex = -1; // -1 printer default, 1 simplex, 2 horizontal, 3 vertical
    LONG collate = -1; // -1 printer default, 1 collate, 0 don't collate
    LONG paperWidth = 12240; // portrait pair
    LONG paperHeight = 15840;
    LONG orientation = kOrientationPrinterDefault; // -1 printer default, 1 portrait, 2 landscape
    SHORT showGrid = 0; // -1 / 0
    SHORT alignToGrid = 0;
    SHORT gridColumns = 0;
    SHORT gridRows = 0;
    SHORT rulerUnits = 0; // 0 inches, -1 centimetres
};

struct PaperExtent {
    LONG width = 0;
    LONG height = 0;
    friend bool operator==(const PaperExtent&, const PaperExtent&) = default;
};

// The paper as printed in that orientation from its portrait pair, and back: both exchange the
// two for a landscape orientation only.
inline PaperExtent printedPaper(LONG portraitWidth, LONG portraitHeight, LONG orientation)
{
    if (orientation == kOrientationLandscape)
        return {portraitHeight, portraitWidth};
    return {portraitWidth, portraitHeight};
}
inline PaperExtent portraitPaper(LONG printedWidth, LONG printedHeight, LONG orientation)
{
    return printedPaper(printedWidth, printedHeight, orientation);
}
inline PaperExtent printedPaper(const PageSettingsRecord& record)
{
    return printedPaper(record.paperWidth, record.paperHeight, record.orientation);
}

} // namespace sarvik2
