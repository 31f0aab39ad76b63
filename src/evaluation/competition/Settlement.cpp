/*
 * Settles the money of a competition: it turns stakes, ammunition cost, sponsor money and rests
 * passed on into the cents available for prizes, has the prizes computed, and stores them. The
 * first half is plain arithmetic on whole cents; the second reads the work tables, which must
 * already be filled and ranked for each evaluation. CreateWettkampfAbrechnung drives the run: it
 * checks the evaluations, orders them so that a rest is known before the evaluation receiving it
 * is settled, and calls CreateAuszahlung for each inside one transaction. The stake lines also go
 * to the global gDoppelgeldListe, which is cut back by hand when a run stops.
 */
#include "evaluation/competition/Settlement.h"

#include "app/Numbers.h"
#include "evaluation/AwardLimitTable.h"
#include "evaluation/WeighedWeapons.h"
#include "evaluation/competition/CompetitionTables.h"
#include "evaluation/groups/GroupResults.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace evaluation::competition {

// ---- pure parts --------------------------------------------------------------------------------

qint64 percentOf(qint64 cents, double percent)
{
    // The first division turns cents into francs, the second applies the percentage, and Cents
    // goes back to whole cents: 20000 cents at 60 percent is 200 francs, then 120 francs, then
    // 12000 cents.
    return Cents(double(cents) / 100.0 / 100.0 * percent);
}

// Splits a total into whole-cent parts in proportion to the weights so that the parts add up to
// the total exactly. For 100 over the weights 1, 1, 1 each part is first 33 with remainder 1, 99
// is given, and the missing cent goes to the first part: 34, 33, 33.
std::vector<qint64> apportion(qint64 total, const std::vector<qint64>& weights)
{
    std::vector<qint64> parts(weights.size(), 0);
    qint64 sum = 0;
    for (qint64 w : weights)
        sum += w;
    // Without weight there is nothing to divide by, so the parts stay 0 and the total is not
    // handed out.
    if (sum <= 0 || total == 0)
        return parts;
    // Whole cents first, then one cent more to the largest remainders.
    std::vector<std::pair<qint64, size_t>> remainders;
    qint64 given = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // The product is taken in 128 bits because total times weight can exceed 64 bits even when
        // the resulting part fits.
        const __int128 share = __int128(total) * weights[i];
        parts[i] = qint64(share / sum);
        remainders.emplace_back(qint64(share % sum), i);
        given += parts[i];
    }
    // The stable sort keeps equal remainders in the order of the weights, so the same input gives
    // the same split each time.
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Integer division truncates toward zero, so for a negative total the parts fall short on the
    // negative side and the correction has to go down by a cent.
    const qint64 step = total > 0 ? 1 : -1;
    // With weights of 0 or more, fewer cents are missing than there are parts, so a single pass
    // over the remainders is enough.
    for (size_t k = 0; given != total && k < remainders.size(); ++k) {
        parts[remainders[k].second] += step;
        given += step;
    }
    return parts;
}

// Builds the stake lines of one evaluation. With one price for everybody there is a single line
// for age category 0; by age there is a line per category, even with a count of 0, and one more
// for shooters without a known category. The ammunition cost is taken off in net, while money
// stays the gross stake.
std::vector<StakeEntry> stakeEntries(qint64 subWettID, qint64 preis, bool byAge, const std::vector<AgeStake>& ages,
                                     qint64 withoutAge, qint64 participants, qint64 kostenmun)
{
    std::vector<StakeEntry> out;
    if (!byAge) {
        const qint64 money = preis * participants;
        out.push_back({subWettID, 0, preis, participants, money, money - kostenmun});
        return out;
    }
    for (const AgeStake& a : ages) {
        // A category without its own amount pays the general price; an amount stored as 0 is a
        // value of its own and stays 0.
        const qint64 stake = a.amount.value_or(preis);
        out.push_back({subWettID, a.alterID, stake, a.count, stake * a.count, 0});
    }
    // Ranked shooters without a known age category pay the stake type's price.
    if (withoutAge > 0)
        out.push_back({subWettID, 0, preis, withoutAge, preis * withoutAge, 0});
    // Each line's share of the ammunition cost: its count of the participants, in whole cents.
    std::vector<qint64> counts;
    qint64 counted = 0;
    for (const StakeEntry& e : out) {
        counts.push_back(e.count);
        counted += e.count;
    }
    // The lines bear the ammunition cost in the ratio of counted shooters to participants, which
    // can differ because participants may be groups or sections. Adding half the divisor rounds to
    // the nearest cent: a cost of 1000 with 2 counted of 3 participants gives (4000 + 3) / 6 =
    // 667. When both numbers agree the result is the full cost.
    const qint64 shared = participants > 0
                              ? qint64((__int128(kostenmun) * counted * 2 + (participants)) / (2 * participants))
                              : 0;
    // Rounding each line by itself could miss the shared cost by some cents; apportion makes the
    // shares add up to it.
    const std::vector<qint64> shares = participants > 0 ? apportion(shared, counts) : std::vector<qint64>(out.size(), 0);
    for (size_t i = 0; i < out.size(); ++i)
        out[i].net = participants > 0 ? out[i].money - shares[i] : 0;
    return out;
}

