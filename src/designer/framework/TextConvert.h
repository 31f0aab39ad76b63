#pragma once

#include "designer/framework/Base.h"

#include <QByteArray>
#include <QString>

// "ANSI" text of the library: windows-1252 through the platform codec; a character outside it
// becomes "?". It is kept for the stored single-byte formats and the resources. Objects keep their
// text as UTF-16, and the light tools theirs as UTF-8 (toToolText).
namespace sarvik2 {

QByteArray toAnsi(QStringView text);
// Whether windows-1252 holds every character of the text, so that toAnsi writes no "?".
bool fitsAnsi(QStringView text);
QByteArray toAnsi(const OLECHAR* text);  // null gives an empty result
QString fromAnsi(const char* text);      // null gives a null QString
QString fromAnsi(const char* text, qsizetype length);

// The texts the light tools hold (ILightTool::SetText and GetText, FString): UTF-8, so that a
// person's text or a font name passes between the controls, properties and objects whole.
QByteArray toToolText(QStringView text);
QString fromToolText(const char* text); // null gives a null QString

// The conversion buffer of one call, in either direction: short results stay inside the object,
// longer ones go to the heap; either way it is sized from the result.
class FTextConvert {
public:
    explicit FTextConvert(const char* ansi);
    explicit FTextConvert(const OLECHAR* wide);
    FTextConvert(const FTextConvert&) = delete;
    FTextConvert& operator=(const FTextConvert&) = delete;
    ~FTextConvert();

    // The converted text, zero-terminated; null when the source was null.
    const OLECHAR* Wide() const { return m_wide; }
    const char* Ansi() const { return m_ansi; }

private:
    static constexpr std::size_t kInline = 120;
    alignas(OLECHAR) char m_inline[kInline] = {};
    char* m_heap = nullptr;
    const OLECHAR* m_wide = nullptr;
    const char* m_ansi = nullptr;
    char* buffer(std::size_t bytes);
};

} // namespace sarvik2
