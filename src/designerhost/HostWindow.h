#pragma once

#include "designerhost/HostToolbars.h"
#include "platform/com/Com.h"

#include <QMainWindow>
#include <memory>
#include <vector>

class QAction;

namespace reportengine {
class Report;
}
namespace sarvik2 {
class IQnDesign;
class IZkPropBrowser;
class IQnToolBar;
}

namespace designerhost {

class DesignSurface;
class HostDaoControl;
class HostDesignerSettings;
class HostKeptControl;
class HostReport;
class HostSelection;
class ReportFaces;

// The host's window: the report's design surface, a "File" menu that prints it through the engine
// and a "Designer" menu whose entries call the designer object. What a call answers shows in the
// status bar.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    // designer: the designer object (one reference taken); null runs the window without one.
    HostWindow(std::unique_ptr<reportengine::Report> report, sarvik2::IQnDesign* designer, QWidget* parent = nullptr);
    ~HostWindow() override;

    DesignSurface* surface() const { return m_surface; }
    reportengine::Report& report() const { return *m_report; }
    // A menu entry by its object name ("actPrint", "actPageSetup" ...).
    QAction* action(const QString& name) const;

    void filePrint();
    // Designer > Toolbars, a checked entry: the designer's toolbars above the report, made on first
    // use (their calls show in the status bar), or their bands hidden and shown again through the
    // library's band calls.
    void setToolbarsShown(bool shown);
    bool toolbarsShown() const { return m_toolbars && m_toolbarsShown; }
    sarvik2::IQnToolBar* toolbars() const { return m_toolbars; }
    FormatBand& formatBand() { return m_format; }
    // Calls the designer for one "Designer" entry and shows what it answered.
    void designerCommand(const QString& name);
    HostDaoControl* daoControl() const { return m_dao; }
    // The designer's property browser docked beside the report (null until "Property Browser").
    sarvik2::IZkPropBrowser* propertyBrowser() const { return m_propBrowser; }
    ReportFaces& faces() const { return *m_faces; }
    // The grid, alerts and style sheet the host keeps for the designer beside its report.
    HostDesignerSettings* designerSettings() const { return m_designerSettings; }
    // Adds a control the host keeps (taking the caller's reference): drawn on the surface, with a
    // "Designer" entry named as the control that opens its page.
    void addKeptControl(HostKeptControl* control);
    const std::vector<HostKeptControl*>& keptControls() const { return m_kept; }

private slots:
    // After a write through a face: the surface takes the report's new size, and a selection
    // renamed is named again in the status bar.
    void reportChanged();
    // The Format band shows the selection's font and alignment.
    void showSelectionFormat();

private:
    void showToolbars();
    // The window within the room its screen has for it, as far as its least size allows.
    void fitScreen();
    QAction* addEntry(QMenu* menu, const QString& name, const QString& text);
    // True when the page set-up can be printed; otherwise says so after `lead`, and why.
    bool pageSetupPrints(const QString& lead);
    // "Selected: <name>" and the like, for the status bar.
    QString selectionText() const;
    // Font... and Properties... act on the selection: enabled only with one.
    void selectionEntries();
    // A new selection, from the surface or the browser: the entries and the status bar follow it.
    void selectionShown();
    void showResult(const QString& entry, com::HRESULT hr, const QString& detail = QString());
    com::HRESULT showPropertyBrowser();
    // The surface's selection handed to the property browser.
    void selectionToBrowser();
    // The faces of the selected controls.
    std::vector<QObject*> selectedFaces() const;
    // The engine's property frame over the selected controls, with the pages they all have.
    com::HRESULT showSelectionPages();
    // Shows one page over one object in the engine's property frame.
    void showPage(const QString& entry, const QString& caption, com::IUnknown* object, const com::CLSID& page);

    std::unique_ptr<reportengine::Report> m_report;
    sarvik2::IQnDesign* m_designer = nullptr;
    HostReport* m_engineReport = nullptr;
    HostDesignerSettings* m_designerSettings = nullptr;
    // The report's data control as the DAO page edits it.
    HostDaoControl* m_dao = nullptr;
    // The controls the host keeps, one reference each.
    std::vector<HostKeptControl*> m_kept;
    QMenu* m_designerMenu = nullptr;
    DesignSurface* m_surface = nullptr;
    std::unique_ptr<ReportFaces> m_faces;
    HostSelection* m_selection = nullptr;
    sarvik2::IZkPropBrowser* m_propBrowser = nullptr;
    // The Format band and the palettes over the selection; the engine's back, text and line
    // colours, which the toolbars' colour tools show, are the band's.
    FormatBand m_format;
    HostToolbarEvents m_toolbarEvents;
    sarvik2::IQnToolBar* m_toolbars = nullptr;
    bool m_toolbarsShown = false;
    QWidget* m_reportView = nullptr;
    // What the status bar was last told of the selection.
    QString m_selectionShown;
    // The report's or a section's face chosen in the browser; null when controls are selected.
    QObject* m_chosenPart = nullptr;
};

} // namespace designerhost
