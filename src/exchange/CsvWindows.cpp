/*
 * Runs the two menu commands that export shooters to a federation CSV file and import them from
 * one, each through a modal dialog. Both dialogs turn their four society boxes into the same
 * filter, work on gConnection under a wait cursor and turn database or file errors into message
 * texts shown once the work has ended. The import command must call Form_Load, Form_Activate, the
 * modal loop and Form_Unload in that order, since the file name, the import flag and the counters
 * are handed from one step to the next through the dialog's fields.
 */
#include "exchange/CsvWindows.h"

#include "app/Ablage.h"
#include "app/AppSettings.h"
#include "app/AppState.h"
#include "app/SchemaUpgrade.h"
#include "app/SettingsKeys.h"
#include "exchange/FederationCsv.h"
#include "exchange/ImportDialog.h"
#include "forms/FormBuilder.h"
#include "forms/RecordEditor.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/UiServices.h"
#include "records/ShooterState.h"
#include "records/clsGewehr.h"
#include "services/AgeRecount.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::Ctl;
using records::child;

namespace {

// Follows a database message only; a refused file is told with kFederationReadFailed instead.
const QString kNothingImported = QStringLiteral("Aucun tireur et aucune section n'ont été importés.");

void plain(const QString& text)
{
    ui::Ui().msgBox(text, ui::Icon::None, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
}

// A shown window centred again over the main window, frame on frame. A window not yet shown is
// left alone: it centres itself over the main window, its owner, when it is shown at its size.
void centre(QWidget& w)
{
    if (!gfrmmirel || !w.isVisible())
        return;
    // The whole frame is measured because move() places the frame's corner, title bar included. A
    // main window of 800 x 600 at (100, 100) and a dialog of 300 x 200 give the corner (350, 300).
    QRect frame = w.frameGeometry();
    frame.moveCenter(gfrmmirel->frameGeometry().center());
    w.move(frame.topLeft());
}

// The save dialog; an existing file is replaced only when the user says so.
QString askSaveFile(const QString& filter)
{
    const QString file = ui::Ui().saveFile(QStringLiteral("Export"), LastPathOrAblage(), filter);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return file;
    // Any answer but Yes returns an empty path, which the caller treats like a cancelled dialog,
    // so the existing file stays untouched.
    const ui::Answer a = ui::Ui().msgBox(
        QStringLiteral("Le fichier %1 existe déjà.\nVoulez-vous le remplacer?").arg(QFileInfo(file).fileName()),
        ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No, QStringLiteral("Export"));
    return a == ui::Answer::Yes ? file : QString();
}

// The order must stay that of SocietyFilter's fields: all four are strings, so a swapped pair
// would still compile and compare the wrong characters. The texts are not trimmed, so a typed
// blank counts. The boxes 19, 2, 03 and 017 let the number 0.19.2.03.017 pass.
exchange::SocietyFilter filterOf(const QLineEdit* kanton, const QLineEdit* land, const QLineEdit* amt,
                                 const QLineEdit* sektion)
{
    return {kanton->text(), land->text(), amt->text(), sektion->text()};
}

} // namespace

// ---- frmExportCSV ---------------------------------------------------------------------------

frmExportCSV::frmExportCSV(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportCSV"));
    setWindowTitle(QStringLiteral("Export tireurs CSV fichier"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The names in the first column are the keys by which child() finds the controls below, so a
    // name must be changed in both places.
    const records::ControlTable table = {
        {QStringLiteral("txtKanton"), Ctl::Text, QStringLiteral("Canton")},
        {QStringLiteral("txtLand"), Ctl::Text, QStringLiteral("Région")},
        {QStringLiteral("txtAmt"), Ctl::Text, QStringLiteral("Secteur")},
        {QStringLiteral("txtSektion"), Ctl::Text, QStringLiteral("Section")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdImport"), Ctl::Button, QStringLiteral("&Export")},
    };
    const auto c = records::buildControls(*this, table);
    txtKanton = child<QLineEdit>(c, "txtKanton");
    txtLand = child<QLineEdit>(c, "txtLand");
    txtAmt = child<QLineEdit>(c, "txtAmt");
    txtSektion = child<QLineEdit>(c, "txtSektion");
    cmdCancel = child<QPushButton>(c, "cmdCancel");
    cmdImport = child<QPushButton>(c, "cmdImport");
    cmdImport->setDefault(true);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExportCSV::cmdCancel_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmExportCSV::cmdImport_Click);
}

// Runs the export, in spite of its name: asks for the target, writes the file and closes the
// dialog.
void frmExportCSV::cmdImport_Click()
{
    centre(*this);
    const QString path = askSaveFile(QStringLiteral("Fichier Export de tir FST (*.csv)"));
    // Without a path the dialog stays open with its filter, so the user can try again.
    if (path.isEmpty())
        return;
    // Kept until the block below ends, so that the message box opens after the wait cursor's scope
    // and not inside it.
    QString failure;
    {
        const mainwindow::WaitCursor wait(true);
        try {
            exchange::exportFederationShooters(*gConnection, filterOf(txtKanton, txtLand, txtAmt, txtSektion), path);
        } catch (const db::DbError& e) {
            failure = e.message();
        } catch (const shell::FileError& e) {
            failure = e.message();
        }
    }
    // Told once; the file is written whole or not at all.
    if (!failure.isEmpty())
        plain(exchange::kExportFailed + QStringLiteral("\r\n") + failure);
    else
        SaveLastPath(path);
    // Closes after a failed export too; only a successful one has stored its path.
    accept();
}

void frmExportCSV::cmdCancel_Click()
{
    reject();
}

// ---- frmImportCSV ---------------------------------------------------------------------------

frmImportCSV::frmImportCSV(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportCSV"));
    setWindowTitle(QStringLiteral("Import tireur Fichier CSV"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QString filtre = QStringLiteral("fraFiltre");
    const QString option = QStringLiteral("fraOption");
    const records::ControlTable table = {
        {QStringLiteral("cboGewehr"), Ctl::DropList, QStringLiteral("Arme par défaut")},
        {QStringLiteral("cmdAdd"), Ctl::Button, QStringLiteral("..."), {}, 0, QStringLiteral("Hinzufügen Waffe"), {}, true},
        {filtre, Ctl::Frame, QStringLiteral("Filtre")},
        {QStringLiteral("txtKanton"), Ctl::Text, QStringLiteral("Canton"), filtre, 2},
        {QStringLiteral("txtLand"), Ctl::Text, QStringLiteral("Région"), filtre, 2},
        {QStringLiteral("txtAmt"), Ctl::Text, QStringLiteral("Secteur"), filtre, 2},
        {QStringLiteral("txtSektion"), Ctl::Text, QStringLiteral("Section"), filtre, 3},
        {QStringLiteral("txtVon"), Ctl::Text, QStringLiteral("Année"), filtre, 4},
        {QStringLiteral("txtBis"), Ctl::Text, QStringLiteral("à Année"), filtre, 4},
        {option, Ctl::Frame, QStringLiteral("Option d'importation")},
        {QStringLiteral("chkClub"), Ctl::Check, QStringLiteral("Admettre comme membres de société les tireurs à importer"),
         option},
        {QStringLiteral("chkKurz"), Ctl::Check, QStringLiteral("Abréger les sections lors de l'importation"), option},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdImport"), Ctl::Button, QStringLiteral("&Importer")},
    };
    const auto c = records::buildControls(*this, table);
    cboGewehr = child<QComboBox>(c, "cboGewehr");
    cmdAdd = child<QPushButton>(c, "cmdAdd");
    txtKanton = child<QLineEdit>(c, "txtKanton");
    txtLand = child<QLineEdit>(c, "txtLand");
    txtAmt = child<QLineEdit>(c, "txtAmt");
    txtSektion = child<QLineEdit>(c, "txtSektion");
    txtVon = child<QLineEdit>(c, "txtVon");
    txtBis = child<QLineEdit>(c, "txtBis");
    chkClub = child<QCheckBox>(c, "chkClub");
    chkKurz = child<QCheckBox>(c, "chkKurz");
    cmdCancel = child<QPushButton>(c, "cmdCancel");
    cmdImport = child<QPushButton>(c, "cmdImport");
    // Both options start ticked; cmdImport_Click reads them only when the import is started.
    chkClub->setChecked(true);
    chkKurz->setChecked(true);
    cmdImport->setDefault(true);
    connect(cmdAdd, &QPushButton::clicked, this, &frmImportCSV::cmdAdd_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmImportCSV::cmdCancel_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmImportCSV::cmdImport_Click);
}

// Rebuilds the list with the description as text and gewehrID as data. The former choice is lost,
// so a caller that wants to keep it must read it first.
void frmImportCSV::fillWeapons()
{
    cboGewehr->clear();
    for (const db::Row& r :
         gConnection->query(QStringLiteral("SELECT gewehrID, description FROM gewehr ORDER BY description COLLATE VANTREL_SORT")))
        cboGewehr->addItem(r.at(1).toString(), r.at(0).toInt());
    // Qt selects the first entry added to an empty combo box; without this line a weapon nobody
    // chose would become the default weapon.
    cboGewehr->setCurrentIndex(-1);
}

// Fills the weapons first and asks for the file second. If the query fails, no file is asked for
// and comImportFileName stays empty, so Form_Activate then keeps the window from opening.
void frmImportCSV::Form_Load()
{
    importGestartet = false;
    try {
        fillWeapons();
        // Centred over the main window by the window itself when it is shown, at its final size.
        comImportFileName = ui::Ui().openFile(QStringLiteral("Import"), LastPathOrAblage(),
                                              QStringLiteral("Fichier d'Import tireur fichier CSV (*.csv)"));
    } catch (const db::DbError& e) {
        // The database failed, not the import file (none is chosen yet): told as every window tells it.
        ui::tellTitled(e.message());
        cmdImport->setEnabled(false);
    }
}

// Tells the caller whether to run the modal loop; it must follow Form_Load, which sets the file
// name.
bool frmImportCSV::Form_Activate()
{
    if (!comImportFileName.isEmpty())
        return true;
    m_closed = true;
    reject();
    return false;
}

void frmImportCSV::cmdAdd_Click()
{
    const int before = gfrmmirel ? mainwindow::itemCount(gfrmmirel->lstGewehr) : 0;
    // Read before fillWeapons clears the list; -1 stands for no choice.
    const qint64 chosen = cboGewehr->currentIndex() >= 0 ? cboGewehr->currentData().toLongLong() : -1;
    records::openEditor(gclsGewehr, qint64(-1));
    fillWeapons();
    cboGewehr->setFocus();
    qint64 wanted = chosen > 0 ? chosen : -1;
    // A longer list in the main window is the sign that a weapon was added, and the item selected
    // there is taken as the new one. With 5 weapons and weapon 3 chosen, a sixth selected with tag
    // 9 makes 9 the choice; if the count stays 5, weapon 3 is chosen again.
    if (gfrmmirel && mainwindow::itemCount(gfrmmirel->lstGewehr) > before)
        if (const QTreeWidgetItem* item = mainwindow::selectedItem(gfrmmirel->lstGewehr))
            wanted = mainwindow::itemTag(item);
    // findData gives -1 for an id the refilled list does not hold, which leaves the box without a
    // choice.
    cboGewehr->setCurrentIndex(wanted > 0 ? cboGewehr->findData(wanted) : -1);
}

void frmImportCSV::cmdImport_Click()
{
    exchange::FederationImportOptions options;
    options.filter = filterOf(txtKanton, txtLand, txtAmt, txtSektion);
    // No selection is passed on as 0.
    options.gewehrID = cboGewehr->currentIndex() >= 0 ? cboGewehr->currentData().toLongLong() : 0;
    options.club = chkClub->isChecked();
    options.kurz = chkKurz->isChecked();
    // Runs before the import because options.years is handed over here along with the two year
    // texts and is set nowhere else in this method.
    const QString refusal
        = exchange::checkFederationImport(options.gewehrID, options.filter, txtVon->text(), txtBis->text(), options.years);
    // The window stays open after a refusal, so the entries can be corrected.
    if (!refusal.isEmpty()) {
        ui::tellTitled(refusal);
        return;
    }
    if (comImportFileName.isEmpty()) {
        m_closed = true;
        reject();
        return;
    }

    importGestartet = true;
    // No second run and no closing while this one goes on.
    setEnabled(false);
    exchange::FederationImportResult result;
    QString failure;
    // A database that refused the rows (busy, write-protected) is no fault of the file.
    QString dbFailure;
    {
        const mainwindow::WaitCursor wait(true);
        // Asks in the middle of the import whether to give up; Yes returns true. It takes one
        // override cursor off Qt's stack for the question and puts one back, so the stack is as
        // deep afterwards as WaitCursor left it.
        auto abandon = [](const QString& question) {
            QApplication::restoreOverrideCursor();
            const ui::Answer a
                = ui::Ui().msgBox(question, ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::Yes, ui::kAppTitle);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return a == ui::Answer::Yes;
        };
        try {
            result = exchange::importFederationFile(*gConnection, comImportFileName, options, abandon);
        } catch (const exchange::CsvFileError& e) {
            failure = e.detail();
        } catch (const db::DbError& e) {
            dbFailure = e.message();
        }
    }
    setEnabled(true);
    if (!failure.isEmpty() || !dbFailure.isEmpty()) {
        // The rows are written all at once, so a refusal leaves the database as it was: there is
        // nothing to recount either.
        importGestartet = false;
        // At most one of the two texts is set, since a single try block fills them.
        plain(failure.isEmpty() ? dbFailure + QStringLiteral("\r\n") + kNothingImported
                                : exchange::kFederationReadFailed + QStringLiteral("\r\n") + failure);
        m_closed = true;
        reject();
        return;
    }
    // The counters are still 0 here, so Form_Unload reloads no lists.
    if (result.abandoned) {
        m_closed = true;
        reject();
        return;
    }
    // Kept in the dialog because Form_Unload reads them after the window has closed.
    anzSektionen = result.sections;
    anzSchuetzen = result.shooters;
    ui::Ui().processEvents();
    if (!result.report.isEmpty())
        ui::tellTitled(result.report);
    exchange::tellReplaced(result.replaced);
    // Reached only after a completed import, so a refused or abandoned file does not change the
    // remembered path.
    SaveLastPath(comImportFileName);
    FillBarcodes(*gConnection);
    gForceRecount = true;
    m_closed = true;
    accept();
}

void frmImportCSV::cmdCancel_Click()
{
    m_closed = true;
    reject();
}

// Called by the menu command and not by Qt, whichever way the window closed. One imported section
// or shooter is enough to reload the lists; the recount depends on importGestartet alone.
void frmImportCSV::Form_Unload()
{
    if (anzSchuetzen > 0 || anzSektionen > 0)
        ReloadListen();
    if (!importGestartet)
        return;
    // The import is already finished at this point, so a failing recount is only reported and
    // undoes nothing.
    try {
        RecountAltersstufen(*gConnection, kFileYear);
    } catch (const db::DbError& e) {
        plain(e.message());
    }
}

// ---- Commands -------------------------------------------------------------------------------

void mnuDatImportCSV_Click()
{
    if (!gConnection)
        return;
    // Lives on the stack past the modal loop, so Form_Unload can still read its counters and flag.
    frmImportCSV f(gfrmmirel);
    f.Form_Load();
    if (f.Form_Activate())
        ui::Ui().execModal(f);
    // Also runs when Form_Activate gave false; the flag and the counters are then unset and it
    // does nothing.
    f.Form_Unload();
}

void mnuDatExpCSV_Click()
{
    // Without an open database the command does nothing, as with the import; the handlers use
    // gConnection unchecked and rely on this test.
    if (!gConnection)
        return;
    frmExportCSV f(gfrmmirel);
    ui::Ui().execModal(f);
}
