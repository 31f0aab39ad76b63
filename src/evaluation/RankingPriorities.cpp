/*
 * Reads a profile's ranking rule and turns one of its priorities, together with one shooter, into
 * a sort key. readRankingRule delivers the criteria as texts; priorityKey maps such a text to a
 * Criterion through criterionOf and then takes the value from the shooter's own data or from
 * TieBreakValues. Keys are built so that the larger number ranks first, which is why the "lower"
 * and "worst" criteria are negated.
 */
#include "evaluation/RankingPriorities.h"

namespace evaluation {

namespace {

enum class Criterion {
    Older,
    Younger,
    BestShot,
    BestShots,
    BestResults,
    LowerBestShot,
    YoungFirst,
    MenFirst,
    BestResult,
    WorstResult,
    WomenFirst,
    AgeCategory,
    BestLowShot,
    LowerLowShot,
};

// The criteria by their display texts, compared exactly (case, accents, blanks).
const struct {
    const char16_t* text;
    Criterion criterion;
} kPriorityCriteria[] = {
    {u"Âge du tireur (âgé avant jeune)", Criterion::Older},
    {u"Âge du tireur (jeune avant âgé)", Criterion::Younger},
    {u"Meilleur tir", Criterion::BestShot},
    {u"Meilleurs tirs", Criterion::BestShots},
    {u"Meilleurs résultats", Criterion::BestResults},
    {u"Moins bon meilleur tir", Criterion::LowerBestShot},
    {u"Jeunes tireurs avant tous les autres", Criterion::YoungFirst},
    {u"Tireurs masculins avant les féminis", Criterion::MenFirst},
    {u"Meilleur résultat", Criterion::BestResult},
    {u"Plus mauvais résultat", Criterion::WorstResult},
    {u"Tireurs féminis avant les masculins", Criterion::WomenFirst},
    {u"Catégorie d'âge", Criterion::AgeCategory},
    {u"Meilleur coup de bas", Criterion::BestLowShot},
    {u"Moins bon meilleur coup de bas", Criterion::LowerLowShot},
};

// An empty, unknown or slightly different text gives none, and the callers then treat the priority
// as having no key.
std::optional<Criterion> criterionOf(const QString& text)
{
    for (const auto& c : kPriorityCriteria)
        if (text == QStringView(c.text))
            return c.criterion;
    return std::nullopt;
}

std::optional<int> optInt(const db::Value& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    return int(v.toInt());
}

} // namespace

QStringList rankingPriorityTexts()
{
    QStringList out;
    for (const auto& c : kPriorityCriteria)
        out << QString::fromUtf16(c.text);
    return out;
}

std::optional<RankingRule> readRankingRule(db::Connection& conn, int auswID)
{
    // Ordering by rowid makes the choice repeatable when a profile has several rows: the first one
    // stored wins.
    const auto row = conn.queryOne(
        QStringLiteral("SELECT typ1, parent1, subID1, typ2, parent2, subID2, typ3, parent3, subID3, typ4, parent4,"
                       " subID4 FROM rangprofil WHERE auswID = ? ORDER BY rowid LIMIT 1"),
        {auswID});
    if (!row)
        return std::nullopt;
    RankingRule rule;
    for (int k = 0; k < 4; ++k) {
        // The columns come in groups of three per priority: k = 2 reads 6, 7 and 8, which are
        // typ3, parent3 and subID3.
        const db::Value& typ = row->at(3 * k);
        rule.priorities[k].criterion = typ.isNullOrEmpty() ? QString() : typ.toString();
        rule.priorities[k].exercise = optInt(row->at(3 * k + 1));
        rule.priorities[k].passage = optInt(row->at(3 * k + 2));
    }
    return rule;
}

bool isTextCriterion(const QString& criterion)
{
    const auto c = criterionOf(criterion);
    // An unknown criterion compares unequal to both. The two named here must stay the ones for
    // which priorityKey fills the text instead of the number.
    return c == Criterion::BestShots || c == Criterion::BestResults;
}

std::optional<int> birthDayNumber(const QDate& geb)
{
    if (!geb.isValid())
        return std::nullopt;
    // 30 December 1899 itself is 0, 1 January 2000 is 36526, and earlier dates are negative.
    return int(QDate(1899, 12, 30).daysTo(geb));
}

double categoryKey(const std::optional<qint64>& sortabsolut, const QDate& geb)
{
    const qint64 s = sortabsolut.value_or(0);
    const std::optional<int> d = birthDayNumber(geb);
    if (!d)
        return double(s) + kNoBirthDateKey;
    const QString digits = QString::number(s);
    // With birth-day number 36526, a sort value of 20100000 has third digit 1 and gives 20063474,
    // so older shooters come first; 20000000 gives 20036526, so younger ones do. Values of fewer
    // than three digits are added to.
    const bool descending = digits.size() >= 3 && digits.at(2) == QLatin1Char('1');
    return descending ? double(s) - *d : double(s) + *d;
}

PriorityKey priorityKey(const RankingPriority& priority, const PriorityShooter& shooter, TieBreakValues& values)
{
    PriorityKey key;
    const std::optional<Criterion> criterion = criterionOf(priority.criterion);
    if (!criterion)
        return key;
    // The ranking-rule editor sets the exercise wherever a criterion needs one; without it there
    // is no value (0, an empty key).
    const int e = priority.exercise.value_or(0);
    // -1 stands for "no passage" in the calls below, that is, the whole exercise.
    const int p = priority.passage.value_or(-1);
    const std::optional<int> d = birthDayNumber(shooter.geb);
    // A set flag gives 2 and an unset one 1, so shooters with the property come first and the
    // others tie.
    auto flag = [](bool set) { return set ? 2.0 : 1.0; };
    switch (*criterion) {
    case Criterion::Older:
        // The earlier birth date has the smaller day number, so negating it puts the older shooter
        // first: -20000 is above -36526, and both are above the key for a missing date.
        key.number = d ? double(-*d) : double(kNoBirthDateKey);
        break;
    case Criterion::Younger:
        key.number = d ? double(*d) : double(kNoBirthDateKey);
        break;
    case Criterion::BestShot:
        key.number = values.GetResultat(shooter.userID, e, p, false);
        break;
    case Criterion::BestShots:
        key.text = values.GetSchussSortString(shooter.userID, e, p);
        break;
    case Criterion::BestResults:
        // The rule's exercise and passage play no part in this criterion.
        key.text = values.GetResultatSortString(shooter.userID);
        break;
    case Criterion::LowerBestShot:
        // The same value as for the best shot, negated so that the lower one ranks first; a value
        // of 0 becomes -0 here.
        key.number = -values.GetResultat(shooter.userID, e, p, false);
        break;
    case Criterion::YoungFirst:
        key.number = flag(shooter.jung);
        break;
    case Criterion::MenFirst:
        key.number = flag(shooter.mann);
        break;
    case Criterion::BestResult:
        key.number = values.GetResultat(shooter.userID, e, p, true);
        break;
    case Criterion::WorstResult:
        key.number = -values.GetResultat(shooter.userID, e, p, true);
        break;
    case Criterion::WomenFirst:
        key.number = flag(shooter.frau);
        break;
    case Criterion::AgeCategory:
        key.number = categoryKey(shooter.sortabsolut, shooter.geb);
        break;
    case Criterion::BestLowShot:
        key.number = double(values.GetTiefschuss(shooter.userID, e));
        break;
    case Criterion::LowerLowShot:
        key.number = -double(values.GetTiefschuss(shooter.userID, e));
        break;
    }
    // -0 and 0 are one key.
    if (key.number && *key.number == 0)
        key.number = 0.0;
    return key;
}

} // namespace evaluation
