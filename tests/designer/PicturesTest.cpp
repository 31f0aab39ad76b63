/*
 * Builds PNG pictures and animated cursors byte by byte in memory, loads them through streams with
 * PngReader and AniCursor, and checks pixels, steps, budgets, return codes and the position left
 * in the stream. Small builders make the input: the pngfixtures functions for PNG, and the RIFF
 * helpers halfway down, which nest chunks into lists and lists into a file. Expected pixels are
 * computed here rather than taken from the reader. The damaged inputs are cut or patched at fixed
 * byte offsets, so a change to a builder's layout also moves what those tests hit.
 */
#include "PngFixtures.h"

#include "designer/controls/AniCursor.h"
#include "designer/controls/PngReader.h"
#include "designer/framework/CHeapStream.h"
#include "designer/framework/CResourceStream.h"
#include "designer/framework/FileStream.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace sarvik2 {

using pngfixtures::PngShape;
using pngfixtures::be32;
using pngfixtures::blankPng;
using pngfixtures::chunk;
using pngfixtures::contentOf;
using pngfixtures::makePng;
using pngfixtures::rowBytes;
using pngfixtures::signature;
using pngfixtures::streamOver;

namespace {

// Each value keeps only its low 8 bits, so 200 is stored as the byte 0xC8 whether or not char is
// signed.
QByteArray rgba(std::initializer_list<int> samples)
{
    QByteArray b;
    for (int v : samples)
        b.append(char(v));
    return b;
}

// The pixel x of the composited row r as red, green, blue.
std::array<int, 3> composited(const PngReader& png, unsigned r, unsigned x)
{
    // Rows start stride() bytes apart, not 3 * width, because of their padding. A pixel is stored
    // as blue, green, red, so the bytes are taken in reverse. bits() must not be null here: call
    // this only after a successful load.
    const unsigned char* p = png.bits() + r * png.stride() + 3 * x;
    return {p[2], p[1], p[0]};
}

// Blends colour c over d with alpha a, rounded to the nearest integer in place of a truncating
// division by 255. For over(0, 128, 200) the sum is 25400, and 128 more makes 25528; adding 25528
// / 256 = 99 and dividing by 256 gives 100, where 25400 / 255 cut off would give 99.
int over(int c, int a, int d)
{
    const int v = c * a + d * (255 - a) + 128;
    return (v + v / 256) / 256;
}

// Makes a picture whose samples follow from the pixel index, so that a shifted row or swapped
// channel shows up in a comparison. The bit depth and colour type stay at the defaults of
// PngShape; the samples are laid out four bytes to a pixel.
PngShape rgbaShape(int width, int height)
{
    PngShape shape;
    shape.width = width;
    shape.height = height;
    // The multipliers differ per channel and the mask wraps them: pixel 7 has red 7 * 37 = 259,
    // stored as 3. Pixel 0 has alpha 0 and is fully transparent, and pixel 1 has alpha 29.
    for (int i = 0; i < width * height; ++i)
        shape.pixels += rgba({(i * 37) & 0xFF, (i * 11 + 5) & 0xFF, (i * 53 + 9) & 0xFF, (i * 29) & 0xFF});
    return shape;
}

} // namespace

TEST(PngReader, StreamWithoutSignatureGivesOneAndStaysEmpty)
{
    PngReader png;
    // A good picture is loaded first so that the next load has something to drop; on a fresh
    // reader the checks for emptiness would pass without proving that.
    ASSERT_EQ(PngReader::Ok, png.Load(streamOver(makePng(rgbaShape(2, 2))).get(), 1.2, 0));
    EXPECT_EQ(PngReader::NotPng, png.Load(streamOver("GIF89a and more bytes").get(), 1.2, 0));
    EXPECT_FALSE(png.hasHeader());
    EXPECT_EQ(nullptr, png.bits());
    // The stream ends inside the signature, after three bytes that do match. That counts as not a
    // PNG rather than as a damaged one.
    EXPECT_EQ(PngReader::NotPng, png.Load(streamOver("\x89PN").get(), 1.2, 0));
}

TEST(PngReader, WhiteBackgroundCompositesByAlpha)
{
    PngShape shape;
    shape.width = 3;
    // One row of three pixels with alpha 0, 128 and 255: the two ends of the range and a real
    // blend between them.
    shape.pixels = rgba({10, 20, 30, 0, 200, 100, 50, 128, 1, 2, 3, 255});
    shape.background = std::vector<std::uint16_t>{255, 255, 255};
    PngReader png;
    // The black passed here must lose to the white that the picture carries itself; the argument
    // is only a fallback.
    ASSERT_EQ(PngReader::Ok, png.Load(streamOver(makePng(shape)).get(), 1.2, RGB(0, 0, 0)));
    EXPECT_EQ(RGB(255, 255, 255), png.background());
    EXPECT_EQ((std::array<int, 3>{255, 255, 255}), composited(png, 0, 0)) << "alpha 0 shows the background";
    // The picture starts as background; compositing is asked for by the image list.
    png.Recomposite();
    EXPECT_EQ((std::array<int, 3>{255, 255, 255}), composited(png, 0, 0));
    // By hand this is 227, 177, 152. For red, 200 * 128 + 255 * 127 = 57985, which divided by 255
    // is 227.4.
    EXPECT_EQ((std::array<int, 3>{over(200, 128, 255), over(100, 128, 255), over(50, 128, 255)}),
              composited(png, 0, 1));
    EXPECT_EQ((std::array<int, 3>{1, 2, 3}), composited(png, 0, 2));
    // Another background composites again on request.
    png.SetBackground(RGB(0, 0, 255), true);
    EXPECT_EQ((std::array<int, 3>{0, 0, 255}), composited(png, 0, 0));
}

