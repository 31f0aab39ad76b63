#pragma once

#include "forms/RecordEditor.h"

class QLineEdit;
class QPushButton;
class frmFaktor;
class frmSubFaktor;

// The point-translation profile: one row of `faktorprofil`, a node at the top of treFaktor.
class clsFaktor : public records::RuledEditor<clsFaktor, frmFaktor> {
public:
    static const records::RecordDef& recordDef();
    static const std::vector<records::Rule<clsFaktor>>& rules();

protected:
    void refreshAfterWrite(bool isNew, qint64 id) override;
    void refreshWithoutWrite() override;
};

// An entry of a point-translation profile: one row of `SubFaktor`, old points to new points. It
// belongs to the profile of treFaktor's selection.
class clsSubFaktor : public records::RuledEditor<clsSubFaktor, frmSubFaktor> {
public:
    static const records::RecordDef& recordDef();
    static const std::vector<records::Rule<clsSubFaktor>>& rules();

protected:
    void WriteFields() override;
    QString recordCaption() const override;
    void writeRelated(bool isNew, qint64 id) override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

class frmFaktor : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmFaktor(clsFaktor& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtDescription = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
};

class frmSubFaktor : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmSubFaktor(clsSubFaktor& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtAlt = nullptr;
    QLineEdit* txtNeu = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
};
