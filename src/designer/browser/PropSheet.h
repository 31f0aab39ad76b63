#pragma once

#include "designer/browser/PropEditors.h"
#include "designer/browser/PropGrid.h"
#include "designer/browser/PropGridTarget.h"
#include "designer/browser/PropNode.h"
#include "designer/controls/LightTool.h"
#include "designer/framework/Wnd.h"
#include "platform/com/Color.h"
#include "platform/com/Connection.h"

#include <QImage>
#include <QPointer>
#include <QScrollBar>

#include <vector>

class QKeyEvent;
class QMouseEvent;

// The property list: a scrolling two-column list with a gutter of expand/collapse glyphs, a name
// column and a value column split by a draggable splitter. It flattens a tree of rows into the
// rows it shows, alphabetically or under category headings, and hosts each row's in-place editor.
namespace sarvik2 {

// The list's colours from the button face and the window colour: the gutter is the face lightened
// by up to 33 (as far as its brightest channel allows), the name column the window colour darkened
// by up to 8 (no more than the gutter's darkest channel).
struct PropSheetColors {
    COLORREF gutter;
    COLORREF nameColumn;
};
PropSheetColors PropSheetColorsFor(COLORREF buttonFace, COLORREF window);
// The name column's width for a client width, until the splitter is dragged.
int PropSheetNameWidth(int clientWidth);
// The first row shown at the end of the list: visible rows - rows per page, at least 0.
int PropSheetLastTopRow(int visibleCount, int rowsPerPage);
// The row Page Down selects: selection + page, held to the last top row; where that would not
// move the selection down, held to the last row instead.
int PropSheetPageDown(int selection, int page, int lastTopRow, int visibleCount);

// Virtual key codes the list acts on.
enum : int {
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_LEFT = 0x25,
    VK_RIGHT = 0x27,
    VK_DELETE = 0x2E,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_F4 = 0x73,
};

class CPropSheet : public IToolHost,
                   public FWnd,
                   public IPropNodesNotify,
                   public IPropertyNotifySink,
                   public IPropEditorSite,
                   public IPropList {
public:
    static constexpr int kGutter = 14;
    static constexpr int kIndent = 16;
    static constexpr int kListId = 201;
    static constexpr UINT kGlyphBitmap = 108;

    // One count of the sink, the creator's.
    CPropSheet();

    // Makes the list window, a visible child `id` of `parent` at `place`.
    QWidget* CreateList(QWidget* parent, const QRect& place, int id = kListId);

    // IToolHost
    COLORREF GetSysColor(int index) override;
    BOOL InvalidateRect(const RECT* r, BOOL erase) override;
    void Relayout() override;
    QWidget* GetHwnd() override { return hWnd(); }
    void SetFocusTool(ILightTool* tool, ILightTool* container, int index) override;
    void OnToolEvent(ILightTool* tool, int code, int value, int extra) override;
    void DrawImage(HDC, const RECT*, int, int) override {}
    void GetImageSize(SIZE* size, int) override { *size = SIZE{0, 0}; }

    // IPropNodesNotify
    void OnNodesChanged() override;
    void OnNodeChanged(IPropNode* node) override;

    // IPropertyNotifySink: its count keeps the list alive.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_sinkCount; }
    ULONG Release() override;
    HRESULT OnChanged(DISPID dispId) override;
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }

    // IPropEditorSite
    IToolHost* editorHost() override { return this; }
    IPropSheetTarget* editorOwner() override { return m_owner; }
    int rowCount() override { return int(m_all.size()); }
    CPropNode* rowAt(int index) override;
    void listKey(int virtualKey, bool shift) override;
    void rebuildSelecting(CPropNode* row) override;

    bool WindowProc(QObject* target, QEvent* event) override;

