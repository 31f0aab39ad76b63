#pragma once

#include "designer/browser/ZkDispatch.h"
#include "designer/controls/ZkFont.h"
#include "designer/framework/Dialog.h"
#include "designer/framework/FPtrArray.h"
#include "designer/framework/Geometry.h"
#include "designer/framework/Wnd.h"
#include "designer/server/Server.h"
#include "platform/com/Color.h"
#include "platform/com/Handles.h"
#include "platform/com/StdFont.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <vector>

class QTimer;

// A small owner-drawn toolbar: a row of flat tools with hot and pressed tracking, a shared
// tooltip, and clicks told to the owner window as WM_COMMAND. Its automation face is IZkToolBar
// with the tool collection IZkTools and one IZkTool per tool.
namespace sarvik2 {

inline constexpr IID IID_IZkToolBar = makeGuid(0xFC68DF65, 0xC567, 0x4F3A, 0x98, 0xE0, 0x0B, 0x48, 0xEA, 0x47, 0x25, 0xCB);
inline constexpr IID IID_IZkTools = makeGuid(0x60A1EA3B, 0xF2F0, 0x4CEA, 0x87, 0xA5, 0x58, 0x09, 0x49, 0x16, 0x3E, 0x45);
inline constexpr IID IID_IZkTool = makeGuid(0x110838B5, 0x16DC, 0x4DE7, 0xA9, 0xD6, 0x2A, 0xD4, 0x08, 0x3E, 0x0B, 0x9D);

// Tool flags.
enum : DWORD {
    TF_CHECKED = 0x01,
    TF_PRESSED = 0x02,
    TF_ENABLED = 0x04,
    TF_VISIBLE = 0x08,
    TF_HOT = 0x80,
};
// Tool styles; 3 to 7 behave as a button.
enum : int { TOOL_BUTTON = 0, TOOL_CHECK = 1, TOOL_SEPARATOR = 2, TOOL_PLACEHOLDER = 8 };

// The notification codes beside a tool's id in WM_COMMAND's low word.
enum : int { TBN_LAYOUT = 8999, TBN_FONTCHANGED = 8998, TBN_FOCUS = 8997 };

// Slots 7-24 after IUnknown and IDispatch.
class IZkTool : public IDispatch {
public:
    virtual HRESULT get_Caption(BSTR* caption) = 0;
    virtual HRESULT put_Caption(BSTR caption) = 0;
    virtual HRESULT get_Visible(VARIANT_BOOL* visible) = 0;
    virtual HRESULT put_Visible(VARIANT_BOOL visible) = 0;
    virtual HRESULT get_Enabled(VARIANT_BOOL* enabled) = 0;
    virtual HRESULT put_Enabled(VARIANT_BOOL enabled) = 0;
    virtual HRESULT get_Style(SHORT* style) = 0;
    virtual HRESULT put_Style(SHORT style) = 0;
    virtual HRESULT get_Checked(VARIANT_BOOL* checked) = 0;
    virtual HRESULT put_Checked(VARIANT_BOOL checked) = 0;
    virtual HRESULT get_ToolTipText(BSTR* text) = 0;
    virtual HRESULT put_ToolTipText(BSTR text) = 0;
    virtual HRESULT get_ID(SHORT* id) = 0;
    virtual HRESULT put_ID(SHORT id) = 0;
    virtual HRESULT Reserved21() = 0;
    virtual HRESULT Reserved22() = 0;
    virtual HRESULT Reserved23() = 0;
    virtual HRESULT Reserved24() = 0;
};

// Slots 7-12.
class IZkTools : public IDispatch {
public:
    virtual HRESULT get_Item(SHORT index, IZkTool** tool) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT Add(BSTR caption) = 0;
    virtual HRESULT Insert(SHORT index, BSTR caption) = 0;
    virtual HRESULT Reserved11() = 0;
    virtual HRESULT Reserved12() = 0;
};

// Slots 7-13.
class IZkToolBar : public IDispatch {
public:
    virtual HRESULT get_ShowTips(SHORT* show) = 0;
    virtual HRESULT put_ShowTips(SHORT show) = 0;
    virtual HRESULT get_Font(IFontDisp** font) = 0;
    virtual HRESULT put_Font(IFontDisp* font) = 0;
    virtual HRESULT putref_Font(IFontDisp* font) = 0;
    virtual HRESULT Refresh() = 0;
    virtual HRESULT get_Tools(IZkTools** tools) = 0;
};

class FToolBar;

// The error-information face of a toolbar object: yes for its own interface.
class ZkToolbarErrorInfo : public ISupportErrorInfo {
public:
    explicit ZkToolbarErrorInfo(IUnknown* outer, const IID& own) : m_outer(outer), m_own(own) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_outer->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_outer->AddRef(); }
    ULONG Release() override { return m_outer->Release(); }
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override { return riid == m_own ? S_OK : S_FALSE; }

private:
    IUnknown* m_outer;
    const IID& m_own;
};

