#pragma once

#include "designer/framework/Base.h"

// A COM enumerator over an array of elements of any one size. The array comes from the creator
// (std::malloc) and is owned by the first enumerator; clones share it and keep that one alive.
namespace sarvik2 {

// Slots: IUnknown, Next, Skip, Reset, Clone (those of IEnumVARIANT, on any element type).
class IEnumX : public IUnknown {
public:
    virtual HRESULT Next(ULONG count, void* destination, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumX** clone) = 0;
};

// Copies one element out of the array, adding references as the element type needs.
using ElementCopy = void (*)(void* destination, const void* source, ULONG size);
// Lets go what one element of the array holds.
using ElementRelease = void (*)(void* element, ULONG size);

class CEnumX final : public ComCounted<IEnumX> {
public:
    // Elements that hold references of their own name `release`: the array's owner lets them go
    // with the array, so the objects live as long as an enumerator can still hand them out.
    CEnumX(REFIID iid, ULONG count, ULONG elementSize, void* elements, ElementCopy copy,
           ElementRelease release = nullptr, CEnumX* parent = nullptr);

    // IUnknown and the interface id the enumerator was made for.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Next(ULONG count, void* destination, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumX** clone) override;

private:
    ~CEnumX() override;

    IID m_iid;
    ULONG m_count;
    ULONG m_size;
    ULONG m_current = 0;
    void* m_elements;
    CEnumX* m_parent;
    ElementCopy m_copy;
    ElementRelease m_release;
};

} // namespace sarvik2
