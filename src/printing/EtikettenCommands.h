#pragma once

class frmmirel;

namespace printing {

// "&Etiquette" of the shooter list: the single label of the selected shooter.
void mnuUserEtikette_Click(frmmirel& w);
// The label printing of many shooters.
void mnuDruckEtiketten_Click(frmmirel& w);

} // namespace printing
