#pragma once

#include "forms/RecordEditor.h"
#include "services/GroupStructure.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

// The groups tree's selected node and what it stands in.
QTreeWidgetItem* selectedGroupNode();
groups::NodeContext groupNodeContext(const QTreeWidgetItem* node);
// The node texts from the root down to the node, joined by "\".
QString groupNodePath(const QTreeWidgetItem* node);
// The exercise whose groups the tree shows: the item selected in lstUebung; 0 when none is.
qint64 currentGroupExercise();

// A field of an exercise's group competition: one row of `feld`.
class clsFeld : public records::clsRecordEditor {
public:
    clsFeld();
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
    void writeRelated(bool isNew, qint64 id) override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

class frmFeld : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmFeld(clsFeld& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtFeld = nullptr;
    QLineEdit* txtAnzahl = nullptr;
    QComboBox* cboAlter = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load() override;
};

// A weapon admitted in a field: one row of `felddefinition`.
class clsFelddef : public records::clsRecordEditor {
public:
    clsFelddef();
    static const records::RecordDef& recordDef();

protected:
    void WriteFields() override;
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    QString recordCaption() const override;
    void writeRelated(bool isNew, qint64 id) override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

class frmFelddefinition : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmFelddefinition(clsFelddef& record);
    static const records::ControlTable& controlTable();

    QComboBox* cboGewehr = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load() override;
};
