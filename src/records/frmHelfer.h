#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class frmmirel;

// The two course-type tools. Both stay on top beside the main window's shooters list, are shown
// without taking the focus and do not wait: the person keeps working in the main window.

// "Tool": gives the shooter selected in lstSchuetzen one of the five course types.
class frmHelfer : public QDialog {
    Q_OBJECT
public:
    explicit frmHelfer(QWidget* owner = nullptr);

    // "Cours 0" to "Cours 4"; at most one ticked.
    QCheckBox* chkKurs[5] = {};
    QPushButton* cmdSet = nullptr;

    void cmdSet_Click();
};

// "Tool": sets every shooter of a type back to "Typ A", or every shooter of an age category to
// "Cours 0".
class frmUserZuruck : public QDialog {
    Q_OBJECT
public:
    explicit frmUserZuruck(QWidget* owner = nullptr);

    QComboBox* cboOptionX = nullptr;
    QPushButton* cmdSet = nullptr;
    QComboBox* cboAlterX = nullptr;
    QPushButton* cmdSetK = nullptr;

    // Each time the person comes back to the bar: the categories read again, "Cours 0" chosen.
    void Form_Activate();
    void cmdSet_Click();
    void cmdSetK_Click();

protected:
    void changeEvent(QEvent* event) override;
};

// "Placer interactivement le type de tireurs" and "Le type de tireurs modifier": show the tool
// (one of each at a time), placed beside the shooters list.
void showHelfer();
void showUserZuruck();
// The tool open now; null when none.
frmHelfer* openHelfer();
frmUserZuruck* openUserZuruck();
