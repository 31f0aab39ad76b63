#pragma once

#include "platform/com/Com.h"

// The designer library lives in namespace sarvik2 and sees the COM stand-in's names unqualified
// (HRESULT, S_OK, IUnknown, BSTR, VARIANT ...), as its code is written against that contract.
namespace sarvik2 {
using namespace com;
} // namespace sarvik2
