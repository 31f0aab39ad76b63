// Style rules: every getter and setter of the typed interface, resolution through the base,
// the inheritance tests and resets, the whole text and the base link.
#include "StyleFixtures.h"
#include "designer/stylesheet/CStyleSheet.h"
#include "designer/stylesheet/CStyleSheetRule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace sarvik2 {

namespace {

// What a getter gave: its result and its output, "unchanged" when it did not write.
struct Got {
    // Result and output are kept apart because they vary independently: some getters return S_OK
    // and write nothing.
    HRESULT hr;
    std::string out;
};

// The overloads of show() are picked by the getter's output type, so the expected strings differ
// in form: plain decimal for LONG and SHORT, hex for colours, short decimal for float.
std::string show(LONG v) { return std::to_string(v); }
std::string show(SHORT v) { return std::to_string(v); }
std::string show(COLORREF v)
{
    char b[16];
    // Six digits is the least width, so smaller colours are padded. A COLORREF has red in its
    // lowest byte: pure red prints as 0x0000FF and navy as 0x800000.
    std::snprintf(b, sizeof b, "0x%06X", unsigned(v));
    return b;
}
std::string show(float v)
{
    char b[32];
    // Six significant digits hide the rounding of float, so a stored 4.8f prints as 4.8.
    std::snprintf(b, sizeof b, "%g", double(v));
    return b;
}

// The preset for numeric outputs. 0x2A5A is 10842, which fits a SHORT too, and no case expects it;
// a getter that really returned it would be reported as unchanged.
template <class T>
constexpr T kUntouched = T(0x2A5A);
template <>
constexpr float kUntouched<float> = -777.0f;

// Calls a numeric getter on a preset variable and compares afterwards, which tells "wrote nothing"
// from "wrote zero".
template <class T>
Got got(Rule& r, HRESULT (Rule::*get)(T*))
{
    T v = kUntouched<T>;
    const HRESULT hr = (r.*get)(&v);
    return {hr, v == kUntouched<T> ? "unchanged" : show(v)};
}

// For a BSTR getter the template above would match as well, with T as BSTR; the language prefers
// this plain function, so strings are compared and freed properly.
Got got(Rule& r, HRESULT (Rule::*get)(BSTR*))
{
    BStr sentinel(QStringLiteral("untouched"));
    BSTR v = sentinel.get();
    const HRESULT hr = (r.*get)(&v);
    // The pointer is compared, not the text. This must come before the free below: an untouched v
    // still points at the string that sentinel holds, and only a string handed out by the getter
    // is this function's to free.
    if (v == sentinel.get())
        return {hr, "unchanged"};
    if (!v)
        return {hr, "null"};
    // The added quotes keep an empty string, shown as '', apart from a null pointer, shown as
    // null.
    const std::string text = "'" + bstrToQString(v).toStdString() + "'";
    SysFreeString(v);
    return {hr, text};
}

// Expands to two initialisers, the getter's name and a lambda that calls it, so a GetterCase is
// completed by just the expected result and output. The lambda lets got() pick its overload for
// each getter.
#define GETTER(m) #m, [](Rule& r) { return got(r, &Rule::m); }

// The fields must stay in this order, because GETTER fills the first two by position.
struct GetterCase {
    const char* name;
    std::function<Got(Rule&)> call;
    HRESULT hr;
    std::string out;
};

// Uses EXPECT throughout, so one wrong getter does not hide the rest of the table; the label in
// where tells the calls of one test apart.
void expectGetters(Rule& r, std::initializer_list<GetterCase> cases, const std::string& where)
{
    for (const GetterCase& c : cases) {
        const Got g = c.call(r);
        EXPECT_EQ(g.hr, c.hr) << where << ": " << c.name;
        EXPECT_EQ(g.out, c.out) << where << ": " << c.name;
    }
}

// Reads the rule's own cell and never its base. The result is null when the rule has no group for
// the property, so null here means that nothing is stored.
StyleValue cellOf(Rule& r, int property)
{
    StyleDeclaration* d = nullptr;
    r.GetDeclaration(&d);
    StyleValue v(kind::Inherit);
    d->GetValue(property, &v);
    return v;
}

// Stores a cell past the typed setters, which allows kinds no setter would produce. Unlike a
// setter it goes through SetValue, so the property also enters the order list. The ASSERT leaves
// only this helper, not the test that called it.
void put(Rule& r, int property, const StyleValue& value)
{
    StyleDeclaration* d = nullptr;
    r.GetDeclaration(&d);
    ASSERT_EQ(d->SetValue(property, value), S_OK);
}

// An integer and a keyword are set through the same call and differ only in kind, but the getters
// tell them apart: a border style reads keyword 5 and ignores integer 5.
StyleValue integer(int n)
{
    StyleValue v;
    v.setIntegerOrKeyword(n, kind::Integer);
    return v;
}

// A percentage is given as a fraction, 0.5 for 50%, and needs its own setter; all other units go
// in as a plain number with their kind.
StyleValue length(float n, int k)
{
    StyleValue v;
    if (k == kind::Percent)
        v.setPercent(n);
    else
        v.setFloat(n, k);
    return v;
}

StyleValue colour(COLORREF c)
{
    StyleValue v;
    v.setColor(c);
    return v;
}

// A rule with nothing to write gives a null string, shown as "(null)". Freeing null is allowed, so
// both outcomes share one path.
std::string styleText(Rule& r)
{
    BSTR t = nullptr;
    EXPECT_EQ(r.GetStyleText(&t), S_OK);
    const std::string s = t ? bstrToQString(t).toStdString() : "(null)";
    SysFreeString(t);
    return s;
}

// Hands the result back unchecked, so the caller decides what to expect of it.
HRESULT setText(Rule& r, const char* text)
{
    BStr t(QString::fromUtf8(text));
    return r.SetStyleText(t.get());
}

// Owns the style sheet for one test. The tests hold its rules by reference and do not release
// them, so a rule must not be used after its Sheet has gone out of scope.
struct Sheet {
    CStyleSheet sheet;
    Rule* add(const char16_t* name)
    {
        Rule* r = nullptr;
        EXPECT_EQ(sheet.AddRule(name, &r), S_OK);
        return r;
    }
};

}  // namespace

