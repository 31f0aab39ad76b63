/*
 * Turns one shooter's entered rows in a passage into the rows that count, without touching the
 * database. passageKind names the way a passage counts, and each kind has its counting function;
 * of these only countAllRows applies the category filter. Rows are copied before sorting, so the
 * caller's order stays. Ties are settled by punktID or by position, which keeps the outcome
 * repeatable.
 */
#include "evaluation/Counting.h"

#include "app/Numbers.h"

#include <algorithm>

namespace evaluation {

namespace {

std::vector<ShotRow> sorted(std::vector<ShotRow> rows, bool bestFirst)
{
    std::stable_sort(rows.begin(), rows.end(), [bestFirst](const ShotRow& a, const ShotRow& b) {
        if (a.punkte != b.punkte)
            return bestFirst ? a.punkte > b.punkte : a.punkte < b.punkte;
        // The lower punktID comes first in both directions, so lowest-first is not simply
        // best-first reversed.
        return a.punktID < b.punktID;
    });
    return rows;
}

} // namespace

PassageKind passageKind(const PassageRule& passage, int auswFremdProgID)
{
    // -1 stands for no swap and must not be matched against a subID. The swap test comes first, so
    // it outranks res and detail.
    if (auswFremdProgID != -1 && auswFremdProgID == passage.subID)
        return PassageKind::Swap;
    if (passage.res || (passage.detail && passage.auswertenAlle))
        return PassageKind::AllRows;
    return PassageKind::BestShots;
}

CategoryFilter categoryFilter(int auswKat)
{
    // 1005 reads as only category 5, and 5 as all but category 4.
    if (auswKat > 1000)
        return {CategoryFilter::Only, auswKat - 1000};
    if (auswKat >= 1 && auswKat <= 999)
        return {CategoryFilter::AllBut, auswKat - 1};
    return {};
}

int katOnly(int kategorieID)
{
    return 1000 + kategorieID;
}

std::optional<int> katAllBut(int kategorieID)
{
    // An id of 999 would be stored as 1000 and filter nothing; 1000 would be stored as 1001 and
    // read back as only category 1.
    if (kategorieID < 0 || kategorieID > kKatAllButMaxId)
        return std::nullopt;
    return kategorieID + 1;
}

bool passesCategoryFilter(int auswKat, const std::optional<int>& kategorieID)
{
    const CategoryFilter f = categoryFilter(auswKat);
    if (f.mode == CategoryFilter::None)
        return true;
    if (!kategorieID)
        return false;
    return f.mode == CategoryFilter::Only ? *kategorieID == f.kategorieID : *kategorieID != f.kategorieID;
}

int shotCount(double kriterumSchuss)
{
    return CInt(kriterumSchuss);
}

std::vector<CountedShot> countAllRows(const std::vector<ShotRow>& rows, int auswKat, int registeredWeapon)
{
    std::vector<ShotRow> byId = rows;
    std::sort(byId.begin(), byId.end(), [](const ShotRow& a, const ShotRow& b) { return a.punktID < b.punktID; });
    std::vector<CountedShot> out;
    for (const ShotRow& r : byId)
        if (passesCategoryFilter(auswKat, r.kategorieID))
            out.push_back({r.gewehrID, r.punkte});
    if (out.empty())
        out.push_back({registeredWeapon, 0});
    return out;
}

std::vector<CountedShot> countBestShots(const std::vector<ShotRow>& rows, int n, int registeredWeapon)
{
    const std::vector<ShotRow> best = sorted(rows, true);
    std::vector<CountedShot> out;
    // Points 9 and 7 with n = 3 give 9, 7, 0; an n of 0 or less gives no rows.
    for (int i = 0; i < n; ++i) {
        if (size_t(i) < best.size())
            out.push_back({best[size_t(i)].gewehrID, best[size_t(i)].punkte});
        else
            out.push_back({registeredWeapon, 0});
    }
    return out;
}

std::vector<CountedShot> countSwap(const std::vector<ShotRow>& own, const std::vector<ShotRow>& foreign,
                                   const PassageRule& swapPassage, const PassageRule& foreignPassage,
                                   int registeredWeapon, bool zeroRowWithoutOwn)
{
    std::vector<CountedShot> out;
    if (own.empty()) {
        if (!zeroRowWithoutOwn)
            return out;
        // The foreign rows are not consulted here: without own rows a shooter takes no value from
        // them.
        out.push_back({registeredWeapon, 0});
    } else {
        // Own 4, 6, 9 against foreign 8, 5 with a foreign limit of 2: 4 becomes 8, 6 stays since 5
        // is lower, and 9 is beyond the limit, giving 8, 6, 9.
        const std::vector<ShotRow> lowest = sorted(own, false);
        const std::vector<ShotRow> best = sorted(foreign, true);
        size_t nextForeign = 0;
        for (size_t i = 0; i < lowest.size(); ++i) {
            const ShotRow& o = lowest[i];
            // The foreign passage's limit decides how many own rows may be replaced, not the swap
            // passage's; with no limit and auswertenAlle off, none is.
            const bool candidate = foreignPassage.auswertenAlle
                || (foreignPassage.kriterumSchuss && double(i + 1) <= *foreignPassage.kriterumSchuss);
            if (candidate && nextForeign < best.size()) {
                // The foreign row is used up even when the own value is larger. The row keeps its
                // own weapon either way.
                const double f = best[nextForeign++].punkte;
                out.push_back({o.gewehrID, o.punkte < f ? f : o.punkte});
            } else {
                out.push_back({o.gewehrID, o.punkte});
            }
        }
    }
    // Trim: only the best kriterum_Schuss rows of the swap passage stay.
    if (!swapPassage.auswertenAlle && swapPassage.kriterumSchuss) {
        // Positions are sorted instead of the rows, so the kept rows stay in pairing order. 8, 6,
        // 9 with a limit of 2 leave 8, 9; on equal points the earlier row stays.
        std::vector<size_t> order(out.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&out](size_t a, size_t b) { return out[a].punkte > out[b].punkte; });
        std::vector<bool> keep(out.size(), false);
        // Ranks count from 1 and are compared as doubles, so a limit of 2.5 keeps two rows.
        for (size_t k = 0; k < order.size(); ++k)
            keep[order[k]] = double(k + 1) <= *swapPassage.kriterumSchuss;
        std::vector<CountedShot> kept;
        for (size_t i = 0; i < out.size(); ++i)
            if (keep[i])
                kept.push_back(out[i]);
        out.swap(kept);
    }
    return out;
}

} // namespace evaluation
