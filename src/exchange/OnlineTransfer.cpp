#include "exchange/OnlineLedger.h"
#include "exchange/OnlineParts.h"
#include "exchange/OnlineTick.h"

#include "app/Converters.h"
#include "app/FieldShooting.h"
#include "app/FigureTarget.h"
#include "app/Numbers.h"
#include "entry/Standblatt.h"
#include "evaluation/Weighting.h"
#include "platform/db/Functions.h"
#include "platform/ui/UiServices.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace online {

namespace {

struct Shot {
    double punkte = 0;
    double tiefschuss = 0;
};

struct OnlinePassage {
    qint64 subID = 0;
    bool detail = false;
    int schuesse = 0;
    int resschuesse = 0;
    db::Value total;
    db::Value wertung;
};

struct OnlineShooter {
    qint64 userID = 0;
    QString namen;
    QString vorname;
    db::Value gewehrID;
    QString weapon; // the weapon's description
    evaluation::AwardWishes wishes; // his standing wishes (ka, kk, ak)
};

int roundEven(double v)
{
    return int(std::nearbyint(v));
}

std::vector<OnlinePassage> passagesOf(db::Connection& main, qint64 uebungID)
{
    std::vector<OnlinePassage> out;
    for (const db::Row& r : main.query(
             QStringLiteral("SELECT s.subID, s.detail, s.schuesse, s.resschuesse, s.total, w.wertung"
                            " FROM (uebungen u INNER JOIN subprogramme s ON u.progID = s.progID)"
                            " LEFT JOIN wertung w ON s.wertungID = w.wertungID"
                            " WHERE u.uebungID = ? ORDER BY s.progID, s.subID"),
             {uebungID}))
        out.push_back({r.at(0).toInt(), r.at(1).toBool(), roundEven(r.at(2).toDouble()), roundEven(r.at(3).toDouble()),
                       r.at(4), r.at(5)});
    return out;
}

// Whether the exercise keeps whole points: every maximum of its passages (the value per shot, the
// passage total) is a whole number, as on a sheet where points are typed digit by digit.
bool keepsWholePoints(const std::vector<OnlinePassage>& passages)
{
    const auto whole = [](const db::Value& v) { return v.isNullOrEmpty() || v.toDouble() == std::floor(v.toDouble()); };
    return std::all_of(passages.begin(), passages.end(),
                       [&](const OnlinePassage& p) { return whole(p.wertung) && whole(p.total); });
}

struct RowToWrite {
    qint64 subID;
    double punkte;
};

enum class SeriesOutcome { Rows, Limit, RunsOut };

// The rows of one series: the passages in order, each taking its shots after the skipped ones. A
// shot or a passage total is judged against its maximum as a typed sheet's line is. A passage total
// is the exact sum of its shots; where the exercise keeps whole points it is rounded once, as a
// typed total holds a whole number.
SeriesOutcome rowsOfSeries(const std::vector<Shot>& shots, const std::vector<OnlinePassage>& passages, int du,
                           bool wholePoints, std::vector<RowToWrite>& rows)
{
    size_t next = size_t(std::max(0, du - 1));
    bool limit = false;
    for (const OnlinePassage& p : passages) {
        if (p.detail) {
            for (int i = 0; i < p.schuesse; ++i) {
                if (next >= shots.size())
                    return SeriesOutcome::RunsOut;
                const double v = shots[next++].punkte;
                if (!p.wertung.isNullOrEmpty() && !entry::pointsAboveMaximum(v, p.wertung.toDouble()))
                    rows.push_back({p.subID, v});
                else
                    limit = true;
            }
        } else {
            double sum = 0;
            for (int i = 0; i < p.resschuesse; ++i) {
                if (next >= shots.size())
                    return SeriesOutcome::RunsOut;
                sum += shots[next++].punkte;
            }
            sum = wholePoints ? Round(db::pointSum(sum)) : db::pointSum(sum);
            if (!p.total.isNullOrEmpty() && !entry::pointsAboveMaximum(sum, p.total.toDouble()))
                rows.push_back({p.subID, sum});
            else
                limit = true;
        }
    }
    return limit ? SeriesOutcome::Limit : SeriesOutcome::Rows;
}

// The series as the lines of a typed sheet (each row its points and its passage's maximum), so that
// the sheet's own rules judge it.
std::vector<entry::SheetRow> sheetLinesOf(const std::vector<RowToWrite>& rows, const std::vector<OnlinePassage>& passages)
{
    std::vector<entry::SheetRow> lines;
    lines.reserve(rows.size());
    for (const RowToWrite& r : rows) {
        entry::SheetRow line;
        line.text = QString::number(r.punkte, 'g', 15);
        const auto p = std::find_if(passages.begin(), passages.end(), [&](const OnlinePassage& q) { return q.subID == r.subID; });
        if (p != passages.end())
            line.maximum = (p->detail ? p->wertung : p->total).toString();
        line.subId = r.subID;
        lines.push_back(line);
    }
    return lines;
}

// The low shot: the highest secondary value (rounded) among the shots of the range, counted from
// the series' first shot.
int lowShot(const std::vector<Shot>& shots, int basDu, int basAu)
{
    int tief = 0;
    for (size_t i = 0; i < shots.size(); ++i) {
        const int p = int(i) + 1;
        if (p >= basDu && p <= basAu && shots[i].tiefschuss > tief)
            tief = roundEven(shots[i].tiefschuss);
    }
    return tief;
}

class Transfer {
public:
    Transfer(db::Connection& onlineDb, db::Connection& main, qint64 number, const TickSetup& setup, TickLog& log,
             TickHost& host, TickResult& result, const std::map<qint64, std::vector<Ledger::Pile>>& whole)
        : m_online(onlineDb)
        , m_number(number)
        , m_main(main)
        , m_setup(setup)
        , m_log(log)
        , m_host(host)
        , m_result(result)
        , m_whole(whole)
        , m_fieldShooting(fieldshooting::isFile(main))
        // By the shooter's index: the exercise's would walk every row of the exercise.
        , m_hasRows(main,
                    QStringLiteral(
                        "SELECT subID, punkte FROM punkte WHERE +uebungID = ? AND userID = ? ORDER BY pos, punktID"))
        , m_insert(main,
                   QStringLiteral("INSERT INTO punkte (uebungID, subID, userID, gewehrID, pos, punkte, kranz, karte,"
                                  " beide, tiefschuss, aFigur, Edit) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
        , m_mark(onlineDb,
                 QStringLiteral(
                     "UPDATE online SET transferiert = -1, serie = ? WHERE id IN (SELECT value FROM json_each(?))"
                     " AND transferiert = 0"))
        // A waiting series is named again only when its reason changes.
        , m_wait(onlineDb, QStringLiteral(
                               "INSERT INTO wartend (datenbank, barcodeID, stichID, UebungID, serie, grund)"
                               " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (datenbank, barcodeID, stichID, UebungID, serie)"
                               " DO UPDATE SET grund = excluded.grund WHERE grund IS NOT excluded.grund"))
    {
    }

    void run()
    {
        const std::vector<ExerciseShots> exercises = exercisesWithShots(m_main);
        if (exercises.empty())
            return;
        const double step = std::nearbyint(98.0 / double(exercises.size()));
        int n = 0;
        for (const ExerciseShots& ex : exercises) {
            ++n;
            // Paired by id: an exercise added while the window is open has no row and waits.
            const auto it = std::find_if(m_setup.rows.begin(), m_setup.rows.end(),
                                         [&](const PassageRow& r) { return r.uebungID == ex.uebungID; });
            if (it == m_setup.rows.end())
                continue;
            guardedImport(m_log, [&] { exercise(*it, ex.description, n, step); });
            m_host.progress(std::min(100, int(n * step + 2)));
            m_host.passed(int(it - m_setup.rows.begin()));
        }
    }

private:
    void exercise(const PassageRow& row, const QString& description, int n, double step)
    {
        const std::vector<OnlinePassage> passages = passagesOf(m_main, row.uebungID);
        const bool wholePoints = keepsWholePoints(passages);
        m_admitted.clear();
        m_writtenNow.clear();
        for (const auto& [id, description] : entry::admittedWeapons(m_main, row.uebungID))
            m_admitted.insert(id);
        // The series held whole here, as the ledger cut them.
        std::vector<const Ledger::Pile*> complete;
        if (const auto whole = m_whole.find(row.uebungID); whole != m_whole.end())
            for (const Ledger::Pile& p : whole->second)
                complete.push_back(&p);
        if (complete.empty())
            return;
        // The all-figures flag as a typed sheet of the exercise gets it on saving: no person ticks it here.
        m_figureComputed = figures::computesFlag(m_main, row.uebungID);
        m_figures = m_figureComputed ? entry::readFigureValues(m_main, row.uebungID) : std::map<qint64, db::Value>{};
        m_description = description;
        // One write transaction for the exercise's shooters, each in a savepoint of its own; the series
        // are marked only after it has committed, so a failure in between leaves them to the next
        // tick, which finds their rows and only marks them.
        std::vector<const Ledger::Pile*> handled;
        {
            db::Transaction t(m_main);
            int k = 0;
            for (const Ledger::Pile* p : complete) {
                ++k;
                if (guardedImport(m_log, [&] { oneSeries(row, *p, passages, wholePoints); }) && m_handled)
                    handled.push_back(p);
                const double value = (n - 1) * step + step / double(complete.size()) * k + 2;
                m_host.progress(std::min(100, int(value)));
                m_host.events();
            }
            t.commit();
        }
        if (handled.empty())
            return;
        if (m_setup.beforeStep)
            m_setup.beforeStep(TickStep::Mark);
        // A series taken keeps its shots together, by the id of its first one (a series taken before, read
        // again, by that series').
        db::Transaction t(m_online);
        for (const Ledger::Pile* p : handled) {
            QStringList ids;
            for (const qint64 id : p->waiting)
                ids << QString::number(id);
            m_mark.execute({p->serie.isNull() ? db::Value(p->waiting.front()) : p->serie,
                            QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']')});
        }
        t.commit();
    }

    // A line for the log, once a tick: a shooter's several series waiting for one reason are named once.
    void tell(const QString& line)
    {
        if (m_told.insert(line).second)
            m_log.both(line);
    }

    // Sets m_handled when the series may be marked as transferred.
    void oneSeries(const PassageRow& row, const Ledger::Pile& series, const std::vector<OnlinePassage>& passages, bool wholePoints)
    {
        m_handled = false;
        const QString& barcode = series.barcode;
        std::vector<Shot> shots;
        for (const Ledger::Shot& s : series.shots)
            shots.push_back({s.punkte.toDouble(), s.tiefschuss.toDouble()});
        const db::Value stich = row.code.toLongLong();
        // The series stays untransferred for a later tick; the log says why, once for each reason.
        const auto holdBack = [&](const QString& line) {
            if (m_wait.execute({m_number, barcode, stich, row.uebungID, series.key, line}) > 0)
                tell(line);
        };
        const OnlineShooter* shooter = find(barcode);
        if (!shooter) {
            // Kept for the shooter who may be added later.
            holdBack(notFoundLine(barcode));
            return;
        }
        std::vector<RowToWrite> rows;
        const SeriesOutcome outcome = rowsOfSeries(shots, passages, row.du, wholePoints, rows);
        std::vector<RowToWrite> his;
        m_hasRows.bindAll({row.uebungID, shooter->userID});
        while (m_hasRows.step())
            his.push_back({m_hasRows.column(0).toInt(), m_hasRows.column(1).toDouble()});
        m_hasRows.reset();
        if (!his.empty()) {
            // The series' own rows, written by a tick that could not mark it: it is marked now. Equal rows of
            // another series it took are that series'.
            const auto same = [](const RowToWrite& a, const RowToWrite& b) { return a.subID == b.subID && a.punkte == b.punkte; };
            if (outcome == SeriesOutcome::Rows && std::equal(his.begin(), his.end(), rows.begin(), rows.end(), same)
                && !m_writtenNow.count(barcode) && !Ledger(m_online).tookAnother(m_number, row.uebungID, series)) {
                m_handled = true;
                return;
            }
            // His results of the exercise stay as they are, and so does the series: it waits until his
            // rows are gone (then it is transferred) or a new start clears it.
            holdBack(QStringLiteral("Schütze %1 %2: a déjà des résultats dans %3, la série n'est pas transférée!")
                     .arg(shooter->namen, shooter->vorname, row.description));
            return;
        }
        // The weapon as the entry windows admit it: one the exercise admits, and for a group member one
        // his group's field admits. Otherwise the series waits until his weapon or the admissions change.
        const qint64 weapon = shooter->gewehrID.toInt();
        const QString weaponText = shooter->weapon.isEmpty() ? QStringLiteral("(aucune)") : shooter->weapon;
        if (!m_admitted.count(weapon)) {
            holdBack(QStringLiteral("Schütze %1 %2: l'arme %3 n'est pas admise dans %4, la série n'est pas transférée!")
                     .arg(shooter->namen, shooter->vorname, weaponText, row.description));
            return;
        }
        const entry::GroupRule group = entry::readGroupRule(m_main, row.uebungID, shooter->userID, weapon);
        if (group.member && !group.weaponAdmitted) {
            holdBack(QStringLiteral("Schütze %1 %2: l'arme %3 est interdite dans son groupe du %4, la série n'est pas transférée!")
                     .arg(shooter->namen, shooter->vorname, weaponText, row.description));
            return;
        }
        m_online.execute(
            QStringLiteral("DELETE FROM wartend WHERE datenbank = ? AND barcodeID = ? AND stichID = ? AND UebungID = ?"
                           " AND serie = ?"),
            {m_number, barcode, stich, row.uebungID, series.key});
        switch (outcome) {
        case SeriesOutcome::RunsOut:
            m_log.both(QStringLiteral("Schütze %1 %2: la série du %3 n'a pas assez de coups!")
                           .arg(shooter->namen, shooter->vorname, row.description));
            break;
        case SeriesOutcome::Limit:
            m_log.both(QStringLiteral("Schütze %1 %2 hat Wertebereich beim %3 überschritten!")
                           .arg(shooter->namen, shooter->vorname, row.description));
            break;
        case SeriesOutcome::Rows:
            m_writtenNow.insert(barcode);
            write(row, *shooter, rows, lowShot(shots, row.basDu, row.basAu),
                  entry::savedFigureFlag(false, m_figureComputed, sheetLinesOf(rows, passages), m_figures, m_fieldShooting,
                                         m_description));
            break;
        }
        m_handled = true;
    }

    // The first shooter (by id) of each barcode, read once per tick when a series is complete.
    const OnlineShooter* find(const QString& barcode)
    {
        if (!m_shootersRead) {
            for (const db::Row& r : m_main.query(
                     QStringLiteral("SELECT s.UserID, s.namen, s.vorname, s.gewehrID, s.ka, s.kk, s.ak, s.barcode, g.description"
                                    " FROM schuetzen s LEFT JOIN gewehr g ON g.gewehrID = s.gewehrID"
                                    " WHERE s.barcode IS NOT NULL ORDER BY s.UserID"))) {
                evaluation::AwardWishes wishes;
                wishes.kranz = r.at(4).toBool();
                wishes.karte = r.at(5).toBool();
                wishes.beide = r.at(6).toBool();
                m_shooters.try_emplace(r.at(7).toString(), OnlineShooter{r.at(0).toInt(), r.at(1).toString(), r.at(2).toString(),
                                                                         r.at(3), r.at(8).toString(), wishes});
            }
            m_shootersRead = true;
        }
        const auto it = m_shooters.find(barcode);
        return it == m_shooters.end() ? nullptr : &it->second;
    }

    // The wishes of the sheet: his standing ones, else those a new typed sheet starts with; field
    // shooting has its fixed ones.
    evaluation::AwardWishes wishesOf(const OnlineShooter& s)
    {
        evaluation::AwardWishes w;
        if (m_fieldShooting) {
            w.kranz = w.karte = true;
            return w;
        }
        if (s.wishes.beide || s.wishes.kranz || s.wishes.karte)
            return s.wishes;
        if (!m_defaultsRead) {
            m_defaults = entry::readDefaultWishes(m_main).value_or(evaluation::AwardWishes{});
            m_defaultsRead = true;
        }
        return m_defaults;
    }

    void write(const PassageRow& row, const OnlineShooter& s, const std::vector<RowToWrite>& rows, int tief, bool figur)
    {
        const evaluation::AwardWishes w = wishesOf(s);
        // Stamped as a typed sheet's rows are: the day lists find the day by it.
        const db::Value stamp(ui::Ui().now());
        db::Transaction t(m_main); // a savepoint: the shooter's rows stand or fall together
        int pos = 2;
        for (const RowToWrite& r : rows)
            m_insert.execute({row.uebungID, r.subID, s.userID, s.gewehrID, pos++, r.punkte, w.kranz, w.karte, w.beide, tief, figur,
                              stamp});
        t.commit();
        ++m_result.seriesWritten;
        // No distinction can be counted for him until a wish is set on his sheet.
        if (!w.beide && !w.kranz && !w.karte)
            m_log.both(QStringLiteral("Schütze %1 %2: la série du %3 est importée sans distinction souhaitée!")
                           .arg(s.namen, s.vorname, row.description));
    }

    db::Connection& m_online;
    qint64 m_number; // the open database's number: only its shots are taken
    db::Connection& m_main;
    const TickSetup& m_setup;
    TickLog& m_log;
    TickHost& m_host;
    TickResult& m_result;
    const std::map<qint64, std::vector<Ledger::Pile>>& m_whole;
    bool m_fieldShooting;
    std::unordered_map<QString, OnlineShooter> m_shooters;
    bool m_shootersRead = false;
    bool m_handled = false;
    std::set<qint64> m_admitted; // the weapons the exercise in hand admits
    std::set<QString> m_writtenNow; // the start numbers whose series this tick wrote into it
    std::set<QString> m_told;       // the lines this tick logged of waiting series
    evaluation::AwardWishes m_defaults;
    bool m_defaultsRead = false;
    // The exercise in hand: whether its flag is computed, its figure values, its description.
    bool m_figureComputed = false;
    std::map<qint64, db::Value> m_figures;
    QString m_description;
    db::Statement m_hasRows;
    db::Statement m_insert;
    db::Statement m_mark;
    db::Statement m_wait;
};

} // namespace

void transferPhase(db::Connection& onlineDb, db::Connection& main, qint64 number, const TickSetup& setup, TickLog& log,
                   TickHost& host, TickResult& result, const std::map<qint64, std::vector<Ledger::Pile>>& whole)
{
    Transfer transfer(onlineDb, main, number, setup, log, host, result, whole);
    transfer.run();
}

} // namespace online
