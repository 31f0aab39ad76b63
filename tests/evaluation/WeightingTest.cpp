/*
 * Checks the steps that turn a raw result into a weighted one and into awards, together with the
 * helpers that derive settings for a run. A result is multiplied by a programme factor, a crown
 * factor and, if asked for, a weapon factor in percent; awardsFor compares a result with limits,
 * and findTranslation looks one up in a table. Missing input is a case of its own throughout:
 * depending on the function it gives factor 1, an empty result or no award.
 */
#include "evaluation/AuswertungContext.h"
#include "evaluation/Weighting.h"

#include <gtest/gtest.h>

namespace evaluation {

TEST(Weighting, ProgrammeFactor)
{
    // Starts as true so that the first check proves that the function also writes the flag when
    // the factor is defined.
    bool undefined = true;
    // Two passages of 10 shots valued 10: maximum 200; scaled to 100 points the factor is 0.5.
    EXPECT_DOUBLE_EQ(programmeFactor(true, 100.0, 200, &undefined), 0.5);
    EXPECT_FALSE(undefined);
    // With the scaling switched off, a maximum of 0 is not an error: the factor is 1 and the flag
    // stays false. The same maximum with scaling on sets the flag and still returns 1, so callers
    // can multiply in either case.
    EXPECT_DOUBLE_EQ(programmeFactor(false, 100.0, 0, &undefined), 1.0);
    EXPECT_FALSE(undefined);
    EXPECT_DOUBLE_EQ(programmeFactor(true, 100.0, 0, &undefined), 1.0);
    EXPECT_TRUE(undefined);
    EXPECT_DOUBLE_EQ(programmeFactor(true, std::nullopt, 200, &undefined), 1.0);
    EXPECT_TRUE(undefined);
}

TEST(Weighting, WeightedResults)
{
    const struct {
        const char* name;
        double resultat;
        double faktorP;
        double faktorkranz;
        bool weighWeapon;
        // In percent, so 95 turns 90 into 85.5. An empty factor makes the result empty only when
        // the weapon is to be weighed.
        std::optional<double> weaponFactor;
        std::optional<double> expected;
    } cases[] = {
        {"scaled to a point base", 180, 0.5, 1, false, 100.0, 90.0},
        {"crown limit 80 as 100 %", 84, 1, crownFactor(CrownLimit::Positive, 80.0), false, 100.0, 105.0},
        {"weapon factor 95 %", 90, 1, 1, true, 95.0, 85.5},
        {"weapon factor shown but not applied", 90, 1, 1, false, 95.0, 90.0},
        {"empty weapon factor gives an empty result", 90, 1, 1, true, std::nullopt, std::nullopt},
        {"crown limit 0: factor 1", 84, 1, crownFactor(CrownLimit::NotPositive, 0.0), false, 100.0, 84.0},
        {"no crown limit: factor 1, not 9999", 84, 1, crownFactor(CrownLimit::Missing, std::nullopt), false, 100.0,
         84.0},
    };
    for (const auto& c : cases) {
        const auto w = weightedResult(c.resultat, c.faktorP, c.faktorkranz, c.weighWeapon, c.weaponFactor);
        // Both sides must agree on being empty before the values are compared; after this, a
        // filled w means that c.expected can be dereferenced.
        ASSERT_EQ(w.has_value(), c.expected.has_value()) << c.name;
        if (w) {
            EXPECT_DOUBLE_EQ(*w, *c.expected) << c.name;
        }
    }
    // The first argument decides first: when it is false the limit counts as missing, even with 80
    // given. An empty limit with true is treated like 0 or a negative one.
    EXPECT_EQ(classifyCrownLimit(false, 80.0), CrownLimit::Missing);
    EXPECT_EQ(classifyCrownLimit(true, 0.0), CrownLimit::NotPositive);
    EXPECT_EQ(classifyCrownLimit(true, std::nullopt), CrownLimit::NotPositive);
    EXPECT_EQ(classifyCrownLimit(true, -5.0), CrownLimit::NotPositive);
    EXPECT_EQ(classifyCrownLimit(true, 80.0), CrownLimit::Positive);
    // The limit stands for 100 %, so the factor is 100 / 80 = 1.25, and a result of 84 becomes
    // 105.
    EXPECT_DOUBLE_EQ(crownFactor(CrownLimit::Positive, 80.0), 1.25);
}

TEST(Awards, CrownsAndCards)
{
    // Crown from 80, card from 70, special card from 90; reaching the limit exactly is enough.
    const AwardLimits limits{80.0, 70.0, 90.0};
    const struct {
        const char* name;
        // The order differs from the flags: wishes are special card, crown, card, all figures hit,
        // while AwardFlags holds crown, card, special card. A brace list copied from one to the
        // other would swap awards.
        AwardWishes wishes;
        std::optional<double> resultat;
        AwardFlags expected;
    } cases[] = {
        {"crown asked for and reached at the limit", {false, true, false, false}, 80.0, {true, false, false}},
        {"one point short", {false, true, false, false}, 79.0, {false, false, false}},
        {"crown not asked for", {false, false, false, false}, 95.0, {false, false, false}},
        {"card", {false, false, true, false}, 70.0, {false, true, false}},
        {"special card", {true, false, false, false}, 90.0, {false, false, true}},
        {"all three asked for", {true, true, true, false}, 95.0, {true, true, true}},
        {"all figures hit: crown whatever the result", {false, true, false, true}, 10.0, {true, false, false}},
        {"all figures hit: card whatever the result", {false, false, true, true}, 10.0, {false, true, false}},
        {"all figures hit without a wish", {false, false, false, true}, 95.0, {false, false, false}},
        {"all figures hit make no special card", {true, false, false, true}, 89.0, {false, false, false}},
        {"no result", {false, true, true, false}, std::nullopt, {false, false, false}},
        {"a result of 0 with all figures hit", {true, true, true, true}, 0.0, {false, false, false}},
        {"a result below 0 with all figures hit", {true, true, true, true}, -3.0, {false, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(awardsFor(c.wishes, limits, c.resultat), c.expected) << c.name;
    // An empty limit earns nothing; limits of 0 earn nothing for a result of 0.
    EXPECT_EQ(awardsFor({true, true, true, false}, AwardLimits{}, 100.0), (AwardFlags{}));
    // A result has to be above 0 before any limit is looked at, which is why 0 fails against a
    // limit of 0 while 0.5 earns all three.
    EXPECT_EQ(awardsFor({true, true, true, false}, AwardLimits{0.0, 0.0, 0.0}, 0.0), (AwardFlags{}));
    EXPECT_EQ(awardsFor({true, true, true, false}, AwardLimits{0.0, 0.0, 0.0}, 0.5), (AwardFlags{true, true, true}));
}

TEST(Weighting, Translation)
{
    // The key 87 appears twice to fix which entry wins, and the entry with an empty key is there
    // to show that an empty result does not match it.
    const std::vector<TranslationEntry> table = {{86.0, 90.0}, {87.0, 92.0}, {87.0, 99.0}, {std::nullopt, 5.0}};
    const TranslationEntry* e = findTranslation(table, 87.0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->neu, 92.0); // the first match
    // The lookup takes exact keys only; nothing is interpolated or rounded to 87.
    EXPECT_EQ(findTranslation(table, 87.5), nullptr);
    EXPECT_EQ(findTranslation(table, std::nullopt), nullptr);
}

TEST(Context, DerivedFields)
{
    EXPECT_EQ(formatForDecimals(0), QStringLiteral("0"));
    // A negative number of decimals is treated as none.
    EXPECT_EQ(formatForDecimals(-1), QStringLiteral("0"));
    EXPECT_EQ(formatForDecimals(2), QStringLiteral("0.00"));
    EXPECT_EQ(formatForDecimals(3), QStringLiteral("0.000"));

    const struct {
        int argument;
        db::Value sektionID;
        // The filter in force before the call. Argument 3 keeps it, 1 and 8 replace it with the
        // section's ID, and 0 and 4 clear it to -1, as does argument 2 with an empty ID.
        int current;
        int expected;
    } sections[] = {
        {0, 5, 3, -1}, {4, 5, 3, -1}, {1, 5, 3, 5}, {2, db::Value(), 3, -1}, {8, 5, 3, 5}, {3, 5, 3, 3}, {5, 5, -1, -1},
    };
    for (const auto& c : sections)
        EXPECT_EQ(sectionFilterFor(c.argument, c.sektionID, c.current), c.expected) << c.argument;

    // Mode 2 with 5 sub-profiles and 2 dropped results gives 3; mode 4 counts sum groups.
    EXPECT_EQ(divisorValueFor(0, 5, 2, 3, 9), 1);
    EXPECT_EQ(divisorValueFor(1, 5, 2, 3, 9), 5);
    EXPECT_EQ(divisorValueFor(2, 5, 2, 3, 9), 3);
    EXPECT_EQ(divisorValueFor(3, 5, 2, 3, 9), 1);
    EXPECT_EQ(divisorValueFor(4, 5, 2, 3, 9), 3);
    // Mode 6 takes the last argument as it is.
    EXPECT_EQ(divisorValueFor(6, 5, 2, 3, 9), 9);
    // Without sub-profiles mode 1 yields 0 and not 1; computeTotals is the one that copes with
    // such a divisor.
    EXPECT_EQ(divisorValueFor(1, 0, 0, 1, 9), 0);
}

} // namespace evaluation
