#pragma once

#include "forms/RecordEditor.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// A competition evaluation: one row of `subwettkampf`. It binds a profile, a prize table and a stake
// type to the payout and printing settings; its competition comes from the payments tree.
class clsWettAusw : public records::clsRecordEditor {
public:
    clsWettAusw();
    static const records::RecordDef& recordDef();

protected:
    void ClearFields() override;
    void ReadFields() override;
    void WriteFields() override;
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    QString recordCaption() const override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
    void refreshWithoutWrite() override;
};

// "Evaluation de concours": the competition-evaluation editor.
class frmSubWettkampf : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmSubWettkampf(clsWettAusw& record);
    static const records::ControlTable& controlTable();

    QComboBox* cboAuswertung = nullptr;
    QComboBox* cboVerteil = nullptr;
    QCheckBox* chkAddition = nullptr;
    QComboBox* cboDoppel = nullptr;
    QCheckBox* chkMunition = nullptr;
    QLineEdit* txtSponsor = nullptr;
    QGroupBox* fraFaktor = nullptr;
    QCheckBox* chkAuszahlung = nullptr;
    QLineEdit* txtFaktorAnw = nullptr;
    QLineEdit* txtMinRang = nullptr;
    QGroupBox* fraLimite = nullptr;
    QLineEdit* txtAuszMin = nullptr;
    QComboBox* cboUeberweis = nullptr;
    QCheckBox* chkAbrdru = nullptr;
    QLineEdit* txtReihe = nullptr;
    QCheckBox* chkplotten = nullptr;
    QLineEdit* txtRangliste = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;

    // Fills the four lists; the receivers of the rest are the other evaluations of the competition.
    void Form_Load() override;
    // A section ranking prints no rank limit.
    void cboAuswertung_Click();
    // The values and frames of the two accounting modes (on a change of the box).
    void chkAuszahlung_Click();
    // The frames of the mode the box shows: the factor frame with it, the limit frame without.
    // The box itself stays usable, so that the mode can be switched back.
    void followAuszahlung();
    // Whether a frame's controls (the box aside) are usable.
    static bool frameEnabled(const QGroupBox* frame, const QWidget* except = nullptr);

private:
    clsWettAusw& m_evaluation;
};
