#pragma once

#include "designer/framework/Base.h"

#include <algorithm>
#include <cstdlib>

namespace sarvik2 {

// A growable array of plain pointer-sized values (pointers, handles, numbers); it never owns what
// they point to. The four fields keep their order: the layout is also handed across the library
// boundary as the caller's array header.
class FPtrArray {
public:
    using Slot = std::uintptr_t;

    FPtrArray() = default;
    FPtrArray(const FPtrArray&) = delete;
    FPtrArray& operator=(const FPtrArray&) = delete;
    ~FPtrArray();

    int GetSize() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    const Slot* GetData() const { return m_data; }
    // Slot i, or 0 outside the array.
    Slot GetAt(int index) const;
    Slot operator[](int index) const { return GetAt(index); }
    template <class T>
    T* PtrAt(int index) const
    {
        return reinterpret_cast<T*>(GetAt(index));
    }

    // growBy -1 keeps the grow step, 0 grows by count / 8 within 4..1024.
    HRESULT SetSize(int newSize, int growBy = -1);
    HRESULT SetAtGrow(int index, Slot value);
    HRESULT InsertAt(int index, Slot value, int n = 1);
    // Nothing happens unless the whole range lies inside the array.
    void RemoveAt(int index, int n = 1);
    int Find(Slot value) const;

private:
    Slot* m_data = nullptr;
    int m_count = 0;
    int m_capacity = 0;
    int m_growBy = 0;
};

// A chain of heap blocks, each led by the link to the block made before it.
struct FBlockChain {
    FBlockChain* pNext;
    void* data() { return this + 1; }
    // A block with room for count elements of size bytes, linked in front of head; null when out of
    // memory (head unchanged).
    static FBlockChain* Create(FBlockChain*& head, std::size_t count, std::size_t size);
    // Frees this block and every block after it.
    void FreeChain();
};

// Buckets of node chains and the blocks the nodes come from, as FPtrMap and FStringMap share them.
// A Node begins with its next node in the bucket and its bucket index; nodes come from blocks of a
// fixed count and go back to a free list. New nodes go to the head of their bucket.
template <class Node>
class FNodeTable {
public:
    FNodeTable(const FNodeTable&) = delete;
    FNodeTable& operator=(const FNodeTable&) = delete;

    int GetCount() const { return m_count; }
    UINT GetHashTableSize() const { return m_bucketCount; }
    bool HasHashTable() const { return m_buckets != nullptr; }

protected:
    explicit FNodeTable(int nodesPerBlock) : m_nodesPerBlock(std::max(1, nodesPerBlock)) {}
    ~FNodeTable() { freeAll(); }

    // Frees the table and, when asked, makes a zero-filled one of `buckets`; entries already there
    // move into the new table (bucketOf gives a node's bucket in it), keeping their order.
    template <class BucketOf>
    HRESULT initTable(UINT buckets, bool allocate, BucketOf bucketOf)
    {
        if (buckets == 0)
            return E_INVALIDARG;
        Node** table = nullptr;
        if (allocate || m_count > 0) {
            table = static_cast<Node**>(std::calloc(buckets, sizeof(Node*)));
            if (!table)
                return E_OUTOFMEMORY;
        }
        Node** old = std::exchange(m_buckets, table);
        const UINT oldCount = std::exchange(m_bucketCount, buckets);
        if (old) {
            for (UINT b = 0; b < oldCount; ++b) {
                // Reversed first, so that linking each at a head keeps their order.
                Node* chain = nullptr;
                for (Node* n = old[b]; n;) {
                    Node* next = n->pNext;
                    n->pNext = chain;
                    chain = n;
                    n = next;
                }
                for (Node* n = chain; n;) {
                    Node* next = n->pNext;
                    link(n, bucketOf(*n));
                    n = next;
                }
            }
            std::free(old);
        }
        return S_OK;
    }
    // A cleared node from the free list, refilled with a block first when empty (threaded so that
    // the block's first node is handed out first); null when out of memory.
    Node* newNode()
    {
        if (!m_free) {
            FBlockChain* block = FBlockChain::Create(m_blocks, std::size_t(m_nodesPerBlock), sizeof(Node));
            if (!block)
                return nullptr;
            auto* nodes = static_cast<Node*>(block->data());
            for (int i = m_nodesPerBlock; i-- > 0;) {
                nodes[i].pNext = m_free;
                m_free = &nodes[i];
            }
        }
        Node* node = m_free;
        m_free = node->pNext;
        *node = Node{};
        ++m_count;
        return node;
    }
    void link(Node* node, UINT bucket)
    {
        node->nBucket = bucket;
        node->pNext = m_buckets[bucket];
        m_buckets[bucket] = node;
    }
    // Unlinks the first node of the bucket that matches and returns it to the free list.
    template <class Matches>
    bool unlink(UINT bucket, Matches matches)
    {
        if (!m_buckets)
            return false;
        for (Node** at = &m_buckets[bucket]; *at; at = &(*at)->pNext) {
            if (matches(**at)) {
                Node* n = *at;
                *at = n->pNext;
                n->pNext = m_free;
                m_free = n;
                --m_count;
                return true;
            }
        }
        return false;
    }
    template <class Visit>
    void forEach(Visit visit) const
    {
        for (UINT b = 0; m_buckets && b < m_bucketCount; ++b)
            for (Node* n = m_buckets[b]; n; n = n->pNext)
                visit(*n);
    }
    void freeAll()
    {
        std::free(std::exchange(m_buckets, nullptr));
        if (m_blocks)
            std::exchange(m_blocks, nullptr)->FreeChain();
        m_count = 0;
        m_free = nullptr;
    }

    Node** m_buckets = nullptr;
    UINT m_bucketCount = 17;
    int m_count = 0;
    Node* m_free = nullptr;
    FBlockChain* m_blocks = nullptr;
    int m_nodesPerBlock;
};

struct FPtrMapNode {
    FPtrMapNode* pNext;
    UINT nBucket;
    std::uintptr_t key;
    std::uintptr_t value;
};

// A hash map of pointer-sized keys and values; bucket = (key / 16) mod bucket count.
class FPtrMap : public FNodeTable<FPtrMapNode> {
public:
    using Key = std::uintptr_t;
    using Value = std::uintptr_t;
    using Node = FPtrMapNode;
    // Position before the first entry; 0 is after the last.
    using POSITION = std::uintptr_t;
    static constexpr POSITION BEFORE_START_POSITION = POSITION(-1);

    explicit FPtrMap(int nodesPerBlock = 10) : FNodeTable(nodesPerBlock) {}

    // Meant for an empty map; entries already there are carried into the new table.
    HRESULT InitHashTable(UINT buckets, bool allocate = true);
    void RemoveAll() { freeAll(); }
    Node* NewNode() { return newNode(); }
    Node* FindNode(Key key, UINT* bucket) const;
    HRESULT SetAt(Key key, Value value);
    BOOL Lookup(Key key, Value* value) const;
    BOOL RemoveKey(Key key);
    void GetNextAssoc(POSITION& position, Key* key, Value* value) const;

private:
    UINT bucketOf(Key key) const { return UINT((key / 16) % m_bucketCount); }
};

} // namespace sarvik2
