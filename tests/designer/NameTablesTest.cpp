// Name tables: names against numbers, the trees behind them, and the tables' lifetime.
#include "designer/stylesheet/NameTables.h"
#include "designer/stylesheet/NameTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace sarvik2 {

namespace {

// Each test gets a fixture of its own, so the tables are held for the length of one test and
// released after it. NameTableLifetime relies on finding no hold left over.
class NameTablesTest : public ::testing::Test {
protected:
    NameTableHold hold;
};

// Height of a subtree; fails the test when a balance word does not match the heights.
int checkedHeight(const NameTree::Node* node, const AVLNodeComparitor& cmp)
{
    if (!node)
        return 0;
    const int left = checkedHeight(node->left, cmp);
    const int right = checkedHeight(node->right, cmp);
    EXPECT_LE(std::abs(left - right), 1) << node->entry->name.toStdString();
    // The balance word is stored one higher than the difference of the heights: 1 means even, 0 a
    // deeper left side and 2 a deeper right side.
    EXPECT_EQ(node->balance, 1 + (right - left)) << node->entry->name.toStdString();
    if (node->left) {
        // Strict on the left, while the right side allows equals. A rotation can bring an equal
        // name to the left, as EqualNamesGoRight shows, so use this check only on trees whose
        // names all differ.
        EXPECT_GT(cmp.compare(*node->entry, *node->left->entry), 0);
    }
    if (node->right) {
        EXPECT_LE(cmp.compare(*node->entry, *node->right->entry), 0);
    }
    return 1 + std::max(left, right);
}

// Counts by walking the links, so that a node lost in a rotation shows even if the tree's own
// counter is right.
int nodeCount(const NameTree::Node* node)
{
    return node ? 1 + nodeCount(node->left) + nodeCount(node->right) : 0;
}

}  // namespace

TEST_F(NameTablesTest, NamesAndIdentifiers)
{
    struct Case {
        const char16_t* name;
        int property;
        int keyword;
    };
    // -1 means that the name is not in that table. "left" is in both, with a number of its own in
    // each. Case is ignored, but an underscore does not match a hyphen and a trailing space is not
    // trimmed.
    const Case cases[] = {
        {u"Font-Family", 68, -1},
        {u"font_family", -1, -1},
        {u"XX-SMALL", -1, 304},
        {u"", -1, -1},
        {u"-moz-border-radius-topleft", 1, -1},
        {u"-MOZ-BG-INSET", -1, 0},
        {u"zko-char-set", 165, -1},
        {u"inherit", -1, 125},
        {u"left", 77, 145},
        {u"font-size ", -1, -1},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(PropertyId(name), c.property) << name.toStdString();
        EXPECT_EQ(KeywordId(name), c.keyword) << name.toStdString();
    }
    EXPECT_EQ(PropertyName(68), "font-family");
    // The table keeps its own spelling with the capital L, although the lookup above found it in
    // lower case.
    EXPECT_EQ(PropertyName(1), "-moz-border-radius-topLeft");
    EXPECT_EQ(PropertyName(159), "zko-line-color");
    // The numbers end at 165, so 166 is the first one past the end. Both it and -1 give an empty
    // name rather than a failure.
    EXPECT_EQ(PropertyName(166), "");
    EXPECT_EQ(PropertyName(-1), "");
    EXPECT_EQ(KeywordName(5), "-moz-scrollbars-none");
    EXPECT_EQ(KeywordName(305), "");
}

// Going from number to name and back gives the same number only if no name occurs twice in its
// table, so a duplicate added later fails here.
TEST_F(NameTablesTest, EveryNameIsFoundAtItsOwnNumber)
{
    for (int i = 0; i < kPropertyCount; ++i) {
        EXPECT_FALSE(PropertyName(i).contains('_')) << i;
        EXPECT_EQ(PropertyId(PropertyName(i)), i) << PropertyName(i).toStdString();
        EXPECT_EQ(PropertyId(PropertyName(i).toUpper()), i);
    }
    for (int i = 0; i < kKeywordCount; ++i) {
        EXPECT_FALSE(KeywordName(i).contains('_')) << i;
        EXPECT_EQ(KeywordId(KeywordName(i)), i) << KeywordName(i).toStdString();
    }
}

