#pragma once

#include "designer/browser/ZkTypeInfo.h"
#include "platform/com/Connection.h"
#include "platform/com/Handles.h"
#include "platform/com/TypeLib.h"

#include <vector>

// The properties that every selected object shares, and their values read from and written to all
// of them at once. The browser reads each distinct type once (its type cache lives as long as the
// browser), merges the lists of a mixed selection and sorts the result; the values collection
// holds one value per shared property, advises the caller's sink on every object, and each value
// keeps the texts of the exception its last read or write raised.
namespace sarvik2 {

inline constexpr IID IID_IZkPropertyBrowser = makeGuid(0x065A3C80, 0xABD4, 0x441D, 0x9A, 0x01, 0x8A, 0x1A, 0x48, 0xE0, 0xF8, 0x50);
inline constexpr IID IID_IZkPropertyValues = makeGuid(0x84F3E74B, 0x5632, 0x481B, 0xBE, 0x9E, 0xEA, 0xE6, 0x90, 0x3F, 0x80, 0x25);
inline constexpr IID IID_IZkPropertyValue = makeGuid(0xD5F5F773, 0xABC5, 0x4FA4, 0xB0, 0x7E, 0xC6, 0x48, 0xCF, 0x1F, 0x57, 0x00);

// The dispatch id an object without readable type attributes may answer with the object that
// carries its type.
inline constexpr DISPID DISPID_TYPE_CARRIER = DISPID(0x8001001C);

// Calls a property on one target through late binding, keeping the EXCEPINFO of the last call.
class ZkPropertyAccessor {
public:
    ZkPropertyAccessor() = default;
    ZkPropertyAccessor(const ZkPropertyAccessor&) = delete;
    ZkPropertyAccessor& operator=(const ZkPropertyAccessor&) = delete;
    ~ZkPropertyAccessor() { clearExcepInfo(&m_excep); }

    struct Param {
        VARTYPE type;
        const VARIANT* value;
    };
    // E_FAIL without a target; an exception's own code when the target raised one (its texts stay
    // until the next call); with a wanted result type, the result converted to it.
    HRESULT call(DISPID id, WORD flags, VARTYPE resultType, VARIANT* result, std::initializer_list<Param> params = {});

    IDispatch* target = nullptr; // not counted; set before every call
    const EXCEPINFO& excepInfo() const { return m_excep; }

private:
    EXCEPINFO m_excep;
};

class IZkPropertyValue : public IDispatch {
public:
    virtual HRESULT get_Value(VARIANT* value) = 0;                 // 7
    virtual HRESULT put_Value(VARIANT value) = 0;                  // 8
    virtual HRESULT get_Info(IZkPropertyInfo** info) = 0;          // 9
    virtual HRESULT put_Info(IZkPropertyInfo* info) = 0;           // 10
    virtual HRESULT get_Mixed(LONG* mixed) = 0;                    // 11
    virtual HRESULT GetPredefinedStrings(IZkEnum** strings) = 0;   // 12
    virtual HRESULT GetErrorInfo(IZkErrorInfo** error) = 0;        // 13
    virtual HRESULT ShowPropertyPage(HWND owner) = 0;              // 14
};

class CZkTypeInfo;

class IZkPropertyValues : public IDispatch {
public:
    virtual HRESULT get_Count(SHORT* count) = 0;                                  // 7
    virtual HRESULT Item(VARIANT index, IZkPropertyValue** value) = 0;            // 8
    virtual HRESULT Add(IZkPropertyValue** value) = 0;                            // 9
    virtual HRESULT Remove(VARIANT index) = 0;                                    // 10
    virtual HRESULT Init(IDispatch** objects, SHORT count, CZkTypeInfo* list) = 0; // 11
    virtual HRESULT Clear() = 0;                                                  // 12
    virtual HRESULT Advise(IPropertyNotifySink* sink) = 0;                        // 13
    virtual HRESULT Unadvise() = 0;                                               // 14
};

class IZkPropertyBrowser : public IDispatch {
public:
    virtual HRESULT SetObjects(IDispatch** objects, SHORT count, IPropertyNotifySink* sink) = 0; // 7
    virtual HRESULT get_Values(IZkPropertyValues** values) = 0;                                // 8
};

class CZkPropertyValue final : public CZkDispatch<IZkPropertyValue> {
public:
    static CZkPropertyValue* create();

