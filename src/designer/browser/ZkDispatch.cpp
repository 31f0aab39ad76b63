/*
 * Finds elements of the browser's collections from an index variant and copies BSTR texts to
 * callers or into fields. A lookup asks for keys through a callback, so it knows nothing of the
 * elements.
 */
#include "designer/browser/ZkDispatch.h"

namespace sarvik2 {

ClassDescriptor makeZkDescriptor(const CLSID* clsid, const IID* iid, const char* name, const char* description)
{
    ClassDescriptor d{clsid, name, description, nullptr};
    d.typeInfo.iid = iid;
    return d;
}

namespace {

bool isPositionKind(VARTYPE vt)
{
    const VARTYPE base = vt & ~VT_BYREF;
    return (vt & VT_ARRAY) == 0 && (base == VT_I2 || base == VT_I4);
}

int position(const VARIANT& index, int count)
{
    VARIANT number;
    if (FAILED(VariantChangeType(&number, &index, 0, VT_I4)))
        return -1;
    // Outside the array nothing is found: the collections never read past their elements.
    return number.lVal >= 0 && number.lVal < count ? int(number.lVal) : -1;
}

} // namespace

int zkLookup(const VARIANT& index, int count, const std::function<BSTR(int)>& keyAt, bool retryAsNumber)
{
    // An integer index is settled here: 7 among 5 elements gives -1 and is never tried as the text
    // "7".
    if (isPositionKind(index.vt))
        return position(index, count);
    VARIANT text;
    if (index.vt == VT_BSTR)
        VariantCopy(&text, &index);
    else if (FAILED(VariantChangeType(&text, &index, 0, VT_BSTR)))
        return -1;
    const UINT length = SysStringLen(text.bstrVal);
    for (int i = 0; i < count; ++i) {
        const BSTR key = keyAt(i);
        // An element without a key is passed over here, but can still be selected by position.
        if (key && SysStringLen(key) == length
            && std::char_traits<OLECHAR>::compare(key, text.bstrVal ? text.bstrVal : u"", length) == 0)
            return i;
    }
    // If no key reads "2", that text becomes the number 2 and selects the third element, if there
    // is one.
    return retryAsNumber ? position(index, count) : -1;
}

HRESULT zkCopyOut(BSTR text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!text)
        return S_OK;
    *out = SysAllocStringLen(text, SysStringLen(text));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT zkStore(BSTR* field, BSTR text)
{
    BSTR copy = nullptr;
    // Copying before freeing keeps the old text when memory runs out, and lets `text` be the
    // field's own string.
    if (text && !(copy = SysAllocStringLen(text, SysStringLen(text))))
        return E_OUTOFMEMORY;
    SysFreeString(*field);
    *field = copy;
    return S_OK;
}

} // namespace sarvik2
