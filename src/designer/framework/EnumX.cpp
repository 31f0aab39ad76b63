/*
 * Hands out the elements of one array by byte offset, whatever their size. Each enumerator has its
 * own position, moved by Next and Skip and set back by Reset. A clone starts at its source's
 * position.
 */
#include "designer/framework/EnumX.h"

#include <cstdlib>
#include <new>

namespace sarvik2 {

CEnumX::CEnumX(REFIID iid, ULONG count, ULONG elementSize, void* elements, ElementCopy copy, ElementRelease release,
               CEnumX* parent)
    : m_iid(iid)
    , m_count(count)
    , m_size(elementSize)
    , m_elements(elements)
    , m_parent(parent)
    , m_copy(copy)
    , m_release(release)
{
    if (m_parent)
        m_parent->AddRef();
}

CEnumX::~CEnumX()
{
    // A clone only drops its parent; releasing the elements or freeing the array here would pull
    // them from under the other enumerators.
    if (m_parent) {
        m_parent->Release();
        return;
    }
    if (m_release)
        for (ULONG i = 0; i < m_count; ++i)
            m_release(static_cast<unsigned char*>(m_elements) + std::size_t(i) * m_size, m_size);
    std::free(m_elements);
}

HRESULT CEnumX::QueryInterface(REFIID riid, void** ppv)
{
    return queryOneInterface(static_cast<IEnumX*>(this), riid, riid == m_iid, ppv);
}

HRESULT CEnumX::Next(ULONG count, void* destination, ULONG* fetched)
{
    ULONG copied = 0;
    auto* out = static_cast<unsigned char*>(destination);
    const auto* in = static_cast<const unsigned char*>(m_elements);
    while (copied < count && m_current < m_count) {
        m_copy(out + std::size_t(copied) * m_size, in + std::size_t(m_current) * m_size, m_size);
        ++copied;
        ++m_current;
    }
    if (fetched)
        *fetched = copied;
    return copied == count ? S_OK : S_FALSE;
}

HRESULT CEnumX::Skip(ULONG count)
{
    // Summed in 64 bits so that a huge count can't wrap. At position 8 of 10, Skip(5) gives 13, so
    // the position stops at 10 and the result is S_FALSE.
    if (std::uint64_t(m_current) + count > m_count) {
        m_current = m_count;
        return S_FALSE;
    }
    m_current += count;
    return S_OK;
}

HRESULT CEnumX::Reset()
{
    m_current = 0;
    return S_OK;
}

HRESULT CEnumX::Clone(IEnumX** clone)
{
    if (!clone)
        return E_POINTER;
    // Cloning a clone makes a chain in which each link keeps the one before it alive, back to the
    // array's owner.
    auto* c = new (std::nothrow) CEnumX(m_iid, m_count, m_size, m_elements, m_copy, nullptr, this);
    *clone = c;
    if (!c)
        return E_OUTOFMEMORY;
    c->m_current = m_current;
    return S_OK;
}

} // namespace sarvik2
