/*
 * Gives typed access to a set of formatting properties that can be chained from one style to
 * another. The public getters and setters differ mainly in value type, while the private helpers
 * address a property by a row number, so one small group of functions can serve many properties. A
 * lookup starts in the rule's own declaration and follows the base pointer when the cell there
 * gives no value. Walking that pointer ends only if the chain has no loop, which is what the cycle
 * test is for. Identity and stream loading stay private, open to the style sheet through
 * friendship.
 */
#pragma once

// One named style of a style sheet: its declaration, its identifier and the style it is based on,
// from which every property it does not set itself is taken.

#include "designer/stylesheet/IStyleSheetRule.h"
#include "designer/stylesheet/StyleDeclaration.h"

namespace sarvik2 {

// Named only as a friend or by reference below, so a forward declaration is enough and users of
// this header need not see the full types.
class CStyleSheet;
class StyleStreamReader;
class StyleStreamWriter;

class CStyleSheetRule final : public IStyleSheetRule {
public:
    CStyleSheetRule() = default;
    // Nothing here releases the base: the defaulted destructor just destroys the members, and a
    // raw pointer has no cleanup. Rules based on this one would be left with a dangling pointer
    // unless they are detached first or destroyed without being read again.
    ~CStyleSheetRule() = default;
    // A copy would carry the same id and the same unowned base pointer, giving two rules one
    // identity.
    CStyleSheetRule(const CStyleSheetRule&) = delete;
    CStyleSheetRule& operator=(const CStyleSheetRule&) = delete;

