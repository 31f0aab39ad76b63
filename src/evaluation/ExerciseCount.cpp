/*
 * Turns the stored result rows of an exercise into counted rows and then into one sum per shooter
 * and weapon. The rules are read first (passages, their kinds, the link to a foreign exercise),
 * then the shots are grouped by shooter and passage, counted passage by passage and added up.
 * ExerciseCount runs this whole chain in its constructor and afterwards only answers lookups from
 * its lists. Passages are kept ascending by id, and rows by shooter and then row id; the binary
 * searches, the grouping and the merge of foreign shots all rely on that order.
 */
#include "evaluation/ExerciseCount.h"

#include "app/Converters.h"
#include "platform/db/Functions.h"

#include <QStringList>
#include <algorithm>
#include <unordered_map>

namespace evaluation {

namespace {

// Reads the columns by position, so each query that feeds it must select subID, res, detail,
// auswerten_alle and kriterum_Schuss in exactly this order.
PassageRule passageRuleOf(const db::Row& r)
{
    return {int(r.at(0).toInt()), r.at(1).toBool(), r.at(2).toBool(), r.at(3).toBool(), optDouble(r.at(4))};
}

// The counted rows of one passage for one listing of a shooter.
std::vector<CountedShot> countPassage(const ExerciseRules& rules, size_t p, const std::vector<ShotRow>& rows,
                                      const std::vector<ShotRow>& foreign, int zeroWeapon, int auswKat,
                                      bool zeroRowInEmptySwap)
{
    const PassageRule& passage = rules.passages[p];
    // Only the AllRows kind passes the category filter on. BestShots leaves the switch and is
    // settled below: with a shot criterion the best shots count, without one all rows count with
    // filter 0.
    switch (rules.kinds[p]) {
    case PassageKind::Swap:
        return countSwap(rows, foreign, passage, rules.foreignPassage, zeroWeapon, zeroRowInEmptySwap);
    case PassageKind::AllRows:
        return countAllRows(rows, auswKat, zeroWeapon);
    case PassageKind::BestShots:
        break;
    }
    return passage.kriterumSchuss ? countBestShots(rows, shotCount(*passage.kriterumSchuss), zeroWeapon)
                                  : countAllRows(rows, 0, zeroWeapon);
}

} // namespace

bool ExerciseRules::hasSwap() const
{
    return std::find(kinds.begin(), kinds.end(), PassageKind::Swap) != kinds.end();
}

// The order of the steps matters: the link to the foreign exercise must be known before the kinds
// can be worked out, and the foreign passage's id before its rule can be read. Passages come
// sorted by subID, which countRowsOf needs for its binary search.
ExerciseRules readExerciseRules(db::Connection& conn, int uebungID, int progID)
{
    ExerciseRules rules;
    rules.uebungID = uebungID;
    rules.progID = progID;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT subID, res, detail, auswerten_alle, kriterum_Schuss FROM subprogramme"
                            " WHERE progID = ? ORDER BY subID"),
             {progID}))
        rules.passages.push_back(passageRuleOf(r));

    // The foreign exercise is the one that names this exercise; its programme's first passage
    // gives the shots.
    if (const auto link = conn.queryOne(QStringLiteral("SELECT uebungID, fremdprogID FROM uebungen WHERE fremdUebungID = ?"
                                                       " ORDER BY uebungID LIMIT 1"),
                                        {uebungID})) {
        rules.fremdUebungID = int(link->at(0).toInt());
        rules.fremdProgID = link->at(1).isNull() ? -1 : int(link->at(1).toInt());
        const db::Value first = conn.scalar(
            QStringLiteral("SELECT sp.subID FROM uebungen u INNER JOIN programme p ON p.progID = u.progID"
                           " INNER JOIN subprogramme sp ON sp.progID = p.progID WHERE u.uebungID = ?"
                           " ORDER BY sp.subID LIMIT 1"),
            {rules.fremdUebungID});
        rules.fremdSubID = first.isNull() ? -1 : int(first.toInt());
    }
    // Kinds are pushed in passage order, so the same index p finds a passage and its kind in
    // countPassage.
    for (const PassageRule& passage : rules.passages)
        rules.kinds.push_back(passageKind(passage, rules.fremdProgID));
    // If either id is still -1, foreignPassage keeps its default values.
    if (rules.fremdProgID != -1 && rules.fremdSubID != -1)
        if (const auto r = conn.queryOne(
                QStringLiteral("SELECT subID, res, detail, auswerten_alle, kriterum_Schuss FROM subprogramme"
                               " WHERE subID = ?"),
                {rules.fremdSubID}))
            rules.foreignPassage = passageRuleOf(*r);
    return rules;
}

