#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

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

// Whether the program computes an exercise's flag, so that no person ticks it: its programme has
// passages, every one of them entered shot by shot (detail), and all of one kind (result or not).
// Both flags of a passage are read as yes or no (none, 0: no), so -1 and 1 are the same kind. The
// entry windows disable their box for such an exercise, and only such an exercise is recounted.
bool computesFlag(db::Connection& conn, qint64 exercise);
// The same test in SQL on a programme-id column ("u.progID").
QString computesFlagSql(const QString& progColumn);

// A shot hits its figure when its points reach the figure value: a decimal 2.6 on a figure of 3 is
// a miss, as a 2 is. `figur` is a target (isTarget).
bool hits(double points, const db::Value& figur);

// A line of a stand sheet, or a stored row of it, as the flag reads it: its passage and its points
// (none: it holds no number, and neither hits nor misses).
struct SheetLine {
    qint64 subID = 0;
    std::optional<double> points;
};

// The figure value of each passage of the exercise's programme (wertung.figur by subID).
std::map<qint64, db::Value> figureValues(db::Connection& conn, qint64 exercise);

// The all-figures flag a sheet stores, one rule for whoever stores it: both entry windows, the
// scoring system's series and the recount. Where the program computes it (computesFlag), some
// passage has a figure target and every line of such a passage hits it (a passage without a target
// neither sets nor clears it); elsewhere the box as a person ticked it. In a field-shooting database
// (fieldshooting::isKind) the flag holds only in the 300 m exercise (the distance fieldshooting::
// distanceOf reads in its description) and only from a total of 54 points, the sum of every line
// (db::pointSum): the flag grants crown and card whatever the total, and field shooting grants them
// no lower. figureBySubId: figureValues, read where computed.
bool storedFlag(bool ticked, bool computed, const std::vector<SheetLine>& lines,
                const std::map<qint64, db::Value>& figureBySubId, bool fieldShooting,
                const QString& exerciseDescription);

// The sheets whose flag a recount changed: those it grants it to, and those it takes it from.
struct FlagChanges {
    int granted = 0;
    int withdrawn = 0;
};

// The flag of every sheet of the exercise taken anew from its stored rows, one value on every row of
// the sheet: where the program computes it, by storedFlag as a save would store it; else the flag of
// the row the sheet is judged with (sheets::RowWishes; a person ticked it), as it stands, also in a
// field-shooting database. So no sheet earns by it what its judgement did not grant before, and none
// loses what a person granted it. Inside the caller's transaction. `computedOnly`: leave an exercise
// whose flag a person ticks alone and return false. `changes`: where given, the sheets changed are
// added to it.
bool recountFlags(db::Connection& conn, qint64 exercise, bool computedOnly, FlagChanges* changes = nullptr);

// Exercises whose flag the program computes and whose programme has no figure target: no sheet of
// theirs can hold the flag. Sheets stored before this rule, or brought in by a copy, a merge or a
// conversion, that still carry it lose it; the flag a person ticks on a programme with
// result passages is left alone. `exercise`: that exercise only. Returns the rows changed.
int clearFlagsWithoutTarget(db::Connection& conn, std::optional<qint64> exercise = std::nullopt);

} // namespace figures
