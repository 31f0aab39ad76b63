#pragma once

#include "app/SheetWishes.h"

#include <QtGlobal>
#include <optional>
#include <vector>

namespace evaluation {

// Programme factor: 1, or points / programme maximum when the sub-profile scales (hoch). A scale
// without a maximum or without points has no sound factor: 1, and `undefined` is set.
double programmeFactor(bool hoch, const std::optional<double>& punkte, qint64 maximum, bool* undefined = nullptr);

// The crown limit that applies to a result row when the sub-profile weights by it (setkranz).
enum class CrownLimit { Missing, NotPositive, Positive };
CrownLimit classifyCrownLimit(bool rowFound, const std::optional<double>& kranz);
// 100 / limit for a positive limit; 1 otherwise (the run writes a protocol line for those).
double crownFactor(CrownLimit state, const std::optional<double>& kranz);

// resultat x faktorP x faktorkranz, and x weapon factor / 100 when the sub-profile weighs the
// weapon (gewehr); an empty weapon factor then gives an empty result.
std::optional<double> weightedResult(double resultat, double faktorP, double faktorkranz, bool weighWeapon,
                                     const std::optional<double>& weaponFactor);

// Crowns and cards.
struct AwardLimits {
    std::optional<double> kranz;
    std::optional<double> karte;
    std::optional<double> akarte;
};
struct AwardWishes {
    bool beide = false;  // special card asked for
    bool kranz = false;  // crown asked for
    bool karte = false;  // card asked for
    bool aFigur = false; // all figures hit
};
// The wishes of one result row as stored (sheets::RowWishes): a shooter is judged in an exercise
// with the least of his rows' wishes.
struct StoredWishes : sheets::RowWishes {
    auto operator<=>(const StoredWishes&) const = default;
    AwardWishes wishes() const { return {beide != 0, kranz != 0, karte != 0, aFigur != 0}; }
};
struct AwardFlags {
    bool kranz = false;
    bool karte = false;
    bool akarte = false;
    bool operator==(const AwardFlags&) const = default;
};
// The distinctions the shooter asked for and reached with the raw result. A result of 0 or less
// (or none) earns nothing, whatever the limits and the all-figures flag.
AwardFlags awardsFor(const AwardWishes& wishes, const AwardLimits& limits, const std::optional<double>& resultat);

// Point translation: the `neu` of the first entry whose `alt` equals the result exactly.
struct TranslationEntry {
    std::optional<double> alt;
    std::optional<double> neu;
};
const TranslationEntry* findTranslation(const std::vector<TranslationEntry>& table, const std::optional<double>& resultat);

} // namespace evaluation