TEST_F(NameTablesTest, Colours)
{
    struct Case {
        const char* name;
        bool known;
        std::uint32_t colour;
    };
    // The values have blue in the high byte and red in the low one: red is 0x0000FF, navy
    // 0x800000. System colours such as "activeborder" are not found by this lookup.
    const Case cases[] = {
        {"Grey", true, 0x808080}, {"gray", true, 0x808080},     {"aliceblue", true, 0xFFF8F0},
        {"Red", true, 0x0000FF},  {"navy", true, 0x800000},     {"yellowgreen", true, 0x32CD9A},
        {"GREEN", true, 0x008000}, {"lightgoldenrodyellow", true, 0xD2FAFA},
        {"#808080", false, 0},    {"", false, 0},               {"rebeccapurple", false, 0},
        {"activeborder", false, 0}, {"red ", false, 0},
    };
    for (const Case& c : cases) {
        // A value that no case expects, to show that an unknown name leaves the output untouched.
        std::uint32_t colour = 0xDEAD;
        EXPECT_EQ(ColorFromName(QString::fromLatin1(c.name), &colour), c.known) << c.name;
        EXPECT_EQ(colour, c.known ? c.colour : 0xDEADu) << c.name;
    }
}

TEST_F(NameTablesTest, KeywordCodes)
{
    EXPECT_EQ(KeywordForCode(prop::FontWeight, 700), "bold");
    EXPECT_EQ(KeywordForCode(prop::ListStyleType, 9), "lower-alpha");
    EXPECT_EQ(KeywordForCode(prop::ListStyleType, 10), "upper-alpha");
    EXPECT_EQ(KeywordForCode(prop::FontStretch, -10), "narrower");
    // The same code can mean different words: 100 is "right" across and "bottom" down, so a code
    // is of use only together with its property.
    EXPECT_EQ(KeywordForCode(prop::BackgroundXPosition, 100), "right");
    EXPECT_EQ(KeywordForCode(prop::BackgroundYPosition, 100), "bottom");
    EXPECT_EQ(KeywordForCode(prop::BorderLeftStyle, 12), "-moz-bg-outset");
    EXPECT_EQ(KeywordForCode(prop::FontWeight, 600), "");
    EXPECT_EQ(KeywordForCode(prop::Color, 1), "");
    EXPECT_EQ(KeywordForCode(prop::KeyEquivalent, 0), "");

    // "lower-latin" and "lower-alpha" share code 9. Going back from 9 gives "lower-alpha", so a
    // keyword does not always survive the round trip.
    EXPECT_EQ(KeywordCode(kw::LowerLatin, KeywordTable(prop::ListStyleType)), 9);
    EXPECT_EQ(KeywordCode(kw::Left, KeywordTable(prop::BackgroundXPosition)), 8);
    EXPECT_EQ(KeywordCode(kw::Left, KeywordTable(prop::Azimuth)), 2);
    EXPECT_EQ(KeywordCode(kw::Bold, KeywordTable(prop::FontStyle)), std::nullopt);
    // Color has no keyword table, so KeywordTable gives null here, and KeywordCode answers that
    // with no value.
    EXPECT_EQ(KeywordCode(kw::Bold, KeywordTable(prop::Color)), std::nullopt);
    EXPECT_EQ(KeywordTable(prop::Color), nullptr);

    QString text;
    EXPECT_TRUE(SystemColorName(12, &text));
    EXPECT_EQ(text, "activeborder");
    EXPECT_TRUE(SystemColorName(39, &text));
    EXPECT_EQ(text, "windowtext");
    // The system colours run from 12 to 39. The numbers just outside, 11 and 40, are refused.
    EXPECT_FALSE(SystemColorName(11, &text));
    EXPECT_FALSE(SystemColorName(40, &text));
}

