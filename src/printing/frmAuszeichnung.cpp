/*
 * Shows the distinctions a shooter has earned, prints the ticked cards and prints a receipt for
 * them. auszeichnungState works out ticks, captions and enabled boxes without touching a window,
 * and apply copies that state into the controls. The print and receipt buttons then read the
 * controls, so the boxes are the link between the two halves. The dialog works on the shooter in
 * gUserID through gConnection, and both must be set before it is constructed. makeBeleg builds the
 * empty receipt, which cmdBeleg_Click fills by label name.
 */
#include "printing/frmAuszeichnung.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "forms/FormBuilder.h"
#include "mainwindow/MainState.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiServices.h"
#include "printing/Karten.h"
#include "printing/frmPrintKranz.h"
#include "reportengine/Report.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace printing {

namespace {

using records::Ctl;
using records::placed;

// In the order crown, card, special card. auszeichnungState counts in the same order, and apply
// hands the captions to the boxes by these indexes.
const char* const kSimpleCaption[3] = {"Couronne simple", "Carte simple", "Carte spécial simple"};

// The names are the keys by which the controls are fetched after building, so renaming one here
// means changing its lookup too. Boxes inside a frame are placed relative to that frame. The card
// text fields go between the frames and the buttons.
records::ControlTable auszeichnung()
{
    records::ControlTable t = {
        placed("fraKranz", Ctl::Frame, "Distinctions couronne", "", {120, 90, 2280, 975}),
        placed("chkKranzEinfach", Ctl::Check, kSimpleCaption[0], "fraKranz", {120, 300, 2040, 255}),
        placed("chkKranzDreifach", Ctl::Check, "Couronne multiple", "fraKranz", {120, 630, 2040, 255}),
        placed("fraKarte", Ctl::Frame, "Distinctions carte", "", {2490, 90, 2280, 975}),
        placed("chkKarteeinfach", Ctl::Check, kSimpleCaption[1], "fraKarte", {120, 300, 2040, 255}),
        placed("chkKartedreifach", Ctl::Check, "Carte multiple", "fraKarte", {120, 630, 2040, 255}),
        placed("fraAnerkennung", Ctl::Frame, "Distinctions carte special", "", {4860, 90, 2640, 975}),
        placed("chkAneinfach", Ctl::Check, kSimpleCaption[2], "fraAnerkennung", {120, 300, 2400, 255}),
        placed("chkAndreifach", Ctl::Check, "Carte spécial multiple", "fraAnerkennung", {120, 630, 2400, 255}),
    };
    const records::ControlTable info = CardTextDialog::cardInfoControls(QStringLiteral("Tireur"));
    t.insert(t.end(), info.begin(), info.end());
    t.insert(t.end(), {
        placed("cmdSetting", Ctl::Button, "Im&primeur", "", {120, 3300, 1455, 375}),
        placed("cmdBeleg", Ctl::Button, "&Justificatif", "", {1695, 3300, 1455, 375}),
        placed("cmdCancel", Ctl::CancelButton, "&Cancel", "", {4530, 3300, 1455, 375}),
        placed("cmdDrucken", Ctl::ExitButton, "&Imprimer", "", {6045, 3300, 1455, 375}),
    });
    return t;
}

} // namespace

// Fills ticks, enabled boxes, captions and the result text; name, birth year and distance are left
// for the caller to add before apply.
AuszeichnungState auszeichnungState(qint32 kranz, qint32 karte, qint32 akarte, qint32 threshold, const QString& results,
                                    bool printedBefore)
{
    AuszeichnungState s;
    s.ticked = distinctionBoxes(kranz, karte, akarte, threshold);
    const qint32 counts[3] = {kranz, karte, akarte};
    for (int i = 0; i < 3; ++i) {
        // Each caption starts from its base text, so a count cannot be appended twice. A count of
        // 2 crowns gives "Couronne simple (2)"; 0 leaves the plain caption.
        s.simpleCaptions[size_t(i)] = QString::fromUtf8(kSimpleCaption[i]);
        if (counts[i] >= 1)
            s.simpleCaptions[size_t(i)] += QStringLiteral(" (%1)").arg(counts[i]);
    }
    // Crown boxes are never enabled: only a card can have been printed before.
    if (printedBefore) {
        s.enabled.karteEinfach = s.ticked.karteEinfach;
        s.enabled.karteDreifach = s.ticked.karteDreifach;
        s.enabled.anEinfach = s.ticked.anEinfach;
        s.enabled.anDreifach = s.ticked.anDreifach;
    }
    // The card count goes before the crown count here, unlike in this function's own parameters.
    s.resultat = cardResultText(results, karte, kranz);
    return s;
}

