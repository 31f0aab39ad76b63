#pragma once

#include <QString>

class QWidget;
class frmmirel;

namespace printing {

// "Imprimer &feuille de stand individuelle" of the shooter menu: the dialog for the selected shooter.
void mnuUserStandblatt_Click(frmmirel& w);
// "Imprimer feuilles de &stand" of the File menu: the batch dialog.
void mnuDatPrintStand_Click(frmmirel& w);

struct StandblattOpener;
// The single-sheet dialog for gUserID, its runs writing to the main window's protocol list.
void showStandblattEinzel(frmmirel& w, const StandblattOpener& opener, QWidget* parent);

} // namespace printing
