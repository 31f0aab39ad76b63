#pragma once

#include "app/AppState.h"
#include "evaluation/AuswertungContext.h"
#include "mainwindow/MainLayout.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <map>

class FlexGrid;
class QAction;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QTreeWidget;
class StatusBar;

namespace mainwindow {
class CoolBar;
class ToolBars;
} // namespace mainwindow

// Rows of the navigation grid whose pages the commands show (showPage).
inline constexpr int kPageProgramme = 4;
inline constexpr int kPageAuswertung = 5;
inline constexpr int kPageEntree = 7;
inline constexpr int kReportPage = 8;

// The main window: navigation grid, the eight pages of lists and trees, menu bar and status bar.
// It holds the controls under the system's names and wires them; the commands behind the menu
// entries live with their subsystems and are connected with setCommand(). While it exists it is
// the core's database window (re-open, connection count).
class frmmirel : public QMainWindow, private DatabaseWindow {
    Q_OBJECT
public:
    explicit frmmirel(QWidget* parent = nullptr);
    ~frmmirel() override;

    // Work area and navigation.
    QFrame* fraMirel = nullptr;
    FlexGrid* flexMenue = nullptr;
    StatusBar* stamirel = nullptr;
    QTimer* timMirel = nullptr;
    // The tool-bar bands along the top and their eight tool bars.
    mainwindow::CoolBar* colmirel = nullptr;
    mainwindow::ToolBars* toolBars = nullptr;

    // Page controls (lists and trees are item views: text, further columns, record id in the Tag).
    QTreeWidget* lstSchuetzen = nullptr;
    QComboBox* cboSchutze = nullptr;
    QComboBox* cboSektion = nullptr;
    QTreeWidget* lstGewehr = nullptr;
    QTreeWidget* lstMunition = nullptr;
    QTreeWidget* lstwertung = nullptr;
    QTreeWidget* treProgramm = nullptr;
    QTreeWidget* lstPflicht = nullptr;
    QTreeWidget* lstLiga = nullptr;
    QTreeWidget* treAuswertung = nullptr;
    QTreeWidget* lstProtokoll = nullptr;
    QTreeWidget* treZahlung = nullptr;
    QTreeWidget* lstUebung = nullptr;
    QTreeWidget* treGruppen = nullptr;
    QComboBox* cboJahr = nullptr;
    QLineEdit* txtSearchGruppe = nullptr;
    QTreeWidget* lstSektion = nullptr;
    QTreeWidget* lstAlter = nullptr;
    QTreeWidget* trePflicht = nullptr;
    QTreeWidget* treSK = nullptr;
    QTreeWidget* treSKSpez = nullptr;
    QTreeWidget* treFaktor = nullptr;
    QComboBox* cbobrowse = nullptr;
    // The report pane (a browser::ReportPane).
    QWidget* WebReport = nullptr;

    // The evaluation context: the options of the profile last evaluated, filled by the run and read
    // by the report writers.
    evaluation::AuswertungContext auswContext;

    // A page control or page label by its name; null for an unknown name.
    QWidget* control(const QString& name) const;
    QLabel* label(const QString& name) const;

    // A menu entry (or the top-level view command) by its name, e.g. "mnuInfo", "mnuFile_Datei(0)".
    QAction* action(const QString& name) const;
    // A top-level menu by its name, e.g. "mnuExtras".
    QMenu* menu(const QString& name) const;
    // Connects the command of a menu entry. An entry without a command stays disabled; with its
    // command it takes its enabled state of the design (enabled only where it works without a
    // database), and the command-state procedures decide from there. A name without a menu entry
    // is a wiring fault: it is warned about and kept in unknownCommands(), never connected.
    void setCommand(const QString& name, std::function<void()> command);
    // Gives the tool bars a tool of their own (a button or special tool without a menu entry). A
    // name that no button and no special tool runs is a wiring fault, kept as setCommand keeps it.
    void setTool(const QString& name, std::function<void()> tool);
    const QStringList& unknownCommands() const { return m_unknownCommands; }
    bool hasCommand(const QString& name) const;
    // Runs the command connected under a name, whatever the state of its menu entry (a tool-bar
    // button runs it so); false when none is connected. A failure of the command is told in a
    // message box.
    bool runCommand(const QString& name);

    // Shows the page of flexMenue's current row; the caller sets the row first.
    void flexMenue_EnterCell();
    // Sets the row and shows its page.
    void showPage(int row);
    void HidePageLabels();
    // Whether a band setting ("Leiste2" …) shows its band: "" or "Ja".
    static bool BandSettingVisible(const QString& setting);

    // Load step: splash (first time only), storage folder, last database entry, band settings,
    // label colours. Runs at start-up and again after every database opened or created.
    void Form_Load();
    // Unload step, run when the window closes; it never cancels the closing.
    void Form_Unload();
    // Lays out the work area for the window's present size (the Resize handler).
    void Form_Resize();
    void timMirel_Timer();
    void mnu_FileExit_Click();

    // Placement of the window in twips (frame position and size), as the settings keep it. A
    // placement is used as it is, unless its title bar lies on no screen (placeOnScreens). A window
    // closed maximised comes back maximised on the screen of its frame.
    QRectF placementTwips() const;
    void setPlacementTwips(const QRectF& twips, bool maximised = false);
    // Once the window manager has framed the window (shortly after it is shown), its placement is
    // judged again by the frame's real title bar, the top of these margins: a frame placed by the
    // tallest title bar of window managers may hold a shorter one wholly above the screen.
    void placeByFrame(const QMargins& frame);
    // First start: keeps the placement set unless the menu bar, the tool-bar bands or the status
    // bar's panels need more width; then the window takes what they need, within the screen.
    void widenToContents();

    const mainwindow::LayoutState& layoutState() const { return m_layout; }
    // The layout's input as measured on the window now.
    mainwindow::LayoutInput measuredLayoutInput() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reopenDatabase() override;
    void showConnections(const QString& text, const QString& toolTip) override;
    void buildPages();
    void buildMenus();
    void buildGrid();
    // The entry's triggered signal runs the command connected under its name.
    void runCommandOn(QAction* action);
    void applyLayout(double coolBarHeight);
    // Places the window so that its frame is the frame wanted.
    void applyWantedFrame();
    // Waits, shortly after the window was shown, for the frame the window manager puts round it.
    void placing_Timer();

    QWidget* m_client = nullptr;
    QDialog* m_splash = nullptr;
    std::map<QString, QWidget*> m_controls;
    std::map<QString, QLabel*> m_labels;
    std::map<QString, QAction*> m_actions;
    std::map<QString, QMenu*> m_menus;
    std::map<QString, std::function<void()>> m_commands;
    QStringList m_unknownCommands;
    mainwindow::LayoutState m_layout;
    // The frame the window is to have, until shortly after it is shown.
    QRect m_wantedFrame;
    QTimer* m_placing = nullptr;
    QElapsedTimer m_placingSince;
    bool m_unloaded = false;
};
