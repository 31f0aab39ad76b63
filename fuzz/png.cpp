// PNG pictures: any stream loads or is refused within its decode budget; a loaded picture
// composites, draws and writes, and without gamma reads back to the same rows.
#include "FuzzSupport.h"

#include "designer/controls/PngReader.h"
#include "designer/framework/CHeapStream.h"

#include <QImage>

#include <cstring>

using namespace sarvik2;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PngReader png;
    if (png.Load(fuzz::streamOver(fuzz::bytesOf(data, size)).get(), 1.2, RGB(0, 0, 0)) != PngReader::Ok)
        return 0;
    png.Recomposite();
    png.SetBackground(RGB(10, 200, 30), true);
    QImage target(16, 16, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        DeviceContext dc(&target);
        png.DrawOpaque(&dc, 1, 1, 8, 8);
        png.DrawBlended(&dc, 2, 2, -1, -1);
    }
    auto out = fuzz::newStream();
    const PngTextRecord text{"Title", "Author", nullptr, nullptr, nullptr, "URL"};
    fuzz::check(png.Write(out.get(), &text) == PngReader::Ok, "a loaded picture writes");
    PngReader again;
    fuzz::check(again.Load(fuzz::streamOver(fuzz::contentOf(out.get())).get(), 1.2, RGB(0, 0, 0)) == PngReader::Ok,
                "a written picture loads");
    fuzz::check(again.width() == png.width() && again.height() == png.height() && again.channels() == png.channels(),
                "a written picture keeps its size");
    if (!png.hasGamma()) {
        for (unsigned r = 0; r < png.height(); ++r)
            fuzz::check(std::memcmp(png.row(r), again.row(r), png.rowBytes()) == 0, "a written picture keeps its rows");
    }
    return 0;
}
