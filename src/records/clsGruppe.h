/*
 * Declares two record editors, one for a group and one for a member of a group, each paired with
 * the dialog that its createForm hands back. A dialog is built on a reference to its editor, while
 * the static recordDef and controlTable describe the row and the controls. The member dialog also
 * has two dependent lists, where the chosen section decides which shooters are offered.
 */
#pragma once

#include "forms/RecordEditor.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// A group of shooters in a field: one row of `gruppen`.
class clsGruppe : public records::clsRecordEditor {
public:
    clsGruppe();
    static const records::RecordDef& recordDef();

protected:
    void WriteFields() override;
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    QString recordCaption() const override;
    void writeRelated(bool isNew, qint64 id) override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

class frmGruppe : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmGruppe(clsGruppe& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtGruppe = nullptr;
    QLineEdit* txtKanton = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    // Qt calls this before a watched object handles an event; returning true keeps the event from
    // that object.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A member of a group: one row of `gruppendefinition`.
class clsGruppendef : public records::clsRecordEditor {
public:
    clsGruppendef();
    static const records::RecordDef& recordDef();

protected:
    // Comparing, blank test, clearing and reading are replaced here too, while clsGruppe leaves
    // them to its base. A change to the member's fields has to be checked against each of these
    // hooks.
    void CompareFields() override;
    void IsBlank() override;
    void WriteFields() override;
    void ClearFields() override;
    void ReadFields() override;
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    QString recordCaption() const override;
    void writeRelated(bool isNew, qint64 id) override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

class frmGruppendefinition : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmGruppendefinition(clsGruppendef& record);
    static const records::ControlTable& controlTable();

    QComboBox* cboSektion = nullptr;
    QComboBox* cboSchuetze = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load() override;
    // Offers the chosen section's shooters (of the field's age category, when it has one).
    void cboSektion_Click();
};
