#pragma once

#include "forms/RecordEditor.h"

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
// A passage as its dialog holds it.
struct SubProgrammValues {
    qint64 progID = 0;       // its programme
    QString description;
    bool detail = true;      // a detail passage; false: a result passage
    // A detail passage's columns.
    qint64 wertungID = 0;    // its scoring profile; 0 = none chosen
    bool unbegrenzt = false; // unlimited stand sheet
    QString schuesse;        // the shots, as typed
    bool alle = true;        // all shots evaluated; false: by criterion
    QString kriteriumSchuss; // the shots the criterion evaluates, as typed
    QString kriteriumTyp;    // the criterion; "" = none chosen
    // A result passage's columns.
    QString total;           // the maximum, as typed
    QString resSchuesse;     // the shots, as typed
    // The interface parameters.
    bool lCount = false;
    bool lBest = false;
};
// The criteria a passage offers.
const QStringList& criterionEntries();
} // namespace records

// The passage: one row of `subprogramme`, a detail passage (shots one by one, scored by a scoring
// profile) or a result passage (one result of a number of shots). Its programme is the programme
// node of the main window's programme tree.
class clsSubProgramm : public records::clsRecordEditor {
public:
    clsSubProgramm();
    static const records::RecordDef& recordDef();
    // The rules of a closing, in their order (the interface-parameter rule comes after them).
    static const std::vector<records::Rule<records::SubProgrammValues>>& rules();

    // The programme of the passage.
    qint64 programmeId() const { return m_progID; }

protected:
    void CompareFields() override;
    void WriteFields() override;
    void ClearFields() override;
    void ReadFields() override;
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    QString recordCaption() const override;
    // A new passage through the save service's write; a change, only its kind's columns.
    qint64 writeRecord(bool isNew) override;
    void refreshAfterWrite(bool isNew, qint64 id) override;

private:
    void takeProgramme();
    frmSubProgramm& dlg() const;

    qint64 m_progID = 0;
};

// Saves a new passage without its dialog: the stand-sheet type of its programme, the class's rules
// (their box when they fail), the row with its Edit stamp, its node under its programme's node in
// the main window. The new id; 0 when refused (told, nothing written).
qint64 saveSubProgramm(const records::SubProgrammValues& values);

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
