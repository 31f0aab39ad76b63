#pragma once

#include <QString>
#include <functional>
#include <map>

namespace entry {
class frmMStandblatt;
}

// Program-wide state of results entry.

// What the award check (CheckAuszeichnung) counts for the shooter being judged: crowns, cards and
// special cards reached; the result of each exercise followed by two blanks; and whether the
// shooter has an age category. The award commands reset them per shooter (these are the values the
// award-card and control-list windows call the result text and the age-category flag).
extern qint32 gAnzKranz;
extern qint32 gAnzKarte;
extern qint32 gAnzAKarte;
extern QString gAuszeichnungResultat;
extern bool gAuszeichnungOK;

// The buttons of the multiple-entry window's print frame and control list, connected by name
// ("cmdSofort", "cmdKarte", "cmdEtikette", "cmdKontrolle") by the subsystems that print; a button
// without a command stays disabled.
extern std::map<QString, std::function<void(entry::frmMStandblatt&)>> gMultipleEntryCommands;

// Back to the state of a fresh start (tests).
void resetEntryState();
