#pragma once

#include "forms/RecordEditor.h"
#include "services/Weapons.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class frmGewehr;

// The weapon: one row of `gewehr`, with its weapon category, factor and ammunition.
class clsGewehr : public records::ServiceEditor<weapons::WeaponValues> {
public:
    clsGewehr();
    static const records::RecordDef& recordDef();
    // The id of the weapon this instance saved as new; 0 while it saved none.
    qint64 savedId() const { return m_savedId; }

    weapons::WeaponValues dialogValues() const override;

protected:
    QStringList serviceRules(const weapons::WeaponValues& values, qint64 ownId) override;
    SaveResult serviceSave(const weapons::WeaponValues& values, qint64 ownId) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    void refreshAfterWrite(bool isNew, qint64 id) override;

private:
    qint64 m_savedId = 0;
};

// The weapon editor "Arme".
class frmGewehr : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmGewehr(clsGewehr& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtDescription = nullptr;
    QComboBox* cboKategorie = nullptr;
    QPushButton* cmdWKat = nullptr;
    QLineEdit* txtfaktor = nullptr;
    QComboBox* cboMun = nullptr;
    QPushButton* cmdMun = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;

    // The weapon as the controls hold it.
    weapons::WeaponValues values() const;

    void Form_Load() override;
    // "...": new ammunition, chosen once saved; else the choice before, or none.
    void cmdMun_Click();
    // "...": the weapon-category dialog; categories it adds are offered at once.
    void cmdWKat_Click();

private:
    void fillKategorie();
    void fillMun();
};

// Opens the weapon editor for a new weapon, as the "..." buttons beside a weapon list do. The id of
// the weapon saved; 0 when none was (Cancel, nothing typed, the table could not be opened).
qint64 addWeaponInteractively();

// Chooses the entry of a list whose item data is this id; none when the id is 0 or not listed.
void chooseById(QComboBox* list, qint64 id);