TEST(PngReader, BackgroundColourFromEachKindOfImage)
{
    struct Case {
        const char* name;
        int bitDepth;
        int colorType;
        std::vector<std::uint16_t> background;
        COLORREF expected;
    };
    // Grey backgrounds below 8 bits are scaled to the full range: 2 of 3 becomes 2 * 85 = 170, and
    // 3 of 15 becomes 3 * 17 = 51. For the palette picture the value is an index, and the expected
    // colour is entry 10 of the palette that the fixture writes.
    const Case cases[] = {
        {"1-bit grey", 1, 0, {1}, RGB(255, 255, 255)},
        {"2-bit grey", 2, 0, {2}, RGB(170, 170, 170)},
        {"4-bit grey", 4, 0, {3}, RGB(51, 51, 51)},
        {"8-bit grey", 8, 0, {77}, RGB(77, 77, 77)},
        {"8-bit RGB", 8, 2, {1, 2, 3}, RGB(1, 2, 3)},
        // A 16-bit sample's colour is its high byte.
        {"16-bit RGB", 16, 2, {0x1234, 0xABCD, 0xFF00}, RGB(0x12, 0xAB, 0xFF)},
        {"16-bit grey", 16, 0, {0x8001}, RGB(0x80, 0x80, 0x80)},
        {"palette", 8, 3, {10}, RGB(10, 245, 5)},
    };
    for (const Case& c : cases) {
        PngShape shape;
        shape.width = 2;
        shape.height = 2;
        shape.bitDepth = c.bitDepth;
        shape.colorType = c.colorType;
        shape.background = c.background;
        // rowBytes gives the packed size of one row at this depth and colour type, and the picture
        // has two rows. The pixel values don't matter to the test; only the background is
        // compared.
        shape.pixels = QByteArray(rowBytes(shape) * 2, '\x01');
        PngReader png;
        ASSERT_EQ(PngReader::Ok, png.Load(streamOver(makePng(shape)).get(), 1.2, 0)) << c.name;
        EXPECT_EQ(c.expected, png.background()) << c.name;
        // Grey and palette pictures are expanded to three channels while loading, so code behind
        // the reader doesn't meet packed or indexed samples.
        EXPECT_EQ(c.colorType == 2 || c.colorType == 0 || c.colorType == 3 ? 3 : 4, png.channels()) << c.name;
    }
    // Without bKGD the given colour is the background.
    PngReader png;
    ASSERT_EQ(PngReader::Ok, png.Load(streamOver(makePng(rgbaShape(1, 1))).get(), 1.2, RGB(9, 8, 7)));
    EXPECT_EQ(RGB(9, 8, 7), png.background());
}

TEST(PngReader, CompositedRowsArePaddedToFourBytes)
{
    // The stride is 3 * width rounded up to a multiple of 4: width 3 needs 9 bytes and gets 12,
    // while width 4 needs exactly 12 and gets no padding.
    const std::pair<int, std::size_t> cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {48, 144}};
    for (auto [width, stride] : cases) {
        PngReader png;
        ASSERT_EQ(PngReader::Ok, png.Load(streamOver(makePng(rgbaShape(width, 3))).get(), 1.2, 0));
        EXPECT_EQ(stride, png.stride()) << width;
        // The buffer holds 40 bytes besides its three padded rows. For width 5 that is 40 + 3 * 16
        // = 88.
        EXPECT_EQ(40 + stride * 3, png.picture().size()) << width;
    }
}

TEST(PngReader, InterlacedPictureEqualsItsPlainTwin)
{
    // Interlacing works in blocks of 8 x 8 pixels. A picture of 11 x 9 is larger than one block
    // both ways and ends in cut blocks at the right and bottom, where the passes have uneven
    // sizes.
    PngShape plain = rgbaShape(11, 9);
    PngShape interlaced = plain;
    interlaced.interlaced = true;
    PngReader a;
    PngReader b;
    ASSERT_EQ(PngReader::Ok, a.Load(streamOver(makePng(plain)).get(), 1.2, 0));
    ASSERT_EQ(PngReader::Ok, b.Load(streamOver(makePng(interlaced)).get(), 1.2, 0));
    EXPECT_EQ(1, b.interlaceType());
    // Both must be composited before picture() is compared. After the load alone they hold only
    // the background and would be equal whatever the pixels are.
    a.Recomposite();
    b.Recomposite();
    for (unsigned r = 0; r < 9; ++r)
        EXPECT_EQ(0, std::memcmp(a.row(r), b.row(r), a.rowBytes())) << r;
    EXPECT_EQ(a.picture(), b.picture());
}

TEST(PngReader, WrittenPictureReadsBackTheSamePixels)
{
    for (bool interlace : {false, true}) {
        PngShape shape = rgbaShape(13, 7);
        shape.interlaced = interlace;
        shape.background = std::vector<std::uint16_t>{255, 255, 255};
        PngReader png;
        ASSERT_EQ(PngReader::Ok, png.Load(streamOver(makePng(shape)).get(), 1.2, 0));
        auto out = ComPtr<CHeapStream>::attach(new CHeapStream);
        // Only title and url are set. The author stays null, which the check below relies on.
        PngTextRecord text;
        text.title = "Grid";
        text.url = "https://example.org";
        ASSERT_EQ(PngReader::Ok, png.Write(out.get(), &text));
        const QByteArray written = contentOf(out.get());
        // In a tEXt chunk the key follows the chunk type directly, so finding the two joined shows
        // that the key stands at the start of the chunk's data.
        EXPECT_TRUE(written.contains("tEXtTitle")) << "text under its key";
        EXPECT_TRUE(written.contains("tEXtURL"));
        EXPECT_FALSE(written.contains("tEXtAuthor")) << "a null text is left out";

        PngReader again;
        ASSERT_EQ(PngReader::Ok, again.Load(streamOver(written).get(), 1.2, 0));
        EXPECT_EQ(interlace ? 1 : 0, again.interlaceType());
        // The second load was given 0 as its colour, so the white found here can only come from
        // the background stored in the written file.
        EXPECT_EQ(png.background(), again.background());
        ASSERT_EQ(png.rowBytes(), again.rowBytes());
        // row() gives the decoded samples with their alpha, not the composited picture, so the
        // comparison covers alpha too.
        for (unsigned r = 0; r < 7; ++r)
            EXPECT_EQ(0, std::memcmp(png.row(r), again.row(r), png.rowBytes())) << r;

        // A copy is a picture of its own with the same content.
        PngReader copy;
        ASSERT_EQ(S_OK, copy.CopyFrom(again));
        // The source is released before the copy is compared. A copy that merely pointed at the
        // source's rows would fail here.
        again.Release();
        EXPECT_EQ(png.rowBytes(), copy.rowBytes());
        EXPECT_EQ(0, std::memcmp(png.row(6), copy.row(6), png.rowBytes()));
    }
}

