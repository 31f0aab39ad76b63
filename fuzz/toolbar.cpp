// Toolbar resources (type 241): button size, count and command ids, with the resource's button
// strip, made into the tools of a toolbar window that is laid out and painted.
#include "FuzzSupport.h"

#include "designer/controls/LightTool.h"
#include "designer/toolbars/ToolBar.h"

#include <QApplication>
#include <QWidget>

using namespace sarvik2;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QImage strip = LoadBitmapResource(7235);
    {
        QWidget owner;
        owner.resize(300, 60);
        auto* bar = new FToolBar;
        if (bar->CreateToolBar(&owner, QRect(0, 0, 240, 30), 200) && bar->LoadToolBar(fuzz::bytesOf(data, size), strip)) {
            bar->SetToolChecked(40005, true);
            bar->Layout();
            bar->GetPreferredSize();
            bar->Render();
        }
        bar->Release();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
