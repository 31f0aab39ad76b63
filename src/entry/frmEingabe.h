#pragma once

#include "entry/SheetWindow.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenuBar;

namespace entry {

// "Récapitulation des résultats" for a programme of limited passages: passages of fixed shots or
// one total, with the award wishes, the low shot and the all-figures flag of the sheet.
class frmEingabe : public SheetWindow {
    Q_OBJECT
public:
    // Builds the sheet of the main window's selections.
    explicit frmEingabe(frmmirel& main, QWidget* parent = nullptr);

    QCheckBox* chkFigur = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtTief = nullptr;
    QGroupBox* fraKranz = nullptr;
    QCheckBox* chkBeide = nullptr;
    QCheckBox* chkKarte = nullptr;
    QCheckBox* chkKranz = nullptr;
    QMenuBar* menuBar = nullptr;
    QAction* mnuStandDefault = nullptr;

    // Stores the ticked wishes as the defaults of new sheets.
    void mnuStandDefault_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resetExtras() override;
    void showSheetExtras(const SheetData& data) override;
    void readExtras(SheetInput& sheet) const override;
    QStringList failures(const SheetInput& sheet, SheetSpot* spot) override;
    QWidget* spotWidget(SheetSpot::Kind kind) const override;
    void beforeStore(SheetInput& sheet) override;
    StoreOptions storeOptions() const override;
    void showLabels(const QString& shooter, const QString& exerciseText, const QString& date) override;
};

// "Récapitulation des résultats" for a programme of one unlimited passage: up to 99 shots (more
// when more are stored), any of them empty; no wishes, low shot or figure flag.
class frmEingabeB : public SheetWindow {
    Q_OBJECT
public:
    explicit frmEingabeB(frmmirel& main, QWidget* parent = nullptr);

protected:
    QStringList failures(const SheetInput& sheet, SheetSpot* spot) override;
    StoreOptions storeOptions() const override;
    bool clearsMoveOnKeys() const override { return false; }
    void showLabels(const QString& shooter, const QString& exerciseText, const QString& date) override;
};

} // namespace entry
