/*
 * Reads a PNG from a stream into 8-bit RGB or RGBA rows, lays them over a background colour for
 * drawing, and encodes them again for saving. Load collects the encoded bytes first, then fills a
 * DecodeJob that libpng works through; the rows go straight into m_rows while the other results
 * come back in the job and are copied to members once decoding succeeds. The composited picture
 * starts as plain background: Recomposite, or SetBackground with its flag set, must run before
 * DrawOpaque shows the pixels. DrawBlended works from the rows instead. Write goes through an
 * EncodeJob.
 */
#include "designer/controls/PngReader.h"

#include "platform/com/Stream.h"

#include <QImage>
#include <QPainter>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sarvik2 {

namespace {

// libpng reports errors with a long jump. The jumps land in decodePng and encodePng below, plain
// functions whose frames hold no object with a destructor, and the call-backs they pass to libpng
// are plain functions too: no jump ever leaves or crosses a C++ frame.

struct DecodeJob {
    // in
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
    double screenGamma;
    // The bytes the rows and the composited picture may take together.
    std::size_t budget;
    // Gives zero-filled room for the rows where they are kept; null when out of memory.
    unsigned char* (*allocateRows)(void* owner, std::size_t bytes);
    // Handed back untouched to allocateRows; Load passes its m_rows here, so the decoded rows need
    // no copy afterwards.
    void* rowsOwner;
    // out
    unsigned width;
    unsigned height;
    int channels;
    int interlace;
    std::size_t rowBytes;
    std::size_t decoded;  // the bytes of the rows and the composited picture
    // Tells Load that a DecodeError was a budget refusal, since both failures share one result
    // code.
    int overBudget;
    int hasBackground;
    png_color_16 background;
    // Depth and colour type as the file states them, before any conversion; Load needs them to
    // scale the background sample.
    int bitDepth;
    int colorType;
    int hasGamma;
    double fileGamma;
    int hasTime;
    png_time time;
};

// Feeds libpng from the memory buffer. Position stays at or below size, so the subtraction cannot
// wrap, and png_error does not return, so the copy runs only when enough bytes remain.
void readFromJob(png_structp png, png_bytep out, png_size_t count)
{
    auto* job = static_cast<DecodeJob*>(png_get_io_ptr(png));
    if (count > job->size - job->position)
        png_error(png, "read past the end of the picture");
    std::memcpy(out, job->data + job->position, count);
    job->position += count;
}

void ignoreWarning(png_structp, png_const_charp) {}

// libpng requires that an error handler does not return, so this jumps back to the setjmp in
// decodePng. The message is dropped; the caller sees just the result code.
void silentError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// 0, or the Load result of a failure.
int decodePng(DecodeJob* job)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, silentError, ignoreWarning);
    if (!png)
        return PngReader::OutOfMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return PngReader::OutOfMemory;
    }
    // Volatile because it changes after setjmp: without it the value seen after a jump would be
    // indeterminate, and the free below might leak the array or be given a bad pointer.
    png_bytep* volatile rowPointers = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        std::free(rowPointers);
        png_destroy_read_struct(&png, &info, nullptr);
        return PngReader::DecodeError;
    }
    // The limits have to be in place before png_read_info, which parses the header and the chunks
    // ahead of the image data. A side above kMaxSide then ends in the error jump.
    png_set_user_limits(png, PngReader::kMaxSide, PngReader::kMaxSide);
    png_set_chunk_malloc_max(png, 8u << 20);
    png_set_read_fn(png, job, readFromJob);
    // Load has already checked the 8 signature bytes and starts the job at position 8, so libpng
    // must be told not to expect them again.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    job->bitDepth = bitDepth;
    job->colorType = colorType;
    job->interlace = interlace;
    png_color_16p background = nullptr;
    if (png_get_bKGD(png, info, &background) && background) {
        job->hasBackground = 1;
        job->background = *background;
    }
    // Palette entries, grey below 8 bits and tRNS transparency are widened to full samples;
    // transparency becomes an alpha channel. With the two steps below, each layout ends as 3 or 4
    // channels of 8 bits, which the drawing code relies on.
    if (colorType == PNG_COLOR_TYPE_PALETTE || (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        || png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0;
    // The rows are gamma-corrected for the screen only when the file carries a gAMA chunk;
    // otherwise screenGamma has no effect.
    if (png_get_gAMA(png, info, &fileGamma)) {
        job->hasGamma = 1;
        job->fileGamma = fileGamma;
        png_set_gamma(png, job->screenGamma, fileGamma);
    }
    png_set_interlace_handling(png);
    // Applies the conversions requested above to the info structure. The channel count and row
    // size must be read after this call, or they would describe the file's own layout.
    png_read_update_info(png, info);

    const int channels = png_get_channels(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // Confirms that pixels are tightly packed, since the drawing code finds pixel x at x *
    // channels within a row.
    if ((channels != 3 && channels != 4) || png_get_bit_depth(png, info) != 8 || rowBytes != std::size_t(width) * channels
        || height == 0 || rowBytes == 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngReader::DecodeError;
    }
    // The rows and the composited picture (a 40-byte header, rows of 3 bytes a pixel padded to 4)
    // against the budget, before either is allocated and without overflow.
    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    // Dividing by the height avoids a product that could overflow. For 20 x 10 RGB, rowBytes and
    // stride are both 60; with a budget of 1000 the share per row is 960 / 10 = 96. The 60 fits,
    // but the stride exceeds the remaining 36, so the picture is refused: it would need 1240
    // bytes.
    if (job->budget < 40 || rowBytes > (job->budget - 40) / height || stride > (job->budget - 40) / height - rowBytes) {
        job->overBudget = 1;
        png_destroy_read_struct(&png, &info, nullptr);
        return PngReader::DecodeError;
    }
    job->decoded = (rowBytes + stride) * height + 40;
    // The rows belong to the owner, not to this function, so the failure paths free just the
    // pointer array. Load empties m_rows when the result is not Ok.
    unsigned char* rows = job->allocateRows(job->rowsOwner, rowBytes * height);
    rowPointers = static_cast<png_bytep*>(std::calloc(height, sizeof(png_bytep)));
    if (!rows || !rowPointers) {
        std::free(rowPointers);
        png_destroy_read_struct(&png, &info, nullptr);
        return PngReader::OutOfMemory;
    }
    for (png_uint_32 r = 0; r < height; ++r)
        rowPointers[r] = rows + std::size_t(r) * rowBytes;
    // Takes the whole picture at once so that libpng can run all the passes of an interlaced file
    // over the same rows.
    png_read_image(png, rowPointers);
    // Reading on to the end with the info structure also gathers chunks that follow the image
    // data. The time is asked for afterwards because tIME may stand there.
    png_read_end(png, info);
    png_timep time = nullptr;
    if (png_get_tIME(png, info, &time) && time) {
        job->hasTime = 1;
        job->time = *time;
    }
    std::free(rowPointers);
    job->width = width;
    job->height = height;
    job->channels = channels;
    job->rowBytes = rowBytes;
    png_destroy_read_struct(&png, &info, nullptr);
    return PngReader::Ok;
}

// Everything one encoding needs. The rows and the texts are borrowed and must outlive encodePng;
// the output buffer belongs to the caller, who frees it after success and failure alike.
struct EncodeJob {
    // in
    unsigned width;
    unsigned height;
    int colorType;
    int interlace;
    const unsigned char* rows;
    std::size_t rowBytes;
    int hasGamma;
    double gamma;
    int hasBackground;
    png_color_16 background;
    int hasTime;
    png_time time;
    png_text texts[6];
    int textCount;
    // out: the PNG's bytes (malloc'd)
    unsigned char* out;
    std::size_t size;
    std::size_t capacity;
};

// Appends to the output buffer, doubling it from at least 4096 bytes until the data fits: a first
// write of 10000 bytes goes 4096, 8192, 16384. If realloc fails the old block stays in job->out,
// so Write can still free it.
void writeToJob(png_structp png, png_bytep data, png_size_t count)
{
    auto* job = static_cast<EncodeJob*>(png_get_io_ptr(png));
    if (count > job->capacity - job->size) {
        std::size_t capacity = std::max<std::size_t>(job->capacity * 2, 4096);
        while (capacity - job->size < count)
            capacity *= 2;
        auto* grown = static_cast<unsigned char*>(std::realloc(job->out, capacity));
        if (!grown)
            png_error(png, "Write Error");
        job->out = grown;
        job->capacity = capacity;
    }
    std::memcpy(job->out + job->size, data, count);
    job->size += count;
}

void reportWriteError(png_structp png, png_const_charp message)
{
    std::fprintf(stderr, "writepng libpng error: %s\n", message);
    std::fflush(stderr);
    png_longjmp(png, 1);
}

// Encodes the job into memory. Any libpng error jumps back to the setjmp here, which frees the
// pointer array and the libpng structures but leaves job->out to the caller. Every failure,
// running out of memory included, is returned as DecodeError.
int encodePng(EncodeJob* job)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, reportWriteError, ignoreWarning);
    if (!png)
        return PngReader::DecodeError;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return PngReader::DecodeError;
    }
    // Volatile for the same reason as in decodePng: it is assigned after setjmp and freed after a
    // jump.
    png_bytep* volatile rowPointers = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        std::free(rowPointers);
        png_destroy_write_struct(&png, &info);
        return PngReader::DecodeError;
    }
    png_set_write_fn(png, job, writeToJob, nullptr);
    png_set_IHDR(png, info, job->width, job->height, 8, job->colorType, job->interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    if (job->hasGamma)
        png_set_gAMA(png, info, job->gamma);
    if (job->hasBackground)
        png_set_bKGD(png, info, &job->background);
    if (job->hasTime)
        png_set_tIME(png, info, &job->time);
    if (job->textCount > 0)
        png_set_text(png, info, job->texts, job->textCount);
    // Writes the chunks set above, so gamma, background, time and texts must be set before this
    // call. They land ahead of the image data, and png_write_end is given no info because nothing
    // is left to add.
    png_write_info(png, info);
    png_set_packing(png);
    rowPointers = static_cast<png_bytep*>(std::calloc(job->height, sizeof(png_bytep)));
    // The error jumps to the handler above, where freeing the null pointer array does nothing.
    if (!rowPointers)
        png_error(png, "out of memory");
    // libpng's row type is not const, but writing copies each row before changing it, so the cast
    // does not expose m_rows to modification.
    for (unsigned r = 0; r < job->height; ++r)
        rowPointers[r] = const_cast<png_bytep>(job->rows + std::size_t(r) * job->rowBytes);
    png_write_image(png, rowPointers);
    png_write_end(png, nullptr);
    std::free(rowPointers);
    png_destroy_write_struct(&png, &info);
    return PngReader::Ok;
}

