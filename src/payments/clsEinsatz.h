#pragma once

#include "forms/RecordEditor.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// A stake type of the double payment: one row of `doppel`, its name free text and its price per
// participant.
class clsEinsatz : public records::clsRecordEditor {
public:
    clsEinsatz();
    static const records::RecordDef& recordDef();

protected:
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
    void refreshWithoutWrite() override;
};

// "Engagement": the stake type editor.
class frmEinsatz : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmEinsatz(clsEinsatz& record);
    static const records::ControlTable& controlTable();

    QComboBox* cboTyp = nullptr;
    QLineEdit* txtPreis = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
};
