#include "entry/Kontrollliste.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "entry/Auszeichnung.h"
#include "entry/ShooterResult.h"
#include "evaluation/AwardLimitTable.h"
#include "evaluation/ExerciseCount.h"
#include "evaluation/WeighedWeapons.h"
#include "entry/frmMStandblatt.h"
#include "mainwindow/WaitCursor.h"
#include "platform/db/Functions.h"
#include "platform/ui/UiServices.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace entry {

namespace {

const char* const kListFrom =
    " FROM uebungen INNER JOIN (sektion INNER JOIN ((schuetzen INNER JOIN altersstufen"
    " ON schuetzen.alterskatid = altersstufen.alterID) INNER JOIN punkte ON schuetzen.UserID = punkte.userID)"
    " ON sektion.sektionID = schuetzen.sektionID) ON uebungen.uebungID = punkte.uebungID"
    " WHERE punkte.printabloesung = 0";

} // namespace


struct KranzKarteCheck::Known {
    using Pair = std::pair<qint64, qint64>; // exercise, shooter
    struct PairHash {
        size_t operator()(const Pair& p) const
        {
            return size_t(quint64(p.first) * 0x9E3779B97F4A7C15ull ^ quint64(p.second) * 0xC2B2AE3D27D4EB4Full);
        }
    };
    // Crown and card of each of a pair's results as the ranking judges them (one per weapon that
    // exists, where the shooter has a section).
    struct Judged {
        int gewehrID = 0;
        Result awards;
    };
    using Results = std::vector<Judged>;
    std::unordered_map<Pair, Results, PairHash> pairs;
    // The list's rows in its order, each a pair's result with one weapon: the check meets them
    // one after the other.
    struct Row {
        const std::pair<const Pair, Results>* pair = nullptr;
        qint64 gewehrID = 0;
    };
    std::vector<Row> inOrder;
};

namespace {

// A column as a whole number, as Value::toInt reads it, without building a value for a number.
qint64 wholeOf(const db::Statement& st, int i, const db::Statement::StoredColumn& c)
{
    switch (c.type) {
    case db::Statement::ColumnType::Null:
        return 0;
    case db::Statement::ColumnType::Int:
        return c.whole;
    default:
        return st.column(i).toInt();
    }
}

} // namespace

namespace {

// The distinct values of a column of texts, each numbered once (Null is 0), and their ranks in an
// order: equal texts share a rank, Null ranks first.
template <class Text>
class DistinctTexts {
public:
    qint64 add(db::Statement::ColumnType type, const Text& text)
    {
        if (type == db::Statement::ColumnType::Null)
            return 0;
        return m_index.try_emplace(text, qint64(m_index.size()) + 1).first->second;
    }
    // The rank of each number; `compare` orders two texts as a collation does (<0, 0, >0).
    template <class Compare>
    std::vector<qint64> ranks(Compare compare)
    {
        m_texts.resize(m_index.size());
        for (const auto& [text, number] : m_index)
            m_texts[size_t(number - 1)] = text;
        std::vector<size_t> order(m_texts.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return compare(m_texts[a], m_texts[b]) < 0; });
        std::vector<qint64> rank(m_texts.size() + 1, 0);
        qint64 r = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i == 0 || compare(m_texts[order[i - 1]], m_texts[order[i]]) != 0)
                ++r;
            rank[order[i] + 1] = r;
        }
        return rank;
    }

private:
    std::unordered_map<Text, qint64> m_index;
    std::vector<Text> m_texts;
};

// The unprinted rows summed per shooter, exercise and weapon, as one pass over the result rows
// finds them.
struct UnprintedSums {
    // A row of the list: the unprinted rows of a shooter and exercise counted with one weapon.
    struct Pair {
        qint64 user = 0;
        qint64 exercise = 0;
        bool summed = false; // a row counts (none in an exercise without passages: one row, no weapon)
        double sum = 0;
        int gewehrID = 0;
        // The weapon's description where the shooter has results with several weapons there.
        db::Value weapon;
        const std::pair<const KranzKarteCheck::Known::Pair, KranzKarteCheck::Known::Results>* judged = nullptr;
    };
    std::vector<Pair> pairs;
    // The ids of the unprinted rows in their order, in runs of one pair each: which pairs are
    // listed (meet a shooter and an exercise) is told once the shooters are read.
    std::vector<qint64> ids;
    struct IdRun {
        qint64 user = 0;
        qint64 exercise = 0;
        size_t end = 0; // its ids end before this one
    };
    std::vector<IdRun> idRuns;
    // Every unprinted row names its shooter and exercise by a whole number, as the keys of the
    // tables give them.
    bool whole = true;
};

const char* const kResultRows =
    "SELECT uebungID, userID, gewehrID, CAST(punkte AS REAL), beide, kranz, karte, aFigur, printabloesung = 0,"
    " punktID, subID FROM punkte";

// Result rows as the pass takes them: runs of rows that follow each other and agree in all but
// their points and ids (the rows of one passage of a sheet), and the points and ids of the rows in
// their order.
struct ResultRuns {
    // Shooter and exercise (whole numbers where `whole`), passage, weapon, wishes, and whether the
    // rows are unprinted; its rows end before `end`.
    struct Run {
        qint64 exercise = 0;
        qint64 user = 0;
        qint64 passage = 0;
        qint64 weapon = 0;
        qint64 beide = 0;
        qint64 kranz = 0;
        qint64 karte = 0;
        qint64 figur = 0;
        bool whole = false;
        bool listed = false;
        size_t end = 0;
        bool sameRows(const Run& o) const
        {
            return exercise == o.exercise && user == o.user && passage == o.passage && weapon == o.weapon
                   && beide == o.beide && kranz == o.kranz
                   && karte == o.karte && figur == o.figur && whole == o.whole
                   && listed == o.listed;
        }
    };
    std::vector<Run> runs;
    // The points as SQL's Sum reads a value of the column (NaN for Null, which a column never
    // holds otherwise).
    std::vector<double> points;
    std::vector<qint64> ids;