// The answers fall into three sorts: most properties fail with E_FAIL, text alignment, vertical
// alignment and white space succeed with the defaults 1, 13 and 0, and the ones that never ask a
// base give E_NOTIMPL. A failing getter leaves the caller's variable as it was.
TEST(StyleSheetRule, ANewRuleResolvesNothingButItsThreeDefaults)
{
    Sheet s;
    Rule& r = *s.add(u"Neu");
    expectGetters(r,
                  {
                      {GETTER(GetBackgroundAttachment), E_FAIL, "unchanged"},
                      {GETTER(GetBackgroundColor), E_FAIL, "unchanged"},
                      {GETTER(GetColorReserved), E_FAIL, "unchanged"},
                      {GETTER(GetBackgroundImage), E_FAIL, "unchanged"},
                      {GETTER(GetBackgroundXPosition), E_FAIL, "unchanged"},
                      {GETTER(GetBackgroundYPosition), E_FAIL, "unchanged"},
                      {GETTER(GetBorderTopColor), E_FAIL, "unchanged"},
                      {GETTER(GetBorderLeftStyle), E_FAIL, "unchanged"},
                      {GETTER(GetBorderRightWidth), E_FAIL, "unchanged"},
                      {GETTER(GetColor), E_FAIL, "unchanged"},
                      {GETTER(GetFontFamily), E_FAIL, "unchanged"},
                      {GETTER(GetFontVariant), E_FAIL, "unchanged"},
                      {GETTER(GetFontWeight), E_FAIL, "unchanged"},
                      {GETTER(GetFontStyle), E_FAIL, "unchanged"},
                      {GETTER(GetFontStretch), E_FAIL, "unchanged"},
                      {GETTER(GetFontSize), E_FAIL, "unchanged"},
                      {GETTER(GetMarginBottom), E_FAIL, "unchanged"},
                      {GETTER(GetPaddingTop), E_FAIL, "unchanged"},
                      {GETTER(GetTextAlign), S_OK, "1"},
                      {GETTER(GetTextDecoration), E_FAIL, "unchanged"},
                      {GETTER(GetTextIndent), E_FAIL, "unchanged"},
                      {GETTER(GetTextTransform), E_FAIL, "unchanged"},
                      {GETTER(GetVerticalAlign), S_OK, "13"},
                      {GETTER(GetVisibility), E_FAIL, "unchanged"},
                      {GETTER(GetWhiteSpace), S_OK, "0"},
                      {GETTER(GetCanGrow), E_NOTIMPL, "unchanged"},
                      {GETTER(GetCanShrink), E_NOTIMPL, "unchanged"},
                      {GETTER(GetCharSet), E_NOTIMPL, "unchanged"},
                      {GETTER(GetLineColor), E_NOTIMPL, "unchanged"},
                      {GETTER(GetLineWeight), E_NOTIMPL, "unchanged"},
                      {GETTER(GetLineStyle), E_NOTIMPL, "unchanged"},
                      {GETTER(GetMultiLine), E_NOTIMPL, "unchanged"},
                  },
                  "new rule");
    // Without any font group the size still counts as inherited.
    EXPECT_TRUE(r.IsFontSizeInherited());
    EXPECT_EQ(styleText(r), "(null)");
}

// A getter uses the rule's own cell if it has a value and otherwise asks the base, at the time of
// the call. Later changes to either rule therefore show at once.
TEST(StyleSheetRule, ABasedRuleTakesWhatItDoesNotSetItself)
{
    Sheet s;
    Rule& a = *s.add(u"A");
    Rule& b = *s.add(u"B");
    ASSERT_EQ(a.SetFontSize(12), S_OK);
    ASSERT_EQ(b.SetBase(&a), S_OK);
    EXPECT_EQ(b.BaseId(), a.Id());
    expectGetters(b, {{GETTER(GetFontSize), S_OK, "12"}}, "inherited");
    // The size now resolves to 12, yet it still counts as inherited: the test looks at the rule's
    // own cell, not at whether a value can be found.
    EXPECT_TRUE(b.IsFontSizeInherited());

    ASSERT_EQ(b.SetFontSize(10), S_OK);
    expectGetters(b, {{GETTER(GetFontSize), S_OK, "10"}}, "own");
    EXPECT_FALSE(b.IsFontSizeInherited());

    // Puts the rule's own cell back to inherit, so the 10 is gone and the 12 of the base comes
    // through again.
    b.InheritFontSize();
    expectGetters(b, {{GETTER(GetFontSize), S_OK, "12"}}, "inherited again");
    EXPECT_TRUE(b.IsFontSizeInherited());

    // The defaults belong to the end of the chain, not to the rule asked.
    ASSERT_EQ(a.SetTextAlign(3), S_OK);
    ASSERT_EQ(a.SetWhiteSpace(2), S_OK);
    // A sets alignment and white space, so B gets 3 and 2 from it. Neither rule sets the vertical
    // alignment, so the search runs off the end of the chain and gives the default 13.
    expectGetters(b, {{GETTER(GetTextAlign), S_OK, "3"}, {GETTER(GetWhiteSpace), S_OK, "2"},
                      {GETTER(GetVerticalAlign), S_OK, "13"}},
                  "defaults");

    // Cells the base is never asked for.
    ASSERT_EQ(a.SetCanGrow(1), S_OK);
    ASSERT_EQ(a.SetVisibility(1), S_OK);
    ASSERT_EQ(a.SetBackgroundXPosition(50), S_OK);
    // A now holds all three values, but B answers as if it had no base. A change that sends these
    // getters to the base would alter what existing rules return.
    expectGetters(b, {{GETTER(GetCanGrow), E_NOTIMPL, "unchanged"}, {GETTER(GetVisibility), E_FAIL, "unchanged"},
                      {GETTER(GetBackgroundXPosition), E_FAIL, "unchanged"}},
                  "own cells only");
}

