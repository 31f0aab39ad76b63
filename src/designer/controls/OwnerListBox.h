#pragma once

#include "designer/framework/Wnd.h"
#include "designer/framework/WndMessage.h"
#include "platform/com/BStr.h"
#include "platform/com/Color.h"
#include "designer/framework/Geometry.h"
#include "platform/com/Handles.h"

#include <QImage>

#include <vector>

class QListWidget;

namespace sarvik2 {

// What an owner-drawn list tells its owner when an item is to be drawn, measured or compared.
enum : UINT { ODT_LISTBOX = 2 };
enum : UINT { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : UINT { ODS_SELECTED = 0x01, ODS_DISABLED = 0x04, ODS_FOCUS = 0x10 };
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID; // UINT(-1) for none
    UINT itemAction;
    UINT itemState;
    QWidget* hwndItem;
    HDC hDC;
    RECT rcItem;
    std::uintptr_t itemData;
};
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    std::uintptr_t itemData;
};
struct COMPAREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    QWidget* hwndItem;
    UINT itemID1;
    std::uintptr_t itemData1;
    UINT itemID2;
    std::uintptr_t itemData2;
    DWORD dwLocaleId;
};

// Window styles the library's lists and pop-ups use.
enum : DWORD {
    WS_CHILD = 0x40000000,
    WS_VISIBLE = 0x10000000,
    WS_BORDER = 0x00800000,
    WS_VSCROLL = 0x00200000,
    LBS_MULTIPLESEL = 0x0008,
    LBS_OWNERDRAWFIXED = 0x0010,
    LBS_EXTENDEDSEL = 0x0800,
};
// List notifications to the owner (WM_COMMAND) besides LBN_SELCHANGE: the selection accepted,
// cancelled.
enum : UINT { LBN_ACCEPT = 400, LBN_CANCEL = 401 };
// The private query of drop-down windows and owner-drawn lists: *lParam = 1.
inline constexpr unsigned WM_ZKQUERY = WM_USER + 200;
// Answers the query (true) or leaves any other message alone (false).
bool AnswerQuery(FMessageEvent* message);

// An owner-drawn list that keeps its entries (a text and a data value each) itself, so that it
// can be filled before its window exists; with an image strip every entry shows a 16 × 16 image.
class ZkOwnerListBox : public FWnd {
public:
    struct Entry {
        BSTR text = nullptr;
        int data = 0;
    };

    ZkOwnerListBox();
    ~ZkOwnerListBox() override;

    // Makes the list window, a child of `parent`, filled with the entries and the remembered
    // selection; 0 without a window.
    BOOL Create(DWORD style, const RECT* r, QWidget* parent, UINT id);
    // Destroys the window; the entries stay.
    void DestroyWindow();
    // Sorted lists insert before the first greater text (ordinal; no text goes last).
    BOOL AddString(const OLECHAR* text, int data, int* index = nullptr);
    BOOL DeleteString(int index);
    // Empties the list; the remembered selection stays.
    void ResetContent();
    int GetCount() const { return int(m_entries.size()); }
    int GetCurSel();
    void SetCurSel(int index);
    void SetSel(int index, BOOL select);
    void SetBitmaps(UINT stripId, UINT maskId);
    int GetItemHeight();
    // The width that shows every entry whole: its picture and text as drawn, and a scroll bar
    // when `scrolls`.
    int ContentWidth(bool scrolls) const;
    void SetFont(HFONT font);
    HFONT font() const { return m_font; }
    void SetSorted(bool sorted) { m_sorted = sorted; }
    bool sorted() const { return m_sorted; }
    const Entry* entry(int index) const;
    QString entryText(int index) const;
    UINT controlId() const { return m_id; }
    QListWidget* listWidget() const;

    // The owner passes WM_DRAWITEM, WM_MEASUREITEM, WM_DELETEITEM and WM_COMPAREITEM of this list
    // here; TRUE when the message was one of them.
    BOOL ReflectOwnerDraw(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    bool WindowProc(QObject* target, QEvent* event) override;
    virtual void DrawEntry(HDC dc, const Entry* entry, const RECT* r, BOOL disabled, BOOL focused, BOOL selected);
    virtual void MeasureItem(MEASUREITEMSTRUCT* mis);
    virtual void DrawItem(DRAWITEMSTRUCT* dis);
    virtual int CompareItem(COMPAREITEMSTRUCT* cis);

    // The list window's own mouse and paint work (called by its widget).
    void onButtonUp(const QPoint& at);
    void paintItems(QWidget* viewport, const QRect& area);

private:
    // Tells the owner window WM_COMMAND (id, code); false when the list lost its window meanwhile.
    bool notify(UINT code);
    void measure();

    std::vector<Entry> m_entries;
    HFONT m_font;
    int m_itemHeight = -1;
    int m_fontHeight = 0;
    int m_selection = -1;
    QImage m_strip;
    QImage m_mask;
    bool m_sorted = false;
    UINT m_id = 0;
    bool m_filling = false;
};

} // namespace sarvik2