    // Takes the statement's row (of kResultRows).
    void add(const db::Statement& rows)
    {
        using Type = db::Statement::ColumnType;
        std::array<db::Statement::StoredColumn, 11> c;
        for (int i = 0; i < int(c.size()); ++i)
            c[size_t(i)] = rows.stored(i);
        Run r;
        r.listed = wholeOf(rows, 8, c[8]) != 0;
        r.whole = c[0].type == Type::Int && c[1].type == Type::Int;
        if (r.whole) {
            r.exercise = c[0].whole;
            r.user = c[1].whole;
            r.passage = wholeOf(rows, 10, c[10]);
            r.weapon = wholeOf(rows, 2, c[2]);
            r.beide = wholeOf(rows, 4, c[4]);
            r.kranz = wholeOf(rows, 5, c[5]);
            r.karte = wholeOf(rows, 6, c[6]);
            r.figur = wholeOf(rows, 7, c[7]);
        }
        points.push_back(c[3].type == Type::Double ? c[3].real
                         : c[3].type == Type::Int  ? double(c[3].whole)
                         : c[3].type == Type::Null ? std::numeric_limits<double>::quiet_NaN()
                                                   : 0.0);
        ids.push_back(c[9].whole);
        if (runs.empty() || !runs.back().sameRows(r))
            runs.push_back(r);
        runs.back().end = points.size();
    }
};

// Every result row in the order of the ids, read on the connection.
auto tableRows(db::Connection& conn)
{
    return [&conn](auto&& take) {
        ResultRuns all;
        db::Statement rows = conn.prepare(QString::fromLatin1(kResultRows) + QStringLiteral(" ORDER BY punktID"));
        while (rows.step())
            all.add(rows);
        take(all);
    };
}

// The result rows read in parts, each part a range of ids, by threads that each read on a
// connection of their own while the list reads its shooters and sums the parts already read. Most
// of the list's reading is SQLite stepping through the table; in parts it takes a fraction of the
// time. The parts see what the list's own connection sees only because that connection holds its
// read lock from before the parts are read until after: with a rollback journal no station can
// commit while it is held. The list's own connection reads parts too while it waits, and any part
// a thread could not read (a lock it may not wait for, a file that cannot be opened).
class ResultParts {
public:
    // The reads started where they pay off: a table whose whole ids span some thousands, in a
    // file, while `conn` is in a transaction of its own that has read nothing yet; null otherwise.
    static std::unique_ptr<ResultParts> start(db::Connection& conn)
    {
        const QString path = conn.path();
        const int threads = std::min(kThreads, int(std::thread::hardware_concurrency()));
        if (threads < 2 || path.isEmpty() || path == QLatin1String(":memory:") || path.startsWith(QLatin1String("file:"))
            || !conn.inTransaction())
            return nullptr;
        // The first read of the transaction: from here on the connection holds its read lock.
        const std::optional<db::Row> ends = conn.queryOne(
            QStringLiteral("SELECT (SELECT min(punktID) FROM punkte), (SELECT max(punktID) FROM punkte)"));
        if (!ends || ends->at(0).type() != db::Value::Type::Int || ends->at(1).type() != db::Value::Type::Int)
            return nullptr;
        const qint64 low = ends->at(0).toInt();
        const qint64 high = ends->at(1).toInt();
        const qint64 partCount = std::min<qint64>(2 * threads, (high - low) / kRowsPerPart);
        if (partCount < 2)
            return nullptr;
        auto parts = std::unique_ptr<ResultParts>(new ResultParts(conn, high - low + 1));
        // Ranges of equal width; the first part takes every id below the second's, the last every
        // id from its start on (ids that are no numbers order after the numbers).
        const double width = (double(high) - double(low) + 1) / double(partCount);
        for (qint64 i = 0; i < partCount; ++i)
            parts->m_parts.emplace_back().from = low + qint64(double(i) * width);
        try {
            for (int i = 0; i < threads; ++i)
                parts->m_threads.emplace_back([p = parts.get(), path] { p->work(path); });
        } catch (const std::system_error&) {
            // Fewer threads: the list's connection reads what they leave.
        }
        return parts;
    }

    ~ResultParts()
    {
        m_stop = true;
        m_next = m_parts.size();
        for (std::thread& t : m_threads)
            t.join();
    }

    // Hands the rows to `take` part after part, in the order of the ids, as each part is read.
    // False when the parts did not give the rows the list's connection sees (their count differs,
    // or another file lies under the path): the rows must then be read again on the connection.
    template <class Take>
    bool forEach(qint64 expected, Take&& take)
    {
        qint64 count = 0;
        for (size_t i = 0; i < m_parts.size(); ++i) {
            waitFor(i);
            Part& part = m_parts[i];
            count += qint64(part.rows.points.size());
            take(part.rows);
            part.rows = ResultRuns();
        }
        return count == expected && !m_conn.fileReplacedOnDisk();
    }

private:
    static constexpr int kThreads = 6;
    static constexpr qint64 kRowsPerPart = 2048;

    struct Part {
        qint64 from = 0;
        ResultRuns rows;
        enum class State { Open, Taken, Read, Failed } state = State::Open;
    };

    ResultParts(db::Connection& conn, qint64 ids)
        : m_conn(conn)
        , m_ids(ids)
    {
    }

    QString rangeSql(size_t i) const
    {
        QString sql = QString::fromLatin1(kResultRows);
        if (i > 0)
            sql += QStringLiteral(" WHERE punktID >= ?1");
        if (i + 1 < m_parts.size())
            sql += i > 0 ? QStringLiteral(" AND punktID < ?2") : QStringLiteral(" WHERE punktID < ?2");
        return sql + QStringLiteral(" ORDER BY punktID");
    }
    void bindRange(db::Statement& st, size_t i) const
    {
        if (i > 0)
            st.bindInt(1, m_parts[i].from);
        if (i + 1 < m_parts.size())
            st.bindInt(2, m_parts[i + 1].from);
    }

