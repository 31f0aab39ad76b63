#pragma once

#include "designer/pages/PropertyPage.h"

#include <vector>

// The frame page: for each pane of a frame control whether it has a closing border. The pane
// list is sorted by name; each entry carries its pane's index, so the flags follow their panes.
namespace sarvik2 {

class CFramePage final : public CPropertyPage {
public:
    static IUnknown* create(IUnknown* outer);

    // The close-border flag of each pane, in the order of the frame's pane collection.
    const std::vector<LONG>& flags() const { return m_closeBorder; }

protected:
    LRESULT PageDialogProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    CFramePage();
    ~CFramePage() override = default;
    void load();
    void apply();
    // The pane index of the selected list entry; -1 without a selection.
    int selectedPane() const;

    int m_loading = 0;
    std::vector<LONG> m_closeBorder;
};

} // namespace sarvik2
