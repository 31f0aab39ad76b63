#include "printing/CardTextDialog.h"

#include "app/AppState.h"
#include "platform/ui/UiServices.h"
#include "printing/Karten.h"
#include "records/FormBuilder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

namespace printing {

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
    // The card texts of the first card row; none or Null texts leave the boxes empty.
    if (const auto texts = readCardTexts(*gConnection)) {
        txtAusgabe->setText(texts->verein);
        txtDistanz->setText(texts->distanz);
    }
    connect(cmdCancel, &QPushButton::clicked, this, &CardTextDialog::cmdCancel_Click);
}

void CardTextDialog::cmdCancel_Click()
{
    close();
}

void CardTextDialog::storeTexts()
{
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
        m_stored = true;
        storeTexts();
    }
    event->accept();
    QDialog::done(QDialog::Accepted);
}

void CardTextDialog::reject()
{
    close();
}

} // namespace printing
