#pragma once

#include "records/RecordEditor.h"

class QLineEdit;
class QPushButton;
class frmWertung;

// The scoring profile: one row of `wertung`.
class clsWertung : public records::clsRecordEditor {
public:
    clsWertung();
    static const records::RecordSpec& recordSpec();
    // The rules of a closing, in their order.
    static const std::vector<records::Rule<frmWertung>>& rules();

protected:
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

// The editor dialog of a scoring profile.
class frmWertung : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmWertung(clsWertung& record);
    static const records::ControlTable& controlTable();

    // Description, target, value, hit-figure threshold.
    QLineEdit* txtField[4] = {};
    QPushButton* cmdAnwenden = nullptr;
    QPushButton* cmdVerwerfen = nullptr;

    void Form_Load() override;
};
