#pragma once

#include "designer/framework/Base.h"
#include "platform/com/Variant.h"

namespace com {
class IStream;
}

namespace sarvik2 {

// The text record of a BSTR: a 16-bit byte count (0 for a null or empty text, else 2 × length + 2),
// the UTF-16 text and its 16-bit terminator. Saving refuses, before writing a byte, a text too long
// for the count; loading refuses an odd count or a count of 1, and leaves *text null on any failure.
HRESULT PersistBSTR(IStream* stream, BSTR* text, BOOL save);

// A VARIANT that writes itself into a stream and reads itself back: the 16-bit type, then the
// value (fixed-size kinds as their bytes, objects as their class id and data, everything else as
// its text record). An object read back can only be the null object: no class is made from a
// stream. After a failed read the variant is VT_EMPTY and the stream where the record began.
class FVariant : public Variant {
public:
    FVariant() = default;
    FVariant(const Variant& v) : Variant(v) {}
    FVariant& operator=(const Variant& v)
    {
        Variant::operator=(v);
        return *this;
    }

    HRESULT WriteToStream(IStream* stream) const;
    HRESULT ReadFromStream(IStream* stream);
    // The size the image-list stream records ahead of a variant.
    HRESULT GetSizeMax(ULONG* size) const;
    BOOL IsEqual(const Variant& other) const;
};

} // namespace sarvik2
