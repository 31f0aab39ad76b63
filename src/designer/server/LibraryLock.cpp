/*
 * Hands out one shared recursive mutex, so its holder may lock again.
 */
#include "designer/server/LibraryLock.h"

namespace sarvik2 {

std::recursive_mutex& libraryLock() { static std::recursive_mutex lock; return lock; }

}  // namespace sarvik2