class CZkTool final : public ComCounted<ZkTypeInfoDispatch<IZkTool>> {
public:
    explicit CZkTool(FToolBar* owner);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;

    HRESULT get_Caption(BSTR* caption) override;
    HRESULT put_Caption(BSTR caption) override;
    HRESULT get_Visible(VARIANT_BOOL* visible) override { return getFlag(TF_VISIBLE, visible); }
    HRESULT put_Visible(VARIANT_BOOL visible) override { return putFlag(TF_VISIBLE, visible); }
    HRESULT get_Enabled(VARIANT_BOOL* enabled) override { return getFlag(TF_ENABLED, enabled); }
    HRESULT put_Enabled(VARIANT_BOOL enabled) override { return putFlag(TF_ENABLED, enabled); }
    HRESULT get_Style(SHORT* style) override;
    HRESULT put_Style(SHORT style) override;
    HRESULT get_Checked(VARIANT_BOOL* checked) override { return getFlag(TF_CHECKED, checked); }
    HRESULT put_Checked(VARIANT_BOOL checked) override { return putFlag(TF_CHECKED, checked); }
    HRESULT get_ToolTipText(BSTR* text) override;
    HRESULT put_ToolTipText(BSTR text) override;
    HRESULT get_ID(SHORT* id) override;
    HRESULT put_ID(SHORT id) override;
    HRESULT Reserved21() override { return E_FAIL; }
    HRESULT Reserved22() override { return E_FAIL; }
    HRESULT Reserved23() override { return E_FAIL; }
    HRESULT Reserved24() override { return E_FAIL; }

    // Measures the caption with the toolbar's font again.
    void Measure();
    // The tool's size: (2, 16) for a separator, else the image part with the caption beside it.
    SIZE ToolSize() const;

    int style = TOOL_BUTTON;
    int showCaption = 1;
    SHORT imageIndex = -1;
    DWORD flags = TF_ENABLED | TF_VISIBLE;
    int id = 0;
    BStr caption;
    BStr toolTipText;
    SIZE textSize{};
    int width = 0;
    int height = 15;
    RECT bounds{};

protected:
    TypeInfoHolder* holder() override;

private:
    ~CZkTool() override = default;
    HRESULT getFlag(DWORD flag, VARIANT_BOOL* out) const;
    HRESULT putFlag(DWORD flag, VARIANT_BOOL value);
    void changed();

    FToolBar* m_owner;
    ZkToolbarErrorInfo m_errorInfo;
};

// The toolbar's tool collection; it lives and dies with its toolbar.
class CZkTools final : public ZkTypeInfoDispatch<IZkTools> {
public:
    explicit CZkTools(FToolBar* owner);
    ~CZkTools() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT get_Item(SHORT index, IZkTool** tool) override;
    HRESULT get_Count(LONG* count) override;
    HRESULT Add(BSTR caption) override;
    HRESULT Insert(SHORT index, BSTR caption) override;
    HRESULT Reserved11() override { return E_FAIL; }
    HRESULT Reserved12() override { return E_FAIL; }

    int count() const { return m_tools.GetSize(); }
    CZkTool* at(int index) const { return m_tools.PtrAt<CZkTool>(index); }
    // The tool's position; -1 when it is not in the collection.
    int indexOf(const CZkTool* tool) const { return m_tools.Find(FPtrArray::Slot(tool)); }
    // Takes over the caller's reference.
    HRESULT append(CZkTool* tool);
    void releaseAll();

protected:
    TypeInfoHolder* holder() override;

private:
    FToolBar* m_owner;
    FPtrArray m_tools;
    ZkToolbarErrorInfo m_errorInfo;
};

// The layout of one tool: its flag 0x08, whether it is a separator, its size and its bounds.
struct ToolCell {
    bool visible = true;
    bool separator = false;
    SIZE size{};
    RECT bounds{};
};
// Lays the cells out in the client rectangle with the inner margins: visible cells side by side,
// each centred vertically in a cell 7 pixels larger than its size, separators from the inner top
// + 2 to the client bottom - 4; hidden cells keep their bounds. Answers the number of leading
// tools that fit completely and are painted.
int LayoutToolCells(const RECT& client, int marginX, int marginY, std::vector<ToolCell>& cells);

