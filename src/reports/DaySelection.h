#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <vector>

// The day of the day lists: the calendar day on which result rows were stamped (punkte.edit), and
// the marking of the evaluation's work tables for the shooters or results of that day.
namespace reports {

// "(Tous)": every day.
inline const QString kAllDays = QStringLiteral("(Tous)");

// One entry of the day list: its text as shown ("dd.MM.yyyy", or "(Tous)") and its date (none for
// "(Tous)"). The writers work with the date, never with the text read back.
struct DayEntry {
    QString text = kAllDays;
    QDate date;
    bool all() const { return date.isNull(); }
};

// "(Tous)" and then every day on which a result row of one of the profile's exercises was stamped,
// in the order of the day texts (so by the day of the month first, not by calendar order).
std::vector<DayEntry> daysOfProfile(db::Connection& conn, int auswID);

// The results of a day, one rule for every day list: a shooter's work rows of an exercise of the
// profile are of the day when he has a result row stamped that day in that exercise, or in the
// exercise the profile merges into it (its results are the exercise's). "(Tous)": every row.

// The condition that keeps the day's rows of resultat_auswertung under `alias`, with its values
// in their order; empty for "(Tous)". The day is bound as the range [day, next day).
struct DayRows {
    QString sql;
    db::Params values;
};
DayRows dayRows(const DayEntry& day, int auswID, const QString& alias);

// The run key of a day (1200 for what a list shows, 1 for the rest): in rangierung the shooters
// with a row of the day; with `rows` also resultat_auswertung, row by row. "(Tous)" marks all.
void markDay(db::Connection& conn, const DayEntry& day, int auswID, bool rows);

} // namespace reports
