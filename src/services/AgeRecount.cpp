#include "services/AgeRecount.h"

#include "app/AppState.h"
#include "app/DatabaseConnection.h"
#include "platform/ui/UiServices.h"
#include "services/Shooters.h"

QStringList recountAgeCategories(db::Connection& conn, qint64 year, const std::function<void(int, int)>& progress)
{
    db::Transaction t(conn);
    conn.execute(QStringLiteral("UPDATE schuetzen SET alterskatid = 0"));
    const std::vector<db::Row> categories = conn.query(
        QStringLiteral("SELECT alterID, von, bis FROM altersstufen ORDER BY von, alterID"));
    const int total = int(categories.size());
    if (progress)
        progress(0, total);
    // A later category overwrites an earlier one: among overlapping ranges the highest von wins.
    db::Statement assign = conn.prepare(
        QStringLiteral("UPDATE schuetzen SET alterskatid = ? WHERE ? - YEAR(geb) BETWEEN ? AND ?"));
    int done = 0;
    for (const db::Row& c : categories) {
        assign.execute({c.at(0), year, c.at(1), c.at(2)});
        if (progress)
            progress(++done, total);
    }
    // A shooter saved into the open category keeps it, as his editor gives it: where a category
    // fits his age at all, outside field shooting.
    const bool fieldShooting
        = conn.scalar(QStringLiteral("SELECT dbTemplate FROM version LIMIT 1")).toString() == QLatin1String("FS");
    if (!fieldShooting)
        if (const std::optional<qint64> open = shooters::openCategory(shooters::ageCategories(conn)))
            conn.execute(QStringLiteral("UPDATE schuetzen SET alterskatid = ? WHERE offen <> 0 AND alterskatid <> 0"), {*open});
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

void RecountAltersstufen(db::Connection& conn, qint64 year)
{
    if (gRecountWindow) {
        gRecountWindow->recount(conn, year);
        return;
    }
    if (otherStationsConnected(conn))
        return;
    if (!recountAgeCategories(conn, year).isEmpty())
        ui::Ui().msgBox(kAgeCategoryNotice, ui::Icon::Information);
}
