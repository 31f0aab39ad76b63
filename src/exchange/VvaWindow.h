#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class frmmirel;

// "Exportation Administration des sections et associations": the results of one exercise as one
// CSV file per section in the Export folder. The window stays open after an export.
class frmVVA : public QDialog {
    Q_OBJECT
public:
    explicit frmVVA(QWidget* parent = nullptr);

    QGroupBox* fraEinstellungen = nullptr;
    QComboBox* cboSchiessprofil = nullptr;
    QComboBox* cboDistanz = nullptr;
    QComboBox* cboSchuetzen = nullptr;
    QComboBox* cboSprache = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdVerwerfen = nullptr;

    void Form_Load();
    void cboSchiessprofil_Click();
    void cmdExport_Click();
    void cmdVerwerfen_Click();
};

// The Standard tool-bar button "ExportVVA".
void ShowFrmVVA();
