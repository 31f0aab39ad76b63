/*
 * Stores the values of a style rule in lazily allocated groups of cells and remembers the order in
 * which properties were set. Access by property id goes through one switch, which maps the id to a
 * cell inside a group, a four-sided box or the head of a list. In read mode that lookup allocates
 * nothing, while in write mode it creates whatever is needed on the way to the cell. The order
 * list is kept apart from the cells: SetValue updates both, whereas access through CellOf touches
 * cells alone.
 */
#include "designer/stylesheet/StyleDeclaration.h"

#include <new>

namespace sarvik2 {

namespace {

// Returns null just when the list is empty and the access is a read. A write cuts the list down to
// its head, so setting one field of a three-entry list drops entries two and three but keeps the
// head's other fields. A read leaves the whole chain intact.
template <class Entry>
Entry* firstEntry(std::unique_ptr<Entry>& list, bool write)
{
    if (!list && write)
        list = std::make_unique<Entry>();
    if (list && write)
        list->next.reset();  // only the first entry is kept by a set
    return list.get();
}

// The four sides are allocated together, so writing one side also brings the other three into
// being with their default values.
StyleBox* boxOf(std::unique_ptr<StyleBox>& box, bool write)
{
    if (!box && write)
        box = std::make_unique<StyleBox>();
    return box.get();
}

// Nulls the sides but keeps the box allocated, so pointers to its sides stay valid. A missing box
// is left missing.
void nullBox(const std::unique_ptr<StyleBox>& box)
{
    if (box)
        box->setAllNull();
}

}  // namespace

// Ids listed here have no cell of their own; their parts are stored under separate ids, as
// BorderSpacing is under BorderXSpacing and BorderYSpacing. SetValue, GetValue and CellOf all turn
// them away before looking for a cell, so a new shorthand has to be added here.
bool IsShorthand(int property)
{
    switch (property) {
    case prop::MozBorderRadius:
    case prop::MozOutlineRadius:
    case prop::Background:
    case prop::BackgroundPosition:
    case prop::Border:
    case prop::BorderBottom:
    case prop::BorderColor:
    case prop::BorderLeft:
    case prop::BorderRight:
    case prop::BorderSpacing:
    case prop::BorderStyle:
    case prop::BorderTop:
    case prop::BorderWidth:
    case prop::Clip:
    case prop::Cue:
    case prop::Font:
    case prop::ListStyle:
    case prop::Margin:
    case prop::Outline:
    case prop::Padding:
    case prop::Pause:
    case prop::Quotes:
    case prop::Size:
    case prop::TextShadow:
        return true;
    default:
        return false;
    }
}

// Where a property's cell lives. A cell is absent when its group or box is missing (reads give
// null) or when its list is missing (reads leave the caller's cell alone).
struct StyleDeclaration::Place {
    // Separates an id the switch does not handle from a handled one whose storage has not been
    // allocated; both have a null cell.
    bool known = false;
    StyleValue* cell = nullptr;
    // Has meaning just while cell is null. GetValue uses it to choose between resetting the
    // caller's value and leaving it as it was.
    bool listAbsent = false;

