/*
 * Draws the faces of custom toolbar tools with QPainter: command pictures with an optional colour
 * bar, line samples, colour swatches and toolbox images. A tool object is first given its toolbar
 * tool through Attach; Draw then asks that tool for its state and id, and the picture and toolbox
 * classes turn the id into a cell of a bitmap strip. The strips and their masks are shared by the
 * whole process, loaded on first use and dropped by FreeCustomToolBitmaps. FillToolboxBand
 * rebuilds a band from the toolbox table and hands its tools one common drawing object.
 */
#include "designer/toolbars/CustomTools.h"

#include "designer/controls/LightTool.h"
#include "designer/pages/DesignerSettings.h"
#include "designer/server/LibraryLock.h"
#include "designer/server/Module.h"
#include "platform/com/Color.h"

#include <QImage>
#include <QPainter>

namespace sarvik2 {

// The position in this table is the cell number in the picture bitmap, sixteen cells to a row, so
// entries can't be reordered or removed without changing the bitmap. 57655 stands here twice, at
// 23 and 57; lookups stop at 23, but the later entry still keeps the cells after it in step.
const int kPictureIds[kPictureCount] = {
    1002,  1003,  1004,  1005,  1006,  1007,  1000,  1001,  1009,  1010,  1011,  1012,  7620,  7600,  7601,
    7602,  7603,  7604,  7605,  7606,  7607,  7608,  7609,  57655, 57668, 57669, 57670, 57643, 57635, 57634,
    57637, 57658, 57659, 57648, 57657, 57662, 2000,  2001,  2002,  2003,  2004,  2005,  2006,  2010,  2011,
    2012,  2200,  2201,  57660, 57661, 57663, 57664, 57666, 57667, 5000,  5001,  57654, 57655, 59003, 60000,
    59010, 59000, 59001, 59002, 60004, 60005, 60006, 60001, 60002, 60003, 60050,
};

// Pairs of tool id and caption string id. The order is both the order of the tools in the band and
// the order of the cells in the toolbox bitmap: tool 15 is entry 7, so its cell starts at x = 140.
const ToolboxEntry kToolboxTools[kToolboxCount] = {
    {1, 0},     {2, 2600},  {3, 2601},  {5, 2602},  {6, 2603},  {7, 2604},  {8, 2605},  {15, 2606}, {17, 5006},
    {14, 2607}, {4, 2608},  {12, 2609}, {9, 2610},  {18, 2616}, {10, 2611}, {11, 2612}, {13, 2613}, {16, 5005},
};

namespace {

constexpr int kPictureCell = 16;
constexpr int kToolboxCell = 20;
constexpr int kBarcodeTool = 18;

// The loaded flags are separate from the images, so a load that yields a null image is not tried
// again on every draw.
struct Bitmaps {
    bool picturesLoaded = false;
    QImage pictures, pictureMask;
    bool toolboxLoaded = false;
    QImage toolbox, toolboxMask;
};

Bitmaps& bitmaps()
{
    static Bitmaps b;
    return b;
}

// Each pair once, under the library lock.
const Bitmaps& pictureBitmaps()
{
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    Bitmaps& b = bitmaps();
    if (!b.picturesLoaded) {
        b.pictures = LoadBitmapResource(kPictureBitmap);
        b.pictureMask = LoadBitmapResource(kPictureMask);
        b.picturesLoaded = true;
    }
    return b;
}

const Bitmaps& toolboxBitmaps()
{
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    Bitmaps& b = bitmaps();
    if (!b.toolboxLoaded) {
        b.toolbox = LoadBitmapResource(kToolboxBitmap);
        b.toolboxMask = LoadBitmapResource(kToolboxMask);
        b.toolboxLoaded = true;
    }
    return b;
}

// The cell's picture where its mask is black: the mask's white pixels let the target show.
QImage maskedCell(const QImage& picture, const QImage& mask, const QRect& cell)
{
    // ARGB is needed because masked-out pixels are written as 0, fully transparent. With a null
    // mask the whole cell stays as it is in the picture.
    QImage out = picture.copy(cell).convertToFormat(QImage::Format_ARGB32);
    const QImage m = mask.isNull() ? QImage() : mask.copy(cell).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (!m.isNull() && qGray(m.pixel(x, y)) >= 128)
                out.setPixel(x, y, 0);
    return out;
}

// The disabled look: the cell's pixels that are neither white nor light grey, first in the
// highlight colour one pixel down and right, then in the shadow colour.
void drawEmbossed(QPainter* p, const QImage& cell, int x, int y, int width, int height)
{
    // The shape serves as a stencil: only its alpha matters, and it is tinted twice below. The
    // mask bitmap plays no part here; white and 0xC0C0C0 count as background instead.
    QImage shape(width, height, QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    const QImage source = cell.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < std::min(height, source.height()); ++row)
        for (int col = 0; col < std::min(width, source.width()); ++col) {
            const QRgb c = source.pixel(col, row) & 0xFFFFFF;
            if (c != 0xFFFFFF && c != 0xC0C0C0)
                shape.setPixel(col, row, 0xFF000000);
        }
    auto tinted = [&](const QColor& colour) {
        QImage t = shape;
        QPainter tp(&t);
        // SourceIn keeps the stencil's alpha and replaces its colour, so the fill lands only on
        // the marked pixels.
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(t.rect(), colour);
        return t;
    };
    // The highlight has to go first: the shadow copy then covers most of it and leaves a light rim
    // at the lower right.
    p->drawImage(x + 1, y + 1, tinted(sysColor(COLOR_BTNHIGHLIGHT)));
    p->drawImage(x, y, tinted(sysColor(COLOR_BTNSHADOW)));
}

void drawCell(QPainter* p, const QImage& picture, const QImage& mask, const QRect& cell, bool enabled, int x, int y,
              int width, int height, bool stretch)
{
    if (picture.isNull())
        return;
    // Without stretching, the cell keeps its own size at the top left of the target, whatever
    // width and height say.
    const QSize target = stretch ? QSize(width, height) : cell.size();
    if (enabled) {
        const QImage face = maskedCell(picture, mask, cell);
        p->drawImage(QRect(QPoint(x, y), target), face);
    } else {
        const QImage source = picture.copy(cell);
        drawEmbossed(p, stretch ? source.scaled(target) : source, x, y, width, height);
    }
}

} // namespace

int PictureIndex(LONG id)
{
    for (int i = 0; i < kPictureCount; ++i)
        if (kPictureIds[i] == id)
            return i;
    return -1;
}

int ToolboxIndex(LONG id)
{
    for (int i = 0; i < kToolboxCount; ++i)
        if (kToolboxTools[i].toolId == id)
            return i;
    return -1;
}

// Clears the loaded flags along with the images, so a later draw loads the bitmaps afresh.
void FreeCustomToolBitmaps()
{
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    bitmaps() = Bitmaps();
}

// ---- CMyTool2

CMyTool2::~CMyTool2()
{
    if (m_tool)
        m_tool->Release();
}

HRESULT CMyTool2::Attach(IUnknown* tool)
{
    // The new tool is referenced before the old one is released, so attaching the same tool again
    // can't destroy it in between. Null just detaches.
    if (tool)
        tool->AddRef();
    if (m_tool)
        m_tool->Release();
    m_tool = tool;
    return S_OK;
}

HRESULT CMyTool2::get_Style(LONG* style)
{
    if (!style)
        return E_POINTER;
    *style = 1;
    return S_OK;
}

HRESULT CMyTool2::Draw(HDC, LONG, LONG, LONG, LONG)
{
    return S_OK;
}

HRESULT CMyTool2::GetSize(LONG* width, LONG* height)
{
    if (!width || !height)
        return E_POINTER;
    *width = 16;
    *height = 16;
    return S_OK;
}

// Returns false, with the outputs untouched, when no tool is attached or it doesn't offer ITool.
// The tag is written only if it is a VT_I4 variant, so callers set their default beforehand.
bool CMyTool2::toolState(bool* enabled, LONG* id, LONG* tag) const
{
    ITool* tool = nullptr;
    if (!m_tool || FAILED(m_tool->QueryInterface(toolbarctl::IID_ITool, reinterpret_cast<void**>(&tool))) || !tool)
        return false;
    VARIANT_BOOL e = VARIANT_TRUE;
    tool->get_Enabled(&e);
    *enabled = e != 0;
    if (id)
        tool->get_ToolID(id);
    if (tag) {
        Variant v;
        if (SUCCEEDED(tool->get_TagVariant(&v)) && v.vt == VT_I4)
            *tag = v.lVal;
    }
    tool->Release();
    return true;
}

// ---- CMyPictureTool2

HRESULT CMyPictureTool2::Draw(HDC dc, LONG x, LONG y, LONG width, LONG height)
{
    bool enabled = true;
    LONG id = 0, tag = 0;
    QPainter* p = dc ? dc->painter() : nullptr;
    if (!p || !toolState(&enabled, &id, &tag))
        return S_OK;
    int index = PictureIndex(id);
    // A tool whose own id has no picture can borrow one through its tag. The id is replaced too,
    // so the bar below follows: a tag of 1010 gives cell 9 and the text colour bar.
    if (index < 0 && tag != 0) {
        index = PictureIndex(tag);
        if (index >= 0)
            id = tag;
    }
    if (index >= 0) {
        const Bitmaps& b = pictureBitmaps();
        // Index 17 (id 7604), for example, is column 1, row 1, so its cell starts at (16, 16).
        const QRect cell((index % 16) * kPictureCell, (index / 16) * kPictureCell, kPictureCell, kPictureCell);
        drawCell(p, b.pictures, b.pictureMask, cell, enabled, x, y, width, height, width > kPictureCell);
    }
    // The colours are read through pointers at each draw, so a changed colour shows at the next
    // repaint. A null pointer means no bar.
    COLORREF* bar = id == 1009 ? m_backColor : id == 1010 ? m_textColor : id == 1011 ? m_lineColor : nullptr;
    if (bar)
        p->fillRect(QRect(x, y + 12, 16, 4), enabled ? fromColorRef(*bar) : sysColor(COLOR_BTNSHADOW));
    return S_OK;
}

// ---- CMyLineTool2

HRESULT CMyLineTool2::GetSize(LONG* width, LONG* height)
{
    if (!width || !height)
        return E_POINTER;
    *width = 80;
    *height = 14;
    return S_OK;
}

HRESULT CMyLineTool2::Draw(HDC dc, LONG x, LONG y, LONG width, LONG height)
{
    QPainter* p = dc ? dc->painter() : nullptr;
    if (!p)
        return S_OK;
    bool enabled = true;
    // The result is ignored on purpose: with no tool attached, enabled stays true and the sample
    // is still drawn.
    toolState(&enabled, nullptr);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    COLORREF colour = m_lineColor ? *m_lineColor : 0;
    // A sample in the face colour would not show.
    if (colour == face)
        colour = 0;
    p->fillRect(QRect(x, y, width, height), fromColorRef(face));
    static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                           Qt::DashDotDotLine};
    // Clamping keeps the table index valid; a style outside 0 to 4 becomes the nearest one.
    const Qt::PenStyle style = kStyles[std::clamp(m_penStyle, 0, 4)];
    auto lines = [&](int dx, int dy, const QColor& c) {
        QPen pen(c, 0, style);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
        p->setPen(pen);
        // The ends exclude their last pixel, as the line routine of the original did.
        p->drawLine(x + dx, y + 7 + dy, x + 79 + dx, y + 7 + dy);
        // The second row makes the sample two pixels thick. Its length is fixed to suit the 80
        // pixels GetSize reports and doesn't follow width.
        p->drawLine(x + dx, y + 8 + dy, x + 79 + dx, y + 8 + dy);
    };
    if (enabled) {
        lines(0, 0, fromColorRef(colour));
    } else {
        // The highlight covers rows y + 8 and y + 9, then the shadow covers y + 7 and y + 8, so
        // for a solid line mainly the lowest row stays light.
        lines(1, 1, sysColor(COLOR_BTNHIGHLIGHT));
        lines(0, 0, sysColor(COLOR_BTNSHADOW));
    }
    return S_OK;
}

