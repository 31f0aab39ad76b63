#pragma once

#include "forms/RecordEditor.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class frmSK;
class frmSubSK;

// The strength-class profile: one row of `skprofil` (description and base percentage), a node at
// the top of treSK.
class clsSK : public records::RuledEditor<clsSK, frmSK> {
public:
    static const records::RecordDef& recordDef();
    static const std::vector<records::Rule<clsSK>>& rules();

protected:
    void refreshAfterWrite(bool isNew, qint64 id) override;
    void refreshWithoutWrite() override;
};

// A strength class of a profile: one row of `skdef`. It belongs to the profile of treSK's selection.
class clsSubSK : public records::RuledEditor<clsSubSK, frmSubSK> {
public:
    static const records::RecordDef& recordDef();
    static const std::vector<records::Rule<clsSubSK>>& rules();

protected:
    void WriteFields() override;
    QString recordCaption() const override;
    void writeRelated(bool isNew, qint64 id) override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

class frmSK : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmSK(clsSK& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtBeschrieb = nullptr;
    QLineEdit* txtBasis = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
};

class frmSubSK : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmSubSK(clsSubSK& record);
    static const records::ControlTable& controlTable();

    QComboBox* cboKlasse = nullptr;
    QLineEdit* txtVon = nullptr;
    QLineEdit* txtBis = nullptr;
    QLineEdit* txtAbstufung = nullptr;
    QLineEdit* txtMin = nullptr;
    QCheckBox* chkSpez = nullptr;
    QGroupBox* fraSpez = nullptr;
    QComboBox* cboSpez = nullptr;
    QPushButton* cmdSpez = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
    QPushButton* cmdVerwerfen = nullptr;

    void Form_Load() override;
    // The domain profiles, by description.
    void LoadSpezCombo();
    void chkSpez_Click();
    // A new domain profile, chosen when it was saved; the previous choice otherwise.
    void cmdSpez_Click();
};
