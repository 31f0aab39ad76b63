#pragma once

#include "forms/RecordEditor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// A rank prize: one row of `subbargaben`, the prize money of one rank (within one section
// category in a table by category) of the prize table selected in the payments tree.
class clsBargabenDetail : public records::clsRecordEditor {
public:
    clsBargabenDetail();
    static const records::RecordDef& recordDef();

protected:
    void CompareFields() override;
    void IsBlank() override;
    void WriteFields() override;
    void ClearFields() override;
    void ReadFields() override;
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    QString recordCaption() const override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
    void refreshWithoutWrite() override;
};

// "Détail des prix en numéraires": the rank prize editor.
class frmSubBargaben : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmSubBargaben(clsBargabenDetail& record);
    static const records::ControlTable& controlTable();

    QComboBox* cboKategorie = nullptr;
    QLineEdit* txtRang = nullptr;
    QLineEdit* txtpreisgeld = nullptr;
    QCheckBox* chkWeitere = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;

    // The category is chosen only in a table by section category.
    void Form_Load() override;
};
