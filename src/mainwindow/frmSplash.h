#pragma once

#include <QDialog>

class QFrame;
class QLabel;

// The splash window of the first start: borderless, centred on its owner; a character key or a
// click on its frame closes it, and so does the main window's timer.
class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* owner = nullptr);

    QFrame* Frame1;
    QLabel* Image1;
    QLabel* Image2;
    QLabel* lblProductName;
    QLabel* lblVersion;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
