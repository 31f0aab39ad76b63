#pragma once

#include "designer/framework/FPtrArray.h"

namespace sarvik2 {

struct FStringMapNode {
    FStringMapNode* pNext;
    UINT nBucket;
    OLECHAR* key;
    std::uintptr_t value;
};

// Maps UTF-16 texts to pointer-sized values without regard to letter case: the keys' ANSI forms
// compare case-insensitively. Buckets and node blocks work as in FPtrMap; the map keeps its own
// copy of every key.
class FStringMap : public FNodeTable<FStringMapNode> {
public:
    using Value = std::uintptr_t;
    using Node = FStringMapNode;

    explicit FStringMap(int nodesPerBlock = 10) : FNodeTable(nodesPerBlock) {}
    ~FStringMap() { RemoveAll(); }

    // Meant for an empty map; entries already there are carried into the new table.
    HRESULT InitHashTable(UINT buckets, bool allocate = true);
    void RemoveAll();
    BOOL Lookup(const OLECHAR* key, Value* value) const;
    // The value slot of the key, added with value 0 when absent; throws std::bad_alloc when the
    // node or the key's copy cannot be had.
    Value& ValueAt(const OLECHAR* key);

    static UINT HashKey(const OLECHAR* key);

private:
    Node* FindNode(const OLECHAR* key, UINT* bucket) const;
};

} // namespace sarvik2
