#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The start of results entry and the guard that keeps one stand sheet (one shooter in one
// exercise) from being open for entry on two stations at once: while a sheet is open, table
// checknetwork holds one row for it, naming the station that holds it. A unique index on
// (userid, uebungid) makes taking the sheet one insert that fails when the sheet is taken.

// Fixes gUserID from the main window's selection (the selected member node of treGruppen when
// gEingabeGruppe, else the selected shooter) and takes the sheet of the selected exercise. A sheet
// held by a live station is refused with a message and gStandblattGesperrt; rows of stations that
// are gone are released first. Without a shooter or an exercise selected nothing is taken and
// gStandblattGesperrt is set, silently.
void LockStandblatt();

// Releases this station's row of the sheet of gUserID in the selected exercise.
void ReleaseStandblatt();

// Takes the guard row of one sheet for this station, as LockStandblatt does, and holds it
// (gHeldSheets). A sheet held by a live station is not taken: the text that tells it, naming that
// station, is returned. Throws DbError.
std::optional<QString> takeSheetGuard(qint64 user, qint64 exercise);
// Lets the sheet's guard row of this station go: held no more, and removed from the file.
void releaseSheetGuard(qint64 user, qint64 exercise);

// Empties lstProtokoll, checks that there are shooters and that the selected exercise's programme
// has passages, and opens the entry form (limited or unlimited passages) modally; a refused start
// shows every reason in one message and releases the sheet.
void StartEingabe();
