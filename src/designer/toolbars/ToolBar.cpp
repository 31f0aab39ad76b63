#include "designer/toolbars/ToolBar.h"

#include "designer/controls/LightTool.h"
#include "designer/framework/TextConvert.h"
#include "designer/framework/Utilities.h"
#include "designer/framework/WndMessage.h"
#include "designer/server/Module.h"
#include "designer/toolbars/ToolTip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace sarvik2 {

namespace {

TypeInfoHolder gToolBarInfo{&IID_IZkToolBar};
TypeInfoHolder gToolsInfo{&IID_IZkTools};
TypeInfoHolder gToolInfo{&IID_IZkTool};

// The hot toolbar of the process and the index of its hot tool.
FToolBar* gHotToolBar = nullptr;
int gHotIndex = -1;

HFONT& tipFont()
{
    static HFONT font;
    return font;
}

// Captions are drawn and measured in the ANSI code page.
QString ansiText(BSTR text)
{
    return fromAnsi(toAnsi(text).constData());
}

} // namespace

// ---- layout -------------------------------------------------------------------------------

int LayoutToolCells(const RECT& client, int marginX, int marginY, std::vector<ToolCell>& cells)
{
    RECT inner = client;
    InflateRect(&inner, -marginX, -marginY);
    const int clientHeight = client.bottom - client.top;
    int x = inner.left;
    int visibleCount = int(cells.size());
    for (int i = 0; i < int(cells.size()); ++i) {
        ToolCell& c = cells[size_t(i)];
        if (!c.visible)
            continue;
        const int w = c.size.cx;
        const int h = c.size.cy;
        const int cellWidth = w + 7;
        const int cellHeight = h + 7;
        if (x + w + 6 > inner.right && i < visibleCount)
            visibleCount = i;
        c.bounds.left = x;
        c.bounds.right = x + cellWidth;
        if (c.separator) {
            c.bounds.top = inner.top + 2;
            c.bounds.bottom = client.bottom - 4;
        } else {
            c.bounds.top = (clientHeight - cellHeight) / 2 + inner.top - 3;
            c.bounds.bottom = c.bounds.top + cellHeight;
        }
        x += cellWidth;
    }
    return visibleCount;
}

// ---- CZkTool ------------------------------------------------------------------------------

CZkTool::CZkTool(FToolBar* owner)
    : m_owner(owner)
    , m_errorInfo(this, IID_IZkTool)
{
}

TypeInfoHolder* CZkTool::holder()
{
    return &gToolInfo;
}

HRESULT CZkTool::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IZkTool) {
        *ppv = static_cast<IZkTool*>(this);
    } else if (riid == IID_ISupportErrorInfo) {
        *ppv = &m_errorInfo;
    } else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

void CZkTool::Measure()
{
    if (caption.isNull() || caption.length() == 0) {
        textSize = SIZE{0, 0};
        return;
    }
    const QFontMetrics fm(m_owner ? m_owner->captionFont() : QApplication::font());
    const QString text = ansiText(caption.get());
    textSize = SIZE{fm.horizontalAdvance(text), fm.height()};
}

SIZE CZkTool::ToolSize() const
{
    if (style == TOOL_SEPARATOR)
        return SIZE{2, 16};
    SIZE s{width, height};
    if (showCaption == 1 && caption.length() > 0) {
        s.cx += textSize.cx + 4;
        s.cy = std::max(s.cy, textSize.cy);
    }
    return s;
}

void CZkTool::changed()
{
    if (m_owner && m_owner->hWnd())
        m_owner->Refresh();
}

