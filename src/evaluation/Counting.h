#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

namespace evaluation {

// One entered result row (punkte) of a shooter in a passage.
struct ShotRow {
    qint64 punktID = 0;
    int gewehrID = 0;
    double punkte = 0;
    // The category of the row's weapon; none when the weapon or its category does not exist.
    std::optional<int> kategorieID;
};

// One row that counts (punkte_ausgewertet / punkte_rang without the keys).
struct CountedShot {
    int gewehrID = 0;
    double punkte = 0;
    bool operator==(const CountedShot&) const = default;
};

// A counted row of an exercise (punkte_ausgewertet or punkte_rang without run key and exercise).
struct CountedRow {
    int subID = 0;
    int userID = 0;
    int gewehrID = 0;
    double punkte = 0;
};

// The columns of a passage (subprogramme) that decide how its rows count.
struct PassageRule {
    int subID = 0;
    bool res = false;
    bool detail = false;
    bool auswertenAlle = false;
    std::optional<double> kriterumSchuss; // none when empty
};

enum class PassageKind { Swap, AllRows, BestShots };

PassageKind passageKind(const PassageRule& passage, int auswFremdProgID);

// The category filter of the profile (auswKat): 0 = none, 1000 + id = only that category,
// id + 1 = every category but that one. The editor never stores 1000 or a negative value; they
// filter nothing. A row whose weapon has no category never passes a filter.
struct CategoryFilter {
    enum Mode { None, Only, AllBut } mode = None;
    int kategorieID = 0;
};
CategoryFilter categoryFilter(int auswKat);
bool passesCategoryFilter(int auswKat, const std::optional<int>& kategorieID);
// The stored filter "only this category".
int katOnly(int kategorieID);
// The stored filter "every category but this one"; none for an id above 998, whose value would
// read back as no filter or as "only" another category.
std::optional<int> katAllBut(int kategorieID);
inline constexpr int kKatAllButMaxId = 998;

// kriterum_Schuss read as a 16-bit whole number (ConversionError beyond its range).
int shotCount(double kriterumSchuss);

// Every row of an all-rows passage that passes the category filter, in punktID order; one zero
// row with the registered weapon when none does.
std::vector<CountedShot> countAllRows(const std::vector<ShotRow>& rows, int auswKat, int registeredWeapon);

// The best n rows (equal values: lower punktID first), filled up with zero rows to n.
std::vector<CountedShot> countBestShots(const std::vector<ShotRow>& rows, int n, int registeredWeapon);

// The swap passage: the lowest own rows are paired with the best rows of the foreign exercise's
// passage and keep the larger value; then, unless the swap passage counts all shots, only its
// best kriterum_Schuss rows remain. Without own rows: one zero row, or nothing when
// zeroRowWithoutOwn is false (priority exercises).
std::vector<CountedShot> countSwap(const std::vector<ShotRow>& own, const std::vector<ShotRow>& foreign,
                                   const PassageRule& swapPassage, const PassageRule& foreignPassage,
                                   int registeredWeapon, bool zeroRowWithoutOwn);

} // namespace evaluation
