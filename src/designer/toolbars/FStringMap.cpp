#include "designer/toolbars/FStringMap.h"

#include "designer/framework/TextConvert.h"
#include "platform/com/BStr.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace sarvik2 {

namespace {

struct UpperTable {
    unsigned char upper[256];
    UpperTable()
    {
        for (unsigned c = 0; c < 256; ++c) {
            const char one = char(c);
            const QByteArray up = toAnsi(fromAnsi(&one, 1).toUpper());
            // A letter whose upper case lies outside the code page (µ) stays as it is.
            upper[c] = up.size() == 1 && (up[0] != '?' || c == '?') ? std::uint8_t(up[0]) : std::uint8_t(c);
        }
    }
};

// Upper case of a windows-1252 character code, as the code page's own letters have it.
unsigned upperAnsi(unsigned c)
{
    static const UpperTable table;
    return table.upper[c];
}

// Equal when the ANSI forms are equal without regard to case.
bool sameKey(const OLECHAR* a, const OLECHAR* b)
{
    const QString left = fromAnsi(toAnsi(a).constData()), right = fromAnsi(toAnsi(b).constData());
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

} // namespace

UINT FStringMap::HashKey(const OLECHAR* key)
{
    UINT h = 0;
    for (const OLECHAR* p = key; p && *p; ++p) {
        unsigned c = *p;
        if (c <= 255)
            c = upperAnsi(c);
        h = h * 33 + c;
    }
    return h;
}

HRESULT FStringMap::InitHashTable(UINT buckets, bool allocate)
{
    return initTable(buckets, allocate, [this](const Node& n) { return HashKey(n.key) % m_bucketCount; });
}

void FStringMap::RemoveAll()
{
    forEach([](Node& n) { std::free(n.key); });
    freeAll();
}

FStringMap::Node* FStringMap::FindNode(const OLECHAR* key, UINT* bucket) const
{
    const UINT b = HashKey(key) % m_bucketCount;
    if (bucket)
        *bucket = b;
    if (!m_buckets)
        return nullptr;
    for (Node* n = m_buckets[b]; n; n = n->pNext)
        if (sameKey(n->key, key))
            return n;
    return nullptr;
}

BOOL FStringMap::Lookup(const OLECHAR* key, Value* value) const
{
    const Node* n = FindNode(key, nullptr);
    if (!n)
        return FALSE;
    if (value)
        *value = n->value;
    return TRUE;
}

FStringMap::Value& FStringMap::ValueAt(const OLECHAR* key)
{
    UINT bucket;
    if (Node* n = FindNode(key, &bucket))
        return n->value;
    if (!m_buckets && FAILED(InitHashTable(m_bucketCount, true)))
        throw std::bad_alloc();
    const std::size_t length = olestrlen(key);
    auto* copy = static_cast<OLECHAR*>(std::malloc((length + 1) * sizeof(OLECHAR)));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, key, length * sizeof(OLECHAR));
    copy[length] = 0;
    Node* n = newNode();
    if (!n) {
        std::free(copy);
        throw std::bad_alloc();
    }
    n->key = copy;
    link(n, bucket);
    return n->value;
}

} // namespace sarvik2