HRESULT CZkTool::getFlag(DWORD flag, VARIANT_BOOL* out) const
{
    if (!out)
        return E_POINTER;
    *out = (flags & flag) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CZkTool::putFlag(DWORD flag, VARIANT_BOOL value)
{
    flags = value ? (flags | flag) : (flags & ~flag);
    changed();
    return S_OK;
}

HRESULT CZkTool::get_Caption(BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = caption.isNull() ? nullptr : SysAllocString(caption.get());
    return S_OK;
}

HRESULT CZkTool::put_Caption(BSTR text)
{
    BStr copy(text);
    if (text && copy.isNull())
        return E_OUTOFMEMORY;
    caption = std::move(copy);
    Measure();
    changed();
    return S_OK;
}

HRESULT CZkTool::get_Style(SHORT* out)
{
    if (!out)
        return E_POINTER;
    *out = SHORT(style);
    return S_OK;
}

HRESULT CZkTool::put_Style(SHORT value)
{
    if (value < 0 || value > TOOL_PLACEHOLDER)
        return E_FAIL;
    style = value;
    changed();
    return S_OK;
}

HRESULT CZkTool::get_ToolTipText(BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = toolTipText.isNull() ? nullptr : SysAllocString(toolTipText.get());
    return S_OK;
}

HRESULT CZkTool::put_ToolTipText(BSTR text)
{
    BStr copy(text);
    if (text && copy.isNull())
        return E_OUTOFMEMORY;
    toolTipText = std::move(copy);
    return S_OK;
}

HRESULT CZkTool::get_ID(SHORT* out)
{
    if (!out)
        return E_POINTER;
    *out = SHORT(id);
    return S_OK;
}

HRESULT CZkTool::put_ID(SHORT value)
{
    id = value;
    return S_OK;
}

// ---- CZkTools -----------------------------------------------------------------------------

CZkTools::CZkTools(FToolBar* owner)
    : m_owner(owner)
    , m_errorInfo(this, IID_IZkTools)
{
    addObject();
}

CZkTools::~CZkTools()
{
    releaseAll();
    releaseObject();
}

TypeInfoHolder* CZkTools::holder()
{
    return &gToolsInfo;
}

HRESULT CZkTools::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IZkTools) {
        *ppv = static_cast<IZkTools*>(this);
        return S_OK;
    }
    if (riid == IID_ISupportErrorInfo) {
        *ppv = &m_errorInfo;
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CZkTools::get_Item(SHORT index, IZkTool** tool)
{
    if (!tool)
        return E_POINTER;
    *tool = nullptr;
    if (index < 0 || index >= count())
        return E_FAIL;
    *tool = at(index);
    (*tool)->AddRef();
    return S_OK;
}

HRESULT CZkTools::get_Count(LONG* out)
{
    if (!out)
        return E_POINTER;
    *out = count();
    return S_OK;
}

HRESULT CZkTools::append(CZkTool* tool)
{
    return m_tools.SetAtGrow(m_tools.GetSize(), reinterpret_cast<FPtrArray::Slot>(tool));
}

HRESULT CZkTools::Add(BSTR caption)
{
    auto* tool = new (std::nothrow) CZkTool(m_owner);
    if (!tool)
        return E_OUTOFMEMORY;
    tool->put_Caption(caption);
    tool->id = count();
    if (FAILED(append(tool))) {
        tool->Release();
        return E_OUTOFMEMORY;
    }
    m_owner->Layout();
    return S_OK;
}

HRESULT CZkTools::Insert(SHORT index, BSTR caption)
{
    auto* tool = new (std::nothrow) CZkTool(m_owner);
    if (!tool)
        return E_OUTOFMEMORY;
    const HRESULT hr = tool->put_Caption(caption);
    if (FAILED(hr)) {
        tool->Release();
        return hr;
    }
    int largest = 0;
    for (int i = 0; i < count(); ++i)
        largest = std::max(largest, at(i)->id);
    tool->id = count() == 0 ? 1 : largest + 1;
    if (index < 0 || index > count()) {
        tool->Release();
        return E_FAIL;
    }
    if (FAILED(m_tools.InsertAt(index, reinterpret_cast<FPtrArray::Slot>(tool)))) {
        tool->Release();
        return E_OUTOFMEMORY;
    }
    m_owner->Layout();
    return S_OK;
}

void CZkTools::releaseAll()
{
    for (int i = 0; i < count(); ++i)
        at(i)->Release();
    m_tools.SetSize(0);
}

// ---- FToolBar -----------------------------------------------------------------------------

FToolBar::FToolBar()
    : m_tools(this)
    , m_errorInfo(this, IID_IZkToolBar)
{
    addObject();
    if (FFontCache* cache = fontCache()) {
        IZkFont* font = nullptr;
        if (SUCCEEDED(cache->CreateFont(&font)) && font) {
            m_font = static_cast<CZkFont*>(font);
            m_font->setCallBack(this);
        }
    }
}

FToolBar::~FToolBar()
{
    if (gHotToolBar == this) {
        gHotToolBar = nullptr;
        gHotIndex = -1;
    }
    delete m_hoverTimer;
    if (m_font) {
        m_font->setCallBack(nullptr);
        static_cast<IZkFont*>(m_font)->Release();
        m_font = nullptr;
    }
    m_images.clear();
    m_tools.releaseAll();
    releaseObject();
}

TypeInfoHolder* FToolBar::holder()
{
    return &gToolBarInfo;
}

HRESULT FToolBar::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IZkToolBar) {
        *ppv = static_cast<IZkToolBar*>(this);
    } else if (riid == IID_ISupportErrorInfo) {
        *ppv = &m_errorInfo;
    } else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT FToolBar::get_ShowTips(SHORT* show)
{
    if (!show)
        return E_POINTER;
    *show = m_showTips;
    return S_OK;
}

