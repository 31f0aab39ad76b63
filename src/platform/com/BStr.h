#pragma once

#include "platform/com/Com.h"

#include <QString>

// BSTR: UTF-16 text on the heap, its byte length kept in the four bytes before the first
// character and a 16-bit zero after the last. A null BSTR is no text, which is not the same as an
// allocated empty text (both have length 0). `BStr` owns one BSTR and frees it.
namespace com {

using BSTR = OLECHAR*;

// Each returns null when the memory cannot be had. A null text gives an allocated empty BSTR for
// SysAllocString, as in Windows; SysAllocStringLen with a null text leaves the characters zero.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);
// Frees *text and replaces it with a copy of the new text; FALSE (and *text unchanged) when out
// of memory.
BOOL SysReAllocString(BSTR* text, const OLECHAR* newText);

// A null QString gives a null BSTR, an empty one an allocated empty BSTR.
BSTR bstrFromQString(const QString& text);
QString bstrToQString(BSTR text);
// Length of a zero-terminated UTF-16 text (0 for null).
std::size_t olestrlen(const OLECHAR* text);

class BStr {
public:
    BStr() = default;
    explicit BStr(const QString& text) : m_b(bstrFromQString(text)) {}
    explicit BStr(const OLECHAR* text) : m_b(text ? SysAllocString(text) : nullptr) {}
    BStr(const BStr& o) : m_b(o.m_b ? SysAllocStringLen(o.m_b, SysStringLen(o.m_b)) : nullptr) {}
    BStr(BStr&& o) noexcept : m_b(std::exchange(o.m_b, nullptr)) {}
    ~BStr() { SysFreeString(m_b); }
    BStr& operator=(BStr o) noexcept
    {
        std::swap(m_b, o.m_b);
        return *this;
    }
    static BStr attach(BSTR b)
    {
        BStr s;
        s.m_b = b;
        return s;
    }
    BSTR detach() { return std::exchange(m_b, nullptr); }
    BSTR get() const { return m_b; }
    // The slot of an out parameter; what was held is freed first.
    BSTR* operator&()
    {
        SysFreeString(std::exchange(m_b, nullptr));
        return &m_b;
    }
    bool isNull() const { return m_b == nullptr; }
    UINT length() const { return SysStringLen(m_b); }
    QString toQString() const { return bstrToQString(m_b); }

private:
    BSTR m_b = nullptr;
};

} // namespace com
