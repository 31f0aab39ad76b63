#pragma once

class frmmirel;

namespace printing {

// The batch printing of crown and card distinctions.
void mnuPrintKKBatch_Click(frmmirel& w);

} // namespace printing
