#pragma once

class frmmirel;

namespace printing {

// The award cards of the File menu: "Des cartes impriment entier".
void registerKartenCommands(frmmirel& w);

} // namespace printing
