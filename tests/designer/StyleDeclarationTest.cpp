// Value cells and declarations: what a set stores, where, and what the order list records.
#include "StyleFixtures.h"
#include "designer/stylesheet/StyleDeclaration.h"

#include <gtest/gtest.h>

#include <vector>

namespace sarvik2 {

namespace {

// An absent list and an empty one both come back as an empty vector, so a test that cares about
// the difference has to ask orderList() itself.
std::vector<int> order(const StyleDeclaration& d)
{
    std::vector<int> ids;
    if (const FPtrArray* list = d.orderList()) {
        for (int i = 0; i < list->GetSize(); ++i)
            ids.push_back(int(list->GetAt(i)));
    }
    return ids;
}

// Each comparison yields 0 or 1, so the sum is the number of group slots that are filled.
int groupCount(const StyleDeclaration& d)
{
    int n = 0;
    for (int i = 0; i < kStyleGroupCount; ++i)
        n += d.groupAt(i) != nullptr;
    return n;
}

}  // namespace

TEST(StyleDeclaration, ANewDeclarationHoldsNothing)
{
    StyleDeclaration d;
    EXPECT_EQ(groupCount(d), 0);
    EXPECT_EQ(d.orderList(), nullptr);
    for (int property : {int(prop::FontSize), int(prop::MarginLeft), int(prop::Color)}) {
        // The cell starts as inherit, so a null kind afterwards proves that GetValue wrote it;
        // S_OK alone would not tell.
        StyleValue cell(kind::Inherit);
        EXPECT_EQ(d.GetValue(property, &cell), S_OK);
        EXPECT_EQ(cell.kind(), kind::Null);
    }
    // An absent list leaves the caller's cell alone once its group exists.
    ASSERT_EQ(d.SetValue(prop::MarkerOffset, StyleValue(kind::Auto)), S_OK);
    // Normal is neither null nor inherit, so finding it again shows that GetValue returned S_OK
    // without writing. A caller therefore has to preset its cell before asking for a list
    // property.
    StyleValue cell(kind::Normal);
    EXPECT_EQ(d.GetValue(prop::Content, &cell), S_OK);
    EXPECT_EQ(cell.kind(), kind::Normal);
}

// The order list names a property once, at the place of its first set, and drops it when its value
// becomes null.
TEST(StyleDeclaration, SettingMakesTheGroupAndRecordsTheOrder)
{
    StyleDeclaration d;
    ASSERT_EQ(d.SetValue(prop::FontSize, number(10, kind::Point)), S_OK);
    ASSERT_EQ(groupCount(d), 1);
    const CSSFont* font = d.group<CSSFont>();
    ASSERT_NE(font, nullptr);
    // Making a group for one property leaves its other cells at inherit, not null. That matters to
    // rules, where inherit and null are answered differently.
    for (const StyleValue* cell : {&font->fontFamily, &font->fontStyle, &font->fontVariant, &font->fontWeight,
                                   &font->fontSizeAdjust, &font->fontStretch})
        EXPECT_EQ(cell->kind(), kind::Inherit);
    EXPECT_EQ(font->fontSize, number(10, kind::Point));
    EXPECT_EQ(order(d), std::vector<int>({prop::FontSize}));

    StyleValue red;
    red.setColor(0xFF);
    ASSERT_EQ(d.SetValue(prop::Color, red), S_OK);
    // Font size goes from 10 to 12 points and colour is set twice, yet the list stays at FontSize,
    // Color: a repeated set changes the value and not the position.
    ASSERT_EQ(d.SetValue(prop::FontSize, number(12, kind::Point)), S_OK);
    ASSERT_EQ(d.SetValue(prop::Color, red), S_OK);
    EXPECT_EQ(order(d), std::vector<int>({prop::FontSize, prop::Color}));

    // A default StyleValue is null, and storing it takes the property out of the list while the
    // remaining entries keep their order.
    ASSERT_EQ(d.SetValue(prop::FontSize, StyleValue()), S_OK);
    EXPECT_EQ(order(d), std::vector<int>({prop::Color}));
    StyleValue cell(kind::Inherit);
    EXPECT_EQ(d.GetValue(prop::FontSize, &cell), S_OK);
    EXPECT_EQ(cell.kind(), kind::Null);
}

// Side values live in boxes below the group, and a set makes just the box it needs. Setting the
// left margin makes the margin box, with its other three sides at inherit, and leaves the padding
// pointer null.
TEST(StyleDeclaration, BoxMembersMakeTheirBox)
{
    StyleDeclaration d;
    ASSERT_EQ(d.SetValue(prop::MarginLeft, number(1, kind::Inch)), S_OK);
    const CSSMargin* margin = d.group<CSSMargin>();
    ASSERT_NE(margin, nullptr);
    ASSERT_NE(margin->margin, nullptr);
    EXPECT_EQ(margin->padding, nullptr);
    EXPECT_EQ(margin->margin->top.kind(), kind::Inherit);
    EXPECT_EQ(margin->margin->right.kind(), kind::Inherit);
    EXPECT_EQ(margin->margin->bottom.kind(), kind::Inherit);
    EXPECT_EQ(margin->margin->left, number(1, kind::Inch));
    // A member of a box not yet made reads as null.
    StyleValue cell(kind::Inherit);
    EXPECT_EQ(d.GetValue(prop::PaddingTop, &cell), S_OK);
    EXPECT_EQ(cell.kind(), kind::Null);
    // The radius corners run clockwise from the top left.
    ASSERT_EQ(d.SetValue(prop::MozBorderRadiusBottomRight, number(2, kind::Pixel)), S_OK);
    // The corners share the side names of a box: top left is top, top right is right, and bottom
    // right, the third corner, is bottom.
    EXPECT_EQ(margin->borderRadius->bottom, number(2, kind::Pixel));
}

TEST(StyleDeclaration, ShorthandsAndUnknownIdentifiersHaveNoCell)
{
    StyleDeclaration d;
    // Besides the properties made of several parts, the list holds the two identifiers just
    // outside the valid range, -1 and kPropertyCount.
    for (int property : {int(prop::Background), int(prop::Margin), int(prop::Font), int(prop::TextShadow),
                         int(prop::Quotes), -1, kPropertyCount}) {
        // The two directions refuse with different codes, E_FAIL for a set and E_INVALIDARG for a
        // get, and the refused get leaves the caller's cell alone.
        EXPECT_EQ(d.SetValue(property, StyleValue(kind::Inherit)), E_FAIL) << property;
        StyleValue cell(kind::Normal);
        EXPECT_EQ(d.GetValue(property, &cell), E_INVALIDARG) << property;
        EXPECT_EQ(cell.kind(), kind::Normal);
    }
    // A refused set must fail before it makes a group or the order list.
    EXPECT_EQ(groupCount(d), 0);
    EXPECT_EQ(d.orderList(), nullptr);
}

TEST(StyleDeclaration, ListPropertiesKeepOnlyTheirFirstEntry)
{
    StyleDeclaration d;
    ASSERT_EQ(d.SetValue(prop::Content, text("'a'")), S_OK);
    CSSContent* content = d.group<CSSContent>();
    ASSERT_NE(content, nullptr);
    // A second entry is hung on by hand, so that the next set has something to drop: it overwrites
    // the first entry's value and frees the rest of the chain.
    content->content->next = std::make_unique<StyleValueList>();
    ASSERT_EQ(d.SetValue(prop::Content, StyleValue(kind::Inherit)), S_OK);
    EXPECT_EQ(content->content->value.kind(), kind::Inherit);
    EXPECT_EQ(content->content->next, nullptr);

    ASSERT_EQ(d.SetValue(prop::QuotesClose, text("'>'")), S_OK);
    // Setting one half of the quotes pair makes the pair, and the half not named starts as
    // inherit.
    EXPECT_EQ(content->quotes->first.kind(), kind::Inherit);
    EXPECT_EQ(content->quotes->second, text("'>'"));
    ASSERT_EQ(d.SetValue(prop::TextShadowY, number(2, kind::Pixel)), S_OK);
    const CSSText* textGroup = d.group<CSSText>();
    ASSERT_NE(textGroup, nullptr);
    EXPECT_EQ(textGroup->textShadow->y, number(2, kind::Pixel));
    EXPECT_EQ(textGroup->textShadow->color.kind(), kind::Inherit);
    StyleValue cell;
    EXPECT_EQ(d.GetValue(prop::TextShadowY, &cell), S_OK);
    EXPECT_EQ(cell, number(2, kind::Pixel));
    // Content was set twice and appears once.
    EXPECT_EQ(order(d), std::vector<int>({prop::Content, prop::QuotesClose, prop::TextShadowY}));
}

TEST(StyleDeclaration, ClearKeepsTheGroupsAndEmptiesTheirCells)
{
    StyleDeclaration d;
    // One inch goes into every property below, colours and lists included, because SetValue stores
    // a value without checking that its kind suits the property.
    const StyleValue inch = number(1, kind::Inch);
    for (int property : {int(prop::FontSize), int(prop::Color), int(prop::Opacity), int(prop::MarginTop),
                         int(prop::PaddingLeft), int(prop::Top), int(prop::ClipLeft), int(prop::TextShadowX),
                         int(prop::Content), int(prop::CounterReset), int(prop::CounterIncrement),
                         int(prop::QuotesOpen), int(prop::KeyEquivalent), int(prop::Cursor), int(prop::Width),
                         int(prop::ZkoCanGrow), int(prop::Volume)})
        ASSERT_EQ(d.SetValue(property, inch), S_OK) << property;
    CSSColor* colour = d.group<CSSColor>();
    // The reserved cell is written directly on the group, to give Clear() something it must leave
    // alone.
    colour->reserved = inch;
    const int groupsBefore = groupCount(d);

    d.Clear();
    EXPECT_EQ(groupCount(d), groupsBefore);
    // After Clear() the list exists with no entries, unlike in a new declaration, where the
    // pointer is null.
    ASSERT_NE(d.orderList(), nullptr);
    EXPECT_EQ(d.orderList()->GetSize(), 0);
    // Cells of present groups are null, the margin and clip boxes stay with null cells.
    EXPECT_EQ(d.group<CSSFont>()->fontSize.kind(), kind::Null);
    // This cell was never set and was inherit from the making of the group; Clear() turns it to
    // null as well.
    EXPECT_EQ(d.group<CSSFont>()->fontFamily.kind(), kind::Null);
    ASSERT_NE(d.group<CSSMargin>()->margin, nullptr);
    EXPECT_EQ(d.group<CSSMargin>()->margin->top.kind(), kind::Null);
    EXPECT_EQ(d.group<CSSMargin>()->margin->left.kind(), kind::Null);
    ASSERT_NE(d.group<CSSMargin>()->padding, nullptr);
    EXPECT_EQ(d.group<CSSMargin>()->padding->left.kind(), kind::Null);
    ASSERT_NE(d.group<CSSDisplay>()->clip, nullptr);
    EXPECT_EQ(d.group<CSSDisplay>()->clip->left.kind(), kind::Null);
    EXPECT_EQ(d.group<CSSPosition>()->width.kind(), kind::Null);
    EXPECT_EQ(d.group<CSSMisc>()->canGrow.kind(), kind::Null);
    EXPECT_EQ(d.group<CSSAural>()->volume.kind(), kind::Null);
    // The offsets box, the shadow, content, counter, quotes and key lists are freed.
    EXPECT_EQ(d.group<CSSPosition>()->offsets, nullptr);
    EXPECT_EQ(d.group<CSSText>()->textShadow, nullptr);
    EXPECT_EQ(d.group<CSSContent>()->content, nullptr);
    EXPECT_EQ(d.group<CSSContent>()->counterIncrement, nullptr);
    EXPECT_EQ(d.group<CSSContent>()->counterReset, nullptr);
    EXPECT_EQ(d.group<CSSContent>()->quotes, nullptr);
    EXPECT_EQ(d.group<CSSUserInterface>()->keyEquivalent, nullptr);
    // The colour group's reserved cell and cursor list are the rule's and stay.
    EXPECT_EQ(colour->color.kind(), kind::Null);
    EXPECT_EQ(colour->opacity.kind(), kind::Null);
    EXPECT_EQ(colour->reserved, inch);
    ASSERT_NE(colour->cursor, nullptr);
    EXPECT_EQ(colour->cursor->value, inch);

    // The position group is still there but its offsets box is gone, and the read must cope with
    // that by giving null.
    StyleValue cell(kind::Inherit);
    EXPECT_EQ(d.GetValue(prop::Top, &cell), S_OK);
    EXPECT_EQ(cell.kind(), kind::Null);
    ASSERT_EQ(d.SetValue(prop::Color, inch), S_OK);
    EXPECT_EQ(order(d), std::vector<int>({prop::Color}));
}

TEST(StyleDeclaration, EveryCellCanBeSetAndReadBack)
{
    StyleDeclaration d;
    std::vector<int> expected;
    for (int property = 0; property < kPropertyCount; ++property) {
        if (IsShorthand(property))
            continue;
        // Each property gets its own identifier as its value, so two properties sharing a cell by
        // mistake would read back the wrong number.
        const StyleValue value = number(float(property), kind::Pixel);
        ASSERT_EQ(d.SetValue(property, value), S_OK) << property;
        expected.push_back(property);
    }
    EXPECT_EQ(expected.size(), 142u);
    // Setting every property that is not a shorthand reaches every group.
    EXPECT_EQ(groupCount(d), kStyleGroupCount);
    EXPECT_EQ(order(d), expected);
    // Reading waits until all cells are written; checked right after each set, a later set
    // overwriting an earlier cell would go unnoticed.
    for (int property : expected) {
        StyleValue cell;
        ASSERT_EQ(d.GetValue(property, &cell), S_OK);
        EXPECT_EQ(cell, number(float(property), kind::Pixel)) << PropertyName(property).toStdString();
    }
}

} // namespace sarvik2
