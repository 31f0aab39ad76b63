#pragma once

#include "forms/RecordEditor.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// A stake amount: one row of `doppelgeld`, the price per participant of one age category under one
// stake type. Its stake type comes from the payments tree when it is created and never changes.
class clsDoppel : public records::clsRecordEditor {
public:
    clsDoppel();
    static const records::RecordDef& recordDef();

protected:
    void WriteFields() override;
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    QString defaultCaption() const override;
    QString recordCaption() const override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
    void refreshWithoutWrite() override;
};

// "L'argent ajouter": the stake amount editor.
class frmDoppel : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmDoppel(clsDoppel& record);
    static const records::ControlTable& controlTable();

    QComboBox* cboAlter = nullptr;
    QLineEdit* txtPreis = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;

    // Fills the age categories anew at every load.
    void Form_Load() override;
};
