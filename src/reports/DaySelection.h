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

// The work-table marks of a day (run key 1200 for what the list shows, 1 for the rest), each as
// one or two statements with the day bound as the range [day, next day). "(Tous)" marks all.

// rangierung: the shooters with a result row of the day in one of the given exercises (list
// exercise and its merged exercise; ids of 0 or below are passed over).
void markDayShootersOfExercises(db::Connection& conn, const DayEntry& day, const std::vector<qint64>& exercises);
// rangierung: the shooters with a result row of the day in any exercise.
void markDayShooters(db::Connection& conn, const DayEntry& day);
// rangierung and resultat_auswertung, per exercise of the profile: a shooter with a result row of
// the day in one of its exercises, and each of his work rows of an exercise he shot that day. A
// merged exercise plays no part.
void markDayResults(db::Connection& conn, const DayEntry& day, int auswID);

} // namespace reports