// Relative cells are stored as written and scaled when read, against the value the base gives at
// that moment.
TEST(StyleSheetRule, RelativeLengthsScaleTheBaseValue)
{
    Sheet s;
    Rule& a = *s.add(u"A");
    Rule& b = *s.add(u"B");
    Rule& c = *s.add(u"C");
    Rule& lone = *s.add(u"Lone");
    ASSERT_EQ(a.SetMarginLeft(10), S_OK);
    ASSERT_EQ(a.SetFontSize(12), S_OK);
    ASSERT_EQ(a.SetTextIndent(100), S_OK);
    // The texts are set before the bases are linked, which is fine because nothing is resolved
    // until a getter is called.
    ASSERT_EQ(setText(b, "margin-left: 50%; text-indent: 50%; padding-top: 2em; margin-top: 3em"), S_OK);
    ASSERT_EQ(setText(lone, "margin-left: 50%"), S_OK);
    ASSERT_EQ(b.SetBase(&a), S_OK);
    ASSERT_EQ(setText(c, "margin-left: 25%; text-indent: 2em"), S_OK);
    ASSERT_EQ(c.SetBase(&b), S_OK);

    // Half of the base margin of 10 is 5. The indent instead takes half of the base font size of
    // 12, which is 6; half of the base indent of 100 would have been 50.
    expectGetters(b, {{GETTER(GetMarginLeft), S_OK, "5"},
                      // A share of the base's font size, whatever the base's own indent is.
                      {GETTER(GetTextIndent), S_OK, "6"},
                      // The base has no padding and no top margin: its failure comes through.
                      {GETTER(GetPaddingTop), E_FAIL, "unchanged"},
                      {GETTER(GetMarginTop), E_FAIL, "unchanged"}},
                  "B over A");
    // The scaling adds up along the chain: B resolves to 5, and a quarter of that is 1.25. The
    // indent in em fails here, although A, two levels up, has a font size.
    expectGetters(c, {{GETTER(GetMarginLeft), S_OK, "1.25"}, {GETTER(GetTextIndent), E_FAIL, "unchanged"}},
                  "C over B over A");
    // A share needs something to be a share of, so without a base a relative margin fails instead
    // of giving zero.
    expectGetters(lone, {{GETTER(GetMarginLeft), E_FAIL, "unchanged"}}, "without a base");
    ASSERT_EQ(a.SetPaddingTop(4), S_OK);
    // For padding, em multiplies the same property of the base, not a font size: 2 times 4 is 8.
    // The padding was set on A after the links were made and still counts.
    expectGetters(b, {{GETTER(GetPaddingTop), S_OK, "8"}}, "em over a base value");
}

