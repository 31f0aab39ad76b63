#include "designer/framework/FFontDialog.h"

#include "designer/framework/TextConvert.h"
#include "platform/ui/UiServices.h"

#include <QFont>
#include <QGuiApplication>

#include <cmath>
#include <cstring>

namespace sarvik2 {

FFontDialog::FFontDialog(const HFONT& font, BOOL printerFonts, HDC dc)
    : m_printerFonts(printerFonts)
    , m_dc(dc)
{
    const QFont start = font ? *font : QGuiApplication::font();
    m_logFont = logFontFromQFont(start, dpiY());
    m_face = start.family();
    // The dialog shows the font's own size, not the whole pixels of its height (16 points are
    // 21 pixels at 96 per inch, which would read back as 15.75).
    if (start.pointSizeF() > 0)
        m_pointSize = INT(std::lround(start.pointSizeF() * 10));
}

int FFontDialog::dpiY() const
{
    return m_dc ? m_dc->dpiY() : 96;
}

BOOL FFontDialog::DoModal(HWND)
{
    const QFont start = qFontFromLogFont(m_logFont, dpiY());
    ui::FontChoice choice;
    choice.name = m_face.isEmpty() ? start.family() : m_face;
    choice.size = m_pointSize > 0 ? m_pointSize / 10.0 : start.pointSizeF();
    choice.bold = m_logFont.lfWeight >= 600;
    choice.italic = m_logFont.lfItalic != 0;
    choice.underline = m_logFont.lfUnderline != 0;
    choice.strikeOut = m_logFont.lfStrikeOut != 0;
    if (!ui::Ui().chooseFont(choice))
        return FALSE;
    // A size or weight the dialog gives back as it was stays whole: a weight between the two
    // (semi-bold) is not turned into bold by an OK without a change.
    if (const INT size = INT(std::lround(choice.size * 10)); size != m_pointSize) {
        m_pointSize = size;
        m_logFont.lfHeight = -LONG(std::lround(choice.size * dpiY() / 72.0));
    }
    if (choice.bold != (m_logFont.lfWeight >= 600))
        m_logFont.lfWeight = choice.bold ? FW_BOLD : FW_NORMAL;
    m_logFont.lfItalic = choice.italic ? 1 : 0;
    m_logFont.lfUnderline = choice.underline ? 1 : 0;
    m_logFont.lfStrikeOut = choice.strikeOut ? 1 : 0;
    m_face = choice.name;
    std::memset(m_logFont.lfFaceName, 0, sizeof m_logFont.lfFaceName);
    const QByteArray face = toAnsi(choice.name).left(LF_FACESIZE - 1);
    std::memcpy(m_logFont.lfFaceName, face.constData(), std::size_t(face.size()));
    return TRUE;
}

} // namespace sarvik2
