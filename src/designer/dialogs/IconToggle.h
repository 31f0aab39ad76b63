#pragma once

#include "designer/framework/Wnd.h"

#include <QImage>
#include <vector>

// A picture that shows one icon of a list at a time, as the Printer Settings page shows the
// orientation chosen.
namespace sarvik2 {

class CIconToggle : public FWnd {
public:
    CIconToggle();
    // Appends an icon of the library's resources.
    void AddIcon(int resourceId);
    // Shows the icon at that index (repainting).
    void SetIndex(int index);
    int Index() const { return m_index; }
    const std::vector<int>& Icons() const { return m_icons; }
    bool WindowProc(QObject* target, QEvent* event) override;

private:
    std::vector<int> m_icons;
    int m_index = 0;
};

// An icon of the library's resources; a null image when there is none.
QImage LoadIconResource(int id);

} // namespace sarvik2
