#pragma once

#include <QString>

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

// Back to the state of a fresh start (tests).
void resetEntryState();
