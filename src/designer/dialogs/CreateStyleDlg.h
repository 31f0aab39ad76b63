#pragma once

#include "designer/framework/Base.h"
#include "designer/framework/Dialog.h"
#include "platform/com/BStr.h"

#include <vector>

namespace sarvik2 {

class CStyleSheet;
class CStyleSheetRule;
class IQnDesignerSettings;

// "Create New Style": a name and the style it is based on. A name that is empty or already taken
// (without regard to case) is refused and the dialog stays open.
class CCreateStyleDlg : public FDialog {
public:
    static constexpr int kDialogId = 133;
    static constexpr int kNameId = 1061;
    static constexpr int kBaseId = 1058;

    // The designer settings (may be null) raise the refusal; the style sheet gives the names.
    CCreateStyleDlg(const CStyleSheet* styleSheet, IQnDesignerSettings* settings);
    ~CCreateStyleDlg() override;

    LRESULT DialogProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    // After OK: the name entered and the chosen base (index among the named styles, -1 for none,
    // and its rule).
    BSTR name() const { return m_name; }
    int baseIndex() const { return m_baseIndex; }
    CStyleSheetRule* baseRule() const;

private:
    bool nameTaken(const QString& name) const;

    const CStyleSheet* m_styleSheet;
    IQnDesignerSettings* m_settings;
    BSTR m_name = nullptr;
    int m_baseIndex = -1;
    std::vector<CStyleSheetRule*> m_bases; // the combo's entries
};

// Shows a refusal of the Styles page: through the designer settings' alert when there are any,
// else in a message box captioned "Quillon".
void RaiseStyleAlert(IQnDesignerSettings* settings, LONG code, UINT textId);

} // namespace sarvik2
