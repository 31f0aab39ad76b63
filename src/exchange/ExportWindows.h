#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The two exchange-file export windows. Each asks for its file while it loads (unless the complete
// export drives it, gKomplettMode), closes at once when none was chosen, and writes the file and
// closes in cmdExport_Click, which the complete export calls with the file set in comExportFileName.

// "Export tireurs": the shooter file (.qxs).
class frmExportSchuetzen : public QDialog {
    Q_OBJECT
public:
    explicit frmExportSchuetzen(QWidget* parent = nullptr);

    QComboBox* cboSektion = nullptr;
    QComboBox* cboUebung = nullptr;
    QCheckBox* chkClub = nullptr;
    QCheckBox* chkAktiv = nullptr;
    QCheckBox* chkLizenz = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExport = nullptr;
    // The file the save dialog gave; "" when none was chosen.
    QString comExportFileName;

    void Form_Load();
    // False when the window closed itself because no file was chosen.
    bool Form_Activate();
    void cmdCancel_Click();
    void cmdExport_Click();
};

// "Export programmes de tir": the programme file (.qxp) of one exercise.
class frmExportProgramme : public QDialog {
    Q_OBJECT
public:
    explicit frmExportProgramme(QWidget* parent = nullptr);

    QComboBox* cboProgramm = nullptr;
    QComboBox* cboSektion = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExport = nullptr;
    QString comExportFileName;

    void Form_Load();
    bool Form_Activate();
    void cboSektion_Click();
    void cmdCancel_Click();
    void cmdExport_Click();
};

// The File-menu commands "&Export tireurs Vantrel" and "Export &programme de tir".
void mnuExtExportSchuetzen_Click();
void mnuDatExpSchiess_Click();
