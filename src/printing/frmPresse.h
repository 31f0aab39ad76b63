#pragma once

#include "evaluation/WorkTablesMark.h"
#include "printing/PressText.h"

#include <QDialog>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class frmmirel;

namespace printing {

// "Fichier presse": the press text of the evaluation just run, composed from the settings into
// the text box and saved as an RTF file; during a grouped evaluation of an individual ranking one
// file per section goes into the storage folder's Richtext folder.
class frmPresse : public QDialog {
    Q_OBJECT
public:
    // Reads the profile of the node selected in the main window's profile tree.
    explicit frmPresse(frmmirel& main, QWidget* parent = nullptr);

    QGroupBox* fraReglages = nullptr;
    QRadioButton* Option1 = nullptr; // "Classement global"
    QRadioButton* Option2 = nullptr; // "Classement partiel jusqu'à"
    QComboBox* cboRang = nullptr;
    QRadioButton* Option5 = nullptr; // "Classement partiel dès"
    QLineEdit* txtPunkt = nullptr;
    QRadioButton* Option7 = nullptr; // "Uniquement tireurs avec distinction"
    QRadioButton* Option6 = nullptr; // "Uniquement tireurs avec couronne"
    QComboBox* cboProgramm = nullptr;
    QCheckBox* chkZeile = nullptr;
    QLineEdit* txtAnzahl = nullptr;
    QGroupBox* fraOptionen = nullptr;
    QRadioButton* Option3 = nullptr; // "Montrer les sections"
    QRadioButton* Option4 = nullptr; // "Montrer domicile"
    QCheckBox* chkPLZ = nullptr;
    QCheckBox* chkVorname = nullptr;
    QCheckBox* chkPrio = nullptr;
    QCheckBox* chkRang = nullptr;
    QPushButton* Command3 = nullptr; // "&Etablir"
    QPushButton* Command1 = nullptr; // "Enregistrer &RTF"
    QPushButton* Command4 = nullptr; // "&Ouvrir RTF"
    QPushButton* Command2 = nullptr; // "&Cancel"
    QPlainTextEdit* txtRich = nullptr;

    // The clicks of the options that adjust the rank combo and the exercise.
    void Option1_Click();
    void Option2_Click();
    void Option5_Click();
    // "&Etablir": checks the settings, composes; in a grouped individual run writes the files.
    void Command3_Click();
    // "Enregistrer &RTF", "&Ouvrir RTF", "&Cancel".
    void Command1_Click();
    void Command4_Click();
    void Command2_Click();

    // The profile as read at opening.
    const PressProfile& profile() const { return m_profile; }
    // The run the text is for: "&Etablir" composes only while the work tables still hold it, and
    // tells when another station's run has taken its place. Without one, whatever they hold.
    void setRun(const evaluation::WorkTablesMark& run) { m_run = run; }
    // The text of the box, each line ending in CR LF.
    QString richText() const;
    void setRichText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The settings of the controls after the checks; nothing after a failed check (told).
    std::optional<PressTextOptions> checkedOptions();
    // One file per section into the Richtext folder, the texts composed first from the run's tables;
    // throws what failed.
    void writeSectionFiles(const PressTextOptions& options);
    // Throws, with what the person reads, when the work tables hold another run than the dialog's.
    void checkRun() const;

    PressProfile m_profile;
    std::optional<evaluation::WorkTablesMark> m_run;
};

// Shows the press dialog of the run just made modally over the main window.
void ShowPresse(frmmirel& w, const evaluation::WorkTablesMark& run);

} // namespace printing
