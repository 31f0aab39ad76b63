#include "designer/dialogs/PageMiniPreview.h"

#include "platform/com/Color.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace sarvik2 {

namespace {

constexpr int kBlockPitch = 19;
constexpr int kLinePitch = 4;

// Lengths far beyond any picture are held at this many pixels or twips, so that sums of a few of
// them stay within a LONG.
constexpr double kFarOff = 1 << 28;

// Truncation toward zero of a pixel product; the small allowance keeps a product that is whole
// in exact arithmetic (94 / 12240 * 12240) from losing a pixel to binary fractions.
LONG whole(double v)
{
    v = std::clamp(v, -kFarOff, kFarOff);
    return LONG(v >= 0 ? std::floor(v + 1e-9) : std::ceil(v - 1e-9));
}

LONG twips(float v)
{
    return LONG(std::clamp(double(v), -kFarOff, kFarOff)); // toward zero
}

enum class GutterSide { Left, Right };

PreviewPage layoutPage(const PageSettingsRecord& record, const RECT& paper, double scale, GutterSide side)
{
    PreviewPage page;
    page.paper = paper;
    page.text = paper;
    const LONG gutter = twips(record.gutter);
    if (gutter > 0) {
        const LONG g = whole(gutter * scale);
        const LONG innerLeft = paper.left + 1, innerRight = paper.right - 1;
        if (side == GutterSide::Left) {
            page.gutter = RECT{innerLeft, paper.top + 1, std::min(innerLeft + g, innerRight), paper.bottom - 1};
            page.text.left += g;
        } else {
            page.gutter = RECT{std::max(innerRight - g, innerLeft), paper.top + 1, innerRight, paper.bottom - 1};
            page.text.right -= g;
        }
    }
    page.text.left += whole(scale * twips(record.leftMargin));
    page.text.top += whole(scale * twips(record.topMargin));
    page.text.right -= whole(scale * twips(record.rightMargin));
    page.text.bottom -= whole(scale * twips(record.bottomMargin));
    const RECT& q = page.text;
    if (q.left < q.right) {
        // Only the blocks within the paper's rows: a text area that reaches far past the paper
        // (a negative margin the report brought) draws no more than the paper holds.
        const LONG all = std::max<LONG>(0, (q.bottom - q.top) / kBlockPitch);
        // The last block whose first line lies at or above a row.
        const auto blockAt = [&q](LONG row) { return LONG(std::floor(double(row - q.top - 2) / kBlockPitch)); };
        const LONG first = std::clamp<LONG>(blockAt(paper.top + kBlockPitch - 1), 0, all);
        const LONG last = std::clamp<LONG>(blockAt(paper.bottom - 1 - 3 * kLinePitch) + 1, first, all);
        page.blocks = int(last - first);
        for (LONG b = first; b < last; ++b) {
            const LONG y = q.top + 2 + b * kBlockPitch;
            page.lines.push_back({q.left + 4, q.right, y});
            page.lines.push_back({q.left, q.right, y + kLinePitch});
            page.lines.push_back({q.left, q.right, y + 2 * kLinePitch});
            page.lines.push_back({q.left, q.left + std::min<LONG>((q.right - q.left) / 3, 20), y + 3 * kLinePitch});
        }
        page.crosses = {{q.left, q.top}, {q.right, q.top}, {q.left, q.bottom}, {q.right, q.bottom}};
    }
    return page;
}

// The paper centred in a part of the area.
RECT centred(const RECT& part, LONG width, LONG height)
{
    const LONG left = part.left + (part.width() - width) / 2;
    const LONG top = part.top + (part.height() - height) / 2;
    return RECT{left, top, left + width, top + height};
}

void drawCross(QPainter& p, const RECT& paper, const POINT& at, const QColor& color)
{
    const QRect clip = toQRect(paper);
    p.fillRect(QRect(at.x - 4, at.y, 9, 1).intersected(clip), color);
    p.fillRect(QRect(at.x, at.y - 4, 1, 9).intersected(clip), color);
}

void drawPage(QPainter& p, const PreviewPage& page)
{
    const QColor shadow = sysColor(COLOR_BTNSHADOW);
    const RECT& r = page.paper;
    p.fillRect(toQRect(r), Qt::white);
    // The frame, one pixel inside the paper.
    p.fillRect(QRect(r.left, r.top, r.width(), 1), shadow);
    p.fillRect(QRect(r.left, r.bottom - 1, r.width(), 1), shadow);
    p.fillRect(QRect(r.left, r.top, 1, r.height()), shadow);
    p.fillRect(QRect(r.right - 1, r.top, 1, r.height()), shadow);
    p.fillRect(toQRect(RECT{r.right, r.top, r.right + 2, r.bottom}), shadow);
    p.fillRect(toQRect(RECT{r.left, r.bottom, r.right + 2, r.bottom + 2}), shadow);
    if (!IsRectEmpty(page.gutter))
        p.fillRect(toQRect(page.gutter), shadow);
    for (const PreviewLine& line : page.lines)
        if (line.right > line.left)
            p.fillRect(QRect(line.left, line.y, line.right - line.left, 1), Qt::black);
    for (const POINT& corner : page.crosses)
        drawCross(p, r, corner, shadow);
}

} // namespace