// The percentage applies to the stakes after ammunition, while sponsor money and passed rests are
// added whole. Stakes of 50000 with ammunition of 10000 leave 40000; at 60 percent that is 24000,
// and a sponsor's 5000 brings the available money to 29000.
Money moneyOf(const MoneyInput& in)
{
    Money m;
    m.doppelgeld = in.stakeMoney - in.kostenmun;
    m.available = percentOf(m.doppelgeld, in.anwendf ? in.proanw : in.prodoppel) + in.sponsor + in.passed;
    return m;
}

// The rest can be negative: guaranteed ranks are paid whatever the money, and prizes by points do
// not look at the available amount at all.
qint64 restOf(const MoneyInput& in, qint64 paid)
{
    return moneyOf(in).available - paid;
}

// Orders the evaluations so that each comes after those in the list that link to it. It repeatedly
// takes an evaluation nobody left is still passing money to. For 1 and 2 linking to 3, and 3 and 4
// linking to 0, the order is 1, 2, 3, 4. A link to an id outside the list holds nothing up; an
// evaluation linked to itself, or a circle, gives no order.
std::optional<std::vector<qint64>> settlingOrder(const std::vector<LinkedEvaluation>& evaluations)
{
    std::set<qint64> ids;
    for (const LinkedEvaluation& e : evaluations)
        ids.insert(e.subWettID);
    // Waiting: how many evaluations of the list still pass their rest to each one.
    std::map<qint64, int> waiting;
    for (const LinkedEvaluation& e : evaluations)
        if (e.wettlink != e.subWettID && ids.count(e.wettlink))
            ++waiting[e.wettlink];
        else if (e.wettlink == e.subWettID)
            return std::nullopt;
    std::vector<qint64> order;
    std::vector<const LinkedEvaluation*> left;
    for (const LinkedEvaluation& e : evaluations)
        left.push_back(&e);
    while (!left.empty()) {
        auto best = left.end();
        for (auto it = left.begin(); it != left.end(); ++it) {
            if (waiting[(*it)->subWettID] > 0)
                continue;
            // Among the evaluations that are ready, the one with the highest wettlink goes first
            // and equal links go by ascending id, so the order does not depend on how the list was
            // sorted.
            if (best == left.end() || (*it)->wettlink > (*best)->wettlink
                || ((*it)->wettlink == (*best)->wettlink && (*it)->subWettID < (*best)->subWettID))
                best = it;
        }
        // Evaluations are left but each still waits for another, which means their links form a
        // circle.
        if (best == left.end())
            return std::nullopt;
        // The pointer is copied out before the erase, which invalidates best; it refers into the
        // caller's list and not into left, so it stays valid.
        const LinkedEvaluation* e = *best;
        left.erase(best);
        order.push_back(e->subWettID);
        if (ids.count(e->wettlink))
            --waiting[e->wettlink];
    }
    return order;
}

// ---- on the database ---------------------------------------------------------------------------

