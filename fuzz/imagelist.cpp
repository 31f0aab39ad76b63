// The image-list stream: any stream loads or fails without harm within the list's decode budget,
// alike through each kind of stream, and never into more images than its bytes hold records; what
// loaded draws, saves and loads again.
#include "FuzzSupport.h"

#include "designer/controls/ImageList.h"
#include "designer/framework/CHeapStream.h"
#include "platform/com/Variant.h"

#include <QImage>

#include <memory>
#include <vector>

using namespace sarvik2;

namespace {

// The fewest bytes of an image record: its size, an empty tag, no key, no properties, and the
// four presence words of a picture image.
constexpr std::size_t kSmallestRecord = 4 + 2 + 2 + 2 + 4 * 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::unique_ptr<CZkImageListCore>> lists;
    std::vector<HRESULT> answers;
    std::vector<int> counts;
    for (const auto& stream : fuzz::streamsOver(fuzz::bytesOf(data, size))) {
        lists.push_back(std::make_unique<CZkImageListCore>());
        answers.push_back(lists.back()->Persist(stream.get(), 0));
        CImages* images = lists.back()->GetImages();
        const int count = images ? images->count() : 0;
        counts.push_back(count);
        fuzz::check(std::size_t(count) * kSmallestRecord <= size, "a list makes no image it has no record for");
        fuzz::check(answers.back() == answers.front() && count == counts.front(), "each stream loads a list alike");
    }
    CZkImageListCore& list = *lists.front();
    CImages* images = list.GetImages();
    if (!images)
        return 0;
    QImage target(24, 24, QImage::Format_RGB32);
    target.fill(Qt::white);
    for (int i = 0; i < counts.front() && i < 8; ++i) {
        ComPtr<IImageListImage> image;
        if (FAILED(images->Item(Variant::fromI4(i), &image)))
            continue;
        for (LONG slot = 0; slot < CImage::kPictureSlots; ++slot) {
            DeviceContext dc(&target);
            const Variant at = Variant::fromI4(2), index = Variant::fromI4(slot), side = Variant::fromI4(20);
            image->Draw(&dc, at, at, index, side, side);
            image->DrawTransparent(&dc, at, at, index, Variant::fromI4(-1), Variant::fromI4(-1));
        }
    }
    auto out = fuzz::newStream();
    if (SUCCEEDED(list.Persist(out.get(), -1))) {
        CZkImageListCore again;
        again.Persist(fuzz::streamOver(fuzz::contentOf(out.get())).get(), 0);
    }
    return 0;
}
