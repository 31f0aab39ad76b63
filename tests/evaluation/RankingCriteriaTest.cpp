/*
 * Keeps the ranking vocabulary consistent across its different views: the lists offered per report
 * type, the table behind rankingCriteria(), and the texts that the individual and group rankings
 * recognise. The expected lists are written out in full, and the later tests compare the views
 * with one another, so adding or renaming a criterion means changing all of them together. The
 * last test covers the weapon-category filter, whose mode and category id share a single integer.
 */
#include "evaluation/Counting.h"
#include "evaluation/RankingCriteria.h"
#include "evaluation/RankingPriorities.h"
#include "evaluation/TieBreak.h"

#include <gtest/gtest.h>

namespace evaluation {

namespace {

// Reads the literals as UTF-8, so that the accented letters compare equal to the texts of the
// lists.
QStringList texts(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* t : list)
        out << QString::fromUtf8(t);
    return out;
}

} // namespace

// The lists offered per report type, byte for byte and in their order.
TEST(RankingCriteria, ListsPerReportType)
{
    const QStringList individual = texts(
        {"(Pas défini)", "Âge du tireur (âgé avant jeune)", "Âge du tireur (jeune avant âgé)", "Meilleur tir",
         "Meilleurs tirs", "Meilleur résultat", "Meilleurs résultats", "Meilleur coup de bas", "Catégorie d'âge",
         "Jeunes tireurs avant tous les autres", "Tireurs masculins avant les féminis", "Plus mauvais résultat",
         "Moins bon meilleur tir", "Moins bon meilleur coup de bas", "Tireurs féminis avant les masculins"});
    // The shorter list differs by one entry, "Meilleurs résultats", which has index 6 counted from
    // 0. If the list above is reordered, this index must follow.
    QStringList withoutBestResults = individual;
    withoutBestResults.removeAt(6);
    const struct {
        int type;
        QStringList list;
    } cases[] = {
        {0, texts({"(Pas défini)", "Meilleur résultat individuel", "Meilleurs résultats individuels",
                   "Meilleur résultat individuel féminin", "Meilleur résultat individuel masculin", "Meilleurs tirs",
                   "Meilleur coup de bas", "Meilleurs coups de bas", "Meilleur coup de bas de tireur féminin",
                   "Meilleur coup de bas de tireur masculin", "Meilleur résultat individuel de tireur jeunes",
                   "Somme de tous les meilleurs coups de bas", "Somme âge (âgés avant jeunes)",
                   "Somme âge (jeunes avant âgés)"})},
        {4, texts({"(Pas défini)", "Meilleur résultat individuel", "Meilleurs résultats individuels",
                   "Meilleurs résultats individuels de Evaluation", "Meilleur résultat individuel féminin",
                   "Meilleur résultat individuel masculin", "Meilleur résultat de groupe",
                   "Meilleurs résultats de groupe", "Meilleur coup de bas", "Meilleurs coups de bas",
                   "Meilleur coup de bas de tireur féminin", "Meilleur coup de bas de tireur masculin",
                   "Somme de tous les meilleurs coups de bas"})},
        {1, individual}, {6, individual}, {8, individual},
        {2, withoutBestResults}, {3, withoutBestResults}, {5, withoutBestResults}, {7, withoutBestResults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(criterionList(c.type), c.list);
    }
    EXPECT_EQ(criterionList(0).size(), 14);
    EXPECT_EQ(criterionList(4).size(), 13);
    EXPECT_EQ(criterionList(1).size(), 15);
    EXPECT_EQ(criterionList(2).size(), 14);
}

// The table's report-type column and the lists say the same; 29 texts, 12 without exercise, six
// low-shot criteria and eleven with an optional passage.
TEST(RankingCriteria, TableAgreesWithTheLists)
{
    // The total follows from the lists: 14 texts for type 0, three more that only type 4 adds, and
    // twelve more from the individual list make 29. The three groups counted below add up to the
    // same number, 12 + 6 + 11.
    ASSERT_EQ(rankingCriteria().size(), 29u);
    int none = 0, exercise = 0, passage = 0;
    for (const CriterionInfo& c : rankingCriteria()) {
        SCOPED_TRACE(c.text.toStdString());
        // Compares membership in both directions: a text missing from a list fails just as one
        // that is listed without being named in reportTypes.
        for (int type = 0; type <= 8; ++type) {
            const bool offered = std::find(c.reportTypes.begin(), c.reportTypes.end(), type) != c.reportTypes.end();
            EXPECT_EQ(criterionList(type).contains(c.text), offered) << "type " << type;
        }
        none += c.need == CriterionNeed::None;
        exercise += c.need == CriterionNeed::Exercise;
        passage += c.need == CriterionNeed::Passage;
    }
    EXPECT_EQ(none, 12);
    EXPECT_EQ(exercise, 6);
    EXPECT_EQ(passage, 11);
    // Having an exercise or several results does not settle whether a criterion takes a group
    // structure, so both kinds are sampled. The low-shot text further down shows the middle level
    // of need: it takes an exercise but no passage, while "Meilleur tir" takes both.
    for (const char* t : {"(Pas défini)", "Meilleurs résultats", "Meilleurs résultats individuels de Evaluation",
                          "Meilleurs résultats de groupe", "Meilleur résultat individuel de tireur jeunes"})
        EXPECT_FALSE(takesGroupStructure(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(takesGroupStructure(QStringLiteral("Meilleurs coups de bas")));
    EXPECT_TRUE(takesExercise(QStringLiteral("Meilleur coup de bas")));
    EXPECT_FALSE(takesPassage(QStringLiteral("Meilleur coup de bas")));
    EXPECT_TRUE(takesPassage(QStringLiteral("Meilleur tir")));
    // Compared exactly: another case or a trailing blank is no criterion.
    EXPECT_FALSE(takesExercise(QStringLiteral("meilleur tir")));
    EXPECT_FALSE(takesExercise(QStringLiteral("Meilleur tir ")));
}

// Every text the individual ranking and the group rankings recognise is in the vocabulary, offered
// by a report type that ranks that way.
TEST(RankingCriteria, EveryTextTheEngineRecognisesIsInTheVocabulary)
{
    for (const QString& t : rankingPriorityTexts()) {
        const CriterionInfo* c = rankingCriterion(t);
        ASSERT_NE(c, nullptr) << t.toStdString();
        EXPECT_TRUE(criterionList(1).contains(t)) << t.toStdString();
    }
    for (const QString& t : groupCriterionTexts()) {
        ASSERT_NE(rankingCriterion(t), nullptr) << t.toStdString();
        EXPECT_TRUE(criterionList(4).contains(t)) << t.toStdString();
    }
    // Each number is one less than the length of the matching list, 15 for type 1 and 13 for type
    // 4. The loops above prove only that recognised texts are offered; the sizes would reveal one
    // that is offered but no longer recognised.
    EXPECT_EQ(rankingPriorityTexts().size(), 14);
    EXPECT_EQ(groupCriterionTexts().size(), 12);
}

// The weapon-category filter as the profile dialog stores it and the engine reads it back.
TEST(CategoryFilterCodes, EncodeAndReadBack)
{
    // One integer carries both modes: "only" adds 1000 to the category id and "all but" adds 1, so
    // 7 becomes 1007 or 8.
    EXPECT_EQ(katOnly(7), 1007);
    EXPECT_EQ(katAllBut(7), 8);
    const struct {
        // 998 is the highest id that "all but" can express, since it is stored as 999, the last
        // value below the 1000 that means no filter.
        int id;
    } ids[] = {{1}, {7}, {500}, {998}};
    for (const auto& c : ids) {
        SCOPED_TRACE(c.id);
        const CategoryFilter only = categoryFilter(katOnly(c.id));
        EXPECT_EQ(only.mode, CategoryFilter::Only);
        EXPECT_EQ(only.kategorieID, c.id);
        // Stops the test when there is no code, because the next line dereferences the optional.
        ASSERT_TRUE(katAllBut(c.id));
        const CategoryFilter allBut = categoryFilter(*katAllBut(c.id));
        EXPECT_EQ(allBut.mode, CategoryFilter::AllBut);
        EXPECT_EQ(allBut.kategorieID, c.id);
    }
    // 999 + 1 would read as no filter, 1000 + 1 as "only" category 1: no such entry is offered.
    EXPECT_FALSE(katAllBut(999));
    EXPECT_FALSE(katAllBut(1000));
    // "Only" has no such upper bound here: 1500 is stored as 2500 and comes back by taking off
    // 1000.
    const CategoryFilter big = categoryFilter(katOnly(1500));
    EXPECT_EQ(big.mode, CategoryFilter::Only);
    EXPECT_EQ(big.kategorieID, 1500);
    EXPECT_EQ(categoryFilter(0).mode, CategoryFilter::None);
}

} // namespace evaluation