    // Until part i is read, the list's connection reads what no thread reads: part i itself when
    // no thread took it or one failed at it, else the last part no thread took yet.
    void waitFor(size_t i)
    {
        std::unique_lock lock(m_mutex);
        while (m_parts[i].state != Part::State::Read) {
            size_t here = i;
            if (m_parts[i].state == Part::State::Taken) {
                here = m_parts.size();
                for (size_t k = m_parts.size(); k-- > i + 1;)
                    if (m_parts[k].state == Part::State::Open) {
                        here = k;
                        break;
                    }
                if (here == m_parts.size()) {
                    m_done.wait(lock);
                    continue;
                }
            }
            m_parts[here].state = Part::State::Taken;
            lock.unlock();
            ResultRuns rows;
            db::Statement st = m_conn.prepare(rangeSql(here));
            bindRange(st, here);
            while (st.step())
                rows.add(st);
            lock.lock();
            m_parts[here].rows = std::move(rows);
            m_parts[here].state = Part::State::Read;
        }
    }

    void work(const QString& path)
    {
        std::optional<db::Connection> own;
        for (;;) {
            const size_t i = m_next++;
            if (i >= m_parts.size())
                return;
            {
                std::lock_guard lock(m_mutex);
                if (m_parts[i].state != Part::State::Open)
                    continue;
                m_parts[i].state = Part::State::Taken;
            }
            bool read = false;
            ResultRuns rows;
            try {
                if (!own) {
                    own.emplace(path, db::Connection::Mode::ReadOnly);
                    // A station waiting to commit waits for the list's own lock: never wait for it.
                    own->setBusyTimeout(0);
                }
                rows.points.reserve(size_t(m_ids / qint64(m_parts.size())) + 64);
                rows.ids.reserve(rows.points.capacity());
                db::Statement st = own->prepare(rangeSql(i));
                bindRange(st, i);
                while (!m_stop && st.step())
                    rows.add(st);
                read = !m_stop;
            } catch (...) {
                read = false;
            }
            {
                std::lock_guard lock(m_mutex);
                m_parts[i].rows = std::move(rows);
                m_parts[i].state = read ? Part::State::Read : Part::State::Failed;
            }
            m_done.notify_all();
            if (!read)
                return;
        }
    }

    db::Connection& m_conn;
    const qint64 m_ids; // the width of the range of ids
    std::vector<Part> m_parts;
    std::vector<std::thread> m_threads;
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_done;
};

