#pragma once

#include "forms/RecordEditor.h"
#include "services/ExerciseService.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frmUebung;

// The exercise: one row of `uebungen`, saved through the exercise save service, so that the
// dialog, the copy and the import check and write an exercise alike.
class clsUebung : public records::ServiceEditor<exercise::ExerciseValues> {
public:
    clsUebung();
    static const records::RecordDef& recordDef();

    // Also clears the import mode.
    void Finden(qint64 id);
    exercise::ExerciseValues dialogValues() const override;

protected:
    QStringList serviceRules(const exercise::ExerciseValues& values, qint64 ownId) override;
    SaveResult serviceSave(const exercise::ExerciseValues& values, qint64 ownId) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    void IsBlank() override;
    void CompareFields() override;
    void ClearFields() override;
    void ReadFields() override;
    void WriteFields() override {}
    void refreshAfterWrite(bool isNew, qint64 id) override;

private:
    frmUebung& dlg() const;
    // The shooting year through the last save.
    YearMove m_year;
};

// The main window's refresh after an exercise was saved (by the dialog or by the copy): its list
// item (a new one appended and selected), the year filter, the groups tree, the evaluation tree's
// texts, the command state and the shooting year the save left.
void exerciseSaved(bool isNew, qint64 id, const YearMove& year);
// The shooting year after a save of an exercise: the message of several years (not in import
// mode), then the year taken (takeShootingYear).
void ShootingYearAfterSave(const YearMove& year);
// The shooting year a write left, which recounted the age categories in its own transaction when it
// moved the year: the year becomes this station's, and the shooters the recount left without a
// category are reported as the recount window reports them.
void takeShootingYear(const YearMove& year);

class frmUebung : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmUebung(clsUebung& record);
    static const records::ControlTable& controlTable();

    QComboBox* cboProgramm = nullptr;
    QLineEdit* txtDatum = nullptr;
    QLineEdit* txtDescription = nullptr;
    QLineEdit* txtPlatz = nullptr;
    QComboBox* cboVerteil = nullptr;
    QCheckBox* chkVerweigern = nullptr;
    QCheckBox* chkMStandb = nullptr;
    QGroupBox* fraAnwenden = nullptr;
    QRadioButton* optIntern = nullptr;
    QRadioButton* optExtern = nullptr;
    QComboBox* cboFremd = nullptr;
    QComboBox* cboVorlage = nullptr;
    QComboBox* cboVerfahren = nullptr;
    QPushButton* cmdErweitert = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;

    void Form_Load() override;
    void cboProgramm_Click();
    void cboFremd_Click();
    void cmdErweitert_Click();
    // Whether the extended layout (with the foreign-link frame) is shown.
    bool extended() const;

    // A stored value that its list does not offer is kept, never changed unasked: the list then
    // stands without a choice, and the stored value is saved.
    std::optional<qint64> keptProgramm, keptVerteil, keptFremd, keptVorlage;
    // Chooses the entry with this id, or none, keeping the stored value, when the list lacks it.
    void chooseStored(QComboBox* list, qint64 id, std::optional<qint64>& kept);

protected:
    bool saveOnClose() override;
};
