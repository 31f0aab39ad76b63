/*
 * Supplies the values that decide between equal results, for single shooters and for groups.
 * TieBreakValues holds counted shots, weighted results and low shots by shooter; they are handed
 * over by the run or read from the database on first use, and later calls answer from memory. The
 * group functions turn a criterion text into a way of combining members' values, join memberships
 * with those values and return one key for each name asked for. Many reads have a quick way that
 * adds or compares in memory, and they fall back to a database statement when stored types or sums
 * do not allow it.
 */
#include "evaluation/TieBreak.h"

#include "app/Numbers.h"
#include "evaluation/EvaluationRun.h"
#include "evaluation/WeighedWeapons.h"
#include "evaluation/groups/GroupResults.h"
#include "platform/db/Functions.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace evaluation {

// A double counts as whole only when cutting off its fraction changes nothing: 12.0 gives 12,
// while 12.5 gives none. Null and text give none as well.
std::optional<qint64> wholeNumber(const db::Value& v)
{
    if (v.type() == db::Value::Type::Int)
        return v.toInt();
    if (v.type() == db::Value::Type::Double && v.toDouble() == double(qint64(v.toDouble())))
        return qint64(v.toDouble());
    return std::nullopt;
}

// Null and an unusable type both return none, but only the latter clears plain. The flag is never
// set back to true here, so a caller can pass the same one through a whole read and give up as
// soon as it is false.
std::optional<qint64> joinId(const db::Statement::StoredColumn& c, bool& plain)
{
    if (c.type == db::Statement::ColumnType::Int)
        return c.whole;
    if (c.type != db::Statement::ColumnType::Null)
        plain = false;
    return std::nullopt;
}

// The same rule as for a db::Value, applied to the column as stored, without a conversion from
// text.
std::optional<qint64> wholeNumber(const db::Statement::StoredColumn& c)
{
    if (c.type == db::Statement::ColumnType::Int)
        return c.whole;
    if (c.type == db::Statement::ColumnType::Double && c.real == double(qint64(c.real)))
        return qint64(c.real);
    return std::nullopt;
}