std::optional<ExerciseRules> readExerciseRules(db::Connection& conn, int uebungID)
{
    const std::optional<db::Row> exercise =
        conn.queryOne(QStringLiteral("SELECT progID FROM uebungen WHERE uebungID = ?"), {uebungID});
    if (!exercise)
        return std::nullopt;
    return readExerciseRules(conn, uebungID, int(exercise->at(0).toInt()));
}

// One row with the registered weapon settles it at once. Otherwise the lowest punktID decides,
// whatever the passage: with weapon 5 registered and rows 12 (weapon 7) and 10 (weapon 9), the
// answer is 9. Without rows the registered weapon stays.
int zeroRowWeapon(std::span<const std::vector<ShotRow>> rowsByPassage, int registeredWeapon)
{
    const ShotRow* first = nullptr;
    for (const std::vector<ShotRow>& rows : rowsByPassage)
        for (const ShotRow& r : rows) {
            if (r.gewehrID == registeredWeapon)
                return registeredWeapon;
            if (!first || r.punktID < first->punktID)
                first = &r;
        }
    return first ? first->gewehrID : registeredWeapon;
}

void countShooter(const ExerciseRules& rules, std::span<const std::vector<ShotRow>> own,
                  const std::vector<ShotRow>& foreign, int userID, std::span<const int> registeredWeapons, int auswKat,
                  bool zeroRowInEmptySwap, std::vector<CountedRow>& out)
{
    // Mostly one listing: its weapon kept at hand instead of in a list.
    const int single = registeredWeapons.size() == 1 ? zeroRowWeapon(own, registeredWeapons[0]) : 0;
    // Filled only for two or more listings; while it is empty, the loop below takes the weapon
    // from single.
    std::vector<int> several;
    if (registeredWeapons.size() > 1)
        for (const int registered : registeredWeapons)
            several.push_back(zeroRowWeapon(own, registered));
    // own is indexed by passage without a check, so the caller must hand over one list per
    // passage, an empty one where the shooter has no rows.
    for (size_t p = 0; p < rules.passages.size(); ++p) {
        const int subID = rules.passages[p].subID;
        for (size_t k = 0; k < registeredWeapons.size(); ++k) {
            const int zeroWeapon = several.empty() ? single : several[k];
            for (const CountedShot& c : countPassage(rules, p, own[p], foreign, zeroWeapon, auswKat, zeroRowInEmptySwap))
                out.push_back({subID, userID, c.gewehrID, c.punkte});
        }
    }
}

// Both ways below add a weapon's points in the order of the rows, starting from zero, so they give
// the same sums. Rows sorted by shooter avoid the hash map and the final sort over everything.
std::vector<WeaponResult> sumByShooterAndWeapon(const std::vector<CountedRow>& rows)
{
    std::vector<WeaponResult> out;
    // Counted rows come by shooter: each shooter's few weapons are summed in a short list.
    const bool byShooter = std::is_sorted(rows.begin(), rows.end(),
                                          [](const CountedRow& a, const CountedRow& b) { return a.userID < b.userID; });
    if (byShooter) {
        for (size_t i = 0; i < rows.size();) {
            const int userID = rows[i].userID;
            // Kept as an index, not an iterator, because push_back may move the list. Entries from
            // here on belong to the current shooter, so the search never meets another one's
            // weapons.
            const size_t first = out.size();
            for (; i < rows.size() && rows[i].userID == userID; ++i) {
                auto sum = std::find_if(out.begin() + qsizetype(first), out.end(),
                                        [&](const WeaponResult& s) { return s.gewehrID == rows[i].gewehrID; });
                if (sum == out.end()) {
                    out.push_back({userID, rows[i].gewehrID, 0.0});
                    // push_back may have invalidated the iterator, so it is set again to the new
                    // entry.
                    sum = out.end() - 1;
                }
                sum->resultat += rows[i].punkte;
            }
            // Sorting each shooter's part is enough, as the shooters already come in ascending
            // order. Rows of shooter 3 with weapon 9 (10.0), 4 (9.0) and 9 (8.5) end as weapon 4
            // with 9.0 and weapon 9 with 18.5.
            std::sort(out.begin() + qsizetype(first), out.end(),
                      [](const WeaponResult& a, const WeaponResult& b) { return a.gewehrID < b.gewehrID; });
        }
        // Only the finished sums go through pointSum, not the steps on the way.
        for (WeaponResult& sum : out)
            sum.resultat = db::pointSum(sum.resultat);
        return out;
    }
    std::unordered_map<quint64, double> sums;
    sums.reserve(rows.size() / 4 + 16);
    // The shooter id fills the upper 32 bits of the key and the weapon id the lower. The cast to
    // quint32 keeps a negative weapon id from spreading its sign bits into the shooter's half.
    for (const CountedRow& r : rows)
        sums[(quint64(quint32(r.userID)) << 32) | quint32(r.gewehrID)] += r.punkte;
    out.reserve(sums.size());
    for (const auto& [key, sum] : sums)
        out.push_back({int(qint32(quint32(key >> 32))), int(qint32(quint32(key))), db::pointSum(sum)});
    // A hash map has no fixed order, so the promised order by shooter and weapon is made here.
    std::sort(out.begin(), out.end(), [](const WeaponResult& a, const WeaponResult& b) {
        return std::make_pair(a.userID, a.gewehrID) < std::make_pair(b.userID, b.gewehrID);
    });
    return out;
}

