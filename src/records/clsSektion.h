#pragma once

#include "forms/RecordEditor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class frmSektionEdit;

// The section: one row of `sektion`. A new section gets one registration row per exercise; a
// section whose data come from the federation's files keeps its club number, categories and
// average locked in the editor.
//
// Added from elsewhere (the shooter editor's section button): records::openEditor(gclsSektion, -1).
// A saved new section adds exactly one item to lstSektion, selected, its Tag the new sektionID; a
// cancelled dialog adds none.
class clsSektion : public records::RuledEditor<clsSektion, frmSektionEdit> {
public:
    static const records::RecordDef& recordDef();
    // The rules of a closing, in their order.
    static const std::vector<records::Rule<clsSektion>>& rules();

    // The id of the shown record; -1 for a new one.
    qint64 shownID() const;

protected:
    void ReadFields() override;
    bool beepsOnFailedRules() const override { return false; }
    QString defaultCaption() const override;
    void writeRelated(bool isNew, qint64 id) override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

class frmSektionEdit : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmSektionEdit(clsSektion& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtDescription = nullptr;
    QLineEdit* txtVerein = nullptr;
    QComboBox* cboLiga = nullptr;
    QComboBox* cboSekundar = nullptr;
    QLineEdit* txtDurch = nullptr;
    QCheckBox* chkAusser = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
    QPushButton* cmdVerwerfen = nullptr;

    void Form_Load() override;
    // The club number loses the focus: blanks around it go.
    void txtVerein_LostFocus();
    // A double-click on the dialog's own surface unlocks the club number.
    void Form_DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
