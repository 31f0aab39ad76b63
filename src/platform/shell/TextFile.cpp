/*
 * Encodes and decodes windows-1252 and reads and writes whole files. Runs of plain ASCII are
 * copied in bulk, and the other characters go through appendCode, which applies the Unmappable
 * mode. Writes go through QSaveFile, which replaces the old file at commit(). EncodedLines
 * collects encoded lines and, when it has a target, hands them over in pieces; a failed write is
 * remembered until finish(), so finish() has to come before the commit.
 */
#include "platform/shell/TextFile.h"

#include <algorithm>
#include <string>

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <QFile>
#include <QSaveFile>

namespace shell {

namespace {

// 0x80-0x9F of windows-1252; 0 where the byte is unassigned (it then maps to U+0080 + n).
const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Byte 0x80 gives U+20AC and the unassigned 0x81 gives U+0081. encodeChar is the exact inverse, so
// any byte survives decoding and encoding.
char16_t decodeByte(unsigned char b)
{
    if (b < 0x80 || b >= 0xA0)
        return char16_t(b);
    const char16_t c = kHigh[b - 0x80];
    return c ? c : char16_t(b);
}

// The byte for a code point, or -1.
int encodeChar(char32_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return int(ch);
    // The second condition covers the unassigned slots: U+0081 matches i = 1 and gives 0x81.
    // U+0080 has no byte, since slot 0 holds the euro sign, and ends as -1.
    for (int i = 0; i < 32; ++i) {
        const char16_t c = kHigh[i];
        if ((c && c == ch) || (!c && ch == char32_t(0x80 + i)))
            return 0x80 + i;
    }
    return -1;
}

// One pass: CR LF stays, a lone CR or LF becomes CR LF. Large files are written often (reports,
// exchange files), so a text that already has CR LF only is returned as it is.
QString normalizedLineEnds(const QString& text)
{
    const qsizetype n = text.size();
    const QChar* d = text.constData();
    // This first loop just looks, and stops at the first lone CR or LF. Returning the text itself
    // then shares its data instead of copying it.
    bool clean = true;
    for (qsizetype i = 0; i < n && clean; ++i) {
        if (d[i] == QLatin1Char('\r') && i + 1 < n && d[i + 1] == QLatin1Char('\n'))
            ++i;
        else if (d[i] == QLatin1Char('\r') || d[i] == QLatin1Char('\n'))
            clean = false;
    }
    if (clean)
        return text;
    QString s;
    s.reserve(n + n / 16 + 2);
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] == QLatin1Char('\r')) {
            // The LF of a CR LF is stepped over, or "a\r\nb" would get two line ends.
            if (i + 1 < n && d[i + 1] == QLatin1Char('\n'))
                ++i;
            s += QLatin1String("\r\n");
        } else if (d[i] == QLatin1Char('\n')) {
            s += QLatin1String("\r\n");
        } else {
            s += d[i];
        }
    }
    return s;
}

} // namespace

bool inWindows1252(char32_t ch)
{
    return encodeChar(ch) >= 0;
}

namespace {

void appendCode(std::string& out, char32_t ch, Unmappable mode)
{
    const int b = encodeChar(ch);
    // U+2192 becomes "?" or, as a reference, "&#8594;".
    if (b >= 0 || mode == Unmappable::QuestionMark)
        out.push_back(b >= 0 ? char(b) : '?');
    else
        out += "&#" + std::to_string(uint32_t(ch)) + ';';
}

// The length of the leading run of plain ASCII in d[0, n) (without CR and LF when lineEnds), each
// character of it copied as its byte to the room at `to`. Reports and exchange files are nearly all plain ASCII: the
// run is copied sixteen characters at a time where the processor allows.
template <bool lineEnds>
qsizetype copyAscii(const char16_t* d, qsizetype n, char* to)
{
    // The room at `to` must hold n bytes, as whole blocks are stored there.
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    // A block that fails a test is not stored. The plain loop below takes it again one unit at a
    // time and stops at the exact character.
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 8));
        // Any unit of 0x80 or more has a bit under the mask 0xFF80, and OR-ing both halves tests
        // sixteen units at once. A movemask of 0xFFFF then says that all lanes are zero.
        const __m128i wide = _mm_and_si128(_mm_or_si128(a, b), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(wide, zero)) != 0xFFFF)
            break;
        const __m128i bytes = _mm_packus_epi16(a, b); // every unit is below 0x80
        if constexpr (lineEnds) {
            const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                              _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
            if (_mm_movemask_epi8(ends) != 0)
                break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), bytes);
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = d[i];
        if (c >= 0x80 || (lineEnds && (c == u'\r' || c == u'\n')))
            break;
        to[i] = char(c);
    }
    return i;
}