std::vector<CountedRow> countRowsOf(const ExerciseRules& rules, int userID, int registeredWeapon,
                                    std::vector<EnteredRow> own, const std::vector<ShotRow>& foreign, int auswKat)
{
    std::vector<std::vector<ShotRow>> byPassage(rules.passages.size());
    // Rows whose subID is not a passage of the rules are dropped here, so they neither count nor
    // influence the choice of the zero row weapon.
    for (const EnteredRow& r : own) {
        const auto p = std::lower_bound(rules.passages.begin(), rules.passages.end(), r.subID,
                                        [](const PassageRule& a, int subID) { return a.subID < subID; });
        if (p != rules.passages.end() && p->subID == r.subID)
            byPassage[size_t(p - rules.passages.begin())].push_back(r.shot);
    }
    // The single weapon is passed as a span of length one, and an empty swap passage is asked to
    // give its zero row.
    std::vector<CountedRow> out;
    countShooter(rules, byPassage, foreign, userID, std::span<const int>(&registeredWeapon, 1), auswKat, true, out);
    return out;
}

// Does all the reading and counting at once; the lookups never go back to the database. If the
// exercise is unknown or the list of shooters is empty, every list stays empty.
ExerciseCount::ExerciseCount(db::Connection& conn, int uebungID, const std::vector<int>* shooters, int auswKat)
{
    const std::optional<ExerciseRules> rules = readExerciseRules(conn, uebungID);
    if (!rules)
        return;

    // A few shooters are read through the shooters' index, many with the whole exercise.
    std::vector<int> wanted;
    // No list means every shooter, whereas an empty list means none. Sorting and removing
    // duplicates ({7, 3, 7} becomes {3, 7}) makes the size test below honest and allows the binary
    // search in wantedShooter.
    if (shooters) {
        wanted = *shooters;
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        if (wanted.empty())
            return;
    }
    // Up to 32 different shooters are filtered by the SQL itself; a longer list is filtered row by
    // row in memory.
    const bool few = shooters && wanted.size() <= 32;
    QString only;
    db::Params onlyParams;
    // Two shooters give " IN (?,?)". The text and its parameters are used again in each query
    // below that narrows by shooter, so marks and values must stay equal in number.
    if (few) {
        QStringList marks;
        for (const int userID : wanted) {
            marks << QStringLiteral("?");
            onlyParams.emplace_back(userID);
        }
        only = QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // With few shooters the query has already narrowed the rows, so nothing is left to test.
    auto wantedShooter = [&](int userID) {
        return !shooters || few || std::binary_search(wanted.begin(), wanted.end(), userID);
    };
    // The small tables once: the weapons' categories (where weapon and category exist) and the
    // shooters' registered weapons.
    std::unordered_map<int, std::optional<int>> categories;
    for (const db::Row& r : conn.query(QStringLiteral(
             "SELECT g.gewehrID, k.KategorieID FROM gewehr g LEFT JOIN kategorie k ON k.KategorieID = g.kategorieID")))
        categories.emplace(int(r.at(0).toInt()),
                           r.at(1).isNull() ? std::nullopt : std::optional<int>(int(r.at(1).toInt())));
    // Serves also as the test of whether a shooter exists: read() drops rows of a userID that has
    // no entry here.
    std::unordered_map<int, int> registered;
    {
        db::Statement st = conn.prepare(QStringLiteral("SELECT UserID, gewehrID FROM schuetzen")
                                        + (few ? QStringLiteral(" WHERE UserID") + only : QString()));
        st.bindAll(onlyParams);
        while (st.step())
            registered.emplace(int(st.column(0).toInt()), int(st.column(1).toInt()));
    }
    // The rows of shooters who exist, as the ranking reads them (a Null reads as 0), put in shooter
    // and row order here: the exercise's index gives them by passage.
    auto read = [&](int exercise, std::optional<int> passage) {
        // One pass over every row costs less than looking up each of the exercise's rows through its
        // index once they are a good part of them (the span of row ids bounds their number).
        bool scan = false;
        // Only a read of a whole exercise for many shooters can profit from a scan; the other
        // reads narrow further by passage or shooter.
        if (!few && !passage) {
            const qint64 n =
                conn.scalar(QStringLiteral("SELECT Count(*) FROM punkte WHERE uebungID = ?"), {exercise}).toInt();
            const qint64 span = conn.scalar(QStringLiteral("SELECT (SELECT Max(punktID) FROM punkte)"
                                                           " - (SELECT Min(punktID) FROM punkte) + 1"))
                                    .toInt();
            // Row ids may have gaps, so the table holds at most span rows, and n * 4 >= span means
            // at least a quarter of them belong to the exercise. With ids 1 to 1000, 300 rows lead
            // to a scan (1200 >= 1000) and 200 do not (800).
            scan = n > 0 && n * 4 >= span;
        }
        QString sql = QStringLiteral("SELECT punktID, subID, userID, gewehrID, punkte FROM punkte")
            + (scan ? QStringLiteral(" NOT INDEXED") : QString()) + QStringLiteral(" WHERE uebungID = ?");
        // The parameters must be added in the order of their marks in the text: exercise, passage,
        // shooters.
        db::Params params{exercise};
        if (passage) {
            sql += QStringLiteral(" AND subID = ?");
            params.emplace_back(*passage);
        }
        if (few) {
            sql += QStringLiteral(" AND userID") + only;
            params.insert(params.end(), onlyParams.begin(), onlyParams.end());
        }
        db::Statement st = conn.prepare(sql);
        st.bindAll(params);
        std::vector<EnteredRow> rows;
        // A shooter's rows of a passage follow each other, mostly with one weapon.
        int lastUser = 0;
        bool lastWanted = false;
        int lastWeapon = 0;
        std::optional<int> lastCategory;
        bool categoryKnown = false;
        // Takes a stored integer directly and leaves other column types to the general conversion.
        auto whole = [&st](int i) {
            const db::Statement::StoredColumn c = st.stored(i);
            return c.type == db::Statement::ColumnType::Int ? c.whole : st.column(i).toInt();
        };
        while (st.step()) {
            EnteredRow e;
            e.userID = int(whole(2));
            // lastUser starts at 0, which could be a real id, so the test is made afresh until a
            // first row has been kept.
            if (rows.empty() || e.userID != lastUser) {
                lastUser = e.userID;
                lastWanted = registered.count(e.userID) && wantedShooter(e.userID);
            }
            if (!lastWanted)
                continue;
            e.subID = int(whole(1));
            e.shot.punktID = whole(0);
            e.shot.gewehrID = int(whole(3));
            const db::Statement::StoredColumn points = st.stored(4);
            e.shot.punkte = points.type == db::Statement::ColumnType::Double ? points.real
                : points.type == db::Statement::ColumnType::Int             ? double(points.whole)
                                                                             : st.column(4).toDouble();
            // categoryKnown makes sure the first row looks its weapon up even if its id equals the
            // starting value 0.
            if (!categoryKnown || e.shot.gewehrID != lastWeapon) {
                const auto c = categories.find(e.shot.gewehrID);
                lastCategory = c != categories.end() ? c->second : std::nullopt;
                lastWeapon = e.shot.gewehrID;
                categoryKnown = true;
            }
            e.shot.kategorieID = lastCategory;
            rows.push_back(e);
        }
        // Grouping by shooter, the merge with the foreign rows and the order in which points are
        // added all build on this sort.
        std::sort(rows.begin(), rows.end(), [](const EnteredRow& a, const EnteredRow& b) {
            return a.userID != b.userID ? a.userID < b.userID : a.shot.punktID < b.shot.punktID;
        });
        return rows;
    };

    struct Shooter {
        int userID = 0;
        int registered = 0;
        std::vector<EnteredRow> own;
        std::vector<ShotRow> foreign;
    };
    std::vector<Shooter> list;
    for (const EnteredRow& e : read(uebungID, std::nullopt)) {
        // Rows are sorted by shooter, so a changed id starts a new entry. at() finds its key
        // because read() keeps registered shooters only.
        if (list.empty() || list.back().userID != e.userID)
            list.push_back({e.userID, registered.at(e.userID), {}, {}});
        list.back().own.push_back(e);
    }
    if (rules->hasSwap() && rules->fremdSubID != -1 && !list.empty()) {
        // Both lists ascend by shooter, so one index moving forward is enough. With shooters 3 and
        // 7 in the list, foreign rows of 2 and 5 are passed over and those of 3 and 7 attached;
        // foreign rows alone never add a shooter.
        size_t at = 0;
        for (const EnteredRow& e : read(rules->fremdUebungID, rules->fremdSubID)) {
            while (at < list.size() && list[at].userID < e.userID)
                ++at;
            if (at < list.size() && list[at].userID == e.userID)
                list[at].foreign.push_back(e.shot);
        }
    }

    for (Shooter& s : list) {
        for (const EnteredRow& e : s.own) {
            // Taken from the stored rows before counting, so zero rows made by the count do not
            // mark a passage as entered.
            m_entered.push_back({s.userID, e.subID});
            const std::pair<int, int> key{s.userID, e.shot.gewehrID};
            // Only neighbouring rows with the same weapon are merged here. Weapons 4, 9, 4 in rows
            // 10, 11, 12 leave two entries for weapon 4, which the pass after the loop reduces to
            // the one with row 10.
            if (m_first.empty() || m_first.back().first != key)
                m_first.push_back({key, e.shot.punktID});
            else
                m_first.back().second = std::min(m_first.back().second, e.shot.punktID);
        }
        // s.own is moved away here, so the loop over it must come first.
        const std::vector<CountedRow> counted = countRowsOf(*rules, s.userID, s.registered, std::move(s.own), s.foreign, auswKat);
        m_rows.insert(m_rows.end(), counted.begin(), counted.end());
    }
    std::sort(m_entered.begin(), m_entered.end());
    m_entered.erase(std::unique(m_entered.begin(), m_entered.end()), m_entered.end());
    // Pairs sort by key and then by row id, so the first entry of each key holds the least row.
    std::sort(m_first.begin(), m_first.end());
    // One entry per shooter and weapon: the least row of each.
    std::vector<std::pair<std::pair<int, int>, qint64>> first;
    for (const auto& f : m_first)
        if (first.empty() || first.back().first != f.first)
            first.push_back(f);
    m_first.swap(first);
    // The list of shooters ascends, so m_rows does too and the sum takes its quick way for sorted
    // rows.
    m_results = sumByShooterAndWeapon(m_rows);
}

std::span<const WeaponResult> ExerciseCount::resultsOf(int userID) const
{
    // The comparison looks at the shooter only, so the weapon 0 in the search value has no effect.
    // An unknown shooter gives an empty span; the span points into m_results and must not outlive
    // this object.
    const auto [from, to] = std::equal_range(m_results.begin(), m_results.end(), WeaponResult{userID, 0, 0},
                                             [](const WeaponResult& a, const WeaponResult& b) { return a.userID < b.userID; });
    return {from, to};
}

bool ExerciseCount::entered(int userID, int subID) const
{
    return std::binary_search(m_entered.begin(), m_entered.end(), std::make_pair(userID, subID));
}

std::optional<qint64> ExerciseCount::firstRow(int userID, int gewehrID) const
{
    // lower_bound stops at the first key not less than the wanted one, which may be another pair,
    // hence the check for equality.
    const auto it = std::lower_bound(m_first.begin(), m_first.end(), std::make_pair(userID, gewehrID),
                                     [](const auto& a, const std::pair<int, int>& key) { return a.first < key; });
    if (it == m_first.end() || it->first != std::make_pair(userID, gewehrID))
        return std::nullopt;
    return it->second;
}

} // namespace evaluation
