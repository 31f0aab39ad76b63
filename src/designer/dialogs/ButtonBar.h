#pragma once

#include "designer/controls/ImageList.h"
#include "designer/framework/Geometry.h"
#include "designer/framework/Wnd.h"
#include "platform/com/BStr.h"

#include <vector>

// The column of large picture buttons on the left of the Report Settings dialog: one button a
// page, the selected one drawn pressed in, the one under the pointer raised.
namespace sarvik2 {

class ZkButtonBar;
struct PointerLeaveEntry;

class IZkButtonBarEvents {
public:
    // A click chose another button than the selected one; it is the selected one now.
    virtual void OnButtonSelected(ZkButtonBar* bar) = 0;

protected:
    ~IZkButtonBarEvents() = default;
};

class ZkButtonBar : public FWnd {
public:
    static constexpr int kButtonHeight = 80;
    static constexpr int kImageSize = 48;
    static constexpr int kCaptionTop = 56;
    static constexpr int kDefaultId = 0x4000;
    // The buttons' captions are the strings from this one on, their pictures the images 0 ... of
    // LAYOUT 137.
    static constexpr UINT kFirstCaption = 5500;
    static constexpr int kButtonCount = 4;

    ZkButtonBar();
    ~ZkButtonBar() override;

    // Appends a button; E_OUTOFMEMORY when it cannot be kept.
    HRESULT AddItem(const OLECHAR* caption, int image);
    // Makes the window over `rect` of the parent and tells the pointer-leave tracker about it.
    BOOL Create(QWidget* parent, int id, const RECT& rect);
    void SetEvents(IZkButtonBarEvents* sink) { m_sink = sink; }

    // The button at a client point; -1 outside the client area or below the last button. A point
    // inside tells the pointer-leave tracker that the pointer is in.
    int HitTest(const POINT& client);

    // A press, step by step (the window's mouse and key events call these): it starts on a
    // button, follows the pointer (-1 outside every button) and ends, cancelled or not.
    void BeginPress(int button);
    void TrackPress(const POINT& client);
    void EndPress(bool cancelled);
    bool pressing() const { return m_tracking; }
    // Shows another button as the selected one, the sink not told: for a page its owner showed.
    void SetSelected(int button);

    // Paints the bar, as its window shows it, into a device context of the client's size.
    void Paint(HDC dc, const SIZE& client);

    int GetCount() const { return int(m_buttons.size()); }
    QString caption(int index) const;
    int image(int index) const;
    int selected() const { return m_selected; }
    int hot() const { return m_hot; }
    int pressed() const { return m_pressed; }
    PointerLeaveEntry* trackerEntry() const { return m_entry; }

    bool WindowProc(QObject* target, QEvent* event) override;

private:
    class PressKeys;
    struct Button {
        BStr caption;
        int image = 0;
    };
    void setHot(int button);
    void repaint();

    CZkImageListCore m_images;
    std::vector<Button> m_buttons;
    int m_hot = -1;
    int m_selected = 0;
    int m_pressed = -1;
    bool m_tracking = false;
    IZkButtonBarEvents* m_sink = nullptr;
    PointerLeaveEntry* m_entry = nullptr;
    PressKeys* m_keys = nullptr;
};

} // namespace sarvik2
