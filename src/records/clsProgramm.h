#pragma once

#include "forms/RecordEditor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class frmProgramm;

namespace records {
// A programme as its dialog holds it.
struct ProgrammeValues {
    QString description;
    QString nopflicht;       // the share of optional results, as typed
    qint64 skID = 0;         // the strength-class profile; 0 = none
    QString probe;           // the trial shots, as typed
    bool shooterTypes = false; // its categories are the shooter types, not the weapon categories
};
} // namespace records

// The shooting programme: one row of `programme`. A new programme is created with its category,
// section-category and crown-limit rows, through saveProgramme's write, by the dialog and without
// it alike.
class clsProgramm : public records::clsRecordEditor {
public:
    clsProgramm();
    static const records::RecordDef& recordDef();
    static const std::vector<records::Rule<records::ProgrammeValues>>& rules();

protected:
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    // A new programme through the save service's write; a change, only the columns changed.
    qint64 writeRecord(bool isNew) override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

// Saves a new programme without its dialog: the class's rules (their boxes when they fail), the row
// with its Edit stamp and its category, section and crown rows, the main window's programme tree
// and lists. The new id; 0 when refused (told, nothing written).
qint64 saveProgramme(const records::ProgrammeValues& values);

class frmProgramm : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmProgramm(clsProgramm& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtDescription = nullptr;
    QComboBox* cboSK = nullptr;
    QLineEdit* txtProbe = nullptr;
    QCheckBox* chkSTyp = nullptr;
    QLineEdit* txtpro = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
    QPushButton* cmdVerwerfen = nullptr;

    void Form_Load() override;
    records::ProgrammeValues values() const;
};
