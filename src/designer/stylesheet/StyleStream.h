#pragma once

// The binary form of styles: the little-endian fields, texts, cells and group records that the
// style sheet, its rules and their declarations write. The report engine reads the same bytes.

#include "designer/framework/StreamRecord.h"
#include "platform/com/BStr.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace com {
class IStream;
}

namespace sarvik2 {

class StyleDeclaration;
class StyleValue;

// Every damaged style stream fails with this one code (the Windows "The data is invalid",
// 0x8007000D): a record cut short, a count that promises more than follows, a 16-bit text of odd
// length, negative length or without its final zero, an 8-bit text without its terminating zero,
// an unknown value kind. A failing stream call keeps its own code.
inline constexpr HRESULT E_STYLE_STREAM = HRESULT_FROM_WIN32(13);

// A value's text holds a character that the stream's 8-bit texts (windows-1252) cannot hold: the
// stream is not written rather than keep a "?" in its place (the Windows "No mapping for the
// Unicode character exists in the target multi-byte code page", 0x80070459).
inline constexpr HRESULT E_STYLE_TEXT_UNMAPPABLE = HRESULT_FROM_WIN32(1113);

// A 16-bit text count is read signed: a text takes at most this many bytes, its zero included.
inline constexpr int kMaxText16Bytes = 32767;
// Whether the text (null: none) fits its 16-bit count.
bool FitsText16(BSTR text);

// Collects what is written and hands it to the stream in large pieces. After the first failing
// write nothing more goes out and flush() returns that failure.
class StyleStreamWriter {
public:
    explicit StyleStreamWriter(com::IStream* stream) : m_stream(stream) {}
    StyleStreamWriter(const StyleStreamWriter&) = delete;
    StyleStreamWriter& operator=(const StyleStreamWriter&) = delete;

    void put16(std::uint16_t value);
    void put32(std::uint32_t value);
    // Count 0 for no text; otherwise 2 × (characters + 1) bytes of UTF-16LE with the final zero.
    void putText16(BSTR text);
    // Count 0 for the empty text; otherwise the windows-1252 bytes and a terminating zero. A text
    // that windows-1252 cannot hold fails the writer with E_STYLE_TEXT_UNMAPPABLE.
    void putText8(const QString& text);
    void putCell(const StyleValue& cell);
    HRESULT flush();

private:
    void spill();

    com::IStream* m_stream;
    QByteArray m_buffer;
    HRESULT m_hr = S_OK;
};

// Reads style records; a short read becomes E_STYLE_STREAM. Unless done() is called the stream
// goes back to where the reader began, so a refused load leaves the stream as it was.
class StyleStreamReader {
public:
    explicit StyleStreamReader(com::IStream* stream) : m_record(stream) {}

    HRESULT read16(std::int16_t* value);
    HRESULT read32(std::int32_t* value);
    // A new text into *text (which must be empty); count 0 gives no text (null).
    HRESULT readText16(BSTR* text);
    HRESULT readText8(QString* text);
    HRESULT readCell(StyleValue* cell);
    void done() { m_record.done(); }

private:
    RecordReader m_record;
};

// The fifteen group records of a declaration. A read fills a new declaration, whose groups are
// created as their presence words say and whose order list receives each property read as set.
HRESULT WriteDeclaration(const StyleDeclaration& declaration, StyleStreamWriter& out);
HRESULT ReadDeclaration(StyleDeclaration& declaration, StyleStreamReader& in);

} // namespace sarvik2
