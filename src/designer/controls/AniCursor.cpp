#include "designer/controls/AniCursor.h"

#include "designer/framework/StreamRecord.h"
#include "platform/com/Stream.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace sarvik2 {

namespace {

constexpr ULONG kPiece = 64 * 1024;

DWORD le32(const unsigned char* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

WORD le16(const unsigned char* p)
{
    return WORD(p[0] | p[1] << 8);
}

bool isId(const unsigned char* p, const char* id)
{
    return std::memcmp(p, id, 4) == 0;
}

// Puts the stream where the cursor's bytes end: the end its RIFF gives, or the stream's own end
// when that lies before it. False when the stream can be put at neither.
bool seekToEnd(IStream* stream, ULONGLONG riffEnd)
{
    if (riffEnd <= ULONGLONG(std::numeric_limits<LONGLONG>::max())
        && SUCCEEDED(stream->Seek(makeLargeInteger(LONGLONG(riffEnd)), STREAM_SEEK_SET, nullptr)))
        return true;
    ULARGE_INTEGER end{};
    return SUCCEEDED(stream->Seek(makeLargeInteger(0), STREAM_SEEK_END, &end)) && end.QuadPart <= riffEnd;
}

HRESULT writeChunkHead(IStream* stream, const char* id, DWORD size)
{
    unsigned char head[8];
    std::memcpy(head, id, 4);
    putLittleEndian32(head + 4, size);
    return writeAll(stream, head, 8);
}

HRESULT writeCursor32(IStream* stream, DWORD value)
{
    unsigned char bytes[4];
    putLittleEndian32(bytes, value);
    return writeAll(stream, bytes, 4);
}

DWORD padded(DWORD size)
{
    return size + (size & 1);
}

quint64 be32(const unsigned char* p)
{
    return quint64(p[0]) << 24 | quint64(p[1]) << 16 | quint64(p[2]) << 8 | p[3];
}

// The pixels of one image of an icon file as its own header gives them (a PNG's IHDR, a bitmap's
// info header, whose height counts the mask too), else as its directory entry does: the entry may
// promise far fewer than the reader would decode.
quint64 storedPixels(const unsigned char* image, DWORD length, const unsigned char* entry)
{
    static constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (length >= 24 && std::memcmp(image, kPngSignature, 8) == 0)
        return be32(image + 16) * be32(image + 20);
    if (length >= 12 && le32(image) == 12)  // the old core header: 16-bit sides
        return quint64(le16(image + 4)) * ((le16(image + 6) + 1) / 2);
    if (length >= 12) {
        const auto side = [](DWORD v) { return quint64(std::llabs(qint64(qint32(v)))); };
        return side(le32(image + 4)) * ((side(le32(image + 8)) + 1) / 2);
    }
    return quint64(entry[0] ? entry[0] : 256) * (entry[1] ? entry[1] : 256);
}

} // namespace

ULONG AniFrame::Release()
{
    const ULONG r = --m_refs;
    if (r == 0)
        delete this;
    return r;
}

void AniFrame::setBytes(QByteArray bytes)
{
    m_bytes = std::move(bytes);
    DWORD sum = 0;
    for (char c : std::as_const(m_bytes))
        sum += static_cast<unsigned char>(c);
    m_sum = sum;
}

HRESULT AniFrame::Read(IStream* stream, ULONG size)
{
    QByteArray bytes;
    for (ULONG done = 0; done < size;) {
        const ULONG piece = std::min(kPiece, size - done);
        const qsizetype at = bytes.size();
        bytes.resize(at + piece);
        const HRESULT hr = readExactly(stream, bytes.data() + at, piece);
        if (FAILED(hr))
            return hr;
        done += piece;
    }
    setBytes(std::move(bytes));
    return S_OK;
}

HRESULT AniFrame::Write(IStream* stream) const
{
    const DWORD size = DWORD(m_bytes.size());
    HRESULT hr = writeChunkHead(stream, m_id, size);
    if (SUCCEEDED(hr))
        hr = writeAll(stream, m_bytes.constData(), size);
    if (SUCCEEDED(hr) && (size & 1)) {
        const unsigned char pad = 0;
        hr = writeAll(stream, &pad, 1);
    }
    return hr;
}

AniFrame* AniFrame::Copy() const
{
    auto* copy = new AniFrame;
    std::memcpy(copy->m_id, m_id, 4);
    copy->m_bytes = m_bytes;
    copy->m_sum = m_sum;
    copy->m_hotspot = m_hotspot;
    copy->m_type = m_type;
    copy->m_image = m_image;
    return copy;
}

bool AniFrame::MakeIcon(DecodeBudget* budget)
{
    DecodeBudget own;
    if (!budget)
        budget = &own;
    m_image = QImage();
    m_type = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes.constData());
    const quint64 size = quint64(m_bytes.size());
    if (size < 6 || le16(bytes) != 0)
        return false;
    const int type = le16(bytes + 2);
    const quint64 count = le16(bytes + 4);
    if ((type != 1 && type != 2) || count == 0 || 6 + 16 * count > size)
        return false;
    // Every entry must lie inside the file, after the directory.
    int best = -1;
    int bestDistance = 0;
    DWORD bestBytes = 0;
    for (quint64 i = 0; i < count; ++i) {
        const unsigned char* e = bytes + 6 + 16 * i;
        const DWORD length = le32(e + 8);
        const DWORD offset = le32(e + 12);
        if (length == 0 || offset < 6 + 16 * count || quint64(offset) + length > size)
            return false;
        const int w = e[0] ? e[0] : 256;
        const int h = e[1] ? e[1] : 256;
        const int distance = std::abs(w - kCursorSize) + std::abs(h - kCursorSize);
        if (best < 0 || distance < bestDistance || (distance == bestDistance && length > bestBytes)) {
            best = int(i);
            bestDistance = distance;
            bestBytes = length;
        }
    }
    const unsigned char* entry = bytes + 6 + 16 * best;
    const DWORD length = le32(entry + 8);
    const DWORD offset = le32(entry + 12);
    // Four bytes a pixel: refused before decoding when that is more than the load has left.
    const quint64 estimate = std::min<quint64>(storedPixels(bytes + offset, length, entry), quint64(1) << 60) * 4;
    if (estimate > budget->left()) {
        budget->refuse();
        return false;
    }
    // A one-image icon file of the chosen image, for Qt's ICO reader; the frame's bytes stay as
    // they are.
    QByteArray single(22, '\0');
    auto* s = reinterpret_cast<unsigned char*>(single.data());
    s[2] = 1;
    s[4] = 1;
    std::memcpy(s + 6, entry, 16);
    s[10] = 1;  // planes
    s[11] = 0;
    putLittleEndian16(s + 12, 32);
    putLittleEndian32(s + 18, 22);
    single.append(m_bytes.constData() + offset, length);
    QBuffer buffer(&single);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QImage image = reader.read();
    if (image.isNull())
        return false;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!budget->take(std::max<quint64>(estimate, quint64(image.sizeInBytes()))))
        return false;
    m_image = std::move(image);
    m_type = type;
    if (type == 2)
        m_hotspot = QPoint(le16(entry + 4), le16(entry + 6));
    else
        m_hotspot = QPoint(kCursorSize / 2, kCursorSize / 2);
    return true;
}

