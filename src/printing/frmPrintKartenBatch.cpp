/*
 * Builds the dialog for printing award cards in bulk and hands its choices to the batch run. The
 * control table joins this dialog's own controls with the card information block of the base
 * class. The constructor then builds them, sets the defaults and fills the section list. Printing
 * takes one snapshot of the choices and the two card texts and passes them to runKartenBatch,
 * which reports each shooter back through a callback that fills the boxes. The result is kept in
 * m_outcome, and its started flag decides whether the dialog closes.
 */
#include "printing/frmPrintKartenBatch.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/FieldShooting.h"
#include "forms/FormBuilder.h"
#include "mainwindow/MainState.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiServices.h"
#include "printing/Karten.h"
#include "printing/frmPrintKranz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace printing {

namespace {

using records::Ctl;
using records::placed;

// The room under the card information for the note beside the distance box, which says which cards
// take it; what lies below moves down by it.
constexpr double kNote = 540;

// Places are in twips, relative to the frame named as parent. Each frame stands ahead of the
// controls it holds, also across the inserted card information block.
records::ControlTable printKartenBatch()
{
    records::ControlTable t = {
        placed("fraKranz", Ctl::Frame, "Distinction couronne", "", {120, 90, 2280, 975}),
        placed("chkKranzEinfach", Ctl::Check, "Couronne simple", "fraKranz", {120, 300, 2040, 255}),
        placed("chkKranzDreifach", Ctl::Check, "Couronne multiple", "fraKranz", {120, 630, 2040, 255}),
        placed("fraKarte", Ctl::Frame, "Distinction carte", "", {2490, 90, 2280, 975}),
        placed("chkKarteeinfach", Ctl::Check, "Carte simple", "fraKarte", {120, 300, 2040, 255}),
        placed("chkKartedreifach", Ctl::Check, "Carte multiple", "fraKarte", {120, 630, 2040, 255}),
        placed("fraAnerkennung", Ctl::Frame, "Distinction carte special", "", {4860, 90, 2640, 975}),
        placed("chkAneinfach", Ctl::Check, "Carte spécial simple", "fraAnerkennung", {120, 300, 2400, 255}),
        placed("chkAndreifach", Ctl::Check, "Carte spécial multiple", "fraAnerkennung", {120, 630, 2400, 255}),
    };
    records::ControlTable info = CardTextDialog::cardInfoControls(QStringLiteral("Tireuer"));
    // The frame is found by name and only its height grows. The entries outside it have to add
    // kNote to their own top: fraOptionen lands at 3255 + 540 = 3795.
    for (records::ControlDef& c : info)
        if (c.name == QLatin1String("fraInfo"))
            c.twips.setHeight(c.twips.height() + kNote);
    t.insert(t.end(), info.begin(), info.end());
    // The label takes the whole gained room, 195 + 540 = 735 twips from 1710 to 2445 inside
    // fraInfo, so a wrapped note does not reach the options frame.
    t.insert(t.end(), {
        placed("lblDistanzKarten", Ctl::Label, "", "fraInfo", {120, 1710, 7140, 195 + kNote}),
        placed("fraOptionen", Ctl::Frame, "Options d'impression", "", {120, 3255 + kNote, 7380, 735}),
        placed("chkNichtGedruckte", Ctl::Check, "Cartes non imprimées", "fraOptionen", {120, 330, 2640, 255}),
        placed("lblSektion", Ctl::Label, "Section", "fraOptionen", {2880, 360, 900, 195}),
        placed("cboSektion", Ctl::DropList, "", "fraOptionen", {3840, 270, 3420, 315}),
        placed("fraFormat", Ctl::Frame, "Format de carte", "", {120, 4080 + kNote, 2280, 975}),
        placed("optKartestandard", Ctl::Option, "Carte", "fraFormat", {120, 300, 2040, 255}),
        placed("optSpezalkarte", Ctl::Option, "Carte special", "fraFormat", {120, 630, 2040, 255}),
        placed("fraTyp", Ctl::Frame, "Type de carte", "", {2490, 4080 + kNote, 5010, 975}),
        placed("optEinfach", Ctl::Option, "Seulement distinction carte simple", "fraTyp", {120, 300, 4770, 255}),
        placed("optDreifach", Ctl::Option, "Seulement distinction carte triple", "fraTyp", {120, 630, 4770, 255}),
        placed("cmdDrucker", Ctl::Button, "Im&primeur", "", {120, 5190 + kNote, 1455, 375}),
        placed("cmdCancel", Ctl::CancelButton, "&Cancel", "", {4245, 5190 + kNote, 1455, 375}),
        placed("cmdDrucken", Ctl::ExitButton, "&Imprimer la carte", "", {5820, 5190 + kNote, 1680, 375}),
    });
    return t;
}

} // namespace

