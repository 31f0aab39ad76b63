#pragma once

#include "entry/SheetWindow.h"
#include "entry/ShooterLookup.h"

#include <functional>
#include <map>
#include <optional>
#include <utility>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenuBar;
class QTreeWidget;

namespace entry {

// "Saisie multiple de résultats": one shooter's sheet after the other in one window, the shooter
// found by section navigation, licence number, name or the barcode of his stand sheet. Every change
// of shooter or exercise saves the sheet shown first and goes on only when that save succeeded. The
// window holds the guard row of the sheet it shows, as the single-sheet window does, so that no
// station deletes or merges what is typed here; a sheet open on another station is not shown. A
// sheet stored meanwhile by another station is caught when saving.
class frmMStandblatt : public SheetWindow {
    Q_OBJECT
public:
    explicit frmMStandblatt(frmmirel& main, QWidget* parent = nullptr);
    ~frmMStandblatt() override;
    // The window closes: the guard of its sheet goes.
    void done(int result) override;

    QTreeWidget* lstUebungM = nullptr;
    QComboBox* cboSektion = nullptr;
    QLineEdit* txtLizenz = nullptr;
    QPushButton* cmdLizenz = nullptr;
    QLineEdit* txtName = nullptr;
    QPushButton* cmdNamen = nullptr;
    QPushButton* cmdAddSchuetze = nullptr;
    QPushButton* cmdEditSchuetzeM = nullptr;
    QLineEdit* txtBarcode = nullptr;
    QPushButton* cmdSuchen = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdZurueck = nullptr;
    QPushButton* cmdVorwaerts = nullptr;
    QPushButton* cmdLast = nullptr;
    QLabel* lblNavigation = nullptr;
    QLineEdit* txtUserID = nullptr;
    QPushButton* cmdSofort = nullptr;
    QPushButton* cmdKarte = nullptr;
    QPushButton* cmdEtikette = nullptr;
    QPushButton* cmdKontrolle = nullptr;
    QCheckBox* chkFigur = nullptr;
    QLineEdit* txtTief = nullptr;
    QGroupBox* fraKranz = nullptr;
    QCheckBox* chkBeide = nullptr;
    QCheckBox* chkKarte = nullptr;
    QCheckBox* chkKranz = nullptr;
    QLabel* lblSchuetzeJg = nullptr;
    QLabel* lblSektion = nullptr;
    QMenuBar* menuBar = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuReadBarcode = nullptr;
    QAction* mnuPrintBarcode = nullptr;

    // The window's state.
    qint32 lCountGeladen = 0;
    qint16 iUebungIndex = 0; // from 1; 0 while the list is empty
    bool bKeinBlatt = true;
    bool bSaveOK = false;

    // For the printing windows: the current exercise and the count of listed exercises.
    qint64 currentExercise() const;
    QString currentExerciseText() const;
    int exerciseCount() const;
    // The navigation position (from 1; 0 while the set is empty) and the set.
    int navigationPosition() const { return m_navPos + 1; }
    const std::vector<qint64>& navigationIds() const { return m_nav; }

    bool CheckOpen();
    void LoadStandblatt();
    void SaveStandblatt();

    void cmdSuchen_Click();
    void cboSektion_Click();
    void cmdFirst_Click();
    void cmdZurueck_Click();
    void cmdVorwaerts_Click();
    void cmdLast_Click();
    void lstUebungM_Click();
    void txtLizenz_Enter();
    void txtName_Enter();
    void txtBarcode_Enter();
    void mnuReadBarcode_Click();
    void mnuPrintBarcode_Click();
    void mnuDelete_Click();
    void cmdAddSchuetze_Click();
    void cmdEditSchuetzeM_Click();
    // After a delete in the search list: the navigation set over every section, "Tireur 1 von n".
    void reopenNavigationOverAll();
    // The weapon chosen becomes the shooter's own weapon.
    void cboGewehr_Validate();
    // A wish box changed by the person: the shooter's standing wishes are stored at once.
    void wishBox_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool queryUnload() override;
    bool movesOnPlusMinus() const override { return false; }
    QStringList failures(const SheetInput&, SheetSpot*) override { return {}; }
    QWidget* spotWidget(SheetSpot::Kind kind) const override;
    StoreOptions storeOptions() const override;
    void showLabels(const QString&, const QString&, const QString&) override {}
    void showSheetExtras(const SheetData& data) override;
    void readExtras(SheetInput& sheet) const override;
    void reloadSheet() override { LoadStandblatt(); }

private:
    // CheckOpen, then the guard of the sheet found, then LoadStandblatt (for the shooter found, or
    // again for the one shown). When the sheet is open on another station, which the person is
    // told, or the database fails on the way, the window keeps the shooter, the exercise and the
    // guard of the sheet it shows; a failure goes on to the caller.
    enum class Shown { Sheet, NotFound, HeldElsewhere };
    Shown showShooter(bool reloadWhenNotFound);
    using Sheet = std::pair<qint64, qint64>; // shooter, exercise
    // Takes the guard of the sheet unless this window holds it; false, told, when another station
    // holds it.
    bool guardSheet(const Sheet& sheet);
    // Lets a guard go; a file that takes no write now keeps the row until this station's next look.
    static void letGuardGo(const std::optional<Sheet>& sheet);
    qint64 section() const;
    // The sheet of a shooter found by the number typed or scanned into `box`; a box whose sheet
    // was refused keeps its number selected, for Enter once the sheet is mended.
    void showFound(const Lookup& found, QLineEdit* box);
    // Runs a lookup typed or scanned into `box`; false when the database failed it. The sheet shown
    // is not saved then either: with something to save, the failure is told as its save's refusal,
    // and the box keeps its text selected, as after a refused save.
    bool lookUp(QLineEdit* box, const std::function<void()>& lookup);
    void openNavigation();
    void showNavigationLabel();
    void moveAndShow(int position);
    void writeWishes();
    void selectExerciseItem(int index);
    // The sheet holds what it was shown with: there is nothing to save.
    bool leftAsShown(const SheetInput& sheet) const;

    std::vector<qint64> m_nav;
    int m_navPos = -1;
    // The sheet whose guard row this window holds.
    std::optional<Sheet> m_guarded;
    bool m_loading = false;
    // The sheet as last shown or saved: a sheet the person did not change from it is not saved.
    std::optional<SheetInput> m_shownSheet;
    // The save runs for closing the window; and the person chose to close it without the sheet
    // that could not be saved.
    bool m_closing = false;
    bool m_closeUnsaved = false;
};

} // namespace entry
