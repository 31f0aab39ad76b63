// Animated cursors: each stream reads a cursor alike and is left where the cursor's bytes end;
// whatever a read keeps writes, and reads back to the same steps, rates, frames, title and artist.
#include "FuzzSupport.h"

#include "designer/controls/AniCursor.h"
#include "designer/framework/CHeapStream.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace sarvik2;

namespace {

ULONGLONG positionOf(IStream* stream)
{
    ULARGE_INTEGER at{};
    fuzz::check(SUCCEEDED(stream->Seek(makeLargeInteger(0), STREAM_SEEK_CUR, &at)), "a stream tells its position");
    return at.QuadPart;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The end the RIFF gives, or the end of the bytes when they stop before it.
    const quint64 riffSize =
        size >= 8 ? quint64(data[4]) | quint64(data[5]) << 8 | quint64(data[6]) << 16 | quint64(data[7]) << 24 : 0;
    const quint64 end = std::min<quint64>(12 + (riffSize >= 4 ? riffSize - 4 : 0), size);
    std::vector<std::unique_ptr<AniCursor>> reads;
    std::vector<BOOL> answers;
    for (const auto& stream : fuzz::streamsOver(fuzz::bytesOf(data, size))) {
        reads.push_back(std::make_unique<AniCursor>());
        answers.push_back(reads.back()->ReadAni(stream.get()));
        if (answers.back())
            fuzz::check(positionOf(stream.get()) == end, "a read cursor leaves its stream where it ends");
        fuzz::check(answers.back() == answers.front() && reads.back()->steps().size() == reads.front()->steps().size(),
                    "each stream reads a cursor alike");
    }
    if (!answers.front())
        return 0;
    const AniCursor& cursor = *reads.front();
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