// Each case puts one cell into a rule without a base and reads it back, so the result depends on
// the getter's handling of that kind alone. No kind is converted silently: what a getter does not
// know ends in E_FAIL or in S_OK with no output, depending on the getter.
TEST(StyleSheetRule, GettersReadEachKindOfCell)
{
    struct Case {
        int property;
        // The cell is stored as it is, even in combinations that the setters cannot make.
        StyleValue value;
        GetterCase getter;
    };
    // S_OK does not promise an output: font size keyword 9 or border style integer 5 succeed and
    // leave the variable alone, so callers must preset it. Border width keywords 0, 1 and 2 read
    // as 1, 3 and 5. Width lengths are cut towards zero, 2.7 to 2 and -2.7 to -2, and a width of
    // 0.75 as a percentage becomes 0. Lengths otherwise come back as the bare number without
    // conversion: 3 centimetres read as 3 and 1.5 inches as 1.5.
    const Case cases[] = {
        {prop::FontSize, keyword(0), {GETTER(GetFontSize), S_OK, "4.8"}},
        {prop::FontSize, keyword(6), {GETTER(GetFontSize), S_OK, "19.2"}},
        {prop::FontSize, keyword(8), {GETTER(GetFontSize), S_OK, "10"}},
        {prop::FontSize, keyword(9), {GETTER(GetFontSize), S_OK, "unchanged"}},
        {prop::FontSize, length(0.5f, kind::Percent), {GETTER(GetFontSize), S_OK, "0"}},
        {prop::FontSize, length(2, kind::Em), {GETTER(GetFontSize), S_OK, "2"}},
        {prop::FontSize, length(3, kind::Centimetre), {GETTER(GetFontSize), S_OK, "3"}},
        {prop::FontSize, length(3, kind::Metre), {GETTER(GetFontSize), E_FAIL, "unchanged"}},
        {prop::FontWeight, StyleValue(kind::Normal), {GETTER(GetFontWeight), S_OK, "3"}},
        {prop::FontWeight, keyword(700), {GETTER(GetFontWeight), S_OK, "700"}},
        {prop::FontWeight, integer(600), {GETTER(GetFontWeight), S_OK, "600"}},
        {prop::FontWeight, StyleValue(kind::Auto), {GETTER(GetFontWeight), E_FAIL, "unchanged"}},
        {prop::FontVariant, keyword(1), {GETTER(GetFontVariant), S_OK, "1"}},
        {prop::FontVariant, StyleValue(kind::Normal), {GETTER(GetFontVariant), S_OK, "0"}},
        {prop::FontStyle, keyword(2), {GETTER(GetFontStyle), S_OK, "2"}},
        {prop::FontStretch, keyword(-4), {GETTER(GetFontStretch), S_OK, "-4"}},
        {prop::FontFamily, text(QStringLiteral("Arial")), {GETTER(GetFontFamily), S_OK, "'Arial'"}},
        {prop::FontFamily, keyword(3), {GETTER(GetFontFamily), S_OK, "null"}},
        {prop::FontFamily, StyleValue(), {GETTER(GetFontFamily), E_FAIL, "unchanged"}},
        {prop::BackgroundImage, text(QStringLiteral("a.png"), kind::Url), {GETTER(GetBackgroundImage), S_OK, "'a.png'"}},
        {prop::BackgroundImage, StyleValue(kind::None), {GETTER(GetBackgroundImage), S_OK, "null"}},
        {prop::BackgroundImage, text(QStringLiteral("a.png")), {GETTER(GetBackgroundImage), S_OK, "unchanged"}},
        {prop::BackgroundAttachment, keyword(1), {GETTER(GetBackgroundAttachment), S_OK, "1"}},
        {prop::BackgroundAttachment, StyleValue(kind::None), {GETTER(GetBackgroundAttachment), E_FAIL, "unchanged"}},
        {prop::BackgroundXPosition, keyword(100), {GETTER(GetBackgroundXPosition), S_OK, "100"}},
        {prop::BackgroundYPosition, integer(30), {GETTER(GetBackgroundYPosition), S_OK, "30"}},
        {prop::BackgroundYPosition, StyleValue(kind::Inherit), {GETTER(GetBackgroundYPosition), S_OK, "0"}},
        {prop::BackgroundColor, colour(0x336699), {GETTER(GetBackgroundColor), S_OK, "0x336699"}},
        {prop::BackgroundColor, text(QStringLiteral("Navy")), {GETTER(GetBackgroundColor), S_OK, "0x800000"}},
        {prop::BackgroundColor, text(QStringLiteral("nosuchcolour")), {GETTER(GetBackgroundColor), E_FAIL, "unchanged"}},
        {prop::BackgroundColor, keyword(1), {GETTER(GetBackgroundColor), E_FAIL, "unchanged"}},
        {prop::BackgroundColor, integer(15), {GETTER(GetBackgroundColor), E_FAIL, "unchanged"}},
        {prop::BorderTopStyle, StyleValue(kind::None), {GETTER(GetBorderTopStyle), S_OK, "0"}},
        {prop::BorderTopStyle, keyword(5), {GETTER(GetBorderTopStyle), S_OK, "5"}},
        {prop::BorderTopStyle, integer(5), {GETTER(GetBorderTopStyle), S_OK, "unchanged"}},
        {prop::BorderLeftWidth, keyword(0), {GETTER(GetBorderLeftWidth), S_OK, "1"}},
        {prop::BorderLeftWidth, keyword(1), {GETTER(GetBorderLeftWidth), S_OK, "3"}},
        {prop::BorderLeftWidth, keyword(2), {GETTER(GetBorderLeftWidth), S_OK, "5"}},
        {prop::BorderLeftWidth, keyword(7), {GETTER(GetBorderLeftWidth), S_OK, "unchanged"}},
        {prop::BorderLeftWidth, length(2.7f, kind::Pixel), {GETTER(GetBorderLeftWidth), S_OK, "2"}},
        {prop::BorderLeftWidth, length(-2.7f, kind::Point), {GETTER(GetBorderLeftWidth), S_OK, "-2"}},
        {prop::BorderLeftWidth, length(0.75f, kind::Percent), {GETTER(GetBorderLeftWidth), S_OK, "0"}},
        {prop::BorderLeftWidth, length(4, kind::Metre), {GETTER(GetBorderLeftWidth), S_OK, "unchanged"}},
        {prop::MarginRight, length(1.5f, kind::Inch), {GETTER(GetMarginRight), S_OK, "1.5"}},
        {prop::MarginRight, length(1.5f, kind::Number), {GETTER(GetMarginRight), E_FAIL, "unchanged"}},
        {prop::TextIndent, length(2, kind::Ex), {GETTER(GetTextIndent), S_OK, "2"}},
        {prop::TextAlign, keyword(4), {GETTER(GetTextAlign), S_OK, "4"}},
        {prop::TextAlign, StyleValue(kind::Auto), {GETTER(GetTextAlign), E_FAIL, "unchanged"}},
        {prop::TextDecoration, keyword(5), {GETTER(GetTextDecoration), S_OK, "5"}},
        {prop::TextDecoration, StyleValue(kind::None), {GETTER(GetTextDecoration), S_OK, "0"}},
        {prop::TextTransform, StyleValue(kind::None), {GETTER(GetTextTransform), S_OK, "0"}},
        {prop::TextTransform, StyleValue(kind::Normal), {GETTER(GetTextTransform), S_OK, "unchanged"}},
        {prop::VerticalAlign, keyword(15), {GETTER(GetVerticalAlign), S_OK, "15"}},
        {prop::VerticalAlign, length(0.1f, kind::Percent), {GETTER(GetVerticalAlign), S_OK, "unchanged"}},
        {prop::WhiteSpace, StyleValue(kind::Normal), {GETTER(GetWhiteSpace), S_OK, "0"}},
        {prop::WhiteSpace, keyword(1), {GETTER(GetWhiteSpace), S_OK, "1"}},
        {prop::Visibility, keyword(0), {GETTER(GetVisibility), S_OK, "0"}},
        {prop::Visibility, StyleValue(kind::Inherit), {GETTER(GetVisibility), S_OK, "unchanged"}},
        {prop::ZkoCanShrink, keyword(5), {GETTER(GetCanShrink), S_OK, "5"}},
        {prop::ZkoCanShrink, StyleValue(kind::Inherit), {GETTER(GetCanShrink), S_OK, "0"}},
        {prop::ZkoCharSet, text(QStringLiteral("ANSI")), {GETTER(GetCharSet), S_OK, "'ANSI'"}},
        {prop::ZkoCharSet, integer(0), {GETTER(GetCharSet), S_OK, "null"}},
        {prop::ZkoLineColor, text(QStringLiteral("red")), {GETTER(GetLineColor), S_OK, "0x0000FF"}},
        {prop::ZkoLineColor, text(QStringLiteral("nosuchcolour")), {GETTER(GetLineColor), E_FAIL, "unchanged"}},
        {prop::ZkoLineColor, StyleValue(kind::Inherit), {GETTER(GetLineColor), S_OK, "0x000000"}},
        {prop::ZkoLineWeight, integer(-3), {GETTER(GetLineWeight), S_OK, "-3"}},
        {prop::ZkoLineStyle, StyleValue(kind::None), {GETTER(GetLineStyle), S_OK, "0"}},
    };
    for (const Case& c : cases) {
        // A new sheet for each case, so no group made by an earlier case can affect the next.
        Sheet s;
        Rule& r = *s.add(u"R");
        put(r, c.property, c.value);
        // Several cases share a getter, so the message adds the kind of the cell to tell them
        // apart.
        expectGetters(r, {c.getter}, c.getter.name + std::string(" over ") + std::to_string(c.value.kind()));
    }
}

