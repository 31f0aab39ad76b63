#pragma once

#include "forms/RecordEditor.h"

class QCheckBox;
class QPushButton;
class frmDurchschnitt;

// The compulsory weapon category: whether results with weapons of one category of a programme count
// on the sport-weapon side (the `zwingend` switch of a `durch` row).
class clsDurchschnitt : public records::clsRecordEditor {
public:
    clsDurchschnitt();
    static const records::RecordDef& recordDef();

protected:
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    QString defaultCaption() const override;
    QString recordCaption() const override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

class frmDurchschnitt : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmDurchschnitt(clsDurchschnitt& record);
    static const records::ControlTable& controlTable();

    QCheckBox* chkZwingend = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
};