TEST(PngReader, StreamIsLeftJustAfterThePicture)
{
    // The four bytes behind the picture stand for the next record of a larger stream. A reader
    // that buffers ahead and doesn't step back would swallow them.
    const QByteArray bytes = makePng(rgbaShape(3, 3)) + "NEXT";
    auto stream = streamOver(bytes);
    PngReader png;
    ASSERT_EQ(PngReader::Ok, png.Load(stream.get(), 1.2, 0));
    char next[4];
    ASSERT_EQ(S_OK, readExactly(stream.get(), next, 4));
    EXPECT_EQ(QByteArray("NEXT"), QByteArray(next, 4));
}

TEST(PngReader, DamagedPicturesFailWithoutCrash)
{
    const QByteArray good = makePng(rgbaShape(4, 4));
    // indexOf finds the chunk type, which has the 4-byte length in front of it; 4 less is where
    // the chunk begins. The cuts and patches below count from there.
    const qsizetype idat = good.indexOf("IDAT") - 4;
    PngShape wide = rgbaShape(1, 1);
    QByteArray hugeWidth = good;
    // The width is at offset 16, behind 8 bytes of signature, 4 of length and 4 of chunk type. The
    // height follows at 20, so the 8-byte replacement below sets both.
    hugeWidth.replace(16, 4, be32(100000));  // beyond the user limits
    QByteArray hugeBoth = good;
    hugeBoth.replace(16, 8, be32(16000) + be32(16000));  // inside them, but the rows would be 1 GB
    QByteArray badCrc = good;
    // Offset 9 of the chunk is the second byte of its data, behind length and type. Flipping bits
    // there while the stored CRC stays as it was makes the two disagree.
    badCrc[idat + 9] = char(badCrc[idat + 9] ^ 0x55);
    // This length is still below the 2^31 that the format allows, so a check of the length alone
    // doesn't catch it: the load has to notice that the stream ends first. The next case is the
    // one over the limit.
    QByteArray hugeChunk = good.left(idat) + be32(0x7FFFFFF0) + "IDAT" + "short";
    QByteArray overLimit = good.left(idat) + be32(0x80000000u) + "IDAT";
    QByteArray garbage = good.left(idat) + chunk("IDAT", "not zlib at all") + chunk("IEND", {});
    // The cuts follow the chunk sizes. 33 bytes are the signature plus the complete IHDR chunk (8
    // + 4 + 4 + 13 + 4), and the last 12 bytes of the file are the IEND chunk, which has no data.
    const std::pair<const char*, QByteArray> cases[] = {
        {"cut after the header", good.left(33)},
        {"cut inside the data", good.left(idat + 12)},
        {"no IEND", good.left(good.size() - 12)},
        {"width beyond the limits", hugeWidth},
        {"rows beyond the limits", hugeBoth},
        {"damaged CRC", badCrc},
        {"chunk longer than the stream", hugeChunk},
        {"length over 2^31", overLimit},
        {"data that is not zlib", garbage},
        {"no IHDR", signature() + chunk("IEND", {})},
    };
    // Whatever the damage, a failed load reports DecodeError and leaves neither a header nor
    // pixels behind, even if the header itself had been read correctly.
    for (const auto& [name, bytes] : cases) {
        PngReader png;
        EXPECT_EQ(PngReader::DecodeError, png.Load(streamOver(bytes).get(), 1.2, 0)) << name;
        EXPECT_FALSE(png.hasHeader()) << name;
        EXPECT_EQ(nullptr, png.bits()) << name;
    }
}

// A few kilobytes may describe a picture of hundreds of megabytes: what a load decodes (rows and
// composited picture) is taken from its budget, and a picture beyond it is refused before its
// pixels are made.
TEST(PngReader, PicturesBeyondTheBudgetAreRefused)
{
    // 8192 x 8192 one-bit grey, 8 MB of samples in about 8 KB: 400 MB once decoded to RGB.
    const QByteArray small = blankPng(8192);
    ASSERT_LT(small.size(), 64 * 1024);
    PngReader png;
    // No budget is passed, so the refusal comes from a limit that the load applies by itself.
    EXPECT_EQ(PngReader::DecodeError, png.Load(streamOver(small).get(), 1.2, 0));
    EXPECT_FALSE(png.hasHeader());
    EXPECT_TRUE(png.rowBytes() == 0 && png.picture().empty());

    // Pictures of 10 x 10 RGBA take 400 bytes of rows and 40 + 10 x 32 of composited picture.
    const QByteArray tenByTen = makePng(rgbaShape(10, 10));
    // A row of 10 pixels takes 10 * 4 = 40 bytes decoded, and 30 bytes padded to 32 when
    // composited. Together that makes 760 bytes for one picture, and the budget of 2280 holds
    // exactly three.
    constexpr std::size_t kEach = 400 + 40 + 320;
    DecodeBudget budget(3 * kEach);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(PngReader::Ok, png.Load(streamOver(tenByTen).get(), 1.2, 0, &budget)) << i;
        // The same reader is reused, yet dropping its previous picture gives nothing back: 1520,
        // 760 and then 0 bytes are left. The budget counts what was decoded in total, not what is
        // held at the moment.
        EXPECT_EQ(kEach * (2 - i), budget.left()) << i;
    }
    // Using the budget up to its last byte is allowed. Only the request that no longer fits, the
    // fourth load, marks it as exceeded.
    EXPECT_FALSE(budget.exceeded());
    EXPECT_EQ(PngReader::DecodeError, png.Load(streamOver(tenByTen).get(), 1.2, 0, &budget));
    EXPECT_TRUE(budget.exceeded());
    EXPECT_FALSE(png.hasHeader());
}