std::uint32_t bigEndian32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Reads the PNG's chunks after its signature up to and with IEND into `png` (which already holds
// the signature). Each length is checked against the PNG limit of 2^31 - 1 and the size a picture
// may have; the buffer grows only by bytes that were read.
bool readChunks(IStream* stream, std::vector<unsigned char>* png)
{
    constexpr std::size_t kPiece = 64 * 1024;
    for (;;) {
        unsigned char head[8];
        // A chunk starts with a 4-byte big-endian length and a 4-byte type. The length counts the
        // data alone: an IHDR of 13 bytes leaves 17 to read with its CRC, and an empty IEND leaves
        // 4.
        if (FAILED(readExactly(stream, head, 8)))
            return false;
        const std::uint32_t length = bigEndian32(head);
        if (length > 0x7FFFFFFFu)
            return false;
        const std::size_t rest = std::size_t(length) + 4;  // data and CRC
        if (png->size() + 8 + rest > PngReader::kMaxEncoded)
            return false;
        png->insert(png->end(), head, head + 8);
        // Reading in pieces means that a chunk claiming far more data than the stream holds costs
        // at most one extra 64 KiB piece before the read fails. Running out of memory throws from
        // here and is caught in Load.
        for (std::size_t done = 0; done < rest;) {
            const std::size_t piece = std::min(kPiece, rest - done);
            const std::size_t at = png->size();
            png->resize(at + piece);
            if (FAILED(readExactly(stream, png->data() + at, ULONG(piece))))
                return false;
            done += piece;
        }
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return true;
    }
}

