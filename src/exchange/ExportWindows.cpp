/*
 * Holds the two export dialogs, one for shooters and one for a shooting programme, and the menu
 * commands that open them. A command fills the dialog's lists and settles the target file first,
 * and shows the window only when there is a file name. The export button turns the chosen entries
 * into a choice structure and runs the writer through a common helper. The resulting count goes to
 * gAnzDatensaetze, which the complete export reads, and the path is saved as the last one used.
 * Both dialogs work on gConnection, which has to be open before they load.
 */
#include "exchange/ExportWindows.h"

#include "app/Ablage.h"
#include "app/AppSettings.h"
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "exchange/ExchangeExport.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/ExchangeState.h"
#include "forms/FormBuilder.h"
#include "mainwindow/ListRows.h"
#include "mainwindow/MainState.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/UiServices.h"
#include "records/ExerciseState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

using records::Ctl;
using records::child;

namespace {

// The entry for all sections comes first and carries id 0, so here position 0 and id 0 mean the
// same. The sections follow by description, each with its id as item data, which the export
// handlers read back.
void fillSections(db::Connection& conn, QComboBox* cbo)
{
    cbo->addItem(mainwindow::kAllSections, qint64(0));
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT sektionID, description FROM sektion ORDER BY description COLLATE VANTREL_SORT")))
        cbo->addItem(r.value(u"description").toString(), r.value(u"sektionID").toInt());
}

// Appends to what the list already holds, so a caller that wants an entry for all programmes adds
// it beforehand.
void fillExercises(db::Connection& conn, QComboBox* cbo)
{
    for (const exchange::ExerciseEntry& e : exchange::exportableExercises(conn))
        cbo->addItem(e.text, e.uebungID);
}

// The save dialog in the folder of the last import or export (else the storage folder); an
// existing file is replaced only when the user says so.
QString askExportFile(const QString& filter)
{
    const QString folder = LastPathOrAblage();
    const QString file = ui::Ui().saveFile(QStringLiteral("Export"), folder, filter);
    // An empty result means no export, whether the dialog was cancelled or, further down, the
    // replacement was declined. A name not yet on disk is returned without a question.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return file;
    const ui::Answer a = ui::Ui().msgBox(
        QStringLiteral("Le fichier %1 existe déjà.\nVoulez-vous le remplacer?").arg(QFileInfo(file).fileName()),
        ui::Icon::Information, ui::Buttons::YesNo, ui::Answer::No, QStringLiteral("Export"));
    return a == ui::Answer::Yes ? file : QString();
}

// Runs one export under the hourglass; a failure or a rounded value is told after it, and a failure
// leaves no file behind.
int runExport(const std::function<int(exchange::RoundedValues*)>& write, const QString& path)
{
    // The cursor object lives only inside the inner function, so it ends as soon as write returns
    // or throws, before exportAndTell has control again to show a message.
    return exchange::exportAndTell(
        [&write](exchange::RoundedValues* rounded) {
            const mainwindow::WaitCursor wait(true);
            return write(rounded);
        },
        path);
}

// Null when there is no main window; the dialog then has no parent.
QWidget* ownerWindow()
{
    return gfrmmirel;
}

} // namespace

// ---- frmExportSchuetzen ---------------------------------------------------------------------

