/*
 * Draws the palette drop-down and turns mouse clicks on it into a colour. PaintContent lays out
 * the entries and stores their rectangles, which HitTest later searches, so hits depend on the
 * last painting. WindowProc keeps the hot and pressed entries that the painting shows. On a left
 * release it passes the entry under the pointer to Choose, which stores the colour and tells the
 * host.
 */
#include "designer/controls/ColorDropDown.h"

#include "designer/controls/DlgColors.h"
#include "designer/framework/TextConvert.h"
#include "designer/framework/WndMessage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace sarvik2 {

ZkColorDropDown::ZkColorDropDown(IToolHost* host, ILightTool* ownerTool)
    : ZkDropDownWindow(host, ownerTool)
{
    m_defaultText.LoadString(57699);
    m_moreText.LoadString(57700);
}

ZkColorDropDown::~ZkColorDropDown() = default;

// Measures with the drop-down's own font, else the window's, else the application's, so GetSize
// can answer before there is a window.
SIZE ZkColorDropDown::textSize(const char* text) const
{
    const QFont f = font() ? *font() : (hWnd() ? hWnd()->font() : QApplication::font());
    const QFontMetrics m(f);
    return SIZE{m.horizontalAdvance(fromToolText(text)), m.height()};
}

void ZkColorDropDown::GetSize(SIZE* size)
{
    *size = ColorDropDownSize(textSize(m_defaultText), textSize(m_moreText));
}

void ZkColorDropDown::frameEntry(HDC dc, const RECT& r, int entry)
{
    IToolHost* h = host();
    if (!h)
        return;
    if (m_pressed == entry)
        h->Draw3DFrame(dc, &r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    else if (m_hot == entry)
        h->Draw3DFrame(dc, &r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
}

void ZkColorDropDown::PaintContent(HDC dc, const RECT* client)
{
    QPainter* p = dc->painter();
    if (!p)
        return;
    p->fillRect(toQRect(*client), fromColorRef(GetSysColor(COLOR_BTNFACE)));
    RECT inner = *client;
    InflateRect(&inner, -2, -2);
    const int textHeight = textSize(m_defaultText).cy;
    p->save();
    if (dc->font())
        p->setFont(*dc->font());
    p->setPen(fromColorRef(GetSysColor(COLOR_BTNTEXT)));

    // The layout relies on the size from ColorDropDownSize. With both texts 13 high and a client
    // of 110 by 191, the default entry spans 2 to 17 downwards, the cells 20 to 164 and the last
    // entry 176 to 189.
    RECT def{inner.left, inner.top, inner.right, inner.top + textHeight + 2};
    m_hit[kDefaultEntry] = def;
    p->drawText(toQRect(def), Qt::AlignCenter | Qt::TextSingleLine, fromToolText(m_defaultText));
    RECT frame = def;
    InflateRect(&frame, 2, 2);
    frameEntry(dc, frame, kDefaultEntry);

    // Centres the six columns of 16, 96 in all: an inner width of 106 starting at 2 puts the first
    // cell at 7.
    const int left = inner.left + (inner.right - inner.left - 96) / 2;
    const int top = inner.top + textHeight + 5;
    IToolHost* h = host();
    for (int i = 0; i < kPaletteColumns * kPaletteRows; ++i) {
        RECT cell{left + (i % kPaletteColumns) * 16, top + (i / kPaletteColumns) * 16, 0, 0};
        cell.right = cell.left + 16;
        cell.bottom = cell.top + 16;
        // Entry 0 is the default text, so cell i is entry i + 1; Choose takes the one off again
        // when it indexes kPalette.
        m_hit[i + 1] = cell;
        if (h && m_pressed == i + 1)
            h->Draw3DFrame(dc, &cell, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        else if (h && m_hot == i + 1)
            h->Draw3DFrame(dc, &cell, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        RECT swatch = cell;
        InflateRect(&swatch, -2, -2);
        p->fillRect(toQRect(swatch), fromColorRef(kPalette[i]));
    }

    RECT more{inner.left, inner.bottom - textHeight, inner.right, inner.bottom};
    m_hit[kMoreEntry] = more;
    p->drawText(toQRect(more), Qt::AlignCenter | Qt::TextSingleLine, fromToolText(m_moreText));
    frame = more;
    InflateRect(&frame, 1, 1);
    frameEntry(dc, frame, kMoreEntry);
    p->restore();
}

int ZkColorDropDown::HitTest(const POINT& pt) const
{
    for (int i = 0; i < kEntries; ++i)
        if (PtInRect(m_hit[i], pt))
            return i;
    return -1;
}

// A cancelled dialog returns before m_color is touched, so the old colour stays and the host hears
// nothing. Otherwise the colour is stored before the event goes out, so a host that reads color()
// in its handler gets the new one.
bool ZkColorDropDown::Choose(int entry)
{
    COLORREF chosen = 0;
    if (entry >= 1 && entry <= kPaletteColumns * kPaletteRows) {
        chosen = kPalette[entry - 1];
    } else if (entry == kDefaultEntry) {
        chosen = m_defaultColor;
    } else if (entry == kMoreEntry) {
        CDlgColors dialog;
        dialog.SetColor(m_color);
        if (dialog.DoModal(host() ? host()->GetHwnd() : nullptr) != IDOK)
            return false;
        chosen = dialog.color();
    } else {
        return false;
    }
    m_color = chosen;
    if (host())
        host()->OnToolEvent(ownerTool(), TOOL_COLORCHOSEN, int(chosen), 0);
    return true;
}

bool ZkColorDropDown::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (!w || target != w)
        return ZkDropDownWindow::WindowProc(target, event);
    switch (event->type()) {
    case QEvent::Show:
        m_pressed = m_hot = -1;
        w->setFocus(Qt::PopupFocusReason);
        break;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        m_hot = short(HitTest(fromQPoint(mouse->position().toPoint())));
        // A drag with the button held moves the pressed mark along, to -1 where there is no entry.
        if (mouse->buttons() & Qt::LeftButton)
            m_pressed = m_hot;
        w->update();
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        m_pressed = short(HitTest(fromQPoint(mouse->position().toPoint())));
        m_tracking = true;
        w->update();
        return true;
    }
    case QEvent::KeyPress:
        if (m_tracking && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_tracking = false;
            m_pressed = -1;
            w->update();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        m_tracking = false;
        // The base class gets the release first, because Choose may then stay in the modal dialog
        // for a long while. A miss gives -1, which Choose rejects.
        ZkDropDownWindow::WindowProc(target, event);
        m_clicked = short(HitTest(fromQPoint(mouse->position().toPoint())));
        m_pressed = -1;
        Choose(m_clicked);
        return true;
    }
    default:
        break;
    }
    // The type is compared before the cast, which is valid only for an FMessageEvent.
    if (event->type() == FMessageEvent::eventType() && AnswerQuery(static_cast<FMessageEvent*>(event)))
        return true;
    return ZkDropDownWindow::WindowProc(target, event);
}

} // namespace sarvik2
