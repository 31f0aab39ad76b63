#pragma once

#include <QString>

namespace mainwindow {

class CoolBar;

// Whether a band setting's text shows its band: "" (also a missing setting) or exactly "Ja".
bool BandSettingVisible(const QString& text);
// Shows or hides the seven governed bands by "Leiste2" to "Leiste8" (the main window's load).
void applyBandSettings(CoolBar& colmirel);

} // namespace mainwindow
