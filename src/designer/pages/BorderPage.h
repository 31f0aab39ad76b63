#pragma once

#include "designer/pages/Border.h"
#include "designer/pages/PropertyPage.h"
#include "designer/toolbars/CustomTools.h"
#include "designer/toolbars/QnToolBar.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>

class QAbstractButton;
class QListWidget;

// The border page: the four sides' line styles and colours and the drop shadow of the selected
// controls' borders. It edits a working border of its own with twelve presets, clicks on the
// edges of a preview, a list of line styles, a colour bar and a shadow box; it loads the first
// control's border and on Apply copies the working border into every selected control's border.
// The colour bar is a band of the separate toolbar control, made through an embedded toolbar
// host; without the control the page works without it and the colour stays black.
namespace sarvik2 {

class CCorvelHost2;
class CBorderPropPage;

// The preset a button writes: a style per side (top, left, right, bottom); 0 in a preset with
// another side set leaves that side as it is, the all-zero preset clears every side.
struct BorderPreset {
    int button;
    int image;
    LONG sides[4];
};
inline constexpr int kBorderPresetCount = 12;
extern const BorderPreset kBorderPresets[kBorderPresetCount];

// The line-style list (list 1016): fourteen items, the styles 0 to 13, drawn from the style strip
// (bitmap 135) in the list's drawing colour; item 0 is the text "None".
class CLineStyleList : public QObject {
    Q_OBJECT
public:
    CLineStyleList(QListWidget* list, QObject* parent);
    QListWidget* list() const { return m_list; }
    const QImage& strip() const { return m_strip; }
    COLORREF drawingColor() const { return m_color; }

private:
    QListWidget* m_list;
    QImage m_strip;
    COLORREF m_color = 0;
};

// A preset button (buttons 1500 to 1511) drawn as a 3-D frame round its 16 x 16 picture.
class CBitmapButton : public QObject {
    Q_OBJECT
public:
    CBitmapButton(QAbstractButton* button, int image, const QImage* strip, QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* m_button;
    int m_image;
    const QImage* m_strip; // the page's, not owned
};

// The preview (child 20000): draws the working border round a sample text; a click on or near an
// edge tells the page which side (WM_COMMAND, notification code = side).
class CBorderPreview : public QWidget {
    Q_OBJECT
public:
    CBorderPreview(CBorderPropPage* page, QWidget* parent);
    // The side whose zone holds the point (0 top, 1 left, 2 right, 3 bottom); -1 for none.
    static int sideAt(const QRect& client, const QPoint& point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CBorderPropPage* m_page;
};

class CBorderPropPage final : public CPropertyPage, public IQnToolBarEvents {
public:
    static IUnknown* create(IUnknown* outer);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // The colour bar's events; only a tool click does anything.
    HRESULT NotifyTool(int id, int tag) override;
    HRESULT NotifyToolAlt(int, int) override { return S_OK; }
    HRESULT NotifyColor(int, COLORREF) override { return S_OK; }
    HRESULT NotifyListIndex(int, int) override { return S_OK; }
    HRESULT NotifyFontSize(CY) override { return S_OK; }
    HRESULT NotifyBand(BSTR, BOOL) override { return S_OK; }
    HRESULT NotifyReset() override { return S_OK; }

    const CBorder* border() const { return m_border; }
    LONG lineStyle() const { return m_lineStyle; }
    COLORREF color() const { return m_color; }
    // The colour bar's drop-down swatch; null without the toolbar control.
    const CColorItem* swatch() const { return m_swatch; }
    CCorvelHost2* toolbarHost() const { return m_host; }
    const QImage& presetImages() const { return m_presetImages; }
    CBorderPreview* preview() const { return m_preview; }

protected:
    LRESULT PageDialogProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    CBorderPropPage();
    ~CBorderPropPage() override;
    void initialize();
    void buildColorBands();
    void applyPreset(int button);
    void setSide(int side, LONG style);
    void changed();
    void load();
    void apply();
    void destroyColorBar();

    CLineStyleList* m_lineStyles = nullptr;
    CCorvelHost2* m_host = nullptr;
    CColorItem* m_swatch = nullptr;
    QPointer<QWidget> m_holder;
    QPointer<CBorderPreview> m_preview;
    QImage m_presetImages;
    CBorder* m_border = nullptr;
    LONG m_lineStyle = 1;
    COLORREF m_color = 0;
    COLORREF m_faceColor = 0;
    COLORREF m_textColor = 0;
};

} // namespace sarvik2