// Turns an allocation failure into null, so that no exception passes through decodePng and skips
// the destruction of its libpng structures.
unsigned char* allocateRows(void* owner, std::size_t bytes)
{
    auto* rows = static_cast<std::vector<unsigned char>*>(owner);
    try {
        rows->assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return rows->data();
}

// Mixes c over d with weight a of 255, rounded, without dividing by 255. For c = 200, a = 128, d =
// 100: v = 25600 + 12700 + 128 = 38428, v / 256 = 150, and 38578 / 256 = 150. An alpha of 0 gives
// back d exactly, and 255 gives c.
int blend(int c, int a, int d)
{
    const int v = c * a + d * (255 - a) + 128;
    return (v + v / 256) / 256;
}

} // namespace

// Returns the object to its empty state. Swapping with empty vectors gives their memory back,
// which clear() need not do. The bytes of m_time stay, but they count only while m_hasTime is set.
void PngReader::Release()
{
    m_width = m_height = 0;
    m_channels = 0;
    m_interlace = 0;
    m_rowBytes = 0;
    std::vector<unsigned char>().swap(m_rows);
    std::vector<unsigned char>().swap(m_picture);
    m_stride = 0;
    m_hasBackground = false;
    m_background = 0;
    m_hasGamma = false;
    m_fileGamma = 0;
    m_hasTime = false;
}

