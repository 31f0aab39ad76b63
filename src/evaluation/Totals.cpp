/*
 * Turns one shooter's weighted results into totals and a ranking result, and numbers finished
 * rows. computeTotals walks the entries from the lowest up, dropping, adding and grouping in one
 * pass, then derives its figures from those sums. assignRanks and reverseRanks share no state with
 * it; reverseRanks needs ranks already given. Both return ranks by row index, so their input need
 * not be sorted.
 */
#include "evaluation/Totals.h"

#include "app/Numbers.h"
#include "platform/db/Functions.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace evaluation {

Totals computeTotals(const std::vector<TotalsEntry>& entries, const TotalsOptions& options,
                     std::vector<SumGroup>& groups)
{
    // Lowest first; an empty result comes before every number.
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&entries](size_t a, size_t b) {
        const TotalsEntry& x = entries[a];
        const TotalsEntry& y = entries[b];
        if (x.resultatber.has_value() != y.resultatber.has_value())
            return !x.resultatber.has_value();
        if (x.resultatber && *x.resultatber != *y.resultatber)
            return *x.resultatber < *y.resultatber;
        return x.order < y.order;
    });

    Totals t;
    t.dropped.assign(entries.size(), false);
    for (SumGroup& g : groups) {
        g.sum = 0;
        g.count = 0;
    }
    double total = 0;
    double dropped = 0;
    double best = 0;
    int droppable = 0;
    for (size_t i : order) {
        const TotalsEntry& e = entries[i];
        const double value = e.resultatber.value_or(0.0);
        // droppable counts the entries without nokill met so far, so just the first streich of
        // them go. With streich 1 and results 8, empty and 10, the empty one is dropped and the
        // total stays 18.
        if (droppable < options.streich && !e.nokill) {
            t.dropped[i] = true;
            dropped += value;
        }
        total += value;
        if (options.divisor == 3 && !t.dropped[i] && value > best)
            best = value;
        if (options.showsum && !t.dropped[i] && e.namesumme) {
            for (SumGroup& g : groups) {
                if (g.name && *g.name == *e.namesumme) {
                    g.sum += value;
                    g.count += 1;
                    break;
                }
            }
        }
        if (!e.nokill)
            ++droppable;
    }
    total = db::pointSum(total);
    dropped = db::pointSum(dropped);
    for (SumGroup& g : groups)
        g.sum = db::pointSum(g.sum);

    // R(x): the value formatted with the result pattern and read back.
    auto R = [&options](double x) {
        if (!options.rounded)
            return ParseNumber(FormatNumber(x, options.sFormat));
        // The key is the value's bits alone, so one map must serve one sFormat only; under another
        // pattern it would hand back wrong values.
        const auto [it, added] = options.rounded->try_emplace(std::bit_cast<quint64>(x), 0.0);
        if (added)
            it->second = ParseNumber(FormatNumber(x, options.sFormat));
        return it->second;
    };
    double divisor = options.divisorWert;
    // The flag is raised only where the divisor is used: an unknown mode without showsum never
    // divides.
    if (options.divisorWert <= 0) {
        divisor = 1;
        t.divisorUnusable = options.showsum || (options.divisor >= 0 && options.divisor <= 4);
    }
    t.total = R(total);
    t.subTotal = R(db::pointSum(total - dropped));
    t.streichTotal = R(dropped);
    // With 80 dropped and pro 25, 20 points return to the ranking result, but not to subTotal.
    const double kept = dropped * options.pro / 100.0;
    switch (options.divisor) {
    case 0:
    case 1:
    case 2:
    case 4:
        t.resultat = R(db::pointSum(t.subTotal + kept) / divisor);
        break;
    case 3:
        t.resultat = R(db::pointSum(best + kept) / divisor);
        break;
    default:
        break;
    }
    // showsum replaces what the mode gave, even for an unknown mode. Groups with sum 30 of 3 and
    // 16 of 2 give 10 + 8 = 18, before kept and the divisor.
    if (options.showsum) {
        double g = 0;
        for (const SumGroup& grp : groups)
            if (grp.count != 0)
                g += grp.sum / grp.count;
        t.resultat = R(db::pointSum(g + kept) / divisor);
    }
    return t;
}

namespace {

// Descending with empty values last.
int compareDesc(const std::optional<double>& a, const std::optional<double>& b)
{
    if (a.has_value() != b.has_value())
        return a.has_value() ? -1 : 1;
    // Both are empty or both filled by now, so testing a alone guards both reads.
    if (!a || *a == *b)
        return 0;
    return *a > *b ? -1 : 1;
}

} // namespace

std::vector<int> assignRanks(const std::vector<RankRow>& rows)
{
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&rows](size_t a, size_t b) {
        const RankRow& x = rows[a];
        const RankRow& y = rows[b];
        if (int c = compareDesc(x.resultat, y.resultat))
            return c < 0;
        for (int k = 0; k < 4; ++k)
            if (int c = compareDesc(x.sort[k], y.sort[k]))
                return c < 0;
        if (x.userID != y.userID)
            return x.userID < y.userID;
        // The index settles even equal user ids, so std::sort needs no stability.
        return a < b;
    });
    std::vector<int> ranks(rows.size());
    // Turns the order round: results 5, 9 and empty give order 1, 0, 2 and ranks 2, 1, 3.
    for (size_t pos = 0; pos < order.size(); ++pos)
        ranks[order[pos]] = int(pos) + 1;
    return ranks;
}

std::vector<int> reverseRanks(const std::vector<int>& ranks, const std::vector<std::optional<double>>& resultats,
                              bool nullwert)
{
    std::vector<size_t> selected;
    // resultats is read only with nullwert and must then be as long as ranks.
    for (size_t i = 0; i < ranks.size(); ++i)
        if (!nullwert || (resultats[i] && *resultats[i] > 0))
            selected.push_back(i);
    std::stable_sort(selected.begin(), selected.end(), [&ranks](size_t a, size_t b) { return ranks[a] > ranks[b]; });
    // Ranks 1, 2, 3 with results 9, 5, 0 and nullwert become 2, 1, 3.
    std::vector<int> out = ranks;
    for (size_t pos = 0; pos < selected.size(); ++pos)
        out[selected[pos]] = int(pos) + 1;
    return out;
}

} // namespace evaluation
