#pragma once

#include <QString>
#include <vector>

// The cool bar's bands and the eight tool bars as data: every button at its position (counted from
// 1, separators included), with its key, tool tip and the menu command behind it.
namespace mainwindow {

enum class ButtonStyle { Button, Separator, DropDown };

struct ToolButtonDef {
    QString key;     // "" for a separator
    QString toolTip; // "" = none
    QString command; // the menu command a click runs ("mnu…"); "" = none
    ButtonStyle style = ButtonStyle::Button;
};

struct ToolBarDef {
    QString name; // "tol…"
    int band = 0;
    std::vector<ToolButtonDef> buttons; // position = index + 1
};

struct BandDef {
    int band = 0;           // 1 to 11
    QString caption;        // "" = none
    QString toolBar;        // "" = an empty band
    int widthTwips = 0;     // 0 = takes what is left of its row
    int minWidthTwips = 0;
    bool newRow = false;
    int heightTwips = 330;
    QString setting;        // "Leiste…" that shows or hides it; "" = always shown
    QString checkBox;       // its check box in frmAnsicht
    QString checkCaption;
};

// The drop-down list of "sTypE": the special tools for shooters ("" key = separator entry).
struct DropEntryDef {
    QString key;
    QString text;
};

const std::vector<BandDef>& coolBands();
const std::vector<ToolBarDef>& toolBarDefs();
const std::vector<DropEntryDef>& specialTools();

const BandDef* findBand(int band);
const ToolBarDef* findToolBarDef(const QString& name);
// The bands governed by a setting, in the order of the settings "Leiste2" to "Leiste8".
std::vector<const BandDef*> governedBands();

} // namespace mainwindow
