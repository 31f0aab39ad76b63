#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <optional>

// Field shooting: a festival shot at fixed distances, its database made from a template of its own.
// The one place that tells whether a file is such a database and which distance an exercise is
// shot at.
namespace fieldshooting {

// Whether a database kind (version.dbTemplate) is field shooting: "FS", exactly (case counts).
bool isKind(const QString& dbTemplate);
// Whether the file is a field-shooting database, read from its version row.
bool isFile(db::Connection& conn);

// The distance in metres an exercise's description names, the one reading of every reader: the
// 300 m rule of the all-figures flag (at the save and at the recount), the stand sheet chosen in
// multiple entry, the association export and the award cards.
// - The numbers that are plainly no distance are set aside: a year or a span of years ("2026",
//   "2025/26", "24/25"); a date, a day with its month accented or not ("25 février", "fevrier 25",
//   "25-27 mai", "25/05/2026", "25-27.5.2026"); a count, a number with the word for what it counts
//   ("18 Schuss", "50 Jahre", "25 coups", "10 Uhr", "10 h"); a share ("25%"); an amount ("Fr. 50",
//   "50.-", "25 Franken"); a numbering, below 10 or right after a word for a passage, a series, a
//   group or a number ("Stich 25", "Nr. 50"), but not 300, their distance ("Gruppe 300"); an ordinal
//   ("25e", "25."); an age ("U25", "Ü50", "60+"); a number glued to one or two letters that name a
//   model or a target ("K31", "A10", "P10"), not a discipline's code ("G300", "OP300", "P50", "SM50",
//   "LG10").
// - Of the numbers left, one with its unit is a distance ("300 m", "300m", "300 Mtr.", "300 mètres",
//   "300er"), and so are numbers offered before one unit or spanned to it ("25/50 m", "25 ou 50 m",
//   "Tir 25 à 50 m", "da 25 a 50 m"). One without a unit is a distance where it is one shot at
//   (300, 50, 25, 10) and none otherwise ("Stgw 90"); a word after it that names a weapon, a
//   category, a position or a kind of shooting changes nothing ("Feldschiessen 300 Gewehr", "FS 300
//   Kat. A", "300 Feldschiessen").
// - Beside a distance with its unit, or 300 however written, a 50, 25 or 10 without its unit is a
//   date, a time, a lane, a target, a fee or a count and takes nothing away ("Feldschiessen 300 m,
//   Einsatz 25", "FS 300, Stand 10", "Feldschiessen 300 m und 25 Gruppen"), unless a weapon's name
//   stands right beside it, a range or a choice joins it to another distance with no word after it,
//   or, written as a distance's name ("50er", "P25"), it stands next to one ("Gewehr 300 m und
//   Pistole 25", "300 m und 50", "FS 300m 50er"). Where no such distance stands, one beside a
//   weapon's name or written as a distance's name stands for it ("Pistole 25, Stand 10" is 25); with
//   none of them, a 10 without its unit names nothing ("Feldschiessen, Stand 10").
// - One distance left, named once or more: that one. None, or two however named ("Tir 300 m et
//   50 m", "Gewehr 300 und Pistole 25 m", "Pistole 25 oder 50"): none.
// - A number is a run of digits; a separator between two digits belongs to it ("3'300" is 3300), and
//   one that is no whole number names nothing ("12.5", "25.05.2026", "10:00").
std::optional<int> distanceOf(const QString& description);

} // namespace fieldshooting
