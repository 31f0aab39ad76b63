#include "designer/pages/FontFamilyList.h"

#include "designer/controls/FontSource.h"
#include "platform/ui/Faces.h"

#include <QFontDatabase>

namespace sarvik2 {

namespace {

// Pitch as a font description carries it (fixed 1, variable 2); the family bits stay "don't care"
// because the font database does not say whether a face has serifs.
BYTE pitchAndFamilyOf(const QString& family)
{
    return QFontDatabase::isFixedPitch(ui::resolvedFamily(family)) ? 1 : 2;
}

} // namespace

HRESULT CFontFamilyList::Build(HDC dc, BYTE charSet, BOOL printer)
{
    (void)dc;
    Clear();
    // Printing goes through the system's print service with the screen's fonts: a printer has no
    // device fonts of its own, so its list stays empty.
    if (printer)
        return S_OK;
    for (const InstalledFace& face : fontsource::faces()) {
        if (face.type == FontType::Raster)
            continue;
        const DWORD flags = face.type == FontType::TrueType ? kFontFamilyTrueType : 0;
        const BYTE pitch = pitchAndFamilyOf(face.family);
        // Sizes are recorded only for a face that has fixed ones; a scalable face (TrueType or
        // not: Type 1 and CFF faces too) offers the standard sizes.
        for (const FontScript& script : fontsource::scriptsOf(face)) {
            if (script.charSet == MAC_CHARSET)
                continue;
            if (charSet != DEFAULT_CHARSET && script.charSet != charSet)
                continue;
            if (face.pixelSizes.isEmpty())
                add(face.family, script.name, script.charSet, pitch, flags, 0);
            for (int pixels : face.pixelSizes)
                add(face.family, script.name, script.charSet, pitch, flags, pixels);
        }
    }
    return S_OK;
}

void CFontFamilyList::add(const QString& face, const QString& script, BYTE charSet, BYTE pitchAndFamily,
                          DWORD typeFlags, int pixelHeight)
{
    const bool keepSize = !(typeFlags & kFontFamilyTrueType) && pixelHeight > 0;
    if (m_merge) {
        for (int i = 0; i < m_entries.GetSize(); ++i) {
            Entry* e = m_entries.PtrAt<Entry>(i);
            if (bstrToQString(e->faceName) == face) {
                // A size is recorded once, whichever scripts the face has it in.
                if (keepSize && e->sizes.Find(FPtrArray::Slot(pixelHeight)) < 0)
                    e->sizes.SetAtGrow(e->sizes.GetSize(), FPtrArray::Slot(pixelHeight));
                return;
            }
        }
    }
    auto* e = new Entry;
    e->faceName = bstrFromQString(face);
    e->scriptName = bstrFromQString(script);
    e->charSet = charSet;
    e->pitchAndFamily = pitchAndFamily;
    e->typeFlags = typeFlags;
    if (keepSize)
        e->sizes.SetAtGrow(0, FPtrArray::Slot(pixelHeight));
    if (FAILED(m_entries.SetAtGrow(m_entries.GetSize(), reinterpret_cast<FPtrArray::Slot>(e)))) {
        SysFreeString(e->faceName);
        SysFreeString(e->scriptName);
        delete e;
    }
}

BSTR CFontFamilyList::DisplayName(int index) const
{
    const Entry* e = EntryAt(index);
    if (!e)
        return nullptr;
    return SysAllocStringLen(e->faceName, SysStringLen(e->faceName));
}

void CFontFamilyList::Clear()
{
    for (int i = 0; i < m_entries.GetSize(); ++i) {
        Entry* e = m_entries.PtrAt<Entry>(i);
        SysFreeString(e->faceName);
        SysFreeString(e->scriptName);
        delete e;
    }
    m_entries.SetSize(0);
}

} // namespace sarvik2
