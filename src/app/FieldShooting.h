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
// 300 m rule of the all-figures flag, the stand sheet chosen in multiple entry, the association
// export and the award cards.
// - A number followed by a unit ("m", "Meter", "mètres", "metri" …) is the distance, and so are
//   "300er", "50er" and "25er" as clubs write them. Numbers offered before one unit ("25/50 m",
//   "25 und 50 m", "25 ou 50 m", "25 or 50 m", "25 ed 50 m") or spanned ("25-50 m", "25 - 50 m",
//   "25 bis 50 m", "25 à 50 m", "da 25 a 50 m", "25 to 50 m") each name one, in four languages;
//   but a year does not ("2026, 300 m", "2026/300m", "2025/26, 300 m"), nor does a passage's or a
//   group's number ("Stich 12, 300 m", "Gruppe 1-300m") or a number below 10 m ("Tir 3-300 m").
// - Where none is so named, a number of its own that is 300, 50 or 25 is ("FS 300", "2012 300",
//   "Feldschiessen 300er", "FS 50er"), but not where a word after it is what it counts ("50 Jahre",
//   "25 mai", "25 Schuss"), a word before it makes it something's number ("Stich 25", "May 25",
//   "Fr. 50") or another number joined to it, not a year, makes it a date, a span or a code
//   ("25-27 mai", "25/05/2026", "24/25"). One a word sets aside may still be a weapon's distance
//   ("Gewehr 300 und Pistole 25"): beside another, none.
// - A number is a run of digits; a separator between two digits belongs to it ("3'300" is 3300).
//   It is no number of its own where it is an ordinal or part of a word ("25e", "25.", "25./26.",
//   "50.-", "25°", "3a"), and no distance where it is no whole number ("12.5").
// - A description that names two distances names none ("Tir 300 m et 50 m", "FS 300er und 50 m"),
//   nor does one without any ("Tir historique 2026", a year alone, "Feldschiessen 2024/25").
std::optional<int> distanceOf(const QString& description);

} // namespace fieldshooting
