/*
 * Keeps the grid and ruler controls in step with the shared settings record. Opening the page
 * copies the record into the controls; after that each change notification writes its one value
 * straight back, so there is no separate apply step here. The two count fields go through store(),
 * which hands a text that is no number to the page's refusal object instead of changing the
 * record.
 */
#include "designer/dialogs/PrefGrid.h"

#include "designer/dialogs/SettingsPage.h"

#include <QAbstractButton>
#include <QRadioButton>

namespace sarvik2 {

namespace {

constexpr float kGridStep = 1.0f;

bool isChecked(QWidget* w)
{
    auto* b = qobject_cast<QAbstractButton*>(w);
    return b && b->isChecked();
}

void setChecked(QWidget* w, bool checked)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setChecked(checked);
}

} // namespace

CPrefGrid::CPrefGrid(PageSettingsRecord* record)
    : FDialog(kDialogId)
    , m_record(record)
{
}

void CPrefGrid::store(FSpinEdit& field, SHORT& member, const char* name)
{
    if (!field.HasNumber()) {
        // The member is still unchanged here, so the refusal receives the last accepted count.
        m_refusal.Refuse(*this, *m_record, field, float(member),
                         QStringLiteral("The grid's %1 must be a number.").arg(QLatin1String(name)));
        return;
    }
    // The conversion to LONG drops any fraction: 12.7 is stored as 12.
    member = SHORT(LONG(field.GetValue()));
}

LRESULT CPrefGrid::DialogProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // The fields are created before SetValue below gives them their numbers.
        CreatePageField(*this, m_columns, kColumnsField, kColumnsPlace, kGridStep);
        CreatePageField(*this, m_rows, kRowsField, kRowsPlace, kGridStep);
        setChecked(item(kShowGridId), m_record->showGrid != 0);
        setChecked(item(kAlignId), m_record->alignToGrid != 0);
        m_columns.SetValue(m_record->gridColumns);
        m_rows.SetValue(m_record->gridRows);
        setChecked(item(m_record->rulerUnits != 0 ? kCentimetresId : kInchesId), true);
        break;
    }
    case WM_COMMAND: {
        const int id = int(wParam & 0xFFFF);
        const unsigned code = unsigned(wParam >> 16);
        // The counts are kept in 16 bits, as the report holds them.
        if (id == kColumnsField && code == EN_CHANGE) {
            store(m_columns, m_record->gridColumns, "columns");
            return 1;
        }
        if (id == kRowsField && code == EN_CHANGE) {
            store(m_rows, m_record->gridRows, "rows");
            return 1;
        }
        // Flags are written as -1 or 0, but read at opening as nonzero or zero.
        if (code == BN_CLICKED && (id == kShowGridId || id == kAlignId)) {
            (id == kShowGridId ? m_record->showGrid : m_record->alignToGrid) = isChecked(item(id)) ? -1 : 0;
            return 1;
        }
        if (code == BN_CLICKED && (id == kInchesId || id == kCentimetresId)) {
            // Whichever of the two buttons was clicked, the state of the centimetres button alone
            // decides the unit.
            m_record->rulerUnits = isChecked(item(kCentimetresId)) ? -1 : 0;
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
