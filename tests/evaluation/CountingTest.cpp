/*
 * Checks the functions that turn a shooter's rows of one passage into the shots that count, using
 * plain values and no database. passageKind chooses between three ways of counting, and each way
 * has a table of cases: all rows, the best n rows, or own rows improved by the shots of a foreign
 * passage. Where a passage has nothing to count, the functions may return zero rows that carry the
 * registered weapon, so the cases compare weapon and value together. The order of the counted
 * shots is part of what is compared.
 */
#include "evaluation/Counting.h"

#include <gtest/gtest.h>

namespace evaluation {

namespace {

// Differs from the weapons of the shot rows, so a zero row that was filled in can be told from a
// row that was shot.
constexpr int kRegistered = 7; // the shooter's registered weapon
constexpr int kOwn = 3;        // the weapon he shot with, category 1
constexpr int kOther = 4;      // another weapon, category 2

// Rows of one weapon, numbered in the order given.
std::vector<ShotRow> shots(std::initializer_list<double> values, int weapon = kOwn, std::optional<int> category = 1,
                           qint64 firstId = 100)
{
    std::vector<ShotRow> rows;
    // Ids rise with the position in the list, so the earlier value is also the earlier row when
    // equal values are decided by id.
    qint64 id = firstId;
    for (double v : values)
        rows.push_back({id++, weapon, v, category});
    return rows;
}

std::vector<CountedShot> counted(std::initializer_list<double> values, int weapon = kOwn)
{
    std::vector<CountedShot> out;
    for (double v : values)
        out.push_back({weapon, v});
    return out;
}

PassageRule passage(bool alle, std::optional<double> count, int subID = 1)
{
    // An empty count is not the same as 0: it means no count is set, and the swap cases below then
    // trim nothing.
    return {subID, false, true, alle, count};
}

} // namespace

// In the shot's own namespace, where the test framework's printer looks for it.
static void PrintTo(const CountedShot& c, std::ostream* os)
{
    *os << "(" << c.gewehrID << ": " << c.punkte << ")";
}

TEST(Counting, PassageKinds)
{
    // The foreign exercise's passage is looked at first: passage 5 with fremdProgID 5 is a swap
    // even though its result flag alone would give AllRows. With fremdProgID 6 the same passage
    // number falls back to its own flags.
    const struct {
        PassageRule passage;
        int fremdProgID;
        PassageKind kind;
    } cases[] = {
        {{5, true, false, false, std::nullopt}, -1, PassageKind::AllRows},    // result passage
        {{5, false, true, true, std::nullopt}, -1, PassageKind::AllRows},     // every shot counts
        {{5, false, true, false, 3.0}, -1, PassageKind::BestShots},           // best shots
        {{5, false, false, false, 3.0}, -1, PassageKind::BestShots},          // neither kind
        {{5, true, false, false, std::nullopt}, 5, PassageKind::Swap},        // named by a foreign exercise
        {{5, false, true, false, 3.0}, 6, PassageKind::BestShots},            // another passage is swapped
    };
    for (const auto& c : cases)
        EXPECT_EQ(passageKind(c.passage, c.fremdProgID), c.kind) << c.passage.subID << " " << c.fremdProgID;
}

TEST(Counting, AllRowsPassage)
{
    // Two rows of category 1 (8 and 9) followed by one of category 2 (10), so that each filter
    // below keeps a different part.
    std::vector<ShotRow> mixed = shots({8, 9});
    for (const ShotRow& r : shots({10}, kOther, 2, 200))
        mixed.push_back(r);
    std::vector<ShotRow> noCategory = shots({6}, 9, std::nullopt);

    // The filter value has three forms here: 0 keeps every row, 1000 plus a category keeps that
    // category alone (1002 leaves the 10), and a small number leaves out the category one below it
    // (2 drops category 1). A row without a category survives only without a filter.
    const struct {
        const char* name;
        std::vector<ShotRow> rows;
        int auswKat;
        std::vector<CountedShot> expected;
    } cases[] = {
        {"every row", mixed, 0, {{kOwn, 8}, {kOwn, 9}, {kOther, 10}}},
        {"no row gives one zero row", {}, 0, {{kRegistered, 0}}},
        {"only category 1", mixed, 1001, {{kOwn, 8}, {kOwn, 9}}},
        {"only category 2", mixed, 1002, {{kOther, 10}}},
        {"all but category 1", mixed, 2, {{kOther, 10}}},
        {"all filtered out: zero row with the registered weapon", mixed, 1005, {{kRegistered, 0}}},
        {"weapon without category passes no filter", noCategory, 2, {{kRegistered, 0}}},
        {"weapon without category, no filter", noCategory, 0, {{9, 6}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(countAllRows(c.rows, c.auswKat, kRegistered), c.expected) << c.name;
}

TEST(Counting, BestShotsPassage)
{
    // The result is sorted from the highest value down and has exactly n entries: 7 and 9 with n =
    // 3 become 9, 7 and a zero row.
    const struct {
        const char* name;
        std::vector<ShotRow> rows;
        int n;
        std::vector<CountedShot> expected;
    } cases[] = {
        {"best three of four", shots({9, 10, 8, 10}), 3, counted({10, 10, 9})},
        {"two rows filled up with a zero row", shots({7, 9}), 3, {{kOwn, 9}, {kOwn, 7}, {kRegistered, 0}}},
        {"no row: n zero rows", {}, 2, {{kRegistered, 0}, {kRegistered, 0}}},
        {"count 0 gives nothing", shots({9}), 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(countBestShots(c.rows, c.n, kRegistered), c.expected) << c.name;

    // Equal values: the earlier row (and so its weapon) is taken.
    std::vector<ShotRow> tie = {{201, kOther, 10, 2}, {200, kOwn, 10, 1}};
    // Row 200 stands second in the list but has the lower id, so the id decides and not the
    // position.
    EXPECT_EQ(countBestShots(tie, 1, kRegistered), (std::vector<CountedShot>{{kOwn, 10}}));
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(shotCount(2.5), 2);
    EXPECT_EQ(shotCount(3.5), 4);
}

TEST(Counting, SwapPassage)
{
    // The highest foreign shot is set against the lowest own one, the next highest against the
    // next lowest, and replaces it only when greater. Own 6, 8, 9, 10 with foreign 10, 7 gives 10,
    // 8, 9, 10, as 7 does not beat 8. Values stay in their own row's place, also after the trim:
    // the best three are 10, 9, 10.
    const struct {
        const char* name;
        std::vector<ShotRow> own;
        std::vector<ShotRow> foreign;
        PassageRule swap;
        PassageRule foreignPassage;
        bool zeroRow;
        std::vector<CountedShot> expected;
    } cases[] = {
        {"foreign passage counts all shots", shots({6, 8, 9, 10}), shots({10, 7}), passage(true, 4),
         passage(true, std::nullopt), true, counted({10, 8, 9, 10})},
        {"foreign best shot only: the lowest own row is the one candidate", shots({6, 8, 9, 10}), shots({10, 9}),
         passage(true, 4), passage(false, 1), true, counted({10, 8, 9, 10})},
        {"two candidates", shots({6, 8, 9, 10}), shots({10, 9}), passage(true, 4), passage(false, 2), true,
         counted({10, 9, 9, 10})},
        {"equal values keep the own value", shots({9}), shots({9}, kOther, 2), passage(true, 4),
         passage(true, std::nullopt), true, counted({9})},
        {"trim to the best three", shots({6, 8, 9, 10}), shots({10, 7}), passage(false, 3),
         passage(true, std::nullopt), true, counted({10, 9, 10})},
        {"trim keeps fewer rows as they are", shots({6, 8}), {}, passage(false, 3), passage(true, std::nullopt),
         true, counted({6, 8})},
        {"no own row: one zero row, the foreign shots do not count", {}, shots({10, 10}), passage(true, 4),
         passage(true, std::nullopt), true, {{kRegistered, 0}}},
        {"no own row in a priority exercise: nothing", {}, shots({10}), passage(true, 4), passage(true, std::nullopt),
         false, {}},
        {"empty foreign count: no candidate", shots({6, 8}), shots({10}), passage(true, 4),
         passage(false, std::nullopt), true, counted({6, 8})},
        {"empty own count: no trim", shots({6, 8, 9, 10}), {}, passage(false, std::nullopt),
         passage(true, std::nullopt), true, counted({6, 8, 9, 10})},
        {"foreign rows left over do not count", shots({9}), shots({10, 10, 10}), passage(true, 4),
         passage(true, std::nullopt), true, counted({10})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(countSwap(c.own, c.foreign, c.swap, c.foreignPassage, kRegistered, c.zeroRow), c.expected)
            << c.name;

    // The counted row keeps the own row's weapon even when the foreign value replaces it.
    std::vector<ShotRow> own = {{1, kOther, 5, 2}};
    // The 9 was shot with kOwn, yet the result names kOther, the weapon of the row it went into.
    EXPECT_EQ(countSwap(own, shots({9}), passage(true, 4), passage(true, std::nullopt), kRegistered, true),
              (std::vector<CountedShot>{{kOther, 9}}));
}

} // namespace evaluation
