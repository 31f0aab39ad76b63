#pragma once

#include "exchange/ImportDialog.h"
#include "exchange/KomplettExchange.h"
#include "exchange/ShooterImport.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace ui {
class CellGrid;
}

// "Import tireurs": a shooter file (.qxs) into the open database. Loading asks for the file (the
// complete import hands it over in gImportDatei), reads and checks it whole and prefills the two
// mapping grids; "&Importer" writes everything in one transaction and closes the window.
class frmImportSchuetzen : public exchange::ImportDialog {
    Q_OBJECT
public:
    explicit frmImportSchuetzen(QWidget* parent = nullptr);

    QGroupBox* fraMunition = nullptr;
    QGroupBox* fraWaffe = nullptr;
    ui::CellGrid* flexMun = nullptr;
    ui::CellGrid* flexWaffen = nullptr;
    QComboBox* cboMun = nullptr;
    QComboBox* cboWaffe = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdCancel = nullptr;

    int anzSektionen = 0;
    int anzSchuetzen = 0;
    bool importGestartet = false;

    void Form_Load() override;
    void cmdImport_Click() override;
    // What follows the closing: the main window's lists and the age categories.
    void Form_Unload() override;

    long faIndex(int row, int col) const;
    long faIndexMun(int row, int col) const;
    // The database weapon (column 4) of the first weapon row whose file number (column 0) is wert.
    long findID(const QString& wert) const;

    // The shooters whose stored values the import replaced, one line each.
    QStringList replaced() const { return m_replaced; }
    // The records added beside namesakes without a birth date, one line each.
    QStringList namesakes() const { return m_namesakes; }

private:
    exchange::ShooterFile m_file;
    QStringList m_replaced;
    QStringList m_namesakes;
};

// Shows the shooter import as its callers do (the File menu, the complete import): loads it, lets
// it activate, shows it while it stays open, runs its closing. Returns the shooters imported; what
// the window did with its file goes to outcome.
int showImportSchuetzen(exchange::HandImport* outcome = nullptr);

// "&Import tireurs Vantrel": the shooter import, then barcodes for shooters without one.
void mnuExtImpSchuetzen_Click();
