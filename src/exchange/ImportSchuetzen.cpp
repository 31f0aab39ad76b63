/*
 * Lets the person match the weapons and ammunition of a shooter file to records of the open
 * database, then imports the file. Form_Load reads the file into m_file and fills two grids, one
 * row per record. cmdImport_Click takes the database ids from column 4 in row order and passes
 * them with m_file to importShooterFile, so the rows must stay in the order in which they were
 * loaded. Form_Unload refreshes the main window afterwards, judging by the counters and
 * importGestartet. In the complete import (gKomplettMode) the file name comes from gImportDatei,
 * and the refresh and the closing messages are left to that run.
 */
#include "exchange/ImportSchuetzen.h"

#include "app/Ablage.h"
#include "app/AppSettings.h"
#include "app/AppState.h"
#include "app/SchemaUpgrade.h"
#include "app/SettingsKeys.h"
#include "exchange/ExchangeState.h"
#include "exchange/ImportMapping.h"
#include "exchange/ImportPrefill.h"
#include "exchange/KomplettExchange.h"
#include "forms/FormBuilder.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiServices.h"
#include "platform/widgets/CellGrid.h"
#include "records/ExerciseState.h"
#include "services/AgeRecount.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>

using records::Ctl;
using records::child;

using exchange::ImportDialog;
using exchange::ShooterImportPrefill;
using exchange::ShooterMappingFiles;
using exchange::addFloatingList;
using exchange::addGrid;
using exchange::connectMapping;
using exchange::fillList;
using exchange::info;
using exchange::prefillShooterImport;
using exchange::readShooterMappingFiles;
using exchange::runImportDialog;
using exchange::setRows;

namespace {

// Writes into row 0, the heading row. This is why the loops over assignments in this window start
// at row 1.
void setHeadings(ui::CellGrid* grid, const std::vector<std::pair<int, QString>>& widths)
{
    for (const auto& [col, heading] : widths)
        grid->setTextMatrix(0, col, heading);
}

} // namespace

