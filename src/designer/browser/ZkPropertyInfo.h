/*
 * Models an editable property as a counted object with an optional link to an enumeration, whose
 * items pair names with numbers. Each kind of object has an abstract interface for COM callers and
 * a final class that implements it. The interface methods answer HRESULTs and hand out counted
 * pointers, while the inline accessors of the classes return borrowed pointers for code that knows
 * the concrete type. Ownership runs from CZkEnums through CZkEnum and CZkEnumItems down to
 * CZkEnumItem. A property description holds a separate reference, so its enumeration survives
 * being removed from the collection.
 */
#pragma once

#include "designer/browser/ZkDispatch.h"

#include <QString>

// The property browser's description objects: enumerations and their items, the collection of
// enumerations, one description per property and the error object of a failed property access.
// Every interface begins with the seven IDispatch slots; the own slots follow in the order below.
namespace sarvik2 {

// Being inline, these ids have one definition across all sources that include the header. They
// identify the slot layouts below, so a changed layout under an unchanged id would mislead
// existing callers.
inline constexpr IID IID_IZkEnum = makeGuid(0x3570449B, 0x2300, 0x4199, 0x87, 0xBC, 0xC3, 0xD1, 0x20, 0xD0, 0xE2, 0xF1);
inline constexpr IID IID_IZkEnumItem = makeGuid(0x5E8015F6, 0x73A1, 0x418D, 0xA8, 0xCE, 0xB2, 0xEF, 0xC2, 0x03, 0xEC, 0x64);
inline constexpr IID IID_IZkEnumItems = makeGuid(0xC781E640, 0x1B31, 0x479B, 0x81, 0x2C, 0x26, 0xC1, 0xBB, 0xC6, 0xED, 0x36);
inline constexpr IID IID_IZkEnums = makeGuid(0xE6F4A7F2, 0x7A9C, 0x4D64, 0x88, 0x59, 0x68, 0x50, 0x59, 0xEE, 0x6C, 0xC3);
inline constexpr IID IID_IZkErrorInfo = makeGuid(0xA242BD12, 0xDF8C, 0x499F, 0x8E, 0x1E, 0xC4, 0x1F, 0x65, 0x05, 0x58, 0x97);
inline constexpr IID IID_IZkPropertyInfo = makeGuid(0x80A5E877, 0x6E33, 0x4059, 0x96, 0x04, 0x79, 0x17, 0xEB, 0x19, 0x94, 0xDE);

// Editing kinds of a property.
enum ZkKind : LONG {
    // The numbers are written out because get_Kind and put_Kind pass them as plain LONG values;
    // renumbering would change what a caller on the other side of the interface reads.
    ZkKindColor = 0,
    ZkKindFont = 1,
    ZkKindPicture = 2,
    ZkKindInteger = 3,
    ZkKindText = 4,
    ZkKindBoolean = 5,
    ZkKindEnum = 6,
    ZkKindReal = 7,
    ZkKindVariant = 8,
    ZkKindPredefined = 9,
};

class IZkEnumItems;

class IZkEnumItem : public IDispatch {
public:
    virtual HRESULT get_Name(BSTR* name) = 0;   // 7
    virtual HRESULT put_Name(BSTR name) = 0;    // 8
    virtual HRESULT get_Value(LONG* value) = 0; // 9
    virtual HRESULT put_Value(LONG value) = 0;  // 10
    // There is no matching put slot: the data can be set only from C++ through
    // CZkEnumItem::setData.
    virtual HRESULT get_Data(VARIANT* data) = 0; // 11
};

class IZkEnumItems : public IDispatch {
public:
    virtual HRESULT Item(VARIANT index, IZkEnumItem** item) = 0; // 7
    virtual HRESULT get_Count(SHORT* count) = 0;                 // 8
    virtual HRESULT Add(BSTR name, IZkEnumItem** item) = 0;      // 9
    virtual HRESULT Remove(VARIANT index) = 0;                   // 10
    // These two slots keep the table at 13 entries, 0 to 12. A caller that invokes slot 11 or 12
    // gets an error instead of running past the own methods.
    virtual HRESULT Reserved11(void* p) = 0;                     // 11: E_FAIL
    virtual HRESULT Reserved12(void* p) = 0;                     // 12: E_FAIL
};

class IZkEnum : public IDispatch {
public:
    virtual HRESULT get_Name(BSTR* name) = 0;              // 7
    virtual HRESULT put_Name(BSTR name) = 0;               // 8
    // The list has no put slot, so an enumeration keeps the list it was created with and only the
    // contents change.
    virtual HRESULT get_Items(IZkEnumItems** items) = 0;   // 9
    virtual HRESULT get_Guid(GUID* guid) = 0;              // 10
    virtual HRESULT put_Guid(GUID* guid) = 0;              // 11
};

class IZkEnums : public IDispatch {
public:
    virtual HRESULT Item(VARIANT index, IZkEnum** item) = 0;      // 7
    virtual HRESULT get_Count(SHORT* count) = 0;                  // 8
    virtual HRESULT Add(BSTR name, IZkEnum** item) = 0;           // 9
    virtual HRESULT Remove(VARIANT index) = 0;                    // 10
    // The guid is passed by pointer but only read. The item returned is counted and must be
    // released by the caller.
    virtual HRESULT ItemByGuid(GUID* guid, IZkEnum** item) = 0;   // 11
};

// Read-only on purpose of its layout: both texts are given when the object is created and have no
// put slot.
class IZkErrorInfo : public IDispatch {
public:
    virtual HRESULT get_Source(BSTR* source) = 0;           // 7
    virtual HRESULT get_Description(BSTR* description) = 0; // 8
};

// The getters and setters alternate in pairs, and their order fixes the slot numbers. A new method
// belongs at the end, since inserting one after slot 12 would shift VarType and all that follow.
class IZkPropertyInfo : public IDispatch {
public:
    virtual HRESULT get_Name(BSTR* v) = 0;              // 7
    virtual HRESULT put_Name(BSTR v) = 0;               // 8
    virtual HRESULT get_Description(BSTR* v) = 0;       // 9
    virtual HRESULT put_Description(BSTR v) = 0;        // 10
    virtual HRESULT get_Kind(LONG* v) = 0;              // 11
    virtual HRESULT put_Kind(LONG v) = 0;               // 12
    virtual HRESULT get_VarType(LONG* v) = 0;           // 13
    virtual HRESULT put_VarType(LONG v) = 0;            // 14
    virtual HRESULT get_DispID(LONG* v) = 0;            // 15
    virtual HRESULT put_DispID(LONG v) = 0;             // 16
    virtual HRESULT get_HelpContext(LONG* v) = 0;       // 17
    virtual HRESULT put_HelpContext(LONG v) = 0;        // 18
    virtual HRESULT get_Enum(IZkEnum** v) = 0;          // 19
    virtual HRESULT put_Enum(IZkEnum* v) = 0;           // 20
    virtual HRESULT get_CategoryID(LONG* v) = 0;        // 21
    virtual HRESULT put_CategoryID(LONG v) = 0;         // 22
    virtual HRESULT get_Category(BSTR* v) = 0;          // 23
    virtual HRESULT put_Category(BSTR v) = 0;           // 24
};

class CZkEnumItem final : public CZkDispatch<IZkEnumItem> {
public:
    // Null when out of memory.
    static CZkEnumItem* create();

