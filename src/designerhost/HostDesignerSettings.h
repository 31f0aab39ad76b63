#pragma once

#include "designer/server/EngineInterfaces.h"
#include "designer/stylesheet/CStyleSheet.h"

#include <functional>

namespace reportengine {
class Report;
}

// What the engine keeps for its designer beside the report, kept by the host because its engine
// has no designer: the grid of the design surface, the alerts the designer raises, and the
// report's style sheet, whose "Normal" style is the report's "Normal" font.
namespace designerhost {

using namespace com;

// The design surface's grid: columns and rows are the grid points per ruler unit (an inch, or a
// centimetre when the ruler units are -1), across and down.
struct DesignGrid {
    SHORT show = -1;
    SHORT align = 0;
    SHORT columns = 4;
    SHORT rows = 4;
    SHORT units = -1; // 0 inches, -1 centimetres
    // The distance between two grid points in twips, across and down; 0 where the count is not
    // above 0.
    double spacingX() const;
    double spacingY() const;
};

class HostDesignerSettings final : public sarvik2::IQnDesignerSettings {
public:
    // The report is not owned and must outlive the object. Its style sheet starts with the style
    // "Normal" from the report's "Normal" font and two styles based on it.
    static HostDesignerSettings* create(reportengine::Report& report);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    HRESULT get_ShowGrid(SHORT* v) override;
    HRESULT put_ShowGrid(SHORT v) override;
    HRESULT get_AlignToGrid(SHORT* v) override;
    HRESULT put_AlignToGrid(SHORT v) override;
    HRESULT get_GridColumns(SHORT* v) override;
    HRESULT put_GridColumns(SHORT v) override;
    HRESULT get_GridRows(SHORT* v) override;
    HRESULT put_GridRows(SHORT v) override;
    // The report's style sheet (a CStyleSheet); the designer copies it, never changes it.
    HRESULT get_StyleSheet(void** styleSheet) override;
    HRESULT get_RulerUnits(SHORT* v) override;
    HRESULT put_RulerUnits(SHORT v) override;
    // A message box with the text and the icon and buttons of the message-box flags.
    HRESULT RaiseAlert(LONG code, const char* text, LONG flags) override;

    const DesignGrid& grid() const { return m_grid; }
    sarvik2::CStyleSheet& styleSheet() { return m_styles; }
    // Loads a style stream the designer handed back into the style sheet and gives the report's
    // "Normal" font the family, size, bold and italic of the style "Normal". A stream that cannot
    // be read leaves the style sheet and the font as they were, and the person is told; false then.
    bool applyStyleStream(IUnknown* stream);
    // Called after each change of the grid.
    void setChanged(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    explicit HostDesignerSettings(reportengine::Report& report);
    ~HostDesignerSettings() = default;
    HRESULT put(SHORT DesignGrid::*member, SHORT v);
    HRESULT get(SHORT DesignGrid::*member, SHORT* v) const;

    ULONG m_refs = 1;
    reportengine::Report& m_report;
    DesignGrid m_grid;
    sarvik2::CStyleSheet m_styles;
    std::function<void()> m_changed;
};

} // namespace designerhost
