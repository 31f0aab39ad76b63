#pragma once

#include "designer/framework/CHeapStream.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

// Small PNG files written by hand (chunks, zlib and CRC), so that tests can make exactly the
// pictures they need: any bit depth and colour type, bKGD, interlaced or not, damaged on purpose.
namespace pngfixtures {

struct PngShape {
    int width = 1;
    int height = 1;
    int bitDepth = 8;
    int colorType = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey-alpha, 6 RGBA
    bool interlaced = false;
    // bKGD's 16-bit values: one for grey, three for RGB, one palette index for palette images.
    std::optional<std::vector<std::uint16_t>> background{};
    // The rows as packed samples, without filter bytes (rows of (width x bits + 7) / 8 bytes).
    QByteArray pixels{};
};

// Bytes per row of packed samples.
int rowBytes(const PngShape& shape);
QByteArray makePng(const PngShape& shape);
// A black one-bit grey picture of side x side pixels: an eighth of a byte a pixel in its rows, and
// a few bytes in all, that decodes to three bytes a pixel.
QByteArray blankPng(int side);
// One chunk with its length and CRC.
QByteArray chunk(const char* type, const QByteArray& data);
QByteArray signature();
QByteArray be32(std::uint32_t v);

// A read-only stream over the bytes, and everything a memory stream holds.
com::ComPtr<com::IStream> streamOver(const QByteArray& bytes);
// The bytes in a growable memory stream, at its start.
com::ComPtr<com::IStream> memoryStreamOver(const QByteArray& bytes);
QByteArray contentOf(sarvik2::CHeapStream* stream);

} // namespace pngfixtures
