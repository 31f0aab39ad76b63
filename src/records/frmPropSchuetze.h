#pragma once

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;

// "Caractéristiques": the exercises in which the shooter selected in the main window's shooters
// list has results, for all years or one.
class frmPropSchuetze : public QDialog {
    Q_OBJECT
public:
    explicit frmPropSchuetze(QWidget* parent = nullptr);

    QComboBox* cboJahr = nullptr;
    QListWidget* listProp = nullptr;
    QPushButton* cmdSchliessen = nullptr;

    void Form_Load();
    void cboJahr_Click();
};