    // IPropList: what the grid uses.
    QWidget* ListWindow() override { return hWnd(); }
    void SetListFont(HFONT font) override { SetFont(font); }
    void SetOwner(IPropSheetTarget* owner) override { m_owner = owner; }
    void SetCategorised(bool categorised) override;
    bool Categorised() override { return m_categorised; }
    void SetSorted(bool sorted) override;
    void Clear() override;
    IPropertyNotifySink* NotifySink() override { return this; }
    CPropNodes* Root() override { return m_root; }
    void RowsChanged() override { OnNodesChanged(); }
    void ActivateEditor() override;
    // A key message offered to the selected row's value tool: S_OK when it took it, else E_FAIL.
    HRESULT TranslateAccelerator(QKeyEvent* event) override;
    bool Editing() override { return focusTool() != nullptr; }
    void EndEdit() override { SetFocusTool(nullptr, nullptr, -1); }
    // The grid's count goes; the window keeps the list until it is destroyed.
    void ReleaseList() override { Release(); }

    void SetFont(const HFONT& font);
    // Paints the list into the context (the client area from its top left).
    void Paint(HDC dc);

    // Rebuilds the rows from the root collection; without keepExpansion every row is collapsed.
    HRESULT Rebuild(bool keepExpansion);
    void Select(int index);
    void MakeVisible(int index);
    void Expand(int index, bool expand);
    // Scrolls to make `top` the first row shown (held to 0 .. last top row).
    void ScrollTo(int top);
    // One notch of the wheel: up when `delta` / 120 is above 0.
    void Wheel(int delta);
    // A key of the list (virtual key code); true when it acted.
    bool KeyDown(int virtualKey, bool shift);
    // The whole list as painted now.
    QImage Render();

    CPropNodes* root() const { return m_root; }
    int visibleCount() const { return int(m_visible.size()); }
    CPropNode* visibleRow(int index) const;
    int visibleDepth(int index) const;
    int selection() const { return m_selection; }
    int topRow() const { return m_topRow; }
    int lastTopRow() const { return m_lastTopRow; }
    int rowHeight() const { return m_rowHeight; }
    int rowsPerPage() const;
    int nameWidth() const { return m_nameWidth; }
    int keptWidth() const { return m_keptWidth; }
    // -1 switches the splitter off.
    void setKeptWidth(int width) { m_keptWidth = width; }
    bool dragged() const { return m_dragged; }
    bool categorised() const { return m_categorised; }
    bool sorted() const { return m_sorted; }
    int clientWidth() const;
    int clientHeight() const;
    QScrollBar* scrollBar() const { return m_scrollBar; }
    const HFONT& normalFont() const { return m_font; }
    const HFONT& boldFont() const { return m_boldFont; }
    // The visible row under a client point's y, -1 when none.
    int RowFromY(int y) const;

private:
    ~CPropSheet() override;
    struct Row {
        CPropNode* node;
        int depth;
        int all; // index in the all-rows array
    };
    void releaseRows();
    void releaseEditors();
    void computeVisible();
    void setScrollRange();
    void onResize();
    void invalidateRow(int index);
    UIProxy* editorOfVisible(int index);
    void mouseDown(QMouseEvent* event, bool doubleClick);
    void beginDrag(int x);
    void dragTo(int x);
    void endDrag(bool keep);
    void leaveGrid(bool back);
    int buttonWidth();
    bool acceptsFocus(LONG baseType) const;

    bool m_categorised = false;
    CPropNodes* m_root = nullptr;
    CPropNodes* m_headings = nullptr;
    std::vector<Row> m_all;
    std::vector<Row> m_visible;
    std::vector<QString> m_collapsedHeadings;
    bool m_windowAlive = false;
    QImage m_glyphs108;
    HFONT m_font;
    HFONT m_boldFont;
    int m_textHeight = 0;
    int m_rowHeight = 1;
    int m_topRow = 0;
    int m_lastTopRow = 0;
    int m_keptWidth = 0;
    int m_nameWidth = 0;
    bool m_dragged = false;
    int m_selection = -1;
    IPropSheetTarget* m_owner = nullptr;
    bool m_sorted = true;
    OLE_COLOR m_textOleColor = 0x80000012;
    bool m_busy = false;
    int m_buttonWidth = 0;
    ULONG m_sinkCount = 1;
    // A child of the list window: it goes with the window, while the list may live on.
    QPointer<QScrollBar> m_scrollBar;
    bool m_barShown = false;
    // The splitter drag: start point and width, and whether one is under way.
    bool m_dragging = false;
    int m_dragX0 = 0;
    int m_dragW0 = 0;
};

} // namespace sarvik2