// Whether the base is asked depends on how much of the rule's own storage exists, not only on the
// value. A setter that makes a group can therefore change what unrelated getters of the same group
// return.
TEST(StyleSheetRule, MissingGroupsAndBoxes)
{
    Sheet s;
    Rule& a = *s.add(u"A");
    Rule& b = *s.add(u"B");
    // A gets a value in each of the three border boxes, so every E_FAIL below comes from B's own
    // lookup and not from a base that has nothing to give.
    ASSERT_EQ(a.SetBorderTopColor(0x0000FF), S_OK);
    ASSERT_EQ(a.SetBorderTopStyle(5), S_OK);
    ASSERT_EQ(a.SetBorderTopWidth(3), S_OK);
    ASSERT_EQ(b.SetBase(&a), S_OK);
    // B has no margin group: the base answers.
    expectGetters(b, {{GETTER(GetBorderTopColor), S_OK, "0x0000FF"}, {GETTER(GetBorderTopStyle), S_OK, "5"},
                      {GETTER(GetBorderTopWidth), S_OK, "3"}},
                  "no margin group");
    // B's margin group exists, its border-colour and border-style boxes do not: E_FAIL without the base;
    // a missing border-width box still asks the base.
    ASSERT_EQ(b.SetMarginLeft(1), S_OK);
    // Setting B's left margin was enough to turn the colour and style answers from A's values to
    // E_FAIL, while the width still comes from A as 3. The three look alike but do not share this
    // rule.
    expectGetters(b, {{GETTER(GetBorderTopColor), E_FAIL, "unchanged"}, {GETTER(GetBorderTopStyle), E_FAIL, "unchanged"},
                      {GETTER(GetBorderTopWidth), S_OK, "3"}},
                  "margin group without boxes");
    // A box made by a setter has its other sides inherit.
    expectGetters(b, {{GETTER(GetMarginRight), E_FAIL, "unchanged"}}, "other sides");
    // The cell exists and is inherit, so the getter above did go to A. It failed because A has
    // borders but no margins.
    EXPECT_EQ(cellOf(b, prop::MarginRight).kind(), kind::Inherit);
}

