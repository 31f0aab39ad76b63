// Dialog templates (the library's and a satellite module's): any text is read as a template or
// refused; a template read is built into a dialog. The fonts are warmed before the first input.
#include "FuzzSupport.h"

#include "designer/framework/DialogTemplate.h"
#include "platform/ui/Faces.h"

#include <QDialog>

#include <iterator>

using namespace sarvik2;

namespace {

// Text that no font here holds makes Qt try every fallback font, loading each the first time in a
// process (seconds under the sanitizers, milliseconds after): done before the first input, so that
// the time limit of an input keeps its meaning.
void warmFonts()
{
    const char32_t uncovered[] = {0xE000, 0x10FFFD, 0x0E01, 0x1000, 0xAC00, 0x4E00, 0x05D0, 0x0627, 0x0905, 0x1F600};
    const QString text = QString::fromUcs4(uncovered, qsizetype(std::size(uncovered)));
    for (const QString& face : ui::standInFaces()) {
        DialogTemplate tpl;
        const QString source = QStringLiteral("DIALOG 1 224 193 \"%1\" \"%2\" 8\nLTEXT -1 8 8 30 8 \"%1\"\n"
                                              "PUSHBUTTON 1 8 20 50 14 \"%1\"\n")
                                   .arg(text, face);
        if (parseDialogTemplate(source.toUtf8(), &tpl)) {
            QDialog dialog;
            buildDialog(dialog, tpl);
        }
    }
}

const bool warmed = fuzz::beforeFirstInput(warmFonts);

} // namespace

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