TEST(PngReader, DrawsOpaqueAndBlendedOverAnImage)
{
    PngShape shape;
    shape.width = 2;
    // Blue at half alpha next to opaque green: the first pixel tells the two ways of drawing
    // apart, the second must look the same in both.
    shape.pixels = rgba({0, 0, 255, 128, 0, 255, 0, 255});
    PngReader png;
    ASSERT_EQ(PngReader::Ok, png.Load(streamOver(makePng(shape)).get(), 1.2, RGB(0, 0, 0)));
    // DrawOpaque shows the composited picture, which is plain background until this call.
    png.Recomposite();

    QImage target(4, 1, QImage::Format_RGB32);
    target.fill(QColor(200, 0, 0));
    {
        DeviceContext dc(&target);
        // A size of -1 stands for the picture's own, here 2 x 1. The blended copy fills pixels 0
        // and 1, and the opaque one is put next to it at 2 and 3.
        EXPECT_EQ(1, png.DrawBlended(&dc, 0, 0, -1, -1));
        EXPECT_EQ(1, png.DrawOpaque(&dc, 2, 0, 2, 1));
    }
    // Blending uses the alpha against the target itself: red 200 fades to 100 and blue rises to
    // 128. The opaque copy below has the same blue but no red, since it was mixed with black
    // beforehand.
    EXPECT_EQ(QColor(over(0, 128, 200), 0, over(255, 128, 0)), target.pixelColor(0, 0)) << "blended over red";
    EXPECT_EQ(QColor(0, 255, 0), target.pixelColor(1, 0));
    EXPECT_EQ(QColor(0, 0, over(255, 128, 0)), target.pixelColor(2, 0)) << "opaque on its background";
    EXPECT_EQ(QColor(0, 255, 0), target.pixelColor(3, 0));

    PngReader empty;
    DeviceContext dc(&target);
    EXPECT_EQ(0, empty.DrawOpaque(&dc, 0, 0, 1, 1));
    EXPECT_EQ(0, empty.DrawBlended(&dc, 0, 0, 1, 1));
}