HRESULT FToolBar::put_ShowTips(SHORT show)
{
    m_showTips = show;
    return S_OK;
}

HRESULT FToolBar::get_Font(IFontDisp** font)
{
    if (!font)
        return E_POINTER;
    *font = nullptr;
    if (!m_font)
        return E_FAIL;
    return m_font->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(font));
}

HRESULT FToolBar::putref_Font(IFontDisp* font)
{
    if (fontCache() && m_font && font)
        CZkFont::CopyFrom(m_font, font);
    return S_OK;
}

HRESULT FToolBar::Refresh()
{
    Layout();
    if (QWidget* w = hWnd())
        w->update();
    return S_OK;
}

HRESULT FToolBar::get_Tools(IZkTools** tools)
{
    if (!tools)
        return E_POINTER;
    *tools = &m_tools;
    return S_OK;
}

void FToolBar::OnFontChanged(IZkFont*)
{
    MeasureAll();
    Layout();
    notify(MAKEWPARAM(TBN_FONTCHANGED, m_controlId), 0);
}

void FToolBar::MeasureAll()
{
    for (int i = 0; i < m_tools.count(); ++i)
        m_tools.at(i)->Measure();
}

QFont FToolBar::captionFont() const
{
    if (m_font) {
        HFONT handle;
        if (SUCCEEDED(m_font->get_hFont(&handle)) && handle)
            return *handle;
    }
    return QApplication::font();
}

QWidget* FToolBar::CreateToolBar(QWidget* parent, const QRect& place, int id)
{
    RegisterClass("ZkQnDFToolbar2");
    QWidget* w = Create(QString(), place, parent, id);
    if (!w)
        return nullptr;
    m_controlId = id;
    // The window keeps the object alive until it is destroyed.
    AddRef();
    w->setMouseTracking(true);
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    w->setCursor(Qt::ArrowCursor);
    m_hoverTimer = new QTimer;
    m_hoverTimer->setInterval(kHoverMs);
    QObject::connect(m_hoverTimer, &QTimer::timeout, [this] { OnHoverTimer(); });
    QObject::connect(w, &QObject::destroyed, [this] {
        m_hoverTimer->stop();
        Release();
    });
    w->show();
    Layout();
    return w;
}

BOOL FToolBar::LoadToolBar(int id)
{
    QByteArray data;
    if (!findResource(QStringLiteral("241"), id, &data, false) || data.size() < 8)
        return 0;
    return LoadToolBar(data, LoadBitmapResource(UINT(id)));
}

