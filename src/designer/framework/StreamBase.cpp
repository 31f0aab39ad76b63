/*
 * Supplies the identity and lifetime part of a stream, while derived classes override the
 * operations they support. QueryInterface adds a reference for its caller, which a later Release
 * must drop.
 */
#include "designer/framework/StreamBase.h"

namespace sarvik2 {

HRESULT StreamBase::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IStream) {
        *ppv = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG StreamBase::Release()
{
    // The count is copied because m_refs is gone once the object has deleted itself.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

} // namespace sarvik2
