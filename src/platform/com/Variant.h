#pragma once

#include "platform/com/BStr.h"

// VARIANT: a typed value (the VT_ kinds below) with the Windows field names, so that code reads
// `v.vt`, `v.lVal`, `v.bstrVal`, `v.pdispVal`. `Variant` owns what it holds: it clears itself when
// destroyed and copies deeply (VariantCopy); VariantClear and friends work on it as in Windows.
// VT_DISPATCH and VT_UNKNOWN share one pointer: IDispatch derives from IUnknown alone, so both
// fields name the same object and the counts go through `punkVal`. By-reference kinds point into
// storage the variant does not own. VT_ARRAY holds a one-dimensional SAFEARRAY.
namespace com {

class IDispatch;
class Variant;
struct SAFEARRAY;

using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
using SCODE = LONG;
using FLOAT = float;
using DOUBLE = double;
using CHAR = char;
// Days since 30 December 1899; the fraction is the time of day.
using DATE = double;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_PTR = 26,
    VT_SAFEARRAY = 27,
    VT_CARRAY = 28,
    VT_USERDEFINED = 29,
    VT_LPSTR = 30,
    VT_LPWSTR = 31,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

// Flags of VariantChangeType.
inline constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
inline constexpr USHORT VARIANT_ALPHABOOL = 0x02;
inline constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
inline constexpr USHORT VARIANT_LOCALBOOL = 0x10;

// Currency: a 64-bit count of 1/10000.
union CY {
    struct {
        ULONG Lo;
        LONG Hi;
    } s;
    LONGLONG int64;
};

// A 96-bit whole number scaled down by 10^scale (0 to 28); sign 0x80 is negative.
struct DECIMAL {
    USHORT wReserved;
    BYTE scale;
    BYTE sign;
    ULONG Hi32;
    ULONGLONG Lo64;
};
inline constexpr BYTE DECIMAL_NEG = 0x80;

class Variant {
public:
    Variant() : llVal(0) {}
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    // Values of one kind; the object ones take a reference of their own, the text is copied.
    static Variant fromI2(SHORT v);
    static Variant fromI4(LONG v);
    static Variant fromR4(float v);
    static Variant fromR8(double v);
    static Variant fromBool(bool v);
    static Variant fromText(const QString& text);
    static Variant fromUnknown(IUnknown* p);
    static Variant fromDispatch(IDispatch* p);

    VARTYPE vt = VT_EMPTY;
    WORD wReserved1 = 0;
    WORD wReserved2 = 0;
    WORD wReserved3 = 0;
    union {
        LONGLONG llVal;
        ULONGLONG ullVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        DECIMAL decVal;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        CY* pcyVal;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        Variant* pvarVal;
        DECIMAL* pdecVal;
        CHAR* pcVal;
        USHORT* puiVal;
        ULONG* pulVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
        void* byref;
    };
};
using VARIANT = Variant;
using VARIANTARG = Variant;

void VariantInit(Variant* v);
// Frees what the variant owns (text, object reference, array) and makes it VT_EMPTY.
HRESULT VariantClear(Variant* v);
HRESULT VariantCopy(Variant* dest, const Variant* src);
// Copies the value a by-reference variant points to (other variants as VariantCopy).
HRESULT VariantCopyInd(Variant* dest, const Variant* src);
// Converts src to the kind vt into dest (dest may be src). Numbers round half to even and report
// DISP_E_OVERFLOW outside the target's range; text is read and written in the invariant form
// ("." for decimals, dates as M/D/YYYY H:MM:SS); VT_BOOL becomes "-1"/"0", with
// VARIANT_ALPHABOOL "True"/"False". VT_NULL converts to nothing but itself and VT_EMPTY.
// An object converts only to the other object kind: reading its default value property is left
// to the IDispatch family, so without it (and always with VARIANT_NOVALUEPROP) the result is
// DISP_E_TYPEMISMATCH. On failure dest is left as it was.
HRESULT VariantChangeType(Variant* dest, const Variant* src, USHORT flags, VARTYPE vt);
HRESULT VariantChangeTypeEx(Variant* dest, const Variant* src, LCID lcid, USHORT flags, VARTYPE vt);

// Text comparison: VARCMP_LT, _EQ, _GT; a null text equals an empty one.
inline constexpr HRESULT VARCMP_LT = 0;
inline constexpr HRESULT VARCMP_EQ = 1;
inline constexpr HRESULT VARCMP_GT = 2;
inline constexpr HRESULT VARCMP_NULL = 3;
inline constexpr ULONG NORM_IGNORECASE = 0x00000001;
HRESULT VarBstrCmp(BSTR left, BSTR right, LCID lcid, ULONG flags);

// One-dimensional arrays of one element kind (VT_VARIANT, VT_BSTR, VT_DISPATCH, VT_UNKNOWN, the
// numbers). Elements go in and out as the element kind's C type; text and objects are copied.
struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);
UINT SafeArrayGetDim(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value);

} // namespace com
