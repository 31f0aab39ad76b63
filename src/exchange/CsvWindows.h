#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class frmmirel;

// The windows of the federation's CSV files and of the section values.

// "Export tireurs CSV fichier": the shooters as a federation shooter file, optionally limited by
// the characters of the society number. "&Export" asks for the file, writes it and closes.
class frmExportCSV : public QDialog {
    Q_OBJECT
public:
    explicit frmExportCSV(QWidget* parent = nullptr);

    QLineEdit* txtKanton = nullptr;
    QLineEdit* txtLand = nullptr;
    QLineEdit* txtAmt = nullptr;
    QLineEdit* txtSektion = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdImport = nullptr;

    void cmdImport_Click();
    void cmdCancel_Click();
};

// "Import tireur Fichier CSV": a federation shooter file into the open database. Loading asks for
// the file; "&Importer" checks the choices, reads and checks the whole file, writes it in one
// transaction and closes. Form_Unload reloads the lists and recounts the age categories.
class frmImportCSV : public QDialog {
    Q_OBJECT
public:
    explicit frmImportCSV(QWidget* parent = nullptr);

    QComboBox* cboGewehr = nullptr;
    QPushButton* cmdAdd = nullptr;
    QLineEdit* txtKanton = nullptr;
    QLineEdit* txtLand = nullptr;
    QLineEdit* txtAmt = nullptr;
    QLineEdit* txtSektion = nullptr;
    QLineEdit* txtVon = nullptr;
    QLineEdit* txtBis = nullptr;
    QCheckBox* chkClub = nullptr;
    QCheckBox* chkKurz = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdImport = nullptr;
    // The file the open dialog gave; "" when none was chosen.
    QString comImportFileName;

    int anzSektionen = 0;
    int anzSchuetzen = 0;
    bool importGestartet = false;

    void Form_Load();
    // Closes the window when no file was chosen; false then.
    bool Form_Activate();
    void cmdAdd_Click();
    void cmdImport_Click();
    void cmdCancel_Click();
    // What follows the closing: the main window's lists and the age categories.
    void Form_Unload();

private:
    void fillWeapons();
    bool m_closed = false;
};

// The File-menu commands "Import tireurs &CSV fichier FST" and "Export tireurs CSV fichier FST".
void mnuDatImportCSV_Click();
void mnuDatExpCSV_Click();