// ---- CColorItem2

HRESULT CColorItem2::GetSize(LONG* width, LONG* height)
{
    if (!width || !height)
        return E_POINTER;
    *width = 14;
    *height = 14;
    return S_OK;
}

HRESULT CColorItem2::Draw(HDC dc, LONG x, LONG y, LONG width, LONG)
{
    QPainter* p = dc ? dc->painter() : nullptr;
    if (!p || width <= 0)
        return S_OK;
    // The swatch is a square whose side is the width; the height is ignored.
    const int side = width;
    // A sunken inner edge: dark on the top and left, light on the bottom and right.
    p->fillRect(QRect(x, y, side, side), sysColor(COLOR_3DLIGHT));
    // The dark edges stop one pixel short, leaving the top right and bottom left corners light. At
    // side 14 the colour then fills the inner 12 by 12 pixels.
    p->fillRect(QRect(x, y, side - 1, 1), sysColor(COLOR_3DDKSHADOW));
    p->fillRect(QRect(x, y, 1, side - 1), sysColor(COLOR_3DDKSHADOW));
    if (side > 2)
        p->fillRect(QRect(x + 1, y + 1, side - 2, side - 2), fromColorRef(m_color));
    return S_OK;
}

// ---- CMyImageTool2

HRESULT CMyImageTool2::GetSize(LONG* width, LONG* height)
{
    if (!width || !height)
        return E_POINTER;
    *width = 20;
    *height = 20;
    return S_OK;
}

