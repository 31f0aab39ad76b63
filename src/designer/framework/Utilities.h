#pragma once

#include "designer/framework/Base.h"
#include "platform/com/Handles.h"

#include <QByteArray>

#include <functional>

class QBrush;

namespace sarvik2 {

// The text of the class id "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" into buffer (39 bytes at
// least); its length.
int GuidToString(REFGUID guid, char* buffer);
// ANSI text as UTF-16: kind 0 a BSTR, kind 1 task memory (CoTaskMemFree); null for a null text or
// another kind.
OLECHAR* AnsiToOleString(const char* text, int kind);

// The library's string resources: the satellite module's when it has the string, else the
// library's own. The server installs the source; null removes it (then no string is found).
using StringSource = std::function<bool(UINT id, QByteArray* ansi)>;
void setStringSource(StringSource source);
// The string cut to what a buffer of bufferBytes holds with its terminator; false when missing.
bool LoadAnsiString(UINT id, int bufferBytes, QByteArray* text);
// A string resource of up to 255 bytes as text; empty when there is none.
QString loadString(UINT id);
// Up to 511 bytes of the string, as AnsiToOleString of that kind; null when it is missing.
OLECHAR* LoadOleString(UINT id, int kind);

// Lines to scroll per wheel notch: the application's setting, kept after the first call unless
// refresh is asked for. InitMouseWheel forgets it.
void InitMouseWheel();
UINT GetWheelScrollLines(BOOL refresh);

// The 8 × 8 checkerboard with its top-left pixel set: with monochrome a one-bit image (set =
// white), otherwise COLOR_BTNFACE for clear and COLOR_BTNHIGHLIGHT for set pixels.
HBITMAP CreateDitherBitmap(BOOL monochrome);
QBrush CreateBitmapBrush(BOOL monochrome);

// The wait cursor while it lives.
class FWaitCursor {
public:
    FWaitCursor();
    ~FWaitCursor();
    FWaitCursor(const FWaitCursor&) = delete;
    FWaitCursor& operator=(const FWaitCursor&) = delete;

private:
    bool m_shown = false;
};

} // namespace sarvik2