// One pass over the result rows in the order of their ids: what the crown and card check needs of
// every shooter with unprinted rows, and where `sums` is given the unprinted rows of each shooter,
// exercise and weapon counted. A pair's results are counted from its rows as the ranking counts
// them (see evaluation::ExerciseCount), one per weapon: the list's column counts the unprinted
// rows, the check all of them. The check judges each result with a weapon that exists, where the
// shooter has a section, with the wishes the ranking takes (the least of the pair's rows'). The
// pairs without unprinted rows are never asked for.
template <class Parts>
std::shared_ptr<KranzKarteCheck::Known> readResults(db::Connection& conn, UnprintedSums* sums, Parts&& forEachPart)
{
    auto known = std::make_shared<KranzKarteCheck::Known>();
    struct Weapon {
        std::optional<int> kategorieID;
        db::Value description;
    };
    std::unordered_map<qint64, Weapon> weapons;
    // Only the weapons a result can be weighed under: a result under another is none.
    for (const db::Row& r : conn.query(QStringLiteral("SELECT gewehrID, kategorieID, description FROM gewehr WHERE ")
                                       + evaluation::weighedWeapon(QStringLiteral("gewehrID"))))
        weapons.emplace(r.at(0).toInt(),
                        Weapon{r.at(1).isNull() ? std::nullopt : std::optional<int>(int(r.at(1).toInt())), r.at(2)});
    struct Shooter {
        bool hasSection = false;
        bool unprinted = false;
        db::Value alterskatid;
        QString typ;
        int gewehrID = 0; // the registered weapon
        int pairs = -1;   // the first of his pairs met
    };
    std::unordered_map<qint64, Shooter> shooters;
    for (const db::Row& r : conn.query(QStringLiteral(
             "SELECT schuetzen.UserID, schuetzen.alterskatid, schuetzen.typ, schuetzen.gewehrID FROM schuetzen"
             " INNER JOIN sektion ON schuetzen.sektionID = sektion.sektionID")))
        shooters.try_emplace(r.at(0).toInt(), Shooter{true, false, r.at(1), r.at(2).toString(), int(r.at(3).toInt()), -1});

    struct PairRows {
        qint64 exercise = 0;
        Shooter* shooter = nullptr;
        int next = -1; // the shooter's next pair
        std::optional<evaluation::StoredWishes> wishes;
        bool unprinted = false;
        bool printed = false;
        qint64 user = 0;
    };
    std::vector<PairRows> pairs;
    // Every row of the pairs: its pair, passage and shot (a Null point reads as 0, as the ranking
    // reads it), and whether it is unprinted.
    struct PairRow {
        int pair;
        bool unprinted;
        evaluation::EnteredRow row;
    };
    std::vector<PairRow> pairRows;

    // The rows of one sheet follow each other: the pair of the row before is tried first.
    int pairAt = -1;
    Shooter* shooter = nullptr;
    qint64 lastUser = 0;
    qint64 lastExercise = 0;
    forEachPart([&](const ResultRuns& part) {
        size_t from = 0;
        for (const ResultRuns::Run& run : part.runs) {
            const size_t begin = from;
            const size_t end = from = run.end;
            const bool listed = run.listed;
            // A row whose shooter or exercise is no whole number is left to the single reads (and
            // makes the list read its rows with SQL).
            if (!run.whole) {
                if (listed && sums)
                    sums->whole = false;
                continue;
            }
            const qint64 exercise = run.exercise;
            const qint64 user = run.user;
            if (pairAt < 0 || user != lastUser || exercise != lastExercise) {
                if (!shooter || user != lastUser)
                    shooter = &shooters.try_emplace(user).first->second;
                pairAt = shooter->pairs;
                while (pairAt >= 0 && pairs[size_t(pairAt)].exercise != exercise)
                    pairAt = pairs[size_t(pairAt)].next;
                if (pairAt < 0) {
                    PairRows g;
                    g.exercise = exercise;
                    g.shooter = shooter;
                    g.next = shooter->pairs;
                    g.user = user;
                    pairs.push_back(g);
                    pairAt = shooter->pairs = int(pairs.size() - 1);
                }
                lastUser = user;
                lastExercise = exercise;
            }
            PairRows& pair = pairs[size_t(pairAt)];
            if (listed) {
                pair.shooter->unprinted = true;
                pair.unprinted = true;
                if (sums) {
                    sums->ids.insert(sums->ids.end(), part.ids.begin() + qsizetype(begin), part.ids.begin() + qsizetype(end));
                    if (sums->idRuns.empty() || sums->idRuns.back().user != user || sums->idRuns.back().exercise != exercise)
                        sums->idRuns.push_back({user, exercise, 0});
                    sums->idRuns.back().end = sums->ids.size();
                }
            } else {
                pair.printed = true;
            }
            for (size_t i = begin; i < end; ++i) {
                PairRow r{pairAt, listed, {int(user), int(run.passage), {}}};
                r.row.shot.punktID = part.ids[i];
                r.row.shot.gewehrID = int(run.weapon);
                r.row.shot.punkte = std::isnan(part.points[i]) ? 0.0 : part.points[i];
                pairRows.push_back(r);
            }
            const evaluation::StoredWishes wishes{int(run.beide), int(run.kranz), int(run.karte), int(run.figur)};
            if (!pair.wishes || wishes < *pair.wishes)
                pair.wishes = wishes;
        }
    });

    // Each pair's rows together, in the order of their ids.
    std::vector<size_t> rowsFrom(pairs.size() + 1, 0);
    for (const PairRow& r : pairRows)
        ++rowsFrom[size_t(r.pair) + 1];
    for (size_t i = 1; i < rowsFrom.size(); ++i)
        rowsFrom[i] += rowsFrom[i - 1];
    std::vector<const PairRow*> byPair(pairRows.size());
    {
        std::vector<size_t> next(rowsFrom.begin(), rowsFrom.end() - 1);
        for (const PairRow& r : pairRows)
            byPair[next[size_t(r.pair)]++] = &r;
    }
    std::unordered_map<qint64, std::optional<evaluation::ExerciseRules>> rules;
    auto rulesOf = [&](qint64 exercise) -> const std::optional<evaluation::ExerciseRules>& {
        auto [it, added] = rules.try_emplace(exercise);
        if (added)
            it->second = evaluation::readExerciseRules(conn, int(exercise));
        return it->second;
    };
    // The award limits of each exercise, read once.
    std::unordered_map<qint64, std::unique_ptr<evaluation::AwardLimitTable>> limits;
    // The counted rows of a pair, of its unprinted rows only or of all.
    auto count = [&](size_t p, bool unprintedOnly) {
        const PairRows& pair = pairs[p];
        const std::optional<evaluation::ExerciseRules>& exercise = rulesOf(pair.exercise);
        if (!exercise)
            return std::vector<evaluation::CountedRow>();
        std::vector<evaluation::EnteredRow> own;
        for (size_t i = rowsFrom[p]; i < rowsFrom[p + 1]; ++i)
            if (!unprintedOnly || byPair[i]->unprinted)
                own.push_back(byPair[i]->row);
        // The shots of the foreign exercise's passage, for a swap.
        std::vector<evaluation::ShotRow> foreign;
        if (exercise->hasSwap())
            for (int f = pair.shooter->pairs; f >= 0; f = pairs[size_t(f)].next)
                if (pairs[size_t(f)].exercise == exercise->fremdUebungID)
                    for (size_t i = rowsFrom[size_t(f)]; i < rowsFrom[size_t(f) + 1]; ++i)
                        if (byPair[i]->row.subID == exercise->fremdSubID)
                            foreign.push_back(byPair[i]->row.shot);
        return evaluation::countRowsOf(*exercise, int(pair.user), pair.shooter->gewehrID, std::move(own), foreign);
    };
    // A pair's weapons in the order he entered them (by his first row with each), then by id.
    auto inEntryOrder = [&](size_t p, std::vector<evaluation::WeaponResult>& results) {
        auto first = [&](int gewehrID) {
            for (size_t i = rowsFrom[p]; i < rowsFrom[p + 1]; ++i)
                if (byPair[i]->row.shot.gewehrID == gewehrID)
                    return byPair[i]->row.shot.punktID;
            return std::numeric_limits<qint64>::max();
        };
        if (results.size() > 1)
            std::stable_sort(results.begin(), results.end(), [&](const evaluation::WeaponResult& a,
                                                                 const evaluation::WeaponResult& b) {
                return first(a.gewehrID) < first(b.gewehrID);
            });
    };

    // Every pair of a shooter with unprinted rows is judged.
    known->pairs.reserve(pairs.size());
    for (size_t p = 0; p < pairs.size(); ++p) {
        PairRows& pair = pairs[p];
        if (!pair.shooter->unprinted)
            continue;
        const std::vector<evaluation::CountedRow> counted = count(p, false);
        // A result the ranking cannot weigh (its weapon gone or without a category) is none.
        const auto withWeapon = [&weapons](std::vector<evaluation::WeaponResult> results) {
            std::erase_if(results, [&weapons](const evaluation::WeaponResult& r) { return !weapons.count(r.gewehrID); });
            return results;
        };
        std::vector<evaluation::WeaponResult> results = withWeapon(evaluation::sumByShooterAndWeapon(counted));
        KranzKarteCheck::Known::Results judged;
        if (pair.shooter->hasSection) {
            const evaluation::AwardWishes wishes = pair.wishes ? pair.wishes->wishes() : evaluation::AwardWishes{};
            std::unique_ptr<evaluation::AwardLimitTable>& table = limits[pair.exercise];
            if (!table)
                table = std::make_unique<evaluation::AwardLimitTable>(conn, pair.exercise);
            for (const evaluation::WeaponResult& r : results) {
                const auto weapon = weapons.find(r.gewehrID);
                if (weapon == weapons.end())
                    continue;
                const db::Value& age = pair.shooter->alterskatid;
                const evaluation::AwardFlags awards =
                    table->judge(age.isNull() ? std::nullopt : std::optional(int(age.toInt())), weapon->second.kategorieID,
                                 pair.shooter->typ, wishes, r.resultat).awards;
                judged.push_back({r.gewehrID, {awards.kranz, awards.karte}});
            }
        }
        const auto entry = known->pairs.try_emplace({pair.exercise, pair.user}, std::move(judged)).first;
        if (sums && pair.unprinted) {
            // The column: the unprinted rows counted (all of them where none is printed), one row
            // per weapon; a weapon is named where the shooter has results with several there.
            std::vector<evaluation::WeaponResult> listed =
                pair.printed ? withWeapon(evaluation::sumByShooterAndWeapon(count(p, true))) : results;
            inEntryOrder(p, listed);
            const bool several = listed.size() > 1 || results.size() > 1;
            if (listed.empty())
                sums->pairs.push_back({pair.user, pair.exercise, false, 0, 0, db::Value(), &*entry});
            for (const evaluation::WeaponResult& r : listed) {
                db::Value name;
                if (several) {
                    const auto weapon = weapons.find(r.gewehrID);
                    name = weapon == weapons.end() ? db::Value(QString()) : weapon->second.description;
                }
                sums->pairs.push_back({pair.user, pair.exercise, true, r.resultat, r.gewehrID, name, &*entry});
            }
        }
    }
    return known;
}

} // namespace

