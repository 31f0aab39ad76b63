#pragma once

#include "designer/framework/Base.h"
#include "platform/com/Handles.h"
#include "platform/com/LogFont.h"

#include <QString>

namespace sarvik2 {

// The font dialog on a font's LOGFONTA, shown through the user-interface services; the chosen
// face, size, weight, italic, underline and strikeout come back into the LOGFONTA, and the size
// as chosen (the LOGFONTA's height holds it in whole pixels) in tenths of a point.
class FFontDialog {
public:
    FFontDialog(const HFONT& font, BOOL printerFonts, HDC dc);
    BOOL DoModal(HWND owner);
    const LOGFONTA& LogFont() const { return m_logFont; }
    // The size the dialog starts from (the font's own) and, after OK, the one chosen.
    INT PointSize() const { return m_pointSize; }
    // The face the dialog starts from and, after OK, the one chosen, whole: the LOGFONTA's face
    // holds only what windows-1252 can.
    const QString& FaceName() const { return m_face; }

private:
    int dpiY() const;
    LOGFONTA m_logFont{};
    INT m_pointSize = 0; // tenths of a point
    QString m_face;
    BOOL m_printerFonts;
    HDC m_dc;
};

} // namespace sarvik2
