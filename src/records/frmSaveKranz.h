#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class frmmirel;

// The three dialogs of the named crown-limit sets. The programme is the one of the programme
// tree's selected node; the sets themselves are kept by the crown-set service.

// "Enregistrer les réglages definition de couronne": stores the programme's limits under a new name.
class frmSaveKranz : public QDialog {
    Q_OBJECT
public:
    explicit frmSaveKranz(QWidget* owner = nullptr);

    QLineEdit* txtName = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdSave_Click();
};

// "Chargez definition de couronne": applies a stored set to the programme.
class frmLadeKranz : public QDialog {
    Q_OBJECT
public:
    explicit frmLadeKranz(QWidget* owner = nullptr);

    QComboBox* cboKranz = nullptr;
    QPushButton* cmdLaden = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdLaden_Click();
};

// "Supprimez option définition de couronne": deletes a stored set.
class frmDelKranz : public QDialog {
    Q_OBJECT
public:
    explicit frmDelKranz(QWidget* owner = nullptr);

    QComboBox* cboKranz = nullptr;
    QPushButton* cmdLöschen = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdLöschen_Click();
};

void mnuSave_Click();
void mnuKranz_Click();
void mnuKranzDel_Click();
