// The image-list stream: any stream loads or fails without harm within the list's decode budget;
// what loaded draws, saves and loads again.
#include "FuzzSupport.h"

#include "designer/controls/ImageList.h"
#include "designer/framework/CHeapStream.h"
#include "platform/com/Variant.h"

#include <QImage>

using namespace sarvik2;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CZkImageListCore list;
    list.Persist(fuzz::streamOver(fuzz::bytesOf(data, size)).get(), 0);
    CImages* images = list.GetImages();
    if (!images)
        return 0;
    SHORT count = 0;
    images->Count(&count);
    QImage target(24, 24, QImage::Format_RGB32);
    target.fill(Qt::white);
    for (SHORT i = 0; i < count && i < 8; ++i) {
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
