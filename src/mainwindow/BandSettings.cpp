/*
 * Walks the governed bands and lets each one's stored setting decide whether the cool bar shows or
 * hides it.
 */
#include "mainwindow/BandSettings.h"

#include "mainwindow/CoolBar.h"
#include "mainwindow/ToolbarTable.h"
#include "mainwindow/frmmirel.h"
#include "platform/settings/Settings.h"

namespace mainwindow {

void applyBandSettings(CoolBar& colmirel)
{
    for (const BandDef* band : governedBands())
        colmirel.setBandVisible(band->band, frmmirel::BandSettingVisible(settings::get(band->setting)));
}

} // namespace mainwindow