HRESULT CMyImageTool2::Draw(HDC dc, LONG x, LONG y, LONG width, LONG height)
{
    bool enabled = true;
    LONG id = 0;
    QPainter* p = dc ? dc->painter() : nullptr;
    if (!p || !toolState(&enabled, &id))
        return S_OK;
    const int index = ToolboxIndex(id);
    if (index < 0)
        return S_OK;
    const Bitmaps& b = toolboxBitmaps();
    const QRect cell(index * kToolboxCell, 0, kToolboxCell, kToolboxCell);
    // Only an enabled image is stretched; a disabled one is embossed at its original 20 pixels
    // even in a wider tool.
    drawCell(p, b.toolbox, b.toolboxMask, cell, enabled, x, y, width, height, enabled && width > kToolboxCell);
    return S_OK;
}

// ---- FillToolboxBand

HRESULT FillToolboxBand(IUnknown* band)
{
    // One object serves all the tools of the band. Its Draw finds the cell from the tool last
    // attached, so the tool to be drawn must be attached before each Draw.
    auto* image = new (std::nothrow) CMyImageTool2;
    if (!image)
        return E_OUTOFMEMORY;
    toolbarctl::IBand* b = nullptr;
    const HRESULT hr = band ? band->QueryInterface(toolbarctl::IID_IBand, reinterpret_cast<void**>(&b)) : E_POINTER;
    if (FAILED(hr) || !b) {
        image->Release();
        return FAILED(hr) ? hr : E_NOINTERFACE;
    }
    toolbarctl::ITools* tools = nullptr;
    if (SUCCEEDED(b->get_Tools(&tools)) && tools) {
        // Emptying the band first lets the function be called again without doubling the tools.
        tools->RemoveAll();
        for (const ToolboxEntry& e : kToolboxTools) {
            // Skipping this entry doesn't shift the other images, since ToolboxIndex searches the
            // full table rather than the band.
            if (e.toolId == kBarcodeTool && japaneseInterface())
                continue;
            ITool* tool = nullptr;
            // A tool that can't be added is left out and the rest still go in; the function
            // returns S_OK all the same.
            if (FAILED(tools->Add(e.toolId, u"", &tool)) || !tool)
                continue;
            tool->put_Description(ToWide(LoadText(e.stringId)));
            tool->put_Width(kToolboxCell);
            tool->put_Height(kToolboxCell);
            tool->put_Custom(static_cast<ICustomTool2*>(image));
            tool->Release();
        }
        tools->Release();
    }
    b->Release();
    // Gives up the reference held since creation.
    image->Release();
    return S_OK;
}

} // namespace sarvik2
