#pragma once

#include "designer/controls/DecodeBudget.h"
#include "designer/framework/Base.h"
#include "platform/com/Handles.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>

#include <vector>

namespace com {
class IStream;
}

namespace sarvik2 {

// One frame of an animated cursor: the bytes of an icon or cursor file ("icon" chunk) and the
// picture made of them. Steps share frames; each step holds one reference.
class AniFrame {
public:
    AniFrame() = default;
    AniFrame(const AniFrame&) = delete;
    AniFrame& operator=(const AniFrame&) = delete;

    ULONG AddRef() { return ++m_refs; }
    ULONG Release();
    ULONG refCount() const { return m_refs; }

    // Reads `size` bytes of the stream as the frame's file (in pieces: a damaged size reserves no
    // memory ahead of the bytes that are there).
    HRESULT Read(IStream* stream, ULONG size);
    // Writes the frame as an "icon" chunk (with its pad byte when the size is odd).
    HRESULT Write(IStream* stream) const;
    // A frame holding a copy of this one's bytes and picture (one reference).
    AniFrame* Copy() const;
    // Makes the picture and hotspot from the bytes. The file's directory is checked against its
    // bytes (count, offsets, sizes); the image closest to the cursor size (32 x 32), the deepest
    // among those, is read by Qt's ICO reader. False when the file holds no readable image, or one
    // larger than the budget has left (one of its own when none is given; it is then exceeded).
    bool MakeIcon(DecodeBudget* budget = nullptr);
    // Draws the picture at (x, y) with size (cx, cy); 0 takes the picture's own size.
    bool Draw(HDC hdc, int x, int y, int cx, int cy) const;

    bool sameAs(const AniFrame& other) const
    {
        return m_sum == other.m_sum && m_bytes.size() == other.m_bytes.size() && m_bytes == other.m_bytes;
    }
    const QByteArray& bytes() const { return m_bytes; }
    const QImage& image() const { return m_image; }
    QPoint hotspot() const { return m_hotspot; }
    // 1 icon, 2 cursor (from the file's directory); 0 before MakeIcon.
    int fileType() const { return m_type; }

    static constexpr int kCursorSize = 32;

private:
    ~AniFrame() = default;
    void setBytes(QByteArray bytes);

    ULONG m_refs = 1;
    char m_id[4] = {'i', 'c', 'o', 'n'};
    QByteArray m_bytes;
    DWORD m_sum = 0;
    QPoint m_hotspot;
    int m_type = 0;
    QImage m_image;
};

// An animated cursor: RIFF "ACON" with its header (anih), steps (display rate and frame), title
// and artist.
class AniCursor {
public:
    struct Header {
        DWORD cbSize = 36;
        DWORD frames = 0;
        DWORD steps = 0;
        DWORD width = 0;
        DWORD height = 0;
        DWORD bitCount = 0;
        DWORD planes = 0;
        DWORD displayRate = 0;  // jiffies
        DWORD flags = 0;        // bit 0: frames are icon or cursor files
    };
    struct Step {
        DWORD rate = 0;
        AniFrame* frame = nullptr;  // one reference
    };

    // Largest number of steps a header may announce.
    static constexpr DWORD kMaxSteps = 65536;

    AniCursor() = default;
    AniCursor(const AniCursor&) = delete;
    AniCursor& operator=(const AniCursor&) = delete;
    ~AniCursor() { ClearSteps(); }

    // FALSE when the stream holds no RIFF "ACON", when a step its header counts gets no frame (its
    // sequence names a frame the cursor does not hold, or its header counts no frames, or frames
    // that are no icon or cursor files), when its frames' pictures need more than the budget (one
    // of its own when none is given) has left, or when the stream cannot be put where the cursor
    // ends: the cursor is then empty. Otherwise what was read before the first bad
    // chunk is kept. The stream is left at the end of the RIFF, or at its own end when that comes
    // first; never beyond the RIFF, never before.
    BOOL ReadAni(IStream* stream, DecodeBudget* budget = nullptr);
    BOOL WriteAni(IStream* stream) const;
    // Title, artist, header and steps; frames are copied (each once, shared as before).
    HRESULT CopyFrom(const AniCursor& other);
    void ClearSteps();

    const Header& header() const { return m_header; }
    Header& header() { return m_header; }
    const std::vector<Step>& steps() const { return m_steps; }
    // Appends a step taking a reference to the frame.
    void addStep(DWORD rate, AniFrame* frame);
    const QByteArray& title() const { return m_title; }
    const QByteArray& artist() const { return m_artist; }
    void setTitle(const QByteArray& text) { m_title = text.left(255); }
    void setArtist(const QByteArray& text) { m_artist = text.left(255); }
    bool loaded() const { return m_loaded; }

private:
    Header m_header;
    std::vector<Step> m_steps;
    QByteArray m_title;
    QByteArray m_artist;
    bool m_loaded = false;
};

} // namespace sarvik2
