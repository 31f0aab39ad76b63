/*
 * Checks computeSectionAverage against hand-worked numbers, in memory and with no database. Small
 * builders turn plain numbers into rules, results and strength classes, and input() or strength()
 * packs them into one call's input. The tests then follow the calculation in order: checking the
 * rules, deriving the compulsory number, choosing the results that count, then summing, averaging
 * and building the sort text. Expected messages are compared as whole texts, so a changed wording
 * fails here even when the numbers are right.
 */
#include "evaluation/SectionAverage.h"

#include <gtest/gtest.h>

namespace evaluation {

namespace {

SectionResult sport(double v, bool pflicht = true)
{
    // The third value is the kind: true here, false in ordnance(). With pflicht false the
    // participant still counts in P but not in the S from which the compulsory number is derived.
    return {v, v, true, true, pflicht};
}
SectionResult ordnance(double v, bool pflicht = true)
{
    return {v, v, false, true, pflicht};
}

// A rule with bereich set gives a fixed number: from start to ende participants of the kind in
// flag, anzahl results are compulsory. The parameter sport hides the helper function of the same
// name inside this body.
PflichtRule range(bool sport, double from, double to, double anzahl)
{
    PflichtRule r;
    r.bereich = true;
    r.flag = sport;
    r.start = from;
    r.ende = to;
    r.anzahl = anzahl;
    return r;
}
// A rule that grows with the count: from startschritt on, each full schritt participants add
// zusatz. bereich is left at its default, which is what separates this rule from a range.
PflichtRule gradation(bool sport, double from, double step, double add)
{
    PflichtRule r;
    r.flag = sport;
    r.startschritt = from;
    r.schritt = step;
    r.zusatz = add;
    return r;
}

// Builds an input with fixed names, because the expected messages quote "Tir de section" and "Les
// Carabiniers" word for word. The minimum is not set here, so a test that depends on it sets its
// own.
SectionAverageInput input(int method, std::vector<PflichtRule> rules, std::vector<SectionResult> results)
{
    SectionAverageInput in;
    in.programme = QStringLiteral("Tir de section");
    in.section = QStringLiteral("Les Carabiniers");
    in.method = method;
    in.rules = std::move(rules);
    in.results = std::move(results);
    // With effektiv on, registrations without a result are ignored. The test for registered
    // participants switches it off row by row.
    in.options.effektiv = true;
    return in;
}

// Puts the sport results first, so in the returned list they hold the indexes below sports and the
// ordnance results follow.
std::vector<SectionResult> many(int sports, int ordnances, double value = 50)
{
    std::vector<SectionResult> out;
    for (int i = 0; i < sports; ++i)
        out.push_back(sport(value));
    for (int i = 0; i < ordnances; ++i)
        out.push_back(ordnance(value));
    return out;
}

// Sport: 1 to 10 give 2, 11 to 20 give 3, from 21 each further 10 one more; ordnance alike.
std::vector<PflichtRule> rules2003(double sportGradationFrom = 21, double ordnanceFrom = 1)
{
    // The rules of a kind must join without a hole: the sport ranges end at 20 and the gradation
    // starts at 21, the ordnance range ends at 10 and its gradation starts at 11. The order
    // matters too, since a test below changes the sport gradation as element 2 and removes the
    // ordnance gradation as the last element.
    return {range(true, 1, 10, 2), range(true, 11, 20, 3), gradation(true, sportGradationFrom, 10, 1),
            range(false, ordnanceFrom, 10, 2), gradation(false, 11, 10, 1)};
}

const QString kNoGradation = QStringLiteral("Document Tir de section n'a pas de profil de gradation dans la définition "
                                            "des résultats obligatoires (armes de sport Flag)!");

} // namespace

TEST(SectionAverage, Method2003CompulsoryNumber)
{
    // Above the ranges, the number is that of the last range plus zusatz for each full step,
    // counting the starting participant itself. For 21 that is 3 + Fix(1 / 10) = 3, for 30 it is 3
    // + Fix(10 / 10) = 4, and for 41 it is 3 + Fix(21 / 10) = 5.
    const struct {
        int sports;
        int expected;
    } cases[] = {{7, 2}, {20, 3}, {21, 3}, {30, 4}, {41, 5}};
    for (const auto& c : cases) {
        const SectionAverageOutcome out = computeSectionAverage(input(1, rules2003(), many(c.sports, 0)));
        EXPECT_TRUE(out.computed);
        EXPECT_TRUE(out.messages.isEmpty()) << out.messages.join(u'\n').toStdString();
        EXPECT_EQ(out.figures.anzPflicht, c.expected) << c.sports;
        EXPECT_EQ(out.figures.anzschuetzen, c.sports);
    }
}

// One faulty rule set per row, each with its exact message. Gaps are reported even for a kind
// nobody shot with: the ordnance gap row has five sport results only. A count that no rule covers
// is different: ordnance ranges starting at 5 fail for 3 ordnance results but pass for none.
TEST(SectionAverage, Method2003RuleChecks)
{
    auto withoutOrdnanceGradation = rules2003();
    withoutOrdnanceGradation.pop_back();
    auto zeroStep = rules2003();
    // Element 2 is the sport gradation. The row uses 25 results, above the ranges that end at 20,
    // so the number would have to come from this step.
    zeroStep[2].schritt = 0;
    const struct {
        const char* name;
        std::vector<PflichtRule> rules;
        std::vector<SectionResult> results;
        QString message; // empty: computed
    } cases[] = {
        {"sport gap", rules2003(22), many(5, 0),
         QStringLiteral("Définition des résultats obligatoires dans le document Tir de section présente des trous "
                        "(armes de sport Flag)!")},
        {"ordnance gap",
         {range(true, 1, 10, 2), gradation(true, 11, 10, 1), range(false, 1, 10, 2), gradation(false, 12, 10, 1)},
         many(5, 0),
         QStringLiteral("Définition des résultats obligatoires dans le document Tir de section présente des trous "
                        "(armes NON sportives Flag)!")},
        {"no ordnance gradation", withoutOrdnanceGradation, many(5, 0), kNoGradation},
        {"ordnance count below every rule",
         {range(true, 1, 10, 2), gradation(true, 11, 10, 1), range(false, 5, 10, 2), gradation(false, 11, 10, 1)},
         many(5, 3),
         QStringLiteral("Pas de profil de domaine conforme dans la définition des résultats obligatoires (armes "
                        "d'ordonnance) du document Tir de section trouvé!")},
        {"no ordnance result",
         {range(true, 1, 10, 2), gradation(true, 11, 10, 1), range(false, 5, 10, 2), gradation(false, 11, 10, 1)},
         many(5, 0), QString()},
        {"sport count below every rule",
         {range(true, 3, 10, 2), gradation(true, 11, 10, 1), range(false, 1, 10, 2), gradation(false, 11, 10, 1)},
         many(2, 1),
         QStringLiteral("Pas de profil de domaine conforme dans la définition des résultats obligatoires (armes "
                        "sportives) du document Tir de section trouvé!")},
        {"step of 0", zeroStep, many(25, 0),
         QStringLiteral("Définition des résultats obligatoires dans le document Tir de section: pas de progression 0 "
                        "ou vide!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SectionAverageInput in = input(1, c.rules, c.results);
        in.minimum = 1;
        const SectionAverageOutcome out = computeSectionAverage(in);
        EXPECT_EQ(out.computed, c.message.isEmpty());
        EXPECT_EQ(out.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // A stopped computation must hand back untouched figures and no counted results, so that a
        // caller cannot take over half-finished numbers.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(out.figures, SectionFigures{});
            EXPECT_TRUE(out.counted.empty());
        }
    }
}

// Registered participants who did not shoot raise the compulsory number but not the participant
// count. The difference, 12 - 9 = 3, is added to the sport weapons when flagSport is set and to
// the ordnance weapons otherwise; a negative difference adds nothing. anzschuetzen therefore stays
// 9 in every row.
TEST(SectionAverage, Method2003RegisteredParticipantsWithoutResult)
{
    // 1 to 5 give 1, 6 to 10 give 2, for both kinds.
    const std::vector<PflichtRule> rules = {range(true, 1, 5, 1), range(true, 6, 10, 2), gradation(true, 11, 5, 1),
                                            range(false, 1, 5, 1), range(false, 6, 10, 2), gradation(false, 11, 5, 1)};
    const struct {
        double registered;
        bool flagSport;
        bool effektiv;
        int expected;
    } cases[] = {
        {12, true, false, 3},  // S 5 + 3 = 8 gives 2, O 4 gives 1
        {8, true, false, 2},   // fewer registered than participants: S 5, O 4
        {12, false, false, 3}, // O 4 + 3 = 7 gives 2, S 5 gives 1
        {12, true, true, 2},   // counted as they shot
    };
    for (const auto& c : cases) {
        SectionAverageInput in = input(1, rules, many(5, 4));
        in.registrations = c.registered;
        in.options.flagSport = c.flagSport;
        in.options.effektiv = c.effektiv;
        const SectionAverageOutcome out = computeSectionAverage(in);
        EXPECT_EQ(out.figures.anzPflicht, c.expected) << c.registered << " " << c.flagSport;
        EXPECT_EQ(out.figures.anzschuetzen, 9);
    }
}

TEST(SectionAverage, Methods2007And2008)
{
    // One compulsory result for every two participants of a kind. Both methods want exactly one
    // gradation for each kind and no range, which is why two sport gradations, or an additional
    // range, are refused below.
    const std::vector<PflichtRule> halves = {gradation(true, 1, 2, 1), gradation(false, 1, 2, 1)};
    auto results = [](int sports, int ordnances, int notCompulsory) {
        std::vector<SectionResult> r = many(sports, ordnances);
        for (int i = 0; i < notCompulsory; ++i)
            r.push_back(sport(50, false)); // in P, not in S
        return r;
    };
    const struct {
        int method;
        std::vector<PflichtRule> rules;
        std::vector<SectionResult> results;
        int minimum;
        int anzPflicht;
        int anzschuetzen;
        QStringList messages;
    } cases[] = {
        {2, halves, results(7, 4, 2), 1, 5, 13, {}}, // Fix(2 + 3.5)
        {3, halves, results(7, 4, 0), 1, 5, 11, {}},
        {2, halves, results(1, 0, 0), 1, 1, 1, {}}, // Fix(0.5) = 0, raised to the minimum
        {2, {gradation(true, 1, 2, 1), gradation(true, 1, 3, 1)}, results(1, 0, 0), 1, 0, 0,
         {QStringLiteral("La methode de calcul 2007 nécessite chacun 1 profil de pas de progression pour sport et "
                         "armes d'ordonnance!")}},
        {3, {gradation(true, 1, 2, 1), gradation(false, 1, 2, 1), range(true, 1, 5, 1)}, results(1, 0, 0), 1, 0, 0,
         {QStringLiteral("La methode de calcul 2008 nécessite chacun 1 profil de pas de progression pour sport et "
                         "armes d'ordonnance!")}},
        // No minimum and N = 0: no result counts, and the average has nothing to divide by.
        {2, halves, results(1, 0, 0), 0, 0, 1,
         {QStringLiteral("Moyenne de section de la section Les Carabiniers dans le document Tir de section: division "
                         "par zéro, moyenne de section 0!")}},
    };
    for (const auto& c : cases) {
        SectionAverageInput in = input(c.method, c.rules, c.results);
        in.minimum = c.minimum;
        const SectionAverageOutcome out = computeSectionAverage(in);
        EXPECT_EQ(out.messages, c.messages);
        EXPECT_EQ(out.figures.anzPflicht, c.anzPflicht);
        EXPECT_EQ(out.figures.anzschuetzen, c.anzschuetzen);
        // All results are 50 and those that do not count add nothing here, so the average is 50
        // however many count. A row with a message leaves it at 0.
        EXPECT_EQ(out.figures.sektion, c.messages.isEmpty() ? 50 : 0);
    }
}

namespace {

// A class covering the averages from von to bis, without a participants table; a test that wants
// one sets spez and spezID afterwards.
StrengthClass cls(double sk, double von, double bis, double abstufung = 4, double minimal = 6)
{
    return {sk, von, bis, abstufung, minimal, false, std::nullopt};
}

// Input for the strength class route, where the compulsory number comes from the class and not
// from the rules. That is why the rules can stay empty although method 1 would otherwise demand
// them.
SectionAverageInput strength(std::vector<StrengthClass> classes, double durchschnitt, int participants,
                             double basis = 60)
{
    SectionAverageInput in = input(1, {}, many(participants, 0));
    in.options.sKlasse = true;
    in.hasStrengthProfile = true;
    in.basis = basis;
    in.classes = std::move(classes);
    in.durchschnitt = durchschnitt;
    return in;
}

} // namespace

// Sorted classes must join whole number to whole number, start at 0 and have one that ends at
// 99999. The number in the fault message counts the bad places: 10 to 12 is a gap and 20 to 20 an
// overlap, giving 2. In the row below 0 the joins fit (-1 to 0, 10 to 11), so its one fault is the
// negative range itself.
TEST(SectionAverage, StrengthClassChecks)
{
    const QString faults = QStringLiteral("Dans la définition de la classe de force se trouvent des intersections ou "
                                          "des lacunes %1!");
    const struct {
        const char* name;
        std::vector<StrengthClass> classes;
        double average;
        QString message;
    } cases[] = {
        {"gap", {cls(1, 0, 10), cls(2, 11, 20), cls(3, 22, 99999)}, 5, faults.arg(1)},
        {"overlap at the end", {cls(1, 0, 10), cls(2, 10, 99999)}, 5, faults.arg(1)},
        {"below 0", {cls(1, -5, -1), cls(2, 0, 10), cls(3, 11, 99999)}, 5, faults.arg(1)},
        {"same start", {cls(1, 0, 10), cls(2, 0, 20), cls(3, 21, 99999)}, 5, faults.arg(1)},
        {"two faults", {cls(1, 0, 10), cls(2, 12, 20), cls(3, 20, 99999)}, 5, faults.arg(2)},
        {"beyond 99999 allowed", {cls(1, 0, 10), cls(2, 11, 99999), cls(3, 100000, 200000)}, 150000, QString()},
        {"no end at 99999", {cls(1, 0, 10), cls(2, 11, 9999)}, 5,
         QStringLiteral("Dans la définition de la classe de force, trouvé aucune entrée jusqu'à 99999!")},
        {"no start at 0", {cls(1, 1, 10), cls(2, 11, 99999)}, 5,
         QStringLiteral("Dans la définition de la classe de force, trouvé aucune entrée de 0!")},
        {"average above every class", {cls(1, 0, 10), cls(2, 11, 99999), cls(3, 100000, 200000)}, 300000,
         QStringLiteral("Pas trouvé de classe de force correspondante!")},
        {"gradation 0", {cls(1, 0, 10, 0), cls(2, 11, 99999)}, 5,
         QStringLiteral("Dans la définition de la classe de force, la gradation de la classe 1 est 0 ou vide!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SectionAverageOutcome out = computeSectionAverage(strength(c.classes, c.average, 3));
        EXPECT_EQ(out.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(out.computed, c.message.isEmpty());
    }

    SectionAverageInput none = strength({}, 5, 3);
    none.hasStrengthProfile = false;
    EXPECT_EQ(computeSectionAverage(none).messages,
              QStringList{QStringLiteral("Pas de classe de force dans le document Tir de section défini!")});
    // The single class covers the whole span, so the absent average is the only thing left to
    // complain about.
    SectionAverageInput noAverage = strength({cls(1, 0, 99999)}, 5, 3);
    noAverage.durchschnitt.reset();
    EXPECT_EQ(computeSectionAverage(noAverage).messages,
              QStringList{QStringLiteral("La section Les Carabiniers n'a pas de moyenne de participants: pas de classe "
                                         "de force!")});
}

// The number is basis percent of the rounded average, rounded again, plus Fix((average -
// participants) / gradation), and at least the class's minimum. The two roundings differ: the
// average goes to the even neighbour at a half (22.5 gives 22), while the base goes up (12.5 gives
// 13). Fix cuts towards zero, so -1.75 takes away 1 and not 2.
TEST(SectionAverage, StrengthClassCompulsoryNumber)
{
    const struct {
        double durchschnitt;
        double basis;
        int participants;
        double minimal;
        int anzPflicht;
    } cases[] = {
        {23, 60, 18, 6, 15},  // 13.8 gives 14, (23 - 18) / 4 = 1.25 gives 1
        {23, 60, 30, 6, 13},  // (23 - 30) / 4 = -1.75 gives -1
        {22.5, 50, 22, 0, 11}, // the average 22.5 gives 22
        {23.5, 50, 24, 0, 12}, // 23.5 gives 24
        {27, 50, 27, 0, 14},   // a base of 13.5 gives 14
        {25, 50, 25, 0, 13},   // 12.5 gives 13
        {23, 60, 18, 20, 20},  // raised to the class's minimum
    };
    // The rounding rows have as many participants as the rounded average and a minimum of 0, so
    // neither the correction nor the minimum can hide a wrong rounding.
    for (const auto& c : cases) {
        const SectionAverageOutcome out =
            computeSectionAverage(strength({cls(7, 0, 99999, 4, c.minimal)}, c.durchschnitt, c.participants, c.basis));
        EXPECT_EQ(out.figures.anzPflicht, c.anzPflicht) << c.durchschnitt << " " << c.participants;
        EXPECT_EQ(out.figures.anzmin, int(c.minimal));
        EXPECT_EQ(out.figures.sk, 7);
    }

    // A participants table: its row for exactly P participants, else the class's minimum.
    SectionAverageInput in = strength({cls(4, 0, 99999, 4, 6)}, 1, 3);
    in.classes[0].spez = true;
    in.classes[0].spezID = 9;
    // The key must equal the class's spezID. There are 3 participants, so the row for 3 gives 2;
    // the later table has only a row for 4, and the lookup falls back to the class's own 6 instead
    // of taking the nearest row.
    in.participantTables[9] = {{3, 2.0}, {5, 4.0}};
    EXPECT_EQ(computeSectionAverage(in).figures.anzmin, 2);
    in.participantTables[9] = {{4, 2.0}};
    EXPECT_EQ(computeSectionAverage(in).figures.anzmin, 6);
}

TEST(SectionAverage, CountedResultsSumsAndAverage)
{
    const std::vector<PflichtRule> halves = {gradation(true, 1, 2, 1), gradation(false, 1, 2, 1)};
    // With sumFlag the sport results come first: 50 is counted before 90.
    {
        SectionAverageInput in = input(3, halves, {ordnance(90), sport(50), ordnance(80)});
        in.minimum = 1; // N = Fix(1 + 0.5) = 1
        in.options.sumFlag = true;
        const SectionAverageOutcome out = computeSectionAverage(in);
        // counted holds positions in the results as passed in, not in the reordered list: the
        // sport result 50 is at index 1. Without sumFlag the 90 at index 0 takes the single place.
        EXPECT_EQ(out.counted, std::vector<size_t>{1});
        EXPECT_EQ(out.figures.sumPflicht, 50);
        EXPECT_EQ(out.figures.sumNoPflicht, 170);
        in.options.sumFlag = false;
        EXPECT_EQ(computeSectionAverage(in).counted, std::vector<size_t>{0});
    }
    // Fewer results than M: all count.
    {
        SectionAverageInput in = input(3, halves, {sport(90), sport(80)});
        in.minimum = 5;
        // A share of 50 percent would show in the average if a result were left over; as both
        // count, nothing is left to add. The sort text of this method is the participant count in
        // four digits.
        in.nopflicht = 50;
        const SectionAverageOutcome out = computeSectionAverage(in);
        EXPECT_EQ(out.counted, (std::vector<size_t>{0, 1}));
        EXPECT_EQ(out.figures.sumNoPflicht, 0);
        EXPECT_EQ(out.figures.anzPflicht, 5);
        EXPECT_EQ(out.figures.sektion, 0); // P 2 below the minimum 5
        EXPECT_EQ(out.figures.sorta, QStringLiteral("0002"));
    }
    // Rounded to four decimals and cut to three (2007, 2008); 2003 and field shooting keep all.
    const struct {
        // The second row shows why rounding comes before cutting: 8.99996 becomes 9.0000 and stays
        // 9, whereas cutting alone would give 8.999.
        int method;
        bool fieldShooting;
        double result;
        double sektion;
    } rounding[] = {
        {3, false, 95.12345, 95.123},
        {3, false, 8.99996, 9},
        {2, false, 95.12345, 95.123},
        {1, false, 95.12345, 95.12345},
        {3, true, 95.12345, 95.12345},
    };
    for (const auto& r : rounding) {
        const std::vector<PflichtRule> ones = {range(true, 1, 10, 1), gradation(true, 11, 10, 1),
                                               range(false, 1, 10, 1), gradation(false, 11, 10, 1)};
        // Method 1 needs ranges and gradations, method 2 and 3 gradations only, hence the two rule
        // sets. Each leads to one compulsory result, so the average is the single result and only
        // the rounding is measured.
        SectionAverageInput in = input(r.method, r.method == 1 ? ones : halves, {sport(r.result)});
        in.minimum = 1;
        in.fieldShooting = r.fieldShooting;
        // Field shooting is run through a strength class here: 60 percent of 1 gives 1, the
        // correction is (1 - 1) / 4 = 0, so the one result is again divided by 1.
        if (r.fieldShooting) {
            in.options.sKlasse = true;
            in.hasStrengthProfile = true;
            in.basis = 60;
            in.durchschnitt = 1;
            in.classes = {cls(1, 0, 99999, 4, 1)};
        }
        EXPECT_DOUBLE_EQ(computeSectionAverage(in).figures.sektion, r.sektion) << r.method << " " << r.result;
    }
    // Sort text of another method: the distinct results, best first, four digits each.
    {
        SectionAverageInput in = input(1, rules2003(), {sport(95), sport(95), ordnance(90), ordnance(0)});
        in.minimum = 1;
        // The two 95 collapse into one entry, while the 0 is kept as a result of its own: 0095,
        // 0090, 0000.
        EXPECT_EQ(computeSectionAverage(in).figures.sorta, QStringLiteral("009500900000"));
    }
    // 2003 with N at least the minimum divides by M even when P is below the minimum.
    {
        SectionAverageInput in = input(1, {range(true, 1, 10, 3), gradation(true, 11, 5, 1), range(false, 1, 10, 3),
                                           gradation(false, 11, 5, 1)},
                                       {sport(90), sport(60)});
        in.minimum = 3;
        const SectionAverageOutcome out = computeSectionAverage(in);
        EXPECT_EQ(out.figures.anzPflicht, 3);
        // (90 + 60) / 3 = 50: the absent third result weighs as 0. The 2008 case above, also with
        // too few participants, gives 0 instead.
        EXPECT_EQ(out.figures.sektion, 50);
    }
    // No method of the three, no strength classes asked for: the counts are set, the average is not.
    {
        SectionAverageInput in = strength({cls(2, 0, 99999, 4, 1)}, 2, 2);
        in.method = 0;
        in.options.sKlasse = false;
        const SectionAverageOutcome out = computeSectionAverage(in);
        EXPECT_TRUE(out.computed);
        EXPECT_EQ(out.figures.sektion, 0);
        EXPECT_EQ(out.figures.anzschuetzen, 2);
        // The class is determined here although sKlasse is off.
        EXPECT_EQ(out.figures.sk, 2);
    }
}

} // namespace evaluation
