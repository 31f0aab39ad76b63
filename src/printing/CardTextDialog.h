#pragma once

#include "forms/FormBuilder.h"

#include <QDialog>
#include <QString>
#include <map>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace printing {

// What the two award-card dialogs share: the distinction boxes and the shooter's card information,
// shown and never edited there, and the two card texts (issuing centre, distance), stored whenever
// the dialog closes, however it closes; the issuing centre is read from the first card row when the
// dialog opens, the distance box opens empty.
class CardTextDialog : public QDialog {
    Q_OBJECT
public:
    QCheckBox* chkKranzEinfach = nullptr;
    QCheckBox* chkKranzDreifach = nullptr;
    QCheckBox* chkKarteeinfach = nullptr;
    QCheckBox* chkKartedreifach = nullptr;
    QCheckBox* chkAneinfach = nullptr;
    QCheckBox* chkAndreifach = nullptr;
    QLineEdit* txtSchuetze = nullptr;
    QLineEdit* txtResultat = nullptr;
    QLineEdit* txtJahrgang = nullptr;
    QLineEdit* txtAusgabe = nullptr;
    QLineEdit* txtDistanz = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDrucken = nullptr;

    void cmdCancel_Click();

    // The card information frame; the caption of the shooter's label is each dialog's own.
    static records::ControlTable cardInfoControls(const QString& shooterCaption);

protected:
    CardTextDialog(const QString& name, const QString& caption, QWidget* parent);
    // Takes the shared controls from those built, disables the shown ones and reads the card texts.
    void takeCardControls(const std::map<QString, QWidget*>& controls);
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void storeTexts();
    bool m_stored = false;
};

} // namespace printing
