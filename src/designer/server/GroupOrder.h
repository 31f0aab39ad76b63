#pragma once

#include "designer/framework/Dialog.h"
#include "designer/framework/FPtrArray.h"
#include "designer/framework/Geometry.h"
#include "designer/framework/Wnd.h"
#include "platform/com/BStr.h"

#include <QFont>
#include <QPoint>
#include <QPointer>

#include <functional>

class QScrollBar;
class QTimer;

// The Group Order dialog: the report's group headers as a staircase of boxes that the person
// reorders by dragging; OK renumbers the group headers and footers of the report so that the new
// nesting takes effect.
namespace sarvik2 {

class IQnReport;
class IQnSection;

// --- The arithmetic of the group list, without windows.

inline constexpr int kGroupStepX = 12;
inline constexpr int kGroupMargin = 8;

// The box of item `index` whose name is `textWidth` wide (content coordinates).
RECT GroupBoxRect(int index, int textWidth, int rowHeight);
// The item a box dragged from (itemTop, pressY) to cursorY lands on, in 0..count - 1 (−1 without
// items); y values in screen coordinates, itemTop in content coordinates, scrolled: how far the
// list has scrolled down since the press.
int GroupDropTarget(int rowHeight, int itemTop, int scrolled, int cursorY, int pressY, int count);

// Which scroll bars a list of `content` size needs in an `area` (the client area without bars),
// and the client size they leave.
struct GroupScrollBars {
    bool vertical = false;
    bool horizontal = false;
    SIZE client;
};
GroupScrollBars GroupScrollBarsFor(SIZE area, SIZE content, int barWidth, int barHeight);

// The scroll request codes of a scroll bar.
enum : int {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};
// The position a scroll request leads to, within 0..maximum.
int GroupScrollPosition(int code, int position, int line, int page, int maximum, int thumb);

// Auto-scroll while a box is dragged outside the list: the directions (+1 below or right, −1 above
// or left, 0 none), the distance outside and the delay between lines.
struct GroupAutoScroll {
    bool on = false;
    int dx = 0;
    int dy = 0;
    int distance = 0;
    int delay = 0;
};
// cursor and window in screen coordinates; scroll positions of the list.
GroupAutoScroll GroupAutoScrollFor(POINT cursor, const RECT& window, int horizontalScroll, int verticalScroll);
int GroupAutoScrollDelay(int distance);

// --- Anchors

// Binds an edge or dimension of child windows to one of reference windows, applied in the order
// they were added.
class FAnchorLayout {
public:
    enum Side : int { Left = 0, Right = 1, Top = 2, Bottom = 3, Width = 4, Height = 5 };

    FAnchorLayout() = default;
    ~FAnchorLayout();
    FAnchorLayout(const FAnchorLayout&) = delete;
    FAnchorLayout& operator=(const FAnchorLayout&) = delete;

    void Add(QWidget* child, int childSide, QWidget* reference, int referenceSide, int offset, BOOL stretch);
    void Apply();
    int GetSize() const { return m_anchors.GetSize(); }

    // The value a reference side gives (its rectangle in screen coordinates: the client area when
    // the child lies inside it).
    static LONG ReferenceValue(const RECT& reference, int referenceSide, int offset);
    // The child's rectangle with that side set to value: the side alone (stretch) or the whole
    // child moved; a width or height sets the right or bottom edge from the left or top.
    static RECT Place(const RECT& child, int childSide, LONG value, BOOL stretch);

private:
    FPtrArray m_anchors;
};

// --- Windows

struct GroupItem {
    BSTR name = nullptr;
    RECT box;
    int loadIndex = 0;
    IQnSection* header = nullptr;
    IQnSection* footer = nullptr;
};

class CGroupWin : public FWnd {
public:
    static constexpr int kEdge = 2;
    // The ms clock of the auto-scroll (the tick count); tests set their own.
    using Clock = std::function<qint64()>;

    CGroupWin();
    ~CGroupWin() override;

