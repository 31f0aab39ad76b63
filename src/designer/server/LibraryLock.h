#pragma once
#include <mutex>
namespace sarvik2 { std::recursive_mutex& libraryLock(); }
