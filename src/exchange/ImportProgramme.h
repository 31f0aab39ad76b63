#pragma once

#include "exchange/ImportDialog.h"
#include "exchange/KomplettExchange.h"
#include "exchange/ProgrammeImportRun.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class CellGrid;
}

// "Import programme de tir": a programme file (.qxp) into the open database. Loading asks for the
// file (the complete import hands it over in gImportDatei), reads its master lines into the grids
// and hidden labels and prefills every mapping from the names of this database and the five
// mapping files; the person corrects the mappings under the rules of the scoring profiles and
// passages.
class frmImportProgramme : public exchange::ImportDialog {
    Q_OBJECT
public:
    explicit frmImportProgramme(QWidget* parent = nullptr);

    QGroupBox* fraZuweisung = nullptr;
    QGroupBox* fraImport = nullptr;
    QGroupBox* fraMunition = nullptr;
    QGroupBox* fraWaffe = nullptr;
    QGroupBox* fraWertung = nullptr;
    QGroupBox* fraVorlage = nullptr;
    QLabel* lblVorlage = nullptr;
    QLabel* lblSchiess = nullptr;
    QLabel* lblProgId = nullptr;
    QLabel* lblNoPflicht = nullptr;
    QLabel* lblProbe = nullptr;
    QLabel* lblProgIdNew = nullptr;
    QLabel* lblUebungIDNew = nullptr;
    QComboBox* cboVorlage = nullptr;
    QLineEdit* txtResultat = nullptr;
    QPlainTextEdit* txtError = nullptr;
    ui::CellGrid* flexMun = nullptr;
    ui::CellGrid* flexWaffen = nullptr;
    ui::CellGrid* flexWertung = nullptr;
    ui::CellGrid* flexVorlage = nullptr;
    ui::CellGrid* flexSchiess = nullptr;
    QComboBox* cboMun = nullptr;
    QComboBox* cboWaffe = nullptr;
    QComboBox* cboWertung = nullptr;
    QComboBox* cboSub = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load() override;
    // "&Importer": the checks, then the run; the window closes when every shooter was found and
    // otherwise lists the others in txtError, with cmdImport disabled.
    void cmdImport_Click() override;
    // The grids, frames, choice and labels as the run reads them.
    exchange::ProgrammeImportState importState() const;
    // Keeps the minimum result for the next import.
    void Form_Unload() override;
    // The database programme chosen (by the person or by the prefill).
    void cboVorlage_Click();

    long faIndexMunition(int row, int col) const;
    long faIndexWaffen(int row, int col) const;
    long faIndexWertung(int row, int col) const;
    long faIndexVorlage(int row, int col) const;

    // Whether an import run wrote anything; the result rows it kept; the lines of its error list
    // (the shooters it did not find, the groups it named apart), how many result lines found no
    // shooter, and of those how many carry no licence.
    bool imported() const { return m_imported; }
    int records() const { return m_records; }
    QStringList notes() const { return m_notes; }
    int resultsNotFound() const { return m_resultsNotFound; }
    int resultsWithoutLicence() const { return m_resultsWithoutLicence; }
    // The exercise that already holds the file's results, when the person declined a second import.
    QString alreadyIn() const { return m_alreadyIn; }

private:
    void chooseWertung(int row, int index);
    void chooseSub(int row, int index);
    bool m_imported = false;
    int m_records = 0;
    QStringList m_notes;
    int m_resultsNotFound = 0;
    int m_resultsWithoutLicence = 0;
    QString m_alreadyIn;
};

// The main window after an import run wrote an exercise: its lists read again, the exercise
// selected with its groups tree, the shooting year the run left taken without a message. When the
// run moved the year, its transaction recounted the age categories; the shooters it left without
// one are reported here, but in the complete import, which reports its recount once at its end.
void showImportedExercise(qint64 uebungID, const YearMove& year);

// Shows the programme import as its callers do (the File menu, the complete import): loads it,
// lets it activate, shows it while it stays open, runs its closing. Returns gAnzDatensaetze; what
// the window did with its file goes to outcome.
int showImportProgramme(exchange::HandImport* outcome = nullptr);

// "Import Pro&gramme de tir Vantrel"; a programme it created without crown and card limits is named.
void mnuDatImpSchiess_Click();