BOOL FToolBar::LoadToolBar(const QByteArray& data, const QImage& strip)
{
    if (data.size() < 8)
        return 0;
    auto word = [&data](int index) {
        return int(quint8(data[index * 2])) | int(quint8(data[index * 2 + 1])) << 8;
    };
    const int count = word(3);
    if (data.size() < (4 + count) * 2)
        return 0;
    m_buttonWidth = word(1);
    m_buttonHeight = word(2);
    m_images.clear();
    if (!strip.isNull() && m_buttonWidth > 0) {
        QImage source = strip.convertToFormat(QImage::Format_ARGB32);
        const QRgb mask = fromColorRef(m_maskColor).rgb() & 0x00FFFFFFu;
        for (int y = 0; y < source.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
            for (int x = 0; x < source.width(); ++x)
                if ((line[x] & 0x00FFFFFFu) == mask)
                    line[x] = 0;
        }
        for (int x = 0; x + m_buttonWidth <= source.width(); x += m_buttonWidth)
            m_images.push_back(source.copy(x, 0, m_buttonWidth, source.height()));
    }
    m_tools.releaseAll();
    SHORT image = 0;
    for (int i = 0; i < count; ++i) {
        const int commandId = word(4 + i);
        auto* tool = new (std::nothrow) CZkTool(this);
        if (!tool)
            break;
        tool->id = commandId;
        if (commandId == 0) {
            tool->style = TOOL_SEPARATOR;
        } else {
            tool->imageIndex = image++;
            tool->width = m_buttonWidth;
            tool->height = m_buttonHeight;
            QString text;
            loadResourceString(commandId, &text);
            tool->toolTipText = BStr(text.isNull() ? QString(QLatin1String("")) : text);
            tool->caption = BStr(text.isNull() ? QString(QLatin1String("")) : text);
            tool->Measure();
        }
        if (FAILED(m_tools.append(tool))) {
            tool->Release();
            break;
        }
    }
    if (hWnd())
        Layout();
    return 1;
}

void FToolBar::SetToolChecked(int id, bool checked)
{
    for (int i = 0; i < m_tools.count(); ++i) {
        CZkTool* tool = m_tools.at(i);
        if (tool->id != id)
            continue;
        tool->flags = checked ? (tool->flags | TF_CHECKED) : (tool->flags & ~TF_CHECKED);
        InvalidateTool(i);
        return;
    }
}

SIZE FToolBar::GetPreferredSize() const
{
    LONG height = 0;
    if (m_font && SUCCEEDED(m_font->GetTextHeight(&height)))
        return SIZE{0, std::max<LONG>(29, height + 14)};
    return SIZE{0, 29};
}

void FToolBar::Layout()
{
    RECT client{};
    if (QWidget* w = hWnd())
        client = makeRect(0, 0, w->width(), w->height());
    std::vector<ToolCell> cells(size_t(m_tools.count()));
    for (int i = 0; i < m_tools.count(); ++i) {
        CZkTool* t = m_tools.at(i);
        cells[size_t(i)] = ToolCell{(t->flags & TF_VISIBLE) != 0, t->style == TOOL_SEPARATOR, t->ToolSize(), t->bounds};
    }
    m_visibleCount = LayoutToolCells(client, m_marginX, m_marginY, cells);
    for (int i = 0; i < m_tools.count(); ++i)
        m_tools.at(i)->bounds = cells[size_t(i)].bounds;
    notify(MAKEWPARAM(TBN_LAYOUT, m_controlId), 0);
}

int FToolBar::HitTest(int x, int y) const
{
    const POINT pt{x, y};
    for (int i = 0; i < m_tools.count(); ++i) {
        const CZkTool* t = m_tools.at(i);
        if ((t->flags & TF_VISIBLE) && PtInRect(t->bounds, pt))
            return i;
    }
    return -1;
}

void FToolBar::InvalidateTool(int index)
{
    QWidget* w = hWnd();
    CZkTool* t = m_tools.at(index);
    if (!w || !t)
        return;
    RECT r = t->bounds;
    r.right += 1;
    r.bottom += 1;
    w->update(toQRect(r));
}

void FToolBar::notify(WPARAM wParam, LPARAM lParam)
{
    QWidget* target = m_notifyWindow;
    if (!target && hWnd())
        target = hWnd()->parentWidget();
    if (target)
        SendWndMessage(target, WM_COMMAND, wParam, lParam);
}