namespace {

// The database holds amounts in francs and the computation runs in cents; a null or empty amount
// counts as 0.
qint64 cents(const db::Value& v)
{
    return v.isNullOrEmpty() ? 0 : Cents(v.toDouble());
}

db::Value francs(qint64 c)
{
    return db::Value(double(c) / 100.0);
}

// An evaluation's rows of a work table in the table's order (see evaluationRows), bound as the
// evaluation and its first and last row.
const QString kInTableOrder = QStringLiteral("+subWettID = ? AND rowid BETWEEN ? AND ?");

// The work table whose ranks are paid for a report type; types 1 and 2 share the ranking of
// shooters through the default branch.
QString rankTable(int reportType)
{
    switch (reportType) {
    case 0:
        return QStringLiteral("gruppen_bschiessen");
    case 3:
        return QStringLiteral("sektionsrangliste_bschiessen");
    default:
        return QStringLiteral("rangierung_bschiessen");
    }
}

// Writes the prizes into the work table by rowid: the rows of one amount together, many to a
// statement (a statement of its own for each of thousands of rows costs more than the writing).
void writePrizes(db::Connection& conn, const QString& table, const std::map<qint64, qint64>& prizes)
{
    // Rows with the same amount can share a statement because the amount is bound once as
    // parameter 1 and the rowids follow from parameter 2. Rows without a prize are not in the map
    // and keep what they hold.
    std::map<qint64, std::vector<qint64>> rowsOf; // amount in cents -> rowids
    for (const auto& [key, c] : prizes)
        rowsOf[c].push_back(key);
    constexpr size_t kBatch = 128;
    // Needs a count of at least 1, since the first placeholder is part of the fixed text. The
    // table name goes into the text because an identifier cannot be bound.
    auto statementFor = [&](size_t count) {
        QString sql = QStringLiteral("UPDATE %1 SET auszahlung = ? WHERE rowid IN (?").arg(table);
        sql += QStringLiteral(",?").repeated(qsizetype(count) - 1);
        sql += QLatin1Char(')');
        return conn.prepare(sql);
    };
    std::optional<db::Statement> full;
    for (const auto& [c, keys] : rowsOf) {
        for (size_t from = 0; from < keys.size(); from += kBatch) {
            const size_t count = std::min(kBatch, keys.size() - from);
            std::optional<db::Statement> part;
            // The statement for a full batch is prepared when first needed and then reused across
            // amounts; a shorter remainder gets its own. 300 rows of one amount are written as
            // 128, 128 and 44.
            if (count == kBatch && !full)
                full.emplace(statementFor(kBatch));
            db::Statement& st = count == kBatch ? *full : part.emplace(statementFor(count));
            // A reused statement has already been stepped to its end, so it is rewound before new
            // values are bound.
            st.rewind();
            st.bindDouble(1, double(c) / 100.0);
            for (size_t i = 0; i < count; ++i)
                st.bindInt(int(i) + 2, keys[from + i]);
            while (st.step()) {
            }
        }
    }
}

// Fills in.ranking in ascending rank order with rowid breaking ties. computePayout relies on this:
// it pays equal ranks as one run of neighbouring rows and takes a row's index as its position for
// the guaranteed prizes.
void loadRanking(db::Connection& conn, qint64 subWettID, int reportType, PayoutInput& in)
{
    QString sql;
    if (in.mode == PayoutMode::RankByCategory) {
        // The section's category: its strength class, its second category or its league, by the
        // profile's first exercise row.
        const auto lead = conn.queryOne(
            QStringLiteral("SELECT subauswertung.sk, subauswertung.auswSekundar FROM subwettkampf "
                           "INNER JOIN subauswertung ON subwettkampf.auswID = subauswertung.auswID "
                           "WHERE subwettkampf.subwettID = ? ORDER BY subauswertung.subID LIMIT 1"),
            {subWettID});
        // The strength class wins over the second category when both are set; without either, or
        // without an exercise row, the league is used.
        const bool sk = lead && lead->at(0).toBool();
        const bool secondary = lead && lead->at(1).toBool();
        const QString category = sk ? QStringLiteral("b.sk") : secondary ? QStringLiteral("s.ligaSekID")
                                                                        : QStringLiteral("s.ligaID");
        sql = QStringLiteral("SELECT b.rowid, b.rang, %1 FROM sektionsrangliste_bschiessen b "
                             "INNER JOIN sektion s ON b.sektionID = s.sektionID "
                             "WHERE b.subWettID = ? AND b.ak = 0 AND s.ak = 0 AND b.sektion > 0 ORDER BY b.rang, b.rowid")
                  .arg(category);
    } else if (reportType == 3) {
        // Sections outside the competition (ak) and those without a result are left out of the
        // rows that can be paid.
        sql = QStringLiteral("SELECT rowid, rang, 0 FROM sektionsrangliste_bschiessen "
                             "WHERE subWettID = ? AND ak = 0 AND sektion > 0 ORDER BY rang, rowid");
        // Sections without a result count as no participants.
        in.participants -= conn.scalar(QStringLiteral("SELECT count(*) FROM sektionsrangliste_bschiessen "
                                                      "WHERE subWettID = ? AND ak = 0 AND sektion = 0"),
                                       {subWettID})
                               .toInt();
    } else {
        // Ordered here while every rank is a whole number or none (no rank first, then by rank and
        // row); other ranks are ordered by the database.
        struct Ranked {
            bool ranked;
            qint64 rank;
            qint64 rowid;
        };
        std::vector<Ranked> rows;
        bool whole = true;
        // A ranking of shooters is read in the table's order.
        const QString table = rankTable(reportType);
        // Just the shooters' ranking is read through its rowid span. The unary plus in
        // kInTableOrder keeps the database from using an index on subWettID there, so the rows
        // come by rowid range.
        const bool shooters = table == QStringLiteral("rangierung_bschiessen");
        db::Statement read = conn.prepare(
            QStringLiteral("SELECT rowid, rang FROM %1 WHERE %2").arg(table, shooters ? kInTableOrder : QStringLiteral("subWettID = ?")));
        if (shooters) {
            const RowSpan span = evaluationRows(conn, table, subWettID);
            read.bindAll({subWettID, span.first, span.last});
        } else {
            read.bindAll({subWettID});
        }
        // Stops at the first rank that is neither an integer nor null; the rows gathered so far
        // are then dropped and the query below reads the ranking again.
        while (whole && read.step()) {
            const db::Statement::StoredColumn rank = read.stored(1);
            whole = rank.type == db::Statement::ColumnType::Int || rank.type == db::Statement::ColumnType::Null;
            rows.push_back({rank.type == db::Statement::ColumnType::Int, rank.whole, read.stored(0).whole});
        }
        if (whole) {
            // Comparing the ranked flag first puts rows without a rank ahead, as the database does
            // when it sorts nulls in ascending order; both paths therefore give the same sequence.
            std::sort(rows.begin(), rows.end(), [](const Ranked& a, const Ranked& b) {
                return std::tie(a.ranked, a.rank, a.rowid) < std::tie(b.ranked, b.rank, b.rowid);
            });
            for (const Ranked& r : rows)
                in.ranking.push_back({r.rowid, double(r.rank), 0});
            return;
        }
        sql = QStringLiteral("SELECT rowid, rang, 0 FROM %1 WHERE subWettID = ? ORDER BY rang, rowid").arg(rankTable(reportType));
    }
    for (const db::Row& r : conn.query(sql, {subWettID}))
        in.ranking.push_back({r.at(0).toInt(), r.at(1).toDouble(), int(r.at(2).toInt())});
}

// Fills in.results for the tables that pay by points, one entry per result row keyed by rowid, so
// that writePrizes can find the row again.
void loadResults(db::Connection& conn, qint64 subWettID, PayoutInput& in)
{
    // The evaluation's rows in the table's order, ordered by row below.
    const RowSpan span = evaluationRows(conn, QStringLiteral("resultat_bschiessen"), subWettID);
    // The special card judged as the ranking judges it, from each exercise's limits row and the
    // shooter's wishes there, whether or not the profile evaluates crowns; the weapons and their
    // categories and the wishes read once.
    const bool specialCard = in.mode == PayoutMode::SpecialCard;
    // Limits are kept per exercise: the table is loaded at the first result of an exercise and
    // serves the following ones.
    std::map<qint64, AwardLimitTable> limits;
    std::map<qint64, int> categories;
    std::map<std::pair<qint64, qint64>, StoredWishes> wishes;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT gewehrID, kategorieID FROM gewehr WHERE ")
                                       + weighedWeapon(QStringLiteral("gewehrID"))))
        categories[r.at(0).toInt()] = int(r.at(1).toInt());
    if (specialCard) {
        for (const db::Row& r : conn.query(
                 QStringLiteral("SELECT uebungID, userID, beide, kranz, karte, aFigur FROM punkte WHERE uebungID IN "
                                "(SELECT uebungID FROM resultat_bschiessen WHERE subWettID = ?)"),
                 {subWettID})) {
            const StoredWishes w{int(r.at(2).toInt()), int(r.at(3).toInt()), int(r.at(4).toInt()), int(r.at(5).toInt())};
            // When a shooter has several rows for one exercise, the smallest set of wishes is
            // kept, so the judgement does not depend on the order in which the database returns
            // them.
            const auto [it, added] = wishes.try_emplace({r.at(0).toInt(), r.at(1).toInt()}, w);
            if (!added && w < it->second)
                it->second = w;
        }
    }
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT r.rowid, r.uebungID, r.gewehrID, r.resultat, r.userID, s.alterskatid, s.mann, s.typ "
                            "FROM resultat_bschiessen r LEFT JOIN schuetzen s ON s.UserID = r.userID "
                            "WHERE +r.subWettID = ? AND r.rowid BETWEEN ? AND ?"),
             {subWettID, span.first, span.last})) {
        // A result the ranking cannot weigh (its weapon gone or without a category) is none.
        const auto category = categories.find(r.at(2).toInt());
        if (category == categories.end())
            continue;
        ResultRow row;
        row.key = r.at(0).toInt();
        row.uebungID = int(r.at(1).toInt());
        row.gewehrID = int(r.at(2).toInt());
        row.resultat = r.at(3).toDouble();
        row.alterID = int(r.at(5).toInt());
        row.male = r.at(6).toBool();
        // A result whose shooter is gone or has no age category is not judged; it stays in the
        // list with specialCardCash false.
        if (specialCard && !r.at(5).isNull()) {
            auto table = limits.find(row.uebungID);
            if (table == limits.end())
                table = limits.emplace(row.uebungID, AwardLimitTable(conn, row.uebungID)).first;
            const auto wished = wishes.find({row.uebungID, r.at(4).toInt()});
            const AwardJudgement judged = table->second.judge(
                row.alterID, category->second, r.at(7).toString(),
                wished == wishes.end() ? AwardWishes{} : wished->second.wishes(), row.resultat);
            row.specialCardCash = judged.specialCardCash;
        }
        in.results.push_back(row);
    }
    // In the order of the rows (each row once).
    std::sort(in.results.begin(), in.results.end(), [](const ResultRow& a, const ResultRow& b) { return a.key < b.key; });
}

} // namespace

