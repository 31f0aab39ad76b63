/*
 * Holds the arithmetic that weights a raw result, and the rules for distinctions and point
 * translation. No state is kept: the programme and crown factors are worked out first and handed
 * to weightedResult, while awardsFor and findTranslation stand apart.
 */
#include "evaluation/Weighting.h"

namespace evaluation {

double programmeFactor(bool hoch, const std::optional<double>& punkte, qint64 maximum, bool* undefined)
{
    if (undefined)
        *undefined = false;
    if (!hoch)
        return 1.0;
    if (maximum == 0 || !punkte) {
        if (undefined)
            *undefined = true;
        return 1.0;
    }
    // 80 points of a maximum of 100 give 0.8.
    return *punkte / double(maximum);
}

CrownLimit classifyCrownLimit(bool rowFound, const std::optional<double>& kranz)
{
    if (!rowFound)
        return CrownLimit::Missing;
    if (!kranz || *kranz <= 0)
        return CrownLimit::NotPositive;
    return CrownLimit::Positive;
}

double crownFactor(CrownLimit state, const std::optional<double>& kranz)
{
    // A limit of 80 gives 1.25; kranz is tested again so that an empty or zero one is never
    // divided by, whatever state says.
    return state == CrownLimit::Positive && kranz && *kranz > 0 ? 100.0 / *kranz : 1.0;
}

std::optional<double> weightedResult(double resultat, double faktorP, double faktorkranz, bool weighWeapon,
                                     const std::optional<double>& weaponFactor)
{
    double v = resultat * faktorP * faktorkranz;
    if (!weighWeapon)
        return v;
    if (!weaponFactor)
        return std::nullopt;
    // 90 x 1.25 is 112.5; a weapon factor of 98 makes it 110.25.
    return v * *weaponFactor / 100.0;
}

AwardFlags awardsFor(const AwardWishes& wishes, const AwardLimits& limits, const std::optional<double>& resultat)
{
    AwardFlags flags;
    if (!resultat || *resultat <= 0)
        return flags;
    auto reaches = [&resultat](const std::optional<double>& limit) { return limit && *resultat >= *limit; };
    // aFigur stands in for the limit of crown and card, but not of the special card.
    flags.akarte = wishes.beide && reaches(limits.akarte);
    flags.kranz = wishes.kranz && (reaches(limits.kranz) || wishes.aFigur);
    flags.karte = wishes.karte && (reaches(limits.karte) || wishes.aFigur);
    return flags;
}

const TranslationEntry* findTranslation(const std::vector<TranslationEntry>& table, const std::optional<double>& resultat)
{
    if (!resultat)
        return nullptr;
    // The pointer returned leads into table and is valid only as long as its entries are.
    for (const TranslationEntry& e : table)
        if (e.alt && *e.alt == *resultat)
            return &e;
    return nullptr;
}

} // namespace evaluation
