#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class frmmirel;

// The windows of the section values read from CSV files. Each asks for its file while it loads
// and closes at once when none was chosen; "&Importer" may run again on the same file.

// "Import section": the section categories of one weapon distance, as primary or secondary category.
class frmImportSektion : public QDialog {
    Q_OBJECT
public:
    explicit frmImportSektion(QWidget* parent = nullptr);

    QComboBox* cboKategorie = nullptr;
    QCheckBox* chkSekundar = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPlainTextEdit* txtMeldung = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdCancel = nullptr;
    QString comImportFileName;

    void Form_Load();
    bool Form_Activate();
    void cmdImport_Click();
    void cmdCancel_Click();
};

// "Import moyenne des participants sur 3 ans": the participant counts and averages of the sections.
class frmImportSK : public QDialog {
    Q_OBJECT
public:
    explicit frmImportSK(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QPlainTextEdit* txtMeldung = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdCancel = nullptr;
    QString comImportFileName;

    void Form_Load();
    bool Form_Activate();
    void cmdImport_Click();
    void cmdCancel_Click();
};

// The File-menu commands "Import catégorie de section", "Import moyenne de par&ticipants" and
// "&Export moyenne de par&ticipants".
void mnuDatSektionskat_Click();
void mnuDatTeilnhemer_Click();
void mnuDatExpTeilnehmer_Click();
