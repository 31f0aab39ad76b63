#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace mainwindow {
class CoolBar;
}

// The band choice: which of the seven governed tool-bar bands the main window shows. Every way of
// closing the dialog applies and stores the choice; there is no cancelling it.
class frmAnsicht : public QDialog {
    Q_OBJECT
public:
    explicit frmAnsicht(mainwindow::CoolBar& colmirel, QWidget* parent = nullptr);

    // Applies the boxes to the bands, refreshes the cool bar, stores the settings.
    void done(int result) override;
    void cmdAnwenden_Click();

    QGroupBox* fraAnsicht = nullptr;
    QCheckBox* chkSchuetzen = nullptr;
    QCheckBox* chkWaffen = nullptr;
    QCheckBox* chkWertungsprofile = nullptr;
    QCheckBox* chkVorlagen = nullptr;
    QCheckBox* chkAuswertung = nullptr;
    QCheckBox* chkProgramme = nullptr;
    QCheckBox* chkGruppen = nullptr;
    QPushButton* cmdAnwenden = nullptr;

private:
    void Form_Load();
    void apply();
    QCheckBox* boxFor(const QString& name) const;

    mainwindow::CoolBar& m_colmirel;
};

// The view command `mnuAnsicht`: shows frmAnsicht modally over the main window.
void showBandChoice(mainwindow::CoolBar& colmirel, QWidget* mainWindow);
