#include "evaluation/EvaluationRun.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/FieldShooting.h"
#include "app/Numbers.h"
#include "evaluation/AwardLimitTable.h"
#include "evaluation/BulkInsert.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/Room.h"
#include "evaluation/Weighting.h"
#include "platform/db/Functions.h"
#include "platform/ui/UiServices.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <mutex>
#include <span>

namespace evaluation {

namespace {

std::optional<QString> optText(const db::Value& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    return v.toString();
}

int toInt(const db::Value& v)
{
    return v.type() == db::Value::Type::Double ? CLng(v.toDouble()) : int(v.toInt());
}

// The run's result rows and their sub-profiles by shooter, each shooter's in the order they were
// added. Ordered by counting while the ids lie close together: a hash of small lists, one for
// each of a festival's shooters, cost more than the totals themselves.
class RowsByShooter {
public:
    struct Entry {
        int userID;
        quint32 row;
        quint32 sub;
    };
    void add(int userID, size_t row, size_t sub) { m_entries.push_back({userID, quint32(row), quint32(sub)}); }
    void finish()
    {
        if (m_entries.empty())
            return;
        const auto [low, high] = std::minmax_element(m_entries.begin(), m_entries.end(),
                                                     [](const Entry& a, const Entry& b) { return a.userID < b.userID; });
        const qint64 range = qint64(high->userID) - low->userID + 1;
        if (range > qint64(m_entries.size()) * 4 + 65536) {
            std::stable_sort(m_entries.begin(), m_entries.end(),
                             [](const Entry& a, const Entry& b) { return a.userID < b.userID; });
            return;
        }
        m_first = low->userID;
        m_start.assign(size_t(range) + 1, 0);
        for (const Entry& e : m_entries)
            ++m_start[size_t(e.userID - m_first) + 1];
        for (size_t i = 1; i < m_start.size(); ++i)
            m_start[i] += m_start[i - 1];
        std::vector<quint32> next(m_start.begin(), m_start.end() - 1);
        std::vector<Entry> ordered(m_entries.size());
        for (const Entry& e : m_entries)
            ordered[next[size_t(e.userID - m_first)]++] = e;
        m_entries.swap(ordered);
    }
    std::span<const Entry> of(int userID) const
    {
        if (m_start.empty()) {
            const auto [from, to] = std::equal_range(m_entries.begin(), m_entries.end(), Entry{userID, 0, 0},
                                                     [](const Entry& a, const Entry& b) { return a.userID < b.userID; });
            return {from, to};
        }
        const qint64 at = qint64(userID) - m_first;
        if (at < 0 || at + 1 >= qint64(m_start.size()))
            return {};
        return {m_entries.data() + m_start[size_t(at)], m_entries.data() + m_start[size_t(at) + 1]};
    }

private:
    std::vector<Entry> m_entries;
    std::vector<quint32> m_start; // by userID - m_first, when ordered by counting
    int m_first = 0;
};

// The rowid of a table's last row; 0 when it is empty.
qint64 lastRowid(db::Connection& conn, const char* table)
{
    return conn.scalar(QStringLiteral("SELECT Max(rowid) FROM ") + QLatin1String(table)).toInt();
}

// Clears the running flag however the run ends.
struct RunningGuard {
    RunningGuard() { gEvaluationRunning = true; }
    ~RunningGuard() { gEvaluationRunning = false; }
};

} // namespace

EvaluationRun::EvaluationRun(db::Connection& conn, AuswertungContext& ctx, RunHost& host)
    : m_conn(conn)
    , m_ctx(ctx)
    , m_host(host)
{
}

void EvaluationRun::protocol(const QString& line)
{
    m_host.addProtocolLine(line);
    ui::runEvents();
}

bool EvaluationRun::run(int auswID, int reportArgument, bool grouped)
{
    if (gEvaluationRunning) {
        ui::Ui().msgBox(QStringLiteral("Une évaluation est déjà en cours!"), ui::Icon::Information);
        return false;
    }
    m_host.showEvaluationPage();
    if (m_host.profileNodeCount() == 0) {
        ui::Ui().beep();
        ui::Ui().msgBox(QStringLiteral("Pas de profil d'évaluation disponible!"), ui::Icon::Information,
                        ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
        return false;
    }
    RunningGuard guard;
    m_host.setHourglass();
    ui::Ui().processEvents();

    exchangeKeptRoom(false);
    struct KeepRoom {
        EvaluationRun& run;
        ~KeepRoom() { run.exchangeKeptRoom(true); }
    } keepRoom{*this};
    QString failure;
    try {
        // Nobody works at this station while the run holds the write lock, but to cancel it.
        const ui::LockedRun locked(kRunningText);
        // Another station's lock is waited for with the run's window up and its Cancel heard.
        db::Transaction tx(m_conn, ui::runEvents);
        // The run reads and rewrites several times what one cache holds once the database passes
        // some 60 MB (40,000 shooters or so).
        m_conn.widenCacheForTransaction();
        stages(auswID, reportArgument, grouped);
        ui::runEvents();
        tx.commit();
        return true;
    } catch (const ui::RunCancelled&) {
        // Told by whoever started the run, once its own transaction has rolled back too.
        throw;
    } catch (const EvaluationError& e) {
        failure = e.message();
    } catch (const db::DbError& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    ui::Ui().msgBox(QStringLiteral("L'évaluation n'a pas pu être effectuée, les tableaux restent inchangés: ")
                        + failure,
                    ui::Icon::Critical);
    return false;
}

void EvaluationRun::stages(int auswID, int reportArgument, bool grouped)
{
    m_auswID = auswID;
    m_grouped = grouped;
    m_results.clear();
    m_ranking.clear();
    m_mergedExercises.clear();
    m_namedUnweighed.clear();
    m_shotAtStart.clear();
    m_shotAtStartLoaded = false;
    m_divisorReported = false;
    m_shootersValid = false;
    m_runShooters.clear();
    m_wishes.clear();
    m_rule.reset();
    m_tieBreak.reset();
    m_priorityExercises.clear();
    m_loaded.clear();
    m_leastLowShots.clear();
    m_oldwertFree.clear();
    m_stageCounts.clear();
    for (std::vector<TextKey>& keys : m_textKeys)
        keys.clear();

    // Shot flags: exactly the shooters with a result in an exercise of the profile. Only the
    // flags that change are written: a run of the same profile again rewrites no shooter.
    // The weapons and categories first: the rows read ahead carry their weapon's category.
    loadMasterData();
    m_preloadUses.clear();
    m_shot.clear();
    // The shooters with a row come from the rows read ahead or else from the exercises' index.
    // Only the group ranking over several programmes takes the low shots from the run.
    m_keepLowShots = reportArgument == 4;
    if (!(preloadExercises() || shotFromIndex()) || !markShotFromLoaded()) {
        const QString shot = QStringLiteral("EXISTS (SELECT 1 FROM punkte p WHERE p.userID = schuetzen.UserID"
                                            " AND p.uebungID IN (SELECT uebungID FROM subauswertung WHERE auswID = ?))");
        m_conn.execute(QStringLiteral("UPDATE schuetzen SET geschossen = 0 WHERE geschossen <> 0 AND NOT ") + shot,
                       {auswID});
        m_conn.execute(QStringLiteral("UPDATE schuetzen SET geschossen = -1 WHERE geschossen IS NOT -1 AND ") + shot,
                       {auswID});
    }
    m_shot.clear();

    runZufall = RunKeyCurrent;

    m_conn.clearWorkTables({"punkte_ausgewertet", "punkte_rang", "rangierung", "resultat_auswertung", "resultat_rang"});
    // The rows an earlier run held are gone from the table with its own.
    if (m_heldCounts)
        m_heldCounts->m_exercises.clear();

    m_host.clearProtocol();
    ui::runEvents();
    CheckAlterskategorie(m_conn, m_host);
    CheckSektion(m_conn, m_host);

    fillContext(reportArgument);
    m_subProfiles = loadSubProfiles();

    // The ranking rule is known before the exercises are counted, so that the rows of the
    // exercises it counts again are read once.
    m_rule = readRankingRule(m_conn, m_auswID);
    if (m_rule)
        for (const RankingPriority& p : m_rule->priorities)
            if (p.exercise)
                m_priorityExercises.insert(*p.exercise);

    // A ranking rule reads the counted rows of its exercises back from the table.
    m_holdCounts = m_heldCounts && m_priorityExercises.empty();
    for (const SubProfile& sp : m_subProfiles) {
        exerciseStage(sp);
        ui::runEvents();
    }

    if (m_ctx.auswReport == 1 && m_ctx.auswKat != 0)
        weaponCategoryPass();

    priorityExercises();
    const std::set<int> withoutResult = shootersWithoutResult();
    totalsStage(withoutResult);
    leaveOutNoResults(withoutResult);
    ui::runEvents();
    denseNumbersStage();
    ranksStage();
    ui::runEvents();
    if (m_ctx.auswReport == 0 || m_ctx.auswReport == 4)
        groupFieldFilter();
    if (m_ctx.auswKehren)
        reversal();
    writeResults();
}

void EvaluationRun::exchangeKeptRoom(bool keep)
{
    KeptRoom& kept = gKeptRoom;
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (!keep) {
        if (kept.rows.capacity() > m_spareRows.capacity())
            m_spareRows = std::exchange(kept.rows, {});
        if (kept.counted.capacity() > m_spareCounted.capacity())
            m_spareCounted = std::exchange(kept.counted, {});
        return;
    }
    for (auto& [uebungID, loaded] : m_loaded)
        spareRows(loaded);
    for (auto& [uebungID, stage] : m_stageCounts)
        spareCounted(stage.rows);
    if (m_spareRows.capacity() > kept.rows.capacity()) {
        m_spareRows.clear();
        kept.rows.swap(m_spareRows);
    }
    if (m_spareCounted.capacity() > kept.counted.capacity()) {
        m_spareCounted.clear();
        kept.counted.swap(m_spareCounted);
    }
    m_spareRows = {};
    m_spareCounted = {};
}

void EvaluationRun::spareRows(LoadedRows& loaded)
{
    if (loaded.rows.capacity() > m_spareRows.capacity()) {
        loaded.rows.clear();
        m_spareRows.swap(loaded.rows);
    }
}

void EvaluationRun::spareCounted(std::vector<CountedRow>& rows)
{
    if (rows.capacity() > m_spareCounted.capacity()) {
        rows.clear();
        m_spareCounted.swap(rows);
    }
}

// ---- Reading ahead ---------------------------------------------------------------------------

bool EvaluationRun::preloadExercises()
{
    // The profile's exercises and how many sub-profiles count each.
    std::vector<int> exercises;
    std::unordered_map<int, int> uses;
    for (const db::Row& r : m_conn.query(QStringLiteral("SELECT uebungID FROM subauswertung WHERE auswID = ?"),
                                         {m_auswID})) {
        if (r.at(0).type() != db::Value::Type::Int)
            return false;
        const int uebungID = int(r.at(0).toInt());
        if (uses[uebungID]++ == 0)
            exercises.push_back(uebungID);
    }
    if (exercises.empty())
        return false;
    // Shots read ahead for the runs of the caller; the least low shots are read by each run.
    SharedShots* const shared = m_sharedShots && !m_sharedShots->m_off && !m_keepLowShots ? m_sharedShots : nullptr;
    // Each exercise is counted once: the count decides the pass and then gives its rows their room.
    std::unordered_map<int, qint64> ownCounts;
    std::unordered_map<int, qint64>& counted = shared ? shared->m_counts : ownCounts;
    auto countOf = [&](int uebungID) {
        if (const auto known = counted.find(uebungID); known != counted.end())
            return known->second;
        const qint64 n =
            m_conn.scalar(QStringLiteral("SELECT Count(*) FROM punkte WHERE uebungID = ?"), {uebungID}).toInt();
        counted.emplace(uebungID, n);
        return n;
    };
    std::vector<qint64> counts;
    qint64 total = 0;
    for (int uebungID : exercises) {
        counts.push_back(countOf(uebungID));
        total += counts.back();
    }
    // One pass over every row costs less than looking up each row of the exercises through their
    // index once they hold a good part of the rows (the span of row ids bounds their number).
    qint64 span = 0;
    if (shared && shared->m_span) {
        span = *shared->m_span;
    } else {
        span = m_conn
                   .scalar(QStringLiteral("SELECT (SELECT Max(punktID) FROM punkte)"
                                          " - (SELECT Min(punktID) FROM punkte) + 1"))
                   .toInt();
        if (shared)
            shared->m_span = span;
    }
    // The runs still to read each of this run's exercises after it.
    std::vector<int> later(exercises.size(), 0);
    if (shared)
        for (size_t i = 0; i < exercises.size(); ++i)
            if (const auto e = shared->m_expected.find(exercises[i]); e != shared->m_expected.end() && e->second > 0)
                later[i] = --e->second;
    if (total == 0 || total * 4 < span) {
        if (shared)
            for (size_t i = 0; i < exercises.size(); ++i)
                if (later[i] == 0)
                    shared->m_kept.erase(exercises[i]);
        return false;
    }

    // The exercises read in the pass: this run's own that are not kept, and with them those that
    // runs to come expect and are not kept (the pass reads every row anyway).
    std::vector<int> scan;
    for (int uebungID : exercises)
        if (!shared || !shared->m_kept.count(uebungID))
            scan.push_back(uebungID);
    const size_t own = scan.size();
    if (shared && own > 0)
        for (const auto& [uebungID, runs] : shared->m_expected)
            if (runs > 0 && !shared->m_kept.count(uebungID) && std::find(scan.begin(), scan.end(), uebungID) == scan.end())
                scan.push_back(uebungID);

    std::vector<std::vector<LoadedShot>> rows(scan.size());
    std::vector<ShooterWishes> wishes(scan.size());
    // The least low shots come along for the group ranking after the run, which would read every
    // row again for them.
    std::vector<std::unordered_map<qint64, double>> lowShots(scan.size());
    std::vector<bool> lowShotsPlain(scan.size(), true);
    std::vector<bool> oldwert(scan.size(), false);
    // Per exercise read: whether every row names its shooter by a whole number, and the span of
    // those shooters (none while last is below first).
    std::vector<bool> wholeShooters(scan.size(), true);
    std::vector<int> firstUser(scan.size(), 0);
    std::vector<int> lastUser(scan.size(), -1);
    if (!scan.empty()) {
        double* lowShot = nullptr;
        size_t lowShotAt = 0;
        qint64 lowShotUser = 0;
        std::vector<qint64> scanCounts;
        for (int uebungID : scan)
            scanCounts.push_back(countOf(uebungID));
        // The largest exercise's rows go into the spare room.
        const size_t largest = size_t(std::max_element(scanCounts.begin(), scanCounts.end()) - scanCounts.begin());
        rows[largest] = std::move(m_spareRows);
        rows[largest].clear();
        for (size_t i = 0; i < scan.size(); ++i)
            reserveRoom(rows[i], size_t(scanCounts[i]));
        QString marks;
        db::Params params;
        for (int uebungID : scan) {
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            params.emplace_back(uebungID);
        }
        // In row order: each page of the shots is read once, whatever the passages and shooters.
        db::Statement st = m_conn.prepare(
            QStringLiteral("SELECT punktID, subID, userID, gewehrID, punkte, beide, kranz, karte, aFigur, uebungID, oldwert")
            + (m_keepLowShots ? QStringLiteral(", tiefschuss") : QString())
            + QStringLiteral(" FROM punkte NOT INDEXED WHERE uebungID IN (") + marks + QLatin1Char(')'));
        st.bindAll(params);
        size_t at = 0;
        while (st.step()) {
            const db::Statement::StoredColumn exercise = st.stored(9);
            const db::Statement::StoredColumn user = st.stored(2);
            if (exercise.type == db::Statement::ColumnType::Int && scan[at] != exercise.whole)
                at = size_t(std::find(scan.begin(), scan.end(), exercise.whole) - scan.begin());
            if (exercise.type != db::Statement::ColumnType::Int || at == scan.size()) {
                if (!shared)
                    return false;
                // Which exercise the row belongs to is not plain: every run reads its own.
                shared->m_off = true;
                shared->m_kept.clear();
                return preloadExercises();
            }
            LoadedShot l;
            WishKey w;
            readShot(st, l, w);
            rows[at].push_back(l);
            wishes[at].add(l.userID, w);
            if (st.stored(10).type != db::Statement::ColumnType::Null)
                oldwert[at] = true;
            const db::Statement::StoredColumn low = m_keepLowShots ? st.stored(11) : db::Statement::StoredColumn();
            if (low.type == db::Statement::ColumnType::Int || low.type == db::Statement::ColumnType::Double) {
                const double value = low.type == db::Statement::ColumnType::Int ? double(low.whole) : low.real;
                if (user.type != db::Statement::ColumnType::Int) {
                    lowShotsPlain[at] = false;
                } else if (lowShot && lowShotAt == at && lowShotUser == user.whole) {
                    // A shooter's rows mostly come one after the other.
                    *lowShot = std::min(*lowShot, value);
                } else {
                    const auto [least, added] = lowShots[at].try_emplace(user.whole, value);
                    if (!added)
                        least->second = std::min(least->second, value);
                    lowShot = &least->second;
                    lowShotAt = at;
                    lowShotUser = user.whole;
                }
            } else if (low.type != db::Statement::ColumnType::Null) {
                lowShotsPlain[at] = false;
            }
            if (user.type != db::Statement::ColumnType::Int) {
                wholeShooters[at] = false;
            } else if (lastUser[at] < firstUser[at]) {
                firstUser[at] = lastUser[at] = l.userID;
            } else {
                firstUser[at] = std::min(firstUser[at], l.userID);
                lastUser[at] = std::max(lastUser[at], l.userID);
            }
        }
    }

    // This run's rows, from the pass or kept from an earlier one; kept for the runs to come that
    // read them too, which this run then reads where they are kept.
    bool allWhole = true;
    int first = 0;
    int last = -1;
    for (size_t i = 0; i < exercises.size(); ++i) {
        const int uebungID = exercises[i];
        const size_t j = size_t(std::find(scan.begin(), scan.begin() + qsizetype(own), uebungID) - scan.begin());
        SharedShots::Kept read;
        SharedShots::Kept* from = &read;
        if (j < own) {
            read = {std::move(rows[j]), std::move(wishes[j]), wholeShooters[j], firstUser[j], lastUser[j]};
            if (later[i] > 0)
                from = &(shared->m_kept[uebungID] = std::move(read));
        } else {
            from = &shared->m_kept.at(uebungID);
        }
        LoadedRows& loaded = m_loaded[uebungID];
        if (later[i] > 0) {
            loaded.kept = &from->rows;
            m_wishes[uebungID] = from->wishes;
        } else {
            loaded.rows = std::move(from->rows);
            m_wishes[uebungID] = std::move(from->wishes);
        }
        orderShots(loaded);
        if (m_keepLowShots && j < own && lowShotsPlain[j])
            m_leastLowShots[uebungID] = std::move(lowShots[j]);
        if (j < own && !oldwert[j])
            m_oldwertFree.insert(uebungID);
        allWhole = allWhole && from->wholeShooters;
        if (from->lastUser >= from->firstUser) {
            if (last < first) {
                first = from->firstUser;
                last = from->lastUser;
            } else {
                first = std::min(first, from->firstUser);
                last = std::max(last, from->lastUser);
            }
        }
        if (j >= own && later[i] == 0)
            shared->m_kept.erase(uebungID);
    }
    for (size_t j = own; j < scan.size(); ++j)
        shared->m_kept[scan[j]] = {std::move(rows[j]), std::move(wishes[j]), wholeShooters[j], firstUser[j], lastUser[j]};
    m_preloadUses = std::move(uses);

    // The shooters with a row, when every row names one by a whole number.
    if (allWhole && last >= first && qint64(last) - first < (qint64(1) << 26)) {
        m_shotFirst = first;
        m_shot.assign(size_t(last - first) + 1, false);
        for (const auto& [uebungID, loaded] : m_loaded)
            for (const LoadedShot& l : loaded.all())
                m_shot[size_t(l.userID - first)] = true;
    }
    return true;
}

bool EvaluationRun::shotFromIndex()
{
    // The exercises' index holds the shooter of every row: no row itself is read.
    db::Statement st = m_conn.prepare(QStringLiteral(
        "SELECT userID FROM punkte WHERE uebungID IN (SELECT uebungID FROM subauswertung WHERE auswID = ?)"));
    st.bindAll({m_auswID});
    std::vector<int> users;
    int firstUser = 0;
    int lastUser = -1;
    while (st.step()) {
        const db::Statement::StoredColumn user = st.stored(0);
        if (user.type != db::Statement::ColumnType::Int || user.whole < INT_MIN || user.whole > INT_MAX)
            return false;
        const int userID = int(user.whole);
        // The rows of one shooter lie together in the index: each is kept once a run.
        if (!users.empty() && users.back() == userID)
            continue;
        users.push_back(userID);
        if (lastUser < firstUser) {
            firstUser = lastUser = userID;
        } else {
            firstUser = std::min(firstUser, userID);
            lastUser = std::max(lastUser, userID);
        }
    }
    if (lastUser < firstUser || qint64(lastUser) - firstUser >= (qint64(1) << 26))
        return false;
    m_shotFirst = firstUser;
    m_shot.assign(size_t(lastUser - firstUser) + 1, false);
    for (const int userID : users)
        m_shot[size_t(userID - firstUser)] = true;
    return true;
}

bool EvaluationRun::markShotFromLoaded()
{
    if (m_shot.empty())
        return false;
    // The flags that change, in the table's order: each is written through its row id, which
    // costs less than testing every shooter's rows in the database even when all change.
    std::vector<std::pair<qint64, qint64>> changes; // shooter, flag
    db::Statement st = m_conn.prepare(QStringLiteral("SELECT UserID, geschossen FROM schuetzen"));
    while (st.step()) {
        const qint64 userID = st.stored(0).whole;
        const db::Statement::StoredColumn flag = st.stored(1);
        if (flag.type != db::Statement::ColumnType::Int)
            return false;
        const qint64 bit = userID - m_shotFirst;
        const bool has = bit >= 0 && bit < qint64(m_shot.size()) && m_shot[size_t(bit)];
        if (!has && flag.whole != 0)
            changes.push_back({userID, 0});
        else if (has && flag.whole != -1)
            changes.push_back({userID, -1});
    }
    db::Statement update = m_conn.prepare(QStringLiteral("UPDATE schuetzen SET geschossen = ? WHERE UserID = ?"));
    for (const auto& [userID, flag] : changes) {
        update.rewind();
        update.bindInt(1, flag);
        update.bindInt(2, userID);
        update.step();
    }
    return true;
}

void EvaluationRun::orderShots(LoadedRows& loaded)
{
    const std::vector<LoadedShot>& rows = loaded.all();
    loaded.order.clear();
    if (rows.empty() || std::is_sorted(rows.begin(), rows.end(), shotBefore))
        return;
    // The rows come in row order: one stable count by passage and shooter orders them, by
    // position (the rows themselves stay where they are: moving them costs more).
    std::vector<int> passages;
    int firstUser = rows.front().userID;
    int lastUser = firstUser;
    for (const LoadedShot& l : rows) {
        if (std::find(passages.begin(), passages.end(), l.subID) == passages.end()) {
            passages.push_back(l.subID);
            if (passages.size() > 64)
                break;
        }
        firstUser = std::min(firstUser, l.userID);
        lastUser = std::max(lastUser, l.userID);
    }
    const qint64 range = qint64(lastUser) - firstUser + 1;
    const qint64 buckets = qint64(passages.size()) * range;
    if (passages.size() > 64 || buckets > qint64(rows.size()) * 4 + 65536 || rows.size() > 0xffffffffu) {
        // Rows kept for other runs are sorted in a copy of the run's own.
        if (loaded.kept) {
            reserveRoom(loaded.rows, rows.size());
            loaded.rows.assign(rows.begin(), rows.end());
            loaded.kept = nullptr;
        }
        std::sort(loaded.rows.begin(), loaded.rows.end(), shotBefore);
        return;
    }
    std::sort(passages.begin(), passages.end());
    std::vector<quint32> start(size_t(buckets) + 1, 0);
    const auto bucket = [&](const LoadedShot& l) {
        const size_t passage = size_t(std::lower_bound(passages.begin(), passages.end(), l.subID) - passages.begin());
        return size_t(passage * size_t(range) + size_t(l.userID - firstUser));
    };
    for (const LoadedShot& l : rows)
        ++start[bucket(l) + 1];
    for (size_t b = 1; b < start.size(); ++b)
        start[b] += start[b - 1];
    reserveRoom(loaded.order, rows.size());
    loaded.order.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        loaded.order[start[bucket(rows[i])]++] = quint32(i);
}

// ---- Context -------------------------------------------------------------------------------

void EvaluationRun::fillContext(int reportArgument)
{
    const auto row = m_conn.queryOne(
        QStringLiteral("SELECT auswID, stellen, description, schuetzen, streich, pro, kehren, nullwert, sektionID,"
                       " divisor, kat, statistik, detail, report, styp, splatzausw, kanton, amt, abbrechen, bezirk,"
                       " alterID, showsum, alteridUnd, weiblich, maennlich FROM auswertung WHERE auswID = ?"),
        {m_auswID});
    if (!row)
        throw EvaluationError(QStringLiteral("le profil d'évaluation n'existe plus."));
    const db::Row& r = *row;
    AuswertungContext& c = m_ctx;
    c.auswDescription = r[u"description"].toString();
    c.auswSektion = sectionFilterFor(reportArgument, r[u"sektionID"], c.auswSektion);
    c.auswNullwert = r[u"nullwert"].toBool();
    c.auswReport = toInt(r[u"report"]);
    c.auswAbbrechen = toInt(r[u"abbrechen"]);
    c.sFormat = formatForDecimals(toInt(r[u"stellen"]));
    c.auswStreich = toInt(r[u"streich"]);
    c.auswSchuetzen = r[u"schuetzen"].toString();
    c.auswPro = toInt(r[u"pro"]);
    c.auswKehren = r[u"kehren"].toBool();
    c.auswDivisor = toInt(r[u"divisor"]);
    c.auswKat = toInt(r[u"kat"]);
    c.auswStyp = r[u"styp"].toString();
    c.auswUebungID = 0;
    c.auswStatistik = r[u"statistik"].toBool();
    c.auswDetail = r[u"detail"].toBool();
    c.auswSplatz = r[u"splatzausw"].toString();
    c.auswKanton = r[u"kanton"].toString();
    c.auswAmt = r[u"amt"].toString();
    c.auswBezirk = r[u"bezirk"].toString();
    c.auswAlterID = toInt(r[u"alterID"]);
    c.auswAlterIDund = toInt(r[u"alteridUnd"]);
    c.auswShowsum = r[u"showsum"].toBool();
    c.auswWeiblich = r[u"weiblich"].toBool();
    c.auswMaennlich = r[u"maennlich"].toBool();
    c.fieldShooting = fieldshooting::isFile(m_conn);
    c.auswAnzahlUebungen = toInt(m_conn.scalar(
        QStringLiteral("SELECT Count(uebungID) FROM subauswertung WHERE auswID = ?"), {m_auswID}));

    // One sum group per distinct namesumme of the profile (an empty name is a group of its own).
    m_summenGruppen.clear();
    for (const db::Row& g : m_conn.query(QStringLiteral("SELECT namesumme FROM subauswertung WHERE auswID = ?"
                                                        " GROUP BY namesumme ORDER BY namesumme"),
                                         {m_auswID}))
        m_summenGruppen.push_back({optText(g.at(0)), 0, 0});
    c.auswDivisorWert = divisorValueFor(c.auswDivisor, c.auswAnzahlUebungen, c.auswStreich,
                                        int(m_summenGruppen.size()), c.auswDivisorWert);
}

void EvaluationRun::loadMasterData()
{
    m_weapons.clear();
    for (const db::Row& r : m_conn.query(QStringLiteral("SELECT gewehrID, faktor, kategorieID FROM gewehr")))
        m_weapons[int(r.at(0).toInt())] = {optDouble(r.at(1)),
                                           r.at(2).isNull() ? std::nullopt : std::optional<int>(int(r.at(2).toInt())),
                                           std::nullopt};
    m_categories.clear();
    for (const db::Row& r : m_conn.query(QStringLiteral("SELECT KategorieID, kategorie FROM kategorie")))
        m_categories[int(r.at(0).toInt())] = r.at(1).toString();
    // Each shot read looks up its weapon's category: once for the weapon here.
    for (auto& [gewehrID, weapon] : m_weapons)
        if (weapon.kategorieID && m_categories.count(*weapon.kategorieID))
            weapon.category = weapon.kategorieID;
    m_agePflicht.clear();
    for (const db::Row& r : m_conn.query(QStringLiteral("SELECT alterID, pflicht FROM altersstufen")))
        m_agePflicht[int(r.at(0).toInt())] = r.at(1).toBool();
    m_shooters.clear();
    db::Statement st =
        m_conn.prepare(QStringLiteral("SELECT UserID, namen, vorname, alterskatid, typ, sektionID FROM schuetzen"));
    while (st.step())
        m_shooters[int(st.column(0).toInt())] = {st.column(1).toString(), st.column(2).toString(),
                                                 int(st.column(3).toInt()), st.column(4).toString(),
                                                 int(st.column(5).toInt())};
}

std::vector<SubProfile> EvaluationRun::loadSubProfiles()
{
    std::vector<SubProfile> out;
    for (const db::Row& r : m_conn.query(
             QStringLiteral("SELECT * FROM subauswertung WHERE auswID = ? ORDER BY subID"), {m_auswID})) {
        SubProfile s;
        s.subID = int(r[u"subID"].toInt());
        s.uebungID = int(r[u"uebungID"].toInt());
        s.hoch = r[u"hoch"].toBool();
        s.punkte = optDouble(r[u"punkte"]);
        s.gewehr = r[u"gewehr"].toBool();
        s.auswsektion = r[u"auswsektion"].toBool();
        s.auswkranz = r[u"auswkranz"].toBool();
        s.effektiv = r[u"effektiv"].toBool();
        s.gemeldet = r[u"gemeldet"].toBool();
        s.flagSport = r[u"flagSport"].toBool();
        s.flagOrdonanz = r[u"flagOrdonanz"].toBool();
        s.sumFlag = r[u"sumFlag"].toBool();
        s.divmin = r[u"divmin"].toBool();
        s.divNull = r[u"divNull"].toBool();
        s.setkranz = r[u"setkranz"].toBool();
        s.sk = r[u"sk"].toBool();
        s.auswSekundar = r[u"auswSekundar"].toBool();
        s.nokill = r[u"nokill"].toBool();
        s.namesumme = optText(r[u"namesumme"]);
        s.feldid = int(r[u"feldID"].toInt());
        s.faktorid = int(r[u"faktorID"].toInt());
        s.mUebungID = int(r[u"mUebungID"].toInt());
        out.push_back(s);
    }
    return out;
}

EvaluationRun::Exercise EvaluationRun::loadExercise(int uebungID)
{
    const auto row = m_conn.queryOne(
        QStringLiteral("SELECT u.uebungID, u.progID, u.description, p.description AS programm"
                       " FROM uebungen u LEFT JOIN programme p ON p.progID = u.progID WHERE u.uebungID = ?"),
        {uebungID});
    if (!row)
        throw EvaluationError(QStringLiteral("l'exercice %1 du profil d'évaluation n'existe plus.").arg(uebungID));
    return {uebungID, int(row->at(1).toInt()), row->at(2).toString(), row->at(3).toString()};
}

void EvaluationRun::markShootingPlaces(const SubProfile& sp)
{
    if (m_ctx.auswSplatz.isEmpty() || m_ctx.auswSplatz == kAllPlaces)
        return;
    m_shootersValid = false;
    m_conn.execute(QStringLiteral("UPDATE schuetzen SET gruppenEt = ' '"));
    // A shooter with several rows takes the place of his last one.
    const QString copy = QStringLiteral(
        "UPDATE schuetzen SET gruppenEt = (SELECT p.splatz FROM punkte p WHERE p.userID = schuetzen.UserID"
        " AND p.uebungID = ?1 ORDER BY p.punktID DESC LIMIT 1)"
        " WHERE UserID IN (SELECT userID FROM punkte WHERE uebungID = ?1)");
    m_conn.execute(copy, {m_ctx.auswUebungID});
    if (sp.mUebungID > 0)
        m_conn.execute(copy, {sp.mUebungID});
}

const std::vector<RunShooter>& EvaluationRun::runShooters()
{
    // The list changes only with the marks it tests (shot flags, shooting places); between those
    // it is read once.
    if (!m_shootersValid) {
        // The run marked exactly the shooters with a row in its exercises (and a merge only
        // shooters with a row in the merged one).
        m_runShooters = loadShooters(m_conn, GetSchuetzenFilter(m_conn, m_ctx, true));
        m_shootersValid = true;
        ++m_shooterList;
    }
    return m_runShooters;
}

// ---- Counted shots -------------------------------------------------------------------------

std::optional<int> EvaluationRun::categoryOf(int gewehrID) const
{
    const auto w = m_weapons.find(gewehrID);
    return w == m_weapons.end() ? std::nullopt : w->second.category;
}

void EvaluationRun::readShot(const db::Statement& st, LoadedShot& l, WishKey& w) const
{
    // The columns are whole numbers and the points a number (or Null, read as 0), as a Value
    // would give them.
    auto whole = [&st](int i) {
        const db::Statement::StoredColumn c = st.stored(i);
        return c.type == db::Statement::ColumnType::Int ? c.whole : st.column(i).toInt();
    };
    auto number = [&st](int i) {
        const db::Statement::StoredColumn c = st.stored(i);
        return c.type == db::Statement::ColumnType::Double ? c.real : st.column(i).toDouble();
    };
    l.shot.punktID = whole(0);
    l.subID = int(whole(1));
    l.userID = int(whole(2));
    l.shot.gewehrID = int(whole(3));
    l.shot.punkte = number(4);
    l.shot.kategorieID = categoryOf(l.shot.gewehrID);
    w = {int(whole(5)), int(whole(6)), int(whole(7)), int(whole(8))};
}

void EvaluationRun::ShooterWishes::add(int userID, const WishKey& w)
{
    if (m_byId.empty() && m_others.empty())
        m_first = userID;
    const qint64 at = qint64(userID) - m_first;
    // The room by id grows while it stays within a few slots for each shooter held.
    if (at >= qint64(m_byId.size()) && at < qint64(m_held) * 4 + 65536)
        m_byId.resize(size_t(at) + 1);
    if (at >= 0 && at < qint64(m_byId.size())) {
        Slot& s = m_byId[size_t(at)];
        if (!s.held) {
            s = {w, true};
            ++m_held;
        } else if (w < s.key) {
            s.key = w;
        }
        return;
    }
    auto [it, added] = m_others.try_emplace(userID, w);
    if (!added && w < it->second)
        it->second = w;
}

const EvaluationRun::WishKey* EvaluationRun::ShooterWishes::find(int userID) const
{
    // A shooter met beyond the room by id before it grew to him may be held in both.
    const WishKey* least = nullptr;
    const qint64 at = qint64(userID) - m_first;
    if (at >= 0 && at < qint64(m_byId.size()) && m_byId[size_t(at)].held)
        least = &m_byId[size_t(at)].key;
    if (!m_others.empty())
        if (const auto it = m_others.find(userID); it != m_others.end() && (!least || it->second < *least))
            least = &it->second;
    return least;
}

bool EvaluationRun::shotBefore(const LoadedShot& a, const LoadedShot& b)
{
    if (a.subID != b.subID)
        return a.subID < b.subID;
    if (a.userID != b.userID)
        return a.userID < b.userID;
    return a.shot.punktID < b.shot.punktID;
}

void EvaluationRun::sortShots(std::vector<LoadedShot>& rows)
{
    // The database sorts a Null passage or shooter before every number, where it reads as 0.
    if (!std::is_sorted(rows.begin(), rows.end(), shotBefore))
        std::sort(rows.begin(), rows.end(), shotBefore);
}

std::vector<CountedRow> EvaluationRun::countExercise(int uebungID, const std::vector<RunShooter>& shooters,
                                                     int auswKat, bool zeroRowInEmptySwap)
{
    return count(uebungID, shooters, auswKat, zeroRowInEmptySwap, false, nullptr);
}

std::vector<CountedRow> EvaluationRun::count(int uebungID, const std::vector<RunShooter>& shooters, int auswKat,
                                             bool zeroRowInEmptySwap, bool checksOnly, bool* swapFree,
                                             std::set<Sheet>* unweighed)
{
    const Exercise ex = loadExercise(uebungID);
    const ExerciseRules rules = readExerciseRules(m_conn, uebungID, ex.progID);
    m_ctx.auswFremdUebungID = rules.fremdUebungID;
    m_ctx.auswFremdProgID = rules.fremdProgID;
    m_ctx.auswFremdSubID = rules.fremdSubID;

    using Loaded = LoadedShot;
    // The stand-sheet wishes come with the rows: the first of each shooter's distinct
    // combinations in ascending order (as a grouped read returns them).
    ShooterWishes wishes;
    auto load = [this, &wishes](int exercise, std::optional<int> onlyPassage) {
        // The room of the last exercise's rows is used again: fresh memory costs more than its
        // rows.
        std::vector<Loaded> rows = onlyPassage ? std::vector<Loaded>() : std::move(m_spareRows);
        rows.clear();
        // Room for every row of the exercise (counted on its index): a vector that grows while
        // it is read moves its rows again and again and touches twice the memory.
        if (!onlyPassage)
            reserveRoom(rows, size_t(m_conn.scalar(QStringLiteral("SELECT Count(*) FROM punkte WHERE uebungID = ?"),
                                                   {exercise})
                                         .toInt()));
        // In the order of the exercise's index, so the rows need no sorting here.
        QString sql = QStringLiteral("SELECT punktID, subID, userID, gewehrID, punkte, beide, kranz, karte, aFigur"
                                     " FROM punkte WHERE uebungID = ?");
        db::Params params{exercise};
        if (onlyPassage) {
            sql += QStringLiteral(" AND subID = ?");
            params.emplace_back(*onlyPassage);
        }
        sql += QStringLiteral(" ORDER BY subID, userID, punktID");
        db::Statement st = m_conn.prepare(sql);
        st.bindAll(params);
        while (st.step()) {
            Loaded l;
            WishKey w;
            readShot(st, l, w);
            rows.push_back(l);
            if (!onlyPassage)
                wishes.add(l.userID, w);
        }
        sortShots(rows);
        return rows;
    };
    // The rows of one passage and shooter: a contiguous range of the sorted rows. The shooters
    // come in ascending id, so each passage's cursor only moves forward. Filled into a buffer
    // that keeps its room from shooter to shooter.
    struct Cursor {
        const LoadedRows* rows = nullptr;
        size_t at = 0;
    };
    auto rowsOf = [](Cursor& c, int subID, int userID, std::vector<ShotRow>& out) -> const std::vector<ShotRow>& {
        const LoadedRows& rows = *c.rows;
        const size_t n = rows.size();
        const auto before = [&rows, subID, userID](size_t i) {
            const Loaded& l = rows.at(i);
            return std::make_pair(l.subID, l.userID) < std::make_pair(subID, userID);
        };
        if (c.at < n && before(c.at)) {
            // A far jump (the first shooter of a passage) searches, a near one steps.
            if (c.at + 8 < n && before(c.at + 8)) {
                size_t low = c.at + 9;
                size_t high = n;
                while (low < high) {
                    const size_t mid = low + (high - low) / 2;
                    if (before(mid))
                        low = mid + 1;
                    else
                        high = mid;
                }
                c.at = low;
            }
            while (c.at < n && before(c.at))
                ++c.at;
        }
        out.clear();
        for (size_t i = c.at; i < n && rows.at(i).subID == subID && rows.at(i).userID == userID; ++i)
            out.push_back(rows.at(i).shot);
        return out;
    };

    // Each passage's checks first, in passage order.
    for (size_t p = 0; p < rules.passages.size(); ++p)
        if (rules.kinds[p] == PassageKind::BestShots && !rules.passages[p].kriterumSchuss)
            protocol(QStringLiteral("Passe %1 du document %2 sans nombre de coups à évaluer: tous les coups comptent.")
                         .arg(rules.passages[p].subID)
                         .arg(ex.programme));

    if (swapFree)
        *swapFree = !rules.hasSwap();
    if (checksOnly)
        return {};

    // An exercise the ranking rule counts again keeps its rows (and its wishes stay as read).
    LoadedRows read;
    const auto kept = m_loaded.find(uebungID);
    if (kept == m_loaded.end()) {
        read.rows = load(uebungID, std::nullopt);
        m_wishes[uebungID] = std::move(wishes);
    }
    const LoadedRows& own = kept != m_loaded.end() ? kept->second
        : m_priorityExercises.count(uebungID)                ? m_loaded.emplace(uebungID, std::move(read)).first->second
                                                             : read;
    LoadedRows foreign;
    const bool swapping = rules.hasSwap() && rules.fremdSubID != -1;
    if (swapping)
        foreign.rows = load(rules.fremdUebungID, rules.fremdSubID);

    // The rows in the order they are written: by shooter id, each shooter's passages in order
    // (a shooter listed twice: each passage of every listing before the next passage).
    // Sorted on copies of the ids and weapons: the shooters themselves lie in name order, and
    // reaching each through its pointer at every comparison costs more than the sort.
    struct ById {
        int userID;
        int gewehrID;
    };
    std::vector<ById> byId;
    byId.reserve(shooters.size());
    for (const RunShooter& s : shooters)
        byId.push_back({s.userID, s.gewehrID});
    std::stable_sort(byId.begin(), byId.end(), [](const ById& a, const ById& b) { return a.userID < b.userID; });

    if (unweighed) {
        std::set<int> passages;
        for (const PassageRule& p : rules.passages)
            passages.insert(p.subID);
        for (size_t i = 0; i < own.size(); ++i) {
            const LoadedShot& l = own.at(i);
            if (l.shot.kategorieID || !passages.count(l.subID))
                continue;
            const auto shooter = std::lower_bound(byId.begin(), byId.end(), l.userID,
                                                  [](const ById& a, int userID) { return a.userID < userID; });
            if (shooter != byId.end() && shooter->userID == l.userID)
                unweighed->insert({l.userID, l.shot.gewehrID});
        }
    }

    std::vector<CountedRow> out = std::move(m_spareCounted);
    out.clear();
    reserveRoom(out, own.size() + shooters.size());
    // A cursor per passage; each shooter's rows of every passage are at hand before any counts,
    // as a passage he left empty takes the weapon of his others.
    std::vector<Cursor> cursors(rules.passages.size(), Cursor{&own, 0});
    Cursor foreignCursor{&foreign, 0};
    std::vector<std::vector<ShotRow>> ownRows(rules.passages.size());
    std::vector<ShotRow> foreignRows;
    std::vector<int> registered;
    for (size_t first = 0; first < byId.size();) {
        size_t end = first + 1;
        while (end < byId.size() && byId[end].userID == byId[first].userID)
            ++end;
        const int userID = byId[first].userID;
        registered.clear();
        for (size_t k = first; k < end; ++k)
            registered.push_back(byId[k].gewehrID);
        for (size_t p = 0; p < rules.passages.size(); ++p)
            rowsOf(cursors[p], rules.passages[p].subID, userID, ownRows[p]);
        if (swapping)
            rowsOf(foreignCursor, rules.fremdSubID, userID, foreignRows);
        countShooter(rules, ownRows, foreignRows, userID, registered, auswKat, zeroRowInEmptySwap, out);
        first = end;
    }
    if (read.rows.capacity() != 0)
        m_spareRows = std::move(read.rows);
    return out;
}

namespace {

void writeCountedRows(db::Connection& conn, const QString& table, int zufall, int uebungID,
                      const std::vector<CountedRow>& rows)
{
    // In shooter order (as they are counted), so the run-key index grows at its end instead of
    // all over.
    Q_ASSERT(std::is_sorted(rows.begin(), rows.end(),
                            [](const CountedRow& a, const CountedRow& b) { return a.userID < b.userID; }));
    BulkInsert out(conn, table,
                   {QStringLiteral("zufall"), QStringLiteral("uebungID"), QStringLiteral("subID"), QStringLiteral("userID"),
                    QStringLiteral("gewehrID"), QStringLiteral("punkte")});
    for (const CountedRow& r : rows)
        out.whole(zufall).whole(uebungID).whole(r.subID).whole(r.userID).whole(r.gewehrID).number(r.punkte);
    out.finish();
}

} // namespace

void EvaluationRun::nameUnweighedSheets(int uebungID, const std::set<Sheet>& sheets)
{
    if (sheets.empty())
        return;
    const QString exercise = loadExercise(uebungID).description;
    for (const Sheet& sheet : sheets) {
        if (!m_namedUnweighed.insert({uebungID, sheet}).second)
            continue;
        const auto [userID, gewehrID] = sheet;
        const std::optional<db::Row> who = m_conn.queryOne(
            QStringLiteral("SELECT s.namen, s.vorname, sek.description FROM schuetzen s"
                           " LEFT JOIN sektion sek ON sek.sektionID = s.sektionID WHERE s.UserID = ?"),
            {userID});
        const std::optional<db::Row> weapon =
            m_conn.queryOne(QStringLiteral("SELECT description FROM gewehr WHERE gewehrID = ?"), {gewehrID});
        const QString why = weapon
            ? QStringLiteral("son arme ") + weapon->at(0).toString() + QStringLiteral(" n'a pas de catégorie!")
            : QStringLiteral("son arme (n° %1) n'existe plus!").arg(gewehrID);
        protocol(QStringLiteral("Feuille de stand non évaluée: tireur ")
                 + (who ? who->at(0).toString() + QLatin1Char(' ') + who->at(1).toString() + QStringLiteral(", section ")
                              + who->at(2).toString()
                        : QString::number(userID))
                 + QStringLiteral(", exercice ") + exercise + QStringLiteral(": ") + why);
    }
}

void EvaluationRun::writeCounted(const QString& table, int uebungID, const std::vector<CountedRow>& rows)
{
    writeCountedRows(m_conn, table, runZufall, uebungID, rows);
}

void EvaluationRun::HeldCounts::write(db::Connection& conn)
{
    for (const Exercise& e : m_exercises)
        writeCountedRows(conn, QStringLiteral("punkte_ausgewertet"), e.zufall, e.uebungID, e.rows);
    m_exercises.clear();
}

void EvaluationRun::addSums(int uebungID, const std::vector<CountedRow>& rows)
{
    const std::vector<WeaponResult> sums = sumByShooterAndWeapon(rows);
    // Room for this exercise's rows and, at the first, as many for every other sub-profile.
    if (m_results.capacity() < m_results.size() + sums.size())
        reserveRoom(m_results, m_results.size() + sums.size() * std::max<size_t>(1, m_subProfiles.size()));
    for (const WeaponResult& sum : sums) {
        ResultRow row;
        row.zufall = runZufall;
        row.uebungID = uebungID;
        row.userID = sum.userID;
        row.gewehrID = sum.gewehrID;
        row.resultat = sum.resultat;
        m_results.push_back(row);
    }
}

// ---- Exercise results and weighting --------------------------------------------------------

qint64 EvaluationRun::programmeMaximum(int uebungID)
{
    const db::Value shots = m_conn.scalar(
        QStringLiteral("SELECT Sum(sp.schuesse * w.wertung) FROM uebungen u INNER JOIN programme p ON p.progID = u.progID"
                       " INNER JOIN subprogramme sp ON sp.progID = p.progID INNER JOIN wertung w"
                       " ON w.wertungID = sp.wertungID WHERE u.uebungID = ?"),
        {uebungID});
    const db::Value totals = m_conn.scalar(
        QStringLiteral("SELECT Sum(sp.total) FROM uebungen u INNER JOIN programme p ON p.progID = u.progID"
                       " INNER JOIN subprogramme sp ON sp.progID = p.progID WHERE sp.res <> 0 AND u.uebungID = ?"),
        {uebungID});
    return qint64(CLng(shots.toDouble())) + CLng(totals.toDouble());
}

double EvaluationRun::scaleFactor(bool hoch, const std::optional<double>& punkte, int uebungID)
{
    if (!hoch)
        return 1.0;
    bool undefined = false;
    const double f = programmeFactor(hoch, punkte, programmeMaximum(uebungID), &undefined);
    if (undefined)
        protocol(QStringLiteral("Exercice %1: le programme n'a pas de maximum ou le nombre de points manque, "
                                "le résultat n'est pas converti en pourcentage!")
                     .arg(loadExercise(uebungID).description));
    return f;
}

void EvaluationRun::exerciseStage(const SubProfile& sp)
{
    const Exercise ex = loadExercise(sp.uebungID);
    m_ctx.auswUebungID = ex.uebungID;
    markShootingPlaces(sp);

    const std::vector<RunShooter>& shooters = runShooters();
    bool swapFree = false;
    std::set<Sheet> unweighed;
    std::vector<CountedRow> counted = count(ex.uebungID, shooters, m_ctx.auswKat, true, false, &swapFree, &unweighed);
    nameUnweighedSheets(ex.uebungID, unweighed);
    const qint64 afterRowid = m_holdCounts ? 0 : lastRowid(m_conn, "punkte_ausgewertet");
    if (m_holdCounts)
        m_heldCounts->m_exercises.push_back({runZufall, ex.uebungID, counted});
    else
        writeCounted(QStringLiteral("punkte_ausgewertet"), ex.uebungID, counted);
    addSums(ex.uebungID, counted);
    if (m_priorityExercises.count(ex.uebungID)) {
        // Every weapon counts there, and a zero row in an empty swap passage is all that differs.
        if (m_ctx.auswKat == 0 && swapFree)
            m_stageCounts[ex.uebungID] = {std::move(counted), afterRowid, lastRowid(m_conn, "punkte_ausgewertet"),
                                          m_shooterList};
        else
            m_stageCounts.erase(ex.uebungID);
    }
    if (counted.capacity() != 0)
        m_spareCounted = std::move(counted);
    // Rows read ahead go once their last sub-profile is counted (a priority exercise's stay).
    if (const auto uses = m_preloadUses.find(ex.uebungID); uses != m_preloadUses.end() && --uses->second == 0) {
        m_preloadUses.erase(uses);
        if (!m_priorityExercises.count(ex.uebungID)) {
            if (const auto loaded = m_loaded.find(ex.uebungID); loaded != m_loaded.end()) {
                spareRows(loaded->second);
                m_loaded.erase(loaded);
            }
        }
    }

    const bool merge = (m_ctx.auswReport == 2 || m_ctx.auswReport == 3 || m_ctx.auswReport == 5)
        && sp.faktorid != 0 && sp.mUebungID != 0;
    if (merge && !m_mergedExercises.count(sp.mUebungID)) {
        // A merged exercise named by several sub-profiles is added once.
        m_mergedExercises.insert(sp.mUebungID);
        CheckDoppelteProgramme(sp.mUebungID);
        CheckAlterskategorie(m_conn, m_host);
        FillResultatAuswertung(sp.mUebungID);
    }

    weigh(sp, ex);

    SetAuszeichnungen(sp.auswkranz, ex.uebungID);
    if (merge) {
        SetAuszeichnungen(sp.auswkranz, sp.mUebungID);
        ConvertFaktor(sp.faktorid, sp.mUebungID, ex.uebungID);
    }

    if (m_ctx.auswReport != 3 && !m_grouped)
        sectionAverage(sp);
}

void EvaluationRun::weigh(const SubProfile& sp, const Exercise& ex)
{
    const double faktorP = scaleFactor(sp.hoch, sp.punkte, ex.uebungID);

    // Crown limits of the programme: the first row per weapon category and age category.
    std::map<std::pair<int, int>, std::optional<double>> limits;
    if (sp.setkranz) {
        for (const db::Row& r : m_conn.query(
                 QStringLiteral("SELECT kategorieID, alterID, kranz FROM kranz WHERE progID = ? ORDER BY kranzID"),
                 {ex.progID})) {
            if (r.at(0).isNull() || r.at(1).isNull())
                continue;
            limits.emplace(std::make_pair(int(r.at(0).toInt()), int(r.at(1).toInt())), optDouble(r.at(2)));
        }
    }

    for (ResultRow& row : m_results) {
        if (row.zufall != runZufall || row.uebungID != ex.uebungID)
            continue;
        // A result under a weapon that is gone or without a category cannot be weighed: no result.
        const std::optional<int> kategorieID = categoryOf(row.gewehrID);
        if (!kategorieID)
            continue;
        const auto weapon = m_weapons.find(row.gewehrID);
        const auto category = m_categories.find(*kategorieID);

        double faktorkranz = 1.0;
        if (sp.setkranz) {
            const auto shooter = m_shooters.find(row.userID);
            const int alter = shooter == m_shooters.end() ? 0 : shooter->second.alterskatid;
            const auto limit = limits.find({*kategorieID, alter});
            const CrownLimit state = classifyCrownLimit(limit != limits.end(),
                                                        limit != limits.end() ? limit->second : std::nullopt);
            if (state == CrownLimit::NotPositive) {
                protocol(QStringLiteral("Document ") + ex.programme
                         + QStringLiteral(" a valeur=0 de définition de couronne!"));
            } else if (state == CrownLimit::Missing) {
                const QString who = shooter == m_shooters.end()
                    ? QString::number(row.userID)
                    : shooter->second.namen + QLatin1Char(' ') + shooter->second.vorname;
                protocol(QStringLiteral("Document ") + ex.programme
                         + QStringLiteral(" sans définition de couronne pour le tireur ") + who
                         + QStringLiteral(", facteur couronne 1!"));
            }
            faktorkranz = crownFactor(state, state == CrownLimit::Positive ? limit->second : std::nullopt);
        }
        row.faktorkranz = faktorkranz;
        row.faktorP = faktorP;
        row.resultatber = weightedResult(row.resultat.value_or(0.0), faktorP, faktorkranz, sp.gewehr,
                                         weapon->second.faktor);
        if (!row.resultat)
            row.resultatber = std::nullopt;
        row.progewehr = weapon->second.faktor;
        row.kategorie = category->second;
    }
}

// ---- Crowns and cards ----------------------------------------------------------------------

void EvaluationRun::SetAuszeichnungen(bool auswkranz, int uebungID)
{
    if (!auswkranz)
        return;
    const AwardLimitTable limits(m_conn, uebungID);
    if (!limits.exists())
        return;

    // The wishes of the first stand-sheet row group of each shooter (read with the counted shots
    // for the evaluated exercises).
    if (!m_wishes.count(uebungID)) {
        ShooterWishes& wishes = m_wishes[uebungID];
        db::Statement st = m_conn.prepare(
            QStringLiteral("SELECT userID, beide, kranz, karte, aFigur FROM punkte WHERE uebungID = ?"));
        st.bindAll({uebungID});
        while (st.step()) {
            const WishKey w{int(st.column(1).toInt()), int(st.column(2).toInt()), int(st.column(3).toInt()),
                            int(st.column(4).toInt())};
            wishes.add(int(st.column(0).toInt()), w);
        }
    }
    const ShooterWishes& wishes = m_wishes[uebungID];

    // Judged by the raw result alone, as every output without a run judges it (the award check,
    // cards, control list, receipt, competition): a weighting that takes a result to 0 or none (a
    // weapon factor of 0 or blank) ranks it, it does not undo the distinction its points reached.
    // A result the ranking cannot weigh (its weapon gone or without a category) is none, also where
    // the programme awards by course type.
    for (ResultRow& row : m_results) {
        if (row.uebungID != uebungID)
            continue;
        const auto shooter = m_shooters.find(row.userID);
        if (shooter == m_shooters.end())
            continue;
        const std::optional<int> kategorieID = categoryOf(row.gewehrID);
        if (!kategorieID)
            continue;
        const WishKey* w = wishes.find(row.userID);
        if (!w || !row.resultat)
            continue;
        const AwardFlags flags = limits.judge(shooter->second.alterskatid, kategorieID, shooter->second.typ,
                                              w->wishes(), *row.resultat).awards;
        row.kranz = row.kranz || flags.kranz;
        row.karte = row.karte || flags.karte;
        row.akarte = row.akarte || flags.akarte;
    }
}

// ---- Merged programmes ---------------------------------------------------------------------

void EvaluationRun::CheckDoppelteProgramme(int mUebungID)
{
    if (!m_shotAtStartLoaded) {
        db::Statement st = m_conn.prepare(QStringLiteral("SELECT UserID FROM schuetzen WHERE geschossen <> 0"));
        while (st.step())
            m_shotAtStart.insert(int(st.column(0).toInt()));
        m_shotAtStartLoaded = true;
    }
    for (const db::Row& r : m_conn.query(
             QStringLiteral("SELECT m.userID, s.namen, s.vorname, sek.description FROM"
                            " (SELECT userID, gewehrID FROM punkte WHERE uebungID = ? GROUP BY userID, gewehrID) m"
                            " INNER JOIN schuetzen s ON s.UserID = m.userID"
                            " INNER JOIN sektion sek ON sek.sektionID = s.sektionID ORDER BY m.userID, m.gewehrID"),
             {mUebungID})) {
        if (m_shotAtStart.count(int(r.at(0).toInt())))
            protocol(QStringLiteral("Classement incorrect!!!!!! Tireur ") + r.at(1).toString() + QLatin1Char(' ')
                     + r.at(2).toString() + QStringLiteral(" Section: ") + r.at(3).toString()
                     + QStringLiteral(" a fermé les deux programmes!"));
    }
    m_shootersValid = false;
    m_conn.execute(QStringLiteral("UPDATE schuetzen SET geschossen = -1 WHERE geschossen = 0"
                                  " AND UserID IN (SELECT userID FROM punkte WHERE uebungID = ?)"
                                  " AND EXISTS (SELECT 1 FROM sektion sek WHERE sek.sektionID = schuetzen.sektionID)"),
                   {mUebungID});
}

void EvaluationRun::FillResultatAuswertung(int mUebungID)
{
    // The shooters of the run with rows in the merged exercise, whose rows count there as its own
    // programme counts them (the profile's category filter in the passages that count every row),
    // so that a passage counting the best shots does not bring all of them along.
    if (!m_conn.queryOne(QStringLiteral("SELECT 1 FROM uebungen WHERE uebungID = ?"), {mUebungID}))
        return;
    std::set<int> shot;
    db::Statement st = m_conn.prepare(QStringLiteral("SELECT DISTINCT userID FROM punkte WHERE uebungID = ?"));
    st.bindAll({mUebungID});
    while (st.step())
        shot.insert(int(st.column(0).toInt()));
    std::vector<RunShooter> merged;
    for (const RunShooter& s : runShooters())
        if (shot.count(s.userID))
            merged.push_back(s);
    // The swap links stay those of the evaluated exercise.
    const int fremdUebungID = m_ctx.auswFremdUebungID;
    const int fremdProgID = m_ctx.auswFremdProgID;
    const int fremdSubID = m_ctx.auswFremdSubID;
    std::set<Sheet> unweighed;
    std::vector<CountedRow> counted = count(mUebungID, merged, m_ctx.auswKat, true, false, nullptr, &unweighed);
    nameUnweighedSheets(mUebungID, unweighed);
    m_ctx.auswFremdUebungID = fremdUebungID;
    m_ctx.auswFremdProgID = fremdProgID;
    m_ctx.auswFremdSubID = fremdSubID;
    for (const WeaponResult& sum : sumByShooterAndWeapon(counted)) {
        ResultRow row;
        row.zufall = runZufall;
        row.uebungID = mUebungID;
        row.userID = sum.userID;
        row.gewehrID = sum.gewehrID;
        row.resultat = sum.resultat;
        // A merged result is not weighed, but one under a weapon the ranking cannot weigh is none.
        if (!unweighable(row))
            row.resultatber = row.resultat;
        m_results.push_back(row);
    }
    if (counted.capacity() != 0)
        m_spareCounted = std::move(counted);
}

void EvaluationRun::ConvertFaktor(int faktorID, int mUebungID, int uebungID)
{
    std::vector<TranslationEntry> table;
    for (const db::Row& r : m_conn.query(
             QStringLiteral("SELECT alt, neu FROM SubFaktor WHERE faktorID = ? ORDER BY subfaktorID"), {faktorID}))
        table.push_back({optDouble(r.at(0)), optDouble(r.at(1))});
    for (ResultRow& row : m_results) {
        // A result the ranking cannot weigh stays with the merged exercise: it takes no part.
        if (row.uebungID != mUebungID || unweighable(row))
            continue;
        const TranslationEntry* e = findTranslation(table, row.resultat);
        if (!e)
            continue;
        row.faktorP = 1.0;
        row.progewehr = 100.0;
        row.kategorie = QStringLiteral("A");
        row.faktorkranz = 1.0;
        row.uebungID = uebungID;
        row.oldwert = row.resultat;
        row.resultat = e->neu;
        row.resultatber = e->neu;
    }
}

// ---- Weapon-category pass ------------------------------------------------------------------

void EvaluationRun::weaponCategoryPass()
{
    std::set<int> users;
    for (const ResultRow& r : m_results)
        users.insert(r.userID);

    struct Entry {
        int uebungID;
        std::optional<double> punkte;
        bool hoch;
        double faktorP = 1.0;
    };
    std::vector<Entry> exercises;
    for (const db::Row& r : m_conn.query(
             QStringLiteral("SELECT uebungID, punkte, hoch FROM subauswertung WHERE auswID = ?"
                            " GROUP BY uebungID, punkte, hoch ORDER BY uebungID, punkte, hoch"),
             {m_auswID}))
        exercises.push_back({int(r.at(0).toInt()), optDouble(r.at(1)), r.at(2).toBool()});
    for (Entry& e : exercises)
        e.faktorP = scaleFactor(e.hoch, e.punkte, e.uebungID);

    const CategoryFilter filter = categoryFilter(m_ctx.auswKat);
    std::optional<db::Row> weapon;
    if (filter.mode != CategoryFilter::None)
        weapon = m_conn.queryOne(
            QStringLiteral("SELECT g.gewehrID, g.faktor, k.kategorie FROM gewehr g INNER JOIN kategorie k"
                           " ON k.KategorieID = g.kategorieID WHERE g.kategorieID ")
                + (filter.mode == CategoryFilter::Only ? QStringLiteral("= ?") : QStringLiteral("<> ?"))
                + QStringLiteral(" ORDER BY g.gewehrID LIMIT 1"),
            {filter.kategorieID});

    std::set<std::pair<int, int>> present;
    for (const ResultRow& r : m_results)
        present.insert({r.userID, r.uebungID});
    for (int user : users) {
        for (const Entry& e : exercises) {
            if (present.count({user, e.uebungID}))
                continue;
            ResultRow row;
            row.zufall = RunKeyCurrent;
            row.uebungID = e.uebungID;
            row.userID = user;
            row.faktorP = e.faktorP;
            row.faktorkranz = 1.0;
            if (weapon) {
                row.gewehrID = int(weapon->at(0).toInt());
                row.progewehr = optDouble(weapon->at(1));
                row.kategorie = weapon->at(2).toString();
            }
            m_results.push_back(row);
            present.insert({user, e.uebungID});
        }
    }
}

// ---- Section average -----------------------------------------------------------------------

namespace {

// The run's result rows of one section and exercise, marked in place.
class RunResults : public SectionResultSource {
public:
    using Facts = std::function<bool(const ResultRow&, SectionResult&)>;
    RunResults(std::vector<ResultRow>& rows, Facts facts)
        : m_rows(rows)
        , m_facts(std::move(facts))
    {
    }
    std::vector<SectionResult> results(int uebungID, int, int) override
    {
        m_taken.clear();
        std::vector<SectionResult> out;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            SectionResult r;
            if (m_rows[i].uebungID != uebungID || !m_facts(m_rows[i], r))
                continue;
            m_taken.push_back(i);
            out.push_back(r);
        }
        return out;
    }
    std::vector<int> shooters() const override
    {
        std::vector<int> out;
        for (size_t i : m_taken)
            out.push_back(m_rows[i].userID);
        return out;
    }
    void mark(const std::vector<size_t>& counted) override
    {
        for (size_t i : counted)
            m_rows[m_taken[i]].sektionadd = true;
    }

private:
    std::vector<ResultRow>& m_rows;
    Facts m_facts;
    std::vector<size_t> m_taken;
};

} // namespace

void EvaluationRun::sectionAverage(const SubProfile& sp)
{
    const int sektionID = m_ctx.auswSektion;
    std::unordered_map<int, bool> durch; // zwingend by weapon category, for the exercise's programme
    if (sp.auswsektion && sektionID >= 0) {
        for (const db::Row& r : m_conn.query(
                 QStringLiteral("SELECT d.kategorieID, d.zwingend FROM durch d INNER JOIN uebungen u"
                                " ON u.progID = d.progID WHERE u.uebungID = ? ORDER BY d.durchID"),
                 {sp.uebungID}))
            durch.try_emplace(int(r.at(0).toInt()), r.at(1).toBool());
    }
    RunResults source(m_results, [&](const ResultRow& row, SectionResult& out) {
        const auto shooter = m_shooters.find(row.userID);
        if (shooter == m_shooters.end() || shooter->second.sektionID != sektionID)
            return false;
        out.resultat = row.resultat;
        out.resultatber = row.resultatber;
        const auto weapon = m_weapons.find(row.gewehrID);
        if (weapon != m_weapons.end() && weapon->second.kategorieID) {
            const int kategorieID = *weapon->second.kategorieID;
            out.categoryExists = m_categories.count(kategorieID) > 0;
            if (const auto d = durch.find(kategorieID); d != durch.end())
                out.zwingend = d->second;
        }
        if (const auto a = m_agePflicht.find(shooter->second.alterskatid); a != m_agePflicht.end())
            out.pflicht = a->second;
        return true;
    });
    SectionAverageCall call;
    call.Auswerten = sp.auswsektion;
    call.uebungID = sp.uebungID;
    call.effektiv = sp.effektiv;
    call.flagSport = sp.flagSport;
    call.sumFlag = sp.sumFlag;
    call.divmin = sp.divmin;
    call.sKlasse = sp.sk;
    call.bSekundaer = sp.auswSekundar;
    call.fieldShooting = m_ctx.fieldShooting;
    CreateSektionsdurchschnitt(m_conn, sektionID, m_host, call, source);
}

// ---- Priority exercises --------------------------------------------------------------------

void EvaluationRun::priorityExercises()
{
    if (!m_rule)
        return;
    m_tieBreak = std::make_unique<TieBreakValues>(m_conn, m_auswID, runZufall);
    // Each exercise once, lowest id first, however many priorities name it.
    for (int uebungID : m_priorityExercises) {
        CreatePunkteRang(uebungID);
        if (const auto loaded = m_loaded.find(uebungID); loaded != m_loaded.end()) {
            spareRows(loaded->second);
            m_loaded.erase(loaded);
        }
    }
}

void EvaluationRun::CreatePunkteRang(int uebungID)
{
    if (m_conn.scalar(QStringLiteral("SELECT Count(*) FROM uebungen WHERE uebungID = ?"), {uebungID}).toInt() == 0) {
        protocol(QStringLiteral("La règle de classement nomme l'exercice %1 qui n'existe plus: ses valeurs sont 0!")
                     .arg(uebungID));
        m_tieBreak->setCounted(uebungID, {});
        return;
    }
    // Every weapon counts, and the swap passage gives no zero row to a shooter without own shots.
    const std::vector<RunShooter>& shooters = runShooters();
    const auto stage = m_stageCounts.find(uebungID);
    const bool known = stage != m_stageCounts.end() && stage->second.shooterList == m_shooterList;
    const std::vector<CountedRow> recounted = count(uebungID, shooters, 0, false, known, nullptr);
    const std::vector<CountedRow>& all = known ? stage->second.rows : recounted;
    // A shot under a weapon the ranking cannot weigh breaks no tie either.
    const bool unweighed
        = std::any_of(all.begin(), all.end(), [this](const CountedRow& r) { return !categoryOf(r.gewehrID); });
    std::vector<CountedRow> weighed;
    if (unweighed)
        std::copy_if(all.begin(), all.end(), std::back_inserter(weighed),
                     [this](const CountedRow& r) { return categoryOf(r.gewehrID).has_value(); });
    const std::vector<CountedRow>& counted = unweighed ? weighed : all;
    if (known && !unweighed) {
        // The exercise stage wrote these very rows: copied over in their order.
        m_conn.execute(QStringLiteral("INSERT INTO punkte_rang (zufall, uebungID, subID, userID, gewehrID, punkte)"
                                      " SELECT zufall, uebungID, subID, userID, gewehrID, punkte FROM punkte_ausgewertet"
                                      " WHERE rowid > ? AND rowid <= ? ORDER BY rowid"),
                       {stage->second.afterRowid, stage->second.lastRowid});
    } else {
        writeCounted(QStringLiteral("punkte_rang"), uebungID, counted);
    }

    BulkInsert out(m_conn, QStringLiteral("resultat_rang"),
                   QStringLiteral("zufall uebungID userID gewehrID resultat").split(QLatin1Char(' ')));
    for (const WeaponResult& sum : sumByShooterAndWeapon(counted))
        out.whole(runZufall).whole(uebungID).whole(sum.userID).whole(sum.gewehrID).number(sum.resultat);
    out.finish();

    m_tieBreak->setCounted(uebungID, counted);
    if (known)
        spareCounted(stage->second.rows);
    m_stageCounts.erase(uebungID);
}

// ---- Totals, ranks, group fields, reversal -------------------------------------------------

const std::vector<RunShooter>& EvaluationRun::rankingShooters()
{
    if (!(m_ctx.auswReport == 1 && m_ctx.auswKat != 0))
        return runShooters();
    // Every shooter with a result row whose registered weapon and age category exist.
    std::set<int> withResults;
    for (const ResultRow& r : m_results)
        withResults.insert(r.userID);
    std::vector<RunShooter>& out = m_rankingShooters;
    out.clear();
    const ShooterQuery all{QStringLiteral(
        "SELECT s.UserID, s.namen, s.vorname, s.jung, s.geb, s.mann, s.frau, s.lizenz, s.club, s.Edit,"
        " g.description, s.Ort, s.sektionID, s.alterskatid, s.geschossen, s.typ, s.gruppenEt,"
        " NULL, NULL, a.sortabsolut, s.gewehrID, CAST(s.geb AS TEXT) AS gebText"
        " FROM schuetzen s INNER JOIN gewehr g ON g.gewehrID = s.gewehrID"
        " INNER JOIN altersstufen a ON a.alterID = s.alterskatid ORDER BY s.namen, s.vorname, s.UserID"), {}};
    for (RunShooter& s : loadShooters(m_conn, all))
        if (withResults.count(s.userID))
            out.push_back(std::move(s));
    return out;
}

std::set<int> EvaluationRun::shootersWithoutResult()
{
    std::set<int> out;
    for (const ResultRow& r : m_results)
        if (unweighable(r))
            out.insert(r.userID);
    if (out.empty())
        return out;
    // Of those, a shooter who entered a row under a weapon the ranking weighs has a result, be it 0;
    // one whose other rows only stand in for the passages he did not shoot has none. The rows he
    // entered in the run's exercises, through the shooters' index: such shooters are few.
    std::set<int> exercises(m_mergedExercises);
    for (const SubProfile& sp : m_subProfiles)
        exercises.insert(sp.uebungID);
    const auto marks = [](size_t n) { return QStringLiteral("?") + QStringLiteral(",?").repeated(qsizetype(n) - 1); };
    const std::vector<int> candidates(out.begin(), out.end());
    constexpr size_t kChunk = 500;
    for (size_t from = 0; from < candidates.size(); from += kChunk) {
        const size_t n = std::min(kChunk, candidates.size() - from);
        db::Params params(exercises.begin(), exercises.end());
        params.insert(params.end(), candidates.begin() + qsizetype(from), candidates.begin() + qsizetype(from + n));
        db::Statement st = m_conn.prepare(QStringLiteral("SELECT DISTINCT userID, gewehrID FROM punkte WHERE uebungID IN (")
                                          + marks(exercises.size()) + QStringLiteral(") AND userID IN (") + marks(n)
                                          + QLatin1Char(')'));
        st.bindAll(params);
        while (st.step())
            if (categoryOf(int(st.column(1).toInt())))
                out.erase(int(st.column(0).toInt()));
    }
    return out;
}

void EvaluationRun::leaveOutNoResults(const std::set<int>& withoutResult)
{
    std::erase_if(m_results, [&](const ResultRow& r) { return unweighable(r) || withoutResult.count(r.userID); });
}

void EvaluationRun::totalsStage(const std::set<int>& withoutResult)
{
    // The shooter's results of the run in the profile's exercises; a row joins every sub-profile
    // of its exercise.
    RowsByShooter byUser;
    for (size_t i = 0; i < m_results.size(); ++i) {
        const ResultRow& r = m_results[i];
        if (r.zufall != runZufall)
            continue;
        for (size_t k = 0; k < m_subProfiles.size(); ++k)
            if (m_subProfiles[k].uebungID == r.uebungID)
                byUser.add(r.userID, i, k);
    }
    byUser.finish();

    TotalsOptions options;
    options.streich = m_ctx.auswStreich;
    options.pro = m_ctx.auswPro;
    options.divisor = m_ctx.auswDivisor;
    options.divisorWert = m_ctx.auswDivisorWert;
    options.showsum = m_ctx.auswShowsum;
    options.sFormat = m_ctx.sFormat;
    std::unordered_map<quint64, double> rounded;
    options.rounded = &rounded;

    const std::vector<RunShooter>& shooters = rankingShooters();
    if (m_rule) {
        // The weighted results of the run, for "Meilleurs résultats".
        std::vector<int> users;
        std::vector<double> weighted;
        users.reserve(m_results.size());
        weighted.reserve(m_results.size());
        for (const ResultRow& r : m_results)
            if (r.resultatber) {
                users.push_back(r.userID);
                weighted.push_back(*r.resultatber);
            }
        m_tieBreak->setWeighted(users, std::move(weighted));
    }

    reserveRoom(m_ranking, m_ranking.size() + shooters.size());
    if (m_rule)
        for (int k = 0; k < 4; ++k)
            if (isTextCriterion(m_rule->priorities[k].criterion))
                m_textKeys[k].reserve(m_textKeys[k].size() + shooters.size());
    std::vector<TotalsEntry> entries;
    for (const RunShooter& s : shooters) {
        if (withoutResult.count(s.userID))
            continue;
        entries.clear();
        const std::span<const RowsByShooter::Entry> rows = byUser.of(s.userID);
        // A result the ranking cannot weigh has no weighted result: it counts 0, as an exercise
        // not shot does.
        for (const RowsByShooter::Entry& e : rows) {
            const ResultRow& r = m_results[e.row];
            entries.push_back({r.resultatber, m_subProfiles[e.sub].nokill, m_subProfiles[e.sub].namesumme,
                               int(entries.size())});
        }
        const Totals t = computeTotals(entries, options, m_summenGruppen);
        if (t.divisorUnusable && !m_divisorReported) {
            m_divisorReported = true;
            protocol(QStringLiteral("Le diviseur du profil d'évaluation est %1: les résultats ne sont pas divisés!")
                         .arg(m_ctx.auswDivisorWert));
        }
        for (size_t e = 0; e < rows.size(); ++e)
            if (t.dropped[e])
                m_results[rows[e].row].streich = true;
        RankingRow rr;
        rr.zufall = runZufall;
        rr.userID = s.userID;
        rr.total = t.total;
        rr.subTotal = t.subTotal;
        rr.streichTotal = t.streichTotal;
        rr.resultat = t.resultat;
        if (m_rule) {
            const PriorityShooter ps{s.userID, s.geb, s.jung, s.mann, s.frau,
                                     s.sortabsolut.isNullOrEmpty() ? std::nullopt
                                                                   : std::optional<qint64>(s.sortabsolut.toInt())};
            for (int k = 0; k < 4; ++k) {
                PriorityKey key = priorityKey(m_rule->priorities[k], ps, *m_tieBreak);
                if (key.number)
                    rr.sort[k] = key.number;
                if (key.text) {
                    rr.textKey[k] = qint32(m_textKeys[k].size());
                    m_textKeys[k].push_back(std::move(*key.text));
                }
            }
        }
        m_ranking.push_back(std::move(rr));
    }
}

void EvaluationRun::denseNumbersStage()
{
    if (!m_rule)
        return;
    for (int k = 0; k < 4; ++k) {
        if (!isTextCriterion(m_rule->priorities[k].criterion) || m_textKeys[k].size() != m_ranking.size())
            continue;
        std::vector<const TextKey*> keys;
        for (const TextKey& key : m_textKeys[k])
            keys.push_back(&key);
        const std::vector<int> numbers = denseNumbers(keys);
        for (size_t i = 0; i < m_ranking.size(); ++i)
            m_ranking[i].sort[k] = numbers[i];
    }
}

void EvaluationRun::ranksStage()
{
    std::vector<RankRow> keys;
    reserveRoom(keys, m_ranking.size());
    for (const RankingRow& r : m_ranking)
        keys.push_back({r.resultat, {r.sort[0], r.sort[1], r.sort[2], r.sort[3]}, r.userID});
    const std::vector<int> ranks = assignRanks(keys);
    for (size_t i = 0; i < m_ranking.size(); ++i)
        m_ranking[i].rang = ranks[i];
}

void EvaluationRun::groupFieldFilter()
{
    for (const SubProfile& sp : m_subProfiles) {
        if (sp.feldid == 0)
            continue;
        std::set<int> others;
        for (const db::Row& r : m_conn.query(
                 QStringLiteral("SELECT DISTINCT gd.userid FROM feld f INNER JOIN gruppen g ON g.feldid = f.feldID"
                                " INNER JOIN gruppendefinition gd ON gd.gruppenid = g.gruppenid"
                                " WHERE f.feldID <> ? AND f.uebungid = ?"),
                 {sp.feldid, sp.uebungID}))
            others.insert(int(r.at(0).toInt()));
        if (others.empty())
            continue;
        std::erase_if(m_results, [&others](const ResultRow& r) { return others.count(r.userID) > 0; });
        std::erase_if(m_ranking, [&others](const RankingRow& r) { return others.count(r.userID) > 0; });
    }
}

void EvaluationRun::reversal()
{
    std::vector<int> ranks;
    std::vector<std::optional<double>> resultats;
    for (const RankingRow& r : m_ranking) {
        ranks.push_back(r.rang);
        resultats.push_back(r.resultat);
    }
    const std::vector<int> reversed = reverseRanks(ranks, resultats, m_ctx.auswNullwert);
    for (size_t i = 0; i < m_ranking.size(); ++i)
        m_ranking[i].rang = reversed[i];
}

void EvaluationRun::writeResults()
{
    BulkInsert results(m_conn, QStringLiteral("resultat_auswertung"),
                       QStringLiteral("zufall uebungID userID gewehrID resultat resultatber faktorP progewehr faktorkranz"
                                      " kategorie oldwert streich sektionadd kranz karte akarte")
                           .split(QLatin1Char(' ')));
    for (const ResultRow& r : m_results)
        results.whole(r.zufall).whole(r.uebungID).whole(r.userID).whole(r.gewehrID).number(r.resultat)
            .number(r.resultatber).number(r.faktorP).number(r.progewehr).number(r.faktorkranz).text(r.kategorie)
            .number(r.oldwert).flag(r.streich).flag(r.sektionadd).flag(r.kranz).flag(r.karte).flag(r.akarte);
    results.finish();

    BulkInsert ranking(m_conn, QStringLiteral("rangierung"),
                       QStringLiteral("zufall UserID total subTotal streichTotal resultat rang sort2 sort3 sort4 sort5"
                                      " stringsort2 stringsort3 stringsort4 stringsort5")
                           .split(QLatin1Char(' ')));
    const auto stringsort = [this](const RankingRow& r, int k) {
        return r.textKey[k] < 0 ? std::optional<QString>() : std::optional<QString>(m_textKeys[k][size_t(r.textKey[k])].text());
    };
    for (const RankingRow& r : m_ranking)
        ranking.whole(r.zufall).whole(r.userID).number(r.total).number(r.subTotal).number(r.streichTotal)
            .number(r.resultat).whole(r.rang).number(r.sort[0]).number(r.sort[1]).number(r.sort[2]).number(r.sort[3])
            .text(stringsort(r, 0)).text(stringsort(r, 1)).text(stringsort(r, 2)).text(stringsort(r, 3));
    ranking.finish();
}

// ---- Entry points --------------------------------------------------------------------------

bool CreateRangierung(db::Connection& conn, int reportType, AuswertungContext& ctx, RunHost& host)
{
    EvaluationRun run(conn, ctx, host);
    return run.run(currentAuswID, reportType, gruppiertMode);
}

namespace {

// One protocol line per shooter of the statement, whose first columns are the birth date, the name
// and the first name: "Tireur", the names, the birth date, then what `rest` says of the row.
void protocolShooters(db::Connection& conn, Protocol& protocol, const QString& sql,
                      const std::function<QString(const db::Row&)>& rest)
{
    const std::vector<db::Row> rows = conn.query(sql);
    for (const db::Row& r : rows) {
        const QDateTime geb = r.at(0).toDateTime();
        protocol.addProtocolLine(QStringLiteral("Tireur ") + r.at(1).toString() + QLatin1Char(' ') + r.at(2).toString()
                                 + QStringLiteral("  Date de naissance  ")
                                 + (geb.isValid() ? geb.toString(QStringLiteral("dd.MM.yyyy")) : QString()) + rest(r));
        ui::runEvents();
    }
}

} // namespace

void CheckAlterskategorie(db::Connection& conn, Protocol& protocol)
{
    protocolShooters(conn, protocol,
                     QStringLiteral("SELECT s.geb, s.namen, s.vorname, sek.description FROM sektion sek INNER JOIN schuetzen s"
                                    " ON s.sektionID = sek.sektionID WHERE s.geschossen <> 0 AND (s.alterskatid = 0 OR"
                                    " s.alterskatid IS NULL) ORDER BY sek.description, s.namen, s.vorname, s.UserID"),
                     [](const db::Row& r) {
                         return QStringLiteral(" Section: ") + r.at(3).toString()
                              + QStringLiteral(", ne peut être attribué à aucune catégorie d'âge!");
                     });
}

void CheckSektion(db::Connection& conn, Protocol& protocol)
{
    protocolShooters(conn, protocol,
                     QStringLiteral("SELECT s.geb, s.namen, s.vorname FROM schuetzen s WHERE s.geschossen <> 0"
                                    " AND NOT EXISTS (SELECT 1 FROM sektion sek WHERE sek.sektionID = s.sektionID)"
                                    " ORDER BY s.namen COLLATE VANTREL_SORT, s.vorname COLLATE VANTREL_SORT, s.UserID"),
                     [](const db::Row&) {
                         return QStringLiteral(", n'appartient à aucune section: ses résultats ne figurent dans aucun"
                                               " classement!");
                     });
}

} // namespace evaluation
