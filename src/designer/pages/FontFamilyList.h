#pragma once

#include "designer/framework/Base.h"
#include "designer/framework/FPtrArray.h"
#include "platform/com/BStr.h"
#include "platform/com/Handles.h"
#include "platform/com/LogFont.h"

namespace sarvik2 {

// Font type flags of a family entry.
inline constexpr DWORD kFontFamilyTrueType = 0x200;
inline constexpr DWORD kFontFamilyDevice = 0x500;

// The distinct face names of the fonts installed for the screen or a printer, for the font lists
// of the toolbar host and the Styles page.
class CFontFamilyList {
public:
    struct Entry {
        BSTR faceName = nullptr;
        BSTR scriptName = nullptr;
        BYTE charSet = 0;
        BYTE pitchAndFamily = 0;
        DWORD typeFlags = 0;
        FPtrArray sizes; // pixel heights, kept for faces that are not TrueType
    };

    CFontFamilyList() = default;
    CFontFamilyList(const CFontFamilyList&) = delete;
    CFontFamilyList& operator=(const CFontFamilyList&) = delete;
    ~CFontFamilyList() { Clear(); }

    // Empties the list and enumerates the screen's scalable faces (the given context is not used)
    // or a printer's device fonts; charSet DEFAULT_CHARSET takes every script.
    HRESULT Build(HDC dc, BYTE charSet, BOOL printer);
    int Count() const { return m_entries.GetSize(); }
    // A new BSTR with the entry's face name; null outside the list.
    BSTR DisplayName(int index) const;
    const Entry* EntryAt(int index) const { return m_entries.PtrAt<Entry>(index); }
    void Clear();

    // Callers set 1 after construction: one entry per face name.
    int m_merge = 0;

private:
    void add(const QString& face, const QString& script, BYTE charSet, BYTE pitchAndFamily, DWORD typeFlags,
             int pixelHeight);

    FPtrArray m_entries;
};

} // namespace sarvik2