// Checks the stored cell itself instead of reading back through a getter, which could hide a wrong
// kind behind the right number.
TEST(StyleSheetRule, SettersMapTheirArguments)
{
    struct Case {
        const char* name;
        std::function<HRESULT(Rule&)> set;
        // The result and the cell are separate checks, since a setter may refuse an argument and
        // still return S_OK.
        HRESULT hr;
        int property;
        StyleValue cell;  // null: nothing stored (the group not even made)
    };
    // A default value is null, which is also what cellOf() gives for a rule that lacks the group.
    // One comparison thus covers both an empty cell and a group that was never made.
    const StyleValue nothing;
    // Most setters have one argument that means inherit, and it differs by property: 2 for the
    // background attachment, 3 for the font style, 5 for the text alignment, 0 for the vertical
    // alignment. Arguments out of range split in two: attachment, border style, font weight, text
    // transform and white space return S_OK and store nothing, while variant, font style, stretch
    // and both alignments return E_FAIL. Font weight 2 is stored as keyword 700 but 600 as an
    // integer. A null font family becomes an empty text, whereas a null image becomes inherit.
    const Case cases[] = {
        {"SetBackgroundAttachment 1", [](Rule& r) { return r.SetBackgroundAttachment(1); }, S_OK,
         prop::BackgroundAttachment, keyword(1)},
        {"SetBackgroundAttachment 2", [](Rule& r) { return r.SetBackgroundAttachment(2); }, S_OK,
         prop::BackgroundAttachment, StyleValue(kind::Inherit)},
        {"SetBackgroundAttachment 3", [](Rule& r) { return r.SetBackgroundAttachment(3); }, S_OK,
         prop::BackgroundAttachment, nothing},
        {"SetBackgroundImage null", [](Rule& r) { return r.SetBackgroundImage(nullptr); }, S_OK,
         prop::BackgroundImage, StyleValue(kind::Inherit)},
        {"SetBackgroundImage", [](Rule& r) { return r.SetBackgroundImage(BStr(QStringLiteral("b.gif")).get()); },
         S_OK, prop::BackgroundImage, text(QStringLiteral("b.gif"), kind::Url)},
        {"SetBackgroundXPosition 77", [](Rule& r) { return r.SetBackgroundXPosition(77); }, S_OK,
         prop::BackgroundXPosition, keyword(77)},
        {"SetBorderTopStyle 0", [](Rule& r) { return r.SetBorderTopStyle(0); }, S_OK, prop::BorderTopStyle,
         StyleValue(kind::None)},
        // Stored as given, though no keyword carries 7.
        {"SetBorderTopStyle 7", [](Rule& r) { return r.SetBorderTopStyle(7); }, S_OK, prop::BorderTopStyle,
         keyword(7)},
        // 10 is hidden among the keyword codes, inherit here.
        {"SetBorderBottomStyle 10", [](Rule& r) { return r.SetBorderBottomStyle(10); }, S_OK,
         prop::BorderBottomStyle, StyleValue(kind::Inherit)},
        {"SetBorderTopStyle 11", [](Rule& r) { return r.SetBorderTopStyle(11); }, S_OK, prop::BorderTopStyle,
         nothing},
        {"SetBorderLeftWidth -2", [](Rule& r) { return r.SetBorderLeftWidth(-2); }, S_OK, prop::BorderLeftWidth,
         length(-2, kind::Pixel)},
        {"SetColor system", [](Rule& r) { return r.SetColor(0x80000000 | COLOR_WINDOW); }, S_OK, prop::Color,
         colour(GetSysColor(COLOR_WINDOW))},
        {"SetColor palette index", [](Rule& r) { return r.SetColor(0x01000005); }, E_INVALIDARG, prop::Color,
         nothing},
        {"SetFontFamily null", [](Rule& r) { return r.SetFontFamily(nullptr); }, S_OK, prop::FontFamily,
         text(QStringLiteral(""))},
        {"SetFontVariant 1", [](Rule& r) { return r.SetFontVariant(1); }, S_OK, prop::FontVariant, keyword(1)},
        {"SetFontVariant 3", [](Rule& r) { return r.SetFontVariant(3); }, E_FAIL, prop::FontVariant, nothing},
        {"SetFontWeight -1", [](Rule& r) { return r.SetFontWeight(-1); }, S_OK, prop::FontWeight, keyword(-1)},
        {"SetFontWeight 1", [](Rule& r) { return r.SetFontWeight(1); }, S_OK, prop::FontWeight, keyword(1)},
        {"SetFontWeight 2", [](Rule& r) { return r.SetFontWeight(2); }, S_OK, prop::FontWeight, keyword(700)},
        {"SetFontWeight 3", [](Rule& r) { return r.SetFontWeight(3); }, S_OK, prop::FontWeight,
         StyleValue(kind::Normal)},
        {"SetFontWeight 4", [](Rule& r) { return r.SetFontWeight(4); }, S_OK, prop::FontWeight,
         StyleValue(kind::Inherit)},
        {"SetFontWeight 600", [](Rule& r) { return r.SetFontWeight(600); }, S_OK, prop::FontWeight, integer(600)},
        {"SetFontWeight 0", [](Rule& r) { return r.SetFontWeight(0); }, S_OK, prop::FontWeight, nothing},
        {"SetFontWeight 650", [](Rule& r) { return r.SetFontWeight(650); }, S_OK, prop::FontWeight, nothing},
        {"SetFontWeight 1000", [](Rule& r) { return r.SetFontWeight(1000); }, S_OK, prop::FontWeight, nothing},
        {"SetFontStyle 2", [](Rule& r) { return r.SetFontStyle(2); }, S_OK, prop::FontStyle, keyword(2)},
        {"SetFontStyle 3", [](Rule& r) { return r.SetFontStyle(3); }, S_OK, prop::FontStyle,
         StyleValue(kind::Inherit)},
        {"SetFontStyle 4", [](Rule& r) { return r.SetFontStyle(4); }, E_FAIL, prop::FontStyle, nothing},
        {"SetFontStretch -10", [](Rule& r) { return r.SetFontStretch(-10); }, S_OK, prop::FontStretch, keyword(-10)},
        {"SetFontStretch 5", [](Rule& r) { return r.SetFontStretch(5); }, S_OK, prop::FontStretch,
         StyleValue(kind::Inherit)},
        {"SetFontStretch -5", [](Rule& r) { return r.SetFontStretch(-5); }, E_FAIL, prop::FontStretch, nothing},
        {"SetFontSize", [](Rule& r) { return r.SetFontSize(10.5f); }, S_OK, prop::FontSize,
         length(10.5f, kind::Point)},
        {"SetPaddingBottom", [](Rule& r) { return r.SetPaddingBottom(-1.5f); }, S_OK, prop::PaddingBottom,
         length(-1.5f, kind::Pixel)},
        {"SetTextAlign 4", [](Rule& r) { return r.SetTextAlign(4); }, S_OK, prop::TextAlign, keyword(4)},
        {"SetTextAlign 5", [](Rule& r) { return r.SetTextAlign(5); }, S_OK, prop::TextAlign,
         StyleValue(kind::Inherit)},
        {"SetTextAlign 6", [](Rule& r) { return r.SetTextAlign(6); }, E_FAIL, prop::TextAlign, nothing},
        {"SetTextDecoration 0", [](Rule& r) { return r.SetTextDecoration(0); }, S_OK, prop::TextDecoration,
         StyleValue(kind::None)},
        {"SetTextDecoration 16", [](Rule& r) { return r.SetTextDecoration(16); }, S_OK, prop::TextDecoration,
         StyleValue(kind::Inherit)},
        {"SetTextDecoration 5", [](Rule& r) { return r.SetTextDecoration(5); }, S_OK, prop::TextDecoration,
         keyword(5)},
        {"SetTextIndent", [](Rule& r) { return r.SetTextIndent(12); }, S_OK, prop::TextIndent,
         length(12, kind::Pixel)},
        {"SetTextTransform 4", [](Rule& r) { return r.SetTextTransform(4); }, S_OK, prop::TextTransform,
         StyleValue(kind::Inherit)},
        {"SetTextTransform 5", [](Rule& r) { return r.SetTextTransform(5); }, S_OK, prop::TextTransform, nothing},
        {"SetVerticalAlign 0", [](Rule& r) { return r.SetVerticalAlign(0); }, S_OK, prop::VerticalAlign,
         StyleValue(kind::Inherit)},
        {"SetVerticalAlign 17", [](Rule& r) { return r.SetVerticalAlign(17); }, S_OK, prop::VerticalAlign,
         keyword(17)},
        {"SetVerticalAlign 9", [](Rule& r) { return r.SetVerticalAlign(9); }, E_FAIL, prop::VerticalAlign, nothing},
        {"SetVisibility 9", [](Rule& r) { return r.SetVisibility(9); }, S_OK, prop::Visibility, keyword(9)},
        // 3 is -moz-pre-wrap among the keyword codes, inherit here.
        {"SetWhiteSpace 3", [](Rule& r) { return r.SetWhiteSpace(3); }, S_OK, prop::WhiteSpace,
         StyleValue(kind::Inherit)},
        {"SetWhiteSpace 0", [](Rule& r) { return r.SetWhiteSpace(0); }, S_OK, prop::WhiteSpace,
         StyleValue(kind::Normal)},
        {"SetWhiteSpace 4", [](Rule& r) { return r.SetWhiteSpace(4); }, S_OK, prop::WhiteSpace, nothing},
        {"SetCanGrow -1", [](Rule& r) { return r.SetCanGrow(-1); }, S_OK, prop::ZkoCanGrow, integer(-1)},
        {"SetCharSet", [](Rule& r) { return r.SetCharSet(BStr(QStringLiteral("OEM")).get()); }, S_OK,
         prop::ZkoCharSet, text(QStringLiteral("OEM"))},
        {"SetLineColor", [](Rule& r) { return r.SetLineColor(0x00FF00); }, S_OK, prop::ZkoLineColor,
         colour(0x00FF00)},
        {"SetLineWeight", [](Rule& r) { return r.SetLineWeight(2); }, S_OK, prop::ZkoLineWeight, integer(2)},
        {"SetLineStyle", [](Rule& r) { return r.SetLineStyle(4); }, S_OK, prop::ZkoLineStyle, keyword(4)},
        {"SetMultiLine", [](Rule& r) { return r.SetMultiLine(1); }, S_OK, prop::ZkoMultiLine, integer(1)},
    };
    for (const Case& c : cases) {
        // A fresh rule makes "nothing stored" meaningful: a cell left by an earlier case would
        // look like a successful set.
        Sheet s;
        Rule& r = *s.add(u"R");
        EXPECT_EQ(c.set(r), c.hr) << c.name;
        // Equality covers kind and content; the kind is printed because two cells can show the
        // same number and still differ in it.
        EXPECT_EQ(cellOf(r, c.property), c.cell) << c.name << ": kind " << cellOf(r, c.property).kind();
        // A setter never enters its property in the order list.
        StyleDeclaration* d = nullptr;
        r.GetDeclaration(&d);
        // The list may be missing or empty, since either one means that nothing was recorded.
        EXPECT_TRUE(!d->orderList() || d->orderList()->GetSize() == 0) << c.name;
    }
}

