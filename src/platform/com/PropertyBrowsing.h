#pragma once

#include "platform/com/Dispatch.h"

// What a property browser asks of the objects it shows, besides IDispatch: the selection it is
// given (ISelectionContainer), their property pages (ISpecifyPropertyPages), per-property help
// (IPerPropertyBrowsing: display strings, predefined strings and values, the page of a property),
// categories (ICategorizeProperties) and the type information of their class (IProvideClassInfo).
namespace com {

inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

inline constexpr IID IID_ISelectionContainer = makeGuid(0x6D5140C6, 0x7436, 0x11CE, 0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA);
inline constexpr IID IID_ISpecifyPropertyPages = makeGuid(0xB196B28B, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
inline constexpr IID IID_IPerPropertyBrowsing = makeGuid(0x376BD3AA, 0x3845, 0x101B, 0x84, 0xED, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13);
inline constexpr IID IID_ICategorizeProperties = makeGuid(0x4D07FC10, 0xF931, 0x11CE, 0xB0, 0x01, 0x00, 0xAA, 0x00, 0x68, 0x84, 0xE5);

// Counted arrays handed out in task memory (CoTaskMemAlloc); the receiver frees the array and,
// for texts, every text.
struct CAUUID {
    ULONG cElems = 0;
    GUID* pElems = nullptr;
};
struct CALPOLESTR {
    ULONG cElems = 0;
    LPOLESTR* pElems = nullptr;
};
struct CADWORD {
    ULONG cElems = 0;
    DWORD* pElems = nullptr;
};

// A text in task memory (CoTaskMemAlloc), zero-terminated; null when out of memory.
LPOLESTR taskString(const QString& text);

inline constexpr DWORD GETOBJS_ALL = 1;
inline constexpr DWORD GETOBJS_SELECTED = 2;
inline constexpr DWORD SELOBJS_ACTIVATE_WINDOW = 1;

// Slots: IUnknown, CountObjects, GetObjects, SelectObjects.
class ISelectionContainer : public IUnknown {
public:
    virtual HRESULT CountObjects(DWORD dwFlags, ULONG* pc) = 0;
    virtual HRESULT GetObjects(DWORD dwFlags, ULONG cObjects, IUnknown** apUnkObjects) = 0;
    virtual HRESULT SelectObjects(ULONG cSelect, IUnknown** apUnkSelect, DWORD dwFlags) = 0;
};

// Slots: IUnknown, GetPages.
class ISpecifyPropertyPages : public IUnknown {
public:
    virtual HRESULT GetPages(CAUUID* pPages) = 0;
};

// MapPropertyToPage: no page edits that property.
inline constexpr HRESULT PERPROP_E_NOPAGEAVAILABLE = MAKE_HRESULT(0x80040200u);

// Slots: IUnknown, GetDisplayString, MapPropertyToPage, GetPredefinedStrings, GetPredefinedValue.
class IPerPropertyBrowsing : public IUnknown {
public:
    virtual HRESULT GetDisplayString(DISPID dispID, BSTR* pBstr) = 0;
    virtual HRESULT MapPropertyToPage(DISPID dispID, CLSID* pClsid) = 0;
    // Both outputs may be null: then the answer only says whether there are strings.
    virtual HRESULT GetPredefinedStrings(DISPID dispID, CALPOLESTR* pCaStringsOut, CADWORD* pCaCookiesOut) = 0;
    virtual HRESULT GetPredefinedValue(DISPID dispID, DWORD dwCookie, VARIANT* pVarOut) = 0;
};

using PROPCAT = INT;
inline constexpr PROPCAT PROPCAT_Nil = -1;
inline constexpr PROPCAT PROPCAT_Misc = -2;
inline constexpr PROPCAT PROPCAT_Font = -3;
inline constexpr PROPCAT PROPCAT_Position = -4;
inline constexpr PROPCAT PROPCAT_Appearance = -5;
inline constexpr PROPCAT PROPCAT_Behavior = -6;
inline constexpr PROPCAT PROPCAT_Data = -7;
inline constexpr PROPCAT PROPCAT_List = -8;
inline constexpr PROPCAT PROPCAT_Text = -9;
inline constexpr PROPCAT PROPCAT_Scale = -10;
inline constexpr PROPCAT PROPCAT_DDE = -11;

// Slots: IUnknown, MapPropertyToCategory, GetCategoryName.
class ICategorizeProperties : public IUnknown {
public:
    virtual HRESULT MapPropertyToCategory(DISPID dispID, PROPCAT* pPropCat) = 0;
    virtual HRESULT GetCategoryName(PROPCAT propcat, LCID lcid, BSTR* pBstrName) = 0;
};

// Slots: IUnknown, GetClassInfo.
class IProvideClassInfo : public IUnknown {
public:
    virtual HRESULT GetClassInfo(ITypeInfo** ppTI) = 0;
};

} // namespace com
