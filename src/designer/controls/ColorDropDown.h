#pragma once

#include "designer/controls/ColorTables.h"
#include "designer/controls/DropDownWindow.h"
#include "designer/controls/LightTool.h"

namespace sarvik2 {

// The palette drop-down of the colour button: "Default" on top, 54 colour cells, "More Colors..."
// at the bottom (which opens the Colors dialog). A choice becomes the current colour and is
// reported to the host as event 8 with the button as the tool.
class ZkColorDropDown : public ZkDropDownWindow {
public:
    static constexpr int kDefaultEntry = 0;
    static constexpr int kMoreEntry = 55;
    static constexpr int kEntries = 56;

    ZkColorDropDown(IToolHost* host, ILightTool* ownerTool);
    ~ZkColorDropDown() override;

    void GetSize(SIZE* size) override;
    void PaintContent(HDC dc, const RECT* r) override;
    bool WindowProc(QObject* target, QEvent* event) override;

    // The entry under a client point: 0 "Default", 1-54 the cells, 55 "More Colors..."; -1 none.
    int HitTest(const POINT& pt) const;
    // What a release over `entry` chooses (the dialog for "More Colors..."); false for nothing.
    bool Choose(int entry);

    COLORREF color() const { return m_color; }
    void setColor(COLORREF color) { m_color = color; }
    COLORREF defaultColor() const { return m_defaultColor; }
    int pressed() const { return m_pressed; }
    int hot() const { return m_hot; }
    const RECT& hitRect(int entry) const { return m_hit[entry]; }

protected:
    bool takesFocus() const override { return true; }

private:
    SIZE textSize(const char* text) const;
    void frameEntry(HDC dc, const RECT& r, int entry);

    FString m_defaultText;
    FString m_moreText;
    RECT m_hit[kEntries];
    short m_pressed = -1;
    short m_clicked = -1;
    short m_hot = -1;
    bool m_tracking = false;
    COLORREF m_color = 0;
    COLORREF m_defaultColor = 0;
};

} // namespace sarvik2