// Appends the plain run at the start of d[0, n) to out; returns its length. The room is made a
// stretch at a time, so that a text of many short runs is not given room for its whole rest at
// each run.
template <bool lineEnds>
qsizetype appendAscii(std::string& out, const char16_t* d, qsizetype n)
{
    constexpr qsizetype kStretch = 512;
    qsizetype done = 0;
    while (done < n) {
        // The string grows by the room and is cut back to what was copied. 1300 plain characters
        // take rounds of 512, 512 and 276.
        const qsizetype room = std::min(n - done, kStretch);
        const size_t start = out.size();
        out.resize(start + size_t(room));
        const qsizetype run = copyAscii<lineEnds>(d + done, room, out.data() + start);
        out.resize(start + size_t(run));
        done += run;
        // A run shorter than its room met a character that is not to be copied; the caller deals
        // with it at the returned position.
        if (run < room)
            break;
    }
    return done;
}

// The character at d[i] (a surrogate pair as one) appended encoded; returns the units it took.
qsizetype appendOther(std::string& out, const char16_t* d, qsizetype i, qsizetype n, Unmappable mode)
{
    // A pair becomes one code point, hence one "?" or one reference. A surrogate without its
    // partner goes on alone, and as windows-1252 has no byte for it, is treated as unmappable.
    if (QChar::isHighSurrogate(d[i]) && i + 1 < n && QChar::isLowSurrogate(d[i + 1])) {
        appendCode(out, QChar::surrogateToUcs4(d[i], d[i + 1]), mode);
        return 2;
    }
    appendCode(out, d[i], mode);
    return 1;
}

} // namespace

void appendWindows1252(std::string& out, QStringView text, Unmappable mode)
{
    const qsizetype n = text.size();
    const char16_t* d = text.utf16();
    qsizetype i = 0;
    while (i < n) {
        // The run may be empty, but appendOther takes at least one unit, so each round moves on.
        i += appendAscii<false>(out, d + i, n - i);
        if (i < n)
            i += appendOther(out, d, i, n, mode);
    }
}

bool appendWindows1252FromUtf8(std::string& out, QByteArrayView utf8, Unmappable mode)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const qsizetype n = utf8.size();
    // Remembered so that a refusal can take back what this call appended and leave the caller's
    // earlier bytes.
    const size_t start = out.size();
    qsizetype i = 0;
    while (i < n) {
        // A run of plain ASCII is copied as it stands.
        qsizetype j = i;
        while (j < n && p[j] < 0x80)
            ++j;
        out.append(reinterpret_cast<const char*>(p + i), size_t(j - i));
        i = j;
        if (i == n)
            break;
        const unsigned char b = p[i];
        // The lead byte tells how many bytes follow; -1 marks a continuation byte standing where a
        // lead byte belongs. For E2 82 AC, extra is 2 and ch goes 0x2, 0x82, 0x20AC, which is then
        // encoded as 0x80.
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        char32_t ch = extra == 3 ? (b & 0x07) : extra == 2 ? (b & 0x0F) : (b & 0x1F);
        // The length test comes before the loop reads ahead, so a sequence cut off by the end of
        // the input is refused.
        bool ok = extra > 0 && b < 0xF5 && i + extra < n;
        if (ok) {
            for (int k = 1; k <= extra; ++k) {
                if ((p[i + k] & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                ch = (ch << 6) | (p[i + k] & 0x3F);
            }
        }
        // No overlong form, no surrogate, nothing past the last code point, no byte order mark.
        static const char32_t least[4] = {0, 0x80, 0x800, 0x10000};
        // ok must be tested first: with extra at -1, least[extra] would lie outside the table. C0
        // AF decodes to 0x2F, below the least value 0x80 for two bytes, and is refused.
        ok = ok && ch >= least[extra] && ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF) && ch != 0xFEFF;
        if (!ok) {
            out.resize(start);
            return false;
        }
        appendCode(out, ch, mode);
        i += extra + 1;
    }
    return true;
}

QByteArray toWindows1252(const QString& text, Unmappable mode)
{
    std::string out;
    // Enough for the "?" mode, which gives at most one byte per unit; with references the string
    // may have to grow.
    out.reserve(size_t(text.size()));
    appendWindows1252(out, text, mode);
    return QByteArray(out.data(), qsizetype(out.size()));
}

QString fromWindows1252(const QByteArray& bytes)
{
    // Each byte gives exactly one UTF-16 unit, so the size is known ahead and the loop fills the
    // whole uninitialised buffer.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(decodeByte(static_cast<unsigned char>(bytes[i])));
    return out;
}

// what() carries the message as UTF-8, message() as the QString.
FileError::FileError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

void writeTextFile(const QString& path, const QString& text, Encoding encoding, Unmappable mode)
{
    const QString body = normalizedLineEnds(text);
    writeFileBytes(path, encoding == Encoding::Utf8 ? body.toUtf8() : toWindows1252(body, mode));
}

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Le fichier « %1 » ne peut pas être écrit: %2").arg(path, file.errorString()));
    // commit() runs only after a full write. When the exception leaves, the QSaveFile is destroyed
    // uncommitted and the old file stays.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw FileError(QStringLiteral("Le fichier « %1 » ne peut pas être écrit: %2").arg(path, file.errorString()));
}

