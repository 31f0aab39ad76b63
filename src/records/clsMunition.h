#pragma once

#include "forms/RecordEditor.h"
#include "services/Weapons.h"

class QLineEdit;
class QPushButton;

// Ammunition: one row of `munition`, with calibre and price per piece.
class clsMunition : public records::ServiceEditor<weapons::AmmunitionValues> {
public:
    clsMunition();
    static const records::RecordDef& recordDef();
    // The id of the ammunition this instance saved as new; 0 while it saved none.
    qint64 savedId() const { return m_savedId; }

    weapons::AmmunitionValues dialogValues() const override;

protected:
    QStringList serviceRules(const weapons::AmmunitionValues& values, qint64 ownId) override;
    SaveResult serviceSave(const weapons::AmmunitionValues& values, qint64 ownId) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    void refreshAfterWrite(bool isNew, qint64 id) override;

private:
    qint64 m_savedId = 0;
};

// The ammunition editor "Munition".
class frmMunition : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmMunition(clsMunition& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtDescription = nullptr;
    QLineEdit* txtKaliber = nullptr;
    QLineEdit* txtPreis = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;

    weapons::AmmunitionValues values() const;
};

// Opens the ammunition editor for new ammunition. The id saved; 0 when none was.
qint64 addAmmunitionInteractively();
