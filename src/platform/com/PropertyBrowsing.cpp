/*
 * Copies a text into task memory, counting one extra character so the terminating zero is copied
 * too.
 */
#include "platform/com/PropertyBrowsing.h"

#include <cstring>

namespace com {

LPOLESTR taskString(const QString& text)
{
    const std::size_t bytes = (std::size_t(text.size()) + 1) * sizeof(OLECHAR);
    auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (out)
        std::memcpy(out, text.utf16(), bytes);
    return out;
}

} // namespace com
