#pragma once

#include "printing/KartenSettings.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace printing {

// "Option pression de carte": printer, margin and card type of the four card kinds. Every close
// stores what the dialog shows.
class frmPrintKranz : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintKranz(QWidget* parent = nullptr);

    // By card kind: simple, triple, special simple, special triple.
    std::array<QComboBox*, 4> cboPrinter{};
    std::array<QLineEdit*, 4> txtRand{};
    std::array<QComboBox*, 4> cboKartentyp{};
    QPushButton* cmdExit = nullptr;
    // Beside the margin boxes: what the margin measures.
    QWidget* Image1 = nullptr;

    void cmdExit_Click();
    void Save();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_saved = false;
};

} // namespace printing