FToolBar* FToolBar::hotToolBar()
{
    return gHotToolBar;
}

int FToolBar::hotIndex()
{
    return gHotIndex;
}

void FToolBar::clearHot()
{
    FToolBar* bar = gHotToolBar;
    const int index = gHotIndex;
    gHotToolBar = nullptr;
    gHotIndex = -1;
    if (!bar)
        return;
    if (bar->m_hoverTimer)
        bar->m_hoverTimer->stop();
    if (CZkTool* t = bar->m_tools.at(index)) {
        t->flags &= ~TF_HOT;
        bar->InvalidateTool(index);
    }
}

void FToolBar::hotTrack(int x, int y)
{
    const int i = HitTest(x, y);
    if (gHotToolBar != this || gHotIndex != i) {
        clearHot();
        CZkTool* t = m_tools.at(i);
        if (i >= 0 && t && (t->flags & TF_ENABLED)) {
            gHotToolBar = this;
            gHotIndex = i;
            t->flags |= TF_HOT;
            InvalidateTool(i);
            if (m_hoverTimer)
                m_hoverTimer->start(kHoverMs);
        }
    }
    if (i < 0) {
        if (CToolTip* tip = CToolTip::Existing())
            tip->Hide(false);
        return;
    }
    if (!m_showTips)
        return;
    CToolTip* tip = CToolTip::Instance();
    QWidget* w = hWnd();
    if (!tip || !w)
        return;
    if (!tipFont())
        tipFont() = std::make_shared<QFont>(QApplication::font("QTipLabel"));
    tip->SetFont(tipFont());
    const CZkTool* t = m_tools.at(i);
    RECT screen = t->bounds;
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    OffsetRect(&screen, origin.x(), origin.y());
    const bool topmost = w->window()->windowFlags() & Qt::WindowStaysOnTopHint;
    tip->Track(i + 1, t->toolTipText.toQString(), screen, topmost);
}

void FToolBar::OnHoverTimer()
{
    QWidget* w = hWnd();
    if (w && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(toolClock().cursor()))
        return;
    if (m_hoverTimer)
        m_hoverTimer->stop();
    clearHot();
}

void FToolBar::pressStart(int x, int y)
{
    if (m_inPress)
        return;
    AddRef();
    if (CToolTip* tip = CToolTip::Existing())
        tip->Hide(true);
    const quint32 now = toolClock().tick();
    if (now - m_lastClickTick < quint32(QApplication::styleHints()->mouseDoubleClickInterval()) && x == m_lastClickX
        && y == m_lastClickY)
        OnDoubleClick(x, y);
    m_lastClickTick = now;
    m_lastClickX = x;
    m_lastClickY = y;
    const int i = HitTest(x, y);
    CZkTool* t = m_tools.at(i);
    if (i < 0 || !t || !(t->flags & TF_ENABLED)) {
        Release();
        return;
    }
    // The tool itself is held, not its place: tools may come and go while the button is down.
    t->AddRef();
    t->flags |= TF_PRESSED;
    InvalidateTool(i);
    m_pressTool = t;
    m_pressWasChecked = (t->flags & TF_CHECKED) != 0;
    m_inPress = 1;
}

void FToolBar::pressMove(int x, int y)
{
    CZkTool* t = m_pressTool;
    const int index = m_tools.indexOf(t);
    if (!t || index < 0)
        return;
    const bool inside = PtInRect(t->bounds, POINT{x, y});
    if (inside != ((t->flags & TF_PRESSED) != 0)) {
        t->flags = inside ? (t->flags | TF_PRESSED) : (t->flags & ~TF_PRESSED);
        InvalidateTool(index);
    }
}

