#include "mainwindow/BandSettings.h"

#include "mainwindow/CoolBar.h"
#include "mainwindow/ToolbarTable.h"
#include "platform/settings/Settings.h"

namespace mainwindow {

bool BandSettingVisible(const QString& text)
{
    return text.isEmpty() || text == QLatin1String("Ja");
}

void applyBandSettings(CoolBar& colmirel)
{
    for (const BandDef* band : governedBands())
        colmirel.setBandVisible(band->band, BandSettingVisible(settings::get(band->setting)));
}

} // namespace mainwindow
