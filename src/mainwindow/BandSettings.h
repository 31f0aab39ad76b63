#pragma once

namespace mainwindow {

class CoolBar;

// Shows or hides the seven governed bands by "Leiste2" to "Leiste8" (the main window's load): a
// band shows when frmmirel::BandSettingVisible of its setting holds.
void applyBandSettings(CoolBar& colmirel);

} // namespace mainwindow
