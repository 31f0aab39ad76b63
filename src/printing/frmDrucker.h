#pragma once

#include <QDialog>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace printing {

// "Imprimeur": printer and left and top margins (mm) of the three printed TEC sheets
// (25 m, 50 m, 300 m). It closes only when every value passes its test.
class frmDrucker : public QDialog {
    Q_OBJECT
public:
    explicit frmDrucker(QWidget* parent = nullptr);

    // Index 0, 1, 2: 25 m, 50 m, 300 m.
    std::array<QComboBox*, 3> cboDrucker{};
    std::array<QLineEdit*, 3> txtRand{};
    std::array<QLineEdit*, 3> txtRandOben{};
    QPushButton* cmdExit = nullptr;

    void cmdExit_Click();
    // The nine tests in order: passing values are stored, each failure told. True when all pass.
    bool QueryUnload();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};

} // namespace printing
