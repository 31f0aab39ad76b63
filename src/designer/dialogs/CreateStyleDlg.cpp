/*
 * Asks for a new style's name and the style to base it on, working from the rules of the given
 * style sheet. When the dialog opens, the procedure fills the combo and a parallel list of rules;
 * OK then checks the name and records the chosen index, which baseRule() turns back into a rule. A
 * refused name leaves through RaiseStyleAlert without ending the dialog, so the user can correct
 * it.
 */
#include "designer/dialogs/CreateStyleDlg.h"

#include "designer/framework/Helpers.h"
#include "designer/framework/TextConvert.h"
#include "designer/framework/Wnd.h"
#include "designer/pages/DesignerSettings.h"
#include "designer/server/EngineInterfaces.h"
#include "designer/stylesheet/CStyleSheet.h"
#include "platform/ui/UiServices.h"

#include <QComboBox>
#include <QDialog>

namespace sarvik2 {

namespace {

constexpr UINT kInvalidNameText = 5000;
constexpr LONG kAlertDuplicateName = 14;
constexpr LONG kErrorIcon = 16; // MB_ICONERROR

} // namespace

void RaiseStyleAlert(IQnDesignerSettings* settings, LONG code, UINT textId)
{
    // Held in a local because both branches use the pointer from constData(), which is valid only
    // while the array lives.
    const QByteArray text(LoadText(textId));
    if (settings) {
        settings->RaiseAlert(code, text.constData(), kErrorIcon);
        return;
    }
    ui::Ui().msgBox(fromAnsi(text.constData()), ui::Icon::Critical, ui::Buttons::OK, ui::Answer::None,
                    QStringLiteral("Quillon"));
}

CCreateStyleDlg::CCreateStyleDlg(const CStyleSheet* styleSheet, IQnDesignerSettings* settings)
    : FDialog(kDialogId)
    , m_styleSheet(styleSheet)
    , m_settings(settings)
{
}

CCreateStyleDlg::~CCreateStyleDlg()
{
    // SysFreeString accepts null, so closing without a name is fine. The pointer from name() dies
    // with the dialog.
    SysFreeString(m_name);
}

CStyleSheetRule* CCreateStyleDlg::baseRule() const
{
    // The range check covers -1 (no choice) as well as an index past the list; both give null.
    return m_baseIndex >= 0 && m_baseIndex < int(m_bases.size()) ? m_bases[size_t(m_baseIndex)] : nullptr;
}

bool CCreateStyleDlg::nameTaken(const QString& name) const
{
    SHORT count = 0;
    // Without a sheet or a rule count no name counts as taken, which leaves OnOK only its check
    // for an empty name.
    if (!m_styleSheet || FAILED(m_styleSheet->GetCount(&count)))
        return false;
    for (int i = 0; i < count; ++i) {
        CStyleSheetRule* rule = nullptr;
        if (FAILED(m_styleSheet->GetRule(i, &rule)) || !rule)
            continue;
        BStr existing;
        rule->GetName(&existing);
        // Names are whole texts: two that differ in any character are two names.
        if (existing.get() && existing.toQString().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void CCreateStyleDlg::OnOK()
{
    GetDlgItemBstr(hWnd(), kNameId, &m_name);
    const QString name = bstrToQString(m_name);
    if (name.isEmpty() || nameTaken(name)) {
        RaiseStyleAlert(m_settings, kAlertDuplicateName, kInvalidNameText);
        return;
    }
    // With an empty combo currentIndex() is -1 and m_baseIndex keeps its earlier value, initially
    // -1.
    if (auto* combo = qobject_cast<QComboBox*>(item(kBaseId)); combo && combo->currentIndex() >= 0)
        m_baseIndex = combo->currentIndex();
    EndDialog(IDOK);
}

LRESULT CCreateStyleDlg::DialogProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        CenterWindow(hWnd()->parentWidget(), hWnd());
        m_bases.clear();
        SHORT count = 0;
        auto* combo = qobject_cast<QComboBox*>(item(kBaseId));
        if (m_styleSheet && SUCCEEDED(m_styleSheet->GetCount(&count)) && combo) {
            for (int i = 0; i < count; ++i) {
                CStyleSheetRule* rule = nullptr;
                BStr name;
                // A rule without a readable name gets neither a combo entry nor a place in
                // m_bases, so both keep the same numbering. With three rules of which the second
                // has no name, combo index 1 is m_bases[1], the third rule.
                if (FAILED(m_styleSheet->GetRule(i, &rule)) || !rule || FAILED(rule->GetName(&name)) || !name.get())
                    continue;
                combo->addItem(name.toQString());
                m_bases.push_back(rule);
            }
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        }
    }
    return FDialog::DialogProc(message, wParam, lParam);
}

} // namespace sarvik2
