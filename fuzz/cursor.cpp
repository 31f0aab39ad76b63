// Animated cursors: whatever a read keeps writes, and reads back to the same steps, rates, frames,
// title and artist.
#include "FuzzSupport.h"

#include "designer/controls/AniCursor.h"
#include "designer/framework/CHeapStream.h"

using namespace sarvik2;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AniCursor cursor;
    if (!cursor.ReadAni(fuzz::streamOver(fuzz::bytesOf(data, size)).get()))
        return 0;
    auto out = fuzz::newStream();
    fuzz::check(cursor.WriteAni(out.get()), "a cursor that was read writes");
    AniCursor again;
    fuzz::check(again.ReadAni(fuzz::streamOver(fuzz::contentOf(out.get())).get()), "a written cursor reads");
    fuzz::check(again.title() == cursor.title() && again.artist() == cursor.artist(), "a written cursor keeps its texts");
    fuzz::check(again.steps().size() == cursor.steps().size(), "a written cursor keeps its steps");
    for (std::size_t i = 0; i < cursor.steps().size(); ++i) {
        fuzz::check(again.steps()[i].rate == cursor.steps()[i].rate, "a written cursor keeps its rates");
        fuzz::check(again.steps()[i].frame->bytes() == cursor.steps()[i].frame->bytes(), "a written cursor keeps its frames");
    }
    AniCursor copy;
    copy.CopyFrom(cursor);
    return 0;
}
