#pragma once

#include <functional>

class frmmirel;

namespace entry {

// "&Saisie des résultats" (F4, the shooters tool bar's "Detail"): the stand sheet of the selected
// shooter in the selected exercise, after the checks that forbid entry and with the sheet's guard.
void mnuStandblatt_Click(frmmirel& w);
// "Saisie &multiple des résultats" (F2): refuses when no exercise qualifies for multiple entry,
// else runs `show` (the multiple-entry window).
void mnuDatMStandblatt_Click(frmmirel& w, const std::function<void()>& show);

// Gives the main window's start of entry its two forms while the window lives.
void lendEntryForms(frmmirel& w);

} // namespace entry