bool AniFrame::Draw(HDC hdc, int x, int y, int cx, int cy) const
{
    if (m_image.isNull() || !hdc)
        return false;
    QPainter* painter = hdc->painter();
    if (!painter)
        return false;
    painter->drawImage(QRect(x, y, cx ? cx : m_image.width(), cy ? cy : m_image.height()), m_image);
    return true;
}

void AniCursor::ClearSteps()
{
    for (Step& step : m_steps)
        if (step.frame)
            step.frame->Release();
    m_steps.clear();
}

void AniCursor::addStep(DWORD rate, AniFrame* frame)
{
    if (!frame)
        return;
    frame->AddRef();
    m_steps.push_back(Step{rate, frame});
}

BOOL AniCursor::ReadAni(IStream* stream, DecodeBudget* budget)
{
    if (!stream)
        return FALSE;
    DecodeBudget own;
    if (!budget)
        budget = &own;
    ULARGE_INTEGER start{};
    const bool seekable = SUCCEEDED(stream->Seek(makeLargeInteger(0), STREAM_SEEK_CUR, &start));
    unsigned char riff[12];
    if (FAILED(readExactly(stream, riff, 12)) || !isId(riff, "RIFF") || !isId(riff + 8, "ACON"))
        return FALSE;
    m_title.clear();
    m_artist.clear();
    ClearSteps();
    // A cursor without its own header counts no steps, whatever one read before it counted.
    m_header = Header();
    // Every chunk lies inside the RIFF: the loop never reads past its size, so records that follow
    // the cursor in a stream stay where they are.
    const DWORD riffSize = le32(riff + 4);
    const quint64 limit = riffSize >= 4 ? riffSize - 4 : 0;
    quint64 position = 0;

    std::vector<DWORD> rates;
    std::vector<DWORD> sequence;
    std::vector<AniFrame*> frames;  // one reference per placed step
    bool haveTables = false;
    bool overpromised = false;
    DWORD iconCount = 0;
    // The steps in the order of the frame each names, made when the first frame after a change
    // of the sequence is placed: frame k goes to its steps without a walk over all of them.
    std::vector<DWORD> stepsByFrame;
    bool indexed = false;
    auto placeFrame = [&](DWORD k, AniFrame* frame) {
        if (!indexed) {
            stepsByFrame.resize(sequence.size());
            std::iota(stepsByFrame.begin(), stepsByFrame.end(), DWORD(0));
            std::stable_sort(stepsByFrame.begin(), stepsByFrame.end(),
                             [&](DWORD a, DWORD b) { return sequence[a] < sequence[b]; });
            indexed = true;
        }
        auto at = std::lower_bound(stepsByFrame.begin(), stepsByFrame.end(), k,
                                   [&](DWORD step, DWORD frameNumber) { return sequence[step] < frameNumber; });
        for (; at != stepsByFrame.end() && sequence[*at] == k; ++at) {
            if (!frames[*at]) {
                frame->AddRef();
                frames[*at] = frame;
            }
        }
    };

    auto readText = [&](DWORD size, QByteArray* text) {
        const DWORD keep = std::min<DWORD>(size, 255);
        QByteArray bytes(qsizetype(keep), '\0');
        if (FAILED(readExactly(stream, bytes.data(), keep)))
            return false;
        // The text ends at its zero, or where its bytes end when it has none.
        const qsizetype zero = bytes.indexOf('\0');
        *text = zero >= 0 ? bytes.left(zero) : bytes;
        return SUCCEEDED(skipBytes(stream, padded(size) - keep));
    };

    // Whether the loop ended after the chunk before it, so that only the bytes after `position`
    // are left of the RIFF.
    bool clean = true;
    while (position + 8 <= limit) {
        clean = false;
        unsigned char head[8];
        if (FAILED(readExactly(stream, head, 8)))
            break;
        position += 8;
        const DWORD size = le32(head + 4);
        if (size > limit - position)
            break;
        const DWORD whole = DWORD(std::min<quint64>(padded(size), limit - position));
        const quint64 chunkEnd = position + whole;
        bool handled = true;
        if (isId(head, "anih")) {
            unsigned char h[36];
            if (size < 36 || FAILED(readExactly(stream, h, 36)) || FAILED(skipBytes(stream, whole - 36)))
                break;
            Header header;
            DWORD* fields[9] = {&header.cbSize, &header.frames, &header.steps,       &header.width, &header.height,
                                &header.bitCount, &header.planes, &header.displayRate, &header.flags};
            for (int i = 0; i < 9; ++i)
                *fields[i] = le32(h + 4 * i);
            for (AniFrame* f : frames)
                if (f)
                    f->Release();
            rates.clear();
            sequence.clear();
            frames.clear();
            haveTables = false;
            indexed = false;
            m_header = header;
            if ((header.flags & 1) && header.frames != 0) {
                // A step needs at least one sequence entry or chunk of the bytes that follow: a
                // header that counts more steps than the cursor can hold is refused, not read as
                // a cursor without steps.
                if (header.steps > kMaxSteps || header.steps > (limit - chunkEnd) / 4) {
                    overpromised = true;
                    break;
                }
                rates.assign(header.steps, header.displayRate);
                sequence.resize(header.steps);
                for (DWORD i = 0; i < header.steps; ++i)
                    sequence[i] = i;
                frames.assign(header.steps, nullptr);
                haveTables = true;
            }
        } else if (isId(head, "rate") || isId(head, "seq ")) {
            std::vector<DWORD>* table = isId(head, "rate") ? &rates : &sequence;
            const DWORD entries = haveTables ? std::min<DWORD>(size / 4, DWORD(table->size())) : 0;
            for (DWORD i = 0; i < entries && handled; ++i) {
                unsigned char v[4];
                handled = SUCCEEDED(readExactly(stream, v, 4));
                (*table)[i] = le32(v);
            }
            if (!handled || FAILED(skipBytes(stream, whole - 4 * entries)))
                break;
            if (table == &sequence)
                indexed = false;
        } else if (isId(head, "LIST")) {
            unsigned char form[4];
            if (size < 4 || FAILED(readExactly(stream, form, 4)))
                break;
            quint64 at = position + 4;
            const quint64 listEnd = position + size;
            if (isId(form, "fram") || isId(form, "INFO")) {
                const bool isFrames = isId(form, "fram");
                while (handled && at + 8 <= listEnd) {
                    unsigned char sub[8];
                    if (FAILED(readExactly(stream, sub, 8))) {
                        handled = false;
                        break;
                    }
                    at += 8;
                    const DWORD subSize = le32(sub + 4);
                    if (subSize > listEnd - at) {
                        handled = false;
                        break;
                    }
                    const DWORD subWhole = DWORD(std::min<quint64>(padded(subSize), listEnd - at));
                    if (isFrames && isId(sub, "icon")) {
                        auto* frame = new AniFrame;
                        if (FAILED(frame->Read(stream, subSize)) || FAILED(skipBytes(stream, subWhole - subSize))) {
                            frame->Release();
                            handled = false;
                            break;
                        }
                        const DWORD k = iconCount++;
                        if (haveTables && !frames.empty() && frames[0] && frames[0]->sameAs(*frame)) {
                            frame->Release();
                            frame = frames[0];
                            frame->AddRef();
                        } else if (!frame->MakeIcon(budget) && budget->exceeded()) {
                            frame->Release();
                            handled = false;
                            break;
                        }
                        if (haveTables)
                            placeFrame(k, frame);
                        frame->Release();
                    } else if (!isFrames && (isId(sub, "INAM") || isId(sub, "IART"))) {
                        if (!readText(subSize, isId(sub, "INAM") ? &m_title : &m_artist)) {
                            handled = false;
                            break;
                        }
                    } else if (FAILED(skipBytes(stream, subWhole))) {
                        handled = false;
                        break;
                    }
                    at += subWhole;
                }
                if (handled && at < chunkEnd)
                    handled = SUCCEEDED(skipBytes(stream, DWORD(chunkEnd - at)));
            } else {
                handled = SUCCEEDED(skipBytes(stream, whole - 4));
            }
            if (!handled)
                break;
        } else if (FAILED(skipBytes(stream, whole))) {
            break;
        }
        position = chunkEnd;
        clean = true;
    }
    // A stream that cannot tell where the cursor began is left at its end only by reading on.
    const bool placed = seekable ? seekToEnd(stream, start.QuadPart + 12 + limit)
                                 : clean && SUCCEEDED(skipBytes(stream, DWORD(limit - position)));
    // Every step the header counts needs a frame that was read: a sequence naming a frame the
    // cursor does not hold, or fewer frames than the steps need, refuses the cursor as a header
    // that counts more steps than its bytes can hold does.
    const bool stepWithoutFrame = haveTables && std::find(frames.begin(), frames.end(), nullptr) != frames.end();
    // A header that counts steps but no frames, or frames that are no icon or cursor files, gives
    // its steps nothing to show: as many steps without a frame.
    const bool stepsWithoutFrames = !haveTables && m_header.steps != 0;

    if (overpromised || stepWithoutFrame || stepsWithoutFrames || budget->exceeded() || !placed) {
        // Steps it does not hold, pictures beyond what the load may decode, or a stream that
        // cannot be put past the cursor: the cursor is refused whole.
        for (AniFrame* f : frames)
            if (f)
                f->Release();
        m_header = Header();
        m_title.clear();
        m_artist.clear();
        m_loaded = false;
        return FALSE;
    }
    if (haveTables) {
        for (std::size_t i = 0; i < frames.size(); ++i)
            m_steps.push_back(Step{rates[i], frames[i]});
        m_header.frames = iconCount;
    }
    m_loaded = true;
    return TRUE;
}

