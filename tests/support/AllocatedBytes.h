#pragma once

#include <cstddef>

namespace testenv {

// The bytes asked of operator new while the object stands, in every thread: what a step costs in memory,
// counted, whatever the machine's speed. Qt's own containers take their memory elsewhere and are not
// counted. One at a time.
class AllocatedBytes {
public:
    AllocatedBytes();
    ~AllocatedBytes();
    AllocatedBytes(const AllocatedBytes&) = delete;
    AllocatedBytes& operator=(const AllocatedBytes&) = delete;

    std::size_t count() const;
};

} // namespace testenv
