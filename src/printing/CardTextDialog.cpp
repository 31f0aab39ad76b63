/*
 * Holds the common part of the award-card dialogs: the layout of the card frame, the lookup of the
 * built controls, and the storing of the two card texts. A derived dialog builds its controls and
 * then calls takeCardControls, which needs an open gConnection because it reads the issuing centre
 * at once. Cancel and reject() both lead to close(), so closeEvent is the one place that stores
 * the texts and ends the dialog.
 */
#include "printing/CardTextDialog.h"

#include "app/AppState.h"
#include "forms/FormBuilder.h"
#include "platform/ui/UiServices.h"
#include "printing/Karten.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

namespace printing {

// Each rectangle is left, top, width, height, and a child's is measured from its frame. For
// example, a wide text box starts at 2100 and is 5160 wide, so it ends at 7260, 120 inside the
// 7380 of the frame.
records::ControlTable CardTextDialog::cardInfoControls(const QString& shooterCaption)
{
    return {
        records::placed("fraInfo", records::Ctl::Frame, "Information de la carte", "", {120, 1155, 7380, 2010}),
        records::placed("lblSchuetze", records::Ctl::Label, shooterCaption, "fraInfo", {120, 330, 1900, 195}),
        records::placed("txtSchuetze", records::Ctl::Text, "", "fraInfo", {2100, 270, 5160, 315}),
        records::placed("lblResultat", records::Ctl::Label, "Résultat(s)", "fraInfo", {120, 690, 1900, 195}),
        records::placed("txtResultat", records::Ctl::Text, "", "fraInfo", {2100, 630, 5160, 315}),
        records::placed("lblJahrgang", records::Ctl::Label, "Année de naissance", "fraInfo", {120, 1050, 1900, 195}),
        records::placed("txtJahrgang", records::Ctl::Text, "", "fraInfo", {2100, 990, 1200, 315}),
        records::placed("lblAusgabe", records::Ctl::Label, "Centre d'émission", "fraInfo", {120, 1410, 1900, 195}),
        records::placed("txtAusgabe", records::Ctl::Text, "", "fraInfo", {2100, 1350, 5160, 315}),
        records::placed("lblDistanz", records::Ctl::Label, "Distance", "fraInfo", {3480, 1050, 900, 195}),
        records::placed("txtDistanz", records::Ctl::Text, "", "fraInfo", {4440, 990, 1200, 315}),
    };
}

CardTextDialog::CardTextDialog(const QString& name, const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void CardTextDialog::takeCardControls(const std::map<QString, QWidget*>& c)
{
    using records::child;
    // The six tick boxes and the two buttons are not in cardInfoControls, so the derived dialog's
    // own table must supply them under exactly these names.
    chkKranzEinfach = child<QCheckBox>(c, "chkKranzEinfach");
    chkKranzDreifach = child<QCheckBox>(c, "chkKranzDreifach");
    chkKarteeinfach = child<QCheckBox>(c, "chkKarteeinfach");
    chkKartedreifach = child<QCheckBox>(c, "chkKartedreifach");
    chkAneinfach = child<QCheckBox>(c, "chkAneinfach");
    chkAndreifach = child<QCheckBox>(c, "chkAndreifach");
    txtSchuetze = child<QLineEdit>(c, "txtSchuetze");
    txtResultat = child<QLineEdit>(c, "txtResultat");
    txtJahrgang = child<QLineEdit>(c, "txtJahrgang");
    txtAusgabe = child<QLineEdit>(c, "txtAusgabe");
    txtDistanz = child<QLineEdit>(c, "txtDistanz");
    cmdCancel = child<QPushButton>(c, "cmdCancel");
    cmdDrucken = child<QPushButton>(c, "cmdDrucken");
    for (QCheckBox* box : {chkKranzEinfach, chkKranzDreifach, chkKarteeinfach, chkKartedreifach, chkAneinfach, chkAndreifach})
        box->setEnabled(false);
    for (QLineEdit* box : {txtSchuetze, txtResultat, txtJahrgang})
        box->setEnabled(false);
    // The issuing centre of the first card row; none or a Null text leave the box empty. The
    // distance box opens empty: a card prints its own exercises' distance, never an earlier card's.
    if (const auto texts = readCardTexts(*gConnection))
        txtAusgabe->setText(texts->verein);
    connect(cmdCancel, &QPushButton::clicked, this, &CardTextDialog::cmdCancel_Click);
}

void CardTextDialog::cmdCancel_Click()
{
    // Cancel discards nothing: close() leads to closeEvent, which stores the texts here too.
    close();
}

void CardTextDialog::storeTexts()
{
    // A database failure is told and goes no further, so the dialog can still close.
    try {
        storeCardTexts(*gConnection, {txtDistanz->text(), txtAusgabe->text()});
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
    }
}

void CardTextDialog::closeEvent(QCloseEvent* event)
{
    // Closing is never refused; every way of closing stores the two texts.
    if (!m_stored) {
        // Set before storing, so that a second close event, such as one arriving while an error
        // message is open, does not store again.
        m_stored = true;
        storeTexts();
    }
    event->accept();
    // Ends a running exec(). The result is Accepted even after Cancel, so a caller cannot tell the
    // two apart by it. The base closeEvent is not called, since it would call reject() and come
    // back to close().
    QDialog::done(QDialog::Accepted);
}

void CardTextDialog::reject()
{
    close();
}

} // namespace printing
