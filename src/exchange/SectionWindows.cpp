/*
 * Lets the user import section categories or participant averages from a CSV file and export the
 * averages. An import command builds its dialog, calls Form_Load to ask for the file, and runs the
 * dialog only if Form_Activate finds a file name. The import button calls the exchange function
 * through runImport, which turns CSV and database failures into one message; after a run without
 * failure the path is saved and the main window's section list reloaded. All of it works on the
 * shared gConnection, which the commands check before they go on and the click handlers use
 * unchecked.
 */
#include "exchange/SectionWindows.h"

#include "app/Ablage.h"
#include "app/AppSettings.h"
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "exchange/CsvText.h"
#include "exchange/FederationCsv.h"
#include "exchange/ImportMapping.h"
#include "exchange/SectionCsv.h"
#include "forms/FormBuilder.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::Ctl;
using records::child;

namespace {

// The main window's section list afresh, and the section commands with it.
void reloadSections()
{
    // Without a main window there is no list to refresh, and the pointer must not be used.
    if (!gfrmmirel)
        return;
    gfrmmirel->lstSektion->clear();
    LoadSektionen();
    MenuStateSektion();
}

// Runs an import under the hourglass; a failure is told and gives false.
template <typename F>
bool runImport(F&& work)
{
    // The text doubles as the result: empty means the work ran through. Only CSV and database
    // errors are caught; any other exception passes on to the caller.
    QString failure;
    {
        // The block ends the hourglass before the message below waits for the user.
        const mainwindow::WaitCursor wait(true);
        try {
            work();
        } catch (const exchange::CsvFileError& e) {
            failure = e.detail();
        } catch (const db::DbError& e) {
            failure = e.message();
        }
    }
    if (failure.isEmpty())
        return true;
    ui::tellTitled(exchange::kImportFailed + QStringLiteral("\r\n") + failure);
    return false;
}

// Form_Activate takes an empty result as no file chosen.
QString askImportFile(const QString& filter)
{
    return ui::Ui().openFile(QStringLiteral("Import"), LastPathOrAblage(), filter);
}

// The whole text of the box is set anew in both cases; without replace, what it already shows is
// put in front, so the protocols of several runs stand one below the other.
void appendProtocol(QPlainTextEdit* box, const QString& text, bool replace)
{
    // The box shows line ends as it keeps them; CR LF is what the protocol is made of.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (replace)
        box->setPlainText(shown);
    else
        box->setPlainText(box->toPlainText() + shown);
}

} // namespace

// ---- frmImportSektion -----------------------------------------------------------------------

