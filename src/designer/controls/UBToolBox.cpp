/*
 * Builds a property sheet out of toolbox bands: an item becomes a label, an optional check box and
 * one editing tool side by side in a band, tied to an item id by a Row record. A category has to
 * exist before its items, because an item finds its band by caption. Setters and getters look the
 * row up by id and branch on its type, which decides the class behind the tool pointer. Tool
 * events go the other way: the sender is matched to its row and becomes an item-level call on the
 * listener, if one is set.
 */
#include "designer/controls/UBToolBox.h"

#include "designer/controls/Buttons.h"
#include "designer/controls/Combobox2.h"
#include "designer/controls/Textbox.h"
#include "designer/framework/TextConvert.h"
#include "designer/framework/Utilities.h"
#include "designer/pages/DesignerSettings.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sarvik2 {

namespace {

constexpr UINT kStringFalse = 4002;
constexpr UINT kStringTrue = 4003;
// The pictures of an editable list's entries, 16 × 16 cells picked by the entries' data: 0 a
// TrueType face, 1 a face of other outlines, 2 a printer's face; the mask is black where a picture
// covers the list.
constexpr UINT kListBitmap = 136;
constexpr UINT kListMask = 137;

// Valid only for UBT_BOOL, UBT_LIST and UBT_EDITLIST rows, whose tool AddItem creates as a
// ZkCombobox2. The cast is unchecked, so the row's type has to be tested first.
ZkCombobox2* combo(ILightTool* tool)
{
    return static_cast<ZkCombobox2*>(tool);
}

} // namespace

ZkUBToolBox::ZkUBToolBox() = default;

ZkUBToolBox::~ZkUBToolBox()
{
    RemoveAllItems();
}

// Frees the record and whatever its VARIANT holds, such as a copied string. The tools are left
// alone because their band has them.
void ZkUBToolBox::freeRow(Row* row)
{
    VariantClear(&row->value);
    delete row;
}

