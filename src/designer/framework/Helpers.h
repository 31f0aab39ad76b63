#pragma once

#include "designer/framework/Base.h"
#include "designer/framework/Geometry.h"
#include "platform/com/BStr.h"
#include "platform/com/Handles.h"

class QPainter;

// Small helpers the dialogs and pages share.
namespace sarvik2 {

// The library file's full name into buffer (260 bytes with its terminator); the index just after
// its last "/" (the whole length when there is none).
int ModuleDirLength(char* buffer);
// The height of the font's characters on the screen.
int FontTextHeight(const HFONT& font);
// Replaces *text with the text of the dialog's control `id` (through ANSI); an empty BSTR for an
// empty text.
void GetDlgItemBstr(QWidget* dialog, int id, BSTR* text);
// Copies one enumerator element of `size` bytes and adds a reference to the object it holds at
// byte 8 (a VARIANT's object pointer).
void CopyVariantElement(void* destination, const void* source, ULONG size);
// Lets go the reference such an element holds.
void ReleaseVariantElement(void* element, ULONG size);

// The borders of DrawEdge: an outer and an inner one-pixel frame, raised or sunken, in the
// system's 3D colours. A rectangle runs up to, not including, its right and bottom.
enum : UINT {
    BDR_RAISEDOUTER = 0x1,
    BDR_SUNKENOUTER = 0x2,
    BDR_RAISEDINNER = 0x4,
    BDR_SUNKENINNER = 0x8,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
};
// Frames all four sides of the rectangle: the outer border on its edge, the inner one a pixel
// inside (or on the edge when there is no outer one).
void DrawEdge(QPainter& painter, const RECT& rect, UINT edge);

} // namespace sarvik2