namespace {

// A literal with the zeros it holds.
template <std::size_t N>
QByteArray lit(const char (&text)[N])
{
    // The length is taken from the array type, less the terminating zero that the compiler adds.
    // Without it the QByteArray would end at the first zero: lit("Busy\0") gives five bytes, not
    // four.
    return QByteArray(text, qsizetype(N - 1));
}

// RIFF and icon files store numbers with the low byte first, whereas the PNG chunks above use
// be32. The value 36 becomes the bytes 24 00 00 00 in hexadecimal.
QByteArray le32(std::uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

// The id must have four characters, which is why "seq " carries a space. Odd data is followed by a
// zero byte that the size doesn't count: "abc" has size 3 but takes 4 + 4 + 3 + 1 = 12 bytes.
QByteArray riffChunk(const char* id, const QByteArray& data)
{
    QByteArray c = QByteArray(id, 4) + le32(std::uint32_t(data.size())) + data;
    if (data.size() & 1)
        c.append('\0');
    return c;
}

// The form type belongs to the list's data, so the size that riffChunk writes includes its 4
// bytes.
QByteArray riffList(const char* form, const QByteArray& content)
{
    return riffChunk("LIST", QByteArray(form, 4) + content);
}

// The size counts the 4 bytes of "ACON" and the content, but not the first 8 bytes. Tests that
// patch it at offset 4 therefore start from the total length less 8.
QByteArray riff(const QByteArray& content)
{
    return "RIFF" + le32(std::uint32_t(content.size() + 4)) + "ACON" + content;
}

QByteArray anih(std::uint32_t frames, std::uint32_t steps, std::uint32_t rate = 6, std::uint32_t flags = 1)
{
    // Nine numbers of 4 bytes, the first being the header's own size of 36. Bit 0 of the flags
    // says that the frames are icon or cursor files, so a test passing 0 declares frames of
    // another kind.
    QByteArray h;
    for (std::uint32_t v : {36u, frames, steps, 0u, 0u, 0u, 0u, rate, flags})
        h += le32(v);
    return riffChunk("anih", h);
}

QByteArray icoFile(QColor colour, int size = 32)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    // EXPECT_TRUE rather than ASSERT_TRUE, because the fatal macros of gtest return without a
    // value and don't compile in a function that returns one.
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// The icon file as a cursor file with a hotspot.
QByteArray curFile(QColor colour, int hotX, int hotY)
{
    QByteArray bytes = icoFile(colour);
    // Type 2 at offset 2 marks a cursor file. The directory entry starts at offset 6, and its
    // fields at 10 and 12 hold planes and bit count for an icon but the hotspot for a cursor. Only
    // the low bytes are set from the arguments, so the hotspot must be below 256.
    bytes[2] = 2;
    bytes[10] = char(hotX);
    bytes[11] = 0;
    bytes[12] = char(hotY);
    bytes[13] = 0;
    return bytes;
}

// Gives the bare numbers without a chunk header; the caller wraps them as "seq " or "rate", which
// have the same layout.
QByteArray seq(std::initializer_list<std::uint32_t> entries)
{
    QByteArray s;
    for (std::uint32_t e : entries)
        s += le32(e);
    return s;
}

} // namespace

TEST(AniCursor, StepsNamingOneFrameShareIt)
{
    const QByteArray ani = riff(anih(1, 3) + riffChunk("seq ", seq({0, 0, 0}))
                                + riffList("fram", riffChunk("icon", icoFile(Qt::red))));
    AniCursor cursor;
    ASSERT_TRUE(cursor.ReadAni(streamOver(ani).get()));
    ASSERT_EQ(3u, cursor.steps().size());
    AniFrame* frame = cursor.steps()[0].frame;
    EXPECT_EQ(frame, cursor.steps()[1].frame);
    EXPECT_EQ(frame, cursor.steps()[2].frame);
    // One reference for each step and no further one held by the cursor, so the count tells how
    // many steps use the frame.
    EXPECT_EQ(3u, frame->refCount());
    EXPECT_EQ(1u, cursor.header().frames);
    EXPECT_EQ(QSize(32, 32), frame->image().size());
    EXPECT_EQ(QPoint(16, 16), frame->hotspot()) << "an icon's hotspot is half the cursor size";
    EXPECT_EQ(qRgb(255, 0, 0), frame->image().pixel(5, 5));

    // Keeps the frame alive past ClearSteps. Without this reference the steps would give back the
    // last ones, and reading the count would touch a deleted object. The Release at the end drops
    // it again.
    frame->AddRef();
    cursor.ClearSteps();
    EXPECT_EQ(1u, frame->refCount()) << "each of the three steps gave its reference back";
    frame->Release();
}

TEST(AniCursor, IdenticalFrameChunksAreSharedWithStepZero)
{
    const QByteArray icon = icoFile(Qt::blue);
    // There is no "seq " chunk, so step 0 takes the first frame and step 1 the second. Both have
    // the same bytes and end up as one object, while the header goes on counting two frames.
    const QByteArray ani = riff(anih(2, 2) + riffList("fram", riffChunk("icon", icon) + riffChunk("icon", icon)));
    AniCursor cursor;
    ASSERT_TRUE(cursor.ReadAni(streamOver(ani).get()));
    ASSERT_EQ(2u, cursor.steps().size());
    EXPECT_EQ(cursor.steps()[0].frame, cursor.steps()[1].frame);
    EXPECT_EQ(2u, cursor.header().frames);
}

TEST(AniCursor, WrittenCursorReadsBackEqual)
{
    // The sequence 0, 1, 0 makes the first and last step share the red icon, and the rates differ
    // from the default of 10. The title and artist end in a zero byte that must not come back as
    // part of the text.
    const QByteArray source = riff(riffList("INFO", riffChunk("INAM", lit("Busy\0")) + riffChunk("IART", lit("Vantrel\0")))
                                   + anih(2, 3, 10) + riffChunk("rate", seq({10, 20, 30})) + riffChunk("seq ", seq({0, 1, 0}))
                                   + riffList("fram", riffChunk("icon", icoFile(Qt::red)) + riffChunk("icon", curFile(Qt::green, 5, 7))));
    AniCursor cursor;
    ASSERT_TRUE(cursor.ReadAni(streamOver(source).get()));
    ASSERT_EQ(3u, cursor.steps().size());
    EXPECT_EQ(QByteArray("Busy"), cursor.title());
    EXPECT_EQ(QByteArray("Vantrel"), cursor.artist());
    EXPECT_EQ(QPoint(5, 7), cursor.steps()[1].frame->hotspot()) << "a cursor's hotspot from its directory";
    EXPECT_EQ(2, cursor.steps()[1].frame->fileType());

    auto out = ComPtr<CHeapStream>::attach(new CHeapStream);
    ASSERT_TRUE(cursor.WriteAni(out.get()));
    const QByteArray written = contentOf(out.get());
    AniCursor again;
    ASSERT_TRUE(again.ReadAni(streamOver(written).get()));
    EXPECT_EQ(cursor.title(), again.title());
    EXPECT_EQ(cursor.artist(), again.artist());
    ASSERT_EQ(cursor.steps().size(), again.steps().size());
    for (std::size_t i = 0; i < cursor.steps().size(); ++i) {
        EXPECT_EQ(cursor.steps()[i].rate, again.steps()[i].rate) << i;
        // The bytes are compared and not the pointers, as each cursor has frame objects of its
        // own.
        EXPECT_EQ(cursor.steps()[i].frame->bytes(), again.steps()[i].frame->bytes()) << i;
    }
    EXPECT_EQ(cursor.header().displayRate, again.header().displayRate);
    EXPECT_EQ(cursor.header().steps, again.header().steps);
    // Written again, the bytes are the same.
    auto out2 = ComPtr<CHeapStream>::attach(new CHeapStream);
    ASSERT_TRUE(again.WriteAni(out2.get()));
    AniCursor third;
    ASSERT_TRUE(third.ReadAni(streamOver(contentOf(out2.get())).get()));
    EXPECT_EQ(written.size(), contentOf(out2.get()).size());

    // A copy shares its frames as the original does.
    AniCursor copy;
    // The copy keeps the sharing among its own steps, 0 and 2 having one frame, but makes new
    // frames instead of using those of the source.
    ASSERT_EQ(S_OK, copy.CopyFrom(cursor));
    ASSERT_EQ(3u, copy.steps().size());
    EXPECT_EQ(copy.steps()[0].frame, copy.steps()[2].frame);
    EXPECT_NE(cursor.steps()[0].frame, copy.steps()[0].frame);
}

// The header counts the steps and the frames read; a write writes those counts, each shared frame
// once and the sequence naming it, so the cursor reads back as it was.
TEST(AniCursor, WhatWasKeptIsWrittenAndReadBack)
{
    const QByteArray red = icoFile(Qt::red);
    const QByteArray green = icoFile(Qt::green);
    // Only notes a failure and goes on, since it returns the written bytes. Callers therefore
    // assert the number of steps before they index into the cursor read back.
    auto writtenAndRead = [](const AniCursor& cursor, AniCursor* again) {
        auto out = ComPtr<CHeapStream>::attach(new CHeapStream);
        EXPECT_TRUE(cursor.WriteAni(out.get()));
        const QByteArray bytes = contentOf(out.get());
        EXPECT_TRUE(again->ReadAni(streamOver(bytes).get()));
        return bytes;
    };

    // 5000 steps over the one frame of a header that promised three.
    QByteArray table;
    for (int i = 0; i < 5000; ++i)
        table += le32(0);
    AniCursor kept;
    // The header is corrected to what was found: it promised three frames, one came, and it then
    // counts one. Since the sequence names only frame 0, no step is left without a frame and the
    // cursor is accepted.
    ASSERT_TRUE(kept.ReadAni(streamOver(riff(anih(3, 5000) + riffChunk("seq ", table) + riffList("fram", riffChunk("icon", red)))).get()));
    ASSERT_EQ(5000u, kept.steps().size());
    EXPECT_EQ(5000u, kept.header().steps);
    EXPECT_EQ(1u, kept.header().frames);
    AniCursor keptAgain;
    writtenAndRead(kept, &keptAgain);
    ASSERT_EQ(5000u, keptAgain.steps().size());
    EXPECT_EQ(red, keptAgain.steps()[4999].frame->bytes());
    EXPECT_EQ(5000u, keptAgain.steps()[0].frame->refCount());

    // Two frames shared by six steps of their own rates: written once each.
    AniCursor shared;
    // Steps 0, 2 and 5 show red, steps 1, 3 and 4 green. The rates 1 to 6 are distinct, so a rate
    // that moved to another step is noticed.
    ASSERT_TRUE(shared.ReadAni(streamOver(riff(anih(2, 6, 10) + riffChunk("rate", seq({1, 2, 3, 4, 5, 6}))
                                                + riffChunk("seq ", seq({0, 1, 0, 1, 1, 0}))
                                                + riffList("fram", riffChunk("icon", red) + riffChunk("icon", green))))
                                    .get()));
    ASSERT_EQ(6u, shared.steps().size());
    AniCursor sharedAgain;
    const QByteArray bytes = writtenAndRead(shared, &sharedAgain);
    // Writing one frame for each step would take three times the two sizes together. Staying under
    // twice leaves room for the headers and tables and still rules that out.
    EXPECT_LT(bytes.size(), 2 * (red.size() + green.size())) << "each frame once";
    ASSERT_EQ(6u, sharedAgain.steps().size());
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(std::uint32_t(i + 1), sharedAgain.steps()[i].rate) << i;
        EXPECT_EQ(shared.steps()[i].frame->bytes(), sharedAgain.steps()[i].frame->bytes()) << i;
    }
    EXPECT_EQ(sharedAgain.steps()[0].frame, sharedAgain.steps()[2].frame);
    EXPECT_EQ(sharedAgain.steps()[1].frame, sharedAgain.steps()[3].frame);
    EXPECT_EQ(sharedAgain.steps()[1].frame, sharedAgain.steps()[4].frame);
    EXPECT_EQ(3u, sharedAgain.steps()[1].frame->refCount());
    EXPECT_EQ(2u, sharedAgain.header().frames);
    EXPECT_EQ(6u, sharedAgain.header().steps);

