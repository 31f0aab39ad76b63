#pragma once

#include "designer/framework/Base.h"
#include "platform/com/BStr.h"

#include <cstdarg>

namespace com {
class IStream;
}

namespace sarvik2 {

// An owned, zero-terminated UTF-16 text; null means no text (which differs from an empty text).
class FWString {
public:
    FWString() = default;
    // Null or empty gives no text.
    explicit FWString(const OLECHAR* text);
    // The first `length` characters; null or 0 gives no text.
    FWString(const OLECHAR* text, int length);
    FWString(const FWString& other);
    FWString& operator=(const FWString& other);
    ~FWString();

    const OLECHAR* text() const { return m_text; }
    bool hasText() const { return m_text != nullptr; }
    int length() const;
    QString toQString() const;

    // A new BSTR copy, or null without text.
    BSTR AllocBSTR() const;
    void Replace(OLECHAR character, OLECHAR replacement);
    // The character, or 0xFFFF without text or past the end.
    OLECHAR CharAt(int index) const;
    // printf into ANSI (%s an ANSI text, %S a UTF-16 text, the numeric conversions), then to UTF-16;
    // the result replaces the text. False (and no text) when the format cannot be applied.
    bool FormatV(const char* format, va_list args);
    bool Format(const char* format, ...);
    void AppendChar(OLECHAR character);
    void Append(const OLECHAR* text);
    void AppendInt(int number);
    void AppendFloat(float number);
    // 0 empties: a text with characters becomes no text, no text or an empty text becomes an
    // allocated empty text. Above 0: room for that many characters, keeping what fits.
    void SetLength(int length);
    int ToInt(int* value) const;
    // Mode -1 saves, any other mode loads: a 32-bit byte count, then the text in ANSI with its
    // terminating zero (count 0 and nothing more for no text or an empty text).
    HRESULT Persist(com::IStream* stream, int mode);

private:
    bool assign(const OLECHAR* text, std::size_t length);
    bool assign(const QString& text);
    OLECHAR* m_text = nullptr;
};

} // namespace sarvik2
