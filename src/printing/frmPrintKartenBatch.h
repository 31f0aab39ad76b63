#pragma once

#include "evaluation/RunHost.h"
#include "printing/CardTextDialog.h"
#include "printing/KartenBatch.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace printing {

// "Des cartes impriment entier": the award cards of one card kind for every shooter with results,
// the shooter being handled shown while the run goes. Every close stores the two card texts.
class frmPrintKartenBatch : public CardTextDialog {
    Q_OBJECT
public:
    // host: the protocol list and evaluation page the run reports to.
    explicit frmPrintKartenBatch(evaluation::RunHost& host, QWidget* parent = nullptr);

    QCheckBox* chkNichtGedruckte = nullptr;
    QComboBox* cboSektion = nullptr;
    QRadioButton* optKartestandard = nullptr;
    QRadioButton* optSpezalkarte = nullptr;
    QRadioButton* optEinfach = nullptr;
    QRadioButton* optDreifach = nullptr;
    QPushButton* cmdDrucker = nullptr;
    // Beside the distance box: which cards take the distance typed there.
    QLabel* lblDistanzKarten = nullptr;

    // The choices of the dialog.
    BatchChoice choice() const;
    void cmdDrucken_Click();
    void cmdDrucker_Click();
    // What the last run did.
    const BatchOutcome& lastOutcome() const { return m_outcome; }

private:
    void showShooter(const BatchShooterShown& shown);

    evaluation::RunHost& m_host;
    BatchOutcome m_outcome;
};

} // namespace printing