BOOL AniCursor::WriteAni(IStream* stream) const
{
    if (!stream)
        return FALSE;
    // A frame shared by several steps is written once; the sequence names each step's frame. The
    // header's counts are those of what is written, whatever it held.
    std::vector<const AniFrame*> frames;
    std::vector<DWORD> sequence;
    {
        std::unordered_map<const AniFrame*, DWORD> numberOf;
        for (const Step& step : m_steps) {
            const auto [at, added] = numberOf.try_emplace(step.frame, DWORD(frames.size()));
            if (added)
                frames.push_back(step.frame);
            sequence.push_back(at->second);
        }
    }
    const DWORD stepCount = DWORD(m_steps.size());
    const DWORD frameCount = DWORD(frames.size());
    const DWORD titleSize = m_title.isEmpty() ? 0 : DWORD(m_title.size() + 1);
    const DWORD artistSize = m_artist.isEmpty() ? 0 : DWORD(m_artist.size() + 1);
    DWORD infoSize = 0;
    if (titleSize || artistSize)
        infoSize = 4 + (titleSize ? 8 + padded(titleSize) : 0) + (artistSize ? 8 + padded(artistSize) : 0);
    bool writeRates = false;
    for (const Step& step : m_steps)
        writeRates = writeRates || step.rate != m_header.displayRate;
    const bool writeSequence = stepCount != 0;
    quint64 framSize = 4;
    for (const AniFrame* frame : frames)
        framSize += 8 + padded(DWORD(frame->bytes().size()));
    const quint64 total = 4 + (infoSize ? 8 + quint64(infoSize) : 0) + 8 + 36 + (writeRates ? 8 + 4 * quint64(stepCount) : 0)
        + (writeSequence ? 8 + 4 * quint64(stepCount) : 0) + 8 + framSize;
    if (total > 0xFFFFFFFFu)
        return FALSE;

    auto ok = [](HRESULT hr) { return SUCCEEDED(hr); };
    auto writeText = [&](const char* id, const QByteArray& text, DWORD size) {
        if (!size)
            return true;
        const unsigned char zeros[2] = {0, 0};
        return ok(writeChunkHead(stream, id, size)) && ok(writeAll(stream, text.constData(), DWORD(text.size())))
            && ok(writeAll(stream, zeros, 1 + (size & 1)));
    };
    if (!ok(writeChunkHead(stream, "RIFF", DWORD(total))) || !ok(writeAll(stream, "ACON", 4)))
        return FALSE;
    if (infoSize
        && (!ok(writeChunkHead(stream, "LIST", infoSize)) || !ok(writeAll(stream, "INFO", 4))
            || !writeText("INAM", m_title, titleSize) || !writeText("IART", m_artist, artistSize)))
        return FALSE;
    const DWORD fields[9] = {36, frameCount, stepCount, m_header.width, m_header.height,
                             m_header.bitCount, m_header.planes, m_header.displayRate, m_header.flags};
    if (!ok(writeChunkHead(stream, "anih", 36)))
        return FALSE;
    for (DWORD f : fields)
        if (!ok(writeCursor32(stream, f)))
            return FALSE;
    if (writeRates) {
        if (!ok(writeChunkHead(stream, "rate", 4 * stepCount)))
            return FALSE;
        for (const Step& step : m_steps)
            if (!ok(writeCursor32(stream, step.rate)))
                return FALSE;
    }
    if (writeSequence) {
        if (!ok(writeChunkHead(stream, "seq ", 4 * stepCount)))
            return FALSE;
        for (DWORD k : sequence)
            if (!ok(writeCursor32(stream, k)))
                return FALSE;
    }
    if (!ok(writeChunkHead(stream, "LIST", DWORD(framSize))) || !ok(writeAll(stream, "fram", 4)))
        return FALSE;
    for (const AniFrame* frame : frames)
        if (!ok(frame->Write(stream)))
            return FALSE;
    return TRUE;
}

HRESULT AniCursor::CopyFrom(const AniCursor& other)
{
    if (&other == this)
        return S_OK;
    ClearSteps();
    m_title = other.m_title;
    m_artist = other.m_artist;
    m_header = other.m_header;
    m_loaded = other.m_loaded;
    // A frame shared by several steps is copied once and shared again.
    std::vector<std::pair<const AniFrame*, AniFrame*>> copies;
    for (const Step& step : other.m_steps) {
        AniFrame* copy = nullptr;
        for (auto& [from, to] : copies)
            if (from == step.frame)
                copy = to;
        if (!copy) {
            copy = step.frame->Copy();
            copies.emplace_back(step.frame, copy);
        }
        addStep(step.rate, copy);
    }
    for (auto& [from, to] : copies)
        to->Release();
    return S_OK;
}

} // namespace sarvik2
