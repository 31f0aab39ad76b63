#pragma once

#include "services/ExerciseConversion.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
namespace ui {
class CellGrid;
}

// "Convertissez le programme de tir": moves the exercise selected in lstUebung, with its results,
// to another programme whose passages fit, by a passage-to-passage assignment.
class frmKonvert : public QDialog {
    Q_OBJECT
public:
    explicit frmKonvert(qint64 uebungID, QWidget* owner = nullptr);

    QLabel* Label1 = nullptr;
    QComboBox* cboVorlage = nullptr;
    ui::CellGrid* flexProfile = nullptr;
    QComboBox* cboProfil = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

    int faIndex(int row, int col) const;
    // Whether the exercise's programme is of the unlimited stand-sheet type (then it is refused).
    bool unlimited() const { return m_unlimited; }

    void cboVorlage_Click();
    void flexProfile_EnterCell(int row, int col);
    void cboProfil_Click(int row, int index);
    void Command1_Click();

private:
    qint64 m_uebungID;
    bool m_unlimited = false;
    std::vector<conversion::Passage> m_old;
    std::vector<conversion::Passage> m_new;
};

// The conversion window of the exercise selected in lstUebung; refuses an unlimited programme.
void showKonvert();
