#pragma once

#include "designer/controls/UBToolBox.h"
#include "designer/dialogs/StyleListWin.h"
#include "designer/framework/Dialog.h"
#include "designer/stylesheet/CStyleSheet.h"

namespace sarvik2 {

class IQnDesignerSettings;
class IQnPrinter;

// Alert codes of the designer settings' alert.
inline constexpr LONG zkQnAlertDuplicateStyleName = 14;
inline constexpr LONG zkAlertCantDeleteStyle = 15;

// The Styles page of the Report Settings dialog: a copy of the report's style sheet, its named
// styles in a list and ten properties of the selected one in a property toolbox; New and Delete.
// The report's own style sheet is never changed: its owner saves the copy on OK.
class CPrefStyles : public FDialog, public IUBToolBoxEvents {
public:
    static constexpr int kDialogId = 217;
    static constexpr int kDeleteId = 4006;
    static constexpr int kNewId = 4007;
    static constexpr int kToolBoxPlaceId = 4004;
    static constexpr int kListId = 4005;
    static constexpr int kToolBoxId = 300;

    CPrefStyles();
    ~CPrefStyles() override;

    // Bound before the window is made; the page keeps a reference to each (null for none).
    void SetDesignerSettings(IQnDesignerSettings* settings);
    void SetPrinter(IQnPrinter* printer);

    LRESULT DialogProc(unsigned message, WPARAM wParam, LPARAM lParam) override;

    void OnItemChanged(short id) override;
    int OnItemNotify(short id) override;
    void OnItemClick(short id) override;
    int OnItemCheck(short id, BOOL checked) override;
    BOOL CanRefillList() override;
    void GetItemList(FPtrArray* texts, FPtrArray* data) override;

    // Shows the rule of the list's selection in the toolbox; nothing without a selection.
    void ShowSelectedStyle();
    void OnNew();
    void OnDelete();

    CStyleSheet& styleSheet() { return m_styleSheet; }
    CStyleListWin& styleList() { return m_list; }
    ZkUBToolBox& toolBox() { return m_toolBox; }
    HFONT listFont() const { return m_listFont; }
    // Whether the page got the report's style sheet to edit.
    bool hasStyleSheet() const { return m_haveStyleSheet; }

private:
    void addRows();
    void fillList();
    CStyleSheetRule* selectedRule();
    void showChecks(CStyleSheetRule* rule);

    ZkUBToolBox m_toolBox;
    CStyleSheet m_styleSheet;
    CStyleListWin m_list;
    HFONT m_listFont;
    IQnDesignerSettings* m_settings = nullptr;
    IQnPrinter* m_printer = nullptr;
    // Without the report's style sheet the page has nothing to edit.
    bool m_haveStyleSheet = false;
};

} // namespace sarvik2
