// Dialog-initialisation resources (type 240): the list records that fill a dialog's combo and list
// boxes, over the printer page's dialog, which has both kinds and controls of other kinds.
#include "FuzzSupport.h"

#include "designer/framework/DialogTemplate.h"
#include "designer/server/Module.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>

using namespace sarvik2;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const DialogTemplate page = [] {
        QByteArray text;
        DialogTemplate tpl;
        fuzz::check(findResource(QStringLiteral("DIALOG"), 215, &text, false) && parseDialogTemplate(text, &tpl),
                    "the printer page's template is there");
        // A list box beside the combo boxes.
        DialogControl list;
        list.kind = QStringLiteral("LISTBOX");
        list.id = 3100;
        list.units = QRect(0, 0, 60, 40);
        tpl.controls.push_back(list);
        return tpl;
    }();
    QDialog dialog;
    buildDialog(dialog, page);
    fillDialogLists(&dialog, fuzz::bytesOf(data, size));
    return 0;
}