void FToolBar::pressEnd(int, int, bool completed)
{
    CZkTool* t = std::exchange(m_pressTool, nullptr);
    m_inPress = 0;
    // A tool taken out of the toolbar meanwhile is clicked no more.
    if (t && completed && (t->flags & TF_PRESSED) && m_tools.indexOf(t) >= 0) {
        if (t->style == TOOL_CHECK) {
            t->flags &= ~(TF_CHECKED | TF_PRESSED);
            if (!m_pressWasChecked)
                t->flags |= TF_CHECKED;
        }
        notify(MAKEWPARAM(WORD(t->id), m_controlId), 0);
        t->flags &= ~TF_PRESSED;
        if ((t->flags & TF_CHECKED) || !(t->flags & TF_ENABLED))
            t->flags &= ~TF_HOT;
    } else if (t) {
        t->flags &= ~TF_PRESSED;
    }
    if (t) {
        if (const int index = m_tools.indexOf(t); index >= 0)
            InvalidateTool(index);
        t->Release();
    }
    Release();
}

QImage FToolBar::Render()
{
    QWidget* w = hWnd();
    const QSize size = w ? w->size().expandedTo(QSize(1, 1)) : QSize(1, 1);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QRect r(QPoint(0, 0), size);
    if (m_frameStyle == 1) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), sysColor(COLOR_BTNHIGHLIGHT));
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), sysColor(COLOR_BTNHIGHLIGHT));
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), sysColor(COLOR_WINDOWFRAME));
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), sysColor(COLOR_WINDOWFRAME));
        r.adjust(1, 1, -1, -1);
    }
    COLORREF back = 0;
    if (FAILED(OleTranslateColor(m_backColor, nullptr, &back)))
        back = GetSysColor(COLOR_BTNFACE);
    p.fillRect(r, fromColorRef(back));
    if (m_frameStyle == 0)
        r.adjust(1, 1, -1, -1);
    p.setClipRect(r);
    p.setFont(captionFont());
    for (int i = 0; i < m_visibleCount && i < m_tools.count(); ++i) {
        CZkTool* t = m_tools.at(i);
        if (!(t->flags & TF_VISIBLE) || t->style == TOOL_PLACEHOLDER)
            continue;
        RECT cell = t->bounds;
        OffsetRect(&cell, 1, 1);
        if (t->style == TOOL_SEPARATOR) {
            const int x = cell.left + (cell.right - cell.left) / 2;
            p.fillRect(QRect(x, cell.top, 1, cell.bottom - cell.top), sysColor(COLOR_BTNSHADOW));
            p.fillRect(QRect(x + 1, cell.top, 1, cell.bottom - cell.top), sysColor(COLOR_BTNHIGHLIGHT));
        } else {
            drawTool(p, t, cell);
        }
    }
    return image;
}

