/*
 * Converts text between UTF-16 and the single-byte or UTF-8 forms the library stores and passes
 * on. The free functions return Qt strings; FTextConvert uses them and then copies the result into
 * memory of its own, so its pointers last exactly as long as the object.
 */
#include "designer/framework/TextConvert.h"

#include "platform/com/BStr.h"
#include "platform/shell/TextFile.h"

#include <cstdlib>
#include <cstring>

namespace sarvik2 {

QByteArray toAnsi(QStringView text)
{
    return shell::toWindows1252(text.toString(), shell::Unmappable::QuestionMark);
}

bool fitsAnsi(QStringView text)
{
    // Going through UCS-4 makes a surrogate pair one character, tested as a whole.
    for (const char32_t ch : text.toUcs4())
        if (!shell::inWindows1252(ch))
            return false;
    return true;
}

QByteArray toAnsi(const OLECHAR* text)
{
    return toAnsi(QStringView(text, qsizetype(olestrlen(text))));
}

QString fromAnsi(const char* text)
{
    return text ? fromAnsi(text, qsizetype(std::strlen(text))) : QString();
}

QString fromAnsi(const char* text, qsizetype length)
{
    if (!text)
        return QString();
    const QString s = shell::fromWindows1252(QByteArray(text, length));
    // An empty source gives an empty but non-null string, so that a null QString still means a
    // null source.
    return s.isNull() ? QString(QLatin1String("")) : s;
}

QByteArray toToolText(QStringView text)
{
    return text.toUtf8();
}

QString fromToolText(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

char* FTextConvert::buffer(std::size_t bytes)
{
    // The limit counts bytes with the terminator: 59 UTF-16 characters take 120 bytes and stay
    // inline, while 60 take 122 and go to the heap.
    if (bytes <= kInline)
        return m_inline;
    m_heap = static_cast<char*>(std::malloc(bytes));
    return m_heap;
}

FTextConvert::FTextConvert(const char* ansi)
{
    if (!ansi)
        return;
    const QString text = fromAnsi(ansi);
    const std::size_t bytes = std::size_t(text.size() + 1) * sizeof(OLECHAR);
    char* b = buffer(bytes);
    // When memory runs out, Wide() stays null, just as for a null source.
    if (!b)
        return;
    std::memcpy(b, text.utf16(), bytes);
    m_wide = reinterpret_cast<const OLECHAR*>(b);
}

FTextConvert::FTextConvert(const OLECHAR* wide)
{
    if (!wide)
        return;
    const QByteArray text = toAnsi(wide);
    const std::size_t bytes = std::size_t(text.size()) + 1;
    char* b = buffer(bytes);
    if (!b)
        return;
    std::memcpy(b, text.constData(), bytes);
    m_ansi = b;
}

FTextConvert::~FTextConvert()
{
    // m_heap is null for inline results, and free does nothing with null.
    std::free(m_heap);
}

} // namespace sarvik2