KranzKarteCheck::KranzKarteCheck(db::Connection& conn)
    : m_conn(conn)
{
}

KranzKarteCheck::KranzKarteCheck(db::Connection& conn, const ControlList& list)
    : KranzKarteCheck(conn)
{
    m_known = list.known;
}

KranzKarteCheck::~KranzKarteCheck() = default;

KranzKarteCheck::Result KranzKarteCheck::check(qint64 exercise, qint64 shooter, qint64 weapon)
{
    if (!m_known)
        m_known = readResults(m_conn, nullptr, tableRows(m_conn));
    const Known::Pair pair{exercise, shooter};
    // The list asks for its rows in its order; any other pair is looked up.
    const Known::Results* judged = nullptr;
    if (m_next < m_known->inOrder.size() && m_known->inOrder[m_next].pair->first == pair
        && m_known->inOrder[m_next].gewehrID == weapon) {
        judged = &m_known->inOrder[m_next++].pair->second;
    } else if (const auto found = m_known->pairs.find(pair); found != m_known->pairs.end()) {
        judged = &found->second;
    }
    if (judged) {
        for (const Known::Judged& j : *judged)
            if (j.gewehrID == weapon)
                return j.awards;
        return {};
    }
    // A pair of a shooter without unprinted rows, judged on its own.
    for (const ShooterResult& r : shooterResults(m_conn, exercise, shooter))
        if (r.gewehrID == weapon)
            return {r.awards.kranz, r.awards.karte};
    return {};
}

namespace {

// The sum, weapon and weapon's name of a list row (of the columns "Summe von punkte", "gewehrID" and
// "gewehr.description", 7, 9 and 10).
void setWeapon(std::vector<db::Value>& values, const UnprintedSums::Pair& counted)
{
    values[7] = counted.summed ? db::Value(counted.sum) : db::Value();
    values[9] = counted.summed ? db::Value(qint64(counted.gewehrID)) : db::Value();
    values[10] = counted.weapon;
}

} // namespace

