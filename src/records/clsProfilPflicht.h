#pragma once

#include "forms/RecordEditor.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class frmEditPflicht;

// The compulsory-results profile: one row of `profilPflicht` (description and calculation method),
// a node at the top of trePflicht. The default profile (pflichtid 1) is shown read-only.
class clsProfilPflicht : public records::RuledEditor<clsProfilPflicht, frmEditPflicht> {
public:
    static const records::RecordDef& recordDef();
    static const std::vector<records::Rule<clsProfilPflicht>>& rules();

protected:
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

class frmEditPflicht : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmEditPflicht(clsProfilPflicht& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtDescription = nullptr;
    QComboBox* cboArt = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load() override;
};

// Assigns a compulsory-results profile to the programme's section category of lstPflicht's selected
// item.
class frmSetPflicht : public QDialog {
    Q_OBJECT
public:
    explicit frmSetPflicht(QWidget* parent = nullptr);

    QComboBox* cboProfil = nullptr;
    QPushButton* cmdSet = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    void cmdSet_Click();
    void cmdCancel_Click();
};

// The default profile: it cannot be changed, deleted or given rules.
inline constexpr qint64 kDefaultPflichtProfil = 1;
inline const QString kNotOnThisProfile = QStringLiteral("Sur ce profil, cette fonction n'est pas possible!");
// The row a command works on went away meanwhile (another station deleted it).
inline const QString kEntryGone = QStringLiteral("Cette entrée n'existe plus!");
