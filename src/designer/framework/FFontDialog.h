#pragma once

#include "designer/framework/Base.h"
#include "platform/com/Handles.h"
#include "platform/com/LogFont.h"

namespace sarvik2 {

// The font dialog on a font's LOGFONTA, shown through the user-interface services; the chosen
// face, size, weight, italic, underline and strikeout come back into the LOGFONTA.
class FFontDialog {
public:
    FFontDialog(const HFONT& font, BOOL printerFonts, HDC dc);
    BOOL DoModal(HWND owner);
    const LOGFONTA& LogFont() const { return m_logFont; }

private:
    int dpiY() const;
    LOGFONTA m_logFont{};
    BOOL m_printerFonts;
    HDC m_dc;
};

} // namespace sarvik2