PreviewGeometry previewGeometry(const PageSettingsRecord& record, const RECT& client)
{
    PreviewGeometry out;
    if (IsRectEmpty(client) || record.paperWidth == 0 || record.paperHeight == 0)
        return out;
    const PaperExtent shown = printedPaper(record);
    const double w = shown.width, h = shown.height;
    RECT area = client;
    InflateRect(&area, -2, -2);
    if (IsRectEmpty(area))
        return out;
    const LONG areaWidth = area.width(), areaHeight = area.height();
    if (record.mirrorMargins != 0) {
        const RECT halves[2] = {
            {area.left, area.top, area.left + areaWidth / 2 - 4, area.bottom},
            {area.left + areaWidth / 2 + 4, area.top, area.right, area.bottom},
        };
        for (int i = 0; i < 2; ++i) {
            const RECT& half = halves[i];
            if (half.width() <= 0)
                continue;
            const double scale = std::min(half.width() / w, areaHeight / h);
            const RECT paper = centred(half, whole(w * scale), whole(h * scale));
            if (IsRectEmpty(paper))
                continue;
            // The gutters lie inside, where the two pages meet.
            out.pages.push_back(layoutPage(record, paper, scale, i == 0 ? GutterSide::Right : GutterSide::Left));
        }
        return out;
    }
    // The first scale is taken from the portrait pair; a landscape paper that then overflows
    // the area is fitted again to its own width and height.
    double scale = std::min(areaWidth / double(record.paperWidth), areaHeight / double(record.paperHeight));
    if (whole(w * scale) > areaWidth)
        scale = areaWidth / w;
    if (whole(h * scale) > areaHeight)
        scale = areaHeight / h;
    const RECT paper = centred(area, whole(w * scale), whole(h * scale));
    if (!IsRectEmpty(paper))
        out.pages.push_back(layoutPage(record, paper, scale, GutterSide::Left));
    return out;
}

CPageMiniPreview::CPageMiniPreview()
{
    RegisterClass("ZkQnDPageMiniPreview");
}

void CPageMiniPreview::Refresh()
{
    if (QWidget* w = hWnd())
        w->update();
}

bool CPageMiniPreview::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (w && target == w && event->type() == QEvent::Paint) {
        QPainter p(w);
        p.fillRect(w->rect(), sysColor(COLOR_BTNFACE));
        if (m_record)
            for (const PreviewPage& page : previewGeometry(*m_record, RECT{0, 0, w->width(), w->height()}).pages)
                drawPage(p, page);
        return true;
    }
    return FWnd::WindowProc(target, event);
}

} // namespace sarvik2