class FToolBar : public FWnd, public ComCounted<ZkTypeInfoDispatch<IZkToolBar>>, public IZkFontCallBack {
public:
    static constexpr int kHoverTimerId = 555;
    static constexpr int kHoverMs = 100;

    FToolBar();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;

    HRESULT get_ShowTips(SHORT* show) override;
    HRESULT put_ShowTips(SHORT show) override;
    HRESULT get_Font(IFontDisp** font) override;
    HRESULT put_Font(IFontDisp*) override { return S_OK; }
    HRESULT putref_Font(IFontDisp* font) override;
    HRESULT Refresh() override;
    HRESULT get_Tools(IZkTools** tools) override;

    void OnFontChanged(IZkFont* font) override;

    // Makes the window "ZkQnDFToolbar2", visible, as child `id` of `parent` at `place`.
    QWidget* CreateToolBar(QWidget* parent, const QRect& place, int id);
    // Fills the toolbar from toolbar resource `id` (type 241) and its bitmap; 0 when there is no
    // such resource (nothing changes).
    BOOL LoadToolBar(int id);
    // The same from the resource's bytes (button width, height and count, then the command ids,
    // 16 bits each) and its button strip; 0 when the bytes are cut short.
    BOOL LoadToolBar(const QByteArray& resource, const QImage& strip);
    // Checks or clears the first tool with that id; nothing for an unknown id.
    void SetToolChecked(int id, bool checked);
    // Width 0, height max(29, text height + 14).
    SIZE GetPreferredSize() const;
    void setNotifyWindow(QWidget* window) { m_notifyWindow = window; }
    QWidget* notifyWindow() const { return m_notifyWindow; }
    void setFrameStyle(int style) { m_frameStyle = style; }
    int frameStyle() const { return m_frameStyle; }
    void setMaskColor(COLORREF color) { m_maskColor = color; }
    void setBackColor(OLE_COLOR color) { m_backColor = color; }

    void Layout();
    int HitTest(int x, int y) const;
    // Paints the whole toolbar into an image of the client size (the window's picture).
    QImage Render();
    CZkTools& tools() { return m_tools; }
    int visibleCount() const { return m_visibleCount; }
    int controlId() const { return m_controlId; }
    SIZE buttonSize() const { return SIZE{m_buttonWidth, m_buttonHeight}; }
    const std::vector<QImage>& images() const { return m_images; }
    CZkFont* font() const { return m_font; }
    bool inPress() const { return m_inPress != 0; }
    QTimer* hoverTimer() const { return m_hoverTimer; }

    // The hot toolbar of the process and its hot tool (-1 = none).
    static FToolBar* hotToolBar();
    static int hotIndex();

    bool WindowProc(QObject* target, QEvent* event) override;
    // A tick of timer 555: with the pointer outside the window the hot tool goes.
    void OnHoverTimer();
    // Invalidates one tool's cell (grown by a pixel at the right and bottom).
    void InvalidateTool(int index);
    // Measures every caption again (after a font change).
    void MeasureAll();
    // The font captions are measured and drawn with.
    QFont captionFont() const;

protected:
    ~FToolBar() override;
    TypeInfoHolder* holder() override;
    // A second press at the same point within the double-click time; nothing here.
    virtual void OnDoubleClick(int, int) {}

private:
    void notify(WPARAM wParam, LPARAM lParam);
    void hotTrack(int x, int y);
    void pressStart(int x, int y);
    void pressMove(int x, int y);
    void pressEnd(int x, int y, bool completed);
    void drawTool(QPainter& p, CZkTool* tool, const RECT& cell);
    static void clearHot();

    CZkTools m_tools;
    int m_frameStyle = 1;
    COLORREF m_maskColor = 0xC0C0C0;
    OLE_COLOR m_backColor = 0x8000000F;
    SHORT m_showTips = -1;
    CZkFont* m_font = nullptr;
    quint32 m_lastClickTick = 0;
    int m_lastClickX = 0;
    int m_lastClickY = 0;
    int m_inPress = 0;
    QPointer<QWidget> m_notifyWindow;
    std::vector<QImage> m_images;
    int m_buttonWidth = 23;
    int m_buttonHeight = 23;
    int m_marginX = 3;
    int m_marginY = 3;
    int m_visibleCount = -1;
    int m_controlId = 0;
    CZkTool* m_pressTool = nullptr; // the tool held down, with a reference
    bool m_pressWasChecked = false;
    QTimer* m_hoverTimer = nullptr;
    ZkToolbarErrorInfo m_errorInfo;
};

// At library detach: the shared tooltip window and the process-wide hot state go.
void teardownToolBars();

} // namespace sarvik2
