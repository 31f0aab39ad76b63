#pragma once

class frmmirel;

namespace entry {
class frmMStandblatt;
}

namespace printing {

// "&Distinction" of the multiple-entry window: saves the sheet, counts the shooter's distinctions
// over every multiple-entry exercise and shows them in the distinctions dialog.
void cmdKarte_Click(entry::frmMStandblatt& w);
// "&Imprimer feuille de stand" of the multiple-entry window: the current shooter's stand sheet.
void cmdEtikette_Click(frmmirel& main, entry::frmMStandblatt& w);

// Connects the two buttons of the multiple-entry window.
void registerAuszeichnungCommands(frmmirel& main);

} // namespace printing
