/*
 * Runs the modal dialog that exports one exercise's results into the Export folder. ShowFrmVVA
 * builds the window, has Form_Load fill it from the database and then runs it modally; the
 * constructor alone leaves the exercise list empty. Picking an exercise sets the distance, and the
 * export button turns the list positions into a VvaChoice, hands it to exchange::exportVva and
 * reports the outcome in a message box. Reading and exporting both use the shared gConnection,
 * which ShowFrmVVA checks first.
 */
#include "exchange/VvaWindow.h"

#include "app/Ablage.h"
#include "app/AppState.h"
#include "exchange/VvaExport.h"
#include "forms/FormBuilder.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ToolBars.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/ui/UiServices.h"
#include "services/ExerciseService.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using records::Ctl;
using records::child;

namespace {

} // namespace

frmVVA::frmVVA(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVVA"));
    setWindowTitle(QStringLiteral("Exportation Administration des sections et associations"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QString frame = QStringLiteral("fraEinstellungen");
    // A fourth entry names the parent frame; the two buttons have none and so stand outside it.
    // The names must match those looked up by child below.
    const records::ControlTable table = {
        {frame, Ctl::Frame, QStringLiteral("Réglages")},
        {QStringLiteral("cboSchiessprofil"), Ctl::DropList, QStringLiteral("Programme"), frame},
        {QStringLiteral("cboDistanz"), Ctl::DropList, QStringLiteral("Distance"), frame},
        {QStringLiteral("cboSchuetzen"), Ctl::DropList, QStringLiteral("Tireur"), frame},
        {QStringLiteral("cboSprache"), Ctl::DropList, QStringLiteral("Sprache Kopfzeile"), frame},
        {QStringLiteral("cmdExport"), Ctl::Button, QStringLiteral("&Exportation")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    const auto c = records::buildControls(*this, table);
    fraEinstellungen = child<QGroupBox>(c, "fraEinstellungen");
    cboSchiessprofil = child<QComboBox>(c, "cboSchiessprofil");
    cboDistanz = child<QComboBox>(c, "cboDistanz");
    cboSchuetzen = child<QComboBox>(c, "cboSchuetzen");
    cboSprache = child<QComboBox>(c, "cboSprache");
    cmdExport = child<QPushButton>(c, "cmdExport");
    cmdVerwerfen = child<QPushButton>(c, "cmdVerwerfen");
    cboDistanz->addItem(QStringLiteral("300 m"), 1);
    cboDistanz->addItem(QStringLiteral("50m"), 2);
    cboDistanz->addItem(QStringLiteral("25m"), 3);
    cboSchuetzen->addItem(QStringLiteral("Tout tireurs"), 1);
    cboSchuetzen->addItem(QStringLiteral("Tireur >=20 années"), 0);
    cboSprache->addItem(QStringLiteral("deutsch"), 1);
    cboSprache->addItem(QStringLiteral("französisch"), 2);
    cboSprache->addItem(QStringLiteral("italienisch"), 3);
    // Only German header lines exist: the language stays hidden.
    cboSprache->hide();
    if (auto* form = qobject_cast<QFormLayout*>(fraEinstellungen->layout()))
        if (QWidget* label = form->labelForField(cboSprache))
            label->hide();
    // Qt selects the first item added to an empty list, so the distance is cleared here and stays
    // unset until an exercise decides it.
    cboDistanz->setCurrentIndex(-1);
    cmdExport->setDefault(true);
    // activated fires only when the user picks an entry, not on setCurrentIndex, which is why
    // Form_Load calls the handler itself.
    connect(cboSchiessprofil, qOverload<int>(&QComboBox::activated), this, &frmVVA::cboSchiessprofil_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmVVA::cmdExport_Click);
    connect(cmdVerwerfen, &QPushButton::clicked, this, &frmVVA::cmdVerwerfen_Click);
}

void frmVVA::Form_Load()
{
    cboSchiessprofil->clear();
    // uebungID breaks ties between equal descriptions, so their order is the same at each opening.
    // A null description gives an entry with empty text whose ID is still kept as item data.
    for (const db::Row& r : gConnection->query(QStringLiteral(
             "SELECT uebungID, description FROM uebungen ORDER BY description COLLATE VANTREL_SORT, uebungID")))
        cboSchiessprofil->addItem(r.at(1).isNullOrEmpty() ? QString() : r.at(1).toString(), r.at(0).toInt());
    if (cboSchiessprofil->count() > 0) {
        cboSchiessprofil->setCurrentIndex(0);
        cboSchiessprofil_Click();
    }
    cboSchuetzen->setCurrentIndex(0);
    cboSprache->setCurrentIndex(0);
}

void frmVVA::cboSchiessprofil_Click()
{
    // The result is used as a list position: 0 is 300 m, 1 is 50m, 2 is 25m, and -1 would leave no
    // distance selected.
    cboDistanz->setCurrentIndex(exchange::vvaDistanceOf(cboSchiessprofil->currentText()));
}

void frmVVA::cmdExport_Click()
{
    // Either list is at -1 when nothing is selected, for instance when the table holds no
    // exercises.
    if (cboSchiessprofil->currentIndex() < 0 || cboDistanz->currentIndex() < 0) {
        ui::Ui().msgBox(QStringLiteral("Entrées incomplètes!"), ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None,
                        ui::kAppTitle);
        return;
    }
    exchange::VvaChoice choice;
    choice.uebungID = cboSchiessprofil->currentData().toLongLong();
    // The position from 0 to 2 is passed on, not the item data from 1 to 3, matching what
    // vvaDistanceOf sets.
    choice.distance = cboDistanz->currentIndex();
    // Position 1 is the entry for shooters of 20 years and over.
    choice.adultsOnly = cboSchuetzen->currentIndex() == 1;
    const QString folder = AblageFolder(QStringLiteral("Export"));
    QString failure;
    exchange::VvaOutcome outcome;
    {
        // The block ends the wait cursor's life before a message box opens.
        const mainwindow::WaitCursor wait(true);
        try {
            outcome = exchange::exportVva(*gConnection, choice, folder, exercise::shootingYearNow(*gConnection));
        } catch (const exchange::VvaFailure& e) {
            failure = e.message();
        } catch (const db::DbError& e) {
            failure = QStringLiteral("Lecture de la banque de données: ") + e.message();
        }
    }
    if (!failure.isEmpty()) {
        ui::Ui().msgBox(QStringLiteral("L'exportation a échoué:\r\n") + failure, ui::Icon::Critical, ui::Buttons::OK,
                        ui::Answer::None, ui::kAppTitle);
        return;
    }
    // The results left out are named beside where the files are.
    const QString done = QStringLiteral("Les données se trouvent dessous ") + QDir::toNativeSeparators(folder);
    if (outcome.leftOut.isEmpty())
        ui::Ui().msgBox(done, ui::Icon::Information, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    else
        ui::Ui().msgBox(done + QStringLiteral("\r\n\r\n") + outcome.leftOut.join(QStringLiteral("\r\n")),
                        ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
}

void frmVVA::cmdVerwerfen_Click()
{
    reject();
}

void ShowFrmVVA()
{
    if (!gConnection)
        return;
    frmVVA f(gfrmmirel);
    f.Form_Load();
    ui::Ui().execModal(f);
}
