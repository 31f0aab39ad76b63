// An icon or cursor file as one frame of an animated cursor, read through each kind of stream: its
// directory is checked against its bytes and the chosen image decoded within the budget, then
// drawn.
#include "FuzzSupport.h"

#include "designer/controls/AniCursor.h"

#include <QImage>

using namespace sarvik2;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const auto& stream : fuzz::streamsOver(fuzz::bytesOf(data, size))) {
        auto* frame = new AniFrame;
        if (SUCCEEDED(frame->Read(stream.get(), ULONG(size))) && frame->MakeIcon()) {
            QImage target(40, 40, QImage::Format_ARGB32);
            DeviceContext dc(&target);
            frame->Draw(&dc, 1, 1, 0, 0);
            frame->Draw(&dc, 0, 0, 16, 16);
        }
        AniFrame* copy = frame->Copy();
        copy->Release();
        frame->Release();
    }
    return 0;
}
