#pragma once

#include "forms/RecordEditor.h"
#include "services/AgeCategories.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class frmAltersstufen;
class frmmirel;

// An age category: one row of `altersstufen`, written through the age-category service (a new one
// with its zero crown rows).
class clsAltersstufe : public records::ServiceEditor<ages::AgeCategoryValues> {
public:
    clsAltersstufe();
    static const records::RecordDef& recordDef();

    ages::AgeCategoryValues dialogValues() const override;

protected:
    void CompareFields() override;
    void IsBlank() override;
    void ClearFields() override;
    void ReadFields() override;
    QStringList serviceRules(const ages::AgeCategoryValues& values, qint64 ownId) override;
    SaveResult serviceSave(const ages::AgeCategoryValues& values, qint64 ownId) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    QString defaultCaption() const override;
    QString recordCaption() const override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
    QString goneMessage() const override;

private:
    frmAltersstufen& dialog() const;
};

// The age-category editor.
class frmAltersstufen : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmAltersstufen(clsAltersstufe& record);
    static const records::ControlTable& controlTable();

    // Description, short name, lowest and highest age.
    QLineEdit* txtField[4] = {};
    QComboBox* cboWert = nullptr;
    QComboBox* cboTyp = nullptr;
    QCheckBox* chkOffen = nullptr;
    QCheckBox* chkPflicht = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;

    // The entry of cboTyp whose item data is this sort type; none when no entry has it.
    void chooseTyp(const db::Value& sortiertyp);
    // The item data of the chosen cboTyp entry; -1 when none is chosen.
    int chosenTyp() const;
};

// "&Traiter catégorie d'âge": edits the category selected in lstAlter.
void mnuExtAlterEdit_Click();
// "&Inséerer catégorie d'âges": a new category.
void mnuExtAlterAdd_Click();
// "&Supprimer catégorie d'âge": deletes the selected category, once nothing names it.
void mnuExtAlterDel_Click();
