// Dialog templates (the library's and a satellite module's): any text is read as a template or
// refused; a template read is built into a dialog.
#include "FuzzSupport.h"

#include "designer/framework/DialogTemplate.h"

#include <QDialog>

using namespace sarvik2;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DialogTemplate tpl;
    if (!parseDialogTemplate(fuzz::bytesOf(data, size), &tpl))
        return 0;
    // Controls far outside any screen are built as well; only their number is held to a dialog's.
    if (tpl.controls.size() > 256)
        return 0;
    QDialog dialog;
    buildDialog(dialog, tpl);
    return 0;
}