frmExportSchuetzen::frmExportSchuetzen(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportSchuetzen"));
    setWindowTitle(QStringLiteral("Export tireurs"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const records::ControlTable table = {
        {QStringLiteral("fraOptionen"), Ctl::Frame, QStringLiteral("Options export")},
        {QStringLiteral("cboSektion"), Ctl::DropList, QStringLiteral("Section"), QStringLiteral("fraOptionen")},
        {QStringLiteral("cboUebung"), Ctl::DropList, QStringLiteral("Programme de tir"), QStringLiteral("fraOptionen")},
        {QStringLiteral("chkClub"), Ctl::Check, QStringLiteral("Membre de club"), QStringLiteral("fraOptionen")},
        {QStringLiteral("chkAktiv"), Ctl::Check, QStringLiteral("Membre actif"), QStringLiteral("fraOptionen"), 0, {}, {},
         true},
        {QStringLiteral("chkLizenz"), Ctl::Check, QStringLiteral("Tireur licencié"), QStringLiteral("fraOptionen"), 0, {},
         {}, true},
        {QStringLiteral("cmdCancel"), Ctl::Button, QStringLiteral("Cancel")},
        {QStringLiteral("cmdExport"), Ctl::Button, QStringLiteral("&Export")},
    };
    const auto c = records::buildControls(*this, table);
    cboSektion = child<QComboBox>(c, "cboSektion");
    cboUebung = child<QComboBox>(c, "cboUebung");
    chkClub = child<QCheckBox>(c, "chkClub");
    chkAktiv = child<QCheckBox>(c, "chkAktiv");
    chkLizenz = child<QCheckBox>(c, "chkLizenz");
    cmdCancel = child<QPushButton>(c, "cmdCancel");
    cmdExport = child<QPushButton>(c, "cmdExport");
    cmdExport->setDefault(true);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExportSchuetzen::cmdCancel_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmExportSchuetzen::cmdExport_Click);
}

// Asks for the file before the window is shown. In complete mode it asks nothing, so
// comExportFileName has to be set by other means before Form_Activate tests it.
void frmExportSchuetzen::Form_Load()
{
    fillSections(*gConnection, cboSektion);
    cboSektion->setCurrentIndex(0);
    // Added before the exercises so that it becomes entry 0, which is preselected below; its id 0
    // stands for all programmes.
    cboUebung->addItem(QStringLiteral("(Tous les programmes de tir)"), qint64(0));
    fillExercises(*gConnection, cboUebung);
    cboUebung->setCurrentIndex(0);
    if (gKomplettMode)
        return;
    comExportFileName = askExportFile(QStringLiteral("Fichier Export tireurs (*.qxs)"));
}

// Tells the caller whether to open the window. Without a file name there is nothing to write to,
// so the dialog is rejected before it is shown.
bool frmExportSchuetzen::Form_Activate()
{
    if (!comExportFileName.isEmpty())
        return true;
    reject();
    return false;
}

void frmExportSchuetzen::cmdCancel_Click()
{
    // The count outlives the dialog; without the reset the complete export would read the number
    // of an earlier run.
    gAnzDatensaetze = 0;
    reject();
}

void frmExportSchuetzen::cmdExport_Click()
{
    if (cboSektion->currentIndex() < 0) {
        ui::tellTitled(QStringLiteral("Veuillez sélectionner une section!"));
        return;
    }
    if (cboUebung->currentIndex() < 0) {
        ui::tellTitled(QStringLiteral("Veuillez sélectionner un programme de tir!"));
        return;
    }
    if (comExportFileName.isEmpty()) {
        reject();
        return;
    }
    exchange::ShooterExportChoice choice;
    choice.sektionID = cboSektion->currentData().toLongLong();
    choice.uebungID = cboUebung->currentData().toLongLong();
    choice.club = chkClub->isChecked();
    choice.aktiv = chkAktiv->isChecked();
    choice.lizenz = chkLizenz->isChecked();
    const QString path = comExportFileName;
    // The path is passed twice: the lambda writes to it, and runExport hands it on so that a
    // failed export leaves no file there.
    gAnzDatensaetze = runExport(
        [&](exchange::RoundedValues* rounded) { return exchange::exportShooters(*gConnection, choice, path, rounded); }, path);
    SaveLastPath(path);
    accept();
}

// ---- frmExportProgramme ---------------------------------------------------------------------

frmExportProgramme::frmExportProgramme(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportProgramme"));
    setWindowTitle(QStringLiteral("Export programmes de tir"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const records::ControlTable table = {
        {QStringLiteral("cboProgramm"), Ctl::DropList, QStringLiteral("Programme de tir")},
        {QStringLiteral("cboSektion"), Ctl::DropList, QStringLiteral("Section")},
        {QStringLiteral("Label3"), Ctl::Label, QStringLiteral("Le regroupement n'est pas exporté!")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdExport"), Ctl::Button, QStringLiteral("&Export")},
    };
    const auto c = records::buildControls(*this, table);
    cboProgramm = child<QComboBox>(c, "cboProgramm");
    cboSektion = child<QComboBox>(c, "cboSektion");
    Label3 = child<QLabel>(c, "Label3");
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Label3->setVisible(false);
    cmdCancel = child<QPushButton>(c, "cmdCancel");
    cmdExport = child<QPushButton>(c, "cmdExport");
    cmdExport->setDefault(true);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so filling
    // the lists in Form_Load does not touch the label.
    connect(cboSektion, qOverload<int>(&QComboBox::activated), this, &frmExportProgramme::cboSektion_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExportProgramme::cmdCancel_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmExportProgramme::cmdExport_Click);
}

void frmExportProgramme::Form_Load()
{
    fillSections(*gConnection, cboSektion);
    fillExercises(*gConnection, cboProgramm);
    // Neither list has a choice until the user makes one.
    cboSektion->setCurrentIndex(-1);
    // A combo box selects its first entry by itself when it is filled, so the -1 has to be set
    // after the filling.
    cboProgramm->setCurrentIndex(-1);
    if (gKomplettMode)
        return;
    comExportFileName = askExportFile(QStringLiteral("Fichier Export programmes de tir (*.qxp)"));
}

bool frmExportProgramme::Form_Activate()
{
    if (!comExportFileName.isEmpty())
        return true;
    reject();
    return false;
}

// Position 0 is all sections and -1 is no choice. The notice that groups are not exported
// therefore appears from position 1 on, when a single section is chosen.
void frmExportProgramme::cboSektion_Click()
{
    Label3->setVisible(cboSektion->currentIndex() > 0);
}

void frmExportProgramme::cmdCancel_Click()
{
    gAnzDatensaetze = 0;
    reject();
}

void frmExportProgramme::cmdExport_Click()
{
    // At -1 the item data is empty and would convert to 0, which for the section means all of
    // them. A missing choice is therefore stopped before the ids are read.
    if (cboSektion->currentIndex() < 0) {
        ui::tellTitled(QStringLiteral("Veuillez sélectionner une section!"));
        return;
    }
    if (cboProgramm->currentIndex() < 0) {
        ui::tellTitled(QStringLiteral("Veuillez sélectionner un programme de tir!"));
        return;
    }
    if (comExportFileName.isEmpty()) {
        reject();
        return;
    }
    exchange::ProgrammeExportChoice choice;
    choice.uebungID = cboProgramm->currentData().toLongLong();
    // The first entry, all sections, by its position.
    choice.sektionID = cboSektion->currentIndex() == 0 ? 0 : cboSektion->currentData().toLongLong();
    const QString path = comExportFileName;
    gAnzDatensaetze = runExport(
        [&](exchange::RoundedValues* rounded) { return exchange::exportProgramme(*gConnection, choice, path, rounded); },
        path);
    SaveLastPath(path);
    accept();
}

// ---- Commands -------------------------------------------------------------------------------

void mnuExtExportSchuetzen_Click()
{
    if (!gConnection)
        return;
    frmExportSchuetzen f(ownerWindow());
    // Form_Load has to come first, as it gets the file name that Form_Activate tests. A cancelled
    // save dialog so ends the command without the window appearing.
    f.Form_Load();
    if (f.Form_Activate())
        ui::Ui().execModal(f);
}

void mnuDatExpSchiess_Click()
{
    // Form_Load dereferences gConnection at once, so the command ends here when no database is
    // open.
    if (!gConnection)
        return;
    frmExportProgramme f(ownerWindow());
    f.Form_Load();
    if (f.Form_Activate())
        ui::Ui().execModal(f);
}
