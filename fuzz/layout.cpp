// The toolbar layout file: any text is read whole or refused with the line at fault; a layout read
// writes, and what it writes reads back to the same layout and the same text.
#include "FuzzSupport.h"

#include "toolbarctl/Layout.h"

using namespace toolbarctl;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LayoutRecord layout;
    QString error;
    if (!parseLayout(fuzz::bytesOf(data, size), &layout, &error)) {
        fuzz::check(!error.isEmpty() && layout.bands.empty(), "a refused layout says why and reads nothing");
        return 0;
    }
    const QByteArray written = writeLayout(layout);
    LayoutRecord again;
    fuzz::check(parseLayout(written, &again, &error), "a written layout reads");
    fuzz::check(writeLayout(again) == written, "a written layout writes the same again");
    fuzz::check(again.bands.size() == layout.bands.size(), "a written layout keeps its bands");
    for (std::size_t b = 0; b < layout.bands.size(); ++b) {
        const BandRecord& x = layout.bands[b];
        const BandRecord& y = again.bands[b];
        fuzz::check(x.name == y.name && x.caption == y.caption && x.tools.size() == y.tools.size(),
                    "a written layout keeps its band texts");
        for (std::size_t t = 0; t < x.tools.size(); ++t) {
            const ToolRecord& p = x.tools[t];
            const ToolRecord& q = y.tools[t];
            fuzz::check(p.id == q.id && p.name == q.name && p.caption == q.caption && p.description == q.description
                            && p.text == q.text && p.list == q.list,
                        "a written layout keeps its tool texts");
        }
    }
    return 0;
}
