// The payout as a pure computation: positions and money, shared ranks, categories, point ranges,
// and which prize tables fit which report types.
#include "evaluation/competition/Payout.h"

#include <gtest/gtest.h>

namespace evaluation::competition {

namespace {

std::vector<RankedRow> ranks(std::initializer_list<double> rs, int category = 0)
{
    std::vector<RankedRow> out;
    qint64 key = 100 * category;
    for (double r : rs)
        out.push_back({++key, r, category});
    return out;
}

PayoutInput plain(std::vector<RankPrize> prizes, std::vector<RankedRow> rows, double prorang, qint64 available)
{
    PayoutInput in;
    in.mode = PayoutMode::PlainRank;
    in.rankPrizes = std::move(prizes);
    in.participants = qint64(rows.size());
    in.ranking = std::move(rows);
    in.prorang = prorang;
    in.available = available;
    return in;
}

std::vector<qint64> paidKeys(const PayoutResult& r)
{
    std::vector<qint64> keys;
    for (const auto& [k, c] : r.prizes)
        keys.push_back(k);
    return keys;
}

} // namespace

TEST(Payout, RankTablesByPositionAndMoney)
{
    const std::vector<RankPrize> fourWithApply = {{0, 1, 4000, false}, {0, 2, 3000, false}, {0, 3, 2000, false}, {0, 4, 1000, true}};
    struct Case {
        const char* what;
        PayoutInput in;
        qint64 total;
        std::vector<qint64> paid;
    };
    const Case cases[] = {
        // 8 of 10 are guaranteed at 75 %; the ninth is paid while 140 < 149 and reaches 150.
        {"75 % of 10, 149 available", plain(fourWithApply, ranks({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 75, 14900), 15000,
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"nothing available", plain(fourWithApply, ranks({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 75, 0), 14000,
         {1, 2, 3, 4, 5, 6, 7, 8}},
        // More money than prizes and no row for the following ranks: only the ranks with a row.
        {"more money than prizes", plain({{0, 1, 5000, false}, {0, 2, 3000, false}}, ranks({1, 2, 3, 4, 5}), 0, 100000),
         8000, {1, 2}},
        // A rank without a row of its own takes the apply row, even one of a better rank.
        {"apply of a better rank", plain({{0, 1, 900, true}}, ranks({1, 2}), 100, 0), 1800, {1, 2}},
        // Equal results on different ranks across the limit: the later one only while money lasts.
        {"distinct ranks at the limit", plain({{0, 1, 1000, true}}, ranks({1, 2, 3, 4}), 50, 2500), 3000, {1, 2, 3}},
        // A shared last rank: both rows or neither, decided at its first row.
        {"shared rank paid", plain({{0, 1, 1000, true}}, ranks({1, 2, 3, 3}), 50, 2500), 4000, {1, 2, 3, 4}},
        {"shared rank unpaid", plain({{0, 1, 1000, true}}, ranks({1, 2, 3, 3}), 50, 2000), 2000, {1, 2}},
        // Cents: 5.05 + 5.10 is 10.15 exactly, so the third row is not paid.
        {"cents", plain({{0, 1, 505, false}, {0, 2, 510, false}, {0, 3, 100, false}}, ranks({1, 2, 3}), 0, 1015), 1015, {1, 2}},
        {"empty competition", plain(fourWithApply, {}, 75, 5000), 0, {}},
        {"no prize rows", plain({}, ranks({1, 2}), 100, 0), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PayoutResult r = computePayout(c.in);
        EXPECT_EQ(r.total, c.total);
        EXPECT_EQ(paidKeys(r), c.paid);
    }
}

// Each category pays its guaranteed ranks, then one rank per category and pass while money lasts.
TEST(Payout, RankTableBySectionCategory)
{
    PayoutInput in;
    in.mode = PayoutMode::RankByCategory;
    in.prorang = 50;
    for (int k : {1, 2})
        for (int rang = 1; rang <= 5; ++rang)
            in.rankPrizes.push_back({k, double(rang), 1000 * k, false});
    in.ranking = ranks({1, 2, 3, 4, 5}, 1);
    for (const RankedRow& r : ranks({1, 2}, 2))
        in.ranking.push_back(r);
    in.ranking.push_back({999, 1, 7}); // a category beyond 1 to 4: never paid
    // Guaranteed: 3 of 5 in category 1 (p < 2.5), 1 of 2 in category 2; 5 passes would follow.
    in.available = 0;
    PayoutResult r = computePayout(in);
    EXPECT_EQ(paidKeys(r), (std::vector<qint64>{101, 102, 103, 201}));
    EXPECT_EQ(r.total, 3 * 1000 + 2000);
    // With money: the next pass pays rank 4 of category 1 and rank 2 of category 2, then stops.
    in.available = 8000;
    r = computePayout(in);
    EXPECT_EQ(paidKeys(r), (std::vector<qint64>{101, 102, 103, 104, 201, 202}));
    EXPECT_EQ(r.total, 4 * 1000 + 2 * 2000);
    in.available = 1000000;
    r = computePayout(in);
    EXPECT_EQ(paidKeys(r), (std::vector<qint64>{101, 102, 103, 104, 105, 201, 202}));
}

TEST(Payout, PointRanges)
{
    PayoutInput in;
    in.mode = PayoutMode::PointsWeapon;
    in.pointPrizes = {{1, 80, 89, 5, 500, false, false}, {2, 90, 100, 5, 1000, false, false}, {3, 80, 100, 6, 700, false, false}};
    in.results = {{1, 1, 5, 80}, {2, 1, 5, 89}, {3, 1, 5, 90}, {4, 1, 5, 100}, {5, 1, 5, 79}, {6, 1, 6, 85}, {7, 1, 7, 95}};
    PayoutResult r = computePayout(in);
    EXPECT_EQ(r.prizes, (std::map<qint64, qint64>{{1, 500}, {2, 500}, {3, 1000}, {4, 1000}, {6, 700}}));
    EXPECT_EQ(r.counts, (std::map<qint64, qint64>{{1, 2}, {2, 2}, {3, 1}}));
    EXPECT_EQ(r.total, 3700);

    // By age category: a shooter without the male flag is matched against the women's rows; a row
    // for neither pays nobody.
    in.mode = PayoutMode::PointsAge;
    in.pointPrizes = {{1, 80, 100, 3, 800, true, false}, {2, 80, 100, 3, 900, false, true}, {3, 80, 100, 4, 100, false, false}};
    in.results = {{1, 1, 5, 90, 3, true}, {2, 1, 5, 90, 3, false}, {3, 1, 5, 90, 4, true}, {4, 1, 5, 70, 3, true}};
    r = computePayout(in);
    EXPECT_EQ(r.prizes, (std::map<qint64, qint64>{{1, 800}, {2, 900}}));
    EXPECT_EQ(r.counts, (std::map<qint64, qint64>{{1, 1}, {2, 1}, {3, 0}}));

    // Special card: the first row pays each result the award judgement gives the special-card cash
    // (its limit reached without the wish), and no other.
    in.mode = PayoutMode::SpecialCard;
    in.pointPrizes = {{9, 0, 0, 1, 1500, false, false}};
    in.results = {{1, 1, 5, 90, 3, true, true}, {2, 1, 5, 87, 3, true, false}, {3, 1, 5, 95, 3, true, false},
                  {4, 1, 5, 95, 3, true, false}};
    r = computePayout(in);
    EXPECT_EQ(r.prizes, (std::map<qint64, qint64>{{1, 1500}}));
    EXPECT_EQ(r.counts, (std::map<qint64, qint64>{{9, 1}}));
}

// A fraction past the end of a range of whole points takes the range that holds its whole part:
// of those, the one that begins highest, whatever their order, and the last range too, so more
// points never pay less; a gap the table leaves pays nothing, and every result a range holds keeps
// its row.
TEST(Payout, AFractionTakesTheRangeOfItsWholePart)
{
    const std::vector<PointPrize> rows = {
        {1, 90, 100, 5, 2000}, {2, 80, 85, 5, 500}, {3, 80, 89, 5, 1050}, {4, 60, 69, 5, 200}, {5, 70, 89, 5, 700},
    };
    const struct {
        double result;
        qint64 row; // 0: none
    } cases[] = {
        {89.5, 3}, {88.5, 3}, {90, 1}, {89, 3}, {85.5, 3}, {69.5, 4}, {69, 4}, {69.99, 4}, {59.5, 0}, {100.5, 1}, {100, 1}, {101, 0},
    };
    for (const auto& c : cases) {
        const PointPrize* p = pointPrizeFor(rows, c.result);
        EXPECT_EQ(p ? p->id : 0, c.row) << c.result;
    }
    // A gap: 75 is no range's, nor is 75.5; 89 and 89.5 in the last range alike, 90 past it.
    EXPECT_EQ(pointPrizeFor({{1, 60, 69}, {2, 80, 89}}, 75.5), nullptr);
    const std::vector<PointPrize> last = {{1, 80, 89}};
    for (const double result : {89.0, 89.5, 89.95})
        EXPECT_EQ(pointPrizeFor(last, result), &last[0]) << result;
    EXPECT_EQ(pointPrizeFor(last, 90), nullptr);
    EXPECT_EQ(pointPrizeFor(last, 79.5), nullptr);
}

// Which table pays in which mode for which report type; every other pair is the mismatch.
TEST(Payout, TablesAndReportTypes)
{
    struct Case {
        PrizeTableFlags flags;
        bool anwendf;
        std::optional<PayoutMode> byType[4];
    };
    const auto none = std::optional<PayoutMode>();
    const auto plainMode = std::optional(PayoutMode::PlainRank);
    const Case cases[] = {
        {{}, true, {plainMode, plainMode, plainMode, plainMode}},
        {{}, false, {none, none, none, none}}, // a rank table without the factor fits no mode
        {{true, false, false, false}, true, {none, none, none, PayoutMode::RankByCategory}},
        {{true, false, false, false}, false, {none, none, none, none}},
        {{false, true, false, false}, false, {none, none, PayoutMode::PointsWeapon, none}},
        {{false, true, false, false}, true, {none, none, none, none}},
        {{false, false, true, false}, false, {none, none, PayoutMode::PointsAge, none}},
        {{false, false, false, true}, false, {none, none, PayoutMode::SpecialCard, none}},
        {{false, false, false, true}, true, {none, none, none, none}},
    };
    for (const Case& c : cases)
        for (int type = 0; type < 4; ++type) {
            SCOPED_TRACE(std::to_string(&c - cases) + " type " + std::to_string(type));
            EXPECT_EQ(payoutMode(c.flags, c.anwendf, type), c.byType[type]);
        }
}

} // namespace evaluation::competition
