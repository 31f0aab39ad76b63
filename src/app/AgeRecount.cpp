/*
 * Recomputes the age category of the shooters with one UPDATE, then reads back those that came out
 * as 0 and turns them into French protocol lines. The interactive entry hands the whole job to a
 * hook when one is set; otherwise it needs an open connection and no second station.
 */
#include "app/AgeRecount.h"

#include "app/AppState.h"
#include "app/DatabaseConnection.h"
#include "platform/ui/UiServices.h"

QStringList recountAgeCategories(db::Connection& conn, qint64 year)
{
    db::Transaction t(conn);
    // For year 2024 a birth in 2010 gives 14; with ranges 10 to 14 and 14 to 16 the second wins.
    // COALESCE turns a missing match, as for a null birth date, into 0, which the query below
    // selects.
    conn.execute(QStringLiteral(
                     "UPDATE schuetzen SET alterskatid = COALESCE((SELECT a.alterID FROM altersstufen a"
                     " WHERE ? - YEAR(schuetzen.geb) BETWEEN a.von AND a.bis ORDER BY a.von DESC, a.alterID DESC LIMIT 1), 0)"),
                 {year});
    QStringList lines;
    for (const db::Row& r : conn.query(QStringLiteral(
             "SELECT s.namen, s.vorname, s.geb, k.description FROM schuetzen s LEFT JOIN sektion k ON k.sektionID = s.sektionID"
             " WHERE s.alterskatid = 0 ORDER BY k.description COLLATE VANTREL_SORT, s.namen COLLATE VANTREL_SORT, s.UserID")))
        lines << QStringLiteral("Tireur ") + r.at(0).toString() + QLatin1Char(' ') + r.at(1).toString()
                     + QStringLiteral(" Date de naissance ") + r.at(2).toDateTime().toString(QStringLiteral("dd.MM.yyyy"))
                     + QStringLiteral(" section: ") + r.at(3).toString()
                     + QStringLiteral(", ne peut être attribué à aucune catégorie d'âge!");
    t.commit();
    return lines;
}

void RecountAltersstufen(qint64 year)
{
    if (gAppHooks.recountWindow) {
        gAppHooks.recountWindow(year);
        return;
    }
    // This station can be in the count itself, so 1 still means alone.
    if (!gConnection || CountConnections() > 1)
        return;
    if (!recountAgeCategories(*gConnection, year).isEmpty())
        ui::Ui().msgBox(QStringLiteral("La catégorie d'âge ne peut pas être attribuée. Veuillez vérifier l'année de naissance"),
                        ui::Icon::Information);
}
