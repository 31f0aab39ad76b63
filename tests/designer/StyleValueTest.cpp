// Value cells: which kinds a cell takes, and when two cells are equal.
#include "StyleFixtures.h"
#include "designer/stylesheet/StyleValue.h"

#include <gtest/gtest.h>

namespace sarvik2 {

// A cell is made or set with a kind code, and a code that does not suit the constructor or the
// setter gives a null cell.
TEST(StyleValue, CellsTakeOnlyTheirKinds)
{
    EXPECT_EQ(StyleValue(kind::Inherit).kind(), kind::Inherit);
    EXPECT_EQ(StyleValue(kind::Normal).kind(), kind::Normal);
    // String needs a value, so its code alone makes no cell.
    EXPECT_EQ(StyleValue(kind::String).kind(), kind::Null);
    EXPECT_EQ(StyleValue(7).kind(), kind::Null);

    StyleValue cell(kind::Inherit);
    // A setter given a kind it does not take does not keep the old value: Inherit is gone and the
    // cell is null.
    cell.setIntegerOrKeyword(5, kind::Color);
    EXPECT_EQ(cell.kind(), kind::Null);
    cell.setIntegerOrKeyword(700, kind::Keyword);
    EXPECT_EQ(cell.kind(), kind::Keyword);
    EXPECT_EQ(cell.integer(), 700);
    // Percent is refused here because it is set through setPercent.
    cell.setFloat(1, kind::Percent);
    EXPECT_EQ(cell.kind(), kind::Null);
    cell.setFloat(2.5f, kind::Point);
    EXPECT_EQ(cell.kind(), kind::Point);
    EXPECT_EQ(cell.number(), 2.5f);
    cell.setText("x", kind::Integer);
    EXPECT_EQ(cell.kind(), kind::Null);
    cell.setText(QString(), kind::Url);
    EXPECT_EQ(cell.kind(), kind::Url);
    // A null QString is stored as an empty one, so a text cell's text is not null.
    EXPECT_FALSE(cell.text().isNull());
    EXPECT_EQ(cell.text(), "");
    // The copy stands on its own and stays an address when the original turns into a colour.
    StyleValue copy(cell);
    cell.setColor(0x0000FF);
    EXPECT_EQ(copy.kind(), kind::Url);
    EXPECT_EQ(cell.color(), 0x0000FFu);
    EXPECT_EQ(cell.text(), "");
}

TEST(StyleValue, Equality)
{
    StyleValue percent;
    percent.setPercent(0.5f);
    StyleValue colour;
    colour.setColor(0xFF);
    StyleValue integer;
    integer.setIntegerOrKeyword(255, kind::Integer);
    struct Case {
        StyleValue a, b;
        bool equal;
    };
    // Text ignores case but not a trailing space. The kind counts as well: 0.5 as percent differs
    // from 0.5 as number, and colour 0xFF from integer 255.
    const Case cases[] = {
        {text("Arial"), text("arial"), true},
        {text("Arial"), text("Arial", kind::Url), false},
        {text("Arial"), text("Arial "), false},
        {percent, number(0.5f, kind::Number), false},
        {number(10, kind::Point), number(10, kind::Point), true},
        {number(10, kind::Point), number(10, kind::Pixel), false},
        {number(10, kind::Point), number(10.5f, kind::Point), false},
        {colour, integer, false},
        {StyleValue(kind::Inherit), StyleValue(kind::Inherit), true},
        {StyleValue(kind::Inherit), StyleValue(), false},
        {StyleValue(), StyleValue(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.kind() << " " << c.b.kind();
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

} // namespace sarvik2