    // Steps built without a frame count in the header come back too.
    AniCursor built;
    // The header is filled by hand: flag 1 declares icon files, and the frame and step counts are
    // left as they are. The write has to derive them from the two steps added below.
    built.header().flags = 1;
    built.header().displayRate = 6;
    built.addStep(6, shared.steps()[0].frame);
    built.addStep(6, shared.steps()[1].frame);
    AniCursor builtAgain;
    writtenAndRead(built, &builtAgain);
    ASSERT_EQ(2u, builtAgain.steps().size());
    EXPECT_EQ(green, builtAgain.steps()[1].frame->bytes());
}

// The largest number of steps, each with a frame of its own named in reverse: every frame goes to
// its step through the sequence read once, not through a walk over all steps per frame.
TEST(AniCursor, ManyFramesFindTheirStepsInOnePass)
{
    constexpr std::uint32_t kSteps = AniCursor::kMaxSteps;
    QByteArray table;
    QByteArray frames;
    for (std::uint32_t i = 0; i < kSteps; ++i) {
        // Step i names frame kSteps - 1 - i, so step 0 gets the last frame in the list. The order
        // is the worst case for a search that starts at the first step.
        table += le32(kSteps - 1 - i);
        // A frame is just its own number here, not an icon. That keeps the input small, makes the
        // frames differ so that none is shared, and shows below which frame a step received. Such
        // bytes are kept as a frame although they hold no picture.
        frames += riffChunk("icon", le32(i));
    }
    AniCursor cursor;
    ASSERT_TRUE(cursor.ReadAni(streamOver(riff(anih(kSteps, kSteps) + riffChunk("seq ", table) + riffList("fram", frames))).get()));
    ASSERT_EQ(kSteps, cursor.steps().size());
    for (std::uint32_t i : {0u, 1u, kSteps / 2, kSteps - 1})
        EXPECT_EQ(le32(kSteps - 1 - i), cursor.steps()[i].frame->bytes()) << i;
}

// A frame's picture is decoded only within the budget of the load; a cursor beyond it is refused
// whole. The size counted is the one the image's own header gives, not its directory entry's.
TEST(AniCursor, FramesBeyondTheBudgetAreRefused)
{
    // One image whose entry says 32 x 32 and whose PNG header says 20000 x 20000.
    QByteArray promised = lit("\0\0\1\0\1\0") + QByteArray(1, char(32)) + QByteArray(1, char(32)) + lit("\0\0\1\0\x20\0")
        + le32(33) + le32(22);
    // The image takes 33 bytes (8 of signature and 25 of IHDR) and starts at offset 22, behind the
    // 6-byte file header and one 16-byte entry, as the entry says. At 4 bytes a pixel, its 20000 x
    // 20000 would need 1.6 GB.
    promised += signature() + be32(13) + "IHDR" + be32(20000) + be32(20000) + lit("\x08\x06\0\0\0") + be32(0);
    AniCursor cursor;
    EXPECT_FALSE(cursor.ReadAni(streamOver(riff(anih(1, 1) + riffList("fram", riffChunk("icon", promised)))).get()));
    EXPECT_TRUE(cursor.steps().empty());

    // Four frames of 32 x 32 take 4 x 4096 bytes of pictures.
    QByteArray frames;
    // Four different colours, because a frame with the same bytes as that of step 0 would be
    // shared instead of standing for a picture of its own.
    for (QColor colour : {Qt::red, Qt::green, Qt::blue, Qt::yellow})
        frames += riffChunk("icon", icoFile(colour));
    const QByteArray four = riff(anih(4, 4) + riffList("fram", frames));
    // 32 * 32 pixels of 4 bytes are 4096 bytes a frame. The budget of 16384 is used up exactly and
    // the cursor is still accepted.
    DecodeBudget enough(4 * 4096);
    ASSERT_TRUE(cursor.ReadAni(streamOver(four).get(), &enough));
    EXPECT_EQ(4u, cursor.steps().size());
    EXPECT_EQ(0u, enough.left());
    DecodeBudget tight(4 * 4096 - 1);
    // One byte too little refuses the whole cursor, although three of its frames would fit. The
    // four steps from the read before are gone as well.
    EXPECT_FALSE(cursor.ReadAni(streamOver(four).get(), &tight));
    EXPECT_TRUE(tight.exceeded());
    EXPECT_TRUE(cursor.steps().empty());
}