// Replaces the current picture. The old one is released before the stream is touched, so any
// failure leaves the object empty. A null stream, a short read and a wrong signature all give
// NotPng; damage after the signature gives DecodeError.
int PngReader::Load(IStream* stream, double screenGamma, COLORREF background, DecodeBudget* budget)
{
    DecodeBudget own;
    if (!budget)
        budget = &own;
    Release();
    unsigned char signature[8];
    if (!stream || FAILED(readExactly(stream, signature, 8)) || png_sig_cmp(signature, 0, 8) != 0)
        return NotPng;
    std::vector<unsigned char> encoded(signature, signature + 8);
    try {
        if (!readChunks(stream, &encoded))
            return DecodeError;
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
    DecodeJob job{};
    job.data = encoded.data();
    job.size = encoded.size();
    job.position = 8;
    job.screenGamma = screenGamma;
    job.budget = budget->left();
    job.allocateRows = allocateRows;
    job.rowsOwner = &m_rows;
    const int result = decodePng(&job);
    if (job.overBudget)
        budget->refuse();
    if (result != Ok) {
        Release();
        return result;
    }
    budget->take(job.decoded);
    m_width = job.width;
    m_height = job.height;
    m_channels = job.channels;
    m_interlace = job.interlace;
    m_rowBytes = job.rowBytes;
    m_hasGamma = job.hasGamma != 0;
    m_fileGamma = job.fileGamma;
    if (job.hasTime) {
        m_hasTime = true;
        // The year is kept low byte first: 2024 is 0x07E8, stored as 0xE8 and 0x07. Write joins
        // the two bytes in the same order.
        m_time[0] = std::uint8_t(job.time.year & 0xFF);
        m_time[1] = std::uint8_t(job.time.year >> 8);
        m_time[2] = job.time.month;
        m_time[3] = job.time.day;
        m_time[4] = job.time.hour;
        m_time[5] = job.time.minute;
        m_time[6] = job.time.second;
    }
    if (job.hasBackground) {
        const png_color_16& b = job.background;
        m_hasBackground = true;
        // The background sample has the file's own depth and must be stretched to 0..255 as the
        // grey pixels were. A 2-bit value of 2 becomes 170, and a 4-bit value of 5 becomes 85.
        if ((job.colorType & PNG_COLOR_MASK_COLOR) == 0 && job.bitDepth < 8) {
            int grey = b.gray;
            switch (job.bitDepth) {
            case 1: grey = grey ? 0xFF : 0; break;
            case 2: grey = (grey & 3) * 85; break;
            default: grey = (grey & 15) * 17; break;
            }
            m_background = RGB(grey, grey, grey);
        } else if (job.bitDepth == 16) {
            // A 16-bit sample's colour lies in its high byte.
            m_background = RGB(b.red >> 8, b.green >> 8, b.blue >> 8);
        } else {
            m_background = RGB(b.red & 0xFF, b.green & 0xFF, b.blue & 0xFF);
        }
    } else {
        // The caller's colour stands in when the file names none. Nothing is composited, as
        // m_picture does not exist yet. m_hasBackground is set here too, so a later Write stores
        // this colour as bKGD.
        SetBackground(background, false);
    }
    if (!allocatePicture()) {
        Release();
        return OutOfMemory;
    }
    return Ok;
}

// Builds the header and a picture filled with m_background, which must therefore be set
// beforehand. The rows are not composited here. The stride pads to 4 bytes: 5 pixels take 15 bytes
// and get a stride of 18 & ~3 = 16.
bool PngReader::allocatePicture()
{
    m_stride = (std::size_t(m_width) * 3 + 3) & ~std::size_t(3);
    try {
        m_picture.assign(40 + m_stride * m_height, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    unsigned char* header = m_picture.data();
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = std::uint8_t(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, m_width);
    // A negative height marks the first row in memory as the top one; a height of 2 is stored as
    // 0xFFFFFFFE. put32 writes the low byte first, whatever the machine's byte order.
    put32(8, std::uint32_t(-std::int32_t(m_height)));  // top-down
    header[12] = 1;                                     // planes
    header[14] = 24;                                    // bits
    // Every pixel starts as the background.
    for (unsigned r = 0; r < m_height; ++r) {
        unsigned char* out = m_picture.data() + 40 + std::size_t(r) * m_stride;
        for (unsigned x = 0; x < m_width; ++x) {
            out[3 * x] = std::uint8_t(GetBValue(m_background));
            out[3 * x + 1] = std::uint8_t(GetGValue(m_background));
            out[3 * x + 2] = std::uint8_t(GetRValue(m_background));
        }
    }
    return true;
}

// Writes one row of blue, green, red from a row of red, green, blue and perhaps alpha.
// Three-channel rows count as opaque. Fully opaque and fully clear pixels skip the arithmetic.
void PngReader::compositeRow(unsigned r, unsigned char* out) const
{
    const unsigned char* in = row(r);
    const int bgR = GetRValue(m_background);
    const int bgG = GetGValue(m_background);
    const int bgB = GetBValue(m_background);
    for (unsigned x = 0; x < m_width; ++x) {
        const unsigned char* p = in + std::size_t(x) * m_channels;
        unsigned char* o = out + 3 * std::size_t(x);
        const int a = m_channels == 4 ? p[3] : 255;
        if (a == 255) {
            o[0] = p[2];
            o[1] = p[1];
            o[2] = p[0];
        } else if (a == 0) {
            o[0] = std::uint8_t(bgB);
            o[1] = std::uint8_t(bgG);
            o[2] = std::uint8_t(bgR);
        } else {
            o[0] = std::uint8_t(blend(p[2], a, bgB));
            o[1] = std::uint8_t(blend(p[1], a, bgG));
            o[2] = std::uint8_t(blend(p[0], a, bgR));
        }
    }
}

void PngReader::Recomposite()
{
    if (m_picture.empty())
        return;
    for (unsigned r = 0; r < m_height; ++r)
        compositeRow(r, m_picture.data() + 40 + std::size_t(r) * m_stride);
}

// The mask keeps the three colour bytes and drops the top byte of the COLORREF. Without
// recomposite, the existing picture keeps showing the old colour until Recomposite runs.
void PngReader::SetBackground(COLORREF color, bool recomposite)
{
    m_hasBackground = true;
    m_background = color & 0xFFFFFF;
    if (recomposite)
        Recomposite();
}

int PngReader::DrawOpaque(HDC hdc, int x, int y, int cx, int cy) const
{
    if (m_picture.empty() || !hdc)
        return 0;
    QPainter* painter = hdc->painter();
    if (!painter)
        return 0;
    // The image wraps m_picture's pixels without copying them, so it must not outlive this call.
    // BGR888 matches the byte order that compositeRow writes.
    const QImage image(bits(), int(m_width), int(m_height), qsizetype(m_stride), QImage::Format_BGR888);
    painter->drawImage(QRect(x, y, cx == -1 ? int(m_width) : cx, cy == -1 ? int(m_height) : cy), image);
    return int(m_height);
}

// Blends the rows over what the device shows. The blending is done at the picture's own size and
// the result is stretched to cx by cy, so the destination is scaled down or up first.
int PngReader::DrawBlended(HDC hdc, int x, int y, int cx, int cy) const
{
    if (m_picture.empty() || !hdc)
        return 0;
    QPainter* painter = hdc->painter();
    if (!painter)
        return 0;
    if (cx == -1)
        cx = int(m_width);
    if (cy == -1)
        cy = int(m_height);
    // The destination area, read at the picture's size into a picture of its own (the composited
    // picture stays as it is for the next opaque drawing).
    QImage destination(int(m_width), int(m_height), QImage::Format_BGR888);
    const QPaintDevice* device = hdc->device();
    if (device && device->devType() == QInternal::Image && cx > 0 && cy > 0) {
        const auto* target = static_cast<const QImage*>(device);
        const QImage area = target->copy(x, y, cx, cy).convertToFormat(QImage::Format_BGR888);
        destination = area.scaled(int(m_width), int(m_height));
    } else {
        // A device whose pixels cannot be read back: the picture blends over the background.
        destination = QImage(bits(), int(m_width), int(m_height), qsizetype(m_stride), QImage::Format_BGR888).copy();
        if (m_channels == 4)
            destination.fill(QColor(GetRValue(m_background), GetGValue(m_background), GetBValue(m_background)));
    }
    // Blends in place: each destination pixel is both the colour underneath and the result. Rows
    // are reached through scanLine, since this image has a stride of its own.
    for (unsigned r = 0; r < m_height; ++r) {
        const unsigned char* in = row(r);
        unsigned char* o = destination.scanLine(int(r));
        for (unsigned px = 0; px < m_width; ++px) {
            const unsigned char* p = in + std::size_t(px) * m_channels;
            unsigned char* d = o + 3 * std::size_t(px);
            const int a = m_channels == 4 ? p[3] : 255;
            if (a == 255) {
                d[0] = p[2];
                d[1] = p[1];
                d[2] = p[0];
            } else {
                d[0] = std::uint8_t(blend(p[2], a, d[0]));
                d[1] = std::uint8_t(blend(p[1], a, d[1]));
                d[2] = std::uint8_t(blend(p[0], a, d[2]));
            }
        }
    }
    painter->drawImage(QRect(x, y, cx, cy), destination);
    return int(m_height);
}

HRESULT PngReader::CopyFrom(const PngReader& other)
{
    if (&other == this)
        return S_OK;
    Release();
    // Both large copies come first, as they alone can run out of memory; the plain fields follow
    // once nothing can fail. Release then clears whichever vector was already copied.
    try {
        m_rows = other.m_rows;
        m_picture = other.m_picture;
    } catch (const std::bad_alloc&) {
        Release();
        return E_OUTOFMEMORY;
    }
    m_width = other.m_width;
    m_height = other.m_height;
    m_channels = other.m_channels;
    m_interlace = other.m_interlace;
    m_rowBytes = other.m_rowBytes;
    m_stride = other.m_stride;
    m_hasBackground = other.m_hasBackground;
    m_background = other.m_background;
    m_hasGamma = other.m_hasGamma;
    m_fileGamma = other.m_fileGamma;
    m_hasTime = other.m_hasTime;
    std::memcpy(m_time, other.m_time, sizeof m_time);
    return S_OK;
}

// Encodes the whole PNG in memory before touching the stream, so a failed encoding writes nothing
// to it. An empty picture, a null stream, an encoding error and a failed stream write all return
// DecodeError.
int PngReader::Write(IStream* stream, const PngTextRecord* text) const
{
    if (!stream || !hasHeader())
        return DecodeError;
    EncodeJob job{};
    job.width = m_width;
    job.height = m_height;
    job.colorType = m_channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    job.interlace = m_interlace;
    job.rows = m_rows.data();
    job.rowBytes = m_rowBytes;
    job.hasGamma = m_hasGamma;
    job.gamma = m_fileGamma;
    // The rows are 8-bit RGB(A) whatever the file held, so the background is written as the
    // 8-bit colour the picture is composited on.
    job.hasBackground = m_hasBackground;
    job.background.red = png_uint_16(GetRValue(m_background));
    job.background.green = png_uint_16(GetGValue(m_background));
    job.background.blue = png_uint_16(GetBValue(m_background));
    job.hasTime = m_hasTime;
    job.time.year = png_uint_16(m_time[0] | m_time[1] << 8);
    job.time.month = m_time[2];
    job.time.day = m_time[3];
    job.time.hour = m_time[4];
    job.time.minute = m_time[5];
    job.time.second = m_time[6];
    if (text) {
        const char* const keys[6] = {"Title", "Author", "Description", "Copyright", "E-mail", "URL"};
        const char* const values[6] = {text->title,     text->author, text->description,
                                       text->copyright, text->email,  text->url};
        // Null texts are skipped and the rest packed together, since libpng is given the first
        // textCount entries: with only a title and a URL, they fill entries 0 and 1.
        for (int i = 0; i < 6; ++i) {
            if (!values[i])
                continue;
            png_text& t = job.texts[job.textCount++];
            t.compression = PNG_TEXT_COMPRESSION_NONE;
            t.key = const_cast<char*>(keys[i]);
            t.text = const_cast<char*>(values[i]);
            t.text_length = std::strlen(values[i]);
        }
    }
    const int result = encodePng(&job);
    HRESULT written = S_OK;
    if (result == Ok)
        written = writeAll(stream, job.out, ULONG(job.size));
    std::free(job.out);
    if (result != Ok || FAILED(written))
        return DecodeError;
    return Ok;
}

} // namespace sarvik2
