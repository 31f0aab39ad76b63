#pragma once

#include "records/RecordEditor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class frmProgramm;

// The shooting programme: one row of `programme`. A new programme is created with its category,
// section-category and crown-limit rows.
class clsProgramm : public records::clsRecordEditor {
public:
    clsProgramm();
    static const records::RecordSpec& recordSpec();
    static const std::vector<records::Rule<frmProgramm>>& rules();

protected:
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    void writeRelated(bool isNew, qint64 id) override;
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
};
