/*
 * Paints the light push button, drop-down button, colour button, check box and label, and turns
 * mouse presses into their state changes. Each Draw first stores its rectangle in m_rect, then
 * returns 0 when there is no host to supply colours, frames and images. The drop-down button reads
 * m_rect again on a press to tell its arrow zone from its face and to place its window, so it has
 * to be drawn before it is clicked. Push button and check box only begin a capture on a press;
 * latched and checked state change in OnCaptureRelease.
 */
#include "designer/controls/Buttons.h"

#include "designer/controls/Combobox2.h"
#include "designer/framework/TextConvert.h"

#include <QFont>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace sarvik2 {

namespace {

void fillButton(HDC dc, const RECT& r, COLORREF color)
{
    QPainter* p = dc ? dc->painter() : nullptr;
    if (p && !IsRectEmpty(r))
        p->fillRect(toQRect(r), fromColorRef(color));
}

// Centre wins over right when both bits are set. DT_VCENTER counts only together with
// DT_SINGLELINE: the wrapped text of a button (DT_WORDBREAK, DT_VCENTER, DT_CENTER) comes out
// centred across but aligned to the top. DT_SINGLELINE also beats DT_WORDBREAK.
int qtFlags(UINT flags)
{
    int f = 0;
    f |= (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    f |= (flags & DT_VCENTER) && (flags & DT_SINGLELINE) ? Qt::AlignVCenter : Qt::AlignTop;
    if ((flags & DT_WORDBREAK) && !(flags & DT_SINGLELINE))
        f |= Qt::TextWordWrap;
    else
        f |= Qt::TextSingleLine;
    return f;
}

// A rectangle of `size` in `area`, vertically centred, placed by the style bits.
RECT placeImage(const RECT& area, SIZE size, int style)
{
    const int w = area.right - area.left, h = area.bottom - area.top;
    // An image wider than the area gets a negative offset and sticks out on both sides; nothing is
    // clipped here. In an area from 0 to 20, a centred image 16 wide runs from 2 to 18.
    int left = area.left;
    if (style & ZKS_CENTER)
        left += (w - size.cx) / 2;
    else if (style & ZKS_RIGHT)
        left = area.right - size.cx;
    const int top = area.top + (h - size.cy) / 2;
    return makeRect(left, top, left + size.cx, top + size.cy);
}

} // namespace

void DrawToolText(HDC dc, const char* text, RECT* r, UINT flags, COLORREF color)
{
    if (!dc || !text || !r)
        return;
    const QString s = fromToolText(text);
    QPainter* p = dc->painter();
    // Measuring needs no painter: the font comes from the DC, then from the painter, then from
    // Qt's default.
    if (flags & DT_CALCRECT) {
        const QFontMetrics fm(dc->font() ? *dc->font() : (p ? p->font() : QFont()));
        // An empty width means no limit, so the text is then broken only at its own line breaks.
        const int width = std::max(0, int(r->right - r->left));
        const QRect box = fm.boundingRect(QRect(r->left, r->top, width ? width : 32767, 32767),
                                          qtFlags(flags & ~DT_CENTER & ~DT_RIGHT), s);
        // Only the extent is taken over; left and top stay. A rectangle starting at x = 10 with
        // text 40 wide ends at 50, whatever its right edge was.
        r->right = r->left + box.width();
        r->bottom = r->top + box.height();
        return;
    }
    if (!p)
        return;
    // Font, pen and clip are changed below, and setClipRect replaces the caller's clip instead of
    // narrowing it; the restore at the end puts all three back.
    p->save();
    if (dc->font())
        p->setFont(*dc->font());
    p->setPen(fromColorRef(color));
    p->setClipRect(toQRect(*r));
    p->drawText(toQRect(*r), qtFlags(flags), s);
    p->restore();
}

// ---- ZkButton -----------------------------------------------------------------------------

ZkButton::ZkButton(WORD id, IToolHost* host, int style)
    : ComCounted(id, host)
    , m_style(style)
{
}

BOOL ZkButton::Draw(HDC dc, const RECT* r)
{
    m_rect = *r;
    if (!m_host)
        return 0;
    const bool pressed = m_state & TS_PRESSED;
    // A latched button looks held down even when no mouse button is pressed.
    const bool sunk = pressed || m_latched;
    RECT box = *r;
    m_host->Draw3DFrame(dc, &box, m_host->GetSysColor(sunk ? COLOR_BTNTEXT : COLOR_BTNFACE),
                        m_host->GetSysColor(sunk ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
    InflateRect(&box, -1, -1);
    // The dither marks a latched button at rest; while it is hot or pressed the plain face is
    // used.
    if (m_latched && !(m_state & (TS_PRESSED | TS_HOT))) {
        fillButton(dc, box, m_host->GetSysColor(COLOR_BTNFACE));
        m_host->DrawFocusDither(dc, box, m_host->GetSysColor(COLOR_BTNHIGHLIGHT));
    } else {
        fillButton(dc, box, m_host->GetSysColor(COLOR_BTNFACE));
    }
    InflateRect(&box, -2, -2);
    // Image and text move one pixel right and down with the sunk frame.
    if (sunk)
        OffsetRect(&box, 1, 1);
    if (m_style & ZKS_IMAGE) {
        RECT place = box;
        if (m_style & ZKS_CENTER) {
            SIZE size{0, 0};
            m_host->GetImageSize(&size, 0);
            // Passes ZKS_CENTER alone, not m_style: ZKS_LATCH and ZKS_RIGHT share the value 0x10,
            // so a latching button's style could be read as right alignment.
            place = placeImage(box, size, ZKS_CENTER);
        }
        m_host->DrawImage(dc, &place, m_image, 0);
        return 1;
    }
    if (!m_text)
        return 1;
    InflateRect(&box, -1, -1);
    RECT measured = box;
    DrawToolText(dc, m_text, &measured, DT_CALCRECT | DT_WORDBREAK | DT_VCENTER | DT_CENTER, 0);
    // Two pixels of margin on each side, which the centring below includes: text 30 wide measures
    // 34, so in a box 50 wide it starts 8 pixels from the left.
    InflateRect(&measured, 2, 2);
    const int measuredW = measured.right - measured.left, measuredH = measured.bottom - measured.top;
    RECT cut{std::max(measured.left, box.left), std::max(measured.top, box.top), std::min(measured.right, box.right),
             std::min(measured.bottom, box.bottom)};
    const int boxW = box.right - box.left, boxH = box.bottom - box.top;
    RECT text = box;
    if (cut.bottom - cut.top < measuredH) {
        // Too high for the button: keep the measured height below the top, centre across only.
        text.left = box.left + (boxW - measuredW) / 2;
        text.right = text.left + measuredW;
        text.bottom = box.top + measuredH;
    } else {
        text.left = box.left + (boxW - measuredW) / 2;
        text.top = box.top + (boxH - measuredH) / 2;
        text.right = text.left + measuredW;
        text.bottom = text.top + measuredH;
    }
    DrawToolText(dc, m_text, &text, DT_WORDBREAK | DT_VCENTER | DT_CENTER, m_host->GetSysColor(COLOR_BTNTEXT));
    return 1;
}

BOOL ZkButton::OnLButtonDown(WPARAM, const POINT*)
{
    return BeginCapture();
}

void ZkButton::OnCaptureRelease(bool)
{
    // A latching button flips on every release, inside or not; only an inside release clicks.
    if (m_style & ZKS_LATCH)
        m_latched = !m_latched;
}

// ---- ZkDropDownButton ---------------------------------------------------------------------

ZkDropDownButton::ZkDropDownButton(WORD id, IToolHost* host, int style)
    : ZkButton(id, host, style)
{
}

ZkDropDownButton::~ZkDropDownButton()
{
    if (m_dropDown) {
        // The sink is cleared before Close so that closing cannot call OnDropDownClosed on a
        // button that is being destroyed.
        m_dropDown->setEventSink(nullptr);
        m_dropDown->Close();
        delete m_dropDown;
    }
}

void ZkDropDownButton::setDropDown(ZkDropDownWindow* window)
{
    // Without this check, setting the window already held would delete it and keep the dangling
    // pointer. Null just drops the old window.
    if (m_dropDown == window)
        return;
    delete m_dropDown;
    m_dropDown = window;
}

void ZkDropDownButton::DrawArrow(HDC dc, int x, int y, COLORREF color)
{
    if (m_host)
        DrawGlyphCell(dc, x, y, m_host->GetGlyphBitmap(), kGlyphArrowDown, color);
}

BOOL ZkDropDownButton::Draw(HDC dc, const RECT* r)
{
    m_rect = *r;
    if (!m_host)
        return 0;
    fillButton(dc, *r, m_host->GetSysColor(COLOR_WINDOW));
    RECT face = *r;
    if (m_state & TS_ACTIVE) {
        // The arrow part is as wide as the button is high, less a gap of 4 pixels after the face.
        // For a button 80 by 22 the face ends at 58 and the arrow part runs from 62 to 80, with
        // the 5 by 3 arrow at (68, 9).
        const int h = r->bottom - r->top;
        face.right = r->right - h;
        RECT arrow{r->right - h + 4, r->top, r->right, r->bottom};
        m_host->Draw3DFrame(dc, &arrow, m_host->GetSysColor(m_open ? COLOR_BTNTEXT : COLOR_BTNFACE),
                            m_host->GetSysColor(m_open ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
        RECT inside = arrow;
        InflateRect(&inside, -1, -1);
        fillButton(dc, inside, m_host->GetSysColor(COLOR_BTNFACE));
        DrawArrow(dc, arrow.left + (arrow.right - arrow.left - 5) / 2, arrow.top + (arrow.bottom - arrow.top - 3) / 2,
                  m_host->GetSysColor(COLOR_BTNTEXT));
    }
    // ZkButton::Draw, reached through DrawFace, sets m_rect to the face alone. The full rectangle
    // must be put back, as OnLButtonDown measures the arrow zone and places the window from it.
    // The copy is taken first so that it holds even when r points at m_rect.
    const RECT whole = *r;
    DrawFace(dc, &face);
    m_rect = whole;
    return 1;
}

void ZkDropDownButton::DrawFace(HDC dc, const RECT* r)
{
    // The call has to be qualified: a virtual Draw would come back here through
    // ZkDropDownButton::Draw without end.
    ZkButton::Draw(dc, r);
}

BOOL ZkDropDownButton::OnLButtonDown(WPARAM, const POINT* pt)
{
    // Splits the button by position, whether or not the arrow part is drawn. With m_rect from 0 to
    // 80 the face ends at 71: a press at x = 60 captures the face alone, one at x = 75 opens the
    // window. A null point also opens it.
    RECT main = m_rect;
    main.right -= kArrowZone;
    if (pt && PtInRect(main, *pt) && !m_wholeButtonDrops)
        return BeginCapture(&main);
    if (m_open) {
        EndCapture();
        return 0;
    }
    // m_open is 1 only while Popup runs, so a press arriving in that time takes the branch above,
    // and a Draw in that time shows the arrow sunk. The button must outlive the Popup call,
    // because its members are used afterwards.
    m_open = 1;
    QWidget* window = GetHostWindow();
    if (m_dropDown && window) {
        m_dropDown->setEventSink(this);
        SIZE size{0, 0};
        m_dropDown->GetSize(&size);
        // Lines up the right edges of window and button: with the button's right edge at 200 and a
        // window 150 wide, it opens at x = 50, directly under the button.
        const QPoint at = window->mapToGlobal(QPoint(m_rect.right - size.cx, m_rect.bottom));
        m_dropDown->Popup(window, at.x(), at.y(), m_rect.bottom - m_rect.top);
    }
    m_open = 0;
    Invalidate();
    return 1;
}

void ZkDropDownButton::OnDropDownClosed(ZkDropDownWindow*)
{
    // Only repaints; m_open is cleared by OnLButtonDown once Popup has returned.
    Invalidate();
}

// ---- ZkColorDropDownButton ----------------------------------------------------------------

ZkColorDropDownButton::ZkColorDropDownButton(WORD id, IToolHost* host, int style)
    : ZkDropDownButton(id, host, style)
{
    // m_dropDown has to stay a ZkColorDropDown: palette() casts it without a check, and SetColor,
    // GetColor and DrawFace use the result without testing for null.
    m_dropDown = new ZkColorDropDown(host, this);
    m_wholeButtonDrops = 1;
}

void ZkColorDropDownButton::SetColor(COLORREF color)
{
    palette()->setColor(color);
    Invalidate();
}

COLORREF ZkColorDropDownButton::GetColor() const
{
    return palette()->color();
}

void ZkColorDropDownButton::DrawFace(HDC dc, const RECT* r)
{
    if (!m_host)
        return;
    fillButton(dc, *r, m_host->GetSysColor(COLOR_WINDOW));
    RECT swatch = *r;
    InflateRect(&swatch, -1, -2);
    // The swatch is at most 24 pixels wide. In a face 40 by 16 it covers 1 to 25 across and 2 to
    // 14 down; the colour then fills all but a one-pixel border of COLOR_BTNTEXT.
    swatch.right = std::min(swatch.right, swatch.left + 24);
    if (IsRectEmpty(swatch))
        return;
    fillButton(dc, swatch, m_host->GetSysColor(COLOR_BTNTEXT));
    InflateRect(&swatch, -1, -1);
    fillButton(dc, swatch, GetColor());
}

BOOL ZkColorDropDownButton::Draw(HDC dc, const RECT* r)
{
    if (!m_comboLook)
        return ZkDropDownButton::Draw(dc, r);
    m_rect = *r;
    if (!m_host)
        return 0;
    // Drawn as the combo box field, the swatch in place of the text.
    const bool enabled = m_state & TS_ENABLED;
    const ComboZones z = ComboboxZones(*r, true, m_state);
    fillButton(dc, z.inner, m_host->GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    if (m_state & TS_ACTIVE) {
        fillButton(dc, z.arrow, m_host->GetSysColor(COLOR_BTNFACE));
        const int shift = m_open ? 1 : 0;
        if (enabled) {
            DrawArrow(dc, z.glyph.x + shift, z.glyph.y + shift, m_host->GetSysColor(COLOR_BTNTEXT));
        } else {
            // The order gives the engraved look of a disabled arrow: the highlight copy goes down
            // first, one pixel right and down, and the shadow copy covers part of it.
            DrawArrow(dc, z.glyph.x + 1, z.glyph.y + 1, m_host->GetSysColor(COLOR_BTNHIGHLIGHT));
            DrawArrow(dc, z.glyph.x, z.glyph.y, m_host->GetSysColor(COLOR_BTNSHADOW));
        }
    }
    if (m_state & TS_HOT) {
        // While the palette is open the arrow part gets no frame of its own; the shifted arrow
        // shows the state instead. Pressing swaps the two frame colours.
        if (!m_open) {
            RECT zone = z.arrow;
            InflateRect(&zone, 1, 1);
            const bool pressed = m_state & TS_PRESSED;
            m_host->Draw3DFrame(dc, &zone, m_host->GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
                                m_host->GetSysColor(pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
        }
        RECT outer = z.inner;
        InflateRect(&outer, 1, 1);
        m_host->Draw3DFrame(dc, &outer, m_host->GetSysColor(COLOR_BTNSHADOW), m_host->GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    DrawFace(dc, &z.field);
    m_rect = *r;
    return 1;
}

// ---- ZkCheckbox ---------------------------------------------------------------------------

ZkCheckbox::ZkCheckbox(WORD id, IToolHost* host)
    : ComCounted(id, host)
{
}

BOOL ZkCheckbox::Draw(HDC dc, const RECT* r)
{
    m_rect = *r;
    if (!m_host)
        return 0;
    // Centres the 13-pixel box in the height and uses the same distance from the left: a height of
    // 21 gives 4, so the box runs from 4 to 17 both ways. Below 13 the distance is negative and
    // the box sticks out.
    const int d = (r->bottom - r->top - 13) / 2;
    RECT box{r->left + d, r->top + d, r->left + d + 13, r->top + d + 13};
    RECT caption = *r;
    caption.left = box.right + 2;
    const bool pressed = m_state & TS_PRESSED;
    m_host->Draw3DFrame(dc, &box, m_host->GetSysColor(COLOR_BTNSHADOW), m_host->GetSysColor(COLOR_BTNHIGHLIGHT));
    InflateRect(&box, -1, -1);
    m_host->Draw3DFrame(dc, &box, m_host->GetSysColor(COLOR_3DDKSHADOW), m_host->GetSysColor(COLOR_BTNFACE));
    InflateRect(&box, -1, -1);
    fillButton(dc, box, m_host->GetSysColor(pressed ? COLOR_BTNFACE : COLOR_WINDOW));
    // The check mark also shows during a press on an unchecked box, although m_checked changes
    // only on release.
    if (m_checked || pressed) {
        InflateRect(&box, -1, -1);
        DrawGlyphCell(dc, box.left, box.top, m_host->GetGlyphBitmap(), kGlyphCheck, m_host->GetSysColor(COLOR_WINDOWTEXT));
    }
    if (m_text && *m_text) {
        QPainter* p = dc->painter();
        // The caption takes the colour of the pen already set on the painter, so the caller
        // decides it.
        const COLORREF ink = p ? toColorRef(p->pen().color()) : m_host->GetSysColor(COLOR_WINDOWTEXT);
        DrawToolText(dc, m_text, &caption, DT_SINGLELINE | DT_VCENTER, ink);
    }
    return 1;
}

BOOL ZkCheckbox::OnLButtonDown(WPARAM, const POINT*)
{
    return BeginCapture();
}

void ZkCheckbox::OnCaptureRelease(bool inside)
{
    // Releasing outside the box cancels the change, unlike the latching button, which flips either
    // way.
    if (inside)
        m_checked = !m_checked;
}

// ---- ZkLabel ------------------------------------------------------------------------------

ZkLabel::ZkLabel(WORD id, IToolHost* host, int style)
    : ComCounted(id, host)
    , m_style(style)
{
}

BOOL ZkLabel::Draw(HDC dc, const RECT* r)
{
    m_rect = *r;
    if (!m_host)
        return 0;
    RECT box = *r;
    InflateRect(&box, -1, -1);
    if (m_style & ZKS_IMAGE) {
        SIZE size{0, 0};
        m_host->GetImageSize(&size, 0);
        // The whole style is passed here, since for a label 0x10 does mean right alignment. The
        // image branch returns before the fill, so m_backColor is not painted behind an image.
        const RECT place = placeImage(box, size, m_style);
        m_host->DrawImage(dc, &place, m_image, 0);
        return 1;
    }
    // m_backColor is an index for GetSysColor, not a COLORREF.
    fillButton(dc, box, m_host->GetSysColor(m_backColor));
    if (m_text && *m_text) {
        const UINT align = (m_style & ZKS_CENTER) ? UINT(DT_CENTER) : (m_style & ZKS_RIGHT) ? UINT(DT_RIGHT) : 0u;
        DrawToolText(dc, m_text, &box, DT_SINGLELINE | DT_VCENTER | align, com::GetSysColor(COLOR_BTNTEXT));
    }
    return 1;
}

} // namespace sarvik2
