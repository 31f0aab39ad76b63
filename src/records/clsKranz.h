#pragma once

#include "forms/RecordEditor.h"

class QLineEdit;
class QPushButton;
class frmKranz;

// The crown limits of one programme, weapon category and age category: one row of `kranz`. The
// editor changes the three limits of an existing row only; the rows are made by the programme and
// age-category writers.
class clsKranz : public records::clsRecordEditor {
public:
    clsKranz();
    static const records::RecordDef& recordDef();
    // The rules of a closing, in their order.
    static const std::vector<records::Rule<frmKranz>>& rules();

protected:
    void IsBlank() override;
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    QString defaultCaption() const override;
    QString recordCaption() const override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
    void dropFromWindow(qint64 id) override;
    QString goneMessage() const override;
};

// The editor dialog of a crown row: crown, card and special-card limits.
class frmKranz : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmKranz(clsKranz& record);
    static const records::ControlTable& controlTable();

    // Crown (middle line), card (top line), special card (bottom line).
    QLineEdit* txtField[3] = {};
    QPushButton* cmdUebernehmen = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
};

// "&Distinction couronne": edits the crown row of the programme tree's selected node.
void mnuProgKranz_Click();