frmAuszeichnung::frmAuszeichnung(QWidget* parent)
    : CardTextDialog(QStringLiteral("frmAuszeichnung"), QStringLiteral("Distinctions obtenues"), parent)
{
    // The controls must exist before they can be taken over, and cmdDrucken is connected below
    // without being fetched here, so takeCardControls has to come before the connections.
    const auto c = records::buildControls(*this, auszeichnung());
    // The buttons end at 6045 + 1455 = 7500 and 3300 + 375 = 3675 twips, which leaves 120 twips to
    // the right and bottom edges, as on the left.
    setFixedSize(ui::twipsToPixels(7620, 3795));
    takeCardControls(c);
    cmdSetting = records::child<QPushButton>(c, "cmdSetting");
    cmdBeleg = records::child<QPushButton>(c, "cmdBeleg");
    // Read once when the dialog opens and printed on each card as the section.
    m_sektion = NullToText(gConnection->scalar(QStringLiteral("SELECT sektion.description FROM sektion INNER JOIN schuetzen"
                                                              " ON sektion.sektionID = schuetzen.sektionID"
                                                              " WHERE schuetzen.UserID = ?"),
                                               {qint64(gUserID)}));

    connect(cmdDrucken, &QPushButton::clicked, this, &frmAuszeichnung::cmdDrucken_Click);
    connect(cmdBeleg, &QPushButton::clicked, this, &frmAuszeichnung::cmdBeleg_Click);
    connect(cmdSetting, &QPushButton::clicked, this, &frmAuszeichnung::cmdSetting_Click);
}

void frmAuszeichnung::apply(const AuszeichnungState& s)
{
    // Each box is paired with its tick first and its enabled state second; swapping them would
    // compile without complaint.
    const std::pair<QCheckBox*, std::pair<bool, bool>> boxes[] = {
        {chkKranzEinfach, {s.ticked.kranzEinfach, s.enabled.kranzEinfach}},
        {chkKranzDreifach, {s.ticked.kranzDreifach, s.enabled.kranzDreifach}},
        {chkKarteeinfach, {s.ticked.karteEinfach, s.enabled.karteEinfach}},
        {chkKartedreifach, {s.ticked.karteDreifach, s.enabled.karteDreifach}},
        {chkAneinfach, {s.ticked.anEinfach, s.enabled.anEinfach}},
        {chkAndreifach, {s.ticked.anDreifach, s.enabled.anDreifach}},
    };
    for (const auto& [box, state] : boxes) {
        box->setChecked(state.first);
        box->setEnabled(state.second);
    }
    // These texts are also printed: the receipt takes the caption of a simple box, including its
    // count.
    chkKranzEinfach->setText(s.simpleCaptions[0]);
    chkKarteeinfach->setText(s.simpleCaptions[1]);
    chkAneinfach->setText(s.simpleCaptions[2]);
    txtSchuetze->setText(s.schuetze);
    txtJahrgang->setText(s.jahrgang);
    txtResultat->setText(s.resultat);
    txtDistanz->setText(s.distanz);
}

