#pragma once

#include "designer/controls/DecodeBudget.h"
#include "designer/framework/Base.h"
#include "platform/com/Color.h"
#include "platform/com/Handles.h"

#include <cstddef>
#include <vector>

namespace com {
class IStream;
}

namespace sarvik2 {

// The texts a written PNG may carry, each written under its key when not null: "Title",
// "Author", "Description", "Copyright", "E-mail", "URL".
struct PngTextRecord {
    const char* title = nullptr;
    const char* author = nullptr;
    const char* description = nullptr;
    const char* copyright = nullptr;
    const char* email = nullptr;
    const char* url = nullptr;
};

// A PNG picture: the rows decoded to 8-bit RGB or RGBA, and a 24-bit top-down picture of them
// composited on the background colour (BITMAPINFOHEADER, then rows of blue, green, red, each
// (width x 3 + 3) rounded down to a multiple of 4 bytes). It draws that picture opaque or blends
// its rows over what is drawn already, and writes its rows back as a PNG.
//
// A PNG is first read from its stream chunk by chunk up to IEND (every length checked, the buffer
// growing only with bytes that arrived) and then decoded from that buffer, so the stream is left
// just after the PNG and libpng never reads from the stream itself.
class PngReader {
public:
    enum Result { Ok = 0, NotPng = 1, DecodeError = 4, OutOfMemory = 5 };

    // Largest width or height a picture may have.
    static constexpr unsigned kMaxSide = 16384;
    // Largest PNG stream read into memory.
    static constexpr std::size_t kMaxEncoded = std::size_t(64) << 20;

    PngReader() = default;
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() { Release(); }

    // The rows are decoded where they are kept; they and the composited picture are taken from the
    // budget (one of its own when none is given). A picture that would take more than is left is
    // refused with DecodeError before its pixels are allocated.
    int Load(IStream* stream, double screenGamma, COLORREF background, DecodeBudget* budget = nullptr);
    int Write(IStream* stream, const PngTextRecord* text = nullptr) const;
    // bKGD becomes the colour; with recomposite the picture is composited again.
    void SetBackground(COLORREF color, bool recomposite);
    void Recomposite();
    // Draw the composited picture stretched to (x, y, cx, cy); cx or cy of -1 take the picture's
    // own size. 0 when there is no picture.
    int DrawOpaque(HDC hdc, int x, int y, int cx, int cy) const;
    int DrawBlended(HDC hdc, int x, int y, int cx, int cy) const;
    // A deep copy of another picture; E_OUTOFMEMORY leaves this one empty.
    HRESULT CopyFrom(const PngReader& other);
    void Release();

    bool hasHeader() const { return m_width != 0; }
    unsigned width() const { return m_width; }
    unsigned height() const { return m_height; }
    int channels() const { return m_channels; }
    int interlaceType() const { return m_interlace; }
    std::size_t rowBytes() const { return m_rowBytes; }
    const unsigned char* row(unsigned r) const { return m_rows.data() + std::size_t(r) * m_rowBytes; }
    bool hasBackground() const { return m_hasBackground; }
    COLORREF background() const { return m_background; }
    bool hasGamma() const { return m_hasGamma; }
    // The composited picture: its stride and its pixel rows (after the 40-byte header).
    std::size_t stride() const { return m_stride; }
    const unsigned char* bits() const { return m_picture.empty() ? nullptr : m_picture.data() + 40; }
    const std::vector<unsigned char>& picture() const { return m_picture; }

private:
    void compositeRow(unsigned r, unsigned char* out) const;
    bool allocatePicture();

    unsigned m_width = 0;
    unsigned m_height = 0;
    int m_channels = 0;
    int m_interlace = 0;
    std::size_t m_rowBytes = 0;
    std::vector<unsigned char> m_rows;
    bool m_hasBackground = false;
    COLORREF m_background = 0;
    bool m_hasGamma = false;
    double m_fileGamma = 0;
    bool m_hasTime = false;
    unsigned char m_time[7] = {};  // year (2 bytes), month, day, hour, minute, second
    std::vector<unsigned char> m_picture;
    std::size_t m_stride = 0;
};

} // namespace sarvik2
