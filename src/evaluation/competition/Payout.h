#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>
#include <vector>

// The payout of one competition evaluation as a pure computation over plain data: which rows of
// a ranking or which results get a prize, how much, and how often each point range paid. Every
// amount is whole cents.
namespace evaluation::competition {

inline const QString kMismatchLine =
    QStringLiteral("Tableau de répartition non conforme au type de rapport du profil d'évaluation!");

// The mode flags of a prize table.
struct PrizeTableFlags {
    bool katweise = false;
    bool punktweise = false;
    bool akatid = false;
    bool akarte = false;
};

enum class PayoutMode { PlainRank, RankByCategory, PointsWeapon, PointsAge, SpecialCard };

// The mode a table pays in for an evaluation with this factor flag and report type; none when the
// pair does not fit (a table fitting no mode at all included): the mismatch.
std::optional<PayoutMode> payoutMode(const PrizeTableFlags& flags, bool anwendf, int reportType);

// Whether a prize table fits an evaluation, and if not why: one answer for the evaluation editor,
// the competition run's check before any money and the payout's choice of mode.
enum class TableFit {
    Fits,
    PointsWithFactor,   // a point-wise table (points, age category or special card) with the factor
    RanksWithoutFactor, // a rank table without the factor
    ReportType,         // the pairing of table and factor is sound, but not for this report type
};
TableFit tableFit(const PrizeTableFlags& flags, bool anwendf, int reportType);

// A rank prize (subbargaben), in the order of its key.
struct RankPrize {
    int category = 0; // 0 none, 1 to 4
    double rang = 0;
    qint64 cents = 0;
    bool apply = false;
};

// A ranking row (a group, a shooter or a section) in the order of its rank.
struct RankedRow {
    qint64 key = 0;   // the work table's rowid
    double rang = 0;
    int category = 0; // a section's category (table by section category only)
};

// A result row of the evaluation (point-wise tables).
struct ResultRow {
    qint64 key = 0;
    int uebungID = 0;
    int gewehrID = 0;
    double resultat = 0;
    int alterID = 0;      // the shooter's age category
    bool male = false;    // the shooter's mann flag
    // The result reached the special-card limit without earning the card (not wished), which a
    // table "sans carte spéciale" pays: AwardLimitTable::judge, as the receipt at the range takes it.
    bool specialCardCash = false;
};

// A point prize (subpunktweise), in the order of its key.
struct PointPrize {
    qint64 id = 0;
    double punkte = 0;
    double bis = 0;
    int gewehrID = 0; // a weapon, or an age category in a table by age category
    qint64 cents = 0;
    bool mann = false;
    bool frau = false;
};

// The prize row that pays a result among the rows of its weapon, or of its age category and sex,
// given in the order of their key: the first whose range holds the result; for a result with a
// fraction past the end of a range of whole points (89.5 after 80-89, whether 90-100 follows or
// not), the row that holds its whole part, the highest such. None when no row pays (a gap
// between ranges). The receipt at the range and the competition look a prize up alike.
const PointPrize* pointPrizeFor(const std::vector<PointPrize>& rows, double result);

struct PayoutInput {
    PayoutMode mode = PayoutMode::PlainRank;
    double prorang = 0;    // percent of the participants that get a prize whatever the money
    qint64 available = 0;  // cents
    qint64 participants = 0;
    std::vector<RankPrize> rankPrizes;
    std::vector<RankedRow> ranking; // plain: every paid-eligible row; by category: with category
    std::vector<ResultRow> results;
    std::vector<PointPrize> pointPrizes;
};

struct PayoutResult {
    std::map<qint64, qint64> prizes; // row key -> cents, paid rows only
    std::map<qint64, qint64> counts; // point prize id -> payouts
    qint64 total = 0;                // cents
};

PayoutResult computePayout(const PayoutInput& in);

} // namespace evaluation::competition