    static Place of(StyleValue* cell) { return {true, cell, false}; }
    static Place absent() { return {true, nullptr, false}; }
    static Place noList() { return {true, nullptr, true}; }
};

// Each group type names its own slot through kIndex. The cast is unchecked, so the object in a
// slot must really be of the type with that index; adoptGroup can break this if it is given a
// mismatched pair.
template <class Group>
Group* StyleDeclaration::groupFor(Access access)
{
    auto& slot = m_groups[Group::kIndex];
    if (!slot && access == Access::Write)
        slot = std::make_unique<Group>();
    return static_cast<Group*>(slot.get());
}

// For a handled id, write access yields a non-null cell or throws std::bad_alloc, which is why
// SetValue can use the cell without a test. An unhandled id allocates nothing in either mode.
StyleDeclaration::Place StyleDeclaration::locate(int property, Access access)
{
    const bool write = access == Access::Write;
// The braces give each case its own scope, so that g can be declared again with another type in
// the next case.
#define STYLE_CELL(P, G, MEMBER)                                 \
    case prop::P: {                                              \
        G* g = groupFor<G>(access);                              \
        return g ? Place::of(&g->MEMBER) : Place::absent();      \
    }
// Needs two allocations on a first write, the group and then the box, and a read gives up at
// whichever is missing. Corner radii use the same box type, running clockwise from the top left:
// top holds top left, right holds top right, bottom holds bottom right and left holds bottom left.
#define STYLE_BOX(P, G, BOX, SIDE)                                \
    case prop::P: {                                               \
        G* g = groupFor<G>(access);                               \
        StyleBox* box = g ? boxOf(g->BOX, write) : nullptr;       \
        return box ? Place::of(&box->SIDE) : Place::absent();     \
    }
// A missing group and a missing list are reported differently, and GetValue depends on that
// difference. Ids naming the same list share its head entry: TextShadowX and TextShadowY are two
// fields of one shadow, and QuotesOpen and QuotesClose are the two halves of one pair.
#define STYLE_LIST(P, G, LIST, FIELD)                                \
    case prop::P: {                                                  \
        G* g = groupFor<G>(access);                                  \
        if (!g)                                                      \
            return Place::absent();                                  \
        auto* entry = firstEntry(g->LIST, write);                    \
        return entry ? Place::of(&entry->FIELD) : Place::noList();   \
    }
    // Every id may appear once, since a repeated case label does not compile. A property added
    // here also needs its cell reset in Clear, because nothing ties the two lists together.
    switch (property) {
        STYLE_CELL(FontFamily, CSSFont, fontFamily)
        STYLE_CELL(FontStyle, CSSFont, fontStyle)
        STYLE_CELL(FontVariant, CSSFont, fontVariant)
        STYLE_CELL(FontWeight, CSSFont, fontWeight)
        STYLE_CELL(FontSize, CSSFont, fontSize)
        STYLE_CELL(FontSizeAdjust, CSSFont, fontSizeAdjust)
        STYLE_CELL(FontStretch, CSSFont, fontStretch)

        STYLE_CELL(Color, CSSColor, color)
        STYLE_CELL(BackgroundColor, CSSColor, backgroundColor)
        STYLE_CELL(BackgroundImage, CSSColor, backgroundImage)
        STYLE_CELL(BackgroundRepeat, CSSColor, backgroundRepeat)
        STYLE_CELL(BackgroundAttachment, CSSColor, backgroundAttachment)
        STYLE_CELL(BackgroundXPosition, CSSColor, backgroundXPosition)
        STYLE_CELL(BackgroundYPosition, CSSColor, backgroundYPosition)
        STYLE_LIST(Cursor, CSSColor, cursor, value)
        STYLE_CELL(Opacity, CSSColor, opacity)

        STYLE_CELL(WordSpacing, CSSText, wordSpacing)
        STYLE_CELL(LetterSpacing, CSSText, letterSpacing)
        STYLE_CELL(TextDecoration, CSSText, textDecoration)
        STYLE_CELL(VerticalAlign, CSSText, verticalAlign)
        STYLE_CELL(TextTransform, CSSText, textTransform)
        STYLE_CELL(TextAlign, CSSText, textAlign)
        STYLE_CELL(TextIndent, CSSText, textIndent)
        STYLE_LIST(TextShadowColor, CSSText, textShadow, color)
        STYLE_LIST(TextShadowX, CSSText, textShadow, x)
        STYLE_LIST(TextShadowY, CSSText, textShadow, y)
        STYLE_LIST(TextShadowRadius, CSSText, textShadow, radius)
        STYLE_CELL(UnicodeBidi, CSSText, unicodeBidi)
        STYLE_CELL(LineHeight, CSSText, lineHeight)
        STYLE_CELL(WhiteSpace, CSSText, whiteSpace)

        STYLE_BOX(MarginTop, CSSMargin, margin, top)
        STYLE_BOX(MarginRight, CSSMargin, margin, right)
        STYLE_BOX(MarginBottom, CSSMargin, margin, bottom)
        STYLE_BOX(MarginLeft, CSSMargin, margin, left)
        STYLE_BOX(PaddingTop, CSSMargin, padding, top)
        STYLE_BOX(PaddingRight, CSSMargin, padding, right)
        STYLE_BOX(PaddingBottom, CSSMargin, padding, bottom)
        STYLE_BOX(PaddingLeft, CSSMargin, padding, left)
        STYLE_BOX(BorderTopWidth, CSSMargin, borderWidth, top)
        STYLE_BOX(BorderRightWidth, CSSMargin, borderWidth, right)
        STYLE_BOX(BorderBottomWidth, CSSMargin, borderWidth, bottom)
        STYLE_BOX(BorderLeftWidth, CSSMargin, borderWidth, left)
        STYLE_BOX(BorderTopColor, CSSMargin, borderColor, top)
        STYLE_BOX(BorderRightColor, CSSMargin, borderColor, right)
        STYLE_BOX(BorderBottomColor, CSSMargin, borderColor, bottom)
        STYLE_BOX(BorderLeftColor, CSSMargin, borderColor, left)
        STYLE_BOX(BorderTopStyle, CSSMargin, borderStyle, top)
        STYLE_BOX(BorderRightStyle, CSSMargin, borderStyle, right)
        STYLE_BOX(BorderBottomStyle, CSSMargin, borderStyle, bottom)
        STYLE_BOX(BorderLeftStyle, CSSMargin, borderStyle, left)
        STYLE_BOX(MozBorderRadiusTopLeft, CSSMargin, borderRadius, top)
        STYLE_BOX(MozBorderRadiusTopRight, CSSMargin, borderRadius, right)
        STYLE_BOX(MozBorderRadiusBottomRight, CSSMargin, borderRadius, bottom)
        STYLE_BOX(MozBorderRadiusBottomLeft, CSSMargin, borderRadius, left)
        STYLE_CELL(OutlineWidth, CSSMargin, outlineWidth)
        STYLE_CELL(OutlineColor, CSSMargin, outlineColor)
        STYLE_CELL(OutlineStyle, CSSMargin, outlineStyle)
        STYLE_BOX(MozOutlineRadiusTopLeft, CSSMargin, outlineRadius, top)
        STYLE_BOX(MozOutlineRadiusTopRight, CSSMargin, outlineRadius, right)
        STYLE_BOX(MozOutlineRadiusBottomRight, CSSMargin, outlineRadius, bottom)
        STYLE_BOX(MozOutlineRadiusBottomLeft, CSSMargin, outlineRadius, left)
        STYLE_CELL(FloatEdge, CSSMargin, floatEdge)

        STYLE_CELL(Position, CSSPosition, position)
        STYLE_CELL(Width, CSSPosition, width)
        STYLE_CELL(MinWidth, CSSPosition, minWidth)
        STYLE_CELL(MaxWidth, CSSPosition, maxWidth)
        STYLE_CELL(Height, CSSPosition, height)
        STYLE_CELL(MinHeight, CSSPosition, minHeight)
        STYLE_CELL(MaxHeight, CSSPosition, maxHeight)
        STYLE_CELL(BoxSizing, CSSPosition, boxSizing)
        STYLE_BOX(Top, CSSPosition, offsets, top)
        STYLE_BOX(Right, CSSPosition, offsets, right)
        STYLE_BOX(Bottom, CSSPosition, offsets, bottom)
        STYLE_BOX(Left, CSSPosition, offsets, left)
        STYLE_CELL(ZIndex, CSSPosition, zIndex)

        STYLE_CELL(ListStyleType, CSSList, listStyleType)
        STYLE_CELL(ListStyleImage, CSSList, listStyleImage)
        STYLE_CELL(ListStylePosition, CSSList, listStylePosition)

        STYLE_CELL(Direction, CSSDisplay, direction)
        STYLE_CELL(Display, CSSDisplay, display)
        STYLE_CELL(Float, CSSDisplay, floatValue)
        STYLE_CELL(Clear, CSSDisplay, clear)
        STYLE_BOX(ClipTop, CSSDisplay, clip, top)
        STYLE_BOX(ClipRight, CSSDisplay, clip, right)
        STYLE_BOX(ClipBottom, CSSDisplay, clip, bottom)
        STYLE_BOX(ClipLeft, CSSDisplay, clip, left)
        STYLE_CELL(Overflow, CSSDisplay, overflow)
        STYLE_CELL(Visibility, CSSDisplay, visibility)

        STYLE_CELL(BorderCollapse, CSSTable, borderCollapse)
        STYLE_CELL(BorderXSpacing, CSSTable, borderXSpacing)
        STYLE_CELL(BorderYSpacing, CSSTable, borderYSpacing)
        STYLE_CELL(CaptionSide, CSSTable, captionSide)
        STYLE_CELL(EmptyCells, CSSTable, emptyCells)
        STYLE_CELL(TableLayout, CSSTable, tableLayout)

        STYLE_CELL(Orphans, CSSBreaks, orphans)
        STYLE_CELL(Widows, CSSBreaks, widows)
        STYLE_CELL(Page, CSSBreaks, page)
        STYLE_CELL(PageBreakAfter, CSSBreaks, pageBreakAfter)
        STYLE_CELL(PageBreakBefore, CSSBreaks, pageBreakBefore)
        STYLE_CELL(PageBreakInside, CSSBreaks, pageBreakInside)

        STYLE_CELL(Marks, CSSPage, marks)
        STYLE_CELL(SizeWidth, CSSPage, sizeWidth)
        STYLE_CELL(SizeHeight, CSSPage, sizeHeight)

        STYLE_LIST(Content, CSSContent, content, value)
        STYLE_LIST(CounterIncrement, CSSContent, counterIncrement, first)
        STYLE_LIST(CounterReset, CSSContent, counterReset, first)
        STYLE_CELL(MarkerOffset, CSSContent, markerOffset)
        STYLE_LIST(QuotesOpen, CSSContent, quotes, first)
        STYLE_LIST(QuotesClose, CSSContent, quotes, second)

        STYLE_CELL(UserInput, CSSUserInterface, userInput)
        STYLE_CELL(UserModify, CSSUserInterface, userModify)
        STYLE_CELL(UserSelect, CSSUserInterface, userSelect)
        STYLE_LIST(KeyEquivalent, CSSUserInterface, keyEquivalent, value)
        STYLE_CELL(UserFocus, CSSUserInterface, userFocus)
        STYLE_CELL(Resizer, CSSUserInterface, resizer)
        STYLE_CELL(Behavior, CSSUserInterface, behavior)

        STYLE_CELL(Azimuth, CSSAural, azimuth)
        STYLE_CELL(Elevation, CSSAural, elevation)
        STYLE_CELL(CueAfter, CSSAural, cueAfter)
        STYLE_CELL(CueBefore, CSSAural, cueBefore)
        STYLE_CELL(PauseAfter, CSSAural, pauseAfter)
        STYLE_CELL(PauseBefore, CSSAural, pauseBefore)
        STYLE_CELL(Pitch, CSSAural, pitch)
        STYLE_CELL(PitchRange, CSSAural, pitchRange)
        STYLE_CELL(PlayDuring, CSSAural, playDuring)
        STYLE_CELL(PlayDuringFlags, CSSAural, playDuringFlags)
        STYLE_CELL(Richness, CSSAural, richness)
        STYLE_CELL(Speak, CSSAural, speak)
        STYLE_CELL(SpeakHeader, CSSAural, speakHeader)
        STYLE_CELL(SpeakNumeral, CSSAural, speakNumeral)
        STYLE_CELL(SpeakPunctuation, CSSAural, speakPunctuation)
        STYLE_CELL(SpeechRate, CSSAural, speechRate)
        STYLE_CELL(Stress, CSSAural, stress)
        STYLE_CELL(VoiceFamily, CSSAural, voiceFamily)
        STYLE_CELL(Volume, CSSAural, volume)

        STYLE_CELL(ZkoLineColor, CSSLine, lineColor)
        STYLE_CELL(ZkoLineWeight, CSSLine, lineWeight)
        STYLE_CELL(ZkoLineStyle, CSSLine, lineStyle)
        STYLE_CELL(ZkoMultiLine, CSSLine, multiLine)

        STYLE_CELL(ZkoCanGrow, CSSMisc, canGrow)
        STYLE_CELL(ZkoCanShrink, CSSMisc, canShrink)
        STYLE_CELL(ZkoCharSet, CSSMisc, charSet)
    default:
        // The default Place has known set to false, which callers turn into an error code or a
        // null pointer.
        return Place{};
    }
#undef STYLE_CELL
#undef STYLE_BOX
#undef STYLE_LIST
}

StyleDeclaration::StyleDeclaration() = default;

StyleDeclaration::~StyleDeclaration() = default;

// Stores a copy of the value and moves the property to the end of the order list, so the list runs
// from the least to the most recently set. A null value is written to the cell like any other, but
// takes the property out of the list.
HRESULT StyleDeclaration::SetValue(int property, const StyleValue& value)
{
    // The read-mode probe rejects unhandled ids before the write below, which dereferences its
    // cell unconditionally.
    if (IsShorthand(property) || !locate(property, Access::Read).known)
        return E_FAIL;
    try {
        const Place place = locate(property, Access::Write);
        place.cell->copyFrom(value);
        FPtrArray& order = ensureOrderList();
        // Removing the old position first keeps each property in the list at most once. With
        // Color, Width, Height recorded, setting Color again gives Width, Height, Color; setting
        // Width to null after that gives Height, Color.
        const int at = order.Find(FPtrArray::Slot(property));
        if (at >= 0)
            order.RemoveAt(at);
        if (!value.isNull() && FAILED(order.SetAtGrow(order.GetSize(), FPtrArray::Slot(property))))
            return E_OUTOFMEMORY;
        return S_OK;
    } catch (const std::bad_alloc&) {
        // Allocation failures from the group, box, list or order array become a result code here,
        // as callers expect an HRESULT.
        return E_OUTOFMEMORY;
    }
}

// Succeeds for every handled property, even one that was never set; the error code is kept for
// shorthands and unhandled ids.
HRESULT StyleDeclaration::GetValue(int property, StyleValue* value) const
{
    if (IsShorthand(property))
        return E_INVALIDARG;
    // Casting away const is sound because read access creates no group, box or list and does not
    // shorten a list.
    const Place place = const_cast<StyleDeclaration*>(this)->locate(property, Access::Read);
    if (!place.known)
        return E_INVALIDARG;
    // Take Cursor: with no CSSColor group the caller's value is reset, but with the group present
    // and no cursor list it keeps what it held before the call. A caller that needs null in the
    // second case must pass in a null value.
    if (place.cell)
        value->copyFrom(*place.cell);
    else if (!place.listAbsent)
        value->reset();
    return S_OK;
}

// Created on first use, so a declaration that never had SetValue reach this point has no order
// array, and m_order must be tested before use elsewhere.
FPtrArray& StyleDeclaration::ensureOrderList()
{
    if (!m_order)
        m_order = std::make_unique<FPtrArray>();
    return *m_order;
}

// Takes ownership and destroys the group previously in the slot, which invalidates cell pointers
// into it. The group's type must match the index, because groupFor casts on that basis. With an
// index out of range the slots stay unchanged and the passed group is destroyed on return. The
// order list is not updated.
void StyleDeclaration::adoptGroup(int index, std::unique_ptr<CSSGroup> group)
{
    if (index >= 0 && index < kStyleGroupCount)
        m_groups[index] = std::move(group);
}

// Gives direct access to a cell, which the declaration continues to own. Changes made through the
// pointer are not recorded in the order list. With create set, a missing group, box or list is
// allocated, an existing list is cut to its head, and std::bad_alloc can reach the caller. Null
// means a shorthand, an unhandled id or, without create, storage that does not exist yet.
StyleValue* StyleDeclaration::CellOf(int property, bool create)
{
    if (IsShorthand(property))
        return nullptr;
    return locate(property, create ? Access::Write : Access::Read).cell;
}

const StyleValue* StyleDeclaration::CellOf(int property) const
{
    // Passing false keeps this a pure lookup, so the const promise holds.
    return const_cast<StyleDeclaration*>(this)->CellOf(property, false);
}

// Groups and order list change hands together, so each list still describes the cells it was built
// for. No cell is copied: a pointer obtained earlier from CellOf stays valid but now points into
// the other declaration.
void StyleDeclaration::SwapContents(StyleDeclaration& other) noexcept
{
    m_groups.swap(other.m_groups);
    m_order.swap(other.m_order);
}

// Empties the values in place and keeps the group objects, so later writes reuse them. Single
// cells are reset, boxes are either nulled or freed, and lists are freed apart from the cursor.
// Pointers to single cells survive the call, while those into freed boxes and lists do not.
void StyleDeclaration::Clear()
{
    if (auto* g = group<CSSFont>()) {
        for (StyleValue* v : {&g->fontFamily, &g->fontStyle, &g->fontVariant, &g->fontWeight, &g->fontSize,
                              &g->fontSizeAdjust, &g->fontStretch})
            v->reset();
    }
    if (auto* g = group<CSSColor>()) {
        // The reserved cell and the cursor list belong to the rule object and stay.
        for (StyleValue* v : {&g->color, &g->backgroundColor, &g->backgroundImage, &g->backgroundRepeat,
                              &g->backgroundAttachment, &g->backgroundXPosition, &g->backgroundYPosition,
                              &g->opacity})
            v->reset();
    }
    if (auto* g = group<CSSText>()) {
        for (StyleValue* v : {&g->wordSpacing, &g->letterSpacing, &g->textDecoration, &g->verticalAlign,
                              &g->textTransform, &g->textAlign, &g->textIndent, &g->unicodeBidi, &g->lineHeight,
                              &g->whiteSpace})
            v->reset();
        // Frees the whole chain. Reading TextShadowX afterwards finds the group but no list, so
        // GetValue leaves the caller's value alone.
        g->textShadow.reset();
    }
    if (auto* g = group<CSSMargin>()) {
        // The loop goes over pointers to the owning pointers, since a unique_ptr cannot be copied
        // into a braced list. Any of these boxes may be missing, which nullBox accepts.
        for (const auto* box : {&g->margin, &g->padding, &g->borderWidth, &g->borderColor, &g->borderStyle,
                                &g->borderRadius, &g->outlineRadius})
            nullBox(*box);
        for (StyleValue* v : {&g->outlineWidth, &g->outlineColor, &g->outlineStyle, &g->floatEdge})
            v->reset();
    }
    if (auto* g = group<CSSPosition>()) {
        for (StyleValue* v : {&g->position, &g->width, &g->minWidth, &g->maxWidth, &g->height, &g->minHeight,
                              &g->maxHeight, &g->boxSizing, &g->zIndex})
            v->reset();
        // Unlike the margin boxes, this box is freed, so a pointer to Top or Left taken before the
        // call dangles. Reads still give null, as a missing box counts as absent.
        g->offsets.reset();
    }
    if (auto* g = group<CSSList>()) {
        for (StyleValue* v : {&g->listStyleType, &g->listStyleImage, &g->listStylePosition})
            v->reset();
    }
    if (auto* g = group<CSSDisplay>()) {
        for (StyleValue* v : {&g->direction, &g->display, &g->floatValue, &g->clear, &g->overflow, &g->visibility})
            v->reset();
        // The clip box stays allocated with its sides nulled, as the margin boxes do.
        nullBox(g->clip);
    }
    if (auto* g = group<CSSTable>()) {
        for (StyleValue* v : {&g->borderCollapse, &g->borderXSpacing, &g->borderYSpacing, &g->captionSide,
                              &g->emptyCells, &g->tableLayout})
            v->reset();
    }
    if (auto* g = group<CSSBreaks>()) {
        for (StyleValue* v : {&g->orphans, &g->widows, &g->page, &g->pageBreakAfter, &g->pageBreakBefore,
                              &g->pageBreakInside})
            v->reset();
    }
    if (auto* g = group<CSSPage>()) {
        for (StyleValue* v : {&g->marks, &g->sizeWidth, &g->sizeHeight})
            v->reset();
    }
    if (auto* g = group<CSSContent>()) {
        // The first four calls free lists, while the one on markerOffset nulls a cell that lives
        // inside the group itself.
        g->content.reset();
        g->counterIncrement.reset();
        g->counterReset.reset();
        g->quotes.reset();
        g->markerOffset.reset();
    }
    if (auto* g = group<CSSUserInterface>()) {
        for (StyleValue* v : {&g->userInput, &g->userModify, &g->userSelect, &g->userFocus, &g->resizer,
                              &g->behavior})
            v->reset();
        // This is a list, not a cell, so it cannot join the loop above and is freed on its own.
        g->keyEquivalent.reset();
    }
    if (auto* g = group<CSSAural>()) {
        for (StyleValue* v : {&g->azimuth, &g->elevation, &g->cueAfter, &g->cueBefore, &g->pauseAfter,
                              &g->pauseBefore, &g->pitch, &g->pitchRange, &g->playDuring, &g->playDuringFlags,
                              &g->richness, &g->speak, &g->speakHeader, &g->speakNumeral, &g->speakPunctuation,
                              &g->speechRate, &g->stress, &g->voiceFamily, &g->volume})
            v->reset();
    }
    if (auto* g = group<CSSLine>()) {
        for (StyleValue* v : {&g->lineColor, &g->lineWeight, &g->lineStyle, &g->multiLine})
            v->reset();
    }
    if (auto* g = group<CSSMisc>()) {
        for (StyleValue* v : {&g->canGrow, &g->canShrink, &g->charSet})
            v->reset();
    }
    // Without this the list would go on naming properties whose cells were just emptied. The array
    // object is kept for reuse, and a null m_order means nothing was recorded.
    if (m_order)
        m_order->SetSize(0);
}

}  // namespace sarvik2