ControlList readControlList(db::Connection& conn)
{
    ControlList list;
    // Result rows read in parts on other connections see this snapshot only where the list holds
    // it from its own transaction, not within one that may hold changes of its own.
    const bool ownTransaction = !conn.inTransaction();
    // List, marked rows and the check's reads from one snapshot, so a "Yes" marks what was summed.
    db::Transaction tx(conn, db::Transaction::Kind::Deferred);
    const std::unique_ptr<ResultParts> parts = ownTransaction ? ResultParts::start(conn) : nullptr;
    const qint64 resultRows = std::max<qint64>(0, conn.scalar(QStringLiteral("SELECT count(*) FROM punkte")).toInt());
    // The sums meet the shooters (with age category and section) and the exercises by their keys,
    // each of which finds one row. The order is the list's: name, first name and birth date, then
    // the exercise's description, then shooter and exercise. A shooter's name, first name and birth
    // date are ranked among their distinct values as the list's collation orders them (Null first,
    // equal ranks where the order ties); the exercises are ranked by SQL; the pairs are sorted on
    // those ranks.
    struct Shooter {
        std::array<qint64, 3> rank{};
        db::Value namen, vorname, geb, kurz, sektion;
    };
    using Shooters = std::unordered_map<qint64, Shooter>;
    const QString peopleFrom = QStringLiteral(
        " FROM schuetzen INNER JOIN altersstufen ON schuetzen.alterskatid = altersstufen.alterID"
        " INNER JOIN sektion ON sektion.sektionID = schuetzen.sektionID");
    const auto readShooters = [&peopleFrom](db::Connection& conn) {
        Shooters shooters;
        db::Statement people = conn.prepare(QStringLiteral(
            "SELECT schuetzen.UserID, schuetzen.namen, schuetzen.vorname, schuetzen.geb, altersstufen.kurz,"
            " sektion.description") + peopleFrom);
        DistinctTexts<QString> surnames;
        DistinctTexts<QString> firstNames;
        DistinctTexts<QByteArray> births;
        bool texts = true; // every name, first name and birth date Null or a text
        while (people.step()) {
            const db::Statement::ColumnType namen = people.stored(1).type;
            const db::Statement::ColumnType vorname = people.stored(2).type;
            const db::Statement::StoredColumn geb = people.stored(3);
            for (const db::Statement::ColumnType type : {namen, vorname, geb.type})
                texts = texts && (type == db::Statement::ColumnType::Null || type == db::Statement::ColumnType::Text);
            const qint64 birth = texts ? births.add(geb.type, geb.utf8.toByteArray()) : 0;
            Shooter s{{}, people.column(1), people.column(2), people.column(3), people.column(4), people.column(5)};
            if (texts)
                s.rank = {surnames.add(namen, s.namen.toString()), firstNames.add(vorname, s.vorname.toString()), birth};
            shooters.emplace(people.stored(0).whole, std::move(s));
        }
        if (texts) {
            const std::vector<qint64> nameRank
                = surnames.ranks([](const QString& a, const QString& b) { return db::compareSort(a, b); });
            const std::vector<qint64> firstNameRank
                = firstNames.ranks([](const QString& a, const QString& b) { return db::compareSort(a, b); });
            const std::vector<qint64> birthRank = births.ranks([](const QByteArray& a, const QByteArray& b) {
                return QByteArrayView(a).compare(QByteArrayView(b)); // the bytes, as the column's own collation
            });
            for (auto& [id, s] : shooters)
                s.rank = {nameRank[size_t(s.rank[0])], firstNameRank[size_t(s.rank[1])], birthRank[size_t(s.rank[2])]};
        } else {
            // A value no text comparison orders: SQL ranks the shooters.
            db::Statement ranked = conn.prepare(
                QStringLiteral("SELECT schuetzen.UserID, dense_rank() OVER (ORDER BY schuetzen.namen COLLATE VANTREL_SORT,"
                               " schuetzen.vorname COLLATE VANTREL_SORT, schuetzen.geb)")
                + peopleFrom);
            while (ranked.step())
                shooters[ranked.stored(0).whole].rank = {ranked.stored(1).whole, 0, 0};
        }
        return shooters;
    };
    // Where the result rows are read in parts, a thread reads the shooters beside them on a
    // connection of its own (in the same snapshot, as the parts); the list's connection reads
    // them where it cannot.
    std::optional<Shooters> shootersAhead;
    std::thread shootersThread;
    const struct Join {
        std::thread& thread;
        ~Join()
        {
            if (thread.joinable())
                thread.join();
        }
    } joinShooters{shootersThread};
    if (parts) {
        try {
            shootersThread = std::thread([&shootersAhead, &readShooters, path = conn.path()] {
                try {
                    db::Connection own(path, db::Connection::Mode::ReadOnly);
                    own.setBusyTimeout(0);
                    shootersAhead = readShooters(own);
                } catch (...) {
                    shootersAhead.reset();
                }
            });
        } catch (const std::system_error&) {
        }
    }
    struct Exercise {
        qint64 rank = 0;
        db::Value description;
    };
    std::unordered_map<qint64, Exercise> exercises;
    db::Statement programme = conn.prepare(QStringLiteral(
        "SELECT uebungID, description, dense_rank() OVER (ORDER BY description COLLATE VANTREL_SORT) FROM uebungen"));
    while (programme.step())
        exercises.emplace(programme.stored(0).whole, Exercise{programme.stored(2).whole, programme.column(1)});

    UnprintedSums sums;
    sums.ids.reserve(size_t(resultRows));
    bool read = false;
    if (parts)
        list.known = readResults(conn, &sums, [&](auto&& take) { read = parts->forEach(resultRows, take); });
    if (!read) {
        // The parts gave other rows than the connection sees: one pass on it.
        sums = UnprintedSums();
        list.known = readResults(conn, &sums, tableRows(conn));
    }
    if (shootersThread.joinable())
        shootersThread.join();
    // Where the parts did not give the connection's rows, the shooters read beside them may come
    // from another file as well.
    const Shooters shooters = read && shootersAhead ? std::move(*shootersAhead) : readShooters(conn);
    // The rows a "Yes" marks: the unprinted rows of the listed pairs.
    list.punktIds.reserve(sums.ids.size());
    size_t idsFrom = 0;
    for (const UnprintedSums::IdRun& run : sums.idRuns) {
        if (shooters.contains(run.user) && exercises.contains(run.exercise))
            list.punktIds.insert(list.punktIds.end(), sums.ids.begin() + qsizetype(idsFrom), sums.ids.begin() + qsizetype(run.end));
        idsFrom = run.end;
    }
    if (!sums.whole) {
        // A row that names its shooter or exercise otherwise: the list as SQL joins it, each
        // listed pair's result counted by the pass (only whole numbers meet a shooter and an
        // exercise).
        list.rows = conn.query(QStringLiteral(
            "SELECT summen.userID AS userID, summen.uebungID AS uebungID, schuetzen.namen AS namen,"
            " schuetzen.vorname AS vorname, schuetzen.geb AS geb, altersstufen.kurz AS kurz, uebungen.description AS \"uebungen.description\","
            " summen.punkte AS \"Summe von punkte\", sektion.description AS \"sektion.description\","
            " NULL AS gewehrID, NULL AS \"gewehr.description\""
            " FROM (SELECT userID, uebungID, POINTSUM(Sum(punkte)) AS punkte FROM punkte WHERE printabloesung = 0"
            " GROUP BY userID, uebungID) AS summen"
            " INNER JOIN schuetzen ON schuetzen.UserID = summen.userID"
            " INNER JOIN altersstufen ON schuetzen.alterskatid = altersstufen.alterID"
            " INNER JOIN sektion ON sektion.sektionID = schuetzen.sektionID"
            " INNER JOIN uebungen ON uebungen.uebungID = summen.uebungID"
            " ORDER BY schuetzen.namen COLLATE VANTREL_SORT, schuetzen.vorname COLLATE VANTREL_SORT,"
            " schuetzen.geb, uebungen.description COLLATE VANTREL_SORT, summen.userID, summen.uebungID"));
        std::map<std::pair<qint64, qint64>, std::vector<const UnprintedSums::Pair*>> counted;
        for (const UnprintedSums::Pair& p : sums.pairs)
            counted[std::make_pair(p.user, p.exercise)].push_back(&p);
        std::vector<db::Row> joined;
        joined.swap(list.rows);
        for (db::Row& r : joined) {
            const auto p = counted.find({r.at(0).toInt(), r.at(1).toInt()});
            if (p == counted.end()) {
                list.rows.push_back(std::move(r));
                continue;
            }
            for (const UnprintedSums::Pair* weapon : p->second) {
                db::Row& row = list.rows.emplace_back(r);
                setWeapon(row.values(), *weapon);
            }
        }
        list.punktIds.clear();
        db::Statement ids = conn.prepare(QStringLiteral("SELECT punkte.punktID") + QString::fromLatin1(kListFrom));
        while (ids.step())
            list.punktIds.push_back(ids.column(0).toInt());
        tx.commit();
        return list;
    }
    struct Listed {
        // Shooter's ranks, exercise's rank, shooter, exercise, and the pair's weapons in their order.
        std::array<qint64, 7> order;
        const Shooter* shooter;
        const Exercise* exercise;
        const UnprintedSums::Pair* pair;
    };
    std::vector<Listed> listed;
    listed.reserve(sums.pairs.size());
    for (const UnprintedSums::Pair& p : sums.pairs) {
        const auto s = shooters.find(p.user);
        const auto e = exercises.find(p.exercise);
        if (s != shooters.end() && e != exercises.end())
            listed.push_back({{s->second.rank[0], s->second.rank[1], s->second.rank[2], e->second.rank, p.user,
                               p.exercise, qint64(listed.size())},
                              &s->second, &e->second, &p});
    }
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.order < b.order; });
    const auto names = std::make_shared<const QStringList>(QStringList{
        QStringLiteral("userID"), QStringLiteral("uebungID"), QStringLiteral("namen"), QStringLiteral("vorname"),
        QStringLiteral("geb"), QStringLiteral("kurz"), QStringLiteral("uebungen.description"),
        QStringLiteral("Summe von punkte"), QStringLiteral("sektion.description"), QStringLiteral("gewehrID"),
        QStringLiteral("gewehr.description")});
    list.rows.reserve(listed.size());
    for (const Listed& l : listed) {
        const Shooter& s = *l.shooter;
        std::vector<db::Value> values;
        values.reserve(names->size());
        values.emplace_back(l.pair->user);
        values.emplace_back(l.pair->exercise);
        values.push_back(s.namen);
        values.push_back(s.vorname);
        values.push_back(s.geb);
        values.push_back(s.kurz);
        values.push_back(l.exercise->description);
        values.emplace_back();
        values.push_back(s.sektion);
        values.resize(names->size());
        setWeapon(values, *l.pair);
        list.rows.emplace_back(names, std::move(values));
        list.known->inOrder.push_back({l.pair->judged, l.pair->gewehrID});
    }
    tx.commit();
    return list;
}