// Reads back through the interface what the setters stored, including calls that are quietly
// ignored.
TEST(StyleSheetRule, SettersRoundTripThroughTheirGetters)
{
    Sheet s;
    Rule& r = *s.add(u"R");
    ASSERT_EQ(r.SetBackgroundYPosition(100), S_OK);
    // Setting one coordinate makes the group, where the other starts as inherit. The position
    // getter reads inherit as 0 and never asks a base, so x gives S_OK with 0.
    expectGetters(r, {{GETTER(GetBackgroundYPosition), S_OK, "100"}, {GETTER(GetBackgroundXPosition), S_OK, "0"}},
                  "y alone");
    EXPECT_EQ(cellOf(r, prop::BackgroundXPosition).kind(), kind::Inherit);

    // Each of the next two pairs sets a value and then passes an argument the setter does not
    // accept. The second call returns S_OK but must keep the first value, so 700 and 7 are
    // expected below.
    ASSERT_EQ(r.SetFontWeight(2), S_OK);
    ASSERT_EQ(r.SetFontWeight(0), S_OK);
    ASSERT_EQ(r.SetBorderTopStyle(7), S_OK);
    ASSERT_EQ(r.SetBorderTopStyle(11), S_OK);
    ASSERT_EQ(r.SetBackgroundColor(0x0000FF), S_OK);
    // A system colour is turned into its actual colour when it is set, so the getter returns the
    // colour and not the index with its flag. Later changes of the system colours do not reach the
    // rule.
    ASSERT_EQ(r.SetBorderRightColor(0x80000000 | COLOR_BTNFACE), S_OK);
    expectGetters(r, {{GETTER(GetFontWeight), S_OK, "700"}, {GETTER(GetBorderTopStyle), S_OK, "7"},
                      {GETTER(GetBackgroundColor), S_OK, "0x0000FF"},
                      {GETTER(GetBorderRightColor), S_OK, show(GetSysColor(COLOR_BTNFACE))}},
                  "set and read");
    // A set value is stored, but the text writer only writes what the order list names.
    EXPECT_EQ(styleText(r), "(null)");
}

// The argument of SetColorReserved() never comes back from the getter; what gets stored is decided
// by the background colour present at the time of the call.
TEST(StyleSheetRule, TheReservedColourCellFollowsTheBackground)
{
    Sheet s;
    Rule& r = *s.add(u"R");
    // No background has been set yet, so the cell becomes inherit, and with no base to ask the
    // getter fails.
    ASSERT_EQ(r.SetColorReserved(42), S_OK);
    expectGetters(r, {{GETTER(GetColorReserved), E_FAIL, "unchanged"}}, "inherit without base");

    // The transparent background has to come first: the same setter, now called with 0, makes the
    // getter return 1.
    ASSERT_EQ(setText(r, "background-color: transparent"), S_OK);
    ASSERT_EQ(r.SetColorReserved(0), S_OK);
    expectGetters(r, {{GETTER(GetColorReserved), S_OK, "1"}}, "transparent");

    ASSERT_EQ(r.SetBackgroundColor(0x00FF00), S_OK);
    // With a real background colour the call is refused. The 1 from the step before stays, even
    // though the background is no longer transparent.
    EXPECT_EQ(r.SetColorReserved(0), E_FAIL);
    expectGetters(r, {{GETTER(GetColorReserved), S_OK, "1"}}, "unchanged by the refusal");
}

// Setting the text starts from an empty declaration and does not merge with what was there.
TEST(StyleSheetRule, StyleTextReplacesTheWholeDeclaration)
{
    Sheet s;
    Rule& r = *s.add(u"R");
    ASSERT_EQ(setText(r, "color: navy; font-size: 10pt; margin-left: 4px"), S_OK);
    // The writer follows the order list, here the order in the text, and ends every entry with a
    // semicolon and a blank, the last one included. Names of colours are not kept: navy is written
    // as its red, green and blue parts.
    EXPECT_EQ(styleText(r), "color: rgb(0,0,128); font-size: 10pt; margin-left: 4px; ");
    expectGetters(r, {{GETTER(GetColor), S_OK, "0x800000"}}, "navy");

    ASSERT_EQ(setText(r, "font-size: 12pt"), S_OK);
    EXPECT_EQ(styleText(r), "font-size: 12pt; ");
    // Colour and margin fail now, because the second text did not name them and the rule has no
    // base.
    expectGetters(r, {{GETTER(GetColor), E_FAIL, "unchanged"}, {GETTER(GetMarginLeft), E_FAIL, "unchanged"},
                      {GETTER(GetFontSize), S_OK, "12"}},
                  "replaced");

    // Whatever the parser makes of a text, the result is S_OK.
    EXPECT_EQ(setText(r, "}}}: ;;; color"), S_OK);
    // A null text is accepted and empties the rule, which the null style text on the next line
    // confirms.
    EXPECT_EQ(r.SetStyleText(nullptr), S_OK);
    EXPECT_EQ(styleText(r), "(null)");
}