    // Getters resolve through the base where their cell is absent or inherit and leave the output
    // alone when they fail; setters overwrite their one cell and never touch the order list.
    HRESULT GetBackgroundAttachment(LONG* value) override;
    HRESULT SetBackgroundAttachment(LONG value) override;
    HRESULT GetBackgroundColor(COLORREF* value) override;
    // Colours go in as OLE_COLOR, which may hold a system colour index such as 0x80000005, but
    // come out as COLORREF, a plain 0x00BBGGRR value. The value read back is therefore not bound
    // to equal the one passed in.
    HRESULT SetBackgroundColor(OLE_COLOR value) override;
    HRESULT GetColorReserved(LONG* value) override;
    HRESULT SetColorReserved(LONG value) override;
    HRESULT GetBackgroundImage(BSTR* value) override;
    HRESULT SetBackgroundImage(BSTR value) override;
    HRESULT GetBackgroundXPosition(LONG* value) override;
    HRESULT SetBackgroundXPosition(LONG value) override;
    HRESULT GetBackgroundYPosition(LONG* value) override;
    HRESULT SetBackgroundYPosition(LONG value) override;
    HRESULT GetBorderTopColor(COLORREF* value) override;
    HRESULT SetBorderTopColor(OLE_COLOR value) override;
    HRESULT GetBorderRightColor(COLORREF* value) override;
    HRESULT SetBorderRightColor(OLE_COLOR value) override;
    HRESULT GetBorderBottomColor(COLORREF* value) override;
    HRESULT SetBorderBottomColor(OLE_COLOR value) override;
    HRESULT GetBorderLeftColor(COLORREF* value) override;
    HRESULT SetBorderLeftColor(OLE_COLOR value) override;
    HRESULT GetBorderTopStyle(LONG* value) override;
    HRESULT SetBorderTopStyle(LONG value) override;
    HRESULT GetBorderRightStyle(LONG* value) override;
    HRESULT SetBorderRightStyle(LONG value) override;
    HRESULT GetBorderBottomStyle(LONG* value) override;
    HRESULT SetBorderBottomStyle(LONG value) override;
    HRESULT GetBorderLeftStyle(LONG* value) override;
    HRESULT SetBorderLeftStyle(LONG value) override;
    // Widths are whole numbers at this interface. A cell holding 2.75 reads as 2 and one holding
    // -2.75 as -2, so writing back a value just read can lose the fraction.
    HRESULT GetBorderTopWidth(SHORT* value) override;
    HRESULT SetBorderTopWidth(SHORT value) override;
    HRESULT GetBorderRightWidth(SHORT* value) override;
    HRESULT SetBorderRightWidth(SHORT value) override;
    HRESULT GetBorderBottomWidth(SHORT* value) override;
    HRESULT SetBorderBottomWidth(SHORT value) override;
    HRESULT GetBorderLeftWidth(SHORT* value) override;
    HRESULT SetBorderLeftWidth(SHORT value) override;
    HRESULT GetColor(COLORREF* value) override;
    HRESULT SetColor(OLE_COLOR value) override;
    HRESULT GetFontFamily(BSTR* value) override;
    HRESULT SetFontFamily(BSTR value) override;
    HRESULT GetFontVariant(LONG* value) override;
    HRESULT SetFontVariant(LONG value) override;
    HRESULT GetFontWeight(LONG* value) override;
    HRESULT SetFontWeight(LONG value) override;
    HRESULT GetFontStyle(LONG* value) override;
    HRESULT SetFontStyle(LONG value) override;
    HRESULT GetFontStretch(LONG* value) override;
    HRESULT SetFontStretch(LONG value) override;
    // With no size here, inherit in the base and 12 in the base's base, this yields 12. A failed
    // call writes nothing, so check the result or preset the variable before using it.
    HRESULT GetFontSize(float* value) override;
    HRESULT SetFontSize(float value) override;
    HRESULT GetMarginTop(float* value) override;
    HRESULT SetMarginTop(float value) override;
    HRESULT GetMarginRight(float* value) override;
    HRESULT SetMarginRight(float value) override;
    HRESULT GetMarginBottom(float* value) override;
    HRESULT SetMarginBottom(float value) override;
    HRESULT GetMarginLeft(float* value) override;
    HRESULT SetMarginLeft(float value) override;
    HRESULT GetPaddingTop(float* value) override;
    HRESULT SetPaddingTop(float value) override;
    HRESULT GetPaddingRight(float* value) override;
    HRESULT SetPaddingRight(float value) override;
    HRESULT GetPaddingBottom(float* value) override;
    HRESULT SetPaddingBottom(float value) override;
    HRESULT GetPaddingLeft(float* value) override;
    HRESULT SetPaddingLeft(float value) override;
    HRESULT GetTextAlign(LONG* value) override;
    HRESULT SetTextAlign(LONG value) override;
    HRESULT GetTextDecoration(LONG* value) override;
    HRESULT SetTextDecoration(LONG value) override;
    HRESULT GetTextIndent(float* value) override;
    HRESULT SetTextIndent(float value) override;
    HRESULT GetTextTransform(LONG* value) override;
    HRESULT SetTextTransform(LONG value) override;
    HRESULT GetVerticalAlign(LONG* value) override;
    HRESULT SetVerticalAlign(LONG value) override;
    HRESULT GetVisibility(LONG* value) override;
    HRESULT SetVisibility(LONG value) override;
    HRESULT GetWhiteSpace(LONG* value) override;
    HRESULT SetWhiteSpace(LONG value) override;
    HRESULT GetCanGrow(SHORT* value) override;
    HRESULT SetCanGrow(SHORT value) override;
    HRESULT GetCanShrink(SHORT* value) override;
    HRESULT SetCanShrink(SHORT value) override;
    HRESULT GetCharSet(BSTR* value) override;
    HRESULT SetCharSet(BSTR value) override;
    HRESULT GetLineColor(COLORREF* value) override;
    HRESULT SetLineColor(OLE_COLOR value) override;
    HRESULT GetLineWeight(SHORT* value) override;
    HRESULT SetLineWeight(SHORT value) override;
    HRESULT GetLineStyle(LONG* value) override;
    HRESULT SetLineStyle(LONG value) override;
    HRESULT GetMultiLine(SHORT* value) override;
    HRESULT SetMultiLine(SHORT value) override;
    HRESULT GetStyleText(BSTR* value) override;
    HRESULT SetStyleText(BSTR value) override;
    HRESULT GetBase(IStyleSheetRule** base) override;
    // Takes the interface, whereas the rule keeps a pointer to the concrete class, since following
    // the chain needs the private cells of each base.
    HRESULT SetBase(IStyleSheetRule* base) override;
    HRESULT Persist(com::IStream* stream, SHORT mode) override;
    HRESULT GetDeclaration(StyleDeclaration** declaration) override;