std::unique_ptr<reportengine::Report> makeKontrollliste(db::Connection& conn, std::vector<db::Row> rows,
                                                        KranzKarteCheck& check)
{
    using namespace reportengine;
    auto report = std::make_unique<Report>(QStringLiteral("Vantrel Liste de contrôle"));
    Report& r = *report;
    r.ReportWidth = 10200;
    r.PageMargins = reportengine::kPageMargins;

    Section& header = r.addSection(Section::Kind::PageHeader, QStringLiteral("PageHeader"), 1530);
    const struct {
        const char* name;
        const char* text;
        float left, width;
        HAlign align;
    } headings[] = {{"Label1", "Nom", 0, 1559, HAlign::Left},
                    {"Label2", "Prénom", 1559, 1134, HAlign::Left},
                    {"Label3", "A.d.n.", 2693, 567, HAlign::Center},
                    {"Label4", "Cat.", 3260, 425, HAlign::Center},
                    {"Label5", "Section", 3685, 2126, HAlign::Left},
                    {"Label6", "Programme de tir", 5811, 1701, HAlign::Left},
                    {"Label7", "Résultat", 7512, 850, HAlign::Right},
                    // Centred over their centred "Oui"/"Non", clear of the result's right edge.
                    {"Label8", "Cour", 8362, 567, HAlign::Center},
                    {"Label9", "Carte", 8929, 567, HAlign::Center}};
    for (const auto& h : headings)
        header.addLabel(QString::fromLatin1(h.name), QString::fromUtf8(h.text), h.left, 1134, h.width, 283).Alignment = h.align;
    header.addLine(QStringLiteral("Line1"), 0, 1440, 10125, 1440);
    header.addLabel(QStringLiteral("Label10"), QStringLiteral("Liste de contrôle"), 0, 135, 2880, 405).font.size = 16;
    header.addLabel(QStringLiteral("Label11"), QStringLiteral("Date:"), 2970, 180, 7155, 270).Alignment = HAlign::Right;
    header.addLabel(QStringLiteral("Label13"), QStringLiteral("Sign."), 9496, 1134, 567, 283);

    Section& detail = r.addSection(Section::Kind::Detail, QStringLiteral("Detail"), 615);
    DataControl& data = detail.add<DataControl>(QStringLiteral("dataSchuetzen"), 0, 0, 0, 0);
    data.Connection = &conn;
    detail.addField(QStringLiteral("Field1"), QStringLiteral("namen"), 0, 0, 1559, 283);
    detail.addField(QStringLiteral("Field2"), QStringLiteral("vorname"), 1559, 0, 1134, 283);
    TextField& year = detail.addField(QStringLiteral("Field3"), QStringLiteral("geb"), 2693, 0, 567, 283);
    year.Alignment = HAlign::Center;
    // A year is formatted once per day of birth.
    year.OutputFormat = [years = std::make_shared<QHash<QDate, QString>>()](const db::Value& v) {
        const QDateTime date = v.toDateTime();
        if (!date.isValid())
            return QString();
        auto at = years->constFind(date.date());
        if (at == years->cend())
            at = years->insert(date.date(), FormatDate(date, QStringLiteral("yyyy")));
        return *at;
    };
    detail.addField(QStringLiteral("Field4"), QStringLiteral("kurz"), 3260, 0, 425, 283).Alignment = HAlign::Center;
    TextField& sum = detail.addField(QStringLiteral("Field5"), QStringLiteral("Summe von punkte"), 7512, 0, 850, 283);
    sum.Alignment = HAlign::Right;
    sum.font.bold = true;
    sum.OutputFormat = [](const db::Value& v) { return numberText(v); };
    TextField& kranz = detail.addField(QStringLiteral("Field6"), QString(), 8362, 0, 567, 283);
    kranz.Alignment = HAlign::Center;
    TextField& karte = detail.addField(QStringLiteral("Field7"), QString(), 8929, 0, 567, 283);
    karte.Alignment = HAlign::Center;
    detail.addField(QStringLiteral("Field8"), QStringLiteral("sektion.description"), 3685, 0, 2126, 283);
    detail.addField(QStringLiteral("Field9"), QStringLiteral("uebungen.description"), 5811, 0, 1701, 283);
    // Under the exercise, the weapon of the row's result where the shooter has several there.
    TextField& weapon =
        detail.addField(QStringLiteral("Field10"), QStringLiteral("gewehr.description"), 5811, 283, 1701, 283);
    weapon.ShrinkTo = 6.5;

    Section& footer = r.addSection(Section::Kind::PageFooter, QStringLiteral("PageFooter"), 390);
    footer.addLine(QStringLiteral("Line2"), 0, 45, 10125, 45);
    footer.addLabel(QStringLiteral("Label12"), QStringLiteral("Page"), 0, 135, 1665, 225);

    Label& date = r.control<Label>(QStringLiteral("Label11"));
    // The time is written again only in another second (a long list prints many pages a second):
    // the same second and offset from UTC give the same text.
    header.Format = [&date, shown = std::make_shared<std::optional<std::pair<qint64, int>>>()] {
        const QDateTime now = ui::Ui().now();
        const std::pair<qint64, int> second{now.toSecsSinceEpoch(), now.offsetFromUtc()};
        if (*shown != second) {
            date.Caption = QStringLiteral("Date de pression: ") + now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            *shown = second;
        }
    };
    Label& page = r.control<Label>(QStringLiteral("Label12"));
    footer.Format = [&page, &r] { page.Caption = QStringLiteral("Page ") + QString::number(r.CurrentPage); };
    // Crown and card of the row about to be printed.
    detail.Format = [&data, &kranz, &karte, &check] {
        const Recordset& rs = data.recordset();
        const KranzKarteCheck::Result res = check.check(rs.Fields(QStringLiteral("uebungID")).toInt(),
                                                         rs.Fields(QStringLiteral("userID")).toInt(),
                                                         rs.Fields(QStringLiteral("gewehrID")).toInt());
        karte.Text = res.karte ? QStringLiteral("Oui") : QStringLiteral("Non");
        kranz.Text = res.kranz ? QStringLiteral("Oui") : QStringLiteral("Non");
    };
    // A detail row reads its row and the check only: the rows are laid out while pages are painted.
    r.LayoutAhead = true;
    data.setRows(std::move(rows));
    r.initialize();
    return report;
}

