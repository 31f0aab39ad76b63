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
        if (date.isValid())
            days.push_back({r.at(0).toString(), date});
    }
    return days;
}

void markDayShootersOfExercises(db::Connection& conn, const DayEntry& day, const std::vector<qint64>& exercises)
{
    if (day.all()) {
        markAll(conn);
        return;
    }
    conn.execute(QStringLiteral("UPDATE rangierung SET zufall = ?"), {kNotSelected});
    std::vector<qint64> ids;
    for (qint64 id : exercises)
        if (id > 0)
            ids.push_back(id);
    if (ids.empty())
        return;
    conn.execute(QStringLiteral("UPDATE rangierung SET zufall = ? WHERE UserID IN (SELECT userID FROM punkte"
                                " WHERE edit >= ? AND edit < ? AND uebungID IN (?, ?))"),
                 {kSelected, dayStart(day), dayEnd(day), ids.front(), ids.back()});
}

void markDayShooters(db::Connection& conn, const DayEntry& day)
{
    if (day.all()) {
        markAll(conn);
        return;
    }
    conn.execute(QStringLiteral("UPDATE rangierung SET zufall = ?"), {kNotSelected});
    conn.execute(QStringLiteral("UPDATE rangierung SET zufall = ? WHERE UserID IN (SELECT userID FROM punkte"
                                " WHERE edit >= ? AND edit < ?)"),
                 {kSelected, dayStart(day), dayEnd(day)});
}

void markDayResults(db::Connection& conn, const DayEntry& day, int auswID)
{
    if (day.all()) {
        markAll(conn);
        conn.execute(QStringLiteral("UPDATE resultat_auswertung SET zufall = ?"), {kSelected});
        return;
    }
    conn.execute(QStringLiteral("UPDATE rangierung SET zufall = ?"), {kNotSelected});
    conn.execute(QStringLiteral("UPDATE resultat_auswertung SET zufall = ?"), {kNotSelected});
    conn.execute(QStringLiteral("UPDATE rangierung SET zufall = ? WHERE UserID IN (SELECT userID FROM punkte"
                                " WHERE edit >= ? AND edit < ? AND uebungID IN (SELECT uebungID FROM subauswertung"
                                " WHERE auswID = ?))"),
                 {kSelected, dayStart(day), dayEnd(day), auswID});
    conn.execute(QStringLiteral("UPDATE resultat_auswertung SET zufall = ? WHERE (userID, uebungID) IN"
                                " (SELECT userID, uebungID FROM punkte WHERE edit >= ? AND edit < ?"
                                " AND uebungID IN (SELECT uebungID FROM subauswertung WHERE auswID = ?))"),
                 {kSelected, dayStart(day), dayEnd(day), auswID});
}

} // namespace reports
