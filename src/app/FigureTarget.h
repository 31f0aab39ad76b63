#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <optional>

// The all-figures flag of a stand sheet (punkte.aFigur) grants every crown and card wished for,
// whatever the total. Its one rule: the figure value of a value profile (wertung.figur) is the least
// points of one shot that hit its figure, and a value that no shot can fail to reach (none, 0 or
// less: a ring target) is no figure target at all. A sheet keeps the flag only when some passage of
// it has a figure target and every line of those passages reaches it.
namespace figures {

// A figure value that is no number (none, a text) is no target either.
bool isTarget(const db::Value& figur);
// The same test in SQL on a figure-value column ("w.figur").
QString targetSql(const QString& column);

// Exercises whose flag the program computes (every passage shot by shot, all of one kind) and
// whose programme has no figure target: no sheet of theirs can hold the flag. Sheets stored before
// this rule, or brought by an import, that still carry it lose it; the flag a person ticks on a
// programme with result passages is left alone. `exercise`: that exercise only. Returns the rows
// changed.
int clearFlagsWithoutTarget(db::Connection& conn, std::optional<qint64> exercise = std::nullopt);
// Whether any sheet would lose its flag (read only).
bool anyFlagWithoutTarget(db::Connection& conn);

} // namespace figures
