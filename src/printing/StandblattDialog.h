#pragma once

#include "printing/StandblattRun.h"

#include <QDialog>
#include <array>
#include <map>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace printing {

// What the two stand-sheet dialogs share: the exercise for group names, the sheet type with its
// margins, the print lines with the title and the preview, closing that stores the options and
// margins, and the print button that gathers the options and starts the run.
class StandblattDialog : public QDialog {
    Q_OBJECT
public:
    StandblattDialog(bool batch, QWidget* parent);

    QComboBox* cboUebung = nullptr;
    QComboBox* cboStandblatt = nullptr;
    QLineEdit* txtRand = nullptr;
    QLineEdit* txtRandO = nullptr;
    QGroupBox* fraOption = nullptr;
    QPlainTextEdit* txtTitel = nullptr;
    std::array<QCheckBox*, 6> chkDruck{};
    QCheckBox* chkFusszeile = nullptr;
    QCheckBox* chkChecksumme = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPlainTextEdit* txtVorschau = nullptr;
    QPlainTextEdit* txtVorschauC = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDrucken = nullptr;

    // What the dialog shows, as a plain value.
    StandblattOptions options() const;
    void showOptions(const StandblattOptions& options);

    void cboStandblatt_Click();
    void chkDruck_Click();
    void cmdCancel_Click();
    // The print run; the single-shooter dialog then closes.
    virtual void cmdDrucken_Click() = 0;
    // Stores the options (table `print`) and the numeric margins (settings) in one go.
    void QueryUnload();
    // The window height the sheet type asked for, in twips.
    int windowHeightTwips() const { return m_windowHeight; }

protected:
    void FillGruppenUebungen();
    void selectSheetType(int type);
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The run's view of the main window.
    StandblattHost& host();

    // A control of the dialog's table by its name.
    template <class T>
    T* control(const QString& name) const
    {
        return qobject_cast<T*>(m_controls.at(name));
    }
    template <class T>
    T* control(const char* name) const
    {
        return control<T>(QString::fromUtf8(name));
    }

    std::map<QString, QWidget*> m_controls;
    bool m_batch;
    bool m_fieldShooting;
    int m_windowHeight = 0;
    bool m_closing = false;
};

// What the multiple-entry window tells the single-shooter dialog it opens: whether its exercise
// list is empty, and the text of its selected entry.
struct StandblattOpener {
    bool listEmpty = false;
    QString selectedText;
};

// "Imprimer feuilles de stand individuel": the sheet of the current shooter gUserID.
class frmStandblattEinzel : public StandblattDialog {
    Q_OBJECT
public:
    explicit frmStandblattEinzel(const StandblattOpener& opener = {}, QWidget* parent = nullptr);

    QPushButton* cmdSteuerung = nullptr;
    void cmdSteuerung_Click();
    void cmdDrucken_Click() override;
    RunOutcome lastOutcome() const { return m_outcome; }

private:
    RunOutcome m_outcome = RunOutcome::NothingPrinted;
};

// "Imprimer feuilles de stand": the sheets of every shooter the filters pick.
class frmPrintStandblaetter : public StandblattDialog {
    Q_OBJECT
public:
    explicit frmPrintStandblaetter(QWidget* parent = nullptr);

    QCheckBox* chkLizenz = nullptr;
    QComboBox* cboTyp = nullptr;
    QComboBox* cboSektion = nullptr;
    QCheckBox* chkJung = nullptr;

    ShooterFilter filter() const;
    void cmdDrucken_Click() override;
    RunOutcome lastOutcome() const { return m_outcome; }

private:
    RunOutcome m_outcome = RunOutcome::NothingPrinted;
};

// The main window's protocol list and view switch for the runs; installed by the main window's
// wiring (a run without it keeps its protocol lines to itself).
void setStandblattHost(StandblattHost* host);

} // namespace printing