void FToolBar::drawTool(QPainter& p, CZkTool* t, const RECT& cell)
{
    const int x = cell.left;
    const int y = cell.top;
    const int w = cell.right - cell.left;
    const int h = cell.bottom - cell.top;
    const bool hasImages = !m_images.empty();
    const int imageHeight = hasImages ? m_images.front().height() : m_buttonHeight;
    QPoint offset(3, (h - imageHeight) / 2);
    const bool pressed = t->flags & TF_PRESSED;
    const bool checked = t->flags & TF_CHECKED;
    auto edge = [&](const QColor& topLeft, const QColor& bottomRight) {
        p.fillRect(QRect(x, y, w, 1), topLeft);
        p.fillRect(QRect(x, y, 1, h), topLeft);
        p.fillRect(QRect(x, y + h - 1, w, 1), bottomRight);
        p.fillRect(QRect(x + w - 1, y, 1, h), bottomRight);
    };
    if ((t->flags & TF_HOT) && !pressed && !checked)
        edge(sysColor(COLOR_BTNHIGHLIGHT), sysColor(COLOR_BTNSHADOW));
    if (pressed || checked) {
        edge(sysColor(COLOR_BTNSHADOW), sysColor(COLOR_BTNHIGHLIGHT));
        offset += QPoint(1, 1);
    }
    if (checked) {
        p.fillRect(QRect(x + 1, y + 1, w - 2, h - 2), CreateBitmapBrush(FALSE));
        offset -= QPoint(1, 1);
    }
    const bool enabled = t->flags & TF_ENABLED;
    const bool drawsImage = t->imageIndex != -1 && hasImages;
    if (drawsImage && t->imageIndex >= 0 && size_t(t->imageIndex) < m_images.size()) {
        const QImage& image = m_images[size_t(t->imageIndex)];
        const QPoint at(x + offset.x(), y + offset.y());
        if (enabled) {
            p.drawImage(at, image);
        } else {
            // The silhouette of the image's non-white pixels, white one pixel down and right,
            // then grey.
            QImage white(image.size(), QImage::Format_ARGB32);
            QImage grey(image.size(), QImage::Format_ARGB32);
            white.fill(Qt::transparent);
            grey.fill(Qt::transparent);
            for (int yy = 0; yy < image.height(); ++yy)
                for (int xx = 0; xx < image.width(); ++xx) {
                    const QRgb px = image.pixel(xx, yy);
                    if (qAlpha(px) != 0 && (px & 0x00FFFFFFu) != 0x00FFFFFFu) {
                        white.setPixel(xx, yy, 0xFFFFFFFFu);
                        grey.setPixel(xx, yy, 0xFF808080u);
                    }
                }
            p.drawImage(at + QPoint(1, 1), white);
            p.drawImage(at, grey);
        }
    }
    if (t->showCaption == 1 && t->caption.length() > 0) {
        const int left = drawsImage ? x + offset.x() + t->width + 2 : x + 2;
        QRect text(left, y, x + w - left, h);
        if (pressed)
            text.translate(1, 1);
        const QString caption = ansiText(t->caption.get());
        const int align = Qt::AlignCenter | Qt::TextSingleLine;
        if (enabled) {
            p.setPen(sysColor(COLOR_BTNTEXT));
            p.drawText(text, align, caption);
        } else {
            p.setPen(sysColor(COLOR_BTNHIGHLIGHT));
            p.drawText(text.translated(1, 1), align, caption);
            p.setPen(sysColor(COLOR_BTNSHADOW));
            p.drawText(text, align, caption);
        }
    }
}

bool FToolBar::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (target != w)
        return false;
    if (event->type() == FMessageEvent::eventType()) {
        auto* m = static_cast<FMessageEvent*>(event);
        if (m->message != WM_COMMAND)
            return false;
        // Commands the toolbar receives go on unchanged to its owner.
        QWidget* to = m_notifyWindow ? m_notifyWindow.data() : w->parentWidget();
        if (to)
            m->result = SendWndMessage(to, WM_COMMAND, m->wParam, m->lParam);
        return true;
    }
    switch (event->type()) {
    case QEvent::Paint: {
        const QImage picture = Render();
        QPainter p(w);
        p.drawImage(0, 0, picture);
        return true;
    }
    case QEvent::Resize:
        Layout();
        if (CToolTip* tip = CToolTip::Existing())
            tip->Hide(true);
        return false;
    case QEvent::Move:
        if (CToolTip* tip = CToolTip::Existing())
            tip->Hide(true);
        return false;
    case QEvent::FocusIn:
        notify(MAKEWPARAM(m_controlId, TBN_FOCUS), reinterpret_cast<LPARAM>(w));
        return false;
    case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (m_inPress)
            pressMove(at.x(), at.y());
        else
            hotTrack(at.x(), at.y());
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        const QPoint at = e->position().toPoint();
        if (m_inPress) {
            // A second press while the tool is still held completes it, as a release would.
            pressEnd(at.x(), at.y(), true);
            return true;
        }
        pressStart(at.x(), at.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || !m_inPress)
            return false;
        const QPoint at = e->position().toPoint();
        pressMove(at.x(), at.y());
        pressEnd(at.x(), at.y(), true);
        return true;
    }
    case QEvent::Hide:
    case QEvent::UngrabMouse:
        // The window lost the mouse: the press ends without a click.
        if (m_inPress)
            pressEnd(0, 0, false);
        return false;
    default:
        return FWnd::WindowProc(target, event);
    }
}

void teardownToolBars()
{
    CToolTip::DestroyShared();
    tipFont().reset();
    gHotToolBar = nullptr;
    gHotIndex = -1;
}

} // namespace sarvik2
