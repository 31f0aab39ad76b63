/*
 * Holds a growable array of pointer-sized slots, a chain of heap blocks and a hash map built on
 * such blocks. In the array, SetAtGrow and InsertAt get their room from SetSize, which zeroes
 * every slot it brings into the count. In the map, SetAt looks a key up first and takes a new node
 * only when the key is absent. The bucket table is made by InitHashTable or by the first SetAt
 * that needs it.
 */
#include "designer/framework/FPtrArray.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace sarvik2 {

FPtrArray::~FPtrArray()
{
    std::free(m_data);
}

FPtrArray::Slot FPtrArray::GetAt(int index) const
{
    if (!m_data || index < 0 || index >= m_count)
        return 0;
    return m_data[index];
}

// Size 0 frees the storage, while a smaller non-zero size only lowers the count and keeps the
// capacity. If an allocation fails, the old contents and count stay as they were, though a new
// grow step has already been stored.
HRESULT FPtrArray::SetSize(int newSize, int growBy)
{
    if (newSize < 0)
        return E_INVALIDARG;
    if (growBy != -1)
        m_growBy = growBy;
    if (newSize == 0) {
        std::free(std::exchange(m_data, nullptr));
        m_count = m_capacity = 0;
        return S_OK;
    }
    if (!m_data) {
        auto* d = static_cast<Slot*>(std::calloc(std::size_t(newSize), sizeof(Slot)));
        if (!d)
            return E_OUTOFMEMORY;
        m_data = d;
        m_capacity = newSize;
    } else if (newSize > m_capacity) {
        int step = m_growBy;
        if (step <= 0)
            step = std::clamp(m_count / 8, 4, 1024);
        // Grows by at least one step, so that appending one slot at a time doesn't reallocate each
        // time. With 100 slots full and a grow step of 0, the step is 100 / 8 = 12 and asking for
        // 101 gives a capacity of 112.
        const long long wanted = std::max<long long>(newSize, (long long)m_capacity + step);
        const int capacity = int(std::min<long long>(wanted, std::numeric_limits<int>::max()));
        auto* d = static_cast<Slot*>(std::malloc(std::size_t(capacity) * sizeof(Slot)));
        if (!d)
            return E_OUTOFMEMORY;
        std::memcpy(d, m_data, std::size_t(m_count) * sizeof(Slot));
        // Clears only up to the new count; the spare slots behind it stay uninitialised until a
        // later call takes them in.
        std::memset(d + m_count, 0, std::size_t(newSize - m_count) * sizeof(Slot));
        std::free(m_data);
        m_data = d;
        m_capacity = capacity;
    } else if (newSize > m_count) {
        // Slots past the count may hold leftovers from a shrink or RemoveAt, so they are cleared
        // before they count again.
        std::memset(m_data + m_count, 0, std::size_t(newSize - m_count) * sizeof(Slot));
    }
    m_count = newSize;
    return S_OK;
}

HRESULT FPtrArray::SetAtGrow(int index, Slot value)
{
    if (index < 0)
        return E_FAIL;
    if (index >= m_count) {
        if (index == std::numeric_limits<int>::max())
            return E_OUTOFMEMORY;
        const HRESULT hr = SetSize(index + 1);
        if (FAILED(hr))
            return hr;
    }
    if (!m_data)
        return E_FAIL;
    m_data[index] = value;
    return S_OK;
}

HRESULT FPtrArray::InsertAt(int index, Slot value, int n)
{
    if (index < 0 || n <= 0)
        return E_FAIL;
    const int old = m_count;
    // An index past the end leaves a zero-filled gap: with 3 slots, inserting 2 at index 5 gives a
    // size of 7, with slots 3 and 4 zero.
    const long long end = index < old ? (long long)old + n : (long long)index + n;
    if (end > std::numeric_limits<int>::max())
        return E_OUTOFMEMORY;
    const HRESULT hr = SetSize(int(end));
    if (FAILED(hr))
        return hr;
    if (!m_data)
        return E_FAIL;
    if (index < old) {
        // The ranges can overlap, hence memmove. Inserting 2 at index 1 of 3 moves slots 1 and 2
        // to 3 and 4.
        std::memmove(m_data + index + n, m_data + index, std::size_t(old - index) * sizeof(Slot));
        std::memset(m_data + index, 0, std::size_t(n) * sizeof(Slot));
    }
    for (int i = 0; i < n; ++i)
        m_data[index + i] = value;
    return S_OK;
}

