#pragma once

#include "designer/server/EngineInterfaces.h"
#include "designer/toolbars/QnToolBar.h"
#include "designerhost/HostPrinter.h"

#include <QString>

#include <functional>
#include <memory>

namespace reportengine {
class Report;
}

// The engine's side of the designer's toolbars: what the toolbars tell the engine, and the printer
// whose fonts the font name box may list.
namespace designerhost {

using namespace com;

// Each call of the toolbars as one line of text for the status bar; a colour chosen becomes the
// engine's back, text or line colour (by the palette group in the tag).
class HostToolbarEvents final : public sarvik2::IQnToolBarEvents {
public:
    HostToolbarEvents(std::function<void(const QString&)> show, COLORREF* colours)
        : m_show(std::move(show))
        , m_colours(colours)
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
    COLORREF* m_colours; // back, text, line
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
