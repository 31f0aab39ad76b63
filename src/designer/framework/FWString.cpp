/*
 * Keeps a UTF-16 text in one malloc'ed buffer and edits, formats, parses and persists it. The
 * length is not stored but counted up to the first zero on each use, so a zero inside the text
 * ends it. The private assign, Append and SetLength above 0 allocate the new buffer before they
 * free the old one; when memory runs out the former text stays. Formatting and the stream form
 * both go through ANSI and are converted to UTF-16 at the end.
 */
#include "designer/framework/FWString.h"

#include "designer/framework/StreamRecord.h"
#include "designer/framework/TextConvert.h"
#include "platform/com/Stream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace sarvik2 {

namespace {

// Allocates one character more than length for the zero and returns null when that fails. With
// length 0 the text may be null, as SetLength passes it. The buffer comes from malloc, so it has
// to be released with std::free.
OLECHAR* copyText(const OLECHAR* text, std::size_t length)
{
    auto* b = static_cast<OLECHAR*>(std::malloc((length + 1) * sizeof(OLECHAR)));
    if (!b)
        return nullptr;
    if (length)
        std::memcpy(b, text, length * sizeof(OLECHAR));
    b[length] = 0;
    return b;
}

// One conversion of a printf format, applied with the C library.
template <class T>
bool appendOne(std::string& out, const std::string& directive, T value)
{
    // The first call only measures. For "%d" and 42 it returns 2; the string grows by 3, because
    // snprintf also writes a zero, and is then cut back to the 2 digits.
    const int n = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (n < 0)
        return false;
    const std::size_t at = out.size();
    out.resize(at + std::size_t(n) + 1);
    std::snprintf(out.data() + at, std::size_t(n) + 1, directive.c_str(), value);
    out.resize(at + std::size_t(n));
    return true;
}

// printf with the conversions of the library. %S takes a UTF-16 text (the C library's %S would
// take wchar_t), which is turned into ANSI first; everything else goes to the C library one
// conversion at a time, so the result has no size limit.
bool formatAnsi(std::string& out, const char* format, va_list args)
{
    for (const char* p = format; *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        // strchr also finds the terminating zero of its list, so without the test of *p this loop
        // would run past the end of the format.
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        // Width and precision must be digits. A '*' ends up in the default case below and fails
        // the format, since appendOne passes exactly one value per directive.
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        // Length modifiers: 'h' changes nothing after promotion, 'l' and 'll' widen.
        int longs = 0;
        for (; *p == 'l' || *p == 'h'; ++p)
            longs += *p == 'l';
        const char conversion = *p;
        // A format that ends inside a conversion, such as "50%", fails as a whole.
        if (!conversion)
            return false;
        ++p;
        std::string directive(start, std::size_t(p - start));
        bool ok = true;
        switch (conversion) {
        case 'd':
        case 'i':
        case 'c':
            if (longs >= 2)
                ok = appendOne(out, directive, va_arg(args, long long));
            else if (longs == 1)
                ok = appendOne(out, directive, va_arg(args, long));
            else
                ok = appendOne(out, directive, va_arg(args, int));
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (longs >= 2)
                ok = appendOne(out, directive, va_arg(args, unsigned long long));
            else if (longs == 1)
                ok = appendOne(out, directive, va_arg(args, unsigned long));
            else
                ok = appendOne(out, directive, va_arg(args, unsigned));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            ok = appendOne(out, directive, va_arg(args, double));
            break;
        case 'p':
            ok = appendOne(out, directive, va_arg(args, void*));
            break;
        case 's': {
            const char* s = va_arg(args, const char*);
            ok = appendOne(out, directive, s ? s : "(null)");
            break;
        }
        case 'S': {
            const QByteArray ansi = toAnsi(va_arg(args, const OLECHAR*));
            // Flags, width and precision stay in place: "%5S" becomes "%5s" and is applied to the
            // ANSI bytes.
            directive.back() = 's';
            ok = appendOne(out, directive, ansi.constData());
            break;
        }
        default:
            return false;
        }
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

FWString::FWString(const OLECHAR* text)
{
    const std::size_t n = olestrlen(text);
    if (n)
        m_text = copyText(text, n);
}

FWString::FWString(const OLECHAR* text, int length)
{
    if (text && length > 0)
        m_text = copyText(text, std::size_t(length));
}

FWString::FWString(const FWString& other)
{
    if (other.m_text)
        m_text = copyText(other.m_text, olestrlen(other.m_text));
}

FWString& FWString::operator=(const FWString& other)
{
    if (this != &other) {
        // A source without text leaves no text here, rather than an empty one.
        if (other.m_text)
            assign(other.m_text, olestrlen(other.m_text));
        else
            std::free(std::exchange(m_text, nullptr));
    }
    return *this;
}

FWString::~FWString()
{
    std::free(m_text);
}

int FWString::length() const
{
    return int(olestrlen(m_text));
}

QString FWString::toQString() const
{
    return m_text ? QString::fromUtf16(m_text, length()) : QString();
}

bool FWString::assign(const OLECHAR* text, std::size_t length)
{
    // The copy is complete before the old buffer goes, so the source may lie inside m_text itself.
    OLECHAR* b = copyText(text, length);
    if (!b)
        return false;
    std::free(m_text);
    m_text = b;
    return true;
}

bool FWString::assign(const QString& text)
{
    return assign(reinterpret_cast<const OLECHAR*>(text.utf16()), std::size_t(text.size()));
}

BSTR FWString::AllocBSTR() const
{
    // The caller owns the BSTR and releases it with SysFreeString.
    return m_text ? SysAllocString(m_text) : nullptr;
}

void FWString::Replace(OLECHAR character, OLECHAR replacement)
{
    if (!m_text)
        return;
    for (OLECHAR* p = m_text; *p; ++p)
        if (*p == character)
            *p = replacement;
}

OLECHAR FWString::CharAt(int index) const
{
    if (!m_text || index < 0 || index >= length())
        return 0xFFFF;
    return m_text[index];
}

bool FWString::FormatV(const char* format, va_list args)
{
    std::string ansi;
    va_list copy;
    // Formatting uses up a copy, so the caller's args stay as they were. The old text is replaced
    // only after all conversions are done, which lets an argument point into this very text.
    va_copy(copy, args);
    const bool ok = format && formatAnsi(ansi, format, copy);
    va_end(copy);
    if (!ok || !assign(fromAnsi(ansi.data(), qsizetype(ansi.size())))) {
        std::free(std::exchange(m_text, nullptr));
        return false;
    }
    return true;
}

bool FWString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool ok = FormatV(format, args);
    va_end(args);
    return ok;
}

void FWString::AppendChar(OLECHAR character)
{
    // A zero character adds nothing to the length, but it does turn no text into an empty text.
    Append(std::u16string(1, character).c_str());
}

void FWString::Append(const OLECHAR* text)
{
    if (!text)
        return;
    const std::size_t had = olestrlen(m_text), add = olestrlen(text);
    auto* b = static_cast<OLECHAR*>(std::malloc((had + add + 1) * sizeof(OLECHAR)));
    if (!b)
        return;
    if (had)
        std::memcpy(b, m_text, had * sizeof(OLECHAR));
    // add + 1 brings the terminator along. The old buffer is freed after this copy, so a text can
    // be appended to itself.
    std::memcpy(b + had, text, (add + 1) * sizeof(OLECHAR));
    std::free(m_text);
    m_text = b;
}

void FWString::AppendInt(int number)
{
    if (!m_text) {
        Format("%i", number);
        return;
    }
    // Only the number is formatted: the text before it keeps every character it has.
    FWString digits;
    if (digits.Format("%i", number))
        Append(digits.m_text);
}

void FWString::AppendFloat(float number)
{
    // The number takes its short form only when there is no text yet: 3 gives "3", 2.5 gives "2.5"
    // and 2.25 gives "2.25". Behind an existing text, even an empty one, it has two decimals, so 3
    // appends "3.00".
    const double value = number;
    if (m_text) {
        FWString digits;
        if (digits.Format("%.2f", value))
            Append(digits.m_text);
        return;
    }
    const double whole = std::trunc(value);
    if (value == whole) {
        // Whole numbers beyond int print their digits the same way.
        if (std::fabs(whole) <= double(std::numeric_limits<int>::max()))
            Format("%d", int(whole));
        else
            Format("%.0f", whole);
    } else if (value * 10 == std::trunc(value * 10)) {
        // Reached when ten times the value is whole, so one decimal says it all: 2.5 × 10 = 25.
        Format("%.1f", value);
    } else {
        Format("%.2f", value);
    }
}

void FWString::SetLength(int length)
{
    if (length <= 0) {
        if (m_text && *m_text)
            std::free(std::exchange(m_text, nullptr));
        else if (!m_text)
            m_text = copyText(nullptr, 0);
        return;
    }
    // calloc zeroes the whole buffer, which provides the terminator and the unused tail. "ab" with
    // length 5 gets room for 5 characters while length() still answers 2; with length 1 it is cut
    // to "a".
    auto* b = static_cast<OLECHAR*>(std::calloc(std::size_t(length) + 1, sizeof(OLECHAR)));
    if (!b)
        return;
    const std::size_t keep = std::min(olestrlen(m_text), std::size_t(length));
    if (keep)
        std::memcpy(b, m_text, keep * sizeof(OLECHAR));
    std::free(m_text);
    m_text = b;
}

int FWString::ToInt(int* value) const
{
    const QByteArray ansi = toAnsi(m_text);
    // Parsing in 64 bits and clamping afterwards holds large numbers at the limits of int:
    // "3000000000" gives 2147483647. A text that does not start with a number gives 0.
    const long long v = std::strtoll(ansi.constData(), nullptr, 10);
    const int result = int(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (value)
        *value = result;
    return result;
}

HRESULT FWString::Persist(IStream* stream, int mode)
{
    if (!stream)
        return E_POINTER;
    if (mode == -1) {
        const QByteArray ansi = toAnsi(m_text);
        // The count includes the zero: "ab" is saved as 3 and three bytes. Writing size() + 1
        // bytes is valid because QByteArray keeps a zero behind its data.
        const std::uint32_t count = ansi.isEmpty() ? 0 : std::uint32_t(ansi.size() + 1);
        unsigned char head[4];
        putLittleEndian32(head, count);
        HRESULT hr = stream->Write(head, 4, nullptr);
        if (FAILED(hr) || count == 0)
            return hr;
        return stream->Write(ansi.constData(), count, nullptr);
    }
    // The old text goes before the first read, so a load that fails leaves no text rather than the
    // previous one.
    std::free(std::exchange(m_text, nullptr));
    RecordReader reader(stream);
    std::uint32_t count = 0;
    HRESULT hr = reader.read32(&count);
    if (FAILED(hr))
        return hr;
    if (count == 0) {
        reader.done();
        return S_OK;
    }
    QByteArray bytes;
    hr = reader.readBytes(count, &bytes);
    if (FAILED(hr))
        return hr;
    // The text ends at its first zero, as the count includes the terminator.
    const qsizetype end = bytes.indexOf('\0');
    // Data without a zero is taken in full, so the terminator is not required on loading.
    if (!assign(fromAnsi(bytes.constData(), end < 0 ? bytes.size() : end))) {
        reader.fail();
        return E_OUTOFMEMORY;
    }
    reader.done();
    return S_OK;
}

} // namespace sarvik2