// Pays one evaluation and returns the total in cents. The prize table's flags, the factor flag and
// the report type decide the mode; if they do not fit, or the table is missing, the mismatch goes
// to the protocol and nothing is returned or written. Prizes land in the ranking's work table for
// rank modes and in resultat_bschiessen for point modes.
std::optional<qint64> CreateAuszahlung(db::Connection& conn, Protocol& protocol, qint64 subWettID, int reportType,
                                       qint64 available, qint64 participants)
{
    const auto table = conn.queryOne(
        QStringLiteral("SELECT bargaben.bargabenID, bargaben.katweise, bargaben.punktweise, bargaben.akatid, "
                       "bargaben.akarte, subwettkampf.anwendf, subwettkampf.prorang FROM subwettkampf "
                       "INNER JOIN bargaben ON subwettkampf.bargabenid = bargaben.bargabenID WHERE subwettkampf.subwettID = ?"),
        {subWettID});
    std::optional<PayoutMode> mode;
    if (table)
        mode = payoutMode({table->at(1).toBool(), table->at(2).toBool(), table->at(3).toBool(), table->at(4).toBool()},
                          table->at(5).toBool(), reportType);
    if (!mode) {
        protocol.addProtocolLine(kMismatchLine);
        return std::nullopt;
    }
    const qint64 bargabenID = table->at(0).toInt();
    PayoutInput in;
    in.mode = *mode;
    in.prorang = table->at(6).toDouble();
    in.available = available;
    in.participants = participants;
    const bool points = *mode != PayoutMode::PlainRank && *mode != PayoutMode::RankByCategory;
    if (!points) {
        // The order by key matters: the payout takes the first row with a matching rank, and
        // otherwise the first row marked apply.
        for (const db::Row& r : conn.query(QStringLiteral("SELECT kategorieID, rang, preisgeld, apply FROM subbargaben "
                                                          "WHERE bargabenID = ? ORDER BY subbargabenID"),
                                           {bargabenID}))
            in.rankPrizes.push_back({int(r.at(0).toInt()), r.at(1).toDouble(), cents(r.at(2)), r.at(3).toBool()});
        loadRanking(conn, subWettID, reportType, in);
        const PayoutResult out = computePayout(in);
        writePrizes(conn, rankTable(reportType), out.prizes);
        return out.total;
    }
    // Ranges may overlap, and the first in key order that holds a result pays it, so this order is
    // part of the outcome.
    for (const db::Row& r : conn.query(QStringLiteral("SELECT punktwID, punkte, bis, gewehrID, preis, mann, frau "
                                                      "FROM subpunktweise WHERE bargabenID = ? ORDER BY punktwID"),
                                       {bargabenID}))
        in.pointPrizes.push_back({r.at(0).toInt(), r.at(1).toDouble(), r.at(2).toDouble(), int(r.at(3).toInt()),
                                  cents(r.at(4)), r.at(5).toBool(), r.at(6).toBool()});
    loadResults(conn, subWettID, in);
    const PayoutResult out = computePayout(in);
    writePrizes(conn, QStringLiteral("resultat_bschiessen"), out.prizes);
    // The counts of the last evaluation paid by points: every table's counts start again at 0.
    conn.execute(QStringLiteral("UPDATE subpunktweise SET anzahl = 0"));
    db::Statement count = conn.prepare(QStringLiteral("UPDATE subpunktweise SET anzahl = ? WHERE punktwID = ?"));
    // The counts hold an entry for each prize row of this table, including those that paid nobody.
    for (const auto& [id, n] : out.counts)
        count.execute({n, id});
    // Copies the prize rows together with their counts, so it has to run after the counts above
    // are written; the next evaluation paid by points resets them.
    conn.execute(QStringLiteral("INSERT INTO punktauszahlung (subWettID, punkte, bis, gewehrID, preis, anzahl) "
                                "SELECT ?, punkte, bis, gewehrID, preis, anzahl FROM subpunktweise "
                                "WHERE bargabenID = ? ORDER BY punktwID"),
                 {subWettID, bargabenID});
    return out.total;
}

