#pragma once

#include <QDialog>
#include <vector>

class QCheckBox;
class QPushButton;

// "Catégorie d'armes": adds any of the weapon categories "A" to "F" the database lacks, with the
// rows each needs in every programme. Opened from the weapon editor.
class frmWaffenkat : public QDialog {
    Q_OBJECT
public:
    explicit frmWaffenkat(QWidget* owner);

    // "Insérer Catégorie A" … "F"; a letter present is ticked and disabled.
    QCheckBox* chkKategorie[6] = {};
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAnwenden = nullptr;

    void Form_Load();
    // "&Insérer": adds the ticked letters in one go, brings the programme tree up to date, tells
    // that the new crown limits are to be set, and closes.
    void cmdAnwenden_Click();
    void cmdCancel_Click();

    // The ids of the categories added; empty until "&Insérer" added some.
    const std::vector<qint64>& added() const { return m_added; }

private:
    std::vector<qint64> m_added;
};

// Fills the programme tree again, keeping the selected node (by its key) where it still exists.
void reloadProgrammeTree();
