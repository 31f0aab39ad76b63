#pragma once

#include "forms/RecordEditor.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class frmSubDurchschnitt;

// A compulsory-results rule: one row of `settingPflicht`, a domain rule (participants from - to give
// a number of compulsory results) or a gradation rule (from a participant on, so many more per
// step), for sport or ordnance weapons. It belongs to the profile of trePflicht's selection.
class clsSubDurchschnitt : public records::RuledEditor<clsSubDurchschnitt, frmSubDurchschnitt> {
public:
    static const records::RecordDef& recordDef();
    static const std::vector<records::Rule<clsSubDurchschnitt>>& rules();

    // Checked before anything is written: the rule as typed would be written (changed and valid)
    // but overlaps the other rules of its profile and weapon kind. The text of the box that says
    // so, "" when the closing goes on as usual.
    QString intersectionRefusal();

protected:
    void ReadFields() override;
    void ClearFields() override;
    void WriteFields() override;
    QString recordCaption() const override;
    void writeRelated(bool isNew, qint64 id) override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

class frmSubDurchschnitt : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmSubDurchschnitt(clsSubDurchschnitt& record);
    static const records::ControlTable& controlTable();

    QCheckBox* chkBereich = nullptr;
    QCheckBox* chkFlag = nullptr;
    QGroupBox* fraBereich = nullptr;
    QGroupBox* fraSchritt = nullptr;
    // Domain: from, to, results; gradation: from participant, step, additional results.
    QLineEdit* txtField[6] = {};
    QPushButton* cmdUebernehmen = nullptr;
    QPushButton* cmdVerwerfen = nullptr;

    // The kind of rule switched: the frame of the other kind is disabled and emptied.
    void chkBereich_Click();
    // Enables the frame of the ticked kind without emptying anything.
    void showKind();

protected:
    bool saveOnClose() override;
};

// The node text of a rule as the rule editor words it.
QString pflichtRuleEditorText(const db::Row& row);