void frmAuszeichnung::cmdDrucken_Click()
{
    // An empty printer setting for the special card brings up the settings dialog first. Printing
    // goes on however that dialog ends, because the settings of each ticked card are read again
    // below.
    if (settings::get(key::Kartendrucker[CardSpecial]).isEmpty()) {
        ui::Ui().msgBox(QStringLiteral("Veuillez réexaminer des réglages!"), ui::Icon::Information);
        frmPrintKranz settingsDialog(this);
        ui::Ui().execModal(settingsDialog);
    }
    // The crowns are not in this list: they have no card to print and appear only on the receipt.
    const std::pair<QCheckBox*, CardKind> cards[] = {
        {chkKarteeinfach, CardSimple}, {chkKartedreifach, CardTriple}, {chkAneinfach, CardSpecial}, {chkAndreifach, CardSpecialTriple}};
    // One enabled box is enough, ticked or not, and the question is asked once for all cards.
    bool printedBefore = false;
    for (const auto& [box, kind] : cards)
        printedBefore = printedBefore || box->isEnabled();
    // No is the default answer, and anything but Yes returns with the dialog still open and
    // nothing printed.
    if (printedBefore
        && ui::Ui().msgBox(QStringLiteral("La carte a déjà été imprimée. Imprimer voulez-vous de nouveau?"), ui::Icon::Information,
                           ui::Buttons::YesNo, ui::Answer::No)
            != ui::Answer::Yes)
        return;

    // Each card on its own: a failing one is told and the next is printed all the same.
    bool failed = false;
    for (const auto& [box, kind] : cards) {
        if (!box->isChecked())
            continue;
        // No settings for this kind skips only this card, but it counts as a failure and keeps the
        // shooter unmarked.
        const std::optional<CardSettings> triple = readCardSettings(kind);
        if (!triple) {
            ui::Ui().msgBox(QStringLiteral("Veuillez réexaminer des réglages!"), ui::Icon::Information);
            failed = true;
            continue;
        }
        // A fresh request for each card, so nothing carries over from the one before. The texts
        // come from the boxes as they stand when the button is pressed.
        KartenRequest r;
        r.kartenTyp = triple->kartenTyp;
        r.drucker = triple->drucker;
        r.rand = triple->rand;
        r.batch = false;
        r.schuetze = txtSchuetze->text();
        r.jahrgang = txtJahrgang->text();
        r.sektion = m_sektion;
        r.distanz = txtDistanz->text();
        r.ausgabe = txtAusgabe->text();
        r.resultat = txtResultat->text();
        r.userId = qint32(gUserID);
        try {
            PrintKarten(*gConnection, r);
        } catch (const std::exception& e) {
            ui::Ui().msgBox(cardFailureText(e), ui::Icon::Information);
            failed = true;
        }
    }
    // A shooter whose card failed stays unmarked, so that a batch of unprinted cards still finds him.
    if (!failed) {
        try {
            gConnection->execute(QStringLiteral("UPDATE schuetzen SET printkarte = -1 WHERE UserID = ?"), {qint64(gUserID)});
        } catch (const db::DbError& e) {
            // The cards are already printed at this point, so an error in marking is only told and
            // the dialog closes as usual.
            ui::Ui().msgBox(e.message(), ui::Icon::Information);
        }
    }
    close();
}