    HRESULT get_Value(VARIANT* value) override;
    // Writes to every object; the answer is the first failure (S_OK when none), whose exception
    // texts the error object then carries.
    HRESULT put_Value(VARIANT value) override;
    HRESULT get_Info(IZkPropertyInfo** info) override;
    HRESULT put_Info(IZkPropertyInfo* info) override;
    HRESULT get_Mixed(LONG* mixed) override;
    HRESULT GetPredefinedStrings(IZkEnum** strings) override;
    HRESULT GetErrorInfo(IZkErrorInfo** error) override;
    HRESULT ShowPropertyPage(HWND owner) override;
    bool HasPropertyPage();

    // The objects of the owning collection (not counted); null detaches the value.
    void setObjects(IDispatch* const* objects, int count)
    {
        m_objects = objects;
        m_count = objects ? count : 0;
    }
    CZkPropertyInfo* info() const { return m_info; }
    const VARIANT& cachedValue() const { return m_cached; }

private:
    CZkPropertyValue();
    ~CZkPropertyValue() override;
    void keepError();

    LONG m_mixed = 0;
    CZkPropertyInfo* m_info = nullptr;
    VARIANT m_cached;
    ZkPropertyAccessor m_accessor;
    IDispatch* const* m_objects = nullptr;
    int m_count = 0;
    // The texts of the failure the last read or write answered.
    BSTR m_errorSource = nullptr;
    BSTR m_errorDescription = nullptr;
};

class CZkPropertyValues final : public CZkDispatch<IZkPropertyValues> {
public:
    static CZkPropertyValues* create();

    HRESULT get_Count(SHORT* count) override;
    HRESULT Item(VARIANT index, IZkPropertyValue** value) override;
    HRESULT Add(IZkPropertyValue** value) override;
    HRESULT Remove(VARIANT index) override;
    // Null entries of the objects are passed over.
    HRESULT Init(IDispatch** objects, SHORT count, CZkTypeInfo* list) override;
    HRESULT Clear() override;
    HRESULT Advise(IPropertyNotifySink* sink) override;
    HRESULT Unadvise() override;

    int count() const { return m_values.count(); }
    CZkPropertyValue* at(int index) const { return m_values.at(index); }
    int objectCount() const { return int(m_objects.size()); }
    // The advise cookie of each object (0: not advised).
    const std::vector<DWORD>& cookies() const { return m_cookies; }

private:
    CZkPropertyValues();
    ~CZkPropertyValues() override;

    std::vector<IDispatch*> m_objects;
    std::vector<DWORD> m_cookies;
    ZkElements<CZkPropertyValue> m_values;
};

class CZkPropertyBrowser final : public CZkDispatch<IZkPropertyBrowser> {
public:
    static CZkPropertyBrowser* create();

    HRESULT SetObjects(IDispatch** objects, SHORT count, IPropertyNotifySink* sink) override;
    HRESULT get_Values(IZkPropertyValues** values) override;

    // The property list of the current selection (null when none) and the lists read so far.
    CZkTypeInfo* current() const { return m_current; }
    int cachedTypes() const { return m_cache.count(); }
    CZkEnums* enums() const { return m_enums; }
    CZkPropertyValues* values() const { return m_values; }

private:
    CZkPropertyBrowser();
    ~CZkPropertyBrowser() override;
    CZkTypeInfo* cached(const GUID& guid) const;
    void dropValues();

    CZkEnums* m_enums = nullptr;
    CZkTypeInfo* m_current = nullptr;
    ZkElements<CZkTypeInfo> m_cache;
    CZkPropertyValues* m_values = nullptr;
};

} // namespace sarvik2
