#pragma once

#include "reports/DaySelection.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class frmmirel;

namespace reports {

// The four day lists, chosen by the profile's statistics flag and "groupé après section".
enum class DayListWriter { Ranking, Sections, Statistics, SectionStatistics };
DayListWriter chooseDayListWriter(bool statistik, bool grouped);

} // namespace reports

// "Listes de jour": evaluates the profile selected in the main window's evaluation tree, then
// writes the day lists of one day (or of all days) from the evaluation's work tables, or prints
// every report of the report list.
class frmTagesliste : public QDialog {
    Q_OBJECT
public:
    explicit frmTagesliste(frmmirel& main);

    QGroupBox* fraDatum = nullptr;
    QListWidget* lstDatum = nullptr;
    QGroupBox* fraOptionen = nullptr;
    QCheckBox* chkAlpha = nullptr;
    QCheckBox* chkRang = nullptr;
    QCheckBox* chkGruppiert = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdListe = nullptr;
    QPushButton* cmdDrucken = nullptr;
    QPushButton* cmdAuswerten = nullptr;

    // The profile produces statistics instead of a ranking; fixed at load.
    bool bStatistik = false;

    // Reads the profile of the selected node, its statistics flag and its days.
    void Form_Load();
    // Runs the Evaluate command for the profile; only a run that was made enables the lists.
    void cmdAuswerten_Click();
    // Moves the reports into Archiv and writes the chosen list in one write transaction.
    void cmdListe_Click();
    // Prints every report of the report list.
    void cmdDrucken_Click();
    void cmdCancel_Click();
    void chkAlpha_Click();
    void chkRang_Click();

    // The entry chosen in lstDatum ("(Tous)" when none is).
    reports::DayEntry chosenDay() const;
    // The profile read at load; 0 when none.
    int auswID() const { return m_auswID; }

private:
    frmmirel& m_main;
    int m_auswID = 0;
};

namespace reports {

// "Fournir la liste de &jour": the window, modally.
void mnuDatExpExcel2_Click(frmmirel& w);

} // namespace reports
