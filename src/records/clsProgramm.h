#pragma once

#include "forms/RecordEditor.h"
#include "services/ProgrammeServices.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class frmProgramm;

namespace records {
using programmes::ProgrammeValues;
} // namespace records

// The shooting programme: one row of `programme`, saved through the programme service (a new
// programme with its category, section-category and crown-limit rows).
class clsProgramm : public records::ServiceEditor<programmes::ProgrammeValues> {
public:
    clsProgramm();
    static const records::RecordDef& recordDef();
    programmes::ProgrammeValues dialogValues() const override;

protected:
    // The rules with their boxes: the description's at once in its own.
    void Validate(records::Failures& failures) override;
    QStringList serviceRules(const programmes::ProgrammeValues& values, qint64 ownId) override;
    SaveResult serviceSave(const programmes::ProgrammeValues& values, qint64 ownId) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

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
