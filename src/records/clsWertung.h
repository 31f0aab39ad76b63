#pragma once

#include "forms/RecordEditor.h"

class QLineEdit;
class QPushButton;
class frmWertung;

namespace records {
// A scoring profile as its dialog holds it: the texts of its boxes.
struct WertungValues {
    QString description;
    QString scheibe; // target
    QString wertung; // value
    QString figur;   // hit-figure threshold
};
} // namespace records

// The scoring profile: one row of `wertung`. A new profile is saved through saveWertung, by the
// dialog and without it alike.
class clsWertung : public records::clsRecordEditor {
public:
    clsWertung();
    static const records::RecordDef& recordDef();
    // The rules of a closing, in their order.
    static const std::vector<records::Rule<records::WertungValues>>& rules();

protected:
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    // A new profile through the save service's write; a change, only the columns changed.
    qint64 writeRecord(bool isNew) override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

// Saves a new scoring profile without its dialog: the class's rules (its box when they fail), the
// row with its Edit stamp, the main window's list. The new id; 0 when refused (told, nothing written).
qint64 saveWertung(const records::WertungValues& values);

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
    records::WertungValues values() const;
};