// Builds the controls and wires the grids to their lists, but loads nothing: shape, headings and
// content of the grids come from Form_Load.
frmImportSchuetzen::frmImportSchuetzen(QWidget* parent)
    : ImportDialog(parent)
{
    setObjectName(QStringLiteral("frmImportSchuetzen"));
    setWindowTitle(QStringLiteral("Import tireurs"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const records::ControlTable table = {
        {QStringLiteral("fraMunition"), Ctl::Frame, QStringLiteral("Attribution de munition")},
        {QStringLiteral("fraWaffe"), Ctl::Frame, QStringLiteral("Attribution armes")},
        {QStringLiteral("cmdImport"), Ctl::Button, QStringLiteral("&Importer")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    const auto c = records::buildControls(*this, table);
    fraMunition = child<QGroupBox>(c, "fraMunition");
    fraWaffe = child<QGroupBox>(c, "fraWaffe");
    cmdImport = child<QPushButton>(c, "cmdImport");
    cmdCancel = child<QPushButton>(c, "cmdCancel");
    flexMun = addGrid(fraMunition, "flexMun", 300, 140);
    flexWaffen = addGrid(fraWaffe, "flexWaffen", 300, 140);
    cboMun = addFloatingList(fraMunition, flexMun, "cboMun");
    cboWaffe = addFloatingList(fraWaffe, flexWaffen, "cboWaffe");
    connectMapping(flexMun, cboMun);
    connectMapping(flexWaffen, cboWaffe);
    cmdImport->setDefault(true);
    // Form_Load enables the button as its last step, so a cancelled file choice or a failed read
    // leaves it disabled.
    cmdImport->setEnabled(false);
    connect(cmdImport, &QPushButton::clicked, this, &frmImportSchuetzen::cmdImport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmImportSchuetzen::cmdCancel_Click);
}

// Turns row and column of the weapon grid into the single index that textArray and setTextArray
// take. The ammunition grid has one column less, so its cells need faIndexMun.
long frmImportSchuetzen::faIndex(int row, int col) const
{
    return flexWaffen->faIndex(row, col);
}

long frmImportSchuetzen::faIndexMun(int row, int col) const
{
    return flexMun->faIndex(row, col);
}

// Gives 0 when no row matches, and also when the matching row has no number in column 4, because
// toLong then yields 0.
long frmImportSchuetzen::findID(const QString& wert) const
{
    for (int r = 1; r < flexWaffen->rowCount(); ++r)
        if (flexWaffen->textArray(faIndex(r, 0)) == wert)
            return flexWaffen->textArray(faIndex(r, 4)).toLong();
    return 0;
}

// Each early return leaves m_loaded unset, which keeps cmdImport_Click from running without a
// file.
void frmImportSchuetzen::Form_Load()
{
    anzSektionen = 0;
    importGestartet = false;
    flexMun->setShape(1, 6);
    flexWaffen->setShape(1, 7);
    // Only the name from the file and the name from the database are visible. The columns of width
    // 0 still carry data, such as the database id in column 4 that the import reads.
    for (int col = 0; col < 6; ++col)
        flexMun->setColWidth(col, col == 1 || col == 5 ? 2100 : 0);
    for (int col = 0; col < 7; ++col)
        flexWaffen->setColWidth(col, col == 3 || col == 5 ? 2100 : 0);
    setHeadings(flexMun, {{1, QStringLiteral("Fichier Import mun.")}, {5, QStringLiteral("Banque de données mun.")}});
    setHeadings(flexWaffen, {{3, QStringLiteral("Fichier Import arme")}, {5, QStringLiteral("Banque de données arme")}});
    // Centred on the main window by the dialog itself when it is shown, at its final size.
    try {
        // Read before the person is asked for a file, so a failure here is told without a needless
        // file choice.
        const ShooterMappingFiles files = readShooterMappingFiles();
        if (gKomplettMode) {
            comImportFileName = gImportDatei;
        } else {
            comImportFileName = ui::Ui().openFile(QStringLiteral("Import"), LastPathOrAblage(),
                                                  QStringLiteral("Fichier Import tireurs (*.qxs)"));
        }
        if (comImportFileName.isEmpty())
            return;
        // The prefill is declared outside the block so that it outlives the wait cursor. The
        // cursor ends with the block, also when the read throws, and so before a message appears.
        ShooterImportPrefill p;
        {
            const mainwindow::WaitCursor wait;
            p = prefillShooterImport(*gConnection, files, comImportFileName);
        }
        // Only the file is moved out of the prefill; its lists and rows are still needed below.
        // m_file is what the import writes later, the file is not named again there.
        m_file = std::move(p.file);
        fillList(cboMun, p.mun);
        fillList(cboWaffe, p.waffen);
        // One row per record; a file without weapons or ammunition leaves no empty row to assign.
        setRows(flexMun, p.munRows, 6);
        setRows(flexWaffen, p.waffenRows, 7);
    } catch (const exchange::ImportFailure& e) {
        info(e.message());
        return;
    } catch (const db::DbError& e) {
        info(exchange::kImportFailed + QStringLiteral("\r\n") + e.message());
        return;
    }
    m_loaded = true;
    cmdImport->setEnabled(true);
    flexMun->show();
    flexWaffen->show();
}

// Checks that each row has an assignment, runs the import and closes the window on success. After
// a failure the window stays open with its grids, so the person can change a mapping and try
// again.
void frmImportSchuetzen::cmdImport_Click()
{
    if (!m_loaded)
        return;
    anzSchuetzen = 0;
    // Gathers the gaps of both grids before telling them, so the person sees them all in one
    // message. With weapon row 2 and ammunition row 1 open, it holds "Ligne 2" for the weapons,
    // then "Ligne 1" for the ammunition.
    QString missing;
    for (int r = 1; r < flexWaffen->rowCount(); ++r)
        if (flexWaffen->textArray(faIndex(r, 5)).isEmpty())
            missing += QStringLiteral("Ligne %1: Attribution des armes pas définie!\r\n").arg(r);
    for (int r = 1; r < flexMun->rowCount(); ++r)
        if (flexMun->textArray(faIndexMun(r, 5)).isEmpty())
            missing += QStringLiteral("Ligne %1: Attribution des munitions pas définie!\r\n").arg(r);
    if (!missing.isEmpty()) {
        info(missing);
        return;
    }
    // Set before the write, so it says that a run was started, not that it succeeded. Form_Unload
    // recounts after a failed run too, and showImportSchuetzen also asks for an accepted result.
    importGestartet = true;

    exchange::ShooterImportMapping mapping;
    // The position in the vector stands for the row: entry 0 belongs to row 1, entry 1 to row 2.
    // Leaving out a row would shift the assignments after it.
    for (int r = 1; r < flexWaffen->rowCount(); ++r)
        mapping.weapons.push_back(flexWaffen->textArray(faIndex(r, 4)).toLongLong());
    for (int r = 1; r < flexMun->rowCount(); ++r)
        mapping.ammunition.push_back(flexMun->textArray(faIndexMun(r, 4)).toLongLong());

    exchange::ShooterImportResult result;
    gAnzDatensaetze = 0;
    try {
        const mainwindow::WaitCursor wait(true);
        result = exchange::importShooterFile(*gConnection, m_file, mapping, ui::Ui().now());
    } catch (const db::DbError& e) {
        info(exchange::kImportFailed + QStringLiteral("\r\n") + e.message());
        return;
    } catch (const exchange::ImportFailure& e) {
        info(e.message());
        return;
    }
    // The ids come back in the order of the mapping, so entry i goes to row i + 1, past the
    // heading.
    for (size_t i = 0; i < result.weaponIds.size(); ++i)
        flexWaffen->setTextArray(faIndex(int(i) + 1, 4), QString::number(result.weaponIds[i]));
    for (size_t i = 0; i < result.ammunitionIds.size(); ++i)
        flexMun->setTextArray(faIndexMun(int(i) + 1, 4), QString::number(result.ammunitionIds[i]));
    anzSektionen = result.sections;
    anzSchuetzen = result.shooters;
    gAnzDatensaetze = result.shooters;
    m_replaced = result.replaced;
    m_namesakes = result.namesakes;
    // Reached after a successful import only; a failed file does not change the remembered folder.
    SaveLastPath(comImportFileName);
    ui::Ui().processEvents();
    close(QDialog::Accepted);
    // The complete import writes them into its protocol.
    if (!gKomplettMode) {
        exchange::tellReplaced(m_replaced);
        if (!m_namesakes.isEmpty())
            info(QStringLiteral("Ces tireurs n'ont pu être distingués de tireurs de même nom saisis sans date de naissance:"
                                "\r\n")
                 + m_namesakes.join(QStringLiteral("\r\n")));
    }
}

void frmImportSchuetzen::Form_Unload()
{
    // The complete import refreshes and recounts itself once at its end.
    if (gKomplettMode)
        return;
    // A file that brought sections but no shooters also changes what the lists show.
    if (anzSchuetzen > 0 || anzSektionen > 0)
        ReloadListen();
    if (importGestartet)
        RecountAltersstufen(*gConnection, kFileYear, RecountWhen::Always);
}

// The window lives for this one call, so all that the caller needs is copied into outcome before
// it goes.
int showImportSchuetzen(exchange::HandImport* outcome)
{
    frmImportSchuetzen f(gfrmmirel);
    runImportDialog(f);
    if (outcome) {
        // A started run is not enough, since it may have failed and the window then been
        // cancelled. Accepted is set by the successful path of cmdImport_Click.
        outcome->imported = f.importGestartet && f.closed() && f.result() == QDialog::Accepted;
        outcome->records = outcome->imported ? f.anzSchuetzen : 0;
        outcome->notes = f.replaced() + f.namesakes();
    }
    return f.anzSchuetzen;
}

// Does nothing while no database is open.
void mnuExtImpSchuetzen_Click()
{
    if (!gConnection)
        return;
    // A cancelled or refused import brought no shooter that lacks a barcode.
    if (showImportSchuetzen() > 0)
        FillBarcodes(*gConnection);
}
