#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// Two read-only windows with figures about the record selected in the main window.

// "Caractéristiques" of a programme: the sums of its passages and the exercises held with it,
// all years or one.
class frmPropProgramm : public QDialog {
    Q_OBJECT
public:
    frmPropProgramm(qint64 progID, QWidget* parent = nullptr);

    QComboBox* cboJahr = nullptr;
    QLabel* lblanzahlRes = nullptr;
    QLabel* lblSchussres = nullptr;
    QLabel* lblAnzahlDetail = nullptr;
    QLabel* lblSchuss = nullptr;
    QLabel* lblgesamt = nullptr;
    QLabel* lblTotalSchuss = nullptr;
    QLabel* lbltyp = nullptr;
    QListWidget* listProp = nullptr;
    QPushButton* Command1 = nullptr;

    void Form_Load();
    void cboJahr_Click();
    void Command1_Click() { accept(); }

private:
    qint64 m_progID;
};

// "Caractéristiques" of an exercise: the shooters with results in it, all sections or one.
class frmPropSchiessprogramm : public QDialog {
    Q_OBJECT
public:
    frmPropSchiessprogramm(qint64 uebungID, QWidget* parent = nullptr);

    QComboBox* cboSektion = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* lblAuswahl = nullptr;
    QListWidget* listProp = nullptr;
    QPushButton* cmdSchliessen = nullptr;

    void Form_Load();
    void cboSektion_Click();
    void cmdSchliessen_Click() { accept(); }

private:
    qint64 m_uebungID;
};

// Loads the window and shows it modally.
void showProgrammeProperties(qint64 progID);
void showExerciseProperties(qint64 uebungID);
