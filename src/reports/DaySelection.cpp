/*
 * Lists the days on which results of a profile were stamped and turns a chosen day into marks in
 * the work tables. A day's date becomes a half-open range bound into one SQL condition, which
 * marking uses either directly on the result rows or inside a subquery for their shooters. An
 * entry without a date skips that condition and marks everything.
 */
#include "reports/DaySelection.h"

namespace reports {

namespace {

constexpr int kSelected = 1200;
constexpr int kNotSelected = 1;

db::Value dayStart(const DayEntry& day)
{
    return db::Value(day.date);
}

db::Value dayEnd(const DayEntry& day)
{
    // The end is exclusive: for 31.12.2023 the bound is 01.01.2024, so a stamp late on the 31st
    // still counts and one at the next midnight does not.
    return db::Value(day.date.addDays(1));
}

void markAll(db::Connection& conn)
{
    conn.execute(QStringLiteral("UPDATE rangierung SET zufall = ?"), {kSelected});
}

} // namespace

std::vector<DayEntry> daysOfProfile(db::Connection& conn, int auswID)
{
    std::vector<DayEntry> days{DayEntry{}};
    // One group per stamped day; an exercise named twice in the profile counts once.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT strftime('%d.%m.%Y', p.edit) AS DatumG, date(p.edit) FROM punkte p"
                            " WHERE p.edit IS NOT NULL AND p.uebungID IN (SELECT uebungID FROM subauswertung WHERE auswID = ?)"
                            " GROUP BY DatumG, date(p.edit) HAVING DatumG IS NOT NULL ORDER BY DatumG"),
             {auswID})) {
        const QDate date = QDate::fromString(r.at(1).toString(), QStringLiteral("yyyy-MM-dd"));
        // An entry with an invalid date would pass for "(Tous)" in all(), and choosing it would
        // mark every row.
        if (date.isValid())
            days.push_back({r.at(0).toString(), date});
    }
    return days;
}

// The values bind by position, so their order must follow the placeholders: day range and profile
// for the direct exercises, then profile and day range for the merged ones.
DayRows dayRows(const DayEntry& day, int auswID, const QString& alias)
{
    if (day.all())
        return {};
    // One set of (shooter, exercise) for the whole statement, not a search per row.
    return {QStringLiteral("(%1.userID, %1.uebungID) IN (SELECT p.userID, p.uebungID FROM punkte p"
                           " WHERE p.edit >= ? AND p.edit < ? AND p.uebungID IN (SELECT uebungID FROM subauswertung"
                           " WHERE auswID = ?) UNION SELECT p.userID, sa.uebungID FROM subauswertung sa"
                           " INNER JOIN punkte p ON p.uebungID = sa.mUebungID WHERE sa.auswID = ? AND sa.mUebungID > 0"
                           " AND p.edit >= ? AND p.edit < ?)")
                .arg(alias),
            {dayStart(day), dayEnd(day), auswID, auswID, dayStart(day), dayEnd(day)}};
}

void markDay(db::Connection& conn, const DayEntry& day, int auswID, bool rows)
{
    if (day.all()) {
        markAll(conn);
        if (rows)
            conn.execute(QStringLiteral("UPDATE resultat_auswertung SET zufall = ?"), {kSelected});
        return;
    }
    // Marks of an earlier day are cleared first; the updates below only ever set 1200.
    conn.execute(QStringLiteral("UPDATE rangierung SET zufall = ?"), {kNotSelected});
    if (rows) {
        // The rows first: the shooters of the day are then those with a row marked.
        const DayRows own = dayRows(day, auswID, QStringLiteral("resultat_auswertung"));
        // The SET placeholder comes before those of the condition, so 1200 leads the six values.
        db::Params values{kSelected};
        values.insert(values.end(), own.values.begin(), own.values.end());
        conn.execute(QStringLiteral("UPDATE resultat_auswertung SET zufall = ?"), {kNotSelected});
        conn.execute(QStringLiteral("UPDATE resultat_auswertung SET zufall = ? WHERE ") + own.sql, values);
        conn.execute(QStringLiteral("UPDATE rangierung SET zufall = ? WHERE UserID IN (SELECT userID"
                                    " FROM resultat_auswertung WHERE zufall = ?)"),
                     {kSelected, kSelected});
        return;
    }
    // Here resultat_auswertung is only read and keeps its own marks.
    const DayRows of = dayRows(day, auswID, QStringLiteral("ra"));
    db::Params values{kSelected};
    values.insert(values.end(), of.values.begin(), of.values.end());
    conn.execute(QStringLiteral("UPDATE rangierung SET zufall = ? WHERE UserID IN (SELECT ra.userID"
                                " FROM resultat_auswertung ra WHERE ")
                     + of.sql + QLatin1Char(')'),
                 values);
}

} // namespace reports
