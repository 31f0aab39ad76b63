/*
 * Declares the property sheet toolbox, the row types it knows and the listener it reports to. The
 * owner sets the label width, the check boxes and the listener, then adds categories and after
 * them items; from then on it reads and writes the items by id.
 */
#pragma once

#include "designer/controls/Toolbox.h"
#include "platform/com/Variant.h"

namespace sarvik2 {

class ZkLabel;
class ZkCheckbox;

// What the owner of a property toolbox hears.
class IUBToolBoxEvents {
public:
    virtual void OnItemChanged(short id) = 0;
    virtual int OnItemNotify(short id) = 0;
    virtual void OnItemClick(short id) = 0;
    virtual int OnItemCheck(short id, BOOL checked) = 0;
    virtual BOOL CanRefillList() = 0;
    // Texts are BSTRs the toolbox frees; data are image indexes (or the array stays empty).
    virtual void GetItemList(FPtrArray* texts, FPtrArray* data) = 0;

protected:
    // Protected and not virtual: the toolbox keeps a plain pointer to its listener and cannot
    // delete it through this interface.
    ~IUBToolBoxEvents() = default;
};

// The kinds of rows.
enum : int {
    UBT_TEXT = 0,
    UBT_COLOR = 1,
    UBT_BOOL = 2,
    UBT_LIST = 3,
    UBT_BUTTON = 4,
    UBT_EDITLIST = 5,
};

// The toolbox as a property sheet: rows of a caption, an optional check box and one editing tool.
class ZkUBToolBox : public ZkToolBox {
public:
    // Ties one item id to its tools, which sit in a band and are only pointed at here. check stays
    // null when check boxes are off. value has no default; AddItem prepares it with VariantInit.
    struct Row {
        WORD id = 0;
        int type = 0;
        ZkLabel* label = nullptr;
        ILightTool* control = nullptr;
        ZkCheckbox* check = nullptr;
        VARIANT value;
    };
    static constexpr int kCheckWidth = 20;
    static constexpr int kButtonWidth = 30;

    ZkUBToolBox();
    ~ZkUBToolBox() override;

    HRESULT AddCategory(const char* caption, BOOL expanded);
    HRESULT AddItem(const char* bandCaption, short id, const char* caption, int type, const VARIANT* value);
    void RemoveAllItems();
    void Redraw();
    void SetItemCheck(short id, BOOL checked);
    void SetItemText(short id, const char* text);
    void SetItemTextW(short id, const wchar_t* text);
    void SetItemValue(short id, int value);
    void SetItemPoints(short id, unsigned size);
    HRESULT GetItemPoints(short id, CY* size);
    void SetItemColor(short id, COLORREF color);
    HRESULT LoadItemList(short id, UINT stringId);
    int GetItemValue(short id);
    void GetItemText(short id, BSTR* text);
    Row* FindRow(short id) const;
    virtual void FillItemList(Row* row);

    void OnToolEvent(ILightTool* tool, int code, int value, int extra) override;

    void setLabelWidth(int width) { m_labelWidth = width; }
    int labelWidth() const { return m_labelWidth; }
    // Call before the first AddItem: a row's position is worked out from the number of tools per
    // row, which this changes.
    void setCheckBoxes(BOOL on) { m_checkBoxes = on; }
    BOOL checkBoxes() const { return m_checkBoxes; }
    void setEvents(IUBToolBoxEvents* events) { m_events = events; }
    int rowHeight() const { return m_rowHeight; }
    int rowCount() const { return m_rows.GetSize(); }
    // index runs from 0 to rowCount() - 1, in the order the items were added.
    Row* rowAt(int index) const { return m_rows.PtrAt<Row>(index); }
    BOOL itemChecked(short id) const;

private:
    ZkCategory* bandByCaption(const char* caption) const;
    static void freeRow(Row* row);

    WORD m_nextBand = 0;
    // In pixels; -1 until the first AddItem measures the font.
    int m_rowHeight = -1;
    int m_labelWidth = 80;
    FPtrArray m_rows;
    BOOL m_checkBoxes = 0;
    IUBToolBoxEvents* m_events = nullptr;
};

} // namespace sarvik2