// Prints the receipt from the ticked boxes and fresh shooter data. It neither marks the shooter
// nor closes the dialog, so the cards can still be printed afterwards.
void frmAuszeichnung::cmdBeleg_Click()
{
    // The columns are read by position below: 0 and 1 the names, 2 and 3 the address, 4 the
    // licence number, 5 the section. A change to the SELECT list must be carried over there.
    const std::optional<db::Row> shooter = gConnection->queryOne(
        QStringLiteral("SELECT schuetzen.namen, schuetzen.vorname, schuetzen.adresse, schuetzen.Ort, schuetzen.lizenzNo,"
                       " sektion.description FROM sektion INNER JOIN schuetzen ON sektion.sektionID = schuetzen.sektionID"
                       " WHERE schuetzen.UserID = ?"),
        {qint64(gUserID)});
    // The inner join also finds nothing when the shooter exists but his section does not.
    if (!shooter) {
        ui::Ui().msgBox(QStringLiteral("Le tireur n'a pas été trouvé: le justificatif n'est pas imprimé."), ui::Icon::Information);
        return;
    }
    const db::Row& s = *shooter;
    const QString crlf = QStringLiteral("\r\n");
    std::unique_ptr<reportengine::Report> report = makeBeleg();
    report->control<reportengine::Label>(QStringLiteral("lblSchuetze")).Caption = NullToText(s[0]) + QStringLiteral(" ")
        + NullToText(s[1]) + crlf + NullToText(s[2]) + crlf + NullToText(s[3]) + crlf + crlf + QStringLiteral("Section: ")
        + NullToText(s[5]) + crlf + QStringLiteral("Licence No.: ") + NullToText(s[4]);
    report->control<reportengine::Label>(QStringLiteral("lblErhalten")).Caption =
        QStringLiteral("Distinction reçu le ") + FormatDate(ui::Ui().now(), QStringLiteral("dd. mmmm yyyy"));
    // The ticked boxes in their order: a simple box by its caption (with its count), a multiple one
    // by its fixed text.
    const std::pair<QCheckBox*, const char*> lines[] = {
        {chkKranzEinfach, nullptr}, {chkKranzDreifach, "Couronne multiple"},    {chkKarteeinfach, nullptr},
        {chkKartedreifach, "Carte multiple"}, {chkAneinfach, nullptr}, {chkAndreifach, "Carte spécial multiple"}};
    // With one simple card and a multiple card ticked, this becomes "Carte simple (1)" and "Carte
    // multiple" on two lines. With nothing ticked the label stays empty and the receipt can still
    // be printed.
    QString typ;
    for (const auto& [box, fixed] : lines)
        if (box->isChecked())
            typ += (fixed ? QString::fromUtf8(fixed) : box->text()) + crlf;
    report->control<reportengine::Label>(QStringLiteral("lblTyp")).Caption = typ;
    try {
        // Cancelling the printer dialog returns without a message and prints nothing.
        if (!report->OutputPrinter.ShowPrinterDialog(this))
            return;
        report->PrintOut(false);
    } catch (const std::exception& e) {
        ui::Ui().msgBox(cardFailureText(e), ui::Icon::Information);
    }
}

void frmAuszeichnung::cmdSetting_Click()
{
    frmPrintKranz dialog(this);
    ui::Ui().execModal(dialog);
}

// Positions are in twips. The left column holds the shooter and the right one, from 4545, the
// distinctions, the date and the signature. lblSchuetze, lblErhalten and lblTyp are looked up by
// name in cmdBeleg_Click, so these names must not change on one side only.
std::unique_ptr<reportengine::Report> makeBeleg()
{
    using namespace reportengine;
    auto report = std::make_unique<Report>(QStringLiteral("Vantrel Justificatif distinction"));
    report->ReportWidth = 9090;
    // Not at the paper's edge: where the program's other printouts begin.
    report->PageMargins = kPageMargins;
    Section& d = report->addSection(Section::Kind::Detail, QStringLiteral("Detail"), 5175);
    d.addLabel(QStringLiteral("lblUebung"), QStringLiteral("Remise de justificatif distinction"), 0, 0, 9045, 405).font.size = 16;
    d.addLabel(QStringLiteral("lblSchuetze"), QString(), 0, 1980, 4320, 2880).font.size = 12;
    d.addLabel(QStringLiteral("lblTitel"), QStringLiteral("Tireur:"), 0, 1350, 4320, 315).font.size = 12;
    d.addLabel(QStringLiteral("lblErhalten"), QStringLiteral("Distinction reçue:"), 4545, 3510, 4545, 495);
    d.addLabel(QStringLiteral("Label5"), QStringLiteral("Signature du tireur:"), 4545, 4005, 4500, 315).font.size = 12;
    // The signature line, close to the bottom of the section: 4950 of its 5175 twips.
    d.addLine(QStringLiteral("Line1"), 4545, 4950, 9045, 4950);
    d.addLine(QStringLiteral("Line2"), 0, 1035, 9045, 1035);
    d.addLabel(QStringLiteral("Label6"), QStringLiteral("Distinction:"), 4545, 1350, 4320, 315).font.size = 12;
    // Ends at 1935 + 1575 = 3510, exactly where lblErhalten begins, so a taller box would run into
    // the date.
    d.addLabel(QStringLiteral("lblTyp"), QString(), 4545, 1935, 4455, 1575).font.size = 12;
    report->initialize();
    return report;
}

} // namespace printing
