/*
 * Checks computeTotals, assignRanks and reverseRanks against numbers worked out by hand. Literal
 * rows become TotalsEntry lists through entries(), a few integers become a TotalsOptions through
 * options(), and computeTotals takes both together with a list of sum groups that it may change.
 * The table-driven tests go through their rows in a loop and attach the row's name to checks, so
 * that a failure points to its case. The rank tests fill their input directly and compare whole
 * vectors, in which position i belongs to input row i.
 */
#include "evaluation/Totals.h"

#include <gtest/gtest.h>

namespace evaluation {

namespace {

// Short form of an entry: {80} sets the value alone and leaves a result that may be dropped and
// has no group.
struct Result {
    double value;
    bool nokill = false;
    const char* group = nullptr;
};

std::vector<TotalsEntry> entries(std::initializer_list<Result> results)
{
    std::vector<TotalsEntry> out;
    // The last field is the size of the list before the push, so the entries are numbered 0, 1, 2
    // in the order written.
    for (const Result& r : results)
        out.push_back({r.value, r.nokill, r.group ? std::optional<QString>(QString::fromLatin1(r.group)) : std::nullopt,
                       int(out.size())});
    return out;
}

// The defaults mean that nothing of the dropped results is added back, the divisor is 1 and totals
// are whole numbers, so a call names only what its case depends on.
TotalsOptions options(int streich, int pro = 0, int divisor = 0, int divisorWert = 1, int decimals = 0,
                      bool showsum = false)
{
    TotalsOptions o;
    o.streich = streich;
    o.pro = pro;
    o.divisor = divisor;
    o.divisorWert = divisorWert;
    // The number of decimals travels only as the zeros in this pattern: 2 gives "0.00", and the
    // expected 257 / 3 then comes out as 85.67.
    o.sFormat = decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
    o.showsum = showsum;
    return o;
}

} // namespace

TEST(Totals, DroppedResultsAndDivisors)
{
    const struct {
        const char* name;
        std::vector<TotalsEntry> results;
        // The divisor value is passed in ready made. Mode 1 gets 4, so 257 / 4 = 64.25 becomes
        // 64.3 at one decimal; mode 2 gets 3, the four exercises less the dropped one.
        TotalsOptions options;
        // In each row subTotal and streichTotal add up to total. The share of the dropped results
        // goes on top of subTotal before the division: 175 plus 50 % of 150 is 250. Mode 3 starts
        // from the best remaining result instead, 90 plus 10 % of 70 is 97.
        double total, subTotal, streichTotal, resultat;
        // One flag for each entry in input order, so a nokill 70 in first place stays false while
        // 80 and 85 behind it are marked.
        std::vector<bool> dropped;
    } cases[] = {
        {"two lowest dropped", entries({{80}, {70}, {90}, {85}}), options(2), 325, 175, 150, 175,
         {true, true, false, false}},
        {"half of the dropped counts", entries({{80}, {70}, {90}, {85}}), options(2, 50), 325, 175, 150, 250,
         {true, true, false, false}},
        {"nokill result is neither dropped nor counted", entries({{70, true}, {80}, {85}, {90}}), options(2), 325, 160,
         165, 160, {false, true, true, false}},
        {"more to drop than there are: only the nokill result stays", entries({{70, true}, {80}, {85}, {90}}),
         options(5), 325, 70, 255, 70, {false, true, true, true}},
        {"nothing to drop", entries({{70}, {80}}), options(0), 150, 150, 0, 150, {false, false}},
        {"mode 1: divided by the number of exercises, half away from zero",
         entries({{70}, {81}, {85}, {91}}), options(1, 0, 1, 4, 1), 327, 257, 70, 64.3, {true, false, false, false}},
        {"mode 2: exercises less dropped results", entries({{70}, {81}, {85}, {91}}), options(1, 0, 2, 3, 2), 327, 257,
         70, 85.67, {true, false, false, false}},
        {"mode 3: the best remaining result plus a tenth of the dropped", entries({{70}, {80}, {85}, {90}}),
         options(1, 10, 3, 1), 325, 255, 70, 97, {true, false, false, false}},
        {"mode 3 with every result dropped", entries({{70}, {80}}), options(2, 10, 3, 1), 150, 0, 150, 15,
         {true, true}},
        {"a shooter without results", entries({}), options(2, 50, 1, 3), 0, 0, 0, 0, {}},
        {"totals are rounded to the decimals", entries({{70.04}, {80.03}}), options(0, 0, 0, 1, 1), 150.1, 150.1, 0,
         150.1, {false, false}},
    };
    for (const auto& c : cases) {
        std::vector<SumGroup> groups;
        const Totals t = computeTotals(c.results, c.options, groups);
        EXPECT_DOUBLE_EQ(t.total, c.total) << c.name;
        EXPECT_DOUBLE_EQ(t.subTotal, c.subTotal) << c.name;
        EXPECT_DOUBLE_EQ(t.streichTotal, c.streichTotal) << c.name;
        // Must stop the test here, because the next check dereferences the optional.
        ASSERT_TRUE(t.resultat.has_value()) << c.name;
        EXPECT_DOUBLE_EQ(*t.resultat, c.resultat) << c.name;
        EXPECT_EQ(t.dropped, c.dropped) << c.name;
        EXPECT_FALSE(t.divisorUnusable) << c.name;
    }
}

// Mode 4 adds the averages of the groups and divides by the number of groups. In the first row 60
// is dropped, which leaves A at 85 and B at 70: 155 / 2 = 77.5.
TEST(Totals, SumGroups)
{
    const struct {
        const char* name;
        std::vector<TotalsEntry> results;
        double resultat;
        // Counts what was not dropped whether or not it has a matching group: in the last row "a"
        // with 80 is in the 170 but not in the result, which is 90 / 2 = 45.
        double subTotal;
    } cases[] = {
        {"averages of A and B", entries({{80, false, "A"}, {90, false, "A"}, {60, false, "B"}, {70, false, "B"}}),
         77.5, 240},
        {"a group whose results were all dropped adds nothing",
         entries({{60, false, "A"}, {80, false, "B"}, {90, false, "B"}}), 42.5, 170},
        {"group names match exactly", entries({{80, false, "a"}, {90, false, "A"}, {10, false, "B"}}), 45, 170},
    };
    for (const auto& c : cases) {
        // Group A starts with leftover numbers on purpose. The expected averages come out only if
        // computeTotals clears the sum and count of each group before adding.
        std::vector<SumGroup> groups = {{QStringLiteral("A"), 99, 9}, {QStringLiteral("B"), 0, 0}};
        const Totals t = computeTotals(c.results, options(1, 0, 4, 2, 1, true), groups);
        ASSERT_TRUE(t.resultat.has_value());
        EXPECT_DOUBLE_EQ(*t.resultat, c.resultat) << c.name;
        EXPECT_DOUBLE_EQ(t.subTotal, c.subTotal) << c.name;
    }
    // An exercise without a group name matches no group, not even one without a name.
    std::vector<SumGroup> groups = {{std::nullopt, 0, 0}};
    std::vector<TotalsEntry> noName = {{80.0, false, std::nullopt, 0}};
    const Totals t = computeTotals(noName, options(0, 0, 4, 1, 0, true), groups);
    // The 80 is not dropped, yet it reaches no group, so the sum of the averages stays 0.
    EXPECT_DOUBLE_EQ(*t.resultat, 0);
    EXPECT_EQ(groups[0].count, 0);
}

TEST(Totals, UnusableDivisorDividesByOne)
{
    std::vector<SumGroup> groups;
    // Both results are dropped, so only half of their 150 is left; dividing that by 1 gives 75,
    // and the flag reports that the given divisor was not used.
    for (int divisorWert : {0, -1}) {
        const Totals t = computeTotals(entries({{70}, {80}}), options(2, 50, 2, divisorWert), groups);
        EXPECT_TRUE(t.divisorUnusable);
        ASSERT_TRUE(t.resultat.has_value());
        EXPECT_DOUBLE_EQ(*t.resultat, 75);
    }
    // An unknown divisor mode sets no result.
    const Totals other = computeTotals(entries({{70}}), options(0, 0, 7, 0), groups);
    // The divisor value is 0 here too, but the flag stays false because this mode never gets as
    // far as dividing.
    EXPECT_FALSE(other.resultat.has_value());
    EXPECT_FALSE(other.divisorUnusable);
}

TEST(Totals, EqualResultsDropTheEarlierOne)
{
    std::vector<SumGroup> groups;
    const Totals t = computeTotals(entries({{80}, {80}, {90}}), options(1), groups);
    EXPECT_EQ(t.dropped, (std::vector<bool>{true, false, false}));
    // An empty result (a filler row) is dropped before any number.
    std::vector<TotalsEntry> filler = {{50.0, false, std::nullopt, 0}, {std::nullopt, false, std::nullopt, 1}};
    const Totals f = computeTotals(filler, options(1), groups);
    EXPECT_EQ(f.dropped, (std::vector<bool>{false, true}));
    // The filler row uses up the one result to drop and adds nothing to the total, so the 50
    // counts in full.
    EXPECT_DOUBLE_EQ(f.total, 50);
}

TEST(Ranks, ByResultThenKeysThenShooter)
{
    std::vector<RankRow> rows(5);
    rows[0] = {90.0, {1.0, {}, {}, {}}, 10};
    rows[1] = {95.0, {}, 11};
    rows[2] = {90.0, {2.0, {}, {}, {}}, 12};
    rows[3] = {90.0, {2.0, {}, {}, {}}, 9}; // equal to row 2 in everything: the lower id first
    rows[4] = {std::nullopt, {}, 1};        // no result ranks last
    // Row 1 leads with 95. Three rows share 90: key 2 goes before key 1, which puts rows 3 and 2
    // ahead of row 0.
    EXPECT_EQ(assignRanks(rows), (std::vector<int>{4, 1, 3, 2, 5}));
}

TEST(Ranks, Reversal)
{
    // Ranked 1, 2, 3: reversed 3, 2, 1; with the zero-value option and the third at 0: 2, 1, 3.
    const std::vector<int> ranks = {1, 2, 3};
    EXPECT_EQ(reverseRanks(ranks, {90.0, 80.0, 70.0}, false), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(reverseRanks(ranks, {90.0, 80.0, 0.0}, true), (std::vector<int>{2, 1, 3}));
    // Gaps left by the group-field filter close up.
    EXPECT_EQ(reverseRanks({1, 4, 6}, {90.0, 80.0, 70.0}, false), (std::vector<int>{3, 2, 1}));
}

} // namespace evaluation
