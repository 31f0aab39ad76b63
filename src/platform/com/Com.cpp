/*
 * Compares GUIDs, converts them to and from registry text, and wraps malloc and free as task
 * memory. Parsing checks the shape first, then gathers 32 hex digits and builds the fields from
 * them, so text written by guidToString reads back as the same GUID.
 */
#include "platform/com/Com.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace com {

bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

bool guidFromString(const QString& text, GUID* guid)
{
    *guid = GUID{};
    QString t = text;
    // Braces count as a pair: the two tests differ when one stands alone.
    if (t.startsWith(QLatin1Char('{')) != t.endsWith(QLatin1Char('}')))
        return false;
    if (t.startsWith(QLatin1Char('{')))
        t = t.mid(1, t.size() - 2);
    // 8-4-4-4-12 hexadecimal digits.
    static const int groups[] = {8, 4, 4, 4, 12};
    if (t.size() != 36)
        return false;
    QByteArray digits;
    int pos = 0;
    for (int g = 0; g < 5; ++g) {
        // The step over the hyphen stays in range because the length is 36: 32 digits and 4
        // hyphens.
        if (g > 0 && t.at(pos++) != QLatin1Char('-'))
            return false;
        for (int i = 0; i < groups[g]; ++i, ++pos) {
            const QChar c = t.at(pos);
            if (!(c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))))
                return false;
            digits += char(c.toLatin1());
        }
    }
    const QByteArray bytes = QByteArray::fromHex(digits);
    GUID g;
    // Text holds the high byte first, so shifting gives the same value on any byte order:
    // "00020400" becomes 0x00020400.
    g.Data1 = (std::uint32_t(std::uint8_t(bytes[0])) << 24) | (std::uint32_t(std::uint8_t(bytes[1])) << 16) |
              (std::uint32_t(std::uint8_t(bytes[2])) << 8) | std::uint8_t(bytes[3]);
    g.Data2 = std::uint16_t((std::uint8_t(bytes[4]) << 8) | std::uint8_t(bytes[5]));
    g.Data3 = std::uint16_t((std::uint8_t(bytes[6]) << 8) | std::uint8_t(bytes[7]));
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = std::uint8_t(bytes[8 + i]);
    *guid = g;
    return true;
}

QString guidToString(const GUID& g)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                  unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    return QString::fromLatin1(buf);
}

void* CoTaskMemAlloc(std::size_t bytes)
{
    // malloc(0) may return null, which a caller would take for exhausted memory.
    return std::malloc(bytes ? bytes : 1);
}

void CoTaskMemFree(void* p)
{
    std::free(p);
}

} // namespace com
