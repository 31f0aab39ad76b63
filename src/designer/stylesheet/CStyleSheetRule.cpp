/*
 * Reads and writes the style properties of one rule through a table of rows, one for each cell the
 * interface offers. A getter hands its row to read, which looks in this rule's declaration and
 * climbs the m_base links until a value is found; getValue and getText then convert the outcome
 * for the caller. A setter turns its argument into a StyleValue as the row prescribes, and store
 * puts it into this rule's own cell. The rule is written to a stream with the number of its base,
 * not the link, so after a load of a whole sheet the style sheet has to join the rules again
 * before inherited values resolve.
 */
#include "designer/stylesheet/CStyleSheetRule.h"

#include "designer/stylesheet/StyleStream.h"
#include "designer/stylesheet/StyleTextParser.h"

#include <cmath>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

namespace sarvik2 {

namespace {

// The cells the interface reads and writes, one row each; a method pair is a thin call into its row.
enum R : int {
    BackgroundAttachment,
    BackgroundColor,
    ColorReserved,
    BackgroundImage,
    BackgroundXPosition,
    BackgroundYPosition,
    BorderTopColor,
    BorderRightColor,
    BorderBottomColor,
    BorderLeftColor,
    BorderTopStyle,
    BorderRightStyle,
    BorderBottomStyle,
    BorderLeftStyle,
    BorderTopWidth,
    BorderRightWidth,
    BorderBottomWidth,
    BorderLeftWidth,
    Color,
    FontFamily,
    FontVariant,
    FontWeight,
    FontStyle,
    FontStretch,
    FontSize,
    MarginTop,
    MarginRight,
    MarginBottom,
    MarginLeft,
    PaddingTop,
    PaddingRight,
    PaddingBottom,
    PaddingLeft,
    TextAlign,
    TextDecoration,
    TextIndent,
    TextTransform,
    VerticalAlign,
    Visibility,
    WhiteSpace,
    CanGrow,
    CanShrink,
    CharSet,
    LineColor,
    LineWeight,
    LineStyle,
    MultiLine,
    // Has to stay last: the names count from 0, so its value, 47, is the size of the table.
    RowCount
};

// The colour group's cell that has no CSS property of its own.
constexpr int kReservedCell = -2;

// Where a getter goes when its group or box is missing.
enum class Absent : std::uint8_t { Base, Fail, NotImpl };

// What a getter makes of a cell of some kind.
enum class Act : std::uint8_t {
    Payload,    // the integer, keyword code or colour
    Fixed,      // the row's fixed value
    Unchanged,  // S_OK, the output left alone
    Fail,       // E_FAIL
    Number,     // the stored number as it is, whatever its unit
    CodeMap,    // the keyword code through the row's code table; another code leaves the output alone
    Relative,   // the stored factor times the row's relativeTo property resolved on the base
    ColorName,  // the text looked up as a colour name
    CopyText,   // a copy of the text
    NullText,   // a null text
};

// Pairs a kind of cell with what the getter does about it. The value matters to Act::Fixed alone,
// and read takes the first pair whose kind fits.
struct On {
    int kind;
    Act act;
    float value = 0;
};

// A setter's argument range [lo, hi] in steps, stored as kind with code (or the argument itself).
constexpr int kArgument = std::numeric_limits<int>::min();
// An argument fits when it lies in the range and a whole number of steps above lo. {100, 900,
// kind::Integer, kArgument, 100} takes 100, 200 and so on to 900 but not 150, and {2, 2,
// kind::Keyword, 700} takes 2 and stores 700.
struct Arg {
    int lo;
    int hi;
    int kind;
    int code = kArgument;
    int step = 1;
};

// What a setter does with an argument no range takes.
enum class Else : std::uint8_t { Fail, Ignore, Keyword, Integer, Pixel };

// The rows are written with designated initialisers, which must follow the order of these fields;
// a field not named keeps the default given here. The fields up to relativeTo steer reading, and
// those from args on steer writing.
struct Row {
    int property;
    int group;
    // A missing group and a missing cell in a group that is there are told apart, because some
    // properties answer the two cases differently.
    Absent groupAbsent = Absent::Base;
    Absent boxAbsent = Absent::Base;
    // When false, a cell that says inherit does not send the getter to the base; it is looked up
    // in on and other like a cell of another kind.
    bool inheritToBase = true;
    // The value of a chain that ends in inherit, where a row has one (otherwise E_FAIL).
    bool hasDefault = false;
    int rootDefault = 0;
    std::vector<On> on = {};
    // Used for a cell whose kind is not listed in on.
    Act other = Act::Fail;
    float otherValue = 0;
    std::vector<std::pair<int, float>> codes = {};
    // A row number, not a property. A row that uses Act::Relative must set it, since read
    // continues with that row on the base.
    int relativeTo = -1;
    std::vector<Arg> args = {};
    Else otherArg = Else::Fail;
    // The float setters' unit; the text setters' kind.
    int setKind = kind::Null;
    // When set, a null argument stores inherit; otherwise it is stored as a text of kind setKind.
    bool nullTextInherits = false;
};

// Gives every kind in the list the same act. The pairs handed in as more stay in front, so they
// would win if a kind stood in both.
std::vector<On> kinds(const std::vector<int>& list, Act act, std::vector<On> more = {})
{
    for (int k : list)
        more.push_back({k, act});
    return more;
}

// These lists are built at start-up and copied by makeRows, which runs on the first use of a row.
// So no style getter or setter may run before this file's own start-up is done.
const std::vector<On> kColour{{kind::Color, Act::Payload}, {kind::String, Act::ColorName}};
// The five kinds come back as bare text, so a caller cannot tell from the result which of them the
// cell held.
const std::vector<On> kTexts = kinds({kind::String, kind::Url, kind::Attr, kind::Counter, kind::Counters},
                                     Act::CopyText);
// The lengths a margin, padding or indent gives as they are (em is relative there).
const std::vector<int> kLengths{kind::Inch, kind::Millimetre, kind::Centimetre, kind::Point,
                                kind::Pica, kind::Ex,         kind::Pixel};

// Needs no ranges for the setter, as setColor stores the colour directly. A kind other than a
// colour or a text, such as a keyword, makes the getter fail.
Row colourRow(int property, int group, Absent boxAbsent = Absent::Base)
{
    return {.property = property, .group = group, .boxAbsent = boxAbsent, .on = kColour};
}

// With the group missing the base is asked, but a group without the cell gives E_FAIL. For the
// setter 0 stores none, 1 to 9 a keyword and 10 inherit; 11 changes nothing and still returns
// S_OK.
Row borderStyleRow(int property)
{
    return {.property = property,
            .group = CSSMargin::kIndex,
            .boxAbsent = Absent::Fail,
            .on = {{kind::None, Act::Fixed, 0}, {kind::Keyword, Act::Payload}},
            .other = Act::Unchanged,
            .args = {{0, 0, kind::None}, {1, 9, kind::Keyword}, {10, 10, kind::Inherit}},
            .otherArg = Else::Ignore};
}

// A length comes back without its unit, so 2 points and 2 pixels both read as 2, while the keyword
// medium (code 1) reads as 3. There are no ranges, so the setter stores whatever it is given as
// pixels.
Row borderWidthRow(int property)
{
    return {.property = property,
            .group = CSSMargin::kIndex,
            .on = kinds({kind::Percent, kind::Inch, kind::Millimetre, kind::Centimetre, kind::Point, kind::Pica,
                         kind::Em, kind::Ex, kind::Pixel},
                        Act::Number, {{kind::Keyword, Act::CodeMap}}),
            .other = Act::Unchanged,
            .codes = {{0, 1}, {1, 3}, {2, 5}},  // thin, medium, thick
            .otherArg = Else::Pixel};
}

// self must be the number of the row being filled. A percentage or em is then taken of the same
// property on the base: a factor of 0.5 over a base margin of 20 gives 10.
Row boxLengthRow(int property, int self)
{
    return {.property = property,
            .group = CSSMargin::kIndex,
            .on = kinds(kLengths, Act::Number, {{kind::Percent, Act::Relative}, {kind::Em, Act::Relative}}),
            .relativeTo = self,
            .setKind = kind::Pixel};
}

// A maker's own cell: absent group E_NOTIMPL, the base never asked, anything but a value gives 0.
Row makerRow(int property, int group, Else otherArg)
{
    // With no ranges every argument goes to otherArg, which decides just the kind that is stored;
    // the getter reads an integer and a keyword alike.
    return {.property = property,
            .group = group,
            .groupAbsent = Absent::NotImpl,
            .inheritToBase = false,
            .on = {{kind::Integer, Act::Payload}, {kind::Keyword, Act::Payload}},
            .other = Act::Fixed,
            .otherArg = otherArg};
}

// The setter keeps any number as a keyword. A cell of another kind, a length or inherit among
// them, reads as 0 instead of being resolved.
Row positionRow(int property)
{
    return {.property = property,
            .group = CSSColor::kIndex,
            .groupAbsent = Absent::Fail,
            .inheritToBase = false,
            .on = {{kind::Integer, Act::Payload}, {kind::Keyword, Act::Payload}},
            .other = Act::Fixed,
            .otherArg = Else::Keyword};
}

// The rows are placed by their names in R, so the order of the assignments does not matter. A name
// without an assignment would be left with property 0 and group 0 and fail quietly, so a new name
// in R needs a row here as well.
std::vector<Row> makeRows()
{
    constexpr int font = CSSFont::kIndex;
    constexpr int colour = CSSColor::kIndex;
    constexpr int text = CSSText::kIndex;
    constexpr int margin = CSSMargin::kIndex;
    std::vector<Row> rows(RowCount);
    rows[BackgroundAttachment] = {.property = prop::BackgroundAttachment,
                                  .group = colour,
                                  .on = {{kind::Keyword, Act::Payload}},
                                  .args = {{0, 1, kind::Keyword}, {2, 2, kind::Inherit}},
                                  .otherArg = Else::Ignore};
    rows[BackgroundColor] = colourRow(prop::BackgroundColor, colour);
    // Filled through SetColorReserved alone, hence no ranges. A keyword gives its code, inherit
    // goes to the base and other kinds read as 0.
    rows[ColorReserved] = {.property = kReservedCell,
                           .group = colour,
                           .on = {{kind::Keyword, Act::Payload}},
                           .other = Act::Fixed};
    // A cell of kind none gives a null text with S_OK. A kind other than none, url or inherit
    // leaves the caller's variable alone, also with S_OK.
    rows[BackgroundImage] = {.property = prop::BackgroundImage,
                             .group = colour,
                             .on = {{kind::None, Act::NullText}, {kind::Url, Act::CopyText}},
                             .other = Act::Unchanged,
                             .setKind = kind::Url,
                             .nullTextInherits = true};
    rows[BackgroundXPosition] = positionRow(prop::BackgroundXPosition);
    rows[BackgroundYPosition] = positionRow(prop::BackgroundYPosition);
    rows[BorderTopColor] = colourRow(prop::BorderTopColor, margin, Absent::Fail);
    rows[BorderRightColor] = colourRow(prop::BorderRightColor, margin, Absent::Fail);
    rows[BorderBottomColor] = colourRow(prop::BorderBottomColor, margin, Absent::Fail);
    rows[BorderLeftColor] = colourRow(prop::BorderLeftColor, margin, Absent::Fail);
    rows[BorderTopStyle] = borderStyleRow(prop::BorderTopStyle);
    rows[BorderRightStyle] = borderStyleRow(prop::BorderRightStyle);
    rows[BorderBottomStyle] = borderStyleRow(prop::BorderBottomStyle);
    rows[BorderLeftStyle] = borderStyleRow(prop::BorderLeftStyle);
    rows[BorderTopWidth] = borderWidthRow(prop::BorderTopWidth);
    rows[BorderRightWidth] = borderWidthRow(prop::BorderRightWidth);
    rows[BorderBottomWidth] = borderWidthRow(prop::BorderBottomWidth);
    rows[BorderLeftWidth] = borderWidthRow(prop::BorderLeftWidth);
    rows[Color] = colourRow(prop::Color, colour);
    // The pair for kind::Null keeps an unset cell apart from the rest: it gives E_FAIL, where
    // other kinds that hold no text give a null text and S_OK.
    rows[FontFamily] = {.property = prop::FontFamily,
                        .group = font,
                        .on = kinds({kind::Null}, Act::Fail, kTexts),
                        .other = Act::NullText,
                        .setKind = kind::String};
    // Any keyword reads as 1, whatever its code. An argument above 2 or below 0 gives E_FAIL.
    rows[FontVariant] = {.property = prop::FontVariant,
                         .group = font,
                         .on = {{kind::Normal, Act::Fixed, 0}, {kind::Keyword, Act::Fixed, 1}},
                         .args = {{0, 0, kind::Normal}, {1, 1, kind::Keyword}, {2, 2, kind::Inherit}}};
    // What is read back can differ from what was set: 2 is stored as the keyword 700 and reads as
    // 700, while 3 is stored as normal and reads as 3 again. 400 is kept as an integer. 450 is no
    // whole step above 100, so it is ignored with S_OK.
    rows[FontWeight] = {.property = prop::FontWeight,
                        .group = font,
                        .on = {{kind::Normal, Act::Fixed, 3},
                               {kind::Integer, Act::Payload},
                               {kind::Keyword, Act::Payload}},
                        .args = {{-1, -1, kind::Keyword},
                                 {1, 1, kind::Keyword},
                                 {2, 2, kind::Keyword, 700},
                                 {3, 3, kind::Normal},
                                 {4, 4, kind::Inherit},
                                 {100, 900, kind::Integer, kArgument, 100}},
                        .otherArg = Else::Ignore};
    rows[FontStyle] = {.property = prop::FontStyle,
                       .group = font,
                       .on = {{kind::Normal, Act::Fixed, 0}, {kind::Keyword, Act::Payload}},
                       .args = {{0, 0, kind::Normal}, {1, 2, kind::Keyword}, {3, 3, kind::Inherit}}};
    // The accepted codes have gaps: -10, -4 to 4 and 10 are widths, with 0 as normal, and 5 means
    // inherit. So 6 or -5 gives E_FAIL.
    rows[FontStretch] = {.property = prop::FontStretch,
                         .group = font,
                         .on = {{kind::Normal, Act::Fixed, 0}, {kind::Keyword, Act::Payload}},
                         .args = {{0, 0, kind::Normal},
                                  {5, 5, kind::Inherit},
                                  {-10, -10, kind::Keyword},
                                  {-4, -1, kind::Keyword},
                                  {1, 4, kind::Keyword},
                                  {10, 10, kind::Keyword}}};
    // The keyword medium (code 3) reads as 12. The codes for larger and smaller give a fixed 12
    // and 10 and take no account of the base, and a percentage reads as 0. The setter's number is
    // stored as points.
    rows[FontSize] = {.property = prop::FontSize,
                      .group = font,
                      .on = kinds({kind::Inch, kind::Millimetre, kind::Centimetre, kind::Point, kind::Pica, kind::Em,
                                   kind::Ex, kind::Pixel},
                                  Act::Number, {{kind::Keyword, Act::CodeMap}, {kind::Percent, Act::Fixed, 0}}),
                      // xx-small ... xx-large, larger, smaller
                      .codes = {{0, 4.8f}, {1, 7.2f}, {2, 9.6f}, {3, 12}, {4, 14.4f}, {5, 16.8f}, {6, 19.2f},
                                {7, 12}, {8, 10}},
                      .setKind = kind::Point};
    rows[MarginTop] = boxLengthRow(prop::MarginTop, MarginTop);
    rows[MarginRight] = boxLengthRow(prop::MarginRight, MarginRight);
    rows[MarginBottom] = boxLengthRow(prop::MarginBottom, MarginBottom);
    rows[MarginLeft] = boxLengthRow(prop::MarginLeft, MarginLeft);
    rows[PaddingTop] = boxLengthRow(prop::PaddingTop, PaddingTop);
    rows[PaddingRight] = boxLengthRow(prop::PaddingRight, PaddingRight);
    rows[PaddingBottom] = boxLengthRow(prop::PaddingBottom, PaddingBottom);
    rows[PaddingLeft] = boxLengthRow(prop::PaddingLeft, PaddingLeft);
    // A chain that ends without a value reads as 1 and not as an error. For the setter 5 means
    // inherit, and 0 or 6 gives E_FAIL.
    rows[TextAlign] = {.property = prop::TextAlign,
                       .group = text,
                       .hasDefault = true,
                       .rootDefault = 1,  // left
                       .on = {{kind::Keyword, Act::Payload}},
                       .args = {{1, 4, kind::Keyword}, {5, 5, kind::Inherit}}};
    // 0 and 16 stand for none and inherit; any other number, 3 for example, is stored as a keyword
    // without a check.
    rows[TextDecoration] = {.property = prop::TextDecoration,
                            .group = text,
                            .on = {{kind::None, Act::Fixed, 0}, {kind::Keyword, Act::Payload}},
                            .args = {{0, 0, kind::None}, {16, 16, kind::Inherit}},
                            .otherArg = Else::Keyword};
    // A percentage indent is a share of the base style's font size, not of its indent.
    rows[TextIndent] = {.property = prop::TextIndent,
                        .group = text,
                        .on = kinds(kLengths, Act::Number, {{kind::Percent, Act::Relative}}),
                        .relativeTo = FontSize,
                        .setKind = kind::Pixel};
    rows[TextTransform] = {.property = prop::TextTransform,
                           .group = text,
                           .on = {{kind::None, Act::Fixed, 0}, {kind::Keyword, Act::Payload}},
                           .other = Act::Unchanged,
                           .args = {{0, 0, kind::None}, {1, 3, kind::Keyword}, {4, 4, kind::Inherit}},
                           .otherArg = Else::Ignore};
    // Here 0 is the code for inherit, unlike the rows that put it after their last keyword. 10 to
    // 17 are keywords, and 5 gives E_FAIL.
    rows[VerticalAlign] = {.property = prop::VerticalAlign,
                           .group = text,
                           .hasDefault = true,
                           .rootDefault = 13,  // top
                           .on = {{kind::Keyword, Act::Payload}},
                           .other = Act::Unchanged,
                           .args = {{0, 0, kind::Inherit}, {10, 17, kind::Keyword}}};
    // Inherit is not followed: such a cell returns S_OK without writing, so a caller should set
    // its variable before the call. The setter stores any number as a keyword.
    rows[Visibility] = {.property = prop::Visibility,
                        .group = CSSDisplay::kIndex,
                        .groupAbsent = Absent::Fail,
                        .inheritToBase = false,
                        .on = {{kind::Keyword, Act::Payload}},
                        .other = Act::Unchanged,
                        .otherArg = Else::Keyword};
    // The default at the end of a chain equals the value of normal, so a caller sees 0 in both
    // cases.
    rows[WhiteSpace] = {.property = prop::WhiteSpace,
                        .group = text,
                        .hasDefault = true,
                        .rootDefault = 0,
                        .on = {{kind::Normal, Act::Fixed, 0}, {kind::Keyword, Act::Payload}},
                        .other = Act::Unchanged,
                        .args = {{0, 0, kind::Normal}, {1, 2, kind::Keyword}, {3, 3, kind::Inherit}},
                        .otherArg = Else::Ignore};
    rows[CanGrow] = makerRow(prop::ZkoCanGrow, CSSMisc::kIndex, Else::Integer);
    rows[CanShrink] = makerRow(prop::ZkoCanShrink, CSSMisc::kIndex, Else::Integer);
    // A cell that says inherit gives a null text here and does not lead to the base, where the
    // font family row would go on.
    rows[CharSet] = {.property = prop::ZkoCharSet,
                     .group = CSSMisc::kIndex,
                     .groupAbsent = Absent::NotImpl,
                     .inheritToBase = false,
                     .on = kTexts,
                     .other = Act::NullText,
                     .setKind = kind::String};
    // The colour kinds are read as in the other colour rows, but inherit and unlisted kinds give 0
    // instead of going to the base or failing.
    rows[LineColor] = {.property = prop::ZkoLineColor,
                       .group = CSSLine::kIndex,
                       .groupAbsent = Absent::NotImpl,
                       .inheritToBase = false,
                       .on = kColour,
                       .other = Act::Fixed};
    rows[LineWeight] = makerRow(prop::ZkoLineWeight, CSSLine::kIndex, Else::Integer);
    rows[LineStyle] = makerRow(prop::ZkoLineStyle, CSSLine::kIndex, Else::Keyword);
    rows[MultiLine] = makerRow(prop::ZkoMultiLine, CSSLine::kIndex, Else::Integer);
    return rows;
}

// Builds the table on first use. It does not change afterwards, so the references handed out stay
// valid. The index is not checked and must be a name from R below RowCount.
const Row& rowAt(int row)
{
    static const std::vector<Row> rows = makeRows();
    return rows[std::size_t(row)];
}

// A null QString is copied as an empty text, so a null copy can only mean that memory ran out. The
// caller owns the text and frees it with SysFreeString; on failure *out is not written.
HRESULT copyRuleText(const QString& text, BSTR* out)
{
    BSTR copy = bstrFromQString(text.isNull() ? QStringLiteral("") : text);
    if (!copy)
        return E_OUTOFMEMORY;
    *out = copy;
    return S_OK;
}

} // namespace

// What read found, before it is fitted to a getter's type. A value carries both an integer and a
// float form, and the getter picks one. Unchanged is a success that writes nothing, so it has to
// stay distinct from Value.
struct CStyleSheetRule::Outcome {
    enum What { Fail, NotImpl, Unchanged, Value, Text, NullText } what = Fail;
    LONG integer = 0;
    float number = 0;
    QString text;

