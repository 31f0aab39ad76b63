#pragma once

#include "forms/RecordEditor.h"
#include "services/AuswertungService.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frmSubAuswertung;

// An exercise of an evaluation profile: one row of `subauswertung`, edited in frmSubAuswertung and
// saved through the save service of profile exercises. Its profile is given by whoever opens it.
class clsSubAuswertung : public records::ServiceEditor<auswertung::SubValues> {
public:
    clsSubAuswertung();
    static const records::RecordDef& recordDef();

    void setParentProfile(qint64 auswID) { m_parent = auswID; }
    qint64 parentProfile() const { return m_parent; }
    auswertung::SubValues dialogValues() const override;

protected:
    QStringList serviceRules(const auswertung::SubValues& values, qint64 ownId) override;
    SaveResult serviceSave(const auswertung::SubValues& values, qint64 ownId) override;
    void CompareFields() override;
    void IsBlank() override;
    void WriteFields() override {}
    void ClearFields() override;
    void ReadFields() override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    QString recordCaption() const override;
    void refreshAfterWrite(bool isNew, qint64 id) override;

private:
    frmSubAuswertung& dlg() const;
    qint64 m_parent = 0;
};

// "Profil d'évaluation" of one exercise of a profile.
class frmSubAuswertung : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmSubAuswertung(clsSubAuswertung& record);
    static const records::ControlTable& controlTable();

    QComboBox* cboUebung = nullptr;
    QCheckBox* chkpro = nullptr;
    QLineEdit* txtpro = nullptr;
    QCheckBox* chkSetKranz = nullptr;
    QLineEdit* txtSumme = nullptr;
    QCheckBox* chkgewehr = nullptr;
    QCheckBox* chkNoKill = nullptr;
    QCheckBox* chkKranz = nullptr;
    QGroupBox* fraGruppen = nullptr;
    QComboBox* cboFeld = nullptr;
    QGroupBox* fraMerge = nullptr;
    QComboBox* cboMUebung = nullptr;
    QComboBox* cboMerge = nullptr;
    QPushButton* cmdSektion = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
    QGroupBox* fraUebung = nullptr;
    QCheckBox* chkSektion = nullptr;
    QCheckBox* chkSekundar = nullptr;
    QGroupBox* fraExtra = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QCheckBox* chkSK = nullptr;
    QGroupBox* fraExtraB = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QGroupBox* fraExtraA = nullptr;
    QCheckBox* chkAnrechnen = nullptr;

    // The outer widths in twips: standard and with the section-average options.
    static constexpr int kStandardWidth = 5325;
    static constexpr int kExtendedWidth = 10395;
    int widthTwips() const { return m_width; }
    // The parent profile's report type.
    std::optional<qint64> reportType() const { return m_report; }

    void Form_Load() override;
    void cboUebung_Click();
    void cboMerge_Click();
    void cboMUebung_Click();
    void chkpro_Click();
    void chkSektion_Click();
    void Check1_Click();
    void Check2_Click();
    void chkSK_Click();
    // "&Etendu" / "Standard": widens or narrows the dialog, centred on the main window.
    void cmdSektion_Click();

private:
    void applyWidth(int outerTwips);
    int m_width = kStandardWidth;
    std::optional<qint64> m_report;
};
