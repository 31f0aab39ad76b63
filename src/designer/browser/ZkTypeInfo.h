#pragma once

#include "designer/browser/ZkPropertyInfo.h"

#include <string>
#include <unordered_map>

// The editable properties of one automation type, read from its type information: one
// description per property that can be read and written, with its editing kind, value type,
// documentation, category and, for enumerated properties, the enumeration (taken from, or added
// to, a collection shared by every list of one browser).
namespace sarvik2 {

inline constexpr IID IID_IZkTypeInfo = makeGuid(0xC5DA3B7E, 0xA874, 0x4176, 0xAB, 0x63, 0x73, 0x88, 0x45, 0x81, 0x0B, 0xE5);

class IZkTypeInfo : public IDispatch {
public:
    virtual HRESULT get_Guid(GUID* guid) = 0;                                        // 7
    virtual HRESULT put_Guid(GUID* guid) = 0;                                        // 8
    virtual HRESULT get_Count(SHORT* count) = 0;                                     // 9
    virtual HRESULT Item(VARIANT index, IZkPropertyInfo** item) = 0;                 // 10
    virtual HRESULT Add(BSTR name, IZkPropertyInfo** item) = 0;                      // 11
    virtual HRESULT Remove(VARIANT index) = 0;                                       // 12
    virtual HRESULT Read(IDispatch* object, ITypeInfo* type, TYPEATTR* attributes) = 0; // 13
    virtual HRESULT get_Enums(CZkEnums** enums) = 0;                                 // 14
    virtual HRESULT put_Enums(CZkEnums* enums) = 0;                                  // 15
};

class CZkTypeInfo final : public CZkDispatch<IZkTypeInfo> {
public:
    // Null when out of memory.
    static CZkTypeInfo* create();

    HRESULT get_Guid(GUID* guid) override;
    HRESULT put_Guid(GUID* guid) override;
    HRESULT get_Count(SHORT* count) override;
    HRESULT Item(VARIANT index, IZkPropertyInfo** item) override;
    HRESULT Add(BSTR name, IZkPropertyInfo** item) override;
    HRESULT Remove(VARIANT index) override;
    // Fills the list from the type's functions (never fails; what cannot be read is passed over).
    HRESULT Read(IDispatch* object, ITypeInfo* type, TYPEATTR* attributes) override;
    HRESULT get_Enums(CZkEnums** enums) override;
    HRESULT put_Enums(CZkEnums* enums) override;

    // Takes over the other list's enumeration collection and its entries (each with a reference
    // of its own), dropping the own ones; nothing happens for the list itself.
    void CopyFrom(CZkTypeInfo* other);
    // By category name, then by name; both by character code, with case.
    void Sort();

    int count() const { return m_properties.count(); }
    CZkPropertyInfo* at(int index) const { return m_properties.at(index); }
    void removeAt(int index) { m_properties.removeAt(index); }
    const GUID& guid() const { return m_guid; }
    CZkEnums* enums() const { return m_enums; }

private:
    CZkTypeInfo();
    ~CZkTypeInfo() override;

    void readFunctions(IDispatch* object, ITypeInfo* type, const TYPEATTR& attributes);
    void clearReadOnly(ITypeInfo* type, const TYPEATTR& attributes);
    // The property of that name (with case) while the list is read; -1 when there is none.
    int indexOf(BSTR name) const;
    void indexAt(int index);
    CZkEnum* enumeration(ITypeInfo* referenced, const TYPEATTR& attributes, BSTR name);

    CZkEnums* m_enums = nullptr;
    GUID m_guid;
    ZkElements<CZkPropertyInfo> m_properties;
    std::unordered_map<std::u16string, int> m_readIndex;
};

} // namespace sarvik2
