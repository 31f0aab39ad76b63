#pragma once

#include "evaluation/RunHost.h"
#include "printing/KartenBatch.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace printing {

// "Des cartes impriment entier": the award cards of one card kind for every shooter with results,
// the shooter being handled shown while the run goes. Every close stores the two card texts.
class frmPrintKartenBatch : public QDialog {
    Q_OBJECT
public:
    // host: the protocol list and evaluation page the run reports to.
    explicit frmPrintKartenBatch(evaluation::RunHost& host, QWidget* parent = nullptr);

    QCheckBox* chkKranzEinfach = nullptr;
    QCheckBox* chkKranzDreifach = nullptr;
    QCheckBox* chkKarteeinfach = nullptr;
    QCheckBox* chkKartedreifach = nullptr;
    QCheckBox* chkAneinfach = nullptr;
    QCheckBox* chkAndreifach = nullptr;
    QLineEdit* txtSchuetze = nullptr;
    QLineEdit* txtResultat = nullptr;
    QLineEdit* txtJahrgang = nullptr;
    QLineEdit* txtAusgabe = nullptr;
    QLineEdit* txtDistanz = nullptr;
    QCheckBox* chkNichtGedruckte = nullptr;
    QComboBox* cboSektion = nullptr;
    QRadioButton* optKartestandard = nullptr;
    QRadioButton* optSpezalkarte = nullptr;
    QRadioButton* optEinfach = nullptr;
    QRadioButton* optDreifach = nullptr;
    QPushButton* cmdDrucker = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDrucken = nullptr;

    // The choices of the dialog.
    BatchChoice choice() const;
    void cmdDrucken_Click();
    void cmdDrucker_Click();
    void cmdCancel_Click();
    // What the last run did.
    const BatchOutcome& lastOutcome() const { return m_outcome; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void showShooter(const BatchShooterShown& shown);
    void storeTexts();

    evaluation::RunHost& m_host;
    BatchOutcome m_outcome;
    bool m_stored = false;
};

} // namespace printing