void markControlList(db::Connection& conn, const std::vector<qint64>& punktIds)
{
    db::Transaction tx(conn);
    db::Statement mark = conn.prepare(QStringLiteral("UPDATE punkte SET printabloesung = -1 WHERE punktID = ?"));
    for (qint64 id : punktIds)
        mark.execute({id});
    tx.commit();
}

void cmdKontrolle_Click(frmMStandblatt& w)
{
    w.SaveStandblatt();
    if (!w.bSaveOK)
        return;
    w.LoadStandblatt();
    try {
        ControlList list = readControlList(*gConnection);
        if (list.rows.empty()) {
            ui::Ui().msgBox(QStringLiteral("Pas de Tireur trouvé!"), ui::Icon::Information);
            return;
        }
        KranzKarteCheck check(*gConnection, list);
        std::unique_ptr<reportengine::Report> report = makeKontrollliste(*gConnection, std::move(list.rows), check);
        if (!report->OutputPrinter.ShowPrinterDialog(&w))
            return;
        {
            mainwindow::WaitCursor hourglass(true);
            ui::Ui().processEvents();
            report->PrintOut(false);
        }
        ui::Ui().processEvents();
        if (ui::Ui().msgBox(QStringLiteral("Vous ceux voulez marquer des Tireur comme imprimé?"), ui::Icon::Question,
                            ui::Buttons::YesNo, ui::Answer::Yes)
            == ui::Answer::Yes)
            markControlList(*gConnection, list.punktIds);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
    } catch (const reportengine::EngineError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
    }
}

} // namespace entry
