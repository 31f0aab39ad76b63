#pragma once

#include "entry/Standblatt.h"
#include "platform/ui/UiServices.h"

#include <QDialog>

class frmmirel;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace entry {

// What the keys "+" and "-" leave pending: after the save, the next or the previous shooter.
enum class PendingMove { None, Next, Previous };

// The stand-sheet entry window of one shooter in one exercise, shared by the limited (frmEingabe)
// and the unlimited (frmEingabeB) form: the grid and its keys, the weapon list, the running total,
// the close protocol (checks, save, guard), Cancel, Delete and the move to the next or previous
// shooter of the main window's list. The sheet is the one of the main window's selections; the
// caller has taken its guard.
class SheetWindow : public QDialog {
    Q_OBJECT
public:
    ~SheetWindow() override;

    QComboBox* cboGewehr = nullptr;
    QPushButton* cmdWaffe = nullptr;
    // What the sheet's stored rows lie under, where that is not one weapon that exists.
    QLabel* lblGewehre = nullptr;
    QTableWidget* grid = nullptr;
    QLabel* lblSchuetzeA = nullptr;
    QLabel* lblUebungA = nullptr;
    QLabel* lblDatumA = nullptr; // the unlimited form only
    QLabel* lblPunkte = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
    QMenu* mnuStandEingabe = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuCancel = nullptr;
    QAction* mnuDel = nullptr;

    // The flat index of a grid cell: columns × row + column.
    qint32 faIndex(qint16 row, qint16 col) const;
    QString cellText(int row, int col) const;
    void setCellText(int row, int col, const QString& text);
    int rowCount() const;
    int currentRow() const;
    void setCurrentRow(int row);
    // The first row shown (1 while the grid is not scrolled).
    int topRow() const;
    bool isGrey(int row) const;
    RowKind rowKind(int row) const;

    // Builds the sheet of the present selection (load, and after a move).
    void buildSheet();
    // Puts a built sheet into the grid and the controls; the cursor on the first line.
    void showSheet(const SheetData& data);
    // The sheet as the grid and the controls hold it now.
    SheetInput readSheet() const;

    // A key typed in the grid (its character code: 8 Backspace, 13 Enter, "+", "-", digits).
    void grid_KeyPress(int key);
    // The current cell changed.
    void grid_EnterCell();
    // "+" or "-" typed in the weapon list or a wish box.
    void control_KeyPress(int key);
    void cmdUebernehmen_Click();
    void cmdVerwerfen_Click();
    void mnuDel_Click();
    void cmdWaffe_Click();
    // The window's close box (and Esc): closes as "&Exit" does.
    void closeBox();

    bool discarded() const { return m_discard; }
    PendingMove pendingMove() const { return m_move; }
    bool replaceFlag() const { return m_replace; }
    // The window has closed (its modal run ended).
    bool isClosed() const { return m_closed; }
    qint64 exercise() const { return m_exercise; }

    void reject() override;

protected:
    SheetWindow(frmmirel& main, bool unlimited, QWidget* parent);
    // Builds the controls; the subclass adds its own to `extras` (above the grid) before the grid.
    void buildControls(QWidget* extras);
    // Once the window holds its contents: it takes the size its layout asks (the screen fit shrinks
    // it where the screen is lower), not the smallest one Qt gives a window asking for much of the
    // screen.
    void takeAskedSize();
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // What the forms differ in.
    virtual void resetExtras() {}
    virtual void showSheetExtras(const SheetData&) {}
    virtual void readExtras(SheetInput&) const {}
    // The rule failures of the sheet; spot: where the first one points.
    virtual QStringList failures(const SheetInput& sheet, SheetSpot* spot) = 0;
    // The box a refusal points to (low shot, wishes) when the form has it.
    virtual QWidget* spotWidget(SheetSpot::Kind) const { return nullptr; }
    // Before the rows are written, after the checks passed (the computed figure flag).
    virtual void beforeStore(SheetInput&) {}
    virtual StoreOptions storeOptions() const = 0;
    virtual bool clearsMoveOnKeys() const { return true; }
    // Whether "+" and "-" in the grid save and move to the next or previous shooter.
    virtual bool movesOnPlusMinus() const { return true; }
    // The close protocol; true when the window may close.
    virtual bool queryUnload();
    void closeWindow();
    void fillWeapons();
    void showTotal(int fromRow);
    virtual void showLabels(const QString& shooter, const QString& exerciseText, const QString& date) = 0;

    // Another station stored the sheet since it was shown: says so, keeps the typed values and
    // shows the stored sheet only when the person asks for it. True when it was shown anew.
    bool offerStoredSheet();
    // Shows the sheet anew from the database, the typed values dropped.
    virtual void reloadSheet() { buildSheet(); }
    void showWeapons(const std::vector<std::pair<qint64, QString>>& weapons);
    // A refusal of the sheet: read before the work goes on (keys typed ahead do not dismiss it).
    static void refuse(const QString& text, ui::Icon icon);
    // The save failed (in the database, or on closing by the sheet's rules) and nothing was
    // written. While the person works on, says so; when the person closes the window, asks whether
    // to close without the sheet (the discard flag set, this window's guard released where the file
    // allows). True: the window may close.
    bool saveFailed(const QString& failure, bool closing, ui::Icon icon = ui::Icon::Critical);
    // After a refusal the person types on where it points (the refused line or box), not into
    // whatever box had the focus before.
    void showSpot(const SheetSpot& spot);

    frmmirel& m_main;
    bool m_unlimited;
    qint64 m_exercise = 0;
    // The stored rows the shown sheet was built from, and the weapon it was shown with.
    std::optional<QString> m_shownState;
    qint64 m_shownWeapon = 0;
    // A stored row of the shown sheet lies under a weapon that is gone: the weapon list says so.
    bool m_weaponGone = false;
    // Shows whether a stored row's weapon is gone and what the stored rows lie under
    // (SheetData::weaponGone, heldWeapons).
    void showStoredWeapons(bool gone, const QString& held);
    // The wishes, low shot and figure flag the sheet was shown with, as stored (before a rule of the
    // window, such as field shooting's fixed wishes, set the boxes otherwise).
    std::optional<SheetValues> m_shownValues;

private:
    void moveToShooter(PendingMove move);
    void setRow(int row);
    void setTopRow(int row);
    void enterDown(int row);
    // A digit beyond the points a line holds: said aloud, with the line as the grid shows it.
    void refuseKey(int row, const QString& why);
    void showContextMenu(const QPoint& pos);

    bool m_discard = false;
    PendingMove m_move = PendingMove::None;
    bool m_replace = true;
    int m_lastRow = 2;
    bool m_closed = false;
    bool m_inEnterCell = false;
    bool m_building = false;
    bool m_settingTop = false;
    int m_topRow = 1;
};

} // namespace entry
