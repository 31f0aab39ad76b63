/*
 * Allocates, measures and frees BSTRs and converts them to and from QString. The allocators end in
 * allocBytes, which returns a pointer past the byte count; blockOf steps back to the block's start
 * for freeing and measuring, so both work only on pointers made here.
 */
#include "platform/com/BStr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace com {

namespace {

// The block: 32-bit byte count, the characters, a 16-bit zero (and one more byte of zero for an
// odd byte count, so that the terminator is always a whole unit).
BSTR allocBytes(const void* data, UINT byteLength)
{
    if (byteLength > std::numeric_limits<UINT>::max() - 8)
        return nullptr;
    // Four bytes of count and three of zeros surround the data: a text of 2 characters takes 4 + 4
    // + 3 = 11 bytes.
    const std::size_t total = sizeof(std::uint32_t) + byteLength + 3;
    auto* block = static_cast<char*>(std::malloc(total));
    if (!block)
        return nullptr;
    std::memcpy(block, &byteLength, sizeof byteLength);
    char* chars = block + sizeof(std::uint32_t);
    if (data)
        std::memcpy(chars, data, byteLength);
    else
        std::memset(chars, 0, byteLength);
    std::memset(chars + byteLength, 0, 3);
    return reinterpret_cast<BSTR>(chars);
}

char* blockOf(BSTR text)
{
    return reinterpret_cast<char*>(text) - sizeof(std::uint32_t);
}

} // namespace

std::size_t olestrlen(const OLECHAR* text)
{
    std::size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

BSTR SysAllocString(const OLECHAR* text)
{
    return SysAllocStringLen(text, UINT(olestrlen(text)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // Keeps the doubling below from wrapping: the longest length let through, 2147483639, gives
    // 4294967278 bytes, still within allocBytes' own limit.
    if (length > std::numeric_limits<UINT>::max() / 2 - 8)
        return nullptr;
    return allocBytes(text, length * 2);
}

BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength)
{
    return allocBytes(bytes, byteLength);
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(blockOf(text));
}

UINT SysStringByteLen(BSTR text)
{
    if (!text)
        return 0;
    UINT n;
    std::memcpy(&n, blockOf(text), sizeof n);
    return n;
}

UINT SysStringLen(BSTR text)
{
    // An odd byte count rounds down: 5 bytes count as 2 characters.
    return SysStringByteLen(text) / 2;
}

BOOL SysReAllocString(BSTR* text, const OLECHAR* newText)
{
    // Copied before the old text is freed, so newText may point into *text.
    BSTR copy = SysAllocString(newText);
    if (!copy)
        return FALSE;
    SysFreeString(*text);
    *text = copy;
    return TRUE;
}

BSTR bstrFromQString(const QString& text)
{
    if (text.isNull())
        return nullptr;
    // The length is passed on, so zeros inside the text are kept.
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
}

QString bstrToQString(BSTR text)
{
    if (!text)
        return {};
    const UINT n = SysStringLen(text);
    return n ? QString::fromUtf16(text, qsizetype(n)) : QString(QLatin1String(""));
}

} // namespace com
