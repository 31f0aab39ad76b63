#pragma once

#include "forms/RecordEditor.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// A prize table: one row of `bargaben`, its name and its mode (at most one of four flags; none: a
// plain rank table). The mode stays while the table has entries.
class clsBargaben : public records::clsRecordEditor {
public:
    clsBargaben();
    static const records::RecordDef& recordDef();

protected:
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
    void refreshWithoutWrite() override;
};

// "Tableau": the prize table editor.
class frmBargaben : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmBargaben(clsBargaben& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtDescription = nullptr;
    QCheckBox* chkKategorie = nullptr;
    QCheckBox* chkPunkte = nullptr;
    QCheckBox* chkAKat = nullptr;
    QCheckBox* chkAuszeichnung = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;

    // A table with entries keeps its mode: the four boxes are disabled.
    void Form_Load() override;

private:
    // A mode box that becomes checked clears the three others.
    void modeClicked(QCheckBox* box);
    clsBargaben& m_table;
};