TEST(AniCursor, ReadingStopsAtTheEndOfTheRiff)
{
    // The chunk after the cursor is not part of it, even though an unknown chunk inside claims it.
    const QByteArray inner = anih(1, 1) + riffList("fram", riffChunk("icon", icoFile(Qt::red)));
    const QByteArray ani = riff(inner) + "NEXTRECORD";
    auto stream = streamOver(ani);
    AniCursor cursor;
    ASSERT_TRUE(cursor.ReadAni(stream.get()));
    EXPECT_EQ(1u, cursor.steps().size());
    char next[10];
    // Reads on from where the cursor left the stream. The first byte must be the N, with nothing
    // of the following record consumed.
    ASSERT_EQ(S_OK, readExactly(stream.get(), next, 10));
    EXPECT_EQ(QByteArray("NEXTRECORD"), QByteArray(next, 10));

    // The frames outside the RIFF are not read: its step has none, and the cursor is refused.
    const QByteArray greedy = riff(anih(1, 1) + "junk" + le32(100)) + riffList("fram", riffChunk("icon", icoFile(Qt::red)));
    // The junk chunk claims 100 bytes, but the RIFF ends right behind its header. Chunks are
    // bounded by the RIFF around them, so the frame list that follows in the stream doesn't count.
    AniCursor cut;
    EXPECT_FALSE(cut.ReadAni(streamOver(greedy).get()));
    EXPECT_TRUE(cut.steps().empty());
}