    // A new copy of the name; null when there is none.
    HRESULT GetName(BSTR* name) const;
    // Stores a copy; null clears the name.
    HRESULT SetName(const OLECHAR* name);

    // TRUE when the group is absent or the cell is inherit.
    BOOL IsFontFamilyInherited() const;
    // Looks at this rule alone and says nothing about the base. If only the base sets a size, this
    // is TRUE although GetFontSize succeeds with the base's value.
    BOOL IsFontSizeInherited() const;
    BOOL IsFontStyleInherited() const;
    BOOL IsFontWeightInherited() const;
    BOOL IsTextDecorationInherited() const;
    BOOL IsTextAlignInherited() const;
    BOOL IsVerticalAlignInherited() const;
    BOOL IsBackgroundColorInherited() const;
    BOOL IsColorInherited() const;

    // Makes the cell inherit again when its group exists.
    void InheritFontFamily();
    // An absent group already counts as inherit, so none has to be created. After SetFontSize(12)
    // and then this call, GetFontSize gives the base's size again, not 12.
    void InheritFontSize();
    void InheritFontStyle();
    void InheritFontWeight();
    void InheritTextDecoration();
    void InheritBackgroundColor();
    void InheritColor();
    void InheritTextAlign();
    void InheritVerticalAlign();

    LONG Id() const { return m_id; }
    LONG BaseId() const { return m_baseId; }
    // Borrowed pointer, null for a rule without a base; the caller must not delete it.
    CStyleSheetRule* Base() const { return m_base; }
    // Whether making `base` this rule's base would lead back to this rule.
    bool WouldCloseCycle(const CStyleSheetRule* base) const;

private:
    friend class CStyleSheet;
    // Left incomplete here, so read can be called only where the full definition is visible. The
    // getValue template likewise needs its body in sight wherever it is instantiated.
    struct Outcome;

    Outcome read(int row) const;
    // Returns a pointer because the group holding the cell may be absent. Pass true for create
    // only when a value is about to be written; queries and inherit have no need to add a group.
    StyleValue* cellOf(int row, bool create);
    // Used from const members such as read and isInherited, where the declaration is const too, so
    // a lookup cannot add a group to it.
    const StyleValue* cellOf(int row) const;
    HRESULT store(int row, const StyleValue& value);
    // A code, a 16-bit value (a number truncated toward zero), a colour or a float.
    template <class T>
    HRESULT getValue(int row, T* value) const;
    HRESULT getText(int row, BSTR* value) const;
    HRESULT setCode(int row, LONG value);
    HRESULT setColor(int row, OLE_COLOR value);
    HRESULT setFloat(int row, float value);
    HRESULT setText(int row, BSTR value);
    BOOL isInherited(int row) const;
    void inherit(int row);

    // Must stay in step with load: a field added, removed or moved in one needs the same change in
    // the other, or the fields after it are misread.
    HRESULT save(StyleStreamWriter& out) const;
    // Reads the whole record before it changes anything; the base pointer stays as it was.
    HRESULT load(StyleStreamReader& in);

    // Held by value, so pointers to its cells are good only while the rule exists.
    StyleDeclaration m_declaration;
    // Not owned. It must never lead back to this rule, or a property set nowhere in the loop would
    // be looked up forever.
    CStyleSheetRule* m_base = nullptr;
    BStr m_name;
    LONG m_id = 0;
    // Starts at -1 to match the null base pointer; zero would not serve, being the id a new rule
    // starts with. Loading leaves the pointer alone, so linking it to the rule with this id is a
    // separate step.
    LONG m_baseId = -1;
};

} // namespace sarvik2
