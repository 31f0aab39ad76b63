/*
 * Holds the fixed vocabulary of ranking criteria as one table and answers questions about a
 * criterion from its exact text. makeCriteria builds the table on the first call of
 * rankingCriteria; rankingCriterion searches it, and takesExercise and takesPassage read the kind
 * from the entry found. takesGroupStructure and the table's own flag both go through
 * withoutGroupStructure, so they cannot drift apart. criterionList keeps the editor's order in
 * separate lists, so a criterion that is added or renamed has to be changed in both places.
 */
#include "evaluation/RankingCriteria.h"

namespace evaluation {

namespace {

// Both vectors are constructed at program start. The table copies them when it is first asked for,
// so it must not be requested from another file's static initialiser, which could run before them.
const std::vector<int> kAll = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// The report types other than 0 and 4, the two that have lists of their own in criterionList.
const std::vector<int> kIndividual = {1, 6, 8, 2, 3, 5, 7};

// The five criteria that never take a group structure; every other one does in report type 4.
bool withoutGroupStructure(const QString& text)
{
    static const QStringList none = {kNoCriterion, QStringLiteral("Meilleurs résultats"),
                                     QStringLiteral("Meilleurs résultats individuels de Evaluation"),
                                     QStringLiteral("Meilleurs résultats de groupe"),
                                     QStringLiteral("Meilleur résultat individuel de tireur jeunes")};
    return none.contains(text);
}

// A row's report types have to agree with criterionList: "Meilleurs résultats" carries {1, 6, 8},
// and exactly these types get the list that keeps it.
std::vector<CriterionInfo> makeCriteria()
{
    using N = CriterionNeed;
    const struct {
        const char* text;
        std::vector<int> types;
        N need;
    } rows[] = {
        {"(Pas défini)", kAll, N::None},
        {"Âge du tireur (âgé avant jeune)", kIndividual, N::None},
        {"Âge du tireur (jeune avant âgé)", kIndividual, N::None},
        {"Catégorie d'âge", kIndividual, N::None},
        {"Jeunes tireurs avant tous les autres", kIndividual, N::None},
        {"Tireurs masculins avant les féminis", kIndividual, N::None},
        {"Tireurs féminis avant les masculins", kIndividual, N::None},
        {"Meilleurs résultats", {1, 6, 8}, N::None},
        {"Meilleur tir", kIndividual, N::Passage},
        {"Meilleurs tirs", {0, 1, 6, 8, 2, 3, 5, 7}, N::Passage},
        {"Meilleur résultat", kIndividual, N::Passage},
        {"Plus mauvais résultat", kIndividual, N::Passage},
        {"Moins bon meilleur tir", kIndividual, N::Passage},
        {"Meilleur coup de bas", kAll, N::Exercise},
        {"Moins bon meilleur coup de bas", kIndividual, N::Exercise},
        {"Meilleur résultat individuel", {0, 4}, N::Passage},
        {"Meilleurs résultats individuels", {0, 4}, N::Passage},
        {"Meilleur résultat individuel féminin", {0, 4}, N::Passage},
        {"Meilleur résultat individuel masculin", {0, 4}, N::Passage},
        {"Meilleur résultat individuel de tireur jeunes", {0}, N::Passage},
        {"Meilleurs coups de bas", {0, 4}, N::Exercise},
        {"Meilleur coup de bas de tireur féminin", {0, 4}, N::Exercise},
        {"Meilleur coup de bas de tireur masculin", {0, 4}, N::Exercise},
        {"Somme de tous les meilleurs coups de bas", {0, 4}, N::Exercise},
        {"Somme âge (âgés avant jeunes)", {0}, N::None},
        {"Somme âge (jeunes avant âgés)", {0}, N::None},
        {"Meilleurs résultats individuels de Evaluation", {4}, N::None},
        {"Meilleur résultat de groupe", {4}, N::Passage},
        {"Meilleurs résultats de groupe", {4}, N::None},
    };
    std::vector<CriterionInfo> out;
    for (const auto& r : rows) {
        const QString text = QString::fromUtf8(r.text);
        // The group-structure flag is derived from the text instead of standing in the rows, so
        // that the exceptions are listed in one place.
        out.push_back({text, r.types, r.need, !withoutGroupStructure(text)});
    }
    return out;
}

QStringList fromUtf8(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

} // namespace

const std::vector<CriterionInfo>& rankingCriteria()
{
    // Built once and not changed afterwards, so references and pointers into it stay valid until
    // the program ends.
    static const std::vector<CriterionInfo> table = makeCriteria();
    return table;
}

const CriterionInfo* rankingCriterion(const QString& text)
{
    // A linear search with exact comparison; the pointer returned belongs to the static table and
    // must not be deleted.
    for (const CriterionInfo& c : rankingCriteria())
        if (c.text == text)
            return &c;
    return nullptr;
}

QStringList criterionList(int reportType)
{
    // The three lists differ from the table in order, not in content: for types 0 to 8 they offer
    // the same criteria as the rows' report types.
    static const QStringList groups = fromUtf8(
        {"(Pas défini)", "Meilleur résultat individuel", "Meilleurs résultats individuels",
         "Meilleur résultat individuel féminin", "Meilleur résultat individuel masculin", "Meilleurs tirs",
         "Meilleur coup de bas", "Meilleurs coups de bas", "Meilleur coup de bas de tireur féminin",
         "Meilleur coup de bas de tireur masculin", "Meilleur résultat individuel de tireur jeunes",
         "Somme de tous les meilleurs coups de bas", "Somme âge (âgés avant jeunes)", "Somme âge (jeunes avant âgés)"});
    static const QStringList groupColumns = fromUtf8(
        {"(Pas défini)", "Meilleur résultat individuel", "Meilleurs résultats individuels",
         "Meilleurs résultats individuels de Evaluation", "Meilleur résultat individuel féminin",
         "Meilleur résultat individuel masculin", "Meilleur résultat de groupe", "Meilleurs résultats de groupe",
         "Meilleur coup de bas", "Meilleurs coups de bas", "Meilleur coup de bas de tireur féminin",
         "Meilleur coup de bas de tireur masculin", "Somme de tous les meilleurs coups de bas"});
    static const QStringList columns = fromUtf8(
        {"(Pas défini)", "Âge du tireur (âgé avant jeune)", "Âge du tireur (jeune avant âgé)", "Meilleur tir",
         "Meilleurs tirs", "Meilleur résultat", "Meilleurs résultats", "Meilleur coup de bas", "Catégorie d'âge",
         "Jeunes tireurs avant tous les autres", "Tireurs masculins avant les féminis", "Plus mauvais résultat",
         "Moins bon meilleur tir", "Moins bon meilleur coup de bas", "Tireurs féminis avant les masculins"});
    switch (reportType) {
    case 0:
        return groups;
    case 4:
        return groupColumns;
    case 1:
    case 6:
    case 8:
        return columns;
    default: {
        // Works on a copy, since removing the text from the static list would also take it from
        // types 1, 6 and 8. A report type outside 0 to 8 ends up here too.
        QStringList other = columns;
        other.removeAll(QStringLiteral("Meilleurs résultats"));
        return other;
    }
    }
}

bool takesExercise(const QString& text)
{
    const CriterionInfo* c = rankingCriterion(text);
    // A passage is part of an exercise, so the Passage kind counts here as well as Exercise. An
    // unknown text gives a null entry and therefore false.
    return c && c->need != CriterionNeed::None;
}

bool takesPassage(const QString& text)
{
    const CriterionInfo* c = rankingCriterion(text);
    return c && c->need == CriterionNeed::Passage;
}

bool takesGroupStructure(const QString& text)
{
    // Any text but the five, also one the table does not know, as the editor enables the box.
    return !withoutGroupStructure(text);
}

} // namespace evaluation