namespace {

// The results (countedKey) that the groups of a group evaluation count; none for another report type.
std::optional<std::unordered_set<qint64>> groupsCountedResults(db::Connection& conn, qint64 subWettID)
{
    // Tells group evaluations (report 0) from the others. An absent optional means that no filter
    // applies, whereas an empty set means that the groups count no result.
    const auto profile = conn.queryOne(QStringLiteral("SELECT a.report, a.auswID FROM subwettkampf sw INNER JOIN auswertung a "
                                                      "ON a.auswID = sw.auswID WHERE sw.subwettID = ?"),
                                       {subWettID});
    if (!profile || profile->at(0).isNullOrEmpty() || profile->at(0).toInt() != 0)
        return std::nullopt;
    const std::unordered_map<int, std::vector<CountedResult>> counted = countedResults(conn, int(profile->at(1).toInt()));
    std::unordered_set<qint64> out;
    // Goes by the groups copied for this evaluation, not by those of the whole profile. As the
    // keys form a set, a result counted by two groups appears once.
    for (const db::Row& r : conn.query(QStringLiteral("SELECT gruppenid FROM gruppen_bschiessen WHERE subWettID = ?"),
                                       {subWettID}))
        if (const auto c = counted.find(int(r.at(0).toInt())); c != counted.end())
            for (const CountedResult& result : c->second)
                out.insert(countedKey(result.uebungID, result.userID));
    return out;
}

} // namespace

