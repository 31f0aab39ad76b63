#include "evaluation/competition/Payout.h"

#include "app/Numbers.h"

#include <algorithm>
#include <cmath>

namespace evaluation::competition {

std::optional<PayoutMode> payoutMode(const PrizeTableFlags& f, bool anwendf, int reportType)
{
    // The modes in their order; the first whose flags hold decides, and a report type it does not
    // pay is the mismatch.
    if (!f.katweise && !f.punktweise && !f.akarte && !f.akatid && anwendf)
        return reportType >= 0 && reportType <= 3 ? std::optional(PayoutMode::PlainRank) : std::nullopt;
    if (f.katweise && !f.punktweise && anwendf)
        return reportType == 3 ? std::optional(PayoutMode::RankByCategory) : std::nullopt;
    if (!f.katweise && !anwendf && (f.punktweise || f.akatid || f.akarte)) {
        if (reportType != 2)
            return std::nullopt;
        if (f.punktweise)
            return PayoutMode::PointsWeapon;
        if (f.akatid)
            return PayoutMode::PointsAge;
        return PayoutMode::SpecialCard;
    }
    return std::nullopt;
}

TableFit tableFit(const PrizeTableFlags& f, bool anwendf, int reportType)
{
    if (payoutMode(f, anwendf, reportType))
        return TableFit::Fits;
    const bool pointWise = f.punktweise || f.akatid || f.akarte;
    if (anwendf && pointWise)
        return TableFit::PointsWithFactor;
    if (!anwendf && !pointWise)
        return TableFit::RanksWithoutFactor;
    return TableFit::ReportType;
}

namespace {

// The prize of a rank: its own row, else the first row that serves the following ranks.
const RankPrize* prizeOf(const std::vector<const RankPrize*>& prizes, double rang)
{
    for (const RankPrize* p : prizes)
        if (p->rang == rang)
            return p;
    for (const RankPrize* p : prizes)
        if (p->apply)
            return p;
    return nullptr;
}

// Whether a position lies among the guaranteed ones: p < n × prorang / 100.
bool guaranteed(qint64 position, qint64 n, double prorang)
{
    return double(position) * 100.0 < double(n) * prorang;
}

// Pays the rows that share the rank of rows[i] alike; returns the index after them.
size_t payRank(const std::vector<const RankedRow*>& rows, size_t i, const RankPrize* prize, PayoutResult& out)
{
    size_t j = i;
    while (j < rows.size() && rows[j]->rang == rows[i]->rang) {
        if (prize) {
            out.prizes[rows[j]->key] = prize->cents;
            out.total += prize->cents;
        }
        ++j;
    }
    return j;
}

size_t sameRankEnd(const std::vector<const RankedRow*>& rows, size_t i)
{
    size_t j = i;
    while (j < rows.size() && rows[j]->rang == rows[i]->rang)
        ++j;
    return j;
}

void payPlain(const PayoutInput& in, PayoutResult& out)
{
    std::vector<const RankPrize*> prizes;
    for (const RankPrize& p : in.rankPrizes)
        prizes.push_back(&p);
    std::vector<const RankedRow*> rows;
    for (const RankedRow& r : in.ranking)
        rows.push_back(&r);
    // The position and the money are tested at the first row of a rank; its rows are paid alike.
    for (size_t i = 0; i < rows.size();) {
        const bool pay = guaranteed(qint64(i), in.participants, in.prorang) || out.total < in.available;
        i = pay ? payRank(rows, i, prizeOf(prizes, rows[i]->rang), out) : sameRankEnd(rows, i);
    }
}

void payByCategory(const PayoutInput& in, PayoutResult& out)
{
    std::vector<const RankPrize*> prizes[5];
    std::vector<const RankedRow*> rows[5];
    for (const RankPrize& p : in.rankPrizes)
        if (p.category >= 1 && p.category <= 4)
            prizes[p.category].push_back(&p);
    for (const RankedRow& r : in.ranking)
        if (r.category >= 1 && r.category <= 4)
            rows[r.category].push_back(&r);
    size_t next[5] = {0, 0, 0, 0, 0};
    qint64 largest = 0;
    for (int k = 1; k <= 4; ++k) {
        const qint64 n = qint64(rows[k].size());
        largest = std::max(largest, n);
        while (next[k] < rows[k].size() && guaranteed(qint64(next[k]), n, in.prorang))
            next[k] = payRank(rows[k], next[k], prizeOf(prizes[k], rows[k][next[k]]->rang), out);
    }
    // Further prizes, one rank per category and pass, while the money lasts.
    const qint64 passes = CLng(double(largest) - double(largest) * in.prorang / 100.0 + 1.0);
    for (qint64 pass = 1; pass <= passes; ++pass)
        for (int k = 1; k <= 4; ++k) {
            if (out.total >= in.available)
                return;
            if (next[k] < rows[k].size())
                next[k] = payRank(rows[k], next[k], prizeOf(prizes[k], rows[k][next[k]]->rang), out);
        }
}

void payPoints(const PayoutInput& in, PayoutResult& out)
{
    for (const PointPrize& p : in.pointPrizes)
        out.counts[p.id] = 0;
    const bool byAge = in.mode == PayoutMode::PointsAge;
    // The rows a result chooses among, gathered once for each weapon, or age category and sex.
    std::map<std::pair<int, bool>, std::vector<PointPrize>> rowsOf;
    for (const ResultRow& r : in.results) {
        const PointPrize* p = nullptr;
        if (in.mode == PayoutMode::SpecialCard) {
            if (r.specialCardCash && !in.pointPrizes.empty())
                p = &in.pointPrizes.front();
        } else {
            const std::pair<int, bool> key = byAge ? std::pair(r.alterID, r.male) : std::pair(r.gewehrID, false);
            auto rows = rowsOf.find(key);
            if (rows == rowsOf.end()) {
                std::vector<PointPrize> own;
                for (const PointPrize& q : in.pointPrizes)
                    if (byAge ? q.gewehrID == r.alterID && (r.male ? q.mann : q.frau) : q.gewehrID == r.gewehrID)
                        own.push_back(q);
                rows = rowsOf.emplace(key, std::move(own)).first;
            }
            p = pointPrizeFor(rows->second, r.resultat);
        }
        if (p) {
            out.prizes[r.key] = p->cents;
            out.total += p->cents;
            ++out.counts[p->id];
        }
    }
}

} // namespace

const PointPrize* pointPrizeFor(const std::vector<PointPrize>& rows, double result)
{
    for (const PointPrize& p : rows)
        if (p.punkte <= result && p.bis >= result)
            return &p;
    // Ranges are written in whole points: a fraction past the end of one range, short of the next
    // whole point, belongs to the range that holds its whole part, the last range too, so that
    // more points never pay less. A gap the table leaves between its ranges pays nothing.
    const double whole = std::floor(result);
    if (result == whole)
        return nullptr;
    const PointPrize* below = nullptr;
    for (const PointPrize& p : rows)
        if (p.punkte <= whole && p.bis >= whole && (!below || p.punkte > below->punkte))
            below = &p;
    return below;
}

PayoutResult computePayout(const PayoutInput& in)
{
    PayoutResult out;
    switch (in.mode) {
    case PayoutMode::PlainRank:
        payPlain(in, out);
        break;
    case PayoutMode::RankByCategory:
        payByCategory(in, out);
        break;
    case PayoutMode::PointsWeapon:
    case PayoutMode::PointsAge:
    case PayoutMode::SpecialCard:
        payPoints(in, out);
        break;
    }
    return out;
}

} // namespace evaluation::competition
