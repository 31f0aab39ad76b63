#pragma once

#include "forms/RecordEditor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A point prize: one row of `subpunktweise`, the amount paid for a result within a range of
// points, for one weapon (or one age category and sex) of the prize table selected in the payments
// tree. In a special-card table the single entry holds only the amount.
class clsPunktweise : public records::clsRecordEditor {
public:
    clsPunktweise();
    static const records::RecordDef& recordDef();

protected:
    void WriteFields() override;
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    QString recordCaption() const override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
    void refreshWithoutWrite() override;
};

// "Paiement": the point prize editor.
class frmPunktweise : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmPunktweise(clsPunktweise& record);
    static const records::ControlTable& controlTable();

    // The table's mode, read when the dialog loads.
    enum class Mode { None, Weapon, AgeCategory, SpecialCard };
    Mode mode() const { return m_mode; }

    QLineEdit* txtPunkte = nullptr;
    QLineEdit* txtbis = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cboWaffe = nullptr;
    QLineEdit* txtPreis = nullptr;
    QCheckBox* chkmaennlich = nullptr;
    QCheckBox* chkweiblich = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;

    void Form_Load() override;
    // A special-card entry gets its range 0 to 0 and the first weapon before it is saved.
    void cmdExit_Click() override;

private:
    Mode m_mode = Mode::None;
};