// Ammunition cost in cents: for each exercise and ammunition price, price times shots times number
// of results above 0. With 5 shots from probe and two subprogramme rows of 10, an exercise has 25
// shots; 3 results at 0.50 francs cost 37.50 francs, or 3750 cents.
qint64 GetKostenMunition(db::Connection& conn, qint64 subWettID)
{
    // The shots of each exercise of the profile, counted once per exercise.
    std::map<qint64, qint64> shots;
    // The join repeats the programme row for each of its subprogramme rows, so probe is taken with
    // MIN; a sum would add it several times. A subprogramme row with res set contributes
    // resschuesse in place of schuesse.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT uebungen.uebungID, MIN(programme.probe), "
                            "SUM(CASE WHEN subprogramme.res <> 0 THEN subprogramme.resschuesse ELSE subprogramme.schuesse END) "
                            "FROM uebungen INNER JOIN programme ON programme.progID = uebungen.progID "
                            "INNER JOIN subprogramme ON subprogramme.progID = programme.progID "
                            "WHERE uebungen.uebungID IN (SELECT subauswertung.uebungID FROM subwettkampf "
                            "INNER JOIN subauswertung ON subauswertung.auswID = subwettkampf.auswID "
                            "WHERE subwettkampf.subwettID = ?) GROUP BY uebungen.uebungID"),
             {subWettID}))
        shots[r.at(0).toInt()] = r.at(1).toInt() + r.at(2).toInt();
    // Each exercise and price with its number of results, ascending as the database groups them.
    std::map<std::pair<qint64, double>, qint64> results;
    // The evaluation's results in the table's order: the groups do not depend on it.
    const RowSpan span = evaluationRows(conn, QStringLiteral("resultat_bschiessen"), subWettID);
    // The inner joins drop results whose weapon is gone or has no ammunition; they cost nothing.
    const QString from = QStringLiteral(" FROM resultat_bschiessen r INNER JOIN gewehr ON r.gewehrID = gewehr.gewehrID "
                                        "INNER JOIN munition ON munition.munID = gewehr.munID "
                                        "WHERE +r.subWettID = ? AND r.rowid BETWEEN ? AND ? AND r.resultat > 0");
    if (const std::optional<std::unordered_set<qint64>> counted = groupsCountedResults(conn, subWettID)) {
        // A group evaluation shoots with its groups' members: the results its groups count.
        for (const db::Row& r : conn.query(QStringLiteral("SELECT r.uebungID, r.userID, munition.preis") + from,
                                           {subWettID, span.first, span.last}))
            if (counted->count(evaluation::countedKey(r.at(0).toInt(), r.at(1).toInt())))
                ++results[{r.at(0).toInt(), r.at(2).toDouble()}];
    } else {
        // Without a filter on groups the database can do the counting; the branch above needs the
        // single rows to look up each shooter's key.
        for (const db::Row& r : conn.query(QStringLiteral("SELECT r.uebungID, munition.preis, count(*)") + from
                                               + QStringLiteral(" GROUP BY r.uebungID, munition.preis"),
                                           {subWettID, span.first, span.last}))
            results[{r.at(0).toInt(), r.at(1).toDouble()}] = r.at(2).toInt();
    }
    double cost = 0;
    // The sum stays in francs as a double and is rounded once at the end, not per exercise. An
    // exercise without a programme has no shots and adds nothing.
    for (const auto& [key, count] : results) {
        const auto s = shots.find(key.first);
        if (s != shots.end())
            cost += key.second * double(s->second) * double(count);
    }
    // Ammunition at a price below 0 (stored before prices were checked) adds no money to the prizes.
    return std::max<qint64>(Cents(cost), 0);
}