namespace {

// Whether the rows of the table that the condition picks are a good part of it. Through an index
// every row is looked up on its own: the table read in its own order is then faster. They are
// counted only as far as the choice needs, against the span of the row ids, which bounds the
// number of rows without counting them all.
bool pickedRowsAreMany(db::Connection& conn, const QString& table, const QString& where, db::Params params)
{
    // Each end found on its own: Max and Min in one query walk the whole table.
    const qint64 rows = conn.scalar(QStringLiteral("SELECT (SELECT Max(rowid) FROM %1) - (SELECT Min(rowid) FROM %1) + 1")
                                        .arg(table))
                            .toInt();
    // The count may stop one row past an eighth of the span. With a span of 800 the limit is 101:
    // 101 rows give 808 > 800 and the answer is yes, while 100 rows give exactly 800 and the
    // answer is no.
    params.emplace_back(rows / 8 + 1);
    const qint64 picked =
        conn.scalar(QStringLiteral("SELECT Count(*) FROM (SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + where
                        + QStringLiteral(" LIMIT ?)"),
                    params)
            .toInt();
    return picked * 8 > rows;
}

// The table's name, read in its own order when the condition picks many of its rows.
QString readOrder(db::Connection& conn, const QString& table, const QString& where, const db::Params& params)
{
    // NOT INDEXED keeps SQLite from using an index on the table. The rows found are the same
    // either way but may arrive in another order, so a caller that depends on the order must ask
    // for it in its statement.
    return pickedRowsAreMany(conn, table, where, params) ? table + QStringLiteral(" NOT INDEXED") : table;
}

} // namespace

TieBreakValues::TieBreakValues(db::Connection& conn, int auswID, int zufall)
    : m_conn(conn)
    , m_auswID(auswID)
    , m_zufall(zufall)
{
}

// Stores all values in one array, grouped by shooter. m_users holds the distinct ids in ascending
// order and m_start the position where each one's values begin: the users 7, 7, 9 give m_users 7,
// 9 and m_start 0, 2, 3. The two lists must have the same length, and whatever was held before is
// replaced.
template <class T>
void TieBreakValues::ByShooter<T>::assign(const std::vector<int>& users, std::vector<T> values)
{
    Q_ASSERT(users.size() == values.size());
    m_users.clear();
    m_start.clear();
    m_byId.clear();
    // Ids already in order let the values be taken over whole; otherwise they are copied one by
    // one through a sorted list of positions.
    if (std::is_sorted(users.begin(), users.end())) {
        m_values = std::move(values);
        for (size_t i = 0; i < users.size(); ++i)
            if (i == 0 || users[i] != users[i - 1]) {
                m_users.push_back(users[i]);
                m_start.push_back(quint32(i));
            }
    } else {
        // Each shooter's values keep the order they came in.
        std::vector<quint32> order(users.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = quint32(i);
        std::stable_sort(order.begin(), order.end(), [&users](quint32 a, quint32 b) { return users[a] < users[b]; });
        m_values.clear();
        m_values.reserve(values.size());
        for (size_t i = 0; i < order.size(); ++i) {
            const int user = users[order[i]];
            if (i == 0 || user != users[order[i - 1]]) {
                m_users.push_back(user);
                m_start.push_back(quint32(i));
            }
            m_values.push_back(values[order[i]]);
        }
    }
    // One closing entry past the last shooter, so that each range ends where the next entry
    // begins, the last shooter's included. With no rows it is the only entry.
    m_start.push_back(quint32(m_values.size()));
    if (m_users.empty())
        return;
    // Reckoned in 64 bits, as the distance between two int ids can exceed an int.
    const qint64 range = qint64(m_users.back()) - m_users.front() + 1;
    // A direct table from id to position pays only while the ids lie close enough together. For
    // 1000 shooters the span may reach 69536 ids; beyond that m_byId stays empty, which tells the
    // lookup to search m_users instead.
    if (range > qint64(m_users.size()) * 4 + 65536)
        return;
    m_first = m_users.front();
    // -1 marks the ids inside the span that belong to no shooter.
    m_byId.assign(size_t(range), -1);
    for (size_t i = 0; i < m_users.size(); ++i)
        m_byId[size_t(m_users[i] - m_first)] = qint32(i);
}

// Finds a shooter through the direct table when there is one, else by binary search in the
// ascending ids. An unknown id gives an empty span. The span owns nothing, so it must not be used
// after the next assign.
template <class T>
std::span<const T> TieBreakValues::ByShooter<T>::of(int userID) const
{
    qint64 at = -1;
    if (!m_byId.empty()) {
        // An id below the first one gives a negative slot, hence the signed 64-bit type and the
        // check on both ends.
        const qint64 slot = qint64(userID) - m_first;
        if (slot >= 0 && slot < qint64(m_byId.size()))
            at = m_byId[size_t(slot)];
    } else {
        const auto it = std::lower_bound(m_users.begin(), m_users.end(), userID);
        if (it != m_users.end() && *it == userID)
            at = it - m_users.begin();
    }
    return at < 0 ? std::span<const T>() : part(size_t(at));
}

// Puts the rows of a run in the place shotsOf would otherwise fill from punkte_rang, so the
// exercise is not read again. A second call for the same exercise replaces the first one's rows,
// and spans taken from them before are no longer valid.
void TieBreakValues::setCounted(int uebungID, const std::vector<CountedRow>& rows)
{
    std::vector<int> users;
    std::vector<Shot> shots;
    users.reserve(rows.size());
    shots.reserve(rows.size());
    for (const CountedRow& r : rows) {
        users.push_back(r.userID);
        shots.push_back({r.subID, r.gewehrID, r.punkte});
    }
    m_counted[uebungID].assign(users, std::move(shots));
}

// Raising the flag keeps GetResultatSortString from reading resultat_auswertung; an empty list
// counts as loaded too.
void TieBreakValues::setWeighted(const std::vector<int>& users, std::vector<double> values)
{
    m_weighted.assign(users, std::move(values));
    m_weightedLoaded = true;
}

// The first question about an exercise reads the shots of all its shooters at once, and later ones
// are answered from m_counted. An exercise without rows is remembered as empty and not read again.
// Rows written to punkte_rang after that read stay unseen until setCounted replaces the entry.
std::span<const TieBreakValues::Shot> TieBreakValues::shotsOf(int userID, int uebungID)
{
    auto exercise = m_counted.find(uebungID);
    if (exercise == m_counted.end()) {
        // The share of rows is measured on zufall alone, although the statement also narrows by
        // exercise.
        const QString table = readOrder(m_conn, QStringLiteral("punkte_rang"), QStringLiteral("zufall = ?"), {m_zufall});
        db::Statement st = m_conn.prepare(QStringLiteral("SELECT userID, subID, gewehrID, punkte FROM ") + table
                                          + QStringLiteral(" WHERE zufall = ? AND uebungID = ? ORDER BY rowid"));
        st.bindAll({m_zufall, uebungID});
        std::vector<int> users;
        std::vector<Shot> shots;
        while (st.step()) {
            users.push_back(int(st.column(0).toInt()));
            shots.push_back({int(st.column(1).toInt()), int(st.column(2).toInt()), st.column(3).toDouble()});
        }
        exercise = m_counted.emplace(uebungID, ShotsByShooter()).first;
        exercise->second.assign(users, std::move(shots));
    }
    return exercise->second.of(userID);
}

// With whole the shots are summed, without it the best single shot is returned. A negative passage
// stands for the whole exercise, and there the sum covers only the weapon with the lowest id:
// shots of 50 and 45 with weapon 2 and 48 with weapon 1 give 48. For a given passage the sum takes
// every weapon. A shooter without matching shots gets 0.
double TieBreakValues::GetResultat(int userID, int uebungID, int passage, bool whole)
{
    const std::span<const Shot> shots = shotsOf(userID, uebungID);
    if (shots.empty())
        return 0;
    if (whole && passage < 0) {
        // The exercise result of the first weapon, as the sums are stored (by weapon id).
        int first = shots.front().gewehrID;
        for (const Shot& s : shots)
            first = std::min(first, s.gewehrID);
        double sum = 0;
        for (const Shot& s : shots)
            if (s.gewehrID == first)
                sum += s.punkte;
        return db::pointSum(sum);
    }
    // Starting with no value rather than 0 lets the first matching shot be taken whatever its
    // size, so a lone negative shot is not replaced by 0.
    std::optional<double> value;
    for (const Shot& s : shots) {
        if (passage >= 0 && s.subID != passage)
            continue;
        if (whole)
            value = value.value_or(0.0) + s.punkte;
        else if (!value || s.punkte > *value)
            value = s.punkte;
    }
    return whole ? db::pointSum(value.value_or(0.0)) : value.value_or(0.0);
}

// Adds to the key it is given instead of starting a new one, so shots of several exercises or
// passages can be gathered in one series; the key itself keeps them best first across the calls.
void TieBreakValues::AppendSchussSort(TextKey& key, int userID, int uebungID, int passage)
{
    for (const Shot& s : shotsOf(userID, uebungID))
        if (passage < 0 || s.subID == passage)
            key.add(s.punkte);
}

// Shots of 95, 100 and 98 give a key whose stored text is 100098095. A shooter without shots gets
// the empty key.
TextKey TieBreakValues::GetSchussSortString(int userID, int uebungID, int passage)
{
    TextKey key(3);
    AppendSchussSort(key, userID, uebungID, passage);
    return key;
}

// The series takes all the weighted results held for the shooter, whichever exercise they belong
// to. The table is read once for all shooters, without its empty results, unless setWeighted has
// already brought the values.
TextKey TieBreakValues::GetResultatSortString(int userID)
{
    if (!m_weightedLoaded) {
        db::Statement st = m_conn.prepare(QStringLiteral(
            "SELECT userID, resultatber FROM resultat_auswertung WHERE resultatber IS NOT NULL ORDER BY rowid"));
        std::vector<int> users;
        std::vector<double> values;
        while (st.step()) {
            users.push_back(int(st.column(0).toInt()));
            values.push_back(st.column(1).toDouble());
        }
        m_weighted.assign(users, std::move(values));
        m_weightedLoaded = true;
    }
    TextKey key(3);
    for (double v : m_weighted.of(userID))
        key.add(v);
    return key;
}

// Sums the held shots of each shooter without touching the database. None is returned when the
// exercise is not held or when one part or sum cannot be shown to be exact; the caller must then
// get the sums another way. A shooter without shots in the passage is left out of the map.
std::optional<std::unordered_map<qint64, std::optional<double>>> TieBreakValues::countedSums(int uebungID,
                                                                                           int passage) const
{
    const auto exercise = m_counted.find(uebungID);
    if (exercise == m_counted.end())
        return std::nullopt;
    std::unordered_map<qint64, std::optional<double>> out;
    const ShotsByShooter& byShooter = exercise->second;
    out.reserve(byShooter.shooters());
    for (size_t i = 0; i < byShooter.shooters(); ++i) {
        const int user = byShooter.user(i);
        std::optional<double> sum;
        double size = 0;
        bool counted = false;
        for (const Shot& s : byShooter.part(i)) {
            if (passage >= 0 && s.subID != passage)
                continue;
            // Set before the check for NaN, so a shooter whose values are all empty still appears,
            // with no sum, just as a grouped Sum in SQL gives him a row holding Null.
            counted = true;
            // A value that is no number is stored empty.
            if (std::isnan(s.punkte))
                continue;
            db::Statement::StoredColumn value;
            value.type = db::Statement::ColumnType::Double;
            value.real = s.punkte;
            const std::optional<double> v = exactSumPart(value);
            if (!v)
                return std::nullopt;
            sum = sum.value_or(0.0) + *v;
            // The magnitudes are added apart from the sum, since positive and negative values
            // could cancel each other and hide a partial sum that went past the limit.
            size += std::abs(*v);
            if (size >= kExactSumLimit)
                return std::nullopt;
        }
        if (counted)
            out.emplace(user, sum ? std::optional(db::pointSum(*sum)) : std::nullopt);
    }
    return out;
}

// The map of an exercise is built on the first question and kept. The merged exercise of the
// profile is looked up once, then the rows are scanned in memory, and only values or ids of other
// types send the work to the sorted statement at the end. Both ways choose the same row for a
// shooter.
const std::unordered_map<int, int>& TieBreakValues::lowShotsOf(int uebungID)
{
    const auto known = m_lowShots.find(uebungID);
    if (known != m_lowShots.end())
        return known->second;
    if (!m_mergedKnown) {
        // Only a profile of exactly one exercise brings its merged exercise's low shots along.
        const std::vector<db::Row> subs = m_conn.query(
            QStringLiteral("SELECT mUebungID FROM subauswertung WHERE auswID = ?"), {m_auswID});
        if (subs.size() == 1 && !subs.front().at(0).isNullOrEmpty() && subs.front().at(0).toInt() != 0)
            m_merged = int(subs.front().at(0).toInt());
        m_mergedKnown = true;
    }
    std::unordered_map<int, int>& out = m_lowShots[uebungID];
    // Of several distinct values the first in exercise and value order counts; empty ones none, nor one
    // under a weapon the ranking cannot weigh.
    // Read without grouping every row in the database when every value is a number.
    {
        struct Low {
            qint64 uebungID;
            double value;
        };
        std::unordered_map<int, Low> first;
        bool numbers = true;
        // Without a merged exercise the same id is bound twice, so one statement serves both
        // cases.
        const db::Params exercises{uebungID, m_merged.value_or(uebungID)};
        const QString table =
            readOrder(m_conn, QStringLiteral("punkte"), QStringLiteral("uebungID = ? OR uebungID = ?"), exercises);
        db::Statement raw = m_conn.prepare(QStringLiteral("SELECT uebungID, userID, tiefschuss FROM ") + table
                                           + QStringLiteral(" WHERE (uebungID = ? OR uebungID = ?) AND tiefschuss IS NOT NULL AND ")
                                           + weighedWeapon(QStringLiteral("gewehrID")));
        raw.bindAll(exercises);
        while (raw.step()) {
            const db::Statement::StoredColumn exercise = raw.stored(0);
            const db::Statement::StoredColumn user = raw.stored(1);
            const db::Statement::StoredColumn low = raw.stored(2);
            if (exercise.type != db::Statement::ColumnType::Int || user.type != db::Statement::ColumnType::Int
                || (low.type != db::Statement::ColumnType::Int && low.type != db::Statement::ColumnType::Double)) {
                // One row that is not numeric discards everything gathered so far; out has not
                // been filled yet, so the statement below starts from an empty map.
                numbers = false;
                break;
            }
            const double value = low.type == db::Statement::ColumnType::Int ? double(low.whole) : low.real;
            CLng(value); // a value out of range fails as it would when read in order
            // Keeps the smallest pair of exercise id and value for each shooter, the exercise
            // first. The rows (5, 40), (5, 38), (3, 60) lead to (5, 38) and then to (3, 60): the
            // lower exercise id wins although its value is larger.
            const auto [at, added] = first.try_emplace(int(user.whole), Low{exercise.whole, value});
            if (!added
                && (exercise.whole < at->second.uebungID
                    || (exercise.whole == at->second.uebungID && value < at->second.value)))
                at->second = {exercise.whole, value};
        }
        if (numbers) {
            for (const auto& [user, low] : first)
                out.emplace(user, CLng(low.value));
            return out;
        }
    }
    db::Statement st = m_conn.prepare(
        QStringLiteral("SELECT userID, tiefschuss FROM punkte WHERE (uebungID = ? OR uebungID = ?) AND tiefschuss IS NOT NULL AND ")
        + weighedWeapon(QStringLiteral("gewehrID"))
        + QStringLiteral(" GROUP BY uebungID, userID, tiefschuss ORDER BY uebungID, userID, tiefschuss"));
    st.bindAll({uebungID, m_merged.value_or(uebungID)});
    // The rows come sorted by exercise and value, and try_emplace ignores later rows of a shooter
    // already entered, so his first one counts.
    while (st.step())
        out.try_emplace(int(st.column(0).toInt()), CLng(st.column(1).toDouble()));
    return out;
}

// The result 0 means either a low shot of 0 or none at all; a caller cannot tell the two apart.
int TieBreakValues::GetTiefschuss(int userID, int uebungID)
{
    const std::unordered_map<int, int>& values = lowShotsOf(uebungID);
    const auto it = values.find(userID);
    return it == values.end() ? 0 : it->second;
}

// ---- Group keys ----------------------------------------------------------------------------

bool GroupNameLess::operator()(const QString& a, const QString& b) const
{
    // Names that compareNoCase finds equal are equivalent here, so an ordered container using this
    // comparison holds one entry for them.
    return db::compareNoCase(a, b) < 0;
}

namespace {

// The value a member brings, read beforehand: by member, or by exercise and member with
// byExercise; a member without one has none.
struct MemberValues {
    // Decides the key used for lookups: when false, the exercise part of memberKey is 0 for
    // everyone. The code filling values must use the same form, or no member is found.
    bool byExercise = false;
    std::unordered_map<quint64, double> values;
};

// Packs both ids into one number, the exercise in the upper 32 bits: exercise 2 and member 5 give
// 8589934597. The conversion to quint32 keeps the sign bits of a negative member id out of the
// exercise half. Ids wider than 32 bits would be cut and could collide.
quint64 memberKey(qint64 uebungID, qint64 userID)
{
    return (quint64(quint32(uebungID)) << 32) | quint32(userID);
}

// A member's value, if he has one.
std::optional<double> valueOf(const GroupMembership& m, const MemberValues& values)
{
    // A field without an exercise cannot have a value that is kept by exercise.
    if (values.byExercise && !m.uebungID)
        return std::nullopt;
    const auto v = values.values.find(memberKey(values.byExercise ? *m.uebungID : 0, m.userID));
    return v == values.values.end() ? std::nullopt : std::optional<double>(v->second);
}

// The values of a statement of rows (userID, wert) by member; an empty value is none.
MemberValues readValues(db::Connection& conn, const QString& sql, const db::Params& params)
{
    MemberValues out;
    db::Statement st = conn.prepare(sql);
    st.bindAll(params);
    while (st.step()) {
        // Rows whose id is not a whole number are passed over. If an id came twice, emplace would
        // keep its first value, so the statement should return one row for each member.
        const std::optional<qint64> user = wholeNumber(st.column(0));
        const db::Value wert = st.column(1);
        if (user && !wert.isNull())
            out.values.emplace(memberKey(0, *user), wert.toDouble());
    }
    return out;
}

// The positions of the names asked for, a name found as the database compares it and as the user
// reads it.
using NameIndex = std::unordered_map<QString, std::vector<size_t>>;
// One name may be asked for several times, in the same or an equivalent spelling. Each key
// therefore lists all its positions, and every one of them receives the full result.
NameIndex indexOf(const std::vector<QString>& names)
{
    NameIndex index;
    for (size_t i = 0; i < names.size(); ++i)
        index[groupNameKey(names[i])].push_back(i);
    return index;
}

// The memberships of the groups that have a name: a group is known by its name here, as the user
// reads it.
const QString kMemberships = QStringLiteral(
    "SELECT NAMETEXT(g.gruppenname), f.uebungid, gd.userid, s.UserID IS NOT NULL, s.mann FROM feld f"
    " INNER JOIN gruppen g ON g.feldid = f.feldID INNER JOIN gruppendefinition gd ON gd.gruppenid = g.gruppenid"
    " LEFT JOIN schuetzen s ON s.UserID = gd.userid WHERE ") + hasGroupNameSql(QStringLiteral("g.gruppenname"))
    + QStringLiteral(" AND gd.userid IS NOT NULL");

// The condition is appended to a WHERE clause that already exists, so it must be empty or begin
// with AND. The order by gruppendefid matches that of joinMemberships, so both ways deliver the
// members in the same sequence.
std::vector<GroupMembership> readMemberships(db::Connection& conn, const QString& where, const db::Params& params)
{
    std::vector<GroupMembership> out;
    db::Statement st = conn.prepare(kMemberships + where + QStringLiteral(" ORDER BY gd.gruppendefid"));
    st.bindAll(params);
    while (st.step()) {
        const db::Value uebungID = st.column(1);
        out.push_back({st.column(0).toString(), uebungID.isNull() ? std::nullopt : std::optional<int>(int(uebungID.toInt())),
                       int(st.column(2).toInt()), st.column(3).toBool(), st.column(4).toBool()});
    }
    return out;
}

// Every membership, each table read once in its own order and joined here: the database's join
// looks every member's group, field and shooter up row by row. None when an id is stored as
// anything but a whole number.
std::optional<std::vector<GroupMembership>> joinMemberships(db::Connection& conn)
{
    // Shared by all id checks below: a single id of another type ends the join in memory, and the
    // caller turns to the database's own comparison of ids.
    bool plain = true;
    // A field without an exercise is entered with an empty value, which keeps it distinct from a
    // field that does not exist.
    std::unordered_map<qint64, std::optional<int>> exerciseOf;
    {
        db::Statement st = conn.prepare(QStringLiteral("SELECT feldID, uebungid FROM feld"));
        while (st.step()) {
            const db::Value uebungID = st.column(1);
            exerciseOf.emplace(st.stored(0).whole,
                               uebungID.isNull() ? std::nullopt : std::optional<int>(int(uebungID.toInt())));
        }
    }
    struct Group {
        QString name;
        std::optional<int> uebungID;
    };
    std::unordered_map<qint64, Group> groups;
    {
        db::Statement st = conn.prepare(
            QStringLiteral("SELECT gruppenid, feldid, gruppenname FROM gruppen WHERE ")
            + hasGroupNameSql(QStringLiteral("gruppenname")));
        while (st.step()) {
            const std::optional<qint64> feld = joinId(st.stored(1), plain);
            if (!plain)
                return std::nullopt;
            // A group whose field is Null or unknown is dropped, as the inner join of the
            // statement would do.
            const auto field = feld ? exerciseOf.find(*feld) : exerciseOf.end();
            if (field != exerciseOf.end())
                groups.emplace(st.stored(0).whole, Group{groupName(st.column(2)), field->second});
        }
    }
    // Holds every shooter, so that being found here also answers whether the member exists.
    std::unordered_map<qint64, bool> mannOf;
    {
        db::Statement st = conn.prepare(QStringLiteral("SELECT UserID, mann FROM schuetzen"));
        while (st.step())
            mannOf.emplace(st.stored(0).whole, st.column(1).toBool());
    }
    std::vector<GroupMembership> out;
    db::Statement st = conn.prepare(QStringLiteral("SELECT gruppenid, userid FROM gruppendefinition ORDER BY gruppendefid"));
    while (st.step()) {
        const std::optional<qint64> group = joinId(st.stored(0), plain);
        const std::optional<qint64> user = joinId(st.stored(1), plain);
        if (!plain)
            return std::nullopt;
        if (!group || !user)
            continue;
        const auto g = groups.find(*group);
        if (g == groups.end())
            continue;
        const auto shooter = mannOf.find(*user);
        // A member missing from schuetzen is kept with shooter false, like a row of the left join;
        // forEachMember passes over him later.
        out.push_back({g->second.name, g->second.uebungID, int(*user), shooter != mannOf.end(),
                       shooter != mannOf.end() && shooter->second});
    }
    return out;
}

// The memberships the keys of those names read: those given, or read here (a single name's
// alone).
std::vector<GroupMembership> ownMemberships(db::Connection& conn, const std::vector<QString>& names,
                                            const std::vector<GroupMembership>* given)
{
    // The empty list is never read in this case: the callers choose the given memberships
    // themselves, which saves a copy.
    if (given)
        return {};
    // For a single name the condition goes into the statement, since building the maps of the full
    // join would read every group and shooter for one group.
    if (names.size() == 1)
        return readMemberships(conn, QStringLiteral(" AND ") + groupNameSql(QStringLiteral("g.gruppenname"))
                                         + QStringLiteral(" = ?"),
                               {groupName(names.front())});
    return readGroupMemberships(conn);
}

// The sum of each member's counted shots in the exercise or passage; none without a counted shot.
// Added up here when the sums are exact: grouping the rows in the database sorts them all.
MemberValues tieMemberSums(db::Connection& conn, int uebungID, int passage, const RunRows* run)
{
    // Both the addition in memory and the grouped statement use this same condition, so they cover
    // the same rows whichever one supplies the sums.
    QString where = QStringLiteral(" FROM punkte_rang WHERE uebungID = ?");
    db::Params params{uebungID};
    if (passage >= 0) {
        where += QStringLiteral(" AND subID = ?");
        params.emplace_back(passage);
    }
    // The run that wrote punkte_rang may still hold the exercise's rows.
    std::optional<std::unordered_map<qint64, std::optional<double>>> sums;
    // The sources are tried from cheapest to dearest: the shots the run still holds, then the rows
    // added up here, and last the grouping in the database. Each of the first two answers only
    // when its sums are exact.
    if (run && run->tieBreak)
        sums = run->tieBreak->countedSums(uebungID, passage);
    if (!sums)
        sums = exactSums(conn, QStringLiteral("SELECT userID, punkte") + where, params);
    if (sums) {
        MemberValues out;
        out.values.reserve(sums->size());
        // A member whose sum is empty gets no entry. A series then skips him, whereas an entry of
        // 0 would add an element to it.
        for (const auto& [user, sum] : *sums)
            if (sum)
                out.values.emplace(memberKey(0, user), *sum);
        return out;
    }
    return readValues(conn,
                      QStringLiteral("SELECT userID, POINTSUM(Sum(punkte)) AS wert") + where
                          + QStringLiteral(" GROUP BY userID"),
                      params);
}

// How a group key combines its members' values.
enum class Walk { None, Series, Largest, Women, Men, Total };

using WalkTable = std::pair<const char16_t*, Walk>[5];
// The texts are matched character by character against the criterion passed in, and
// groupCriterionTexts lists them from these same tables. A changed text would no longer match
// criteria stored in the old wording.
const WalkTable kResultWalks = {{u"Meilleurs résultats individuels", Walk::Series},
                                {u"Meilleur résultat individuel", Walk::Largest},
                                {u"Meilleur résultat individuel féminin", Walk::Women},
                                {u"Meilleur résultat individuel masculin", Walk::Men},
                                {u"Meilleur résultat de groupe", Walk::Total}};
const WalkTable kLowShotWalks = {{u"Meilleur coup de bas", Walk::Largest},
                                 {u"Meilleurs coups de bas", Walk::Series},
                                 {u"Meilleur coup de bas de tireur féminin", Walk::Women},
                                 {u"Meilleur coup de bas de tireur masculin", Walk::Men},
                                 {u"Somme de tous les meilleurs coups de bas", Walk::Total}};
// GetGruppenSortKeys addresses these by position, so their order is fixed: the first reads the
// results of groups, the second those of their members.
const char16_t* const kGroupTextCriteria[] = {u"Meilleurs résultats de groupe",
                                              u"Meilleurs résultats individuels de Evaluation"};

// The comparison is exact, case included. An unknown criterion is no error but gives None, and the
// keys then stay as they started.
Walk walkOf(const QString& criterion, const WalkTable& table)
{
    for (const auto& [text, walk] : table)
        if (criterion == QStringView(text))
            return walk;
    return Walk::None;
}

// Calls visit(position, value) for each member of a group of those names (in the fields of the
// structure exercise when one is given) and each position of his group's name, in the order of
// the memberships. The members come group by group: a name is looked up again only when it
// changes.
template <class Visit>
void forEachMember(const std::vector<QString>& names, const std::vector<GroupMembership>& memberships,
                   std::optional<int> strukturUebungID, const MemberValues& values, Visit&& visit)
{
    // The names asked for are indexed once and the memberships walked once, so the cost does not
    // multiply with the number of groups.
    const NameIndex index = indexOf(names);
    const QString* lastName = nullptr;
    NameIndex::const_iterator at = index.end();
    for (const GroupMembership& m : memberships) {
        // When a structure exercise is given, a field without one never matches it, because an
        // empty optional is unequal to any value.
        if (!m.shooter || (strukturUebungID && m.uebungID != strukturUebungID))
            continue;
        // Names that were not found are remembered too, as the end of the index, so further
        // members of an unwanted group cost no lookup. The pointer stays good because the
        // memberships do not change during the walk.
        if (!lastName || *lastName != m.gruppenname) {
            at = index.find(db::noCaseKey(m.gruppenname));
            lastName = &m.gruppenname;
        }
        if (at == index.end())
            continue;
        const std::optional<double> value = valueOf(m, values);
        for (size_t i : at->second)
            visit(i, m, value);
    }
}

// Walks the members as the criterion asks: a series of elements, the largest value (it starts at
// 0 and takes only larger values, empty ones skipped) or the total (an empty value counts 0).
std::vector<GroupKey> walkMembers(db::Connection& conn, const std::vector<QString>& names, int strukturUebungID,
                                  Walk walk, GroupKey key, const MemberValues& values,
                                  const std::vector<GroupMembership>* given)
{
    // Tells which part of the key holds the result: the series in text or the single number.
    // Members with 88, no value and 92 give the elements 92, 88 as Series, 92 as Largest and 180
    // as Total.
    key.isText = walk == Walk::Series;
    // Each key starts as a copy of the one passed in, so a prefix set by the caller is kept even
    // for a group without members.
    std::vector<GroupKey> keys(names.size(), key);
    if (walk == Walk::None || names.empty())
        return keys;
    const std::vector<GroupMembership> own = ownMemberships(conn, names, given);
    forEachMember(names, given ? *given : own, strukturUebungID, values,
                  [&](size_t i, const GroupMembership& m, const std::optional<double>& value) {
                      // Only the mann mark is consulted, so every member without it counts for the
                      // women's criterion. Members passed over here do not reach the comparison
                      // with the largest value.
                      if ((walk == Walk::Women && m.mann) || (walk == Walk::Men && !m.mann))
                          return;
                      GroupKey& k = keys[i];
                      if (walk == Walk::Series) {
                          if (value)
                              k.text.add(*value);
                      } else if (walk == Walk::Total) {
                          k.number += value.value_or(0.0);
                      } else if (value && *value > k.number) {
                          k.number = *value;
                      }
                  });
    // pointSum is applied once to the finished total and not after each member, so intermediate
    // sums are carried on unaltered.
    if (walk == Walk::Total)
        for (GroupKey& k : keys)
            k.number = db::pointSum(k.number);
    return keys;
}

} // namespace

std::vector<GroupMembership> readGroupMemberships(db::Connection& conn)
{
    // The join in memory comes first; when it meets an id of another type, the statement without
    // further condition yields the same kind of list.
    if (std::optional<std::vector<GroupMembership>> joined = joinMemberships(conn))
        return std::move(*joined);
    return readMemberships(conn, QString(), {});
}

// The statement must return the id in its first column and the value in its second, in any row
// order. One id or value that does not fit gives up the whole result, since a partial map could
// not be told from a complete one.
std::optional<std::unordered_map<qint64, std::optional<double>>> exactSums(db::Connection& conn, const QString& sql,
                                                                           const db::Params& params)
{
    struct Sum {
        std::optional<double> value;
        double size = 0;
    };
    std::unordered_map<qint64, Sum> sums;
    db::Statement st = conn.prepare(sql);
    st.bindAll(params);
    // An id's rows mostly come one after the other: its sum is looked up again only when the id
    // changes.
    Sum* last = nullptr;
    qint64 lastId = 0;
    while (st.step()) {
        const db::Statement::StoredColumn id = st.stored(0);
        const db::Statement::StoredColumn value = st.stored(1);
        if (id.type == db::Statement::ColumnType::Null)
            continue;
        // An id must also fit 32 bits, because the callers' keys keep no more of it.
        if (id.type != db::Statement::ColumnType::Int || id.whole != qint64(qint32(id.whole)))
            return std::nullopt;
        if (!last || id.whole != lastId) {
            // Pointers to elements of an unordered_map stay valid when others are inserted, so
            // last may be kept across rows. The entry is made before the value is checked, which
            // leaves an id with only empty values in the result without a sum.
            last = &sums[id.whole];
            lastId = id.whole;
        }
        Sum& sum = *last;
        if (value.type == db::Statement::ColumnType::Null)
            continue;
        const std::optional<double> v = exactSumPart(value);
        if (!v)
            return std::nullopt;
        sum.value = sum.value.value_or(0.0) + *v;
        sum.size += std::abs(*v);
        if (sum.size >= kExactSumLimit)
            return std::nullopt;
    }
    std::unordered_map<qint64, std::optional<double>> out;
    out.reserve(sums.size());
    for (const auto& [id, sum] : sums)
        out.emplace(id, sum.value ? std::optional(db::pointSum(*sum.value)) : std::nullopt);
    return out;
}

// Accepts only multiples of 1/1024: 95.5 times 1024 is 97792 and passes, 95.1 times 1024 has a
// fraction and gives none. Such numbers add without rounding in a double as long as the magnitudes
// stay small enough, which the callers check against kExactSumLimit, so the order of the rows
// cannot change the sum.
std::optional<double> exactSumPart(const db::Statement::StoredColumn& value)
{
    double v = 0;
    if (value.type == db::Statement::ColumnType::Int)
        v = double(value.whole);
    else if (value.type == db::Statement::ColumnType::Double)
        v = value.real;
    else
        return std::nullopt;
    const double scaled = v * 1024.0;
    if (!std::isfinite(scaled) || scaled != std::floor(scaled))
        return std::nullopt;
    return v;
}

// Offers each result row to take, from the run's memory when it holds them and otherwise from the
// table in row order. A return of false ends the walk. The last argument is null for rows from
// memory; for rows from the table it is the statement, through which take can convert a value of
// another type.
void eachWeightedResult(db::Connection& conn, const RunRows* run, const WeightedResultTake& take)
{
    if (run && run->results) {
        // The ids of these rows are always whole numbers, so their type is set once and only the
        // numbers change from row to row.
        db::Statement::StoredColumn uebungID, userID;
        uebungID.type = userID.type = db::Statement::ColumnType::Int;
        for (const ResultRow& r : *run->results) {
            uebungID.whole = r.uebungID;
            userID.whole = r.userID;
            // Bound as it is written: a value that is no number is stored empty.
            db::Statement::StoredColumn value;
            if (r.resultatber && !std::isnan(*r.resultatber)) {
                value.type = db::Statement::ColumnType::Double;
                value.real = *r.resultatber;
            }
            if (!take(uebungID, userID, value, nullptr))
                return;
        }
        return;
    }
    db::Statement st =
        conn.prepare(QStringLiteral("SELECT uebungID, userID, resultatber FROM resultat_auswertung ORDER BY rowid"));
    while (st.step())
        if (!take(st.stored(0), st.stored(1), st.stored(2), &st))
            return;
}

// Returns one key for each name, in the order given. The two text criteria are handled first and
// use neither passage nor structure exercise; the others are looked up in kResultWalks and combine
// the members' sums from punkte_rang.
std::vector<GroupKey> GetGruppenSortKeys(db::Connection& conn, const std::vector<QString>& gruppennamen, int uebungID,
                                         int passage, const QString& criterion, int strukturUebungID,
                                         const std::vector<GroupMembership>* memberships, const RunRows* run)
{
    GroupKey start;
    if (criterion == QStringView(kGroupTextCriteria[0])) {
        start.isText = true;
        std::vector<GroupKey> keys(gruppennamen.size(), start);
        if (gruppennamen.empty())
            return keys;
        // A group can have several rows in gruppen_ausgewertet, and each result becomes an element
        // of its series. Rows are matched by groupNameKey, the same key the index was built with.
        const NameIndex index = indexOf(gruppennamen);
        QString sql = QStringLiteral("SELECT gruppenname, resultatber FROM gruppen_ausgewertet WHERE resultatber IS NOT NULL");
        db::Params params;
        // A single name is filtered in the statement; for several, the table is read once and the
        // index sorts out the rows.
        if (gruppennamen.size() == 1) {
            sql += QStringLiteral(" AND ") + groupNameSql(QStringLiteral("gruppenname")) + QStringLiteral(" = ?");
            params.emplace_back(groupName(gruppennamen.front()));
        }
        db::Statement st = conn.prepare(sql);
        st.bindAll(params);
        while (st.step()) {
            const auto at = index.find(groupNameKey(st.column(0).toString()));
            if (at != index.end())
                for (size_t i : at->second)
                    keys[i].text.add(st.column(1).toDouble());
        }
        return keys;
    }
    if (criterion == QStringView(kGroupTextCriteria[1])) {
        // The weighted result of the member's first row in the exercise of his field.
        // Read in row order, the first row of each exercise and member kept: grouping every row of
        // the run in the database costs far more.
        MemberValues first{true, {}};
        {
            // Remembers each exercise and member met, including those whose first result is empty.
            // If the first row is empty and the second holds 88, the member still has no value;
            // checking the values map alone would let the 88 in.
            std::unordered_set<quint64> seen;
            eachWeightedResult(conn, run,
                               [&](const db::Statement::StoredColumn& uebungID, const db::Statement::StoredColumn& userID,
                                   const db::Statement::StoredColumn& wert, const db::Statement* row) {
                                   if (uebungID.type != db::Statement::ColumnType::Int
                                       || userID.type != db::Statement::ColumnType::Int)
                                       return true;
                                   const quint64 key = memberKey(uebungID.whole, userID.whole);
                                   if (!seen.insert(key).second)
                                       return true;
                                   if (wert.type == db::Statement::ColumnType::Int)
                                       first.values.emplace(key, double(wert.whole));
                                   else if (wert.type == db::Statement::ColumnType::Double)
                                       first.values.emplace(key, wert.real);
                                   else if (wert.type != db::Statement::ColumnType::Null && row)
                                       first.values.emplace(key, row->column(2).toDouble());
                                   return true;
                               });
        }
        start.isText = true;
        std::vector<GroupKey> keys(gruppennamen.size(), start);
        if (gruppennamen.empty())
            return keys;
        const std::vector<GroupMembership> own = ownMemberships(conn, gruppennamen, memberships);
        // No structure exercise is passed, so members from the fields of every exercise take part,
        // each with the result from his own field's exercise.
        forEachMember(gruppennamen, memberships ? *memberships : own, std::nullopt, first,
                      [&keys](size_t i, const GroupMembership&, const std::optional<double>& value) {
                          if (value)
                              keys[i].text.add(*value);
                      });
        return keys;
    }
    const Walk walk = walkOf(criterion, kResultWalks);
    // The member sums are read only when a known criterion and at least one name need them;
    // otherwise the keys come back as they started.
    if (walk == Walk::None || gruppennamen.empty())
        return walkMembers(conn, gruppennamen, strukturUebungID, walk, start, {}, memberships);
    return walkMembers(conn, gruppennamen, strukturUebungID, walk, start, tieMemberSums(conn, uebungID, passage, run),
                       memberships);
}

// Each member brings his least low shot in the exercise, and the criterion then combines these.
// With low shots of 80 and 90 for one member and 85 for another, the values are 80 and 85, so the
// largest is 85 and the total 165.
std::vector<GroupKey> GetGruppenTiefschussKeys(db::Connection& conn, const std::vector<QString>& gruppennamen,
                                               int uebungID, const QString& criterion, int strukturUebungID,
                                               const std::vector<GroupMembership>* memberships, const RunRows* run)
{
    const Walk walk = walkOf(criterion, kLowShotWalks);
    GroupKey start;
    // The prefix stands in front of every series, so 92 and 88 are stored as 0092088. A group
    // without low shots has the text 0 and is therefore not an empty key.
    start.text = TextKey(3, QStringLiteral("0"));
    // A member's low shot: the first of his distinct values; a member without one adds nothing.
    MemberValues lowShots;
    // The least values the run kept when it read the exercise's rows ahead.
    const std::unordered_map<qint64, double>* held = nullptr;
    // Values held by the run replace the read of punkte, but only if they cover this very
    // exercise.
    if (run && run->leastLowShots)
        if (const auto at = run->leastLowShots->find(uebungID); at != run->leastLowShots->end())
            held = &at->second;
    if (walk != Walk::None && !gruppennamen.empty() && held) {
        lowShots.values.reserve(held->size());
        for (const auto& [user, least] : *held)
            lowShots.values.emplace(memberKey(0, user), least);
    } else if (walk != Walk::None && !gruppennamen.empty()) {
        // The smallest of each member's values, read without grouping every row of the exercise
        // in the database; a value that is no number leaves the comparison to the database.
        const QString table = readOrder(conn, QStringLiteral("punkte"), QStringLiteral("uebungID = ?"), {uebungID});
        db::Statement st = conn.prepare(QStringLiteral("SELECT userID, tiefschuss FROM ") + table
                                        + QStringLiteral(" WHERE uebungID = ? AND tiefschuss IS NOT NULL"));
        st.bindAll({uebungID});
        bool numbers = true;
        std::unordered_map<quint64, double> least;
        // A shooter's rows come one after the other: his value is looked up again only when the
        // shooter changes.
        double* last = nullptr;
        qint64 lastUser = 0;
        while (numbers && st.step()) {
            const db::Statement::StoredColumn user = st.stored(0);
            const db::Statement::StoredColumn low = st.stored(1);
            if (user.type != db::Statement::ColumnType::Int
                || (low.type != db::Statement::ColumnType::Int && low.type != db::Statement::ColumnType::Double)) {
                numbers = false;
                break;
            }
            const double value = low.type == db::Statement::ColumnType::Int ? double(low.whole) : low.real;
            if (!last || user.whole != lastUser) {
                // If a shooter's rows are not adjacent, try_emplace returns his earlier entry and
                // the comparison below continues with it: 90 for him, 85 for another, then 80 for
                // him again leaves 80.
                const auto [at, added] = least.try_emplace(memberKey(0, user.whole), value);
                last = &at->second;
                lastUser = user.whole;
                if (added)
                    continue;
            }
            if (value < *last)
                *last = value;
        }
        // After an early break the values gathered are incomplete and are thrown away as a whole;
        // the grouped statement then reads the exercise anew.
        if (numbers)
            lowShots.values = std::move(least);
        else
            lowShots = readValues(conn,
                                  QStringLiteral("SELECT userID, Min(tiefschuss) AS wert FROM punkte"
                                                 " WHERE uebungID = ? AND tiefschuss IS NOT NULL GROUP BY userID"),
                                  {uebungID});
    }
    return walkMembers(conn, gruppennamen, strukturUebungID, walk, start, lowShots, memberships);
}

// Suited to a single question: no memberships and no run are passed, so everything is read from
// the database. For many groups the plural form spares repeating those reads. front() is valid
// because one name always gives one key.
GroupKey GetGruppenSortKey(db::Connection& conn, const QString& gruppenname, int uebungID, int passage,
                           const QString& criterion, int strukturUebungID)
{
    return GetGruppenSortKeys(conn, {gruppenname}, uebungID, passage, criterion, strukturUebungID).front();
}

// The same shortcut for low shots, with the same cost on each call.
GroupKey GetGruppenTiefschussKey(db::Connection& conn, const QString& gruppenname, int uebungID,
                                 const QString& criterion, int strukturUebungID)
{
    return GetGruppenTiefschussKeys(conn, {gruppenname}, uebungID, criterion, strukturUebungID).front();
}

// The order is fixed: the two text criteria, then the result criteria, then those for low shots,
// each as its table lists them. Building the list from the tables used for matching keeps the two
// in step.
QStringList groupCriterionTexts()
{
    QStringList out;
    for (const char16_t* t : kGroupTextCriteria)
        out << QString::fromUtf16(t);
    for (const WalkTable* table : {&kResultWalks, &kLowShotWalks})
        for (const auto& [text, walk] : *table)
            out << QString::fromUtf16(text);
    return out;
}

} // namespace evaluation
