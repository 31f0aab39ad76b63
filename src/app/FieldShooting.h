#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <optional>

// Field shooting: a festival shot at fixed distances, its database made from a template of its own.
// The one place that tells whether a file is such a database and whether an exercise is shot at
// 300 m.
namespace fieldshooting {

// Whether a database kind (version.dbTemplate) is field shooting: "FS", exactly (case counts).
bool isKind(const QString& dbTemplate);
// Whether the file is a field-shooting database, read from its version row.
bool isFile(db::Connection& conn);

// Whether an exercise's description names the 300 m distance: "300" stands in it as a number of its
// own, whatever else it holds ("Tir en campagne 300 m 2026"). A number is a run of digits; a
// separator between two digits ("3'300", "1.300") belongs to it, so 3300 or 1300 is not 300.
bool atThreeHundredMetres(const QString& description);

// The distance of a field-shooting exercise (300, 50 or 25 m), known as atThreeHundredMetres knows
// 300 m: the one of them that stands in its description as a number of its own ("Tir en campagne
// 300 m 2026", "Feldschiessen 2025 50m"); where two of them stand, the one followed by "m"
// ("25e tir en campagne 300 m"). None when no distance, or no single one, stands there.
std::optional<int> distanceOf(const QString& description);

} // namespace fieldshooting