namespace {

// One evaluation of the competition as read before the run, with its sponsor money already in
// cents; the existence flags let the checks name what is missing.
struct Evaluation {
    qint64 id = 0;
    QString name;
    // Empty when the profile does not exist or has no report type; the run refuses such an
    // evaluation, so later code may dereference it.
    std::optional<int> report;
    qint64 wettlink = 0;
    qint64 doppelID = 0;
    bool hasStake = false;
    bool hasTable = false;
    qint64 sponsor = 0;
    // Selects proanw over prodoppel as the percentage, and must also suit the prize table: rank
    // tables pay with it set, point tables with it unset.
    bool anwendf = false;
    double proanw = 0;
    double prodoppel = 0;
    bool munition = false;
};

// Leaves the settlement loop before the commit when a prize table does not fit; it is caught apart
// from real errors, which are rethrown.
class Stopped : public std::exception {};

// Counts groups, shooters with a result above 0, or competing sections, by report type. Sections
// without a result are included here and so enter the stake money; loadRanking takes them off
// again for a plain ranking. Another report type carries on the number of the evaluation settled
// before.
qint64 participantsOf(db::Connection& conn, const Evaluation& e, qint64 previous)
{
    QString sql;
    switch (e.report.value_or(-1)) {
    case 0:
        sql = QStringLiteral("SELECT count(gruppenid) FROM gruppen_bschiessen WHERE subWettID = ?");
        break;
    case 1:
    case 2: {
        const RowSpan span = evaluationRows(conn, QStringLiteral("rangierung_bschiessen"), e.id);
        return conn
            .scalar(QStringLiteral("SELECT count(UserID) FROM rangierung_bschiessen WHERE %1 AND resultat > 0").arg(kInTableOrder),
                    {e.id, span.first, span.last})
            .toInt();
    }
    case 3:
        sql = QStringLiteral("SELECT count(sektionID) FROM sektionsrangliste_bschiessen WHERE subWettID = ? AND ak = 0");
        break;
    default:
        return previous;
    }
    return conn.scalar(sql, {e.id}).toInt();
}

} // namespace

