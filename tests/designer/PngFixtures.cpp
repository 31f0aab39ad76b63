/*
 * Builds PNG images in memory from a shape description and wraps byte arrays as COM streams. An
 * image is put together bottom up: pixel rows gain filter bytes and are deflated, then each piece
 * is framed with its length and checksum and joined after the signature. Pixels are supplied
 * already packed, row after row, in the layout the row size calculation gives. The stream helpers
 * go both ways, from bytes to a stream and from a heap stream back to bytes.
 */
#include "PngFixtures.h"

#include "designer/framework/CResourceStream.h"

#include <QtGlobal>

#include <array>

namespace pngfixtures {

namespace {

// Samples per pixel for a PNG colour type. Grey (0) and palette (3) both fall to the default of
// one.
int channelsOf(int colorType)
{
    switch (colorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

// The Adam7 passes: start x, start y, step x, step y.
constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// CRC-32 of PNG chunks (polynomial 0xEDB88320).
std::uint32_t crc32Of(const QByteArray& bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Starting from all ones and inverting at the end is part of the PNG checksum, so both steps
    // must stay.
    std::uint32_t c = 0xFFFFFFFFu;
    for (char b : bytes)
        c = table[(c ^ std::uint8_t(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace

com::ComPtr<com::IStream> streamOver(const QByteArray& bytes)
{
    // A resource stream starts without a reference: the pointer takes the first.
    return com::ComPtr<com::IStream>(new sarvik2::CResourceStream(bytes));
}

com::ComPtr<com::IStream> memoryStreamOver(const QByteArray& bytes)
{
    // The new stream already holds one reference, which attach adopts without adding another.
    auto stream = com::ComPtr<sarvik2::CHeapStream>::attach(new sarvik2::CHeapStream);
    stream->Write(bytes.constData(), com::ULONG(bytes.size()), nullptr);
    // Writing leaves the position at the end, so rewind or the first read would find nothing.
    stream->Seek(com::makeLargeInteger(0), com::STREAM_SEEK_SET, nullptr);
    // The returned pointer takes its own reference before the local one is released.
    return com::ComPtr<com::IStream>(stream.get());
}

// Rewinds first, so the whole content is returned wherever the position stood; the caller's
// position is not restored.
QByteArray contentOf(sarvik2::CHeapStream* s)
{
    QByteArray bytes(qsizetype(s->Size()), '\0');
    s->Seek(com::makeLargeInteger(0), com::STREAM_SEEK_SET, nullptr);
    com::ULONG read = 0;
    s->Read(bytes.data(), com::ULONG(bytes.size()), &read);
    return bytes;
}

// Most significant byte first, as PNG stores integers: 13 becomes 00 00 00 0D.
QByteArray be32(std::uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (24 - 8 * i));
    return b;
}

QByteArray signature()
{
    // The explicit length keeps the terminating null out.
    return QByteArray("\x89PNG\r\n\x1a\n", 8);
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    // The length counts the data alone, while the checksum covers type and data.
    return be32(std::uint32_t(data.size())) + typed + be32(crc32Of(typed));
}

int rowBytes(const PngShape& shape)
{
    // Rounds up to whole bytes: 10 one-bit grey pixels give (10 + 7) / 8 = 2.
    return (shape.width * shape.bitDepth * channelsOf(shape.colorType) + 7) / 8;
}

QByteArray makePng(const PngShape& shape)
{
    QByteArray ihdr = be32(std::uint32_t(shape.width)) + be32(std::uint32_t(shape.height));
    ihdr.append(char(shape.bitDepth));
    ihdr.append(char(shape.colorType));
    ihdr.append('\0');
    ihdr.append('\0');
    ihdr.append(char(shape.interlaced ? 1 : 0));

    QByteArray raw;
    const int stride = rowBytes(shape);
    if (!shape.interlaced) {
        for (int y = 0; y < shape.height; ++y) {
            // Each row starts with filter type 0, meaning its bytes are stored unfiltered.
            raw.append('\0');
            raw.append(shape.pixels.mid(qsizetype(y) * stride, stride));
        }
    } else {
        // Whole bytes per pixel only (8-bit samples and up).
        const int pixelBytes = shape.bitDepth * channelsOf(shape.colorType) / 8;
        for (const auto& pass : kPasses) {
            for (int y = pass[1]; y < shape.height; y += pass[3]) {
                QByteArray line;
                for (int x = pass[0]; x < shape.width; x += pass[2])
                    line.append(shape.pixels.mid(qsizetype(y) * stride + qsizetype(x) * pixelBytes, pixelBytes));
                // A pass with no columns must not emit a filter byte: at width 3, the second pass
                // starts at x = 4 and adds nothing.
                if (!line.isEmpty()) {
                    raw.append('\0');
                    raw.append(line);
                }
            }
        }
    }
    // qCompress gives a zlib stream after a 4-byte length.
    const QByteArray packed = qCompress(raw, 9).mid(4);

    QByteArray png = signature() + chunk("IHDR", ihdr);
    if (shape.colorType == 3) {
        QByteArray palette;
        for (int i = 0; i < 256; ++i) {
            palette.append(char(i));
            palette.append(char(255 - i));
            palette.append(char(i / 2));
        }
        png += chunk("PLTE", palette);
    }
    if (shape.background) {
        QByteArray b;
        // A palette background is a one-byte index; other colour types store each sample as 16
        // bits, high byte first, whatever the bit depth.
        if (shape.colorType == 3) {
            b.append(char(shape.background->at(0)));
        } else {
            for (std::uint16_t v : *shape.background) {
                b.append(char(v >> 8));
                b.append(char(v & 0xFF));
            }
        }
        png += chunk("bKGD", b);
    }
    // PLTE and bKGD have to precede the image data, and bKGD has to follow PLTE.
    png += chunk("IDAT", packed);
    png += chunk("IEND", {});
    return png;
}

QByteArray blankPng(int side)
{
    PngShape grey;
    grey.width = grey.height = side;
    grey.bitDepth = 1;
    grey.colorType = 0;
    // The buffer must span every packed row: side 10 needs 2 * 10 = 20 bytes. Zero samples in
    // greyscale are black.
    grey.pixels = QByteArray(qsizetype(rowBytes(grey)) * side, '\0');
    return makePng(grey);
}

} // namespace pngfixtures
