#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The lock password dialog: the old password, the new one and its confirmation. OK stores the new
// password (as its hash) and applies the lock; an empty new password removes the lock. Passwords
// are compared without regard to case.
class frmKennwort : public QDialog {
    Q_OBJECT
public:
    explicit frmKennwort(QWidget* parent = nullptr);

    QLabel* lblInfo = nullptr;
    QLineEdit* txtOld = nullptr;
    QLineEdit* txtNew = nullptr;
    QLineEdit* txtNewA = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
