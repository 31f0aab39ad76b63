#pragma once

class frmmirel;

namespace printing {

// The shooter menu's single label and the File menu's address labels.
void registerEtikettenCommands(frmmirel& w);

} // namespace printing
