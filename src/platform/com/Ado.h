#pragma once

#include "platform/com/Dispatch.h"

// The few members of the ADO record set that the designer reads: its field collection, the
// collection's count and items, and a field's name. Each method stands for the function at the
// position beside it (counted from QueryInterface = 0).
namespace com {

class ADOField : public IDispatch {
public:
    virtual HRESULT get_Name(BSTR* name) = 0; // 11
};

class ADOFields : public IDispatch {
public:
    virtual HRESULT get_Count(LONG* count) = 0; // 7
    // An item by its 0-based index (VT_I4) or its name (VT_BSTR).
    virtual HRESULT get_Item(VARIANT index, ADOField** field) = 0; // 10
};

class ADORecordset : public IDispatch {
public:
    virtual HRESULT get_Fields(ADOFields** fields) = 0; // 21
};

} // namespace com
