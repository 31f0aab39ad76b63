#pragma once

#include "forms/RecordEditor.h"
#include "services/AuswertungService.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class frmAuswertung;

// The evaluation profile: one row of `auswertung`, edited in frmAuswertung and saved through the
// profile save service.
class clsAuswertung : public records::ServiceEditor<auswertung::ProfileValues> {
public:
    clsAuswertung();
    static const records::RecordDef& recordDef();

    // The tree picture of the report type last written.
    // A comparison found the report type changed; stays set while the object lives.
    bool myReportChanged() const { return m_reportChanged; }
    auswertung::ProfileValues dialogValues() const override;

protected:
    QStringList serviceRules(const auswertung::ProfileValues& values, qint64 ownId) override;
    SaveResult serviceSave(const auswertung::ProfileValues& values, qint64 ownId) override;
    void CompareFields() override;
    void IsBlank() override;
    void WriteFields() override {}
    void ClearFields() override;
    void ReadFields() override;
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
    void refreshWithoutWrite() override;

private:
    frmAuswertung& dlg() const;

    bool m_reportChanged = false;
};

// "Profil d'évaluation": the options of one evaluation profile.
class frmAuswertung : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmAuswertung(clsAuswertung& record);
    static const records::ControlTable& controlTable();

    QComboBox* cboReport = nullptr;
    QLineEdit* txtdescription = nullptr;
    QComboBox* cboStreich = nullptr;
    QLineEdit* txtpro = nullptr;
    QComboBox* cboStellen = nullptr;
    QComboBox* cboDivisor = nullptr;
    QLineEdit* txtAbbrechen = nullptr;
    QCheckBox* chkStatistik = nullptr;
    QCheckBox* chkDetail = nullptr;
    QCheckBox* chkRang = nullptr;
    QCheckBox* chkNull = nullptr;
    QCheckBox* chkSumme = nullptr;
    QCheckBox* chkWohnort = nullptr;
    QCheckBox* chkTyp = nullptr;
    QCheckBox* chkTiefschuss = nullptr;
    QComboBox* cboSchuetzen = nullptr;
    QCheckBox* chkweiblich = nullptr;
    QCheckBox* chkMaennlich = nullptr; // "chkMännlich"
    QComboBox* cboTyp = nullptr;
    QComboBox* cboAlter = nullptr;
    QComboBox* cboAlterUnd = nullptr;
    QComboBox* cboSektion = nullptr;
    QComboBox* cboKategorie = nullptr;
    QComboBox* cboPlatz = nullptr;
    QLineEdit* txtKanton = nullptr;
    QLineEdit* txtBezirk = nullptr;
    QLineEdit* txtAmt = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;

    // Fills the lists from the database.
    void Form_Load() override;
    // Enables and presets the controls by the chosen report type.
    void cboReport_Click();
    // The second age category is usable only beside a real first one.
    void cboAlter_Click();
    void chkweiblich_Click();
    void chkMaennlich_Click();

protected:
    bool saveOnClose() override;
};
