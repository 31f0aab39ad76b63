#pragma once

#include "services/ExerciseMerge.h"

#include <QDialog>

class QCheckBox;
class frmmirel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class CellGrid;
}

// "Nom de groupe double": asks a new name for a group whose name the target exercise already has.
// It cannot be left without a name that differs from the old one.
class frmDoubleGroupName : public QDialog {
    Q_OBJECT
public:
    explicit frmDoubleGroupName(const QString& oldName, QWidget* owner = nullptr);

    QLabel* Label3 = nullptr;
    QLabel* lblGruppe = nullptr;
    QLineEdit* txtGruppe = nullptr;
    QPushButton* Command1 = nullptr;

    // The name taken when the dialog closed, as the user reads it.
    QString newName() const { return m_newName; }
    // Tests the name; closes when it is new and not empty.
    void Command1_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool accepted();
    QString m_oldName;
    QString m_newName;
};

// Asks the new name of a clashing group (through the UI services).
QString askNewGroupName(const QString& oldName);

// "Réunion des programmes de tir": merges the exercise selected in lstUebung into another exercise
// of its programme.
class frmZusammen : public QDialog {
    Q_OBJECT
public:
    explicit frmZusammen(qint64 sourceID, QWidget* owner = nullptr);

    QComboBox* cboUebung = nullptr;
    QCheckBox* chkMerge = nullptr;
    QCheckBox* chkOverwrite = nullptr;
    QGroupBox* fraMerge = nullptr;
    ui::CellGrid* flexUeber = nullptr;
    QComboBox* cboUProfil = nullptr;
    QPushButton* cmdAusführen = nullptr;
    QPushButton* cmdCancel = nullptr;

    int faIndex(int row, int col) const;
    void cboUebung_Click();
    void flexUeber_EnterCell(int row, int col);
    void cboUProfil_Click(int row, int index);
    // Runs the merge; interactive messages unless unattended.
    void cmdAusführen_Click();
    // The unattended merge into gZielUebungID, overwriting, without translation and without boxes.
    void runUnattended();

    // What the last merge gave (for the complete import).
    const exmerge::Result& outcome() const { return m_outcome; }

private:
    exmerge::Request request() const;
    qint64 m_source;
    bool m_unattended = false;
    exmerge::Result m_outcome;
};

// The merge command's window for the exercise selected in lstUebung; unattended (gKomplettMode)
// it merges into gZielUebungID at once. "Pas trouvé de programme approprié!" when the programme has
// no other exercise.
void showZusammen();
// The main window after exercises were merged away: the evaluation tree and the year list again, a
// year without exercises left for all years.
void reloadAfterMerge(frmmirel& w);
// The complete import's merge of one exercise into gZielUebungID: no click, no box; the outcome.
exmerge::Result mergeUnattended(qint64 sourceID);
