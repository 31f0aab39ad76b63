#pragma once

#include "platform/db/Connection.h"
#include "services/AgeRecount.h"
#include "services/SaveResult.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <QDateTime>
#include <vector>

// Exercises (rows of `uebungen`) without a window: the choice lists of the exercise editor, its
// rules, its write with the rows a new exercise brings, the shooting year after a save and the
// delete with everything that hangs on an exercise. The editor dialog, the copy and the programme
// import all save through these, so an exercise is checked and written the same way whoever
// saves it.
namespace exercise {

// One exercise as the editor holds it.
struct ExerciseValues {
    QDate datum;             // invalid: the date box holds no valid date
    qint64 progID = 0;       // 0: no programme chosen
    QString description;     // as typed, not trimmed
    QString platz;
    qint64 vTabelle = 0;     // prize table for direct payout; 0 = none
    bool verweigern = false; // results entry refused
    bool mfach = false;      // part of multiple results entry
    bool aktiv = true;       // own exercise
    bool fremd = false;      // foreign exercise
    // The target exercise: none when no entry of the target list is chosen at all; -1 for
    // "(Pas défini)" (written as -1 in both cases).
    std::optional<qint64> fremdUebungID = -1;
    qint64 fremdprogID = -1; // the target's passage; -1 = none
    QString verfahren;       // "" = none

    bool operator==(const ExerciseValues&) const = default;
};

// An entry of a choice list: its text and its id (ItemData).
struct Entry {
    QString text;
    qint64 id = 0;
    bool operator==(const Entry&) const = default;
};

// The programmes by description.
std::vector<Entry> programmeEntries(db::Connection& c);
// The prize tables the editor offers (point-wise, per age category or without special cards), by
// description; "(Pas défini)" (0) is not among them.
std::vector<Entry> prizeTableEntries(db::Connection& c);
// The possible targets of a foreign exercise: own exercises with at least one limited passage, by
// description and date, text "description date"; the exercise `ownId` itself is left out (-1: a new
// exercise, every row). "(Pas défini)" (-1) is not among them.
std::vector<Entry> targetEntries(db::Connection& c, qint64 ownId);
// Every passage of the target exercise's programme, by passage id.
std::vector<Entry> targetPassageEntries(db::Connection& c, qint64 targetId);
// The one procedure a link offers.
inline const QString kVerfahren = QStringLiteral("schlechteste Schüsse auswechseln");

// Whether the programme has an unlimited passage: its exercises are foreign ones.
bool programmeIsForeign(db::Connection& c, qint64 progID);
// Chooses the programme as the editor's programme list does: with an unlimited passage the
// exercise becomes a foreign one; otherwise an own one without link (-1, -1, "").
void chooseProgramme(db::Connection& c, ExerciseValues& v, qint64 progID);

// Whether the exercise has results (its programme can no longer change).
bool hasResults(db::Connection& c, qint64 uebungID);

// The failed rules for these values, in order; `ownId` is the exercise being saved (-1 new).
QStringList ruleFailures(db::Connection& c, const ExerciseValues& v, qint64 ownId);

// Saves the exercise in one transaction (a savepoint inside the caller's): the rules again (refused:
// nothing written), the row with its Edit stamp `now` and, for a new exercise, one registration row
// per section and every weapon admitted; when the save moves the file's shooting year, every
// shooter's age category is recounted for the new year in it (told in `year`). A row another
// station deleted throws db::DbError (kRecordGone); nothing of the save stays.
SaveResult saveExercise(db::Connection& c, const ExerciseValues& v, qint64 ownId, const QDateTime& now,
                        YearMove* year = nullptr);

// The stored exercise as values (the target as stored; -1 when none). None when there is no row.
std::optional<ExerciseValues> readExercise(db::Connection& c, qint64 uebungID);
// A row of `uebungen` as values, likewise.
ExerciseValues exerciseValues(const db::Row& row);

// The shooting year after an exercise was saved: the earliest year of the exercises' dates (the
// current year when no exercise has a date).
struct ShootingYear {
    qint64 year = 0;
    bool severalYears = false; // the exercises lie in more than one year
    bool fromClock = false;    // no exercise has a date: the year is the current one
};
ShootingYear shootingYear(db::Connection& c, qint64 currentYear);
// The shooting year as the exercises give it now (today's year without a dated exercise): the
// year every age category is counted for.
qint64 shootingYearNow(db::Connection& c);
// The message of several years.
QString severalYearsMessage(qint64 year);

// ---- delete

enum class DeleteRefusal {
    None,
    ForeignTarget,     // a foreign exercise names it as its target
    RankingDefinition, // a ranking definition of an evaluation profile names it
    FieldInProfile,    // an evaluation profile of another exercise names one of its fields
    SheetOpen,         // a station other than ownStation holds a stand sheet of it
};
// The first reason that refuses the delete, checked in this order.
DeleteRefusal deleteRefusal(db::Connection& c, qint64 uebungID, const QString& ownStation);
// The message of a refusal.
QString deleteRefusalMessage(DeleteRefusal r);
// The evaluation profiles that take the exercise, one per profile line, by description.
QStringList profilesTaking(db::Connection& c, qint64 uebungID);
// The confirmation text of the delete, with the profiles numbered.
QString deleteQuestion(const QStringList& profiles);
// Deletes the exercise with its admitted weapons, results, profile lines, registrations and fields
// (with their weapons, groups and members), then its row, in one transaction; the checks are
// repeated inside it, and a refusal deletes nothing. When the delete moves the file's shooting year,
// every shooter's age category is recounted for the new year in it (told in `year`).
DeleteRefusal deleteExercise(db::Connection& c, qint64 uebungID, const QString& ownStation, YearMove* year = nullptr);

} // namespace exercise
