#pragma once

#include "designer/dialogs/PageSettingsRecord.h"
#include "designer/dialogs/SettingsPage.h"
#include "designer/framework/Dialog.h"
#include "designer/pages/SpinEdit.h"

// The Grid Settings page of the Report Settings dialog: the design surface's grid (shown,
// aligned to, columns and rows) and the ruler's units, edited in the dialog's settings record.
namespace sarvik2 {

class CPrefGrid : public FDialog {
public:
    static constexpr int kDialogId = 216;
    static constexpr int kColumnsField = 300;
    static constexpr int kRowsField = 301;
    static constexpr int kColumnsPlace = 3029;
    static constexpr int kRowsPlace = 3030;
    static constexpr int kShowGridId = 3001;
    static constexpr int kAlignId = 3008;
    static constexpr int kInchesId = 3015;
    static constexpr int kCentimetresId = 3016;

    explicit CPrefGrid(PageSettingsRecord* record);

    LRESULT DialogProc(unsigned message, WPARAM wParam, LPARAM lParam) override;

    FSpinEdit& columnsField() { return m_columns; }
    FSpinEdit& rowsField() { return m_rows; }
    PageRefusal& refusal() { return m_refusal; }

private:
    // Stores a count field's number in the record's member, or refuses a text that is none.
    void store(FSpinEdit& field, SHORT& member, const char* name);

    PageSettingsRecord* m_record;
    PageRefusal m_refusal;
    FSpinEdit m_columns;
    FSpinEdit m_rows;
};

} // namespace sarvik2
