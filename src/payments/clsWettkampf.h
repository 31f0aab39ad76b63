#pragma once

#include "forms/RecordEditor.h"

class QLineEdit;
class QPushButton;

// A competition: one row of `wettkampf`, its name and the limit for multiple distinctions.
class clsWettkampf : public records::clsRecordEditor {
public:
    clsWettkampf();
    static const records::RecordDef& recordDef();

protected:
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
    void refreshWithoutWrite() override;
};

// "Concours": the competition editor.
class frmWettkampf : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmWettkampf(clsWettkampf& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtDescription = nullptr;
    QLineEdit* txtLimite = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
};