TEST(NameTableLifetime, TheLastReleaseFreesAndTheNextAcquireBuildsAgain)
{
    ASSERT_EQ(PropertyName(68), "") << "no other holder may be alive here";
    AcquireNameTables();
    // Holds are counted for each table separately: the property names now have two, the other
    // tables one.
    AcquireNameTables(PropertyNames);
    EXPECT_EQ(PropertyName(68), "font-family");
    // Takes one hold from every table. The keywords and colours drop to none and are freed, while
    // the property names keep one.
    ReleaseNameTables();
    EXPECT_EQ(PropertyName(68), "font-family");  // the second hold on the property names remains
    EXPECT_EQ(KeywordId(u"bold"), -1);
    std::uint32_t colour = 0;
    EXPECT_FALSE(ColorFromName(u"red", &colour));
    ReleaseNameTables(PropertyNames);
    EXPECT_EQ(PropertyName(68), "");
    EXPECT_EQ(PropertyId(u"font-family"), -1);

    AcquireNameTables();
    EXPECT_EQ(PropertyId(u"font-family"), 68);
    EXPECT_EQ(KeywordId(u"bold"), 28);
    EXPECT_TRUE(ColorFromName(u"red", &colour));
    ReleaseNameTables();
    // A release without a holder changes nothing.
    ReleaseNameTables();
    // Had the surplus release taken the count below zero, this acquire would only bring it back to
    // zero and the lookup would find nothing.
    AcquireNameTables();
    EXPECT_EQ(KeywordId(u"bold"), 28);
    ReleaseNameTables();
}

// The trees stay balanced whatever the order of insertion, and find every name.
TEST(NameTree, StaysBalancedAndFindsEveryName)
{
    NameTableHold hold(PropertyNames | KeywordNames);
    std::vector<NameEntry> names;
    for (int i = 0; i < kKeywordCount; ++i)
        names.push_back({KeywordName(i), i});
    // The suffix keeps names that occur in both tables, such as "left", apart. The tree check and
    // the lookup by index below both need distinct names.
    for (int i = 0; i < kPropertyCount; ++i)
        names.push_back({PropertyName(i) + "-p", kKeywordCount + i});

    // The three orders are that of the tables, strictly descending, and shuffled. The descending
    // one grows the tree on one side all the time, and the fixed seed lets a failure be repeated.
    std::vector<std::vector<NameEntry>> orders{names, names, names};
    std::sort(orders[1].begin(), orders[1].end(),
              [](const NameEntry& a, const NameEntry& b) { return compareNamesNoCase(a.name, b.name) > 0; });
    std::shuffle(orders[2].begin(), orders[2].end(), std::mt19937(63));
    for (const auto& order : orders) {
        // The tree stores pointers to the entries, not copies, so the vector it is filled from has
        // to outlive it and must not be resized meanwhile.
        NameTree tree(std::make_unique<KeywordComparitor>());
        for (const NameEntry& e : order)
            tree.insert(&e);
        EXPECT_EQ(tree.count(), int(order.size()));
        EXPECT_EQ(nodeCount(tree.root()), int(order.size()));
        KeywordComparitor cmp;
        const int height = checkedHeight(tree.root(), cmp);
        // The smallest AVL tree with 13 levels has 609 nodes and the smallest with 12 has 376, so
        // 471 nodes cannot need more than 12.
        EXPECT_LE(height, 12);  // an AVL tree of 471 nodes is at most 12 levels deep
        for (const NameEntry& e : order) {
            const NameEntry* found = tree.find(e.name.toUpper());
            ASSERT_NE(found, nullptr) << e.name.toStdString();
            EXPECT_EQ(found->index, e.index);
        }
        EXPECT_EQ(tree.find(u"no-such-name"), nullptr);
    }
}

TEST(NameTree, EqualNamesGoRight)
{
    // The three names compare as equal because case is ignored, so just the order of insertion
    // decides where they go.
    const NameEntry a{"same", 1}, b{"SAME", 2}, c{"same", 3};
    NameTree tree(std::make_unique<PropertyComparitor>());
    tree.insert(&a);
    tree.insert(&b);
    tree.insert(&c);
    // After the rotation the middle entry is the root, the first inserted on its left.
    ASSERT_NE(tree.root(), nullptr);
    EXPECT_EQ(tree.root()->entry, &b);
    EXPECT_EQ(tree.root()->left->entry, &a);
    EXPECT_EQ(tree.root()->right->entry, &c);
    // The search stops at the first match on its way down, which is the root. With duplicates that
    // need not be the entry inserted first.
    EXPECT_EQ(tree.find(u"Same")->index, 2);
}

} // namespace sarvik2