void FPtrArray::RemoveAt(int index, int n)
{
    if (!m_data || index < 0 || n <= 0 || (long long)index + n > m_count)
        return;
    std::memmove(m_data + index, m_data + index + n, std::size_t(m_count - index - n) * sizeof(Slot));
    m_count -= n;
}

int FPtrArray::Find(Slot value) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_data[i] == value)
            return i;
    return -1;
}

FBlockChain* FBlockChain::Create(FBlockChain*& head, std::size_t count, std::size_t size)
{
    // Divides rather than multiplies, so the check itself can't overflow; the test of size first
    // avoids dividing by zero.
    if (size && count > (std::numeric_limits<std::size_t>::max() - sizeof(FBlockChain)) / size)
        return nullptr;
    auto* block = static_cast<FBlockChain*>(std::malloc(sizeof(FBlockChain) + count * size));
    if (!block)
        return nullptr;
    block->pNext = head;
    head = block;
    return block;
}

// The link is read before its block is freed. The block it is called on goes too, so the caller
// must drop its pointer to it.
void FBlockChain::FreeChain()
{
    FBlockChain* p = this;
    while (p) {
        FBlockChain* next = p->pNext;
        std::free(p);
        p = next;
    }
}

HRESULT FPtrMap::InitHashTable(UINT buckets, bool allocate)
{
    // The lambda runs after initTable has stored the new bucket count, so bucketOf places each
    // node for the new table.
    return initTable(buckets, allocate, [this](const Node& n) { return bucketOf(n.key); });
}

FPtrMap::Node* FPtrMap::FindNode(Key key, UINT* bucket) const
{
    // The bucket is reported even when there is no table or no match, so SetAt can link a new node
    // without hashing again. Key 0x1230 with 17 buckets gives 291 mod 17 = 2.
    const UINT b = bucketOf(key);
    if (bucket)
        *bucket = b;
    if (!m_buckets)
        return nullptr;
    for (Node* n = m_buckets[b]; n; n = n->pNext)
        if (n->key == key)
            return n;
    return nullptr;
}

HRESULT FPtrMap::SetAt(Key key, Value value)
{
    UINT bucket;
    if (Node* n = FindNode(key, &bucket)) {
        n->value = value;
        return S_OK;
    }
    if (!m_buckets) {
        // Passing the current bucket count keeps the bucket found above valid; another count would
        // put the node in the wrong chain.
        const HRESULT hr = InitHashTable(m_bucketCount, true);
        if (FAILED(hr))
            return hr;
    }
    Node* n = NewNode();
    if (!n)
        return E_OUTOFMEMORY;
    n->key = key;
    n->value = value;
    link(n, bucket);
    return S_OK;
}

BOOL FPtrMap::Lookup(Key key, Value* value) const
{
    const Node* n = FindNode(key, nullptr);
    if (!n)
        return FALSE;
    if (value)
        *value = n->value;
    return TRUE;
}

BOOL FPtrMap::RemoveKey(Key key)
{
    return unlink(bucketOf(key), [key](const Node& n) { return n.key == key; });
}

// The position is the address of the node to return next, and it moves on before the call ends.
// The entry just returned may therefore be removed during a walk, but not the one the position now
// names. An empty map, or position 0, gives a zero key and value.
void FPtrMap::GetNextAssoc(POSITION& position, Key* key, Value* value) const
{
    const Node* n = reinterpret_cast<const Node*>(position);
    if (position == BEFORE_START_POSITION) {
        n = nullptr;
        for (UINT b = 0; m_buckets && b < m_bucketCount && !n; ++b)
            n = m_buckets[b];
    }
    if (!n) {
        position = 0;
        if (key)
            *key = 0;
        if (value)
            *value = 0;
        return;
    }
    if (key)
        *key = n->key;
    if (value)
        *value = n->value;
    const Node* next = n->pNext;
    // When the chain ends, the search goes on from the bucket stored in the node, skipping empty
    // ones; finding none leaves position 0.
    for (UINT b = n->nBucket + 1; !next && b < m_bucketCount; ++b)
        next = m_buckets[b];
    position = reinterpret_cast<POSITION>(next);
}

} // namespace sarvik2
