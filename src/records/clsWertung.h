#pragma once

#include "forms/RecordEditor.h"
#include "services/ProgrammeServices.h"

class QLineEdit;
class QPushButton;
class frmWertung;

namespace records {
using programmes::WertungValues;
} // namespace records

// The scoring profile: one row of `wertung`, saved through the programme service.
class clsWertung : public records::ServiceEditor<programmes::WertungValues> {
public:
    clsWertung();
    static const records::RecordDef& recordDef();
    programmes::WertungValues dialogValues() const override;

protected:
    QStringList serviceRules(const programmes::WertungValues& values, qint64 ownId) override;
    SaveResult serviceSave(const programmes::WertungValues& values, qint64 ownId) override;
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
    records::WertungValues values() const;
};