    BOOL Create(QWidget* parent, const QRect& place, int id);
    void AddItem(const OLECHAR* name);
    void UpdateScrollBars();
    // A scroll request on one bar (vertical or horizontal).
    void OnScroll(bool vertical, int code, int thumb = 0);
    bool WindowProc(QObject* target, QEvent* event) override;

    int GetCount() const { return m_items.GetSize(); }
    GroupItem* Item(int index) const { return m_items.PtrAt<GroupItem>(index); }
    int rowHeight() const { return m_rowHeight; }
    int selected() const { return m_selected; }
    int dropTarget() const { return m_dropTarget; }
    bool dragging() const { return m_dragging; }
    POINT scrollPosition() const { return POINT{m_scrollX, m_scrollY}; }
    bool verticalBarShown() const;
    bool horizontalBarShown() const;
    // The client area (without edge and scroll bars) in the window's coordinates.
    QRect clientRect() const;
    // The item whose box holds a client point; −1 for none.
    int HitTest(const QPoint& client) const;
    const GroupAutoScroll& autoScroll() const { return m_autoScroll; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The drag, step by step (the window's mouse and key events call these; tests may too).
    // Positions in screen coordinates.
    void BeginDrag(int item, const QPoint& screen);
    void DragMove(const QPoint& screen, bool buttonDown);
    // The auto-scroll tick: scrolls when its delay has passed, else waits for the next tick.
    void OnAutoScrollTick(bool buttonDown);
    // Ends the drag however it ended: the dragged item goes to the drop target.
    void EndDrag();

    // The floating copy of the dragged box.
    class CMoveWin : public FWnd {
    public:
        explicit CMoveWin(GroupItem* item, QFont font)
            : m_item(item)
            , m_font(std::move(font))
        {
        }
        bool WindowProc(QObject* target, QEvent* event) override;
        GroupItem* item() const { return m_item; }

    private:
        GroupItem* m_item;
        QFont m_font;
    };
    CMoveWin* moveWin() const { return m_moveWin; }

private:
    void Layout();
    void SetScroll(bool vertical, int position);
    void Paint(QWidget& widget);
    void placeBars();
    void armTick(int milliseconds);
    SIZE contentSize() const;

    FPtrArray m_items;
    QFont m_font;
    int m_rowHeight = 0;
    int m_widest = 0;
    int m_selected = -1;
    int m_dropTarget = -1;
    int m_scrollX = 0;
    int m_scrollY = 0;
    QPointer<QScrollBar> m_vbar;
    QPointer<QScrollBar> m_hbar;
    bool m_settingBars = false;

    bool m_dragging = false;
    QPoint m_press;
    QPoint m_lastCursor;
    int m_pressScrollY = 0;
    bool m_remeasure = false;
    QRect m_pressBox; // the floating box at the press, screen coordinates
    CMoveWin* m_moveWin = nullptr;
    GroupAutoScroll m_autoScroll;
    qint64 m_autoStart = 0;
    QTimer* m_tick = nullptr;
    Clock m_clock;
};

// The status line: a sunken edge, the hint and a size grip.
class CStatusWin : public FWnd {
public:
    bool WindowProc(QObject* target, QEvent* event) override;
};

class CGroupOrder : public FDialog {
public:
    static constexpr int kDialogId = 119;
    static constexpr int kListId = 400;
    static constexpr int kListPlace = 1000;
    static constexpr int kStatusId = 1078;
    static constexpr int kMinWidth = 300;
    static constexpr int kMinHeight = 220;

    // The report is not owned; the caller holds it while the dialog runs.
    explicit CGroupOrder(IQnReport* report);
    ~CGroupOrder() override;

    LRESULT DialogProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    CGroupWin& list() { return m_list; }
    int firstHeader() const { return m_firstHeader; }
    int firstFooter() const { return m_firstFooter; }

private:
    class Sizer;
    void OnInitDialog();
    void LoadGroups();

    IQnReport* m_report;
    CGroupWin m_list;
    CStatusWin m_status;
    SHORT m_firstHeader = -1;
    SHORT m_firstFooter = -1;
    FAnchorLayout m_anchors;
    Sizer* m_sizer = nullptr;
};

} // namespace sarvik2
