#pragma once

#include "designer/server/EngineInterfaces.h"
#include "designer/toolbars/QnToolBar.h"
#include "designerhost/HostPrinter.h"

#include <QFont>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace reportengine {
class Report;
}

// The engine's side of the designer's toolbars: what the toolbars tell the engine, and the printer
// whose fonts the font name box may list.
namespace designerhost {

using namespace com;

// The Format band and the palettes over the selected controls. Every choice is written to the
// faces of the selected controls as the property browser writes them, so the faces' setters
// refuse what they refuse; a choice a control's face has no property for (a text colour where the
// engine's control has none) is refused for that control. The band shows the font and the
// alignment the selected controls share.
class FormatBand {
public:
    FormatBand(std::function<std::vector<QObject*>()> selected, std::function<void(const QString&)> show);

    // The toolbars the band is on (not counted); null while there are none.
    void setToolbars(sarvik2::IQnToolBar* toolbars) { m_toolbars = toolbars; }
    // The back, text and line colours the colour commands apply and show.
    COLORREF* colours() { return m_colours; }
    // The boxes filled as the band starts (font and size of the report's "Normal", enabled; the
    // style list), the tools the host does not carry out disabled, then the selection shown.
    void setUp(const QString& face, double points);
    // The same again, after the toolbars were reset to their default layout.
    void setUpAgain() { setUp(m_face, m_points); }
    // The band shows the selection's font and alignment.
    void showSelection();

    // A command of the band (bold, italic, underline, the alignments, the colour and line-style
    // commands, the line styles); false when the id is none of them.
    bool command(int id);
    // The arrow of a colour or line-style command: its palette drops down. False for other ids.
    bool commandArrow(int id);
    // A palette's colour (group 0 back, 1 text, 2 line) becomes the current one and is applied.
    void colourChosen(int group, COLORREF colour);
    void fontNameChosen();
    void fontSizeChosen(double points);

private:
    // Writes `property` of every selected face with what `value` makes of the face's current
    // value; `what` names the choice in a refusal. The refusals are told in one message.
    void apply(const char* property, const QString& what, const std::function<QVariant(const QVariant&)>& value);
    void toggleFont(const QString& what, bool (QFont::*get)() const, void (QFont::*set)(bool));
    std::vector<QObject*> facesWith(const char* property) const;

    std::function<std::vector<QObject*>()> m_selected;
    std::function<void(const QString&)> m_show;
    sarvik2::IQnToolBar* m_toolbars = nullptr;
    COLORREF m_colours[3] = {0xFFFFFF, 0x000000, 0x000000};
    QString m_face;
    double m_points = 0;
};

// What the toolbars tell the engine: the band's commands and choices go to the Format band; every
// other call shows as one line of text in the status bar.
class HostToolbarEvents final : public sarvik2::IQnToolBarEvents {
public:
    HostToolbarEvents(std::function<void(const QString&)> show, FormatBand& band)
        : m_show(std::move(show))
        , m_band(band)
    {
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    // Owned by the window; the toolbars hold no count on it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT NotifyTool(int id, int tag) override;
    HRESULT NotifyToolAlt(int id, int tag) override;
    HRESULT NotifyColor(int tag, COLORREF colour) override;
    HRESULT NotifyListIndex(int id, int index) override;
    HRESULT NotifyFontSize(CY size) override;
    HRESULT NotifyBand(BSTR name, BOOL opened) override;
    HRESULT NotifyReset() override;

private:
    std::function<void(const QString&)> m_show;
    FormatBand& m_band;
};

// Position 68: a printer device context over the report's printer ("" = the default one), or none
// when the machine has no such printer. The context refers to a printer the source keeps.
class HostPrinterSource final : public HostComObject<sarvik2::IQnPrinterSource> {
public:
    static HostPrinterSource* create(const reportengine::Report& report);
    HRESULT get_hDC(HDC* dc) override;

private:
    explicit HostPrinterSource(const reportengine::Report& report);
    ~HostPrinterSource() override;
    const reportengine::Report& m_report;
    PrinterHolder m_printers;
};

// The folder of the toolbar layout ("P100" of the designer's settings): set, when it is absent, to
// a folder of the host's own under the XDG data folder, which is made. The folder in use.
QString ensureLayoutFolder();

} // namespace designerhost