frmPrintKartenBatch::frmPrintKartenBatch(evaluation::RunHost& host, QWidget* parent)
    : CardTextDialog(QStringLiteral("frmPrintKartenBatch"), QStringLiteral("Des cartes impriment entier"), parent)
    , m_host(host)
{
    using records::child;
    const auto c = records::buildControls(*this, printKartenBatch());
    // The height includes kNote as well: 5685 + 540 = 6225 twips. The button row ends at 5190 +
    // 540 + 375 = 6105, which leaves 120 below it.
    setFixedSize(ui::twipsToPixels(7620, int(5685 + kNote)));
    // The members used below without being fetched here, such as cmdDrucken and txtSchuetze,
    // belong to the base class, so this call has to come before their first use.
    takeCardControls(c);
    chkNichtGedruckte = child<QCheckBox>(c, "chkNichtGedruckte");
    cboSektion = child<QComboBox>(c, "cboSektion");
    optKartestandard = child<QRadioButton>(c, "optKartestandard");
    optSpezalkarte = child<QRadioButton>(c, "optSpezalkarte");
    optEinfach = child<QRadioButton>(c, "optEinfach");
    optDreifach = child<QRadioButton>(c, "optDreifach");
    cmdDrucker = child<QPushButton>(c, "cmdDrucker");
    lblDistanzKarten = child<QLabel>(c, "lblDistanzKarten");
    lblDistanzKarten->setWordWrap(true);
    lblDistanzKarten->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDistanzKarten->setText(typedDistanceNote(*gConnection));

    // The shooter being handled is shown, never edited: grey boxes.
    for (QLineEdit* box : {txtSchuetze, txtResultat, txtJahrgang}) {
        QPalette p = box->palette();
        // Only the palette's Disabled group changes, so the grey shows just while a box is
        // disabled.
        p.setColor(QPalette::Disabled, QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
        box->setPalette(p);
    }
    chkNichtGedruckte->setChecked(true);
    optKartestandard->setChecked(true);
    optEinfach->setChecked(true);

    // The first entry carries 0 and is selected at the start, so choice() passes section 0 until
    // another one is picked. The query adds sektionID to the order so that sections with equal
    // descriptions keep a fixed sequence.
    cboSektion->addItem(QStringLiteral("(Pas défini)"), qint64(0));
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT sektionID, description FROM sektion ORDER BY description COLLATE VANTREL_SORT, sektionID")))
        cboSektion->addItem(NullToText(r[1]), r[0].toInt());
    cboSektion->setCurrentIndex(0);

    // Field shooting prints simple standard cards only.
    if (fieldshooting::isKind(gDBTemplate)) {
        // The other button of each pair was checked above, so with these two disabled choice()
        // yields CardSimple.
        optDreifach->setEnabled(false);
        optSpezalkarte->setEnabled(false);
    }

    connect(cmdDrucken, &QPushButton::clicked, this, &frmPrintKartenBatch::cmdDrucken_Click);
    connect(cmdDrucker, &QPushButton::clicked, this, &frmPrintKartenBatch::cmdDrucker_Click);
}

// Joins two independent radio pairs into one card kind. Only the special and triple buttons are
// read, the other button of each pair being the else case: special checked and triple unchecked
// gives CardSpecial. A section list without a selection counts as section 0, like its first entry.
BatchChoice frmPrintKartenBatch::choice() const
{
    BatchChoice c;
    const bool special = optSpezalkarte->isChecked();
    const bool triple = optDreifach->isChecked();
    c.kind = special ? (triple ? CardSpecialTriple : CardSpecial) : (triple ? CardTriple : CardSimple);
    c.sektionId = cboSektion->currentIndex() >= 0 ? cboSektion->currentData().toLongLong() : 0;
    c.nurNichtGedruckte = chkNichtGedruckte->isChecked();
    return c;
}

// Called back by the run for a shooter being handled. It writes every award box, set or not, so
// nothing of the previous shooter stays visible.
void frmPrintKartenBatch::showShooter(const BatchShooterShown& shown)
{
    chkKranzEinfach->setChecked(shown.boxes.kranzEinfach);
    chkKranzDreifach->setChecked(shown.boxes.kranzDreifach);
    chkKarteeinfach->setChecked(shown.boxes.karteEinfach);
    chkKartedreifach->setChecked(shown.boxes.karteDreifach);
    chkAneinfach->setChecked(shown.boxes.anEinfach);
    chkAndreifach->setChecked(shown.boxes.anDreifach);
    txtSchuetze->setText(shown.schuetze);
    txtJahrgang->setText(shown.jahrgang);
    txtResultat->setText(shown.resultat);
}

void frmPrintKartenBatch::cmdDrucken_Click()
{
    // What the box says is what the cards whose exercises name no distance print.
    const BatchTexts texts{txtAusgabe->text(), txtDistanz->text()};
    // choice() and the texts are evaluated before the run begins, so controls changed meanwhile do
    // not affect it. m_outcome is assigned only when the call returns; after a DbError it still
    // holds the result of the run before.
    try {
        m_outcome = runKartenBatch(*gConnection, choice(), texts, m_host,
                                   [this](const BatchShooterShown& shown) { showShooter(shown); });
    } catch (const db::DbError& e) {
        // The start failed (its transaction rolled back): nothing was changed.
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
        return;
    }
    // Refused settings leave the dialog open to choose again.
    if (!m_outcome.started)
        return;
    close();
}

void frmPrintKartenBatch::cmdDrucker_Click()
{
    // The settings dialog stores its values itself when it closes, so nothing is taken over from
    // it here.
    frmPrintKranz dialog(this);
    ui::Ui().execModal(dialog);
}

} // namespace printing
