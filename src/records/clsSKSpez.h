#pragma once

#include "forms/RecordEditor.h"

class QLineEdit;
class QPushButton;
class frmSKSpez;
class frmSKSubSpez;

// The domain profile: one row of `spezprofil`, a node at the top of treSKSpez.
class clsSKSpez : public records::RuledEditor<clsSKSpez, frmSKSpez> {
public:
    static const records::RecordDef& recordDef();
    static const std::vector<records::Rule<clsSKSpez>>& rules();

protected:
    void refreshAfterWrite(bool isNew, qint64 id) override;
    void refreshWithoutWrite() override;
};

// An entry of a domain profile: one row of `spezdef`, a number of participants and its minimum of
// compulsory results. It belongs to the profile of treSKSpez's selection.
class clsSKSubSpez : public records::RuledEditor<clsSKSubSpez, frmSKSubSpez> {
public:
    static const records::RecordDef& recordDef();
    static const std::vector<records::Rule<clsSKSubSpez>>& rules();

protected:
    void WriteFields() override;
    QString defaultCaption() const override;
    QString recordCaption() const override;
    void writeRelated(bool isNew, qint64 id) override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

class frmSKSpez : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmSKSpez(clsSKSpez& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtDescription = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
};

class frmSKSubSpez : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmSKSubSpez(clsSKSubSpez& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtTeilnehmer = nullptr;
    QLineEdit* txtMin = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
};