void EncodedLines::add(const QString& line)
{
    if (m_encoding == Encoding::Utf8) {
        const QByteArray utf8 = normalizedLineEnds(line).toUtf8();
        m_bytes.append(utf8.constData(), size_t(utf8.size()));
    } else {
        // One pass: plain runs copied, a line end inside the line made CR LF, the rest encoded.
        const qsizetype n = line.size();
        const char16_t* d = QStringView(line).utf16();
        qsizetype i = 0;
        while (i < n) {
            // This variant also stops at CR and LF, so that line ends inside the line are handled
            // below and not copied as they stand.
            i += appendAscii<true>(m_bytes, d + i, n - i);
            if (i == n)
                break;
            if (d[i] == u'\r' || d[i] == u'\n') {
                if (d[i] == u'\r' && i + 1 < n && d[i + 1] == u'\n')
                    ++i;
                m_bytes += "\r\n";
                ++i;
            } else {
                i += appendOther(m_bytes, d, i, n, m_mode);
            }
        }
    }
    m_bytes += "\r\n";
    ++m_count;
    // Tested after a whole line has been added, so a piece ends at a line end and may exceed
    // kPiece by part of a line.
    if (m_target && m_bytes.size() >= kPiece)
        pass();
}

void EncodedLines::pass()
{
    // After one failed or short write nothing more is sent, but the buffer is still emptied, so
    // memory use stays bounded until finish() reports the failure.
    if (!m_failed && !m_bytes.empty())
        m_failed = m_target->write(m_bytes.data(), qint64(m_bytes.size())) != qint64(m_bytes.size());
    m_bytes.clear();
}

bool EncodedLines::finish()
{
    // Without a target the lines stay in the buffer for bytes(), and the result is true.
    if (m_target)
        pass();
    return !m_failed;
}

void EncodedLines::addEncoded(QByteArrayView line)
{
    if (m_encoding == Encoding::Utf8) {
        // add() writes the line end and counts the line itself, hence the return right after it.
        add(fromWindows1252(line.toByteArray()));
        return;
    }
    const char* d = line.data();
    const size_t n = size_t(line.size());
    // Windows-1252 has one byte per character, so a CR or LF byte is always a real line end. A
    // line without either is appended in one go.
    if (!std::memchr(d, '\r', n) && !std::memchr(d, '\n', n)) {
        m_bytes.append(d, n);
    } else {
        for (size_t i = 0; i < n; ++i) {
            if (d[i] == '\r') {
                if (i + 1 < n && d[i + 1] == '\n')
                    ++i;
                m_bytes += "\r\n";
            } else if (d[i] == '\n') {
                m_bytes += "\r\n";
            } else {
                m_bytes.push_back(d[i]);
            }
        }
    }
    m_bytes += "\r\n";
    ++m_count;
    if (m_target && m_bytes.size() >= kPiece)
        pass();
}

EncodedLines& EncodedLines::operator<<(const QStringList& lines)
{
    for (const QString& line : lines)
        add(line);
    return *this;
}

bool writeLinesAsMade(const QString& path, const std::function<bool(EncodedLines&)>& fill, Encoding encoding,
                      Unmappable mode)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Le fichier « %1 » ne peut pas être écrit: %2").arg(path, file.errorString()));
    // The lines keep a pointer to the file, which is therefore declared first and outlives them.
    EncodedLines lines(&file, encoding, mode);
    // Pieces may already have gone to the temporary file when fill gives up; cancelling discards
    // them.
    if (!fill(lines)) {
        file.cancelWriting();
        return false;
    }
    // finish() sends the last piece and so must precede commit(); if any write failed, commit() is
    // not reached.
    if (!lines.finish() || !file.commit())
        throw FileError(QStringLiteral("Le fichier « %1 » ne peut pas être écrit: %2").arg(path, file.errorString()));
    return true;
}

void writeLines(const QString& path, const QStringList& lines, Encoding encoding, Unmappable mode)
{
    EncodedLines out(nullptr, encoding, mode);
    out << lines;
    writeFileBytes(path, out.bytes());
}

QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Le fichier « %1 » ne peut pas être lu: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Le fichier « %1 » ne peut pas être lu: %2").arg(path, file.errorString()));
    return bytes;
}

QString readTextFile(const QString& path, Encoding encoding)
{
    const QByteArray bytes = readFileBytes(path);
    return encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
}

QStringList readLines(const QString& path, Encoding encoding)
{
    QString text = readTextFile(path, encoding);
    // CR LF has to be replaced before the lone CR, or it would turn into two line ends.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // split() on an empty text would give one empty line, whereas an empty file has none.
    if (text.isEmpty())
        return {};
    // Just one final line end is dropped: "a\n" gives one line, "a\n\n" gives "a" and an empty
    // line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

} // namespace shell
