#pragma once

#include "platform/db/Connection.h"
#include "services/Rules.h"
#include "services/SaveResult.h"

#include <QDateTime>
#include <QStringList>

// Shooting programmes, their passages and the scoring profiles without a window: the rules and the
// write of each, for their editors and the programme import alike. Each save is one transaction (a
// savepoint inside the caller's) with its rules inside, stamps Edit with `now` and shows nothing.
namespace programmes {

// A programme as its editor holds it.
struct ProgrammeValues {
    QString description;
    QString nopflicht;         // the share of optional results, as typed
    qint64 skID = 0;           // the strength-class profile; 0 = none
    QString probe;             // the trial shots, as typed
    bool shooterTypes = false; // its categories are the shooter types, not the weapon categories
};
const std::vector<rules::Rule<ProgrammeValues>>& programmeRules();
// A new programme (id -1) comes with its categories (the shooter types or the weapon categories),
// its section rows and its crown limits; a stored one keeps them.
SaveResult saveProgramme(db::Connection& c, const ProgrammeValues& v, qint64 id, const QDateTime& now);

// A scoring profile as its editor holds it: the texts of its boxes.
struct WertungValues {
    QString description;
    QString scheibe; // target
    QString wertung; // value
    QString figur;   // hit-figure threshold
};
const std::vector<rules::Rule<WertungValues>>& wertungRules();
SaveResult saveWertung(db::Connection& c, const WertungValues& v, qint64 id, const QDateTime& now);

// A passage as its editor holds it.
struct SubProgrammValues {
    qint64 progID = 0; // its programme
    QString description;
    bool detail = true; // a detail passage; false: a result passage
    // A detail passage's columns.
    qint64 wertungID = 0;    // its scoring profile; 0 = none chosen
    bool unbegrenzt = false; // unlimited stand sheet
    QString schuesse;        // the shots, as typed
    bool alle = true;        // all shots evaluated; false: by criterion
    QString kriteriumSchuss; // the shots the criterion evaluates, as typed
    QString kriteriumTyp;    // the criterion; "" = none chosen
    // A result passage's columns.
    QString total;       // the maximum, as typed
    QString resSchuesse; // the shots, as typed
    // The interface parameters.
    bool lCount = false;
    bool lBest = false;
};
// The criteria a passage offers.
const QStringList& criterionEntries();
// The rules of a passage's own values, in their order.
const std::vector<rules::Rule<SubProgrammValues>>& passageRules();
// At most one passage of a programme has interface parameters: whether another one than `ownId`
// (-1: none) has them.
bool interfaceTaken(db::Connection& c, qint64 progID, qint64 ownId);
inline const QString kInterfaceTaken = QStringLiteral("Paramètre de l'interface pondéré dans ce passage déjà!");
// The stand-sheet type: all passages of a programme are limited, or the programme has one
// unlimited passage. Whether a passage of this kind breaks it.
bool breaksStandSheetType(db::Connection& c, qint64 progID, bool unbegrenzt);
inline const QString kStandSheetType = QStringLiteral("Type de feuille de stand inacceptable!");
// The rules and then the interface parameters.
QStringList passageRefusals(db::Connection& c, const SubProgrammValues& v, qint64 ownId);
// Refused by the stand-sheet type, else by passageRefusals. A stored passage
// writes the columns of either kind and its kind's; of the other kind's columns only the counts
// and the maximum are reset to 0, the rest keeps what it held.
SaveResult savePassage(db::Connection& c, const SubProgrammValues& v, qint64 id, const QDateTime& now);

} // namespace programmes
