#include "designer/dialogs/PrefPageMargins.h"

#include "designer/dialogs/SettingsPage.h"

#include <QCheckBox>
#include <QComboBox>

namespace sarvik2 {

namespace {

constexpr float kMarginStep = 360.0f;

// The member each field edits, by field id from 300.
float PageSettingsRecord::* const kMembers[5] = {
    &PageSettingsRecord::topMargin,  &PageSettingsRecord::bottomMargin, &PageSettingsRecord::leftMargin,
    &PageSettingsRecord::rightMargin, &PageSettingsRecord::gutter,
};

} // namespace

CPrefPageMargins::CPrefPageMargins(PageSettingsRecord* record)
    : FDialog(kDialogId)
    , m_record(record)
{
}

FSpinEdit* CPrefPageMargins::field(int id)
{
    return id >= kTopField && id <= kGutterField ? &m_fields[id - kTopField] : nullptr;
}

LRESULT CPrefPageMargins::DialogProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        m_preview.SetRecord(m_record);
        m_preview.Subclass(item(kPreviewId));
        for (int i = 0; i < 5; ++i)
            CreatePageField(*this, m_fields[i], kTopField + i, kFirstPlace + i, kMarginStep);
        if (QWidget* top = m_fields[0].hWnd())
            top->setFocus();
        for (int i = 0; i < 5; ++i)
            m_fields[i].SetValue(m_record->*kMembers[i]);
        if (auto* mirror = qobject_cast<QCheckBox*>(item(kMirrorId)))
            mirror->setChecked(m_record->mirrorMargins != 0);
        if (auto* alignment = qobject_cast<QComboBox*>(item(kAlignmentId)))
            alignment->setCurrentIndex(int(m_record->verticalAlignment));
        // The first field keeps the focus.
        return 0;
    }
    case WM_COMMAND: {
        const int id = int(wParam & 0xFFFF);
        const unsigned code = unsigned(wParam >> 16);
        if (id >= kTopField && id <= kGutterField && code == EN_CHANGE) {
            m_record->*kMembers[id - kTopField] = m_fields[id - kTopField].GetValue();
            SendPageRefresh(*m_record);
            return 1;
        }
        if (id == kAlignmentId && code == CBN_SELCHANGE) {
            if (auto* alignment = qobject_cast<QComboBox*>(item(kAlignmentId)))
                m_record->verticalAlignment = alignment->currentIndex();
            SendPageRefresh(*m_record);
            return 1;
        }
        if (id == kMirrorId && code == BN_CLICKED) {
            auto* mirror = qobject_cast<QCheckBox*>(item(kMirrorId));
            m_record->mirrorMargins = mirror && mirror->isChecked() ? -1 : 0;
            SendPageRefresh(*m_record);
            return 1;
        }
        break;
    }
    default:
        break;
    }
    return FDialog::DialogProc(message, wParam, lParam);
}

} // namespace sarvik2
