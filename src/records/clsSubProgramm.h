#pragma once

#include "forms/RecordEditor.h"
#include "services/ProgrammeServices.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class frmSubProgramm;

// The programme node of the main window's programme tree: the selected node when it is one, else
// the nearest one above it; null when no node is selected.
QTreeWidgetItem* selectedProgrammeNode();

namespace records {
using programmes::criterionEntries;
using programmes::SubProgrammValues;
} // namespace records

// The passage: one row of `subprogramme`, a detail passage (shots one by one, scored by a scoring
// profile) or a result passage (one result of a number of shots), saved through the programme
// service. Its programme is the programme node of the main window's programme tree.
class clsSubProgramm : public records::ServiceEditor<programmes::SubProgrammValues> {
public:
    clsSubProgramm();
    static const records::RecordDef& recordDef();

    // The programme of the passage.
    qint64 programmeId() const { return m_progID; }
    programmes::SubProgrammValues dialogValues() const override;

protected:
    void CompareFields() override;
    void ClearFields() override;
    void ReadFields() override;
    QStringList serviceRules(const programmes::SubProgrammValues& values, qint64 ownId) override;
    SaveResult serviceSave(const programmes::SubProgrammValues& values, qint64 ownId) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    QString recordCaption() const override;
    void refreshAfterWrite(bool isNew, qint64 id) override;

private:
    void takeProgramme();
    frmSubProgramm& dlg() const;

    qint64 m_progID = 0;
};

class frmSubProgramm : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmSubProgramm(clsSubProgramm& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtDescription = nullptr;
    QGroupBox* fraTyp = nullptr;
    QRadioButton* optDetail = nullptr;
    QRadioButton* optres = nullptr;
    QLineEdit* txttotal = nullptr;
    QComboBox* cboResSchuss = nullptr;
    QGroupBox* fraWertung = nullptr;
    QComboBox* cboWertung = nullptr;
    QPushButton* cmdWertung = nullptr;
    QGroupBox* fraSchuesse = nullptr;
    QCheckBox* chkunbegrenzt = nullptr;
    QComboBox* cboAnzahl = nullptr;
    QGroupBox* fraAuswertung = nullptr;
    QRadioButton* optAlle = nullptr;
    QRadioButton* optKriterium = nullptr;
    QGroupBox* fraKriterien = nullptr;
    QLineEdit* txtAnzahl = nullptr;
    QComboBox* cboKriterium = nullptr;
    QGroupBox* fraInterface = nullptr;
    QCheckBox* chkPAnzahl = nullptr;
    QCheckBox* chkBest = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;

    void Form_Load() override;
    records::SubProgrammValues values() const;
    // Each time the dialog becomes active: an existing passage with results, or whose programme an
    // exercise uses, keeps only its description (and a result passage its interface parameters).
    void Form_Activate();
    void LoadWertungCombo();
    // "...": a new scoring profile, chosen here when it is saved.
    void cmdWertung_Click();

    // The enabling rules, run when the option becomes chosen or the box changes.
    void optDetail_Click();
    void optres_Click();
    void chkunbegrenzt_Click();
    void optAlle_Click();
    void optKriterium_Click();
    void chkBest_Click();
    void chkPAnzahl_Click();

protected:
    // The stand-sheet type is tested before the record is saved.
    bool saveOnClose() override;
    bool event(QEvent* e) override;

private:
    clsSubProgramm& passage() const;
};
