#pragma once

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>
#include <vector>

// Shooters entered more than once: by name, first name and birth year, or by licence number.
// Listing them is one statement; merging one duplicate into the shooter that stays is one
// transaction with its checks inside. Nothing is shown.
namespace duplicates {

// One listed shooter of a group of duplicates.
struct Member {
    qint64 userID = 0;
    QString namen;
    QString vorname;
    QString adresse;
    QString ort;
    QDateTime geb;
    QString lizenzNo;
    QString sektion;
    // The group's number: 1, 2, 3 … in the order of name and first name, counted over every
    // group, also those whose members lie outside any section (who are not listed).
    int group = 0;
};

// The members of every group, group by group, each by birth date and then licence number (an
// empty one first), so that the first member of a group is the one the automatic merge keeps.
std::vector<Member> duplicateList(db::Connection& conn);

enum class MergeOutcome {
    Merged,
    SharedExercise, // both have results in one exercise
    SharedGroups,   // both are members of groups of one exercise: he would be there twice
    SheetOpen,      // a stand sheet of one of them is open on a station
    Gone,           // one of them no longer exists
};

// What a merge refuses besides a shared exercise, which every merge refuses. Both merges, the
// duplicates window and the merge by licence number, take both.
struct MergeChecks {
    bool sharedGroups = false; // both are members of groups of one exercise
    bool openSheet = false;    // a stand sheet of either of them is open on a station
};
inline constexpr MergeChecks kEveryCheck{.sharedGroups = true, .openSheet = true};

// Moves the duplicate's results and group memberships to the kept shooter and deletes him.
MergeOutcome mergeDuplicate(db::Connection& conn, qint64 kept, qint64 duplicate, MergeChecks checks);

// A shooter who shares a licence number that is not blank with a shooter of lower id (the kept
// one); both belong to an existing section.
struct LicenceDuplicate {
    qint64 kept = 0;
    qint64 duplicate = 0;
    QString lizenzNo;
    QString keptNamen;   // the kept shooter's name and first name
    QString keptVorname;
};

// Every such shooter, by the kept shooter's name and first name, then by id.
std::vector<LicenceDuplicate> licenceDuplicates(db::Connection& conn);

// The protocol line of a duplicate that was not merged ("" for none): the label ("Licence-No.: " in
// the duplicates window, "Numéro de licence: " in the merge by licence number), the licence number,
// the name and first name, and the reason.
QString refusalLine(MergeOutcome outcome, const QString& label, const QString& lizenzNo, const QString& namen,
                    const QString& vorname);

} // namespace duplicates