    static Outcome of(What w) { return {w, 0, 0, {}}; }
    static Outcome value(LONG i, float n) { return {Value, i, n, {}}; }
    // -2.7 gives the integer -2 and keeps -2.7 as the number; 3e9 gives the integer 2147483647.
    static Outcome fromNumber(float n)
    {
        // Truncated toward zero for the 16-bit getters; beyond 32 bits is held at the ends.
        const double t = std::trunc(double(n));
        // NaN is sorted out first, as it would fail both comparisons and reach the cast. The
        // limits are compared as double because a float cannot hold 2147483647 exactly.
        const LONG i = std::isnan(t) ? 0
                       : t >= 2147483647.0 ? std::numeric_limits<LONG>::max()
                       : t <= -2147483648.0 ? std::numeric_limits<LONG>::min()
                                            : LONG(t);
        return {Value, i, n, {}};
    }
    // Unchanged, Value, Text and NullText all count as S_OK.
    HRESULT hr() const { return what == Fail ? E_FAIL : what == NotImpl ? E_NOTIMPL : S_OK; }
};

// Looks only, and adds nothing to the declaration. Null means this rule has no cell for the row,
// which the callers treat differently from a cell that says inherit.
const StyleValue* CStyleSheetRule::cellOf(int row) const
{
    const Row& r = rowAt(row);
    if (r.property == kReservedCell) {
        const auto* g = m_declaration.group<CSSColor>();
        return g ? &g->reserved : nullptr;
    }
    return m_declaration.CellOf(r.property);
}

// With create set the missing parts are added, which may throw std::bad_alloc; store catches it.
// Without it the result is null when there is no cell.
StyleValue* CStyleSheetRule::cellOf(int row, bool create)
{
    const Row& r = rowAt(row);
    if (r.property == kReservedCell) {
        // The reserved cell has no property number that CellOf could use, so the colour group is
        // added by hand.
        if (!m_declaration.group<CSSColor>() && create)
            m_declaration.adoptGroup(CSSColor::kIndex, std::make_unique<CSSColor>());
        auto* g = m_declaration.group<CSSColor>();
        return g ? &g->reserved : nullptr;
    }
    return m_declaration.CellOf(r.property, create);
}

// Walks up the bases (a loop, not a recursion, so that a long chain costs no stack) until a rule
// holds a value for the row; relative values collect their factors on the way.
CStyleSheetRule::Outcome CStyleSheetRule::read(int at) const
{
    // Factors are kept in the order of the climb, this rule's first, and applied once a plain
    // value has been found.
    std::vector<float> factors;
    const CStyleSheetRule* rule = this;
    Outcome result;
    // A turn either ends the search or moves one base up, so the loop ends because the base links
    // form no cycle. SetBase, the style sheet's DeleteRule and its relinkBases all refuse a link
    // that would close one.
    for (;;) {
        // Looked up again on every turn, since a relative value may have changed the row as well
        // as the rule.
        const Row& row = rowAt(at);
        const StyleValue* cell = nullptr;
        bool toBase = false;
        // The group is tested before the cell because the row may give another answer for a
        // missing group than for a missing cell.
        if (!rule->m_declaration.groupAt(row.group)) {
            if (row.groupAbsent != Absent::Base)
                return Outcome::of(row.groupAbsent == Absent::Fail ? Outcome::Fail : Outcome::NotImpl);
            toBase = true;
        } else if (!(cell = rule->cellOf(at))) {
            if (row.boxAbsent == Absent::Fail)
                return Outcome::of(Outcome::Fail);
            toBase = true;
        } else if (cell->kind() == kind::Inherit && row.inheritToBase) {
            toBase = true;
        }
        if (toBase) {
            if (rule->m_base) {
                rule = rule->m_base;
                continue;
            }
            // The chain has ended without a value. Three rows have a default for that, text-align
            // with 1 among them; the others fail.
            if (!row.hasDefault)
                return Outcome::of(Outcome::Fail);
            result = Outcome::value(row.rootDefault, float(row.rootDefault));
            break;
        }
        // Starts with the act for unlisted kinds, which the first pair with a matching kind
        // replaces.
        Act act = row.other;
        float fixed = row.otherValue;
        for (const On& on : row.on) {
            if (on.kind == cell->kind()) {
                act = on.act;
                fixed = on.value;
                break;
            }
        }
        // The search goes on at the base for the row the value is relative to. For a margin that
        // is the same row; for an indent it is the font size, so a factor of 0.5 over a base size
        // of 12 gives 6. Without a base there is nothing to multiply, and the getter fails.
        if (act == Act::Relative) {
            if (!rule->m_base)
                return Outcome::of(Outcome::Fail);
            factors.push_back(cell->number());
            rule = rule->m_base;
            at = row.relativeTo;
            continue;
        }
        switch (act) {
        case Act::Payload: result = Outcome::value(cell->integer(), float(cell->integer())); break;
        case Act::Fixed: result = Outcome::value(LONG(fixed), fixed); break;
        // Returns at once, so factors collected on the way are dropped and the caller's variable
        // is not written.
        case Act::Unchanged: return Outcome::of(Outcome::Unchanged);
        case Act::Number: result = Outcome::fromNumber(cell->number()); break;
        case Act::CodeMap: {
            // Stands unless the code is found in the table, so an unknown keyword code leaves the
            // caller's variable alone.
            result = Outcome::of(Outcome::Unchanged);
            for (const auto& [code, value] : row.codes)
                if (code == cell->integer())
                    result = Outcome::fromNumber(value);
            break;
        }
        // An unknown name fails here and does not go on to the base. The float form stays 0,
        // because colours are read through the integer getters.
        case Act::ColorName: {
            std::uint32_t c = 0;
            if (!ColorFromName(cell->text(), &c))
                return Outcome::of(Outcome::Fail);
            result = Outcome::value(LONG(c), 0);
            break;
        }
        case Act::CopyText: result = {Outcome::Text, 0, 0, cell->text()}; break;
        case Act::NullText: result = Outcome::of(Outcome::NullText); break;
        // Relative was dealt with above the switch; it is listed so that the switch names every
        // act.
        case Act::Fail:
        case Act::Relative: return Outcome::of(Outcome::Fail);
        }
        break;
    }
    // The innermost base value first: each level multiplies what the level below it gave.
    if (!factors.empty() && result.what == Outcome::Value) {
        // With a factor of 0.5 in this rule, 0.8 in its base and 20 in the base above that, 20
        // becomes 16 and then 8. Going through fromNumber again keeps the integer form in step
        // with the product.
        float value = result.number;
        for (auto f = factors.rbegin(); f != factors.rend(); ++f)
            value = value * *f;
        result = Outcome::fromNumber(value);
    }
    return result;
}

// Writes to value only when a value was found. After an error, or an outcome of Unchanged with its
// S_OK, the variable holds what the caller put there. Float getters take the number; the others
// take the truncated integer cast to their type, so a border width of 2.7 reads as 2.
template <class T>
HRESULT CStyleSheetRule::getValue(int row, T* value) const
{
    if (!value)
        return E_POINTER;
    const Outcome o = read(row);
    if (o.what == Outcome::Value) {
        if constexpr (std::is_same_v<T, float>)
            *value = o.number;
        else
            *value = T(o.integer);
    }
    return o.hr();
}

// Gives the caller a copy of its own to free. A null text with S_OK is a regular answer, and in
// the remaining cases *value is not written.
HRESULT CStyleSheetRule::getText(int row, BSTR* value) const
{
    if (!value)
        return E_POINTER;
    const Outcome o = read(row);
    if (o.what == Outcome::Text)
        return copyRuleText(o.text, value);
    if (o.what == Outcome::NullText)
        *value = nullptr;
    return o.hr();
}

// Writes to this rule's own cell, never to a base, and adds the cell if it is missing. Callers
// check their arguments first, so a refused argument leaves the declaration as it was.
HRESULT CStyleSheetRule::store(int row, const StyleValue& value)
{
    try {
        StyleValue* cell = cellOf(row, true);
        if (!cell)
            return E_FAIL;
        *cell = value;
        return S_OK;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as E_OUTOFMEMORY for the text group and as E_FAIL for
        // the other groups, so a caller cannot take E_FAIL as proof of a bad argument.
        return rowAt(row).group == CSSText::kIndex ? E_OUTOFMEMORY : E_FAIL;
    }
}

// Tries the row's ranges in order and takes the first that fits; otherArg decides about the rest.
// For the font weight 2 becomes the keyword 700, 300 stays the integer 300, and 5 fits nothing and
// is ignored.
HRESULT CStyleSheetRule::setCode(int row, LONG argument)
{
    const Row& r = rowAt(row);
    StyleValue value;
    const Arg* taken = nullptr;
    for (const Arg& a : r.args) {
        if (argument >= a.lo && argument <= a.hi && (argument - a.lo) % a.step == 0) {
            taken = &a;
            break;
        }
    }
    if (taken) {
        const LONG code = taken->code == kArgument ? argument : taken->code;
        // Keywords and integers carry a code. The other kinds used in ranges, such as none, normal
        // and inherit, say everything by their kind, so the argument is dropped.
        if (taken->kind == kind::Keyword || taken->kind == kind::Integer)
            value.setIntegerOrKeyword(code, taken->kind);
        else
            value = StyleValue(taken->kind);
    } else {
        switch (r.otherArg) {
        case Else::Fail: return E_FAIL;
        // Returns before store, so the old value stays and no cell is added, though the caller
        // sees success.
        case Else::Ignore: return S_OK;
        case Else::Keyword: value.setIntegerOrKeyword(argument, kind::Keyword); break;
        case Else::Integer: value.setIntegerOrKeyword(argument, kind::Integer); break;
        case Else::Pixel: value.setFloat(float(argument), kind::Pixel); break;
        }
    }
    return store(row, value);
}

// A system colour is resolved to its present RGB value before it is stored, so the cell does not
// follow a later change of the system colours, and the getter returns the resolved colour. A value
// that cannot be translated returns its error and stores nothing.
HRESULT CStyleSheetRule::setColor(int row, OLE_COLOR colour)
{
    COLORREF translated = 0;
    const HRESULT hr = OleTranslateColor(colour, nullptr, &translated);
    if (FAILED(hr))
        return hr;
    StyleValue value;
    value.setColor(translated);
    return store(row, value);
}

// The unit comes from the row and the number is taken as it is: 12 becomes 12 points as a font
// size and 12 pixels as a margin.
HRESULT CStyleSheetRule::setFloat(int row, float number)
{
    StyleValue value;
    value.setFloat(number, rowAt(row).setKind);
    return store(row, value);
}

HRESULT CStyleSheetRule::setText(int row, BSTR text)
{
    const Row& r = rowAt(row);
    // Starts as inherit, which remains when the text is null and the row asks for it, as for the
    // background image. A null font family is stored as a text instead.
    StyleValue value(kind::Inherit);
    if (text || !r.nullTextInherits)
        value.setText(bstrToQString(text), r.setKind);
    return store(row, value);
}

// Looks at this rule's own cell alone and does not ask the base. A missing cell counts as
// inherited.
BOOL CStyleSheetRule::isInherited(int row) const
{
    const StyleValue* cell = cellOf(row);
    return !cell || cell->kind() == kind::Inherit;
}

// Does not create a cell: isInherited treats a missing one as inherited already, so there is
// nothing to change.
void CStyleSheetRule::inherit(int row)
{
    if (StyleValue* cell = cellOf(row, false))
        cell->setInherit();
}

// In these pairs the getter's parameter type picks the conversion in getValue, and the setter's
// helper must suit the row: setCode uses its ranges, while setFloat and setText use its setKind. A
// SHORT argument widens to LONG on the way.
HRESULT CStyleSheetRule::GetBackgroundAttachment(LONG* value) { return getValue(R::BackgroundAttachment, value); }
HRESULT CStyleSheetRule::SetBackgroundAttachment(LONG value) { return setCode(R::BackgroundAttachment, value); }
HRESULT CStyleSheetRule::GetBackgroundColor(COLORREF* value) { return getValue(R::BackgroundColor, value); }
HRESULT CStyleSheetRule::SetBackgroundColor(OLE_COLOR value) { return setColor(R::BackgroundColor, value); }
HRESULT CStyleSheetRule::GetColorReserved(LONG* value) { return getValue(R::ColorReserved, value); }
HRESULT CStyleSheetRule::GetBackgroundImage(BSTR* value) { return getText(R::BackgroundImage, value); }
HRESULT CStyleSheetRule::SetBackgroundImage(BSTR value) { return setText(R::BackgroundImage, value); }
HRESULT CStyleSheetRule::GetBackgroundXPosition(LONG* value) { return getValue(R::BackgroundXPosition, value); }
HRESULT CStyleSheetRule::SetBackgroundXPosition(LONG value) { return setCode(R::BackgroundXPosition, value); }
HRESULT CStyleSheetRule::GetBackgroundYPosition(LONG* value) { return getValue(R::BackgroundYPosition, value); }
HRESULT CStyleSheetRule::SetBackgroundYPosition(LONG value) { return setCode(R::BackgroundYPosition, value); }
HRESULT CStyleSheetRule::GetBorderTopColor(COLORREF* value) { return getValue(R::BorderTopColor, value); }
HRESULT CStyleSheetRule::SetBorderTopColor(OLE_COLOR value) { return setColor(R::BorderTopColor, value); }
HRESULT CStyleSheetRule::GetBorderRightColor(COLORREF* value) { return getValue(R::BorderRightColor, value); }
HRESULT CStyleSheetRule::SetBorderRightColor(OLE_COLOR value) { return setColor(R::BorderRightColor, value); }
HRESULT CStyleSheetRule::GetBorderBottomColor(COLORREF* value) { return getValue(R::BorderBottomColor, value); }
HRESULT CStyleSheetRule::SetBorderBottomColor(OLE_COLOR value) { return setColor(R::BorderBottomColor, value); }
HRESULT CStyleSheetRule::GetBorderLeftColor(COLORREF* value) { return getValue(R::BorderLeftColor, value); }
HRESULT CStyleSheetRule::SetBorderLeftColor(OLE_COLOR value) { return setColor(R::BorderLeftColor, value); }
HRESULT CStyleSheetRule::GetBorderTopStyle(LONG* value) { return getValue(R::BorderTopStyle, value); }
HRESULT CStyleSheetRule::SetBorderTopStyle(LONG value) { return setCode(R::BorderTopStyle, value); }
HRESULT CStyleSheetRule::GetBorderRightStyle(LONG* value) { return getValue(R::BorderRightStyle, value); }
HRESULT CStyleSheetRule::SetBorderRightStyle(LONG value) { return setCode(R::BorderRightStyle, value); }
HRESULT CStyleSheetRule::GetBorderBottomStyle(LONG* value) { return getValue(R::BorderBottomStyle, value); }
HRESULT CStyleSheetRule::SetBorderBottomStyle(LONG value) { return setCode(R::BorderBottomStyle, value); }
HRESULT CStyleSheetRule::GetBorderLeftStyle(LONG* value) { return getValue(R::BorderLeftStyle, value); }
HRESULT CStyleSheetRule::SetBorderLeftStyle(LONG value) { return setCode(R::BorderLeftStyle, value); }
HRESULT CStyleSheetRule::GetBorderTopWidth(SHORT* value) { return getValue(R::BorderTopWidth, value); }
HRESULT CStyleSheetRule::SetBorderTopWidth(SHORT value) { return setCode(R::BorderTopWidth, value); }
HRESULT CStyleSheetRule::GetBorderRightWidth(SHORT* value) { return getValue(R::BorderRightWidth, value); }
HRESULT CStyleSheetRule::SetBorderRightWidth(SHORT value) { return setCode(R::BorderRightWidth, value); }
HRESULT CStyleSheetRule::GetBorderBottomWidth(SHORT* value) { return getValue(R::BorderBottomWidth, value); }
HRESULT CStyleSheetRule::SetBorderBottomWidth(SHORT value) { return setCode(R::BorderBottomWidth, value); }
HRESULT CStyleSheetRule::GetBorderLeftWidth(SHORT* value) { return getValue(R::BorderLeftWidth, value); }
HRESULT CStyleSheetRule::SetBorderLeftWidth(SHORT value) { return setCode(R::BorderLeftWidth, value); }
HRESULT CStyleSheetRule::GetColor(COLORREF* value) { return getValue(R::Color, value); }
HRESULT CStyleSheetRule::SetColor(OLE_COLOR value) { return setColor(R::Color, value); }
HRESULT CStyleSheetRule::GetFontFamily(BSTR* value) { return getText(R::FontFamily, value); }
HRESULT CStyleSheetRule::SetFontFamily(BSTR value) { return setText(R::FontFamily, value); }
HRESULT CStyleSheetRule::GetFontVariant(LONG* value) { return getValue(R::FontVariant, value); }
HRESULT CStyleSheetRule::SetFontVariant(LONG value) { return setCode(R::FontVariant, value); }
HRESULT CStyleSheetRule::GetFontWeight(LONG* value) { return getValue(R::FontWeight, value); }
HRESULT CStyleSheetRule::SetFontWeight(LONG value) { return setCode(R::FontWeight, value); }
HRESULT CStyleSheetRule::GetFontStyle(LONG* value) { return getValue(R::FontStyle, value); }
HRESULT CStyleSheetRule::SetFontStyle(LONG value) { return setCode(R::FontStyle, value); }
HRESULT CStyleSheetRule::GetFontStretch(LONG* value) { return getValue(R::FontStretch, value); }
HRESULT CStyleSheetRule::SetFontStretch(LONG value) { return setCode(R::FontStretch, value); }
// The setter stores points, but the getter returns the stored number in whatever unit the cell
// has: a size of 1.5em from a style text reads as 1.5.
HRESULT CStyleSheetRule::GetFontSize(float* value) { return getValue(R::FontSize, value); }
HRESULT CStyleSheetRule::SetFontSize(float value) { return setFloat(R::FontSize, value); }
HRESULT CStyleSheetRule::GetMarginTop(float* value) { return getValue(R::MarginTop, value); }
HRESULT CStyleSheetRule::SetMarginTop(float value) { return setFloat(R::MarginTop, value); }
HRESULT CStyleSheetRule::GetMarginRight(float* value) { return getValue(R::MarginRight, value); }
HRESULT CStyleSheetRule::SetMarginRight(float value) { return setFloat(R::MarginRight, value); }
HRESULT CStyleSheetRule::GetMarginBottom(float* value) { return getValue(R::MarginBottom, value); }
HRESULT CStyleSheetRule::SetMarginBottom(float value) { return setFloat(R::MarginBottom, value); }
HRESULT CStyleSheetRule::GetMarginLeft(float* value) { return getValue(R::MarginLeft, value); }
HRESULT CStyleSheetRule::SetMarginLeft(float value) { return setFloat(R::MarginLeft, value); }
HRESULT CStyleSheetRule::GetPaddingTop(float* value) { return getValue(R::PaddingTop, value); }
HRESULT CStyleSheetRule::SetPaddingTop(float value) { return setFloat(R::PaddingTop, value); }
HRESULT CStyleSheetRule::GetPaddingRight(float* value) { return getValue(R::PaddingRight, value); }
HRESULT CStyleSheetRule::SetPaddingRight(float value) { return setFloat(R::PaddingRight, value); }
HRESULT CStyleSheetRule::GetPaddingBottom(float* value) { return getValue(R::PaddingBottom, value); }
HRESULT CStyleSheetRule::SetPaddingBottom(float value) { return setFloat(R::PaddingBottom, value); }
HRESULT CStyleSheetRule::GetPaddingLeft(float* value) { return getValue(R::PaddingLeft, value); }
HRESULT CStyleSheetRule::SetPaddingLeft(float value) { return setFloat(R::PaddingLeft, value); }
HRESULT CStyleSheetRule::GetTextAlign(LONG* value) { return getValue(R::TextAlign, value); }
HRESULT CStyleSheetRule::SetTextAlign(LONG value) { return setCode(R::TextAlign, value); }
HRESULT CStyleSheetRule::GetTextDecoration(LONG* value) { return getValue(R::TextDecoration, value); }
HRESULT CStyleSheetRule::SetTextDecoration(LONG value) { return setCode(R::TextDecoration, value); }
HRESULT CStyleSheetRule::GetTextIndent(float* value) { return getValue(R::TextIndent, value); }
HRESULT CStyleSheetRule::SetTextIndent(float value) { return setFloat(R::TextIndent, value); }
HRESULT CStyleSheetRule::GetTextTransform(LONG* value) { return getValue(R::TextTransform, value); }
HRESULT CStyleSheetRule::SetTextTransform(LONG value) { return setCode(R::TextTransform, value); }
HRESULT CStyleSheetRule::GetVerticalAlign(LONG* value) { return getValue(R::VerticalAlign, value); }
HRESULT CStyleSheetRule::SetVerticalAlign(LONG value) { return setCode(R::VerticalAlign, value); }
HRESULT CStyleSheetRule::GetVisibility(LONG* value) { return getValue(R::Visibility, value); }
HRESULT CStyleSheetRule::SetVisibility(LONG value) { return setCode(R::Visibility, value); }
HRESULT CStyleSheetRule::GetWhiteSpace(LONG* value) { return getValue(R::WhiteSpace, value); }
HRESULT CStyleSheetRule::SetWhiteSpace(LONG value) { return setCode(R::WhiteSpace, value); }
HRESULT CStyleSheetRule::GetCanGrow(SHORT* value) { return getValue(R::CanGrow, value); }
HRESULT CStyleSheetRule::SetCanGrow(SHORT value) { return setCode(R::CanGrow, value); }
HRESULT CStyleSheetRule::GetCanShrink(SHORT* value) { return getValue(R::CanShrink, value); }
HRESULT CStyleSheetRule::SetCanShrink(SHORT value) { return setCode(R::CanShrink, value); }
HRESULT CStyleSheetRule::GetCharSet(BSTR* value) { return getText(R::CharSet, value); }
HRESULT CStyleSheetRule::SetCharSet(BSTR value) { return setText(R::CharSet, value); }
HRESULT CStyleSheetRule::GetLineColor(COLORREF* value) { return getValue(R::LineColor, value); }
HRESULT CStyleSheetRule::SetLineColor(OLE_COLOR value) { return setColor(R::LineColor, value); }
HRESULT CStyleSheetRule::GetLineWeight(SHORT* value) { return getValue(R::LineWeight, value); }
HRESULT CStyleSheetRule::SetLineWeight(SHORT value) { return setCode(R::LineWeight, value); }
HRESULT CStyleSheetRule::GetLineStyle(LONG* value) { return getValue(R::LineStyle, value); }
HRESULT CStyleSheetRule::SetLineStyle(LONG value) { return setCode(R::LineStyle, value); }
HRESULT CStyleSheetRule::GetMultiLine(SHORT* value) { return getValue(R::MultiLine, value); }
HRESULT CStyleSheetRule::SetMultiLine(SHORT value) { return setCode(R::MultiLine, value); }

// Looks at this rule's own background cell and not at the base's, so the background has to be set
// first. A missing or inherited one stores inherit and a keyword stores code 1; a background of
// another kind, such as a plain colour, gives E_FAIL and leaves the reserved cell as it was.
HRESULT CStyleSheetRule::SetColorReserved(LONG)
{
    // The argument is not used: the cell follows background-color (inherit, or the keyword
    // transparent).
    const StyleValue* background = cellOf(BackgroundColor);
    StyleValue value;
    if (!background || background->kind() == kind::Inherit)
        value.setInherit();
    else if (background->kind() == kind::Keyword)
        value.setIntegerOrKeyword(1, kind::Keyword);
    else
        return E_FAIL;
    return store(ColorReserved, value);
}

// A declaration without text gives null and S_OK, so null alone is no sign of an error. The caller
// owns the returned text and frees it.
HRESULT CStyleSheetRule::GetStyleText(BSTR* value)
{
    if (!value)
        return E_POINTER;
    FWString text;
    m_declaration.ToText(&text);
    *value = nullptr;
    if (text.length() == 0)
        return S_OK;
    *value = text.AllocBSTR();
    return *value ? S_OK : E_OUTOFMEMORY;
}

// Replaces the whole declaration: a property that the new text does not mention is gone
// afterwards. The name, the identifier and the base stay. The result is S_OK whatever the parser
// made of the text.
HRESULT CStyleSheetRule::SetStyleText(BSTR value)
{
    m_declaration.Clear();
    StyleTextParser parser;
    parser.Parse(bstrToQString(value), m_declaration);
    return S_OK;
}

// Hands out the link without adding a reference. Null with S_OK means that no base is linked,
// which can be so even when m_baseId holds a number, as after a load whose base was missing.
HRESULT CStyleSheetRule::GetBase(IStyleSheetRule** base)
{
    if (!base)
        return E_POINTER;
    *base = m_base;
    return S_OK;
}

// Climbs from the proposed base and looks for this rule. If A is based on B, asking B about A goes
// from A to B and gives true. A rule proposed as its own base also gives true, and null gives
// false.
bool CStyleSheetRule::WouldCloseCycle(const CStyleSheetRule* base) const
{
    for (const CStyleSheetRule* r = base; r; r = r->m_base)
        if (r == this)
            return true;
    return false;
}

HRESULT CStyleSheetRule::SetBase(IStyleSheetRule* base)
{
    // Every rule of a style sheet is a CStyleSheetRule.
    auto* rule = static_cast<CStyleSheetRule*>(base);
    // Null is refused, so this method cannot take a base away.
    if (!rule)
        return E_POINTER;
    // A base that leads back here would make every resolving getter go round for ever.
    if (WouldCloseCycle(rule))
        return E_INVALIDARG;
    // The link and the number are set together: the getters follow the link, and a save writes the
    // number.
    m_base = rule;
    m_baseId = rule->m_id;
    return S_OK;
}

// Points into this rule, so it is valid as long as the rule lives and must not be deleted. Changes
// made through it bypass the rows and their ranges.
HRESULT CStyleSheetRule::GetDeclaration(StyleDeclaration** declaration)
{
    if (!declaration)
        return E_POINTER;
    *declaration = &m_declaration;
    return S_OK;
}

// Mode 0 loads and any other mode saves, whereas the style sheet's own Persist accepts just -1 and
// 0.
HRESULT CStyleSheetRule::Persist(IStream* stream, SHORT mode)
{
    if (!stream)
        return E_POINTER;
    if (mode == 0) {
        StyleStreamReader in(stream);
        const HRESULT hr = load(in);
        // Called after a complete record only, so a failed load does not finish the reader.
        if (SUCCEEDED(hr))
            in.done();
        return hr;
    }
    // A name longer than its 16-bit count would be written with a wrapped count.
    if (!FitsText16(m_name.get()))
        return E_INVALIDARG;
    StyleStreamWriter out(stream);
    save(out);
    // save itself returns S_OK in every case; a failed write shows up in the result of flush.
    return out.flush();
}

// The order of name, declaration, identifier and base identifier must match load. The length of
// the name is not checked here, so Persist and the style sheet's save test it with FitsText16
// beforehand.
HRESULT CStyleSheetRule::save(StyleStreamWriter& out) const
{
    out.putText16(m_name.get());
    WriteDeclaration(m_declaration, out);
    out.put32(std::uint32_t(m_id));
    out.put32(std::uint32_t(m_baseId));
    return S_OK;
}

// Reads everything into locals and takes it over at the end, so a damaged record leaves the rule
// as it was. m_base is not touched; for a whole style sheet relinkBases sets it from the
// identifiers once every rule has been read.
HRESULT CStyleSheetRule::load(StyleStreamReader& in)
{
    BStr name;
    StyleDeclaration declaration;
    std::int32_t id = 0;
    std::int32_t baseId = -1;
    HRESULT hr = in.readText16(&name);
    if (SUCCEEDED(hr))
        hr = ReadDeclaration(declaration, in);
    if (SUCCEEDED(hr))
        hr = in.read32(&id);
    if (SUCCEEDED(hr))
        hr = in.read32(&baseId);
    if (FAILED(hr))
        return hr;
    m_name = std::move(name);
    // Exchanges the contents and not the object, so a pointer from GetDeclaration still refers to
    // this rule's declaration. The old contents go away with the local.
    m_declaration.SwapContents(declaration);
    m_id = id;
    m_baseId = baseId;
    return S_OK;
}

// A rule without a name gives null and S_OK, while an empty name gives an empty text. The copy
// goes by length, so a null character inside the name does not cut it short.
HRESULT CStyleSheetRule::GetName(BSTR* name) const
{
    if (!name)
        return E_POINTER;
    *name = nullptr;
    if (m_name.isNull())
        return S_OK;
    *name = SysAllocStringLen(m_name.get(), m_name.length());
    return *name ? S_OK : E_OUTOFMEMORY;
}

// The copy is made before the old name is given up, so running out of memory keeps the old one.
// Null removes the name. Whether another rule has the same name is not checked.
HRESULT CStyleSheetRule::SetName(const OLECHAR* name)
{
    BStr copy(name);
    if (name && copy.isNull())
        return E_OUTOFMEMORY;
    m_name = std::move(copy);
    return S_OK;
}

// True means that the getter goes to the base for this property. It does not promise a value
// there: with no base GetFontSize returns E_FAIL, while GetTextAlign gives its default.
BOOL CStyleSheetRule::IsFontFamilyInherited() const { return isInherited(FontFamily); }
BOOL CStyleSheetRule::IsFontSizeInherited() const { return isInherited(FontSize); }
BOOL CStyleSheetRule::IsFontStyleInherited() const { return isInherited(FontStyle); }
BOOL CStyleSheetRule::IsFontWeightInherited() const { return isInherited(FontWeight); }
BOOL CStyleSheetRule::IsTextDecorationInherited() const { return isInherited(TextDecoration); }
BOOL CStyleSheetRule::IsTextAlignInherited() const { return isInherited(TextAlign); }
BOOL CStyleSheetRule::IsVerticalAlignInherited() const { return isInherited(VerticalAlign); }
BOOL CStyleSheetRule::IsBackgroundColorInherited() const { return isInherited(BackgroundColor); }
BOOL CStyleSheetRule::IsColorInherited() const { return isInherited(Color); }

// These drop the rule's own value, if it has one, so that the getter goes to the base again. The
// old value is not kept anywhere.
void CStyleSheetRule::InheritFontFamily() { inherit(FontFamily); }
void CStyleSheetRule::InheritFontSize() { inherit(FontSize); }
void CStyleSheetRule::InheritFontStyle() { inherit(FontStyle); }
void CStyleSheetRule::InheritFontWeight() { inherit(FontWeight); }
void CStyleSheetRule::InheritTextDecoration() { inherit(TextDecoration); }
void CStyleSheetRule::InheritBackgroundColor() { inherit(BackgroundColor); }
void CStyleSheetRule::InheritColor() { inherit(Color); }
void CStyleSheetRule::InheritTextAlign() { inherit(TextAlign); }
void CStyleSheetRule::InheritVerticalAlign() { inherit(VerticalAlign); }

} // namespace sarvik2
