/*
 * Pins down how a series of numbers becomes a sortable text key and how two such keys rank against
 * each other. A key starts from a digit width and a prefix and is filled value by value; its text
 * lists the rounded values from highest to lowest, and the stored form stops at 250 characters.
 * Comparison works on the numbers rather than the characters but respects that cut, and dense
 * numbering turns a list of keys into ranks.
 */
#include "evaluation/TextKey.h"

#include <gtest/gtest.h>

using evaluation::TextKey;

namespace {

TextKey key(std::initializer_list<double> values, int width = 3, const QString& prefix = {})
{
    TextKey k(width, prefix);
    for (double v : values)
        k.add(v);
    return k;
}

// Passes pointers into keys, which the caller's vector keeps alive during the call. The result
// holds one number per key in input order.
std::vector<int> numbers(const std::vector<TextKey>& keys)
{
    std::vector<const TextKey*> p;
    for (const TextKey& k : keys)
        p.push_back(&k);
    return evaluation::denseNumbers(p);
}

} // namespace

TEST(TextKey, ElementsBestFirstInThreeDigits)
{
    const struct {
        std::initializer_list<double> values;
        const char* text;
    } cases[] = {
        {{10, 9, 10, 8}, "010010009008"},
        {{}, ""},
        {{10, 10}, "010010"},
        {{10, 10, 0}, "010010000"},
        {{95.4, 95.2}, "095095"},
        {{94.5, 93.5}, "095094"}, // halves away from zero
        {{7}, "007"},
        {{1000, 99, 150, 100}, "1000150100099"},
        {{-5, 12, -1234}, "012-005-1234"}, // a minus sign before the digits
    };
    for (const auto& c : cases)
        EXPECT_EQ(key(c.values).text(), QLatin1String(c.text));
    EXPECT_TRUE(key({}).isEmpty());
    EXPECT_FALSE(key({0}).isEmpty());
}

TEST(TextKey, GroupKeysBeginWithZero)
{
    // Width 4 gives 0180 and 0175 behind the prefix 0, hence 001800175. Without values the prefix
    // alone remains.
    EXPECT_EQ(key({180.4, 175}, 4, QStringLiteral("0")).text(), QStringLiteral("001800175"));
    EXPECT_EQ(key({}, 4, QStringLiteral("0")).text(), QStringLiteral("0"));
}

TEST(TextKey, StoredTextIsCutTo250Characters)
{
    TextKey k;
    // The values 0 to 10 take three digits each, so 90 of them fill 270 characters and pass the
    // cut.
    for (int i = 0; i < 90; ++i)
        k.add(i % 11);
    const QString text = k.text();
    EXPECT_EQ(k.text(10000).size(), 270);
    ASSERT_EQ(text.size(), 250);
    EXPECT_EQ(text, k.text(10000).left(250)); // 83 whole elements and one digit of the 84th
}

TEST(TextKey, ComparesByValue)
{
    const struct {
        TextKey a;
        TextKey b;
        int expected;
    } cases[] = {
        {key({10, 10, 0}), key({10, 10}), 1},        // the longer series wins at equal values
        {key({10, 10}), key({10, 9, 9}), 1},         // the first differing value decides
        {key({10, 9, 8}), key({10, 9, 8}), 0},
        {key({}), key({0}), -1},
        {key({1000}), key({999}), 1},                // 1000 and more compare as numbers
        {key({1000, 5}), key({150, 200}), 1},
        {key({100}), key({99}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.text().toStdString() + " / " + c.b.text().toStdString());
        EXPECT_EQ(TextKey::compare(c.a, c.b), c.expected);
        EXPECT_EQ(TextKey::compare(c.b, c.a), -c.expected);
    }
}

TEST(TextKey, SeriesEqualInTheStoredTextAreEqual)
{
    // 83 whole elements, then the 84th of which the stored text keeps the first digit.
    auto series = [](double last, double beyond) {
        TextKey k;
        for (int i = 0; i < 83; ++i)
            k.add(500);
        k.add(last);
        k.add(beyond);
        return k;
    };
    // 100 and 150 both leave a 1 as character 250 and so tie, while 200 leaves a 2 and wins. The
    // values 7 and 3 lie wholly beyond the cut.
    EXPECT_EQ(TextKey::compare(series(100, 7), series(100, 3)), 0);
    EXPECT_EQ(TextKey::compare(series(150, 7), series(100, 3)), 0);
    EXPECT_GT(TextKey::compare(series(200, 0), series(100, 3)), 0);
    EXPECT_EQ(series(200, 0).text().right(1), QStringLiteral("2"));
}

// Ranks rise from the worst key at 1 without gaps, and equal keys share one: {10, 10} takes 3
// twice, {10, 9} takes 2, {9, 9} takes 1. An empty key gets 0 and uses up no rank.
TEST(TextKey, DenseNumbers)
{
    const struct {
        std::vector<TextKey> keys;
        std::vector<int> expected;
    } cases[] = {
        {{key({10, 10}), key({10, 9}), key({9, 9}), key({10, 10})}, {3, 2, 1, 3}},
        {{key({10, 10}), key({10, 10, 0})}, {1, 2}},
        {{key({}), key({}), key({10})}, {0, 0, 1}},
        {{key({10, 1})}, {1}},
        {{key({150}), key({1000}), key({999})}, {1, 3, 2}},
        {{key({}, 4, QStringLiteral("0")), key({95}, 4, QStringLiteral("0"))}, {1, 2}}, // "0" is no empty key
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbers(c.keys), c.expected);
}