    HRESULT get_Name(BSTR* name) override;
    HRESULT put_Name(BSTR name) override;
    HRESULT get_Value(LONG* value) override;
    HRESULT put_Value(LONG value) override;
    HRESULT get_Data(VARIANT* data) override;

    // Returns the stored string itself, not a copy. It must not be freed by the caller, and it
    // should not be kept across put_Name or the release of the item. The collection lookup uses it
    // to compare names without allocating.
    BSTR nameKey() const { return m_name; }
    QString name() const { return bstrToQString(m_name); }
    LONG value() const { return m_value; }
    const VARIANT& data() const { return m_data; }
    // Replaces the old content with an independent copy, so the caller keeps ownership of the
    // variant it passed.
    void setData(const VARIANT& data) { VariantCopy(&m_data, &data); }

private:
    // With constructor and destructor private, an item cannot live on the stack or be deleted from
    // outside: it starts in create and ends through Release. The other classes here follow the
    // same pattern.
    CZkEnumItem();
    ~CZkEnumItem() override;

    BSTR m_name = nullptr;
    // An item that was added but never given a value reads as -1, not 0.
    LONG m_value = -1;
    VARIANT m_data;
};

class CZkEnumItems final : public CZkDispatch<IZkEnumItems> {
public:
    static CZkEnumItems* create();

    HRESULT Item(VARIANT index, IZkEnumItem** item) override;
    HRESULT get_Count(SHORT* count) override;
    HRESULT Add(BSTR name, IZkEnumItem** item) override;
    HRESULT Remove(VARIANT index) override;
    HRESULT Reserved11(void*) override { return E_FAIL; }
    HRESULT Reserved12(void*) override { return E_FAIL; }

    int count() const { return m_items.count(); }
    // Returns a borrowed pointer, unlike Item, which adds a reference. Call AddRef before keeping
    // it beyond a possible Remove.
    CZkEnumItem* at(int index) const { return m_items.at(index); }

private:
    CZkEnumItems();
    ~CZkEnumItems() override = default;

    // Each element is held by the reference that create gave it, which is why the destructor above
    // has no releasing of its own to do.
    ZkElements<CZkEnumItem> m_items;
};

class CZkEnum final : public CZkDispatch<IZkEnum> {
public:
    static CZkEnum* create();

    HRESULT get_Name(BSTR* name) override;
    HRESULT put_Name(BSTR name) override;
    HRESULT get_Items(IZkEnumItems** items) override;
    HRESULT get_Guid(GUID* guid) override;
    HRESULT put_Guid(GUID* guid) override;

