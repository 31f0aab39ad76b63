/*
 * Edits the named styles of a copied style sheet through a list and a property toolbox, driven by
 * one table of rows. Selecting a style runs each row's show function; an edit comes back through
 * OnItemChanged, which runs the row's store function, and a check box through OnItemCheck, which
 * drops the style's own value. The list holds pointers to the rules of m_styleSheet, so the copy
 * must be made before fillList, and a rule deleted from the sheet must leave the list too. Code
 * that changes the selection calls ShowSelectedStyle itself.
 */
#include "designer/dialogs/PrefStyles.h"

#include "designer/dialogs/CreateStyleDlg.h"
#include "designer/framework/TextConvert.h"
#include "designer/framework/WndMessage.h"
#include "designer/pages/DesignerSettings.h"
#include "designer/pages/FontFamilyList.h"
#include "designer/server/Design.h"
#include "designer/server/EngineInterfaces.h"
#include "designer/server/Module.h"
#include "platform/ui/Faces.h"

#include <QAbstractButton>
#include <QDialog>
#include <QListWidget>

#include <cmath>

namespace sarvik2 {

namespace {

constexpr UINT kSizeList = 4006;
constexpr UINT kHorizontalList = 4004;
constexpr UINT kVerticalList = 4005;
constexpr UINT kCantDeleteText = 5001;
constexpr UINT kConfirmDeleteText = 5002;
constexpr int kLabelWidth = 100;
// GetItemList stores one of these beside each font name, to tell screen fonts from printer fonts.
constexpr int kScreenFontImage = 0;
constexpr int kPrinterFontImage = 2;

// One property row of the page: where it sits, how it shows the style's value, how it stores the
// row's value, and how the style's own setting is told and dropped.
struct StyleRow {
    short id;
    const char* band;
    const char* caption;
    int type;
    UINT listText; // the entries of a drop-down list, 0 for none or filled elsewhere
    void (*show)(CStyleSheetRule& rule, ZkUBToolBox& box, short id);
    // False when the row holds nothing the style can take.
    bool (*store)(CStyleSheetRule& rule, ZkUBToolBox& box, short id);
    BOOL (CStyleSheetRule::*inherited)() const;
    void (CStyleSheetRule::*inherit)();
};

// Values start defined, so a getter that finds nothing (no own value and no base value) leaves
// an empty text, False, black or the first entry, never what the row showed before.
void showFamily(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    BStr family;
    rule.GetFontFamily(&family);
    box.SetItemText(id, toToolText(family.toQString()).constData());
}

void showSize(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    // The list first: emptying it empties the row's text too.
    box.LoadItemList(id, kSizeList);
    float points = 0;
    // The toolbox takes points in ten-thousandths: 8.25 points goes in as 82500. A failed read or
    // a size of 0 leaves the text empty.
    if (SUCCEEDED(rule.GetFontSize(&points)) && points > 0)
        box.SetItemPoints(id, unsigned(double(points) * 10000.0));
    else
        box.SetItemText(id, "");
}

void showBold(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    LONG weight = 0;
    rule.GetFontWeight(&weight);
    // Both 2 and 700 read as bold, while storeBold writes only 2 or 3. Other weights show False.
    box.SetItemValue(id, weight == 2 || weight == 700);
}

void showItalic(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    LONG style = 0;
    rule.GetFontStyle(&style);
    box.SetItemValue(id, style == 1);
}

template <LONG Flag>
void showDecoration(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    LONG decoration = 0;
    rule.GetTextDecoration(&decoration);
    // The flags are bits of one number: 5 holds both 1 and 4, so the Underline and StrikeThrough
    // rows both show True.
    box.SetItemValue(id, (decoration & Flag) != 0);
}

void showTextAlign(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    LONG align = 0;
    rule.GetTextAlign(&align);
    // The codes do not follow the list's order: right is code 2 but entry 2, while center is code
    // 3 but entry 1. Other codes show as left.
    box.SetItemValue(id, align == 2 ? 2 : align == 3 ? 1 : 0);
}

void showVerticalAlign(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    LONG align = 0;
    rule.GetVerticalAlign(&align);
    // 15 is middle and 17 is bottom; 13 and other values show as top.
    box.SetItemValue(id, align == 15 ? 1 : align == 17 ? 2 : 0);
}

void showBackColor(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    COLORREF color = 0;
    rule.GetBackgroundColor(&color);
    box.SetItemColor(id, color);
}

void showForeColor(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    COLORREF color = 0;
    rule.GetColor(&color);
    box.SetItemColor(id, color);
}

bool storeFamily(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    BStr family;
    box.GetItemText(id, &family);
    return SUCCEEDED(rule.SetFontFamily(family.get()));
}

bool storeSize(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    BStr text;
    box.GetItemText(id, &text);
    bool number = false;
    const double typed = text.toQString().trimmed().toDouble(&number);
    if (!number || !(typed > 0))
        return false;
    CY size;
    if (FAILED(box.GetItemPoints(id, &size)))
        return false;
    // The reverse of showSize: 82500 becomes 8.25.
    return SUCCEEDED(rule.SetFontSize(float(double(size.s.Lo) * 0.0001)));
}

bool storeBold(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    return SUCCEEDED(rule.SetFontWeight(box.GetItemValue(id) ? 2 : 3));
}

bool storeItalic(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    return SUCCEEDED(rule.SetFontStyle(box.GetItemValue(id) ? 1 : 0));
}

// Underline and StrikeThrough are two flags of one value: either row stores both.
bool storeDecoration(CStyleSheetRule& rule, ZkUBToolBox& box, short)
{
    // The ids are fixed because the edited row alone is not enough: storing only its flag would
    // clear the other one. With both rows True the value is 1 | 4 = 5. These numbers must stay the
    // ids of Underline and StrikeThrough in kStyleRows.
    const LONG decoration = (box.GetItemValue(5) ? 1 : 0) | (box.GetItemValue(6) ? 4 : 0);
    return SUCCEEDED(rule.SetTextDecoration(decoration));
}

bool storeTextAlign(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    static constexpr LONG codes[] = {1, 3, 2}; // left, center, right
    const int entry = box.GetItemValue(id);
    // The range test must come before the lookup, since the entry indexes the table. Entry 1,
    // center, stores 3. A false result makes OnItemChanged show the style's value again.
    return entry >= 0 && entry < 3 && SUCCEEDED(rule.SetTextAlign(codes[entry]));
}

bool storeVerticalAlign(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    static constexpr LONG codes[] = {13, 15, 17}; // top, middle, bottom
    const int entry = box.GetItemValue(id);
    return entry >= 0 && entry < 3 && SUCCEEDED(rule.SetVerticalAlign(codes[entry]));
}

bool storeBackColor(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    return SUCCEEDED(rule.SetBackgroundColor(OLE_COLOR(box.GetItemValue(id))));
}

bool storeForeColor(CStyleSheetRule& rule, ZkUBToolBox& box, short id)
{
    return SUCCEEDED(rule.SetColor(OLE_COLOR(box.GetItemValue(id))));
}

using SR = CStyleSheetRule;
// Ids must be unique, as rowOf returns the first match. Underline and StrikeThrough share one
// inherited setting, so giving one back to the base gives back both. FontName and FontSize have no
// list text because their entries come from GetItemList and showSize.
const StyleRow kStyleRows[] = {
    {1, "Font", "FontName", UBT_EDITLIST, 0, showFamily, storeFamily, &SR::IsFontFamilyInherited, &SR::InheritFontFamily},
    {2, "Font", "FontSize", UBT_LIST, 0, showSize, storeSize, &SR::IsFontSizeInherited, &SR::InheritFontSize},
    {3, "Font", "Bold", UBT_BOOL, 0, showBold, storeBold, &SR::IsFontWeightInherited, &SR::InheritFontWeight},
    {4, "Font", "Italic", UBT_BOOL, 0, showItalic, storeItalic, &SR::IsFontStyleInherited, &SR::InheritFontStyle},
    {5, "Font", "Underline", UBT_BOOL, 0, showDecoration<1>, storeDecoration, &SR::IsTextDecorationInherited,
     &SR::InheritTextDecoration},
    {6, "Font", "StrikeThrough", UBT_BOOL, 0, showDecoration<4>, storeDecoration, &SR::IsTextDecorationInherited,
     &SR::InheritTextDecoration},
    {7, "Misc", "Horizontal Alignment", UBT_LIST, kHorizontalList, showTextAlign, storeTextAlign,
     &SR::IsTextAlignInherited, &SR::InheritTextAlign},
    {8, "Misc", "Vertical Alignment", UBT_LIST, kVerticalList, showVerticalAlign, storeVerticalAlign,
     &SR::IsVerticalAlignInherited, &SR::InheritVerticalAlign},
    {9, "Colors", "BackColor", UBT_COLOR, 0, showBackColor, storeBackColor, &SR::IsBackgroundColorInherited,
     &SR::InheritBackgroundColor},
    {10, "Colors", "ForeColor", UBT_COLOR, 0, showForeColor, storeForeColor, &SR::IsColorInherited, &SR::InheritColor},
};

const StyleRow* rowOf(short id)
{
    for (const StyleRow& row : kStyleRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Both arrays must stay in step, so a name that cannot be read or stored adds to neither. A stored
// string is not freed here, as the array now carries it; only one that the array refused is freed.
void appendText(FPtrArray* texts, FPtrArray* data, const CFontFamilyList& families, int image)
{
    for (int i = 0; i < families.Count(); ++i) {
        BSTR name = families.DisplayName(i);
        if (!name)
            continue;
        if (FAILED(texts->SetAtGrow(texts->GetSize(), reinterpret_cast<FPtrArray::Slot>(name)))) {
            SysFreeString(name);
            continue;
        }
        data->SetAtGrow(data->GetSize(), FPtrArray::Slot(image));
    }
}

} // namespace

CPrefStyles::CPrefStyles()
    : FDialog(kDialogId)
{
}

CPrefStyles::~CPrefStyles()
{
    if (m_settings)
        m_settings->Release();
    if (m_printer)
        m_printer->Release();
}

void CPrefStyles::SetDesignerSettings(IQnDesignerSettings* settings)
{
    // The new object is referenced before the old one is released; otherwise setting the same
    // object again could destroy it in between.
    if (settings)
        settings->AddRef();
    if (m_settings)
        m_settings->Release();
    m_settings = settings;
}

void CPrefStyles::SetPrinter(IQnPrinter* printer)
{
    // The same order as in SetDesignerSettings, for the same reason.
    if (printer)
        printer->AddRef();
    if (m_printer)
        m_printer->Release();
    m_printer = printer;
}

void CPrefStyles::addRows()
{
    // The bands are added before the rows that name them. ShowSelectedStyle runs this again when
    // the check boxes come or go.
    for (const char* band : {"Font", "Colors", "Misc"})
        m_toolBox.AddCategory(band, TRUE);
    for (const StyleRow& row : kStyleRows) {
        m_toolBox.AddItem(row.band, row.id, row.caption, row.type, nullptr);
        if (row.listText)
            m_toolBox.LoadItemList(row.id, row.listText);
    }
}

// An entry's place need not be its rule's index in the sheet: with a first rule, an unnamed one
// and a third, the third is entry 1 but rule 2. Rules are therefore reached through the entry's
// pointer.
void CPrefStyles::fillList()
{
    m_list.RemoveAllStyles();
    SHORT count = 0;
    if (!m_haveStyleSheet || FAILED(m_styleSheet.GetCount(&count)))
        return;
    for (int i = 0; i < count; ++i) {
        CStyleSheetRule* rule = nullptr;
        BStr name;
        if (FAILED(m_styleSheet.GetRule(i, &rule)) || !rule || FAILED(rule->GetName(&name)) || !name.get())
            continue; // a rule without a name is no style to choose
        m_list.AddStyle(name.get(), rule);
    }
}

CStyleSheetRule* CPrefStyles::selectedRule()
{
    // The result can be null, so every caller tests it before use.
    return m_list.RuleAt(m_list.GetCurSel());
}

void CPrefStyles::showChecks(CStyleSheetRule* rule)
{
    // A checked box means the style has its own value; an unchecked one means the value comes from
    // the base.
    for (const StyleRow& row : kStyleRows)
        m_toolBox.SetItemCheck(row.id, !(rule->*row.inherited)());
}

void CPrefStyles::ShowSelectedStyle()
{
    CStyleSheetRule* rule = selectedRule();
    if (!rule)
        return;
    // Only a style with a base can take a property from it: the built-in first style has no boxes.
    const BOOL checkBoxes = rule->BaseId() != -1;
    // The rows are rebuilt only when the check boxes come or go, as when moving from the first
    // style to one with a base. The rebuild replaces the rows, so it has to come before the loop
    // that fills in their values.
    if (checkBoxes != m_toolBox.checkBoxes()) {
        m_toolBox.RemoveAllItems();
        m_toolBox.setCheckBoxes(checkBoxes);
        addRows();
        m_toolBox.Relayout();
        m_toolBox.Redraw();
    }
    for (const StyleRow& row : kStyleRows)
        row.show(*rule, m_toolBox, row.id);
    showChecks(rule);
}

void CPrefStyles::OnItemChanged(short id)
{
    CStyleSheetRule* rule = selectedRule();
    const StyleRow* row = rowOf(id);
    if (!rule || !row)
        return;
    if (!row->store(*rule, m_toolBox, id)) {
        // What the row holds is no value (a size that is no number): it shows the style's again.
        row->show(*rule, m_toolBox, id);
        return;
    }
    // A stored value is now the style's own, so its box must become checked. All rows are gone
    // over because a decoration edit affects two of them.
    showChecks(rule);
}

int CPrefStyles::OnItemNotify(short)
{
    return 1;
}

void CPrefStyles::OnItemClick(short)
{
}

int CPrefStyles::OnItemCheck(short id, BOOL)
{
    // A box only gives the property back to the base: checked again, it still shows the base's
    // value, and a property becomes the style's own by editing its value.
    CStyleSheetRule* rule = selectedRule();
    const StyleRow* row = rowOf(id);
    if (!rule || !row)
        return 0;
    (rule->*row->inherit)();
    // All rows are shown again: the value is now the base's, and dropping the decoration changes
    // both of its rows.
    ShowSelectedStyle();
    return 0;
}

BOOL CPrefStyles::CanRefillList()
{
    return 1;
}

// Screen families come first, then the printer's if a printer is set and gives a context. Names
// are not compared, so a family found in both is added twice, with different numbers in data.
void CPrefStyles::GetItemList(FPtrArray* texts, FPtrArray* data)
{
    if (!texts || !data)
        return;
    CFontFamilyList screen;
    screen.m_merge = 1;
    screen.Build(nullptr, DEFAULT_CHARSET, FALSE);
    appendText(texts, data, screen, kScreenFontImage);
    HDC dc = nullptr;
    if (m_printer && SUCCEEDED(m_printer->get_hDC(&dc)) && dc) {
        CFontFamilyList printer;
        printer.m_merge = 1;
        printer.Build(dc, ANSI_CHARSET, TRUE);
        appendText(texts, data, printer, kPrinterFontImage);
        // The printer hands out a context of its own for each call; its taker deletes it.
        delete dc;
    }
}

void CPrefStyles::OnNew()
{
    if (!m_haveStyleSheet)
        return;
    CCreateStyleDlg dialog(&m_styleSheet, m_settings);
    if (dialog.DoModal(hWnd()) != IDOK)
        return;
    // A base left unchosen is the first style.
    CStyleSheetRule* base = dialog.baseRule() ? dialog.baseRule() : m_list.RuleAt(0);
    CStyleSheetRule* rule = nullptr;
    // The rule must exist in the sheet before it is listed; if adding it fails, the list stays as
    // it was.
    if (FAILED(m_styleSheet.AddRule(dialog.name(), &rule)) || !rule)
        return;
    // The base is set before the style is shown, because ShowSelectedStyle decides on check boxes
    // by BaseId and properties the rule lacks are taken from the base.
    rule->SetBase(base);
    if (!m_list.AddStyle(dialog.name(), rule))
        return;
    m_list.SetCurSel(m_list.GetCount() - 1);
    ShowSelectedStyle();
}

void CPrefStyles::OnDelete()
{
    const int selection = m_list.GetCurSel();
    CStyleSheetRule* rule = m_list.RuleAt(selection);
    if (!rule)
        return;
    // The first style is refused before the user is asked to confirm. OnNew relies on it as the
    // base of a style made without one.
    if (selection == 0) {
        RaiseStyleAlert(m_settings, zkAlertCantDeleteStyle, kCantDeleteText);
        return;
    }
    if (!ConfirmAction(hWnd(), kConfirmDeleteStyle, kConfirmDeleteText))
        return;
    // The rule is found by itself, not by the entry's place: unnamed rules have no entry.
    SHORT count = 0;
    m_styleSheet.GetCount(&count);
    for (int i = 0; i < count; ++i) {
        CStyleSheetRule* candidate = nullptr;
        if (SUCCEEDED(m_styleSheet.GetRule(i, &candidate)) && candidate == rule) {
            // A failed delete returns with the list untouched, so the entry and its rule stay
            // together.
            if (FAILED(m_styleSheet.DeleteRule(i)))
                return;
            break;
        }
    }
    // The entry still points to the deleted rule, so it must go before a style is shown again.
    m_list.DeleteStyle(selection);
    // Entry 0 cannot be deleted here, so there is still an entry to select.
    m_list.SetCurSel(m_list.GetCount() - 1);
    ShowSelectedStyle();
}

LRESULT CPrefStyles::DialogProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        QDialog* page = hWnd();
        if (japaneseInterface()) {
            // Converts 9 points to pixels: at 96 pixels per inch, 9 * 96 / 72 = 12.
            const int pixels = int(std::lround(9.0 * screenPixelsPerInchY() / 72.0));
            auto font = std::make_shared<QFont>(ui::placedFont(QStringLiteral("ＭＳ Ｐゴシック"), pixels));
            m_listFont = font;
        } else {
            m_listFont = std::make_shared<QFont>(ui::placedFont(QStringLiteral("MS Sans Serif"), 8));
        }
        // The list takes the template's place.
        m_list.SetFont(m_listFont);
        if (QWidget* place = item(kListId)) {
            // The geometry must be read before the placeholder is deleted. The new list takes over
            // its id, by which the WM_COMMAND and owner-draw cases below know it.
            const RECT r = fromQRect(place->geometry());
            delete place;
            m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER, &r, page, kListId);
        }
        if (QWidget* place = item(kToolBoxPlaceId)) {
            if (QWidget* box = m_toolBox.CreateToolBox(page, place->geometry(), kToolBoxId)) {
                m_toolBox.SetFont(m_listFont, FALSE);
                m_toolBox.setEvents(this);
                m_toolBox.setLabelWidth(kLabelWidth);
                // This placeholder is kept, unlike the list's, and the toolbox gets an id of its
                // own and comes next after it in the tab order.
                QWidget::setTabOrder(place, box);
                addRows();
                m_toolBox.Relayout();
                box->show();
            }
        }
        void* sheet = nullptr;
        // Each step runs only if the one before it succeeded, so the flag is true only once the
        // copy is made. fillList and OnNew do nothing while it is false.
        m_haveStyleSheet = m_settings && SUCCEEDED(m_settings->get_StyleSheet(&sheet)) && sheet
                           && SUCCEEDED(m_styleSheet.CopyFrom(static_cast<const CStyleSheet*>(sheet)));
        // Without the report's style sheet there is nothing to list, make or delete.
        for (int id : {kNewId, kDeleteId})
            if (QWidget* button = item(id))
                button->setEnabled(m_haveStyleSheet);
        fillList();
        if (m_list.GetCount() > 0) {
            m_list.SetCurSel(0);
            ShowSelectedStyle();
        }
        break;
    }
    case WM_COMMAND: {
        const int id = int(wParam & 0xFFFF);
        const unsigned code = unsigned(wParam >> 16);
        if (id == kListId && code == LBN_SELCHANGE)
            ShowSelectedStyle();
        else if (id == kNewId && code == BN_CLICKED)
            OnNew();
        else if (id == kDeleteId && code == BN_CLICKED)
            OnDelete();
        break;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
        if (int(wParam) == kListId) {
            LRESULT result = 0;
            // The result of WM_COMPAREITEM is the sort order, so it must be passed on unchanged.
            // Measuring and deleting only report with 1 that the message was handled.
            if (m_list.ReflectOwnerDraw(message, wParam, lParam, &result))
                return message == WM_DRAWITEM || message == WM_COMPAREITEM ? result : 1;
        }
        return 0;
    default:
        break;
    }
    return FDialog::DialogProc(message, wParam, lParam);
}

} // namespace sarvik2
