#pragma once

#include "designer/controls/ColorTables.h"
#include "designer/framework/Dialog.h"
#include "designer/framework/Wnd.h"

#include <QImage>

#include <array>

class QLineEdit;
class QSpinBox;

namespace sarvik2 {

// The sample box: the new colour above, the current colour below.
class CColorDisplay : public FWnd {
public:
    CColorDisplay();
    bool WindowProc(QObject* target, QEvent* event) override;
    void setNewColor(COLORREF color);
    void setCurrentColor(COLORREF color);
    COLORREF newColor() const { return m_new; }
    COLORREF currentColor() const { return m_current; }

private:
    COLORREF m_new = 0;
    COLORREF m_current = 0;
};

// The web-safe page: 216 cells, 12 columns by 18 rows.
class CWebSafeColors : public FWnd {
public:
    explicit CWebSafeColors(CColorDisplay* display);
    QWidget* CreatePage(QWidget* parent, const RECT& place);
    bool WindowProc(QObject* target, QEvent* event) override;

    // Selects the entry of exactly that colour, else nothing.
    void SelectColor(COLORREF color);
    int selection() const { return m_selection; }
    // The cell of an entry and the entry under a point (-1 for none).
    RECT CellRect(int entry) const;
    int EntryAt(const POINT& pt) const;

private:
    void layout();
    void select(int entry);

    CColorDisplay* m_display;
    int m_selection = -1;
    int m_cell = 0;
    POINT m_origin;
    bool m_tracking = false;
};

class CCustomColors;

// The hue and saturation field of the custom page.
class CColorSpectrum : public FWnd {
public:
    explicit CColorSpectrum(CCustomColors* page) : m_page(page) { RegisterClass("ZkQnDColorSpectrum"); }
    bool WindowProc(QObject* target, QEvent* event) override;

private:
    CCustomColors* m_page;
    QImage m_image;
};

// The luminosity bar of the custom page.
class CLuminosity : public FWnd {
public:
    explicit CLuminosity(CCustomColors* page) : m_page(page) { RegisterClass("ZkQnDLuminosity"); }
    bool WindowProc(QObject* target, QEvent* event) override;

private:
    CCustomColors* m_page;
};

// The custom page: the spectrum, the luminosity bar and six fields (hue, sat, lum, red, green,
// blue) whose values follow each other.
class CCustomColors : public FWnd {
public:
    enum Field { Red, Green, Blue, Hue, Lum, Sat, FieldCount };
    static constexpr int kEditIds[FieldCount] = {1000, 1001, 1002, 1003, 1004, 1005};
    static constexpr int kUpDownIds[FieldCount] = {107, 109, 110, 101, 105, 103};

    explicit CCustomColors(CColorDisplay* display);
    QWidget* CreatePage(QWidget* parent, const RECT& place);
    bool WindowProc(QObject* target, QEvent* event) override;

    // Takes the colour's red, green and blue and shows all six values.
    void SetColor(COLORREF color);
    QSpinBox* field(Field f) const;
    // The typing part of a field.
    QLineEdit* edit(Field f) const;
    int value(Field f) const { return m_values[f]; }
    COLORREF color() const { return RGB(m_values[Red], m_values[Green], m_values[Blue]); }

    // The spectrum and the luminosity bar set the values by pointer.
    void setHueSaturation(int hue, int saturation);
    void setLuminosity(int luminosity);

private:
    friend class CColorSpectrum;
    friend class CLuminosity;
    // Places the spectrum, the bar and the rows within the page's client rectangle.
    void layoutChildren();
    void onFieldChanged(Field f);
    // Red, green and blue from hue, luminosity and saturation, or the other way.
    void takeHls();
    void takeRgb();
    void showValues();
    void colourChanged();

    CColorDisplay* m_display;
    CColorSpectrum m_spectrum;
    CLuminosity m_luminosity;
    std::array<int, FieldCount> m_values{0, 0, 0, kUndefinedHue, 0, 0};
    std::array<QSpinBox*, FieldCount> m_fields{};
    std::array<QWidget*, FieldCount> m_labels{};
    bool m_updating = false;
};

// The Colors dialog (10019): "Web Safe" and "Custom" pages and the sample box.
class CDlgColors : public FDialog {
public:
    static constexpr int kDialogId = 10019;
    static constexpr int kTabId = 1008;
    static constexpr int kSampleId = 1023;

    CDlgColors();
    ~CDlgColors() override;

    void SetColor(COLORREF color);
    COLORREF color() const { return m_color; }
    void OnOK() override;
    LRESULT DialogProc(unsigned message, WPARAM wParam, LPARAM lParam) override;

    CWebSafeColors& webSafe() { return m_webSafe; }
    CCustomColors& custom() { return m_custom; }
    CColorDisplay& display() { return m_display; }

private:
    void selectTab(int tab);

    CColorDisplay m_display;
    CWebSafeColors m_webSafe;
    CCustomColors m_custom;
    COLORREF m_color = 0;
};

} // namespace sarvik2
