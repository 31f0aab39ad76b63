#include "services/AgeRecount.h"

#include "app/DatabaseConnection.h"
#include "app/FieldShooting.h"
#include "platform/ui/UiServices.h"
#include "services/ExerciseService.h"
#include "services/Shooters.h"

namespace {

// The shooters whose category in the year ?1 is the category ?4, of the range ?2 to ?3: among the
// categories whose range holds their age, the one of the highest von (of the highest id among
// equal von). The statement does not read the categories the shooters hold, so the order in which
// the categories are counted changes nothing.
const QString kOfCategory = QStringLiteral(
    "?1 - YEAR(geb) BETWEEN ?2 AND ?3 AND NOT EXISTS (SELECT 1 FROM altersstufen b"
    " WHERE ?1 - YEAR(schuetzen.geb) BETWEEN b.von AND b.bis AND (b.von > ?2 OR (b.von = ?2 AND b.alterID > ?4)))");
// What they get: ?5, the open category, for a shooter marked for it.
const QString kCategoryGiven = QStringLiteral("CASE WHEN offen <> 0 THEN ?5 ELSE ?4 END");
// The shooters whose age in the year ?1 lies in no range, a shooter without a birth date too.
const QString kOfNone = QStringLiteral(
    "NOT EXISTS (SELECT 1 FROM altersstufen b WHERE ?1 - YEAR(schuetzen.geb) BETWEEN b.von AND b.bis)");

// The parameters of kOfCategory and kCategoryGiven for each category, in the order of von.
std::vector<db::Params> categoryParams(db::Connection& conn, qint64 year)
{
    // A shooter saved into the open category keeps it, as his editor gives it: where a category
    // fits his age at all, outside field shooting.
    const bool fieldShooting = fieldshooting::isFile(conn);
    const std::optional<qint64> open
        = fieldShooting ? std::nullopt : shooters::openCategory(shooters::ageCategories(conn));
    std::vector<db::Params> all;
    for (const db::Row& c : conn.query(QStringLiteral("SELECT alterID, von, bis FROM altersstufen ORDER BY von, alterID")))
        all.push_back({year, c.at(1), c.at(2), c.at(0), open ? db::Value(*open) : c.at(0)});
    return all;
}

} // namespace

QStringList recountAgeCategories(db::Connection& conn, qint64 year, const std::function<void(int, int)>& progress)
{
    db::Transaction t(conn);
    const std::vector<db::Params> categories = categoryParams(conn, year);
    const int total = int(categories.size());
    if (progress)
        progress(0, total);
    db::Statement assign = conn.prepare(QStringLiteral("UPDATE schuetzen SET alterskatid = %1 WHERE %2 AND alterskatid IS NOT %1")
                                            .arg(kCategoryGiven, kOfCategory));
    int done = 0;
    for (const db::Params& c : categories) {
        assign.execute(c);
        if (progress)
            progress(++done, total);
    }
    conn.execute(QStringLiteral("UPDATE schuetzen SET alterskatid = 0 WHERE alterskatid IS NOT 0 AND ") + kOfNone, {year});
    QStringList lines;
    // A shooter whose section is missing is not reported, as the join leaves him out.
    for (const db::Row& r : conn.query(QStringLiteral(
             "SELECT s.namen, s.vorname, s.geb, k.description FROM sektion k INNER JOIN schuetzen s ON k.sektionID = s.sektionID"
             " WHERE s.alterskatid = 0 ORDER BY k.description COLLATE VANTREL_SORT, s.UserID")))
        lines << QStringLiteral("Tireur ") + r.at(0).toString() + QLatin1Char(' ') + r.at(1).toString()
                     + QStringLiteral(" Date de naissance ") + r.at(2).toDateTime().toString(QStringLiteral("dd.MM.yyyy"))
                     + QStringLiteral(" section: ") + r.at(3).toString()
                     + QStringLiteral(", ne peut être attribué à aucune catégorie d'âge!");
    t.commit();
    return lines;
}

Recounted recountForYear(db::Connection& conn, RecountYear year, const std::function<void(int, int)>& progress)
{
    db::Transaction t(conn);
    Recounted r;
    r.year = year ? *year : exercise::shootingYearNow(conn);
    r.unplaced = recountAgeCategories(conn, r.year, progress);
    t.commit();
    return r;
}

ShootingYearWatch::ShootingYearWatch(db::Connection& conn, qint64 currentYear)
    : m_conn(conn)
    , m_currentYear(currentYear)
{
    const exercise::ShootingYear before = exercise::shootingYear(conn, currentYear);
    m_before = before.year;
    m_beforeFromClock = before.fromClock;
}

YearMove ShootingYearWatch::settle()
{
    const exercise::ShootingYear now = exercise::shootingYear(m_conn, m_currentYear);
    YearMove move;
    move.before = m_before;
    move.after = now.year;
    move.severalYears = now.severalYears;
    // The first dated exercise of a file, or the last one gone, keeps the clock's year or takes it:
    // the categories may still be those of the year the file was opened in.
    move.recounted = now.year != m_before
                     || (now.fromClock != m_beforeFromClock && shootersToRecount(m_conn, now.year) > 0);
    if (move.recounted)
        move.unplaced = recountAgeCategories(m_conn, move.after);
    return move;
}

int shootersToRecount(db::Connection& conn, qint64 year)
{
    // One snapshot for every count.
    db::Transaction t(conn, db::Transaction::Kind::Deferred);
    qint64 count
        = conn.scalar(QStringLiteral("SELECT count(*) FROM schuetzen WHERE alterskatid IS NOT 0 AND ") + kOfNone, {year}).toInt();
    const QString changed = QStringLiteral("SELECT count(*) FROM schuetzen WHERE %2 AND alterskatid IS NOT %1")
                                .arg(kCategoryGiven, kOfCategory);
    for (const db::Params& c : categoryParams(conn, year))
        count += conn.scalar(changed, c).toInt();
    return int(count);
}

RecountYear RecountAltersstufen(db::Connection& conn, RecountYear year, RecountWhen when)
{
    if (gRecountWindow)
        return gRecountWindow->recount(conn, year, when);
    if (conn.readOnly())
        return kFileYear;
    if (when == RecountWhen::Alone && otherStationsConnected(conn))
        return tellRecountLeftOut(conn, year);
    const Recounted r = recountForYear(conn, year);
    if (!r.unplaced.isEmpty())
        ui::Ui().msgBox(kAgeCategoryNotice, ui::Icon::Information);
    return r.year;
}

qint64 tellRecountLeftOut(db::Connection& conn, RecountYear year)
{
    qint64 told = 0;
    int count = 0;
    {
        // The year and the categories from one look at the file: a year another station moves
        // meanwhile comes with the categories its save counted for it.
        db::Transaction look(conn, db::Transaction::Kind::Deferred);
        told = year ? *year : exercise::shootingYearNow(conn);
        count = shootersToRecount(conn, told);
        look.commit();
    }
    if (count == 0)
        return told;
    ui::Ui().msgBox(QStringLiteral("Les catégories d'âge de %1 tireur(s) ne sont pas celles de l'année de tir %2: elles n'ont"
                                   " pas été recomptées, car une autre station est connectée.\r\n")
                            .arg(count)
                            .arg(told)
                        + kRecountByCommand,
                    ui::Icon::Information);
    return told;
}