HRESULT ZkUBToolBox::AddCategory(const char* caption, BOOL expanded)
{
    auto* band = new ZkCategory(m_nextBand++, this);
    band->SetText(caption);
    band->setBandFont(boldFont());
    band->setExpanded(expanded);
    if (!AddBand(band)) {
        delete band;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

ZkCategory* ZkUBToolBox::bandByCaption(const char* caption) const
{
    for (int i = 0; i < bandCount(); ++i) {
        ZkCategory* b = band(i);
        const char* text = b->GetText();
        if (caption && text && std::strcmp(caption, text) == 0)
            return b;
    }
    return nullptr;
}

// Fails with E_FAIL if no band has the caption. The row takes the window's width at the time of
// the call, or the label width plus 120 while there is no window; value is copied.
HRESULT ZkUBToolBox::AddItem(const char* bandCaption, short id, const char* caption, int type, const VARIANT* value)
{
    QWidget* w = hWnd();
    const int width = w ? w->width() : m_labelWidth + 120;
    // -1 means not measured yet. The height is taken once and then kept, so that rows added later
    // line up: a 13 pixel font gives rows of 21.
    if (m_rowHeight == -1) {
        const QFont measured = font() ? *font() : (w ? w->font() : QApplication::font());
        m_rowHeight = QFontMetrics(measured).height() + 8;
    }
    ZkCategory* band = bandByCaption(bandCaption);
    if (!band)
        return E_FAIL;
    const WORD wid = WORD(id);
    // The band's tools are counted to find the next free line: three per row with check boxes, two
    // without. With no check boxes and 4 tools present, 4 / 2 = 2, so this row starts at twice the
    // row height.
    const int y = (band->childCount() / (m_checkBoxes ? 3 : 2)) * m_rowHeight;
    const int bottom = y + m_rowHeight;
    // Once AddChild accepts the tool the band has it; a refused tool is deleted here, so the
    // callers just return.
    const auto adopt = [&](ILightTool* tool, const RECT& r) {
        tool->layoutRect() = r;
        if (!band->AddChild(tool)) {
            delete tool;
            return false;
        }
        return true;
    };
    int x = 0;
    ZkCheckbox* check = nullptr;
    if (m_checkBoxes) {
        // The tools of a row share the item id, moved apart by fixed offsets in WORD arithmetic:
        // item 5 has control 5, check box 0x4005 and label 0x8005. Ids from 0 to 0x3FFF keep the
        // three ranges apart.
        check = new ZkCheckbox(WORD(wid + 0x4000), this);
        if (!adopt(check, makeRect(0, y, kCheckWidth, bottom)))
            return E_OUTOFMEMORY;
        x = kCheckWidth;
    }
    auto* label = new ZkLabel(WORD(wid - 0x8000), this, 0);
    label->SetText(caption);
    if (!adopt(label, makeRect(x, y, x + m_labelWidth, bottom)))
        return E_OUTOFMEMORY;
    x += m_labelWidth;
    const RECT place = makeRect(x, y, width, bottom);
    ILightTool* control = nullptr;
    RECT at = place;
    switch (type) {
    case UBT_TEXT:
        control = new ZkTextbox(wid, this);
        break;
    case UBT_COLOR: {
        auto* button = new ZkColorDropDownButton(wid, this, 0);
        button->setComboLook(1);
        control = button;
        break;
    }
    case UBT_BOOL: {
        auto* list = new ZkCombobox2(wid, this);
        // True goes in first, so index 0 means true and index 1 false; SetItemValue and
        // GetItemValue negate to translate.
        BStr yes = BStr::attach(LoadTextBstr(kStringTrue));
        BStr no = BStr::attach(LoadTextBstr(kStringFalse));
        list->AddString(yes.get(), 0);
        list->AddString(no.get(), 0);
        control = list;
        break;
    }
    case UBT_LIST:
        control = new ZkCombobox2(wid, this);
        break;
    case UBT_BUTTON: {
        auto* button = new ZkButton(wid, this, 0);
        button->SetText("...");
        at = makeRect(width - kButtonWidth, y, width, bottom);
        control = button;
        break;
    }
    case UBT_EDITLIST: {
        auto* list = new ZkCombobox2(wid, this);
        list->setEditable(true);
        control = list;
        break;
    }
    default:
        return S_OK;
    }
    if (!adopt(control, at))
        return E_OUTOFMEMORY;
    auto* row = new Row;
    row->id = wid;
    row->type = type;
    row->label = label;
    row->control = control;
    row->check = check;
    VariantInit(&row->value);
    if (value)
        VariantCopy(&row->value, value);
    if (FAILED(m_rows.SetAtGrow(m_rows.GetSize(), reinterpret_cast<FPtrArray::Slot>(row)))) {
        freeRow(row);
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void ZkUBToolBox::RemoveAllItems()
{
    // Rows go before the bands because they point at tools placed in the bands, and must not
    // outlast them.
    for (int i = 0; i < m_rows.GetSize(); ++i)
        freeRow(m_rows.PtrAt<Row>(i));
    m_rows.SetSize(0);
    RemoveAllBands();
}

void ZkUBToolBox::Redraw()
{
    InvalidateRect(nullptr, TRUE);
}

// Linear search, so the first of two rows with the same id wins. Ids are stored as WORD, so the
// argument is converted too: -1 is looked for as 0xFFFF.
ZkUBToolBox::Row* ZkUBToolBox::FindRow(short id) const
{
    for (int i = 0; i < m_rows.GetSize(); ++i) {
        Row* r = m_rows.PtrAt<Row>(i);
        if (r->id == WORD(id))
            return r;
    }
    return nullptr;
}

BOOL ZkUBToolBox::itemChecked(short id) const
{
    Row* row = FindRow(id);
    return row && row->check ? row->check->m_checked : 0;
}

void ZkUBToolBox::SetItemCheck(short id, BOOL checked)
{
    Row* row = FindRow(id);
    if (!row || !row->check)
        return;
    row->check->m_checked = checked;
    row->check->Invalidate();
}

void ZkUBToolBox::SetItemText(short id, const char* text)
{
    Row* row = FindRow(id);
    if (row && (row->type == UBT_TEXT || row->type == UBT_LIST || row->type == UBT_EDITLIST))
        row->control->SetText(text);
}

void ZkUBToolBox::SetItemTextW(short id, const wchar_t* text)
{
    const QString s = text ? QString::fromWCharArray(text) : QString();
    SetItemText(id, toToolText(s).constData());
}

void ZkUBToolBox::SetItemValue(short id, int value)
{
    Row* row = FindRow(id);
    if (!row)
        return;
    switch (row->type) {
    case UBT_TEXT:
        row->control->SetText(QByteArray::number(value).constData());
        break;
    case UBT_BOOL:
        combo(row->control)->SetCurSel(!value);
        break;
    case UBT_LIST:
    case UBT_EDITLIST:
        combo(row->control)->SetCurSel(value);
        break;
    default:
        break;
    }
}

// size is in ten-thousandths of a point: 82500 gives (82500 + 2500) / 5000 = 17 halves, shown as
// 8.5, and 120000 gives 24, shown as 12. The 64-bit sum cannot wrap for a size near the top of
// unsigned.
void ZkUBToolBox::SetItemPoints(short id, unsigned size)
{
    // Half points, rounded half up.
    const auto halves = static_cast<unsigned long long>((std::uint64_t(size) + 2500) / 5000);
    char text[32];
    if (halves % 2)
        std::snprintf(text, sizeof text, "%.1f", double(halves) * 0.5);
    else
        std::snprintf(text, sizeof text, "%llu", halves / 2);
    SetItemText(id, text);
}

// The way back for text and list rows: "8.25" becomes 82500 and then 85000, the nearest half
// point. Text that does not start with a number reads as 0 and still returns S_OK.
HRESULT ZkUBToolBox::GetItemPoints(short id, CY* size)
{
    Row* row = FindRow(id);
    if (!row || (row->type != UBT_TEXT && row->type != UBT_LIST) || !size)
        return E_FAIL;
    const char* text = row->control->GetText();
    const double points = text ? std::atof(text) : 0.0;
    const double units = std::floor((std::floor(points * 10000.0) + 2500.0) / 5000.0) * 5000.0;
    size->s.Lo = ULONG(LONG(units));
    size->s.Hi = 0;
    return S_OK;
}

void ZkUBToolBox::SetItemColor(short id, COLORREF color)
{
    Row* row = FindRow(id);
    if (row && row->type == UBT_COLOR)
        static_cast<ZkColorDropDownButton*>(row->control)->SetColor(color);
}

// The string resource holds name;number pairs: "Solid;0;Dash;1" makes two entries with data 0 and
// 1. A last name without a number is dropped by the loop's bound. The old entries are cleared only
// after the string has loaded, so a failure keeps them.
HRESULT ZkUBToolBox::LoadItemList(short id, UINT stringId)
{
    Row* row = FindRow(id);
    if (!row || row->type != UBT_LIST)
        return E_FAIL;
    QByteArray text;
    if (!LoadAnsiString(stringId, 1024, &text))
        return E_FAIL;
    ZkCombobox2* list = combo(row->control);
    list->ResetContent();
    const QList<QByteArray> tokens = text.split(';');
    for (int i = 0; i + 1 < tokens.size(); i += 2) {
        const QString name = fromAnsi(tokens[i].constData());
        list->AddString(reinterpret_cast<const OLECHAR*>(name.utf16()), std::atoi(tokens[i + 1].constData()));
    }
    return S_OK;
}

int ZkUBToolBox::GetItemValue(short id)
{
    Row* row = FindRow(id);
    if (!row)
        return int(E_FAIL);
    switch (row->type) {
    case UBT_TEXT: {
        const char* text = row->control->GetText();
        return text ? std::atoi(text) : 0;
    }
    case UBT_COLOR:
        return int(static_cast<ZkColorDropDownButton*>(row->control)->GetColor());
    case UBT_BOOL:
        return !combo(row->control)->GetCurSel();
    case UBT_LIST:
    case UBT_EDITLIST:
        return combo(row->control)->GetCurSel();
    default:
        return 0;
    }
}

// The caller frees the BSTR. An unknown id leaves *text as it was.
void ZkUBToolBox::GetItemText(short id, BSTR* text)
{
    Row* row = FindRow(id);
    if (!row || !text)
        return;
    switch (row->type) {
    case UBT_TEXT: {
        const char* t = row->control->GetText();
        *text = t ? bstrFromQString(fromToolText(t)) : nullptr;
        break;
    }
    case UBT_LIST:
    case UBT_EDITLIST: {
        const char* t = row->control->GetText();
        *text = bstrFromQString(t ? fromToolText(t) : QStringLiteral(""));
        break;
    }
    default:
        *text = nullptr;
        break;
    }
}

// Gets the entries of an editable list from the listener when it drops down. A list that already
// has entries is refilled only if CanRefillList agrees; an empty one is filled without asking.
void ZkUBToolBox::FillItemList(Row* row)
{
    if (!row || !m_events)
        return;
    ZkCombobox2* list = combo(row->control);
    if (list->GetCount() > 0 && !m_events->CanRefillList())
        return;
    FPtrArray texts, data;
    m_events->GetItemList(&texts, &data);
    list->ResetContent();
    if (data.GetSize() > 0)
        list->SetBitmaps(kListBitmap, kListMask);
    else
        list->SetBitmaps(0, 0);
    for (int i = 0; i < texts.GetSize(); ++i) {
        auto text = reinterpret_cast<BSTR>(texts.GetAt(i));
        list->AddString(text, i < data.GetSize() ? int(data.GetAt(i)) : 0);
        SysFreeString(text);
    }
    texts.SetSize(0);
    data.SetSize(0);
}

// A check box event ends here after OnItemCheck, while events of editing tools and of tools
// without a row go on to ZkToolBox, whether or not there is a listener.
void ZkUBToolBox::OnToolEvent(ILightTool* tool, int code, int value, int extra)
{
    for (int i = 0; i < m_rows.GetSize(); ++i) {
        Row* row = m_rows.PtrAt<Row>(i);
        if (row->check == tool) {
            if (m_events)
                m_events->OnItemCheck(short(row->id), row->check->m_checked);
            return;
        }
        if (row->control != tool)
            continue;
        const short id = short(row->id);
        if (m_events) {
            switch (code) {
            case TOOL_CLICKED:
                m_events->OnItemClick(id);
                break;
            case TOOL_SELCHANGE:
                if (row->type == UBT_BOOL || row->type == UBT_LIST || row->type == UBT_EDITLIST)
                    m_events->OnItemChanged(id);
                break;
            case TOOL_DROPDOWN:
                if (row->type == UBT_EDITLIST)
                    FillItemList(row);
                break;
            // List rows stay silent while text is being typed and report through TOOL_SELCHANGE or
            // TOOL_TEXTCOMMIT instead.
            case TOOL_EDITCHANGE:
                if (row->type != UBT_LIST && row->type != UBT_EDITLIST)
                    m_events->OnItemChanged(id);
                break;
            case TOOL_TEXTCOMMIT:
                m_events->OnItemChanged(id);
                break;
            case TOOL_COLORCHOSEN:
                m_events->OnItemChanged(id);
                InvalidateRect(nullptr, FALSE);
                break;
            default:
                break;
            }
        }
        break;
    }
    ZkToolBox::OnToolEvent(tool, code, value, extra);
}

} // namespace sarvik2