// Settles the whole competition or nothing. A refusal returns false with a message; a prize table
// that does not fit returns false with an empty one, because CreateAuszahlung has already written
// the reason to the protocol. Other errors pass through to the caller after the stake list is
// restored.
SettlementOutcome CreateWettkampfAbrechnung(db::Connection& conn, Protocol& protocol, qint64 wettkampfID)
{
    std::vector<Evaluation> evaluations;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT sw.subwettID, a.description, a.report, sw.wettlink, sw.doppelID, "
                            "EXISTS (SELECT 1 FROM doppel WHERE doppel.doppelID = sw.doppelID), "
                            "EXISTS (SELECT 1 FROM bargaben WHERE bargaben.bargabenID = sw.bargabenid), "
                            "sw.sponsor, sw.anwendf, sw.proanw, sw.prodoppel, sw.munition "
                            "FROM subwettkampf sw LEFT JOIN auswertung a ON sw.auswID = a.auswID "
                            "WHERE sw.wettkampfid = ? ORDER BY sw.subwettID"),
             {wettkampfID})) {
        Evaluation e;
        e.id = r.at(0).toInt();
        e.name = r.at(1).toString();
        if (!r.at(2).isNull())
            e.report = int(r.at(2).toInt());
        e.wettlink = r.at(3).toInt();
        e.doppelID = r.at(4).toInt();
        e.hasStake = r.at(5).toBool();
        e.hasTable = r.at(6).toBool();
        e.sponsor = cents(r.at(7));
        e.anwendf = r.at(8).toBool();
        e.proanw = r.at(9).toDouble();
        e.prodoppel = r.at(10).toDouble();
        e.munition = r.at(11).toBool();
        evaluations.push_back(e);
    }
    // Whatever cannot be settled is told before anything is written.
    for (const Evaluation& e : evaluations) {
        const QString which = QStringLiteral("Évaluation de concours n° %1").arg(e.id)
                              + (e.name.isEmpty() ? QString() : QStringLiteral(" (") + e.name + QLatin1Char(')'));
        if (!e.report)
            return {false, which + QStringLiteral(": le profil d'évaluation n'existe pas!")};
        if (!e.hasStake)
            return {false, which + QStringLiteral(": le double paiement n'existe pas!")};
        if (!e.hasTable)
            return {false, which + QStringLiteral(": le tableau de répartition n'existe pas!")};
    }
    std::vector<LinkedEvaluation> links;
    for (const Evaluation& e : evaluations)
        links.push_back({e.id, e.wettlink});
    const auto order = settlingOrder(links);
    if (!order)
        return {false, QStringLiteral("Les évaluations de concours se passent leur montant restant en cercle!")};

    // The database transaction does not cover this global list, so its length is kept to remove
    // the lines of a run that stops halfway.
    const size_t listBefore = gDoppelgeldListe.size();
    std::map<qint64, qint64> rests; // settled in this run
    qint64 participants = 0;
    try {
        db::Transaction tx(conn);
        for (qint64 id : *order) {
            // The search cannot miss, since the order is made of the ids of these same
            // evaluations.
            const Evaluation& e = *std::find_if(evaluations.begin(), evaluations.end(),
                                                [id](const Evaluation& x) { return x.id == id; });
            participants = participantsOf(conn, e, participants);
            const qint64 kostenmun = e.munition ? GetKostenMunition(conn, e.id) : 0;
            const qint64 preis = cents(conn.scalar(QStringLiteral("SELECT preis FROM doppel WHERE doppelID = ?"), {e.doppelID}));
            std::map<qint64, qint64> amounts; // alterID -> cents, the first row of each
            for (const db::Row& r : conn.query(QStringLiteral("SELECT alterid, betrag FROM doppelgeld WHERE doppelid = ? "
                                                              "ORDER BY geldid"),
                                               {e.doppelID}))
                amounts.emplace(r.at(0).toInt(), cents(r.at(1)));
            std::vector<AgeStake> ages;
            qint64 withoutAge = 0;
            // Without amounts by age the stake type has one price, and the counts per age category
            // are not needed.
            if (!amounts.empty()) {
                std::map<qint64, qint64> counts;
                // The ranking in the table's order: the counts do not depend on it.
                const RowSpan span = evaluationRows(conn, QStringLiteral("rangierung_bschiessen"), e.id);
                for (const db::Row& r : conn.query(
                         QStringLiteral("SELECT schuetzen.alterskatid, count(*) FROM rangierung_bschiessen "
                                        "INNER JOIN schuetzen ON rangierung_bschiessen.UserID = schuetzen.UserID "
                                        "WHERE +rangierung_bschiessen.subWettID = ? AND rangierung_bschiessen.rowid "
                                        "BETWEEN ? AND ? AND rangierung_bschiessen.resultat > 0 "
                                        "GROUP BY schuetzen.alterskatid"),
                         {e.id, span.first, span.last}))
                    counts[r.at(0).toInt()] = r.at(1).toInt();
                // Known categories are taken out of counts as they are listed, so what remains
                // belongs to shooters without a known one. With counts of 10, 5 and 2 for
                // categories 1, 2 and 9, and just 1 and 2 known, ages gets 10 and 5 and withoutAge
                // becomes 2.
                for (const db::Row& r : conn.query(QStringLiteral("SELECT alterID FROM altersstufen ORDER BY alterID"))) {
                    const qint64 alterID = r.at(0).toInt();
                    const auto a = amounts.find(alterID);
                    ages.push_back({alterID, a == amounts.end() ? std::nullopt : std::optional(a->second), counts[alterID]});
                    counts.erase(alterID);
                }
                for (const auto& [alterID, n] : counts)
                    withoutAge += n;
            }
            const std::vector<StakeEntry> entries =
                stakeEntries(e.id, preis, !amounts.empty(), ages, withoutAge, participants, kostenmun);
            qint64 money = 0;
            for (const StakeEntry& s : entries) {
                gDoppelgeldListe.push_back(s);
                money += s.money;
            }
            // Rests passed on: every evaluation linked to this one was settled before it.
            qint64 passed = 0;
            // A negative rest is not passed on: of rests of 1500 and -300 linked here, 1500
            // arrives.
            for (const Evaluation& x : evaluations)
                if (x.wettlink == e.id && x.id != e.id && rests.count(x.id) && rests[x.id] > 0)
                    passed += rests[x.id];
            const MoneyInput mi{money, kostenmun, e.anwendf, e.proanw, e.prodoppel, e.sponsor, passed};
            const Money m = moneyOf(mi);
            const qint64 doppelgeld = m.doppelgeld;
            // The payout gets the available money including passed rests, and must run before the
            // rest can be computed.
            const auto paid = CreateAuszahlung(conn, protocol, e.id, *e.report, m.available, participants);
            if (!paid)
                throw Stopped();
            const qint64 rest = restOf(mi, *paid);
            // Kept for the evaluation this one links to, which the settling order places later in
            // the loop.
            rests[e.id] = rest;
            conn.execute(QStringLiteral("UPDATE subwettkampf SET kostenmun = ?, doppelgeld = ?, restbetrag = ?, "
                                        "ausbezahlt = ? WHERE subwettID = ?"),
                         {francs(kostenmun), francs(doppelgeld), francs(rest), francs(*paid), e.id});
        }
        tx.commit();
    } catch (const Stopped&) {
        // Removes the lines this run appended and leaves those that were in the list before.
        gDoppelgeldListe.resize(listBefore);
        return {false, QString()};
    } catch (...) {
        gDoppelgeldListe.resize(listBefore);
        throw;
    }
    return {true, QString()};
}

} // namespace evaluation::competition
