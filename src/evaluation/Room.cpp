#include "evaluation/Room.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace evaluation {

void adviseHugePages(void* begin, void* end)
{
#ifdef Q_OS_LINUX
    constexpr quintptr kHuge = quintptr(2) << 20;
    const quintptr from = (reinterpret_cast<quintptr>(begin) + kHuge - 1) & ~(kHuge - 1);
    const quintptr to = reinterpret_cast<quintptr>(end) & ~(kHuge - 1);
    // Only lists of several huge pages: a small one is not worth the advice.
    if (to >= from + 2 * kHuge)
        madvise(reinterpret_cast<void*>(from), size_t(to - from), MADV_HUGEPAGE);
#else
    Q_UNUSED(begin);
    Q_UNUSED(end);
#endif
}

} // namespace evaluation