frmImportSektion::frmImportSektion(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportSektion"));
    setWindowTitle(QStringLiteral("Import section"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QString frame2 = QStringLiteral("Frame2");
    const QString frame1 = QStringLiteral("Frame1");
    const records::ControlTable table = {
        {frame2, Ctl::Frame, QStringLiteral("Paramètre")},
        {QStringLiteral("cboKategorie"), Ctl::DropList, QStringLiteral("Distance d'arme"), frame2, 0, {},
         exchange::distanceEntries()},
        {QStringLiteral("chkSekundar"), Ctl::Check, QStringLiteral("Catégorie secondaire"), frame2},
        {frame1, Ctl::Frame, QStringLiteral("Import inscriptions")},
        {QStringLiteral("txtMeldung"), Ctl::MultiText, {}, frame1},
        {QStringLiteral("cmdImport"), Ctl::Button, QStringLiteral("&Importer")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    // The controls are fetched by the names given in the table, so a name changed there must be
    // changed in the child calls too.
    const auto c = records::buildControls(*this, table);
    cboKategorie = child<QComboBox>(c, "cboKategorie");
    chkSekundar = child<QCheckBox>(c, "chkSekundar");
    Frame1 = child<QGroupBox>(c, "Frame1");
    txtMeldung = child<QPlainTextEdit>(c, "txtMeldung");
    cmdImport = child<QPushButton>(c, "cmdImport");
    cmdCancel = child<QPushButton>(c, "cmdCancel");
    // Starts with no distance chosen; cmdImport_Click refuses the index -1, so the user has to
    // pick one.
    cboKategorie->setCurrentIndex(-1);
    txtMeldung->setReadOnly(true);
    // The frame holds txtMeldung, so both stay disabled until an import has delivered a protocol.
    Frame1->setEnabled(false);
    cmdImport->setDefault(true);
    connect(cmdImport, &QPushButton::clicked, this, &frmImportSektion::cmdImport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmImportSektion::cmdCancel_Click);
}

// Must run before Form_Activate, which decides by the file name set here.
void frmImportSektion::Form_Load()
{
    // Centred over the main window by the window itself when it is shown, at its final size.
    comImportFileName = askImportFile(QStringLiteral("Fichier Import sections fichier CSV (*.csv)"));
}

// False tells the calling command not to run the dialog. It is called before the dialog is shown.
bool frmImportSektion::Form_Activate()
{
    if (!comImportFileName.isEmpty())
        return true;
    reject();
    return false;
}

void frmImportSektion::cmdImport_Click()
{
    // Checked here so that the user gets a plain request; importSectionCategories would throw for
    // the index -1.
    if (cboKategorie->currentIndex() < 0) {
        ui::tellTitled(QStringLiteral("Veuillez sélectionner une catégorie!"));
        return;
    }
    exchange::SectionCategoryResult result;
    // The window takes no input while the import runs, and is enabled again before any return, so
    // it can be used after a failure too.
    setEnabled(false);
    const bool ok = runImport([&] {
        // The list index goes in as it stands, because the list was filled from distanceEntries.
        // The third entry, Gewehr 300m, has index 2 and is read from field 8.
        result = exchange::importSectionCategories(*gConnection, comImportFileName, cboKategorie->currentIndex(),
                                                   chkSekundar->isChecked());
    });
    setEnabled(true);
    // After a failure the window stays open with the protocol it had, and neither the saved path
    // nor the section list is touched.
    if (!ok)
        return;
    if (result.noSections) {
        ui::tellTitled(QStringLiteral("Keine Sektionen vorhanden. Bitte zuerst die Schützen einlesen!"));
    } else {
        Frame1->setEnabled(true);
        // The protocol is drawn from the whole section table, so the new one takes the place of
        // the one shown.
        appendProtocol(txtMeldung, result.protocol, true);
    }
    // Reached without sections too: the path is saved and the list reloaded in both cases.
    SaveLastPath(comImportFileName);
    reloadSections();
}

// Closing undoes nothing: each import was committed by the time its protocol appeared.
void frmImportSektion::cmdCancel_Click()
{
    reject();
}

// ---- frmImportSK ----------------------------------------------------------------------------

frmImportSK::frmImportSK(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportSK"));
    setWindowTitle(QStringLiteral("Import moyenne des participants sur 3 ans"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QString frame1 = QStringLiteral("Frame1");
    const records::ControlTable table = {
        {frame1, Ctl::Frame, QStringLiteral("Import inscriptions")},
        {QStringLiteral("txtMeldung"), Ctl::MultiText, {}, frame1},
        {QStringLiteral("cmdImport"), Ctl::Button, QStringLiteral("&Importer")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    // As in frmImportSektion, the names here must match those in the table.
    const auto c = records::buildControls(*this, table);
    Frame1 = child<QGroupBox>(c, "Frame1");
    txtMeldung = child<QPlainTextEdit>(c, "txtMeldung");
    cmdImport = child<QPushButton>(c, "cmdImport");
    cmdCancel = child<QPushButton>(c, "cmdCancel");
    txtMeldung->setReadOnly(true);
    // Disabled together with the box inside it until the first protocol arrives.
    Frame1->setEnabled(false);
    cmdImport->setDefault(true);
    connect(cmdImport, &QPushButton::clicked, this, &frmImportSK::cmdImport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmImportSK::cmdCancel_Click);
}

// Sets the file name by which Form_Activate decides, so it has to come first.
void frmImportSK::Form_Load()
{
    // Centred over the main window by the window itself when it is shown, at its final size.
    comImportFileName = askImportFile(QStringLiteral("Fichier Import moyenne de participants fichier CSV (*.csv)"));
}

// With no file name the dialog is rejected and the command skips execModal.
bool frmImportSK::Form_Activate()
{
    if (!comImportFileName.isEmpty())
        return true;
    reject();
    return false;
}

void frmImportSK::cmdImport_Click()
{
    exchange::AverageImportResult result;
    setEnabled(false);
    // The result is filled inside the lambda and is only used once runImport has returned true.
    const bool ok = runImport([&] { result = exchange::importParticipantAverages(*gConnection, comImportFileName); });
    setEnabled(true);
    if (!ok)
        return;
    if (result.noSections) {
        ui::tellTitled(QStringLiteral("Pas de sections disponibles. Veuillez d'abord saisir les tireurs!"));
    } else {
        Frame1->setEnabled(true);
        // Unlike the category window, this one adds each protocol below the earlier ones, so
        // running the same file twice shows its list twice.
        appendProtocol(txtMeldung, result.protocol, false);
    }
    SaveLastPath(comImportFileName);
    reloadSections();
    ui::tellTitled(QStringLiteral("Saisie de la moyenne de participants terminée!"));
}

void frmImportSK::cmdCancel_Click()
{
    reject();
}

// ---- Commands -------------------------------------------------------------------------------

void mnuDatSektionskat_Click()
{
    // The dialog's import handler dereferences gConnection, so without a connection the dialog is
    // not even built.
    if (!gConnection)
        return;
    frmImportSektion f(gfrmmirel);
    // The order is fixed: ask for the file, judge the answer, then run the dialog. The dialog
    // lives on the stack and ends with this function, after execModal has returned.
    f.Form_Load();
    if (f.Form_Activate())
        ui::Ui().execModal(f);
}

void mnuDatTeilnhemer_Click()
{
    // Same guard as for the categories: the import needs an open connection.
    if (!gConnection)
        return;
    frmImportSK f(gfrmmirel);
    f.Form_Load();
    if (f.Form_Activate())
        ui::Ui().execModal(f);
}

// Works without a dialog of its own: it asks for the path, confirms replacing a file, exports, and
// tells of a failure. A successful export ends without a message.
void mnuDatExpTeilnehmer_Click()
{
    if (!gConnection)
        return;
    QString path = ui::Ui().saveFile(QStringLiteral("Export"), LastPathOrAblage(),
                                     QStringLiteral("Fichier export moyenne des participants (*.csv)"));
    if (path.isEmpty())
        return;
    // The question comes only for a file that already exists, and any answer but Yes ends the
    // command before anything is written.
    if (QFileInfo::exists(path)
        && ui::Ui().msgBox(QStringLiteral("Le fichier %1 existe déjà.\nVoulez-vous le remplacer?").arg(QFileInfo(path).fileName()),
                           ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No, QStringLiteral("Export"))
            != ui::Answer::Yes)
        return;
    QString failure;
    {
        const mainwindow::WaitCursor wait(true);
        try {
            // The export can fail in the query or in the writing, hence the two handlers; both
            // lead to the same message.
            exchange::exportParticipantAverages(*gConnection, path);
        } catch (const db::DbError& e) {
            failure = e.message();
        } catch (const shell::FileError& e) {
            failure = e.message();
        }
    }
    // Told once; the file is written whole or not at all.
    if (!failure.isEmpty()) {
        ui::Ui().msgBox(exchange::kExportFailed + QStringLiteral("\r\n") + failure, ui::Icon::None, ui::Buttons::OK,
                        ui::Answer::None, ui::kAppTitle);
        return;
    }
    // Only a finished export gets here, so a failed or declined one leaves the saved path as it
    // was.
    SaveLastPath(path);
}
