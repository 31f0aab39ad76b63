/*
 * Declares the interface through which a caller reads and edits one style sheet rule without
 * seeing the class that implements it. Properties come in pairs: the getter writes its result
 * through a pointer, the setter takes the new value, and both report the outcome as an HRESULT,
 * which a caller has to check before using the output. Beside these pairs stand the rule's whole
 * text, a link to another rule as its base, streaming, and access to a StyleDeclaration.
 */
#pragma once

// The typed view of one style of the style sheet: get and set methods for the properties the
// report designer edits, the whole text, the base style and persistence. A plain abstract class:
// no IUnknown, no reference count, callers never delete through it (the style sheet owns its rules).

#include "designer/framework/Base.h"
#include "platform/com/BStr.h"
#include "platform/com/Color.h"

namespace com {
class IStream;
}

namespace sarvik2 {

// Used below only as a pointer type, so a forward declaration is enough; code that works with the
// returned object needs its full definition.
class StyleDeclaration;

// The order of the declarations sets the layout of the virtual table. Inserting, removing or
// moving a method shifts the slots after it, so implementers and callers have to be rebuilt
// together.
class IStyleSheetRule {
public:
    virtual HRESULT GetBackgroundAttachment(LONG* value) = 0;
    virtual HRESULT SetBackgroundAttachment(LONG value) = 0;
    // Colours go in and come out as different types. An OLE_COLOR can stand for a system colour,
    // as 0x80000005 does for the window background, while a COLORREF is a plain RGB value, so a
    // caller should not count on reading back the number it set.
    virtual HRESULT GetBackgroundColor(COLORREF* value) = 0;
    virtual HRESULT SetBackgroundColor(OLE_COLOR value) = 0;
    // A LONG, unlike the colours around it. The pair takes up two virtual table slots, so dropping
    // it would move the methods that follow.
    virtual HRESULT GetColorReserved(LONG* value) = 0;
    virtual HRESULT SetColorReserved(LONG value) = 0;
    // By COM convention a BSTR handed out belongs to the caller, who frees it with SysFreeString,
    // and one passed in remains the caller's.
    virtual HRESULT GetBackgroundImage(BSTR* value) = 0;
    virtual HRESULT SetBackgroundImage(BSTR value) = 0;
    virtual HRESULT GetBackgroundXPosition(LONG* value) = 0;
    virtual HRESULT SetBackgroundXPosition(LONG value) = 0;
    virtual HRESULT GetBackgroundYPosition(LONG* value) = 0;
    virtual HRESULT SetBackgroundYPosition(LONG value) = 0;
    virtual HRESULT GetBorderTopColor(COLORREF* value) = 0;
    virtual HRESULT SetBorderTopColor(OLE_COLOR value) = 0;
    virtual HRESULT GetBorderRightColor(COLORREF* value) = 0;
    virtual HRESULT SetBorderRightColor(OLE_COLOR value) = 0;
    virtual HRESULT GetBorderBottomColor(COLORREF* value) = 0;
    virtual HRESULT SetBorderBottomColor(OLE_COLOR value) = 0;
    virtual HRESULT GetBorderLeftColor(COLORREF* value) = 0;
    virtual HRESULT SetBorderLeftColor(OLE_COLOR value) = 0;
    virtual HRESULT GetBorderTopStyle(LONG* value) = 0;
    virtual HRESULT SetBorderTopStyle(LONG value) = 0;
    virtual HRESULT GetBorderRightStyle(LONG* value) = 0;
    virtual HRESULT SetBorderRightStyle(LONG value) = 0;
    virtual HRESULT GetBorderBottomStyle(LONG* value) = 0;
    virtual HRESULT SetBorderBottomStyle(LONG value) = 0;
    virtual HRESULT GetBorderLeftStyle(LONG* value) = 0;
    virtual HRESULT SetBorderLeftStyle(LONG value) = 0;
    // Border widths are whole numbers, unlike the float margins and paddings: passing 1.5 here
    // converts silently to 1.
    virtual HRESULT GetBorderTopWidth(SHORT* value) = 0;
    virtual HRESULT SetBorderTopWidth(SHORT value) = 0;
    virtual HRESULT GetBorderRightWidth(SHORT* value) = 0;
    virtual HRESULT SetBorderRightWidth(SHORT value) = 0;
    virtual HRESULT GetBorderBottomWidth(SHORT* value) = 0;
    virtual HRESULT SetBorderBottomWidth(SHORT value) = 0;
    virtual HRESULT GetBorderLeftWidth(SHORT* value) = 0;
    virtual HRESULT SetBorderLeftWidth(SHORT value) = 0;
    virtual HRESULT GetColor(COLORREF* value) = 0;
    virtual HRESULT SetColor(OLE_COLOR value) = 0;
    virtual HRESULT GetFontFamily(BSTR* value) = 0;
    virtual HRESULT SetFontFamily(BSTR value) = 0;
    virtual HRESULT GetFontVariant(LONG* value) = 0;
    virtual HRESULT SetFontVariant(LONG value) = 0;
    virtual HRESULT GetFontWeight(LONG* value) = 0;
    virtual HRESULT SetFontWeight(LONG value) = 0;
    virtual HRESULT GetFontStyle(LONG* value) = 0;
    virtual HRESULT SetFontStyle(LONG value) = 0;
    virtual HRESULT GetFontStretch(LONG* value) = 0;
    virtual HRESULT SetFontStretch(LONG value) = 0;
    virtual HRESULT GetFontSize(float* value) = 0;
    virtual HRESULT SetFontSize(float value) = 0;
    virtual HRESULT GetMarginTop(float* value) = 0;
    virtual HRESULT SetMarginTop(float value) = 0;
    virtual HRESULT GetMarginRight(float* value) = 0;
    virtual HRESULT SetMarginRight(float value) = 0;
    virtual HRESULT GetMarginBottom(float* value) = 0;
    virtual HRESULT SetMarginBottom(float value) = 0;
    virtual HRESULT GetMarginLeft(float* value) = 0;
    virtual HRESULT SetMarginLeft(float value) = 0;
    virtual HRESULT GetPaddingTop(float* value) = 0;
    virtual HRESULT SetPaddingTop(float value) = 0;
    virtual HRESULT GetPaddingRight(float* value) = 0;
    virtual HRESULT SetPaddingRight(float value) = 0;
    virtual HRESULT GetPaddingBottom(float* value) = 0;
    virtual HRESULT SetPaddingBottom(float value) = 0;
    virtual HRESULT GetPaddingLeft(float* value) = 0;
    virtual HRESULT SetPaddingLeft(float value) = 0;
    virtual HRESULT GetTextAlign(LONG* value) = 0;
    virtual HRESULT SetTextAlign(LONG value) = 0;
    virtual HRESULT GetTextDecoration(LONG* value) = 0;
    virtual HRESULT SetTextDecoration(LONG value) = 0;
    virtual HRESULT GetTextIndent(float* value) = 0;
    virtual HRESULT SetTextIndent(float value) = 0;
    virtual HRESULT GetTextTransform(LONG* value) = 0;
    virtual HRESULT SetTextTransform(LONG value) = 0;
    virtual HRESULT GetVerticalAlign(LONG* value) = 0;
    virtual HRESULT SetVerticalAlign(LONG value) = 0;
    virtual HRESULT GetVisibility(LONG* value) = 0;
    virtual HRESULT SetVisibility(LONG value) = 0;
    virtual HRESULT GetWhiteSpace(LONG* value) = 0;
    virtual HRESULT SetWhiteSpace(LONG value) = 0;
    virtual HRESULT GetCanGrow(SHORT* value) = 0;
    virtual HRESULT SetCanGrow(SHORT value) = 0;
    virtual HRESULT GetCanShrink(SHORT* value) = 0;
    virtual HRESULT SetCanShrink(SHORT value) = 0;
    virtual HRESULT GetCharSet(BSTR* value) = 0;
    virtual HRESULT SetCharSet(BSTR value) = 0;
    virtual HRESULT GetLineColor(COLORREF* value) = 0;
    virtual HRESULT SetLineColor(OLE_COLOR value) = 0;
    virtual HRESULT GetLineWeight(SHORT* value) = 0;
    virtual HRESULT SetLineWeight(SHORT value) = 0;
    virtual HRESULT GetLineStyle(LONG* value) = 0;
    virtual HRESULT SetLineStyle(LONG value) = 0;
    virtual HRESULT GetMultiLine(SHORT* value) = 0;
    virtual HRESULT SetMultiLine(SHORT value) = 0;
    virtual HRESULT GetStyleText(BSTR* value) = 0;
    virtual HRESULT SetStyleText(BSTR value) = 0;
    // The base is itself a rule without a reference count, so the pointer is not to be released
    // and holding it does not keep the rule alive.
    virtual HRESULT GetBase(IStyleSheetRule** base) = 0;
    virtual HRESULT SetBase(IStyleSheetRule* base) = 0;
    virtual HRESULT Persist(com::IStream* stream, SHORT mode) = 0;
    virtual HRESULT GetDeclaration(StyleDeclaration** declaration) = 0;

protected:
    // Protected and not virtual: deleting through an interface pointer does not compile, and an
    // implementing class is destroyed through its own type.
    ~IStyleSheetRule() = default;
};

} // namespace sarvik2