// Three states matter here. No group at all counts as inherited, a cell of kind inherit does too,
// but a null cell in a group that exists does not.
TEST(StyleSheetRule, InheritanceTestsAndResets)
{
    using Is = BOOL (Rule::*)() const;
    using Reset = void (Rule::*)();
    // Pairs each test with the reset of the same property and a text that sets it; a wrong pairing
    // would fail, since the reset would leave the tested cell set.
    struct Case {
        Is is;
        Reset reset;
        const char* text;
    };
    const Case cases[] = {
        {&Rule::IsFontFamilyInherited, &Rule::InheritFontFamily, "font-family: Arial"},
        {&Rule::IsFontSizeInherited, &Rule::InheritFontSize, "font-size: 9pt"},
        {&Rule::IsFontStyleInherited, &Rule::InheritFontStyle, "font-style: italic"},
        {&Rule::IsFontWeightInherited, &Rule::InheritFontWeight, "font-weight: bold"},
        {&Rule::IsTextDecorationInherited, &Rule::InheritTextDecoration, "text-decoration: underline"},
        {&Rule::IsTextAlignInherited, &Rule::InheritTextAlign, "text-align: center"},
        {&Rule::IsVerticalAlignInherited, &Rule::InheritVerticalAlign, "vertical-align: middle"},
        {&Rule::IsBackgroundColorInherited, &Rule::InheritBackgroundColor, "background-color: red"},
        {&Rule::IsColorInherited, &Rule::InheritColor, "color: red"},
    };
    for (const Case& c : cases) {
        Sheet s;
        Rule& r = *s.add(u"R");
        // Nothing has been set, so the group is absent and the answer is true.
        EXPECT_TRUE((r.*c.is)()) << c.text;
        (r.*c.reset)();  // without a group there is nothing to reset, and no group is made
        StyleDeclaration* d = nullptr;
        r.GetDeclaration(&d);
        // Looks at every group, not just the one the property belongs to, so a reset that makes
        // some other group is noticed as well.
        for (int g = 0; g < kStyleGroupCount; ++g)
            EXPECT_EQ(d->groupAt(g), nullptr) << c.text;
        ASSERT_EQ(setText(r, c.text), S_OK);
        // A value of its own makes the answer false, and the reset that follows must turn it back.
        EXPECT_FALSE((r.*c.is)()) << c.text;
        (r.*c.reset)();
        EXPECT_TRUE((r.*c.is)()) << c.text;
        // A text that no longer sets it leaves a null cell, which is not inherit.
        ASSERT_EQ(setText(r, "z-index: 1"), S_OK);
        // The new text emptied the cell but the group made earlier stays, so this rule answers
        // false where a new rule answered true. Code that asks "is it inherited" has to expect
        // this difference after a change of text.
        EXPECT_FALSE((r.*c.is)()) << c.text;
    }
}

TEST(StyleSheetRule, NamesAndBases)
{
    Sheet s;
    Rule& a = *s.add(u"Titel");
    Rule& b = *s.add(u"Untertitel");
    // Null is allowed as a name and is kept as such: the getter below succeeds with a null string,
    // not an empty one.
    Rule& c = *s.add(nullptr);
    BSTR name = nullptr;
    ASSERT_EQ(a.GetName(&name), S_OK);
    EXPECT_EQ(bstrToQString(name), QStringLiteral("Titel"));
    // The getter hands out a string that the caller must free. The variable is overwritten by the
    // next call, so freeing has to come first.
    SysFreeString(name);
    ASSERT_EQ(c.GetName(&name), S_OK);
    EXPECT_EQ(name, nullptr);
    ASSERT_EQ(c.SetName(u"Fuss"), S_OK);
    ASSERT_EQ(c.GetName(&name), S_OK);
    EXPECT_EQ(bstrToQString(name), QStringLiteral("Fuss"));
    SysFreeString(name);
    // Identifiers count up from 1 in the order in which the rules were added to the sheet.
    EXPECT_EQ(std::vector<LONG>({a.Id(), b.Id(), c.Id()}), std::vector<LONG>({1, 2, 3}));

    // Starts at a real rule, so the null found afterwards proves that GetBase() writes its output
    // and returns S_OK even when there is no base.
    IStyleSheetRule* base = &a;
    ASSERT_EQ(b.GetBase(&base), S_OK);
    EXPECT_EQ(base, nullptr);
    ASSERT_EQ(b.SetBase(&a), S_OK);
    ASSERT_EQ(c.SetBase(&b), S_OK);
    ASSERT_EQ(c.GetBase(&base), S_OK);
    // GetBase() gives the direct base only: C is based on B, and A is reached by asking B.
    EXPECT_EQ(base, &b);

    // No way to clear a base, and none that would lead back: the rule stays as it was.
    EXPECT_EQ(b.SetBase(nullptr), E_POINTER);
    // The chain is C over B over A. Basing A on C would close a ring, and a getter that follows
    // bases until it finds a value would never reach an end. The whole chain has to be checked, as
    // C is not directly based on A.
    EXPECT_EQ(a.SetBase(&c), E_INVALIDARG);
    // A rule based on itself is the shortest ring and is refused with the same code.
    EXPECT_EQ(a.SetBase(&a), E_INVALIDARG);
    EXPECT_EQ(a.Base(), nullptr);
    // The identifier -1 means no base; real ones start at 1.
    EXPECT_EQ(a.BaseId(), -1);
    EXPECT_EQ(b.Base(), &a);
    // Rebasing onto a rule outside the chain is fine.
    ASSERT_EQ(c.SetBase(&a), S_OK);
    // C now skips B and is based directly on A, whose identifier is 1. The old link was replaced
    // without being cleared first.
    EXPECT_EQ(c.BaseId(), 1);
}

} // namespace sarvik2
