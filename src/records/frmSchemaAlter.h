#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class frmmirel;

// "Enregistrer modèle": saves the age categories as a named scheme.
class frmSchemaAlter : public QDialog {
    Q_OBJECT
public:
    explicit frmSchemaAlter(QWidget* owner = nullptr);

    QLineEdit* txtSchema = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdSave = nullptr;

    void cmdSave_Click();
};

// "Charger le modèle": replaces the age categories by a scheme, with zero crown limits, and shows
// the database again.
class frmSchemaLoad : public QDialog {
    Q_OBJECT
public:
    explicit frmSchemaLoad(QWidget* owner = nullptr);

    QComboBox* cboSchema = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdLoad = nullptr;

    void cmdLoad_Click();
};

void mnuExtAlterSet_Click();
void mnuExtAlterLoad_Click();