// Through a memory, resource or file stream alike, a cursor leaves the stream where its bytes end:
// where its RIFF ends, or where the stream does when the RIFF claims more than it holds, even past
// 4 GB from where the cursor begins; never before the cursor.
TEST(AniCursor, ACursorLeavesEveryStreamWhereItsBytesEnd)
{
    // The cursor begins at offset 200, so a reader that takes positions relative to its own start
    // for positions in the stream ends up in the wrong place.
    const QByteArray lead(200, 'x');
    const QByteArray whole = riff(anih(1, 1) + riffList("fram", riffChunk("icon", icoFile(Qt::red))));
    QByteArray claimsMore = whole;
    // The true size field is the total length less 8. It is raised by 1000, which reaches past the
    // four bytes of "NEXT" and so past the end of the stream.
    claimsMore.replace(4, 4, le32(std::uint32_t(whole.size()) - 8 + 1000));
    QByteArray claimsAll = whole;
    claimsAll.replace(4, 4, le32(0xFFFFFFFF));
    const QByteArray stepWithoutFrame = riff(anih(1, 2) + riffList("fram", riffChunk("icon", icoFile(Qt::red))));
    struct Case {
        const char* name;
        QByteArray cursor;
        BOOL read;
        ULONGLONG riffEnd;  // from the cursor's start
    };
    // The end is the size field plus 8, so a size of 0xFFFFFFFF gives 0x100000007, written here as
    // 12 + 0xFFFFFFFB. It doesn't fit into 32 bits: a sum that wrapped around would give 7 and
    // lead back into the cursor's own header.
    const Case cases[] = {
        {"whole", whole, TRUE, ULONGLONG(whole.size())},
        {"claiming 1000 bytes more", claimsMore, TRUE, ULONGLONG(whole.size()) + 1000},
        {"claiming 4 GB", claimsAll, TRUE, 12 + 0xFFFFFFFBull},
        {"refused", stepWithoutFrame, FALSE, ULONGLONG(stepWithoutFrame.size())},
    };
    const QString folder = testenv::freshDir(QStringLiteral("cursorends"));
    for (const Case& c : cases) {
        const QByteArray bytes = lead + c.cursor + "NEXT";
        const ULONGLONG held = ULONGLONG(bytes.size());
        // Counted from the start of the stream, including the lead. For the whole cursor it lies
        // in front of "NEXT"; for the two that claim too much it lies beyond held, and the memory
        // and resource streams stop at held.
        const ULONGLONG riffEnd = lead.size() + c.riffEnd;
        QFile file(folder + QStringLiteral("/cursor.ani"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        auto onFile = ComPtr<FileStream>::attach(new FileStream);
        onFile->Attach(&file, false);
        const struct {
            const char* kind;
            ComPtr<IStream> stream;
            // A file is sought past its end as any file is; the others stop at theirs.
            ULONGLONG end;
        } streams[] = {
            {"memory", pngfixtures::memoryStreamOver(bytes), std::min(riffEnd, held)},
            {"resource", streamOver(bytes), std::min(riffEnd, held)},
            {"file", ComPtr<IStream>(onFile.get()), riffEnd},
        };
        for (const auto& s : streams) {
            SCOPED_TRACE(std::string(c.name) + ", " + s.kind);
            ASSERT_EQ(S_OK, s.stream->Seek(makeLargeInteger(lead.size()), STREAM_SEEK_SET, nullptr));
            AniCursor cursor;
            EXPECT_EQ(c.read, cursor.ReadAni(s.stream.get()));
            // A refused cursor keeps no steps, yet the position checked below must be the same as
            // if it had been accepted.
            EXPECT_EQ(c.read ? 1u : 0u, cursor.steps().size());
            ULARGE_INTEGER at{};
            // Moving by 0 from the current position changes nothing and only reports where the
            // stream stands.
            ASSERT_EQ(S_OK, s.stream->Seek(makeLargeInteger(0), STREAM_SEEK_CUR, &at));
            EXPECT_EQ(s.end, at.QuadPart);
        }
        onFile.reset();
        file.close();
    }
}

TEST(AniCursor, MalformedCursorsEndWithoutCrash)
{
    const QByteArray icon = icoFile(Qt::red);
    QByteArray badDirectory = icon;
    // Offset 4 is the low byte of the image count in the file header.
    badDirectory[4] = char(0xFF);  // 255 images in a file that holds one
    QByteArray badOffset = icon;
    // The entry starts at offset 6 and has its image offset 12 bytes further on, at 18. The new
    // value lies far outside the file.
    badOffset.replace(18, 4, le32(0x7FFFFFF0));
    QByteArray shortAnih = riffChunk("anih", QByteArray(20, '\1'));
    const QByteArray frames = riffList("fram", riffChunk("icon", icon));
    // The number of 4-byte entries that the bytes of the frame list would hold. The cases below
    // use it to count one step more than that, and exactly as many.
    const std::uint32_t framesHold = std::uint32_t(frames.size() / 4);
    struct Case {
        const char* name;
        QByteArray bytes;
        BOOL read;
        std::size_t steps;
    };
    // A read fails if the header counts a step that gets no frame. It succeeds with no steps if
    // nothing was counted, as with a short anih or a step count of 0. Entries of rate and seq
    // beyond the step count are ignored. A frame whose icon is damaged still fills its step, and a
    // cut behind the frames does no harm.
    const Case cases[] = {
        {"not a RIFF", lit("LIST\0\0\0\0ACON"), FALSE, 0},
        {"not ACON", riff({}).replace(8, 4, "WAVE"), FALSE, 0},
        {"anih shorter than 36 bytes", riff(shortAnih + riffList("fram", riffChunk("icon", icon))), TRUE, 0},
        {"rate and seq longer than the steps",
         riff(anih(1, 2) + riffChunk("rate", seq({1, 2, 3, 4, 5})) + riffChunk("seq ", seq({0, 0, 0, 0, 0}))
              + riffList("fram", riffChunk("icon", icon))),
         TRUE, 2},
        {"fram before anih", riff(riffList("fram", riffChunk("icon", icon)) + anih(1, 1)), FALSE, 0},
        // Every step the header counts needs a frame, whatever the sizes: a cursor with a step
        // that gets none is refused.
        {"sequence naming no frame",
         riff(anih(1, 3) + riffChunk("seq ", seq({0, 7, 0xFFFFFFFF})) + riffList("fram", riffChunk("icon", icon))), FALSE,
         0},
        {"huge step count", riff(anih(1, 0x7FFFFFFF) + riffList("fram", riffChunk("icon", icon))), FALSE, 0},
        {"one step more than the cursor's bytes hold", riff(anih(1, framesHold + 1) + frames), FALSE, 0},
        {"as many steps as its bytes hold over one frame", riff(anih(1, framesHold) + frames), FALSE, 0},
        {"1000 steps over one frame", riff(anih(1, 1000) + frames), FALSE, 0},
        {"1000 steps over one frame, the RIFF claiming more",
         riff(anih(1, 1000) + frames).replace(4, 4, le32(std::uint32_t(frames.size()) + 1000000)), FALSE, 0},
        {"5000 steps, one naming a frame there is",
         riff(anih(1, 5000) + riffChunk("seq ", le32(0) + QByteArray(4 * 4999, '\5')) + frames), FALSE, 0},
        {"three steps over two frames", riff(anih(2, 3) + riffList("fram", riffChunk("icon", icon) + riffChunk("icon", icon))),
         FALSE, 0},
        // Steps the header counts are refused when it counts no frames, or frames of another kind
        // than icon and cursor files: none of them would get a frame.
        {"1000 steps, the header counting no frames", riff(anih(0, 1000) + frames), FALSE, 0},
        {"1000 steps whose frames are no icon files", riff(anih(1, 1000, 6, 0) + frames), FALSE, 0},
        {"no steps, frames of another kind", riff(anih(1, 0, 6, 0) + frames), TRUE, 0},
        {"chunk larger than the RIFF", riff(anih(1, 1) + "icon" + le32(0x7FFFFFFF)), FALSE, 0},
        {"icon chunk larger than its list",
         riff(anih(1, 1) + riffChunk("LIST", "fram" + lit("icon") + le32(5000) + icon)), FALSE, 0},
        {"cut in the middle", riff(anih(1, 1) + riffList("fram", riffChunk("icon", icon))).left(100), FALSE, 0},
        {"cut after its frames", riff(anih(1, 1) + frames + riffChunk("junk", QByteArray(100, 'j'))).chopped(50), TRUE, 1},
        {"directory counting more images than bytes",
         riff(anih(1, 1) + riffList("fram", riffChunk("icon", badDirectory))), TRUE, 1},
        {"image offset outside the file", riff(anih(1, 1) + riffList("fram", riffChunk("icon", badOffset))), TRUE, 1},
    };
    for (const Case& c : cases) {
        AniCursor cursor;
        EXPECT_EQ(c.read, cursor.ReadAni(streamOver(c.bytes).get())) << c.name;
        EXPECT_EQ(c.steps, cursor.steps().size()) << c.name;
        // Holds for refused cursors too: the header must not go on counting steps that were
        // dropped, as code going by that count would index past the end of steps().
        EXPECT_LE(cursor.header().steps, cursor.steps().size()) << c.name << ": a header counting steps not held";
    }
    // A cursor without a header of its own counts none, whatever the cursor read before it counted.
    AniCursor reused;
    ASSERT_TRUE(reused.ReadAni(streamOver(riff(anih(1, 1) + frames)).get()));
    // The second RIFF has frames but no anih chunk. It reads successfully, and the one step
    // counted by the first read must not survive in the header.
    ASSERT_TRUE(reused.ReadAni(streamOver(riff(frames)).get()));
    EXPECT_EQ(0u, reused.header().steps);
    // A damaged directory reads as a frame without a picture, which draws nothing.
    AniCursor cursor;
    ASSERT_TRUE(cursor.ReadAni(streamOver(riff(anih(1, 1) + riffList("fram", riffChunk("icon", badOffset)))).get()));
    ASSERT_EQ(1u, cursor.steps().size());
    EXPECT_TRUE(cursor.steps()[0].frame->image().isNull());
    QImage target(8, 8, QImage::Format_RGB32);
    DeviceContext dc(&target);
    // Drawing a frame without a picture reports FALSE, so callers can draw any step without
    // testing its image first.
    EXPECT_FALSE(cursor.steps()[0].frame->Draw(&dc, 0, 0, 0, 0));

    // Title and artist without their zero, and longer than 255 bytes.
    const QByteArray longText(300, 'x');
    AniCursor named;
    ASSERT_TRUE(named.ReadAni(
        streamOver(riff(anih(1, 1) + riffList("INFO", riffChunk("INAM", longText) + riffChunk("IART", "abc")) + frames)).get()));
    // A text is cut to 255 bytes, here from 300. The artist has three bytes and no zero, so its
    // chunk gets a padding byte, which must not show up in the text.
    EXPECT_EQ(QByteArray(255, 'x'), named.title());
    EXPECT_EQ(QByteArray("abc"), named.artist());
}

} // namespace sarvik2
