#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

class QString;

// Our small stand-in for COM, shared by the designer library, the toolbar control and their host.
//
// Everything lives in namespace `com` under the Windows names (HRESULT, S_OK, IUnknown, GUID,
// BSTR, VARIANT ...), so that code written against the Windows contract reads as written: the
// designer side opens the namespace once (`using namespace com;` inside its own namespace); the
// rest of the program never sees these names. Interfaces are abstract classes whose virtual
// functions come in the Windows slot order; reference counts are plain counters (one apartment).
// One header per family: Com.h (types, HRESULT, GUID, IUnknown, ComPtr, the counted objects),
// BStr.h, Variant.h, Stream.h, Interfaces.h (enumerator, class factory, error info), Color.h, Handles.h.
namespace com {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using ULONG = std::uint32_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using BOOL = std::int32_t;
using LCID = std::uint32_t;
using HRESULT = std::int32_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
inline constexpr BOOL FALSE = 0;
#endif

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr HRESULT MAKE_HRESULT(std::uint32_t code) { return static_cast<HRESULT>(code); }
// A Win32 error code as an HRESULT (0x8007xxxx); 0 stays S_OK.
constexpr HRESULT HRESULT_FROM_WIN32(std::uint32_t error)
{
    return error == 0 ? 0 : static_cast<HRESULT>((error & 0xFFFFu) | 0x80070000u);
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MAKE_HRESULT(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MAKE_HRESULT(0x80004002u);
inline constexpr HRESULT E_POINTER = MAKE_HRESULT(0x80004003u);
inline constexpr HRESULT E_ABORT = MAKE_HRESULT(0x80004004u);
inline constexpr HRESULT E_FAIL = MAKE_HRESULT(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = MAKE_HRESULT(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = MAKE_HRESULT(0x80070005u);
inline constexpr HRESULT E_HANDLE = MAKE_HRESULT(0x80070006u);
inline constexpr HRESULT E_OUTOFMEMORY = MAKE_HRESULT(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MAKE_HRESULT(0x80070057u);
inline constexpr HRESULT STG_E_INVALIDFUNCTION = MAKE_HRESULT(0x80030001u);
inline constexpr HRESULT STG_E_READFAULT = MAKE_HRESULT(0x8003001Eu);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MAKE_HRESULT(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MAKE_HRESULT(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MAKE_HRESULT(0x80040154u);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = MAKE_HRESULT(0x80040200u);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = MAKE_HRESULT(0x80040201u);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = MAKE_HRESULT(0x80040202u);
inline constexpr HRESULT SELFREG_E_TYPELIB = MAKE_HRESULT(0x80040200u);
inline constexpr HRESULT SELFREG_E_CLASS = MAKE_HRESULT(0x80040201u);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MAKE_HRESULT(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MAKE_HRESULT(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MAKE_HRESULT(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MAKE_HRESULT(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MAKE_HRESULT(0x80020006u);
inline constexpr HRESULT DISP_E_NONAMEDARGS = MAKE_HRESULT(0x80020007u);
inline constexpr HRESULT DISP_E_BADVARTYPE = MAKE_HRESULT(0x80020008u);
inline constexpr HRESULT DISP_E_EXCEPTION = MAKE_HRESULT(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = MAKE_HRESULT(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = MAKE_HRESULT(0x8002000Bu);
inline constexpr HRESULT DISP_E_UNKNOWNLCID = MAKE_HRESULT(0x8002000Cu);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = MAKE_HRESULT(0x8002000Du);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MAKE_HRESULT(0x8002000Eu);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = MAKE_HRESULT(0x8002000Fu);
inline constexpr HRESULT DISP_E_BADCALLEE = MAKE_HRESULT(0x80020010u);
inline constexpr HRESULT DISP_E_NOTACOLLECTION = MAKE_HRESULT(0x80020011u);
inline constexpr HRESULT DISP_E_DIVBYZERO = MAKE_HRESULT(0x80020012u);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = MAKE_HRESULT(0x8002801Du);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MAKE_HRESULT(0x8002802Bu);
// The library's own codes: image-list file and stream, TrueType character map.
inline constexpr HRESULT E_IMAGELIST_FILE = MAKE_HRESULT(0x800A07D0u);
inline constexpr HRESULT E_IMAGELIST_STREAM = MAKE_HRESULT(0x800A07D1u);
inline constexpr HRESULT E_TRUETYPE_CMAP = MAKE_HRESULT(0x800A1194u);

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend bool operator==(const GUID& a, const GUID& b);
    friend bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

// A GUID from its registry text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, any
// letter case); false and a null GUID for any other text.
bool guidFromString(const QString& text, GUID* guid);
// The registry text in upper case with braces.
QString guidToString(const GUID& guid);
// A compile-time GUID from its parts.
constexpr GUID makeGuid(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3, std::uint8_t b0, std::uint8_t b1,
                        std::uint8_t b2, std::uint8_t b3, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6,
                        std::uint8_t b7)
{
    return GUID{d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}};
}

// The standard ids (the well-known values). The library's own class and interface ids belong to
// the code of the classes that carry them.
inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};
inline constexpr CLSID CLSID_NULL{};
inline constexpr IID IID_IUnknown = makeGuid(0x00000000, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46);
inline constexpr IID IID_IClassFactory = makeGuid(0x00000001, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46);
inline constexpr IID IID_IStream = makeGuid(0x0000000C, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46);
inline constexpr IID IID_ISequentialStream = makeGuid(0x0C733A30, 0x2A1C, 0x11CE, 0xAD, 0xE5, 0, 0xAA, 0, 0x44, 0x77, 0x3D);
inline constexpr IID IID_IPersist = makeGuid(0x0000010C, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46);
inline constexpr IID IID_IPersistStream = makeGuid(0x00000109, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46);
inline constexpr IID IID_IOleObject = makeGuid(0x00000112, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46);
inline constexpr IID IID_IOleClientSite = makeGuid(0x00000118, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46);
inline constexpr IID IID_IParseDisplayName = makeGuid(0x0000011A, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46);
inline constexpr IID IID_IDispatch = makeGuid(0x00020400, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46);
inline constexpr IID IID_IEnumVARIANT = makeGuid(0x00020404, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46);
inline constexpr IID IID_ITypeInfo = makeGuid(0x00020401, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46);
inline constexpr IID IID_ITypeLib = makeGuid(0x00020402, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46);
inline constexpr IID IID_IErrorInfo = makeGuid(0x1CF2B120, 0x547D, 0x101B, 0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19);
inline constexpr IID IID_ISupportErrorInfo = makeGuid(0xDF0B3D60, 0x548F, 0x101B, 0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19);
inline constexpr IID IID_IConnectionPointContainer = makeGuid(0xB196B284, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
inline constexpr IID IID_IConnectionPoint = makeGuid(0xB196B286, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
inline constexpr IID IID_IPropertyNotifySink = makeGuid(0x9BFBBC02, 0xEFF1, 0x101A, 0x84, 0xED, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
inline constexpr IID IID_IProvideClassInfo = makeGuid(0xB196B283, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
inline constexpr IID IID_IPropertyPage = makeGuid(0xB196B28D, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
inline constexpr IID IID_IPropertyPageSite = makeGuid(0xB196B28C, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
inline constexpr IID IID_IFont = makeGuid(0xBEF6E002, 0xA874, 0x101A, 0x8B, 0xBA, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB);
inline constexpr IID IID_IFontDisp = makeGuid(0xBEF6E003, 0xA874, 0x101A, 0x8B, 0xBA, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB);
inline constexpr IID IID_IPicture = makeGuid(0x7BF80980, 0xBF32, 0x101A, 0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB);
inline constexpr IID IID_IPictureDisp = makeGuid(0x7BF80981, 0xBF32, 0x101A, 0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB);

// The root of every interface. Slots: QueryInterface, AddRef, Release.
class IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Objects die through Release, never through delete on an interface.
    virtual ~IUnknown() = default;
};

// Holds one reference; null is allowed. `attach` takes over a reference the caller owns,
// `operator&` hands out the slot of an out parameter (releasing what was held).
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(T* p) : m_p(p) { if (m_p) m_p->AddRef(); }
    ComPtr(const ComPtr& o) : ComPtr(o.m_p) {}
    ComPtr(ComPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ~ComPtr() { reset(); }
    ComPtr& operator=(const ComPtr& o)
    {
        ComPtr(o).swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& o) noexcept
    {
        ComPtr(std::move(o)).swap(*this);
        return *this;
    }
    ComPtr& operator=(T* p)
    {
        ComPtr(p).swap(*this);
        return *this;
    }
    static ComPtr attach(T* p)
    {
        ComPtr c;
        c.m_p = p;
        return c;
    }
    T* detach() { return std::exchange(m_p, nullptr); }
    void reset()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    void swap(ComPtr& o) noexcept { std::swap(m_p, o.m_p); }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    T** operator&()
    {
        reset();
        return &m_p;
    }
    // QueryInterface for another interface of the same object, into an out slot (`&other`).
    template <class U>
    HRESULT queryTo(REFIID riid, U** out) const
    {
        *out = nullptr;
        if (!m_p)
            return E_POINTER;
        return m_p->QueryInterface(riid, reinterpret_cast<void**>(out));
    }

private:
    T* m_p = nullptr;
};

// The plain reference count of an object that derives from `Base` (an interface, or a class that
// fills some of an interface's slots): it starts at the creator's reference (one, unless the
// object's creating function adds that reference itself) and the last Release deletes the object.
// Base's constructors pass through; nothing is added to Base's slots.
template <class Base>
class ComCounted : public Base {
public:
    using Base::Base;
    ComCounted() = default;

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    ULONG refCount() const { return m_refs; }

protected:
    // For an object whose creating function adds the creator's reference itself.
    struct CountFromZero {};
    explicit ComCounted(CountFromZero)
        : m_refs(0)
    {
    }
    ~ComCounted() override = default;

private:
    ULONG m_refs = 1;
};

// QueryInterface of an object that shows one interface: `self`, with a reference, for IUnknown and
// wherever `known` says yes; E_NOINTERFACE and a null pointer for anything else.
template <class Interface>
HRESULT queryOneInterface(Interface* self, REFIID riid, bool known, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || known) {
        *ppv = self;
        self->AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// A counted object that shows one interface, which QueryInterface gives for IUnknown and for each
// of `Ids`: the interface's own id and those of the interfaces it derives from (IDispatch ...).
template <class Interface, const IID&... Ids>
class ComObject : public ComCounted<Interface> {
public:
    using ComCounted<Interface>::ComCounted;
    ComObject() = default;

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        return queryOneInterface(static_cast<Interface*>(this), riid, ((riid == Ids) || ...), ppv);
    }

protected:
    ~ComObject() override = default;
};

// Task memory (CoTaskMemAlloc), for text handed to callers that free it themselves.
void* CoTaskMemAlloc(std::size_t bytes);
void CoTaskMemFree(void* p);

} // namespace com
