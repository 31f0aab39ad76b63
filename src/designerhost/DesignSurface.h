#pragma once

#include <QWidget>
#include <functional>
#include <vector>

namespace reportengine {
class Control;
class Report;
class Section;
} // namespace reportengine
namespace sarvik2 {
class CBorder;
}

namespace designerhost {

class HostKeptControl;
struct DesignGrid;

// A report's design surface: each section as a band under its name bar, its controls at their
// places (15 twips to the pixel). A click selects the control under the pointer, Shift-click adds
// it to the selection. Its size follows the report's width and the sections' heights, and reaches
// every control that lies beyond them (refresh() after a change).
class DesignSurface : public QWidget {
    Q_OBJECT
public:
    explicit DesignSurface(reportengine::Report& report, QWidget* parent = nullptr);

    const std::vector<reportengine::Control*>& selection() const { return m_selection; }
    // Selects these controls, as a click would, without telling selectionChanged.
    void setSelection(const std::vector<reportengine::Control*>& controls);
    // The control whose box holds the point (the one drawn last), null when none.
    reportengine::Control* controlAt(const QPoint& point) const;
    // A control's box on the surface.
    QRect controlRect(const reportengine::Control& control) const;
    QSize sizeHint() const override;
    // Takes the size the report now needs and draws it again.
    void refresh();
    // Draws a control the host keeps in the section its place names (not owned; it must outlive the
    // surface); it stays with that section when the section is renamed.
    void addKeptControl(const HostKeptControl& control);
    // Where the surface finds a control's border, drawn round its box; none without.
    void setBorderSource(std::function<const sarvik2::CBorder*(const reportengine::Control&)> source);
    // The grid drawn in each section while it is shown (not owned; null for none).
    void setGrid(const DesignGrid* grid);
    // Where a section's controls lie on the surface.
    QRect sectionArea(const reportengine::Section& section) const;

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Band {
        reportengine::Section* section;
        QRect bar;
        QRect area;
    };
    std::vector<Band> bands() const;

    reportengine::Report& m_report;
    std::vector<reportengine::Control*> m_selection;
    // Each kept control with its section (null when the report has none of its name).
    std::vector<std::pair<const HostKeptControl*, const reportengine::Section*>> m_kept;
    std::function<const sarvik2::CBorder*(const reportengine::Control&)> m_borderOf;
    const DesignGrid* m_grid = nullptr;
};

} // namespace designerhost
