#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The information window of the help menu: title, version and description of the program.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner = nullptr);

    // The help menu's Info command: shows the window modally.
    static void showModal(QWidget* owner);

    QLabel* Image1;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QFrame* Line1[2];
    QPushButton* cmdOK;

    void cmdOK_Click();
};
