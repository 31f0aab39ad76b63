#pragma once

#include "designer/framework/Base.h"
#include "platform/com/Color.h"
#include "toolbarctl/ToolbarInterfaces.h"

// The faces the library draws for tools of the toolbar control: the common base (draws nothing),
// the command pictures with a colour bar under the three colour commands, line-style samples,
// colour swatches and the toolbox pictures; and the routine that fills a band with the toolbox.
namespace sarvik2 {

using toolbarctl::ICustomTool2;
using toolbarctl::ITool;

// The picture table: 71 tool ids, the picture of index k in cell (k mod 16, k div 16) of bitmap 133
// (mask 134). An id that stands twice is found at its first place.
inline constexpr UINT kPictureBitmap = 133;
inline constexpr UINT kPictureMask = 134;
inline constexpr int kPictureCount = 71;
extern const int kPictureIds[kPictureCount];
// The table index of an id; -1 when it is not there.
int PictureIndex(LONG id);

// The toolbox table: tool id and the string of its name; pictures in cells of bitmap 116 (mask 118).
inline constexpr UINT kToolboxBitmap = 116;
inline constexpr UINT kToolboxMask = 118;
struct ToolboxEntry {
    int toolId;
    UINT stringId;
};
inline constexpr int kToolboxCount = 18;
extern const ToolboxEntry kToolboxTools[kToolboxCount];
int ToolboxIndex(LONG id);

class CMyTool2
    : public ComObject<ICustomTool2, toolbarctl::IID_ICustomTool2, toolbarctl::IID_ICustomTool, IID_IDispatch> {
public:
    CMyTool2() = default;

    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    HRESULT Attach(IUnknown* tool) override;
    HRESULT get_Style(LONG* style) override;
    HRESULT Draw(HDC dc, LONG x, LONG y, LONG width, LONG height) override;
    HRESULT GetSize(LONG* width, LONG* height) override;
    HRESULT OnMouseDown() override { return E_NOTIMPL; }
    HRESULT OnMouseUp() override { return E_NOTIMPL; }
    HRESULT OnMouseMove() override { return E_NOTIMPL; }
    HRESULT OnKeyDown() override { return E_NOTIMPL; }
    HRESULT OnKeyUp() override { return E_NOTIMPL; }

protected:
    virtual ~CMyTool2();
    // The attached tool's enabled state and id; false without a tool or its interface.
    bool toolState(bool* enabled, LONG* id, LONG* tag = nullptr) const;

    IUnknown* m_tool = nullptr;
};

class CMyPictureTool2 final : public CMyTool2 {
public:
    HRESULT Draw(HDC dc, LONG x, LONG y, LONG width, LONG height) override;
    // The engine's colours under tools 1009, 1010 and 1011, read at every paint.
    COLORREF* m_backColor = nullptr;
    COLORREF* m_textColor = nullptr;
    COLORREF* m_lineColor = nullptr;
};

class CMyLineTool2 final : public CMyTool2 {
public:
    CMyLineTool2(int penStyle, COLORREF* lineColor) : m_penStyle(penStyle), m_lineColor(lineColor) {}
    HRESULT Draw(HDC dc, LONG x, LONG y, LONG width, LONG height) override;
    HRESULT GetSize(LONG* width, LONG* height) override;

private:
    int m_penStyle;
    COLORREF* m_lineColor;
};

class CColorItem2 final : public CMyTool2 {
public:
    explicit CColorItem2(COLORREF color) : m_color(color) {}
    HRESULT Draw(HDC dc, LONG x, LONG y, LONG width, LONG height) override;
    HRESULT GetSize(LONG* width, LONG* height) override;
    COLORREF color() const { return m_color; }
    // The swatch shows another colour from its next paint on.
    void setColor(COLORREF color) { m_color = color; }

private:
    COLORREF m_color;
};

// The border page's names for the same two tools.
using CMyTool = CMyTool2;
using CColorItem = CColorItem2;

class CMyImageTool2 final : public CMyTool2 {
public:
    HRESULT Draw(HDC dc, LONG x, LONG y, LONG width, LONG height) override;
    HRESULT GetSize(LONG* width, LONG* height) override;
};

// Empties the band's tools and fills them with the toolbox (without the barcode control under a
// Japanese interface), all drawn by one image tool.
HRESULT FillToolboxBand(IUnknown* band);

// The bitmaps are loaded on first use; detach lets them go.
void FreeCustomToolBitmaps();

} // namespace sarvik2
