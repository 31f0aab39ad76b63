#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QPushButton;
class frmmirel;

// The commands of the groups tree (menu "&Regroupement", its tool bar, double-click and pop-up).
void mnuGruppeEdit_Click();
void mnuGruppeFeldAdd_Click();
void mnuGruppeWaffeAdd_Click();
void mnuGruppeGrpAdd_Click();
void mnuGruppeSchuetzeAdd_Click();
void mnuGruppeMove_Click();
void mnuGruppeCopy_Click();
void mnuGruppeStand_Click();
void mnuGruppeDel_Click();
void mnuGruppeSearch_Click();

// The groups tree's node texts in the order the nodes were added, and the selected node's place
// among them (-1 for none).
QStringList groupNodesInAddedOrder(int* selected);

// "Déplacer groupe": the selected group into another field of the exercise.
class frmGruppeMove : public QDialog {
    Q_OBJECT
public:
    explicit frmGruppeMove(QWidget* parent = nullptr);

    QComboBox* cboFeld = nullptr;
    QPushButton* cmdVerschieben = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    void cmdVerschieben_Click();
    void cmdCancel_Click();

private:
    qint64 m_group = 0;
    qint64 m_field = 0;
};

// "Copie des groupes": another exercise's structure into this one (root selected), or another
// field's content into the selected field.
class frmCopyGruppe : public QDialog {
    Q_OBJECT
public:
    explicit frmCopyGruppe(QWidget* parent = nullptr);

    QComboBox* cboUebung = nullptr;
    QPushButton* cmdKopieren = nullptr;
    QPushButton* cmdCancel = nullptr;

    bool fieldMode() const { return m_targetField != 0; }
    void Form_Load();
    void cmdKopieren_Click();
    void cmdCancel_Click();

private:
    qint64 m_targetField = 0;
};
