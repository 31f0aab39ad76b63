// PNG pictures: any stream loads or is refused within its decode budget, alike through each kind
// of stream; a loaded picture composites, draws and writes, and without gamma reads back to the
// same rows.
#include "FuzzSupport.h"

#include "designer/controls/PngReader.h"
#include "designer/framework/CHeapStream.h"

#include <QImage>

#include <cstring>
#include <memory>
#include <vector>

using namespace sarvik2;

// The streams carry the same bytes, so a differing answer comes from how the reader pulls data
// from one kind of stream. A refusal that is the same for every stream ends the run without a
// failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::unique_ptr<PngReader>> reads;
    std::vector<int> answers;
    for (const auto& stream : fuzz::streamsOver(fuzz::bytesOf(data, size))) {
        reads.push_back(std::make_unique<PngReader>());
        answers.push_back(reads.back()->Load(stream.get(), 1.2, RGB(0, 0, 0)));
        fuzz::check(answers.back() == answers.front(), "each stream loads a picture alike");
    }
    if (answers.front() != PngReader::Ok)
        return 0;
    // Only the first reader goes on from here; the others served to compare the answers.
    PngReader& png = *reads.front();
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
    // Three of the six texts stay null, so the writer is also run with absent entries.
    const PngTextRecord text{"Title", "Author", nullptr, nullptr, nullptr, "URL"};
    fuzz::check(png.Write(out.get(), &text) == PngReader::Ok, "a loaded picture writes");
    PngReader again;
    // The temporary stream lives until this whole statement ends, which covers the Load call that
    // reads it.
    fuzz::check(again.Load(fuzz::streamOver(fuzz::contentOf(out.get())).get(), 1.2, RGB(0, 0, 0)) == PngReader::Ok,
                "a written picture loads");
    fuzz::check(again.width() == png.width() && again.height() == png.height() && again.channels() == png.channels(),
                "a written picture keeps its size");
    // The size check above has to come first: memcmp takes the row count and row length from the
    // first reader and applies them to the second.
    if (!png.hasGamma()) {
        for (unsigned r = 0; r < png.height(); ++r)
            fuzz::check(std::memcmp(png.row(r), again.row(r), png.rowBytes()) == 0, "a written picture keeps its rows");
    }
    return 0;
}
