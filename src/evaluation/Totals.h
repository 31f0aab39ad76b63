#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <unordered_map>
#include <vector>

namespace evaluation {

// One weighted result of a shooter in an exercise of the profile.
struct TotalsEntry {
    std::optional<double> resultatber; // empty for the filler rows of the weapon-category pass
    bool nokill = false;               // never dropped, not counted towards the results to drop
    std::optional<QString> namesumme;  // sum group
    int order = 0;                     // decides among equal results which is taken first
};

// A sum group of the profile (one per distinct namesumme) with its running sum and count.
struct SumGroup {
    std::optional<QString> name;
    double sum = 0;
    int count = 0;
};

struct TotalsOptions {
    int streich = 0;     // results to drop
    int pro = 0;         // percentage of the dropped total that still counts
    int divisor = 0;     // divisor mode 0 to 4
    int divisorWert = 1; // the divisor
    bool showsum = false;
    QString sFormat = QStringLiteral("0"); // the result pattern
    // Values already put through the result pattern, by their bits: a run forms the same totals
    // for many shooters, and each is formatted and read back once. None: every value is formatted.
    std::unordered_map<quint64, double>* rounded = nullptr;
};

struct Totals {
    double total = 0;
    double subTotal = 0;
    double streichTotal = 0;
    std::optional<double> resultat; // empty for an unknown divisor mode
    std::vector<bool> dropped;      // per entry, in the order given
    bool divisorUnusable = false;   // the divisor was 0 or less; 1 was used
};

// Adds up a shooter's results: the lowest results (nokill ones excepted) are dropped, and the
// ranking result is formed by the divisor mode, the percentage of the dropped results and,
// with showsum, the averages of the sum groups. The group sums and counts are reset here.
Totals computeTotals(const std::vector<TotalsEntry>& entries, const TotalsOptions& options,
                     std::vector<SumGroup>& groups);

// One ranking row for the ranks.
struct RankRow {
    std::optional<double> resultat;
    std::optional<double> sort[4];
    int userID = 0;
};

// Ranks 1 to n by result, then the four tie-break values, all descending (empty values last),
// then by shooter id, so a run is repeatable. Returned in the order of the rows given.
std::vector<int> assignRanks(const std::vector<RankRow>& rows);

// The reversal: the selected rows (all, or with nullwert only those with a result above 0) are
// renumbered from the highest rank down; the others keep theirs.
std::vector<int> reverseRanks(const std::vector<int>& ranks, const std::vector<std::optional<double>>& resultats,
                              bool nullwert);

} // namespace evaluation