    // Gives the shared lookup template the name to match, so it must have the same signature as in
    // CZkEnumItem.
    BSTR nameKey() const { return m_name; }
    QString name() const { return bstrToQString(m_name); }
    const GUID& guid() const { return m_guid; }
    // Borrowed, and non-null for an enumeration obtained from create, which gives up when the list
    // cannot be allocated.
    CZkEnumItems* items() const { return m_items; }

private:
    CZkEnum();
    ~CZkEnum() override;

    // Counted: created in the constructor and released in the destructor.
    CZkEnumItems* m_items = nullptr;
    GUID m_guid;
    BSTR m_name = nullptr;
};

class CZkEnums final : public CZkDispatch<IZkEnums> {
public:
    static CZkEnums* create();

    HRESULT Item(VARIANT index, IZkEnum** item) override;
    HRESULT get_Count(SHORT* count) override;
    HRESULT Add(BSTR name, IZkEnum** item) override;
    HRESULT Remove(VARIANT index) override;
    HRESULT ItemByGuid(GUID* guid, IZkEnum** item) override;

    int count() const { return m_enums.count(); }
    CZkEnum* at(int index) const { return m_enums.at(index); }

private:
    CZkEnums();
    ~CZkEnums() override = default;

    // Kept in the order of adding as far as this class uses it: ItemByGuid walks from position 0
    // upwards, so an earlier entry wins over a later one with the same guid.
    ZkElements<CZkEnum> m_enums;
};

class CZkErrorInfo final : public CZkDispatch<IZkErrorInfo> {
public:
    // A new error object with copies of both texts; null when out of memory.
    static CZkErrorInfo* create(BSTR source, BSTR description);

    HRESULT get_Source(BSTR* source) override;
    HRESULT get_Description(BSTR* description) override;

private:
    CZkErrorInfo();
    ~CZkErrorInfo() override;

    // Both texts are owned copies, freed in the destructor, so the error object stays readable
    // after the strings it was built from are gone.
    BSTR m_source = nullptr;
    BSTR m_description = nullptr;
};

class CZkPropertyInfo final : public CZkDispatch<IZkPropertyInfo> {
public:
    static CZkPropertyInfo* create();

    HRESULT get_Name(BSTR* v) override;
    HRESULT put_Name(BSTR v) override;
    HRESULT get_Description(BSTR* v) override;
    HRESULT put_Description(BSTR v) override;
    HRESULT get_Kind(LONG* v) override;
    HRESULT put_Kind(LONG v) override;
    HRESULT get_VarType(LONG* v) override;
    HRESULT put_VarType(LONG v) override;
    HRESULT get_DispID(LONG* v) override;
    HRESULT put_DispID(LONG v) override;
    HRESULT get_HelpContext(LONG* v) override;
    HRESULT put_HelpContext(LONG v) override;
    HRESULT get_Enum(IZkEnum** v) override;
    HRESULT put_Enum(IZkEnum* v) override;
    HRESULT get_CategoryID(LONG* v) override;
    HRESULT put_CategoryID(LONG v) override;
    HRESULT get_Category(BSTR* v) override;
    HRESULT put_Category(BSTR v) override;

    // Borrowed, like categoryKey below; the QString accessors make copies that stay valid after
    // the property is renamed or released.
    BSTR nameKey() const { return m_name; }
    QString name() const { return bstrToQString(m_name); }
    QString description() const { return bstrToQString(m_description); }
    QString category() const { return bstrToQString(m_category); }
    BSTR categoryKey() const { return m_category; }
    LONG kind() const { return m_kind; }
    VARTYPE varType() const { return m_varType; }
    DISPID dispId() const { return m_dispId; }
    LONG helpContext() const { return m_helpContext; }
    LONG categoryId() const { return m_categoryId; }
    // Null when the property has no enumeration. The pointer is not counted and may become invalid
    // once put_Enum replaces it.
    CZkEnum* enumeration() const { return m_enum; }

    // Same dispatch id, same name (case-sensitive) and same value type.
    bool equals(const CZkPropertyInfo& other) const;

    // Working marks of the reader and of the merge.
    bool readOnlyMark = false;
    // Neither mark has an interface slot, so COM callers do not see them, and equals ignores both:
    // two descriptions can match while their marks differ.
    bool mergeMark = false;

private:
    CZkPropertyInfo();
    ~CZkPropertyInfo() override;

    // Kind and value type are independent fields. A fresh description starts as text with VT_I2,
    // and setting one does not adjust the other, so whoever fills it has to set both.
    LONG m_kind = ZkKindText;
    // Holds one reference, taken in put_Enum and given back when the link is replaced or the
    // description is destroyed.
    CZkEnum* m_enum = nullptr;
    LONG m_categoryId = -2;
    BSTR m_description = nullptr;
    // Set to Misc by the constructor; the null here only covers the time before that and a failed
    // allocation.
    BSTR m_category = nullptr;
    BSTR m_name = nullptr;
    VARTYPE m_varType = VT_I2;
    LONG m_helpContext = 0;
    // Takes part in equals together with name and value type, so changing any of the three changes
    // which descriptions match this one.
    DISPID m_dispId = 0;
};

} // namespace sarvik2
