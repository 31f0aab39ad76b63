#pragma once

#include <cstddef>
#include <vector>

namespace evaluation {

// Asks for huge pages for the part of [begin, end) that covers whole ones. Fresh memory is
// faulted in a page at a time when it is first written; a run's large lists (a row for each shot
// or each shooter) are fresh memory from the system each time once they outgrow what the heap
// keeps, and 4 KB pages then cost more than filling the list. Memory already written keeps its
// pages; without huge pages nothing changes.
void adviseHugePages(void* begin, void* end);

// Reserves room for n elements and asks for huge pages for the part not yet written.
template <class T>
void reserveRoom(std::vector<T>& v, size_t n)
{
    v.reserve(n);
    adviseHugePages(v.data() + v.size(), v.data() + v.capacity());
}

} // namespace evaluation
