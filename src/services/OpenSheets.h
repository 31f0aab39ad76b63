#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <vector>

// The stand sheets open for entry: table checknetwork holds one row per shooter and exercise,
// naming the station that holds it, and that station's save writes the sheet under both. A change
// that would leave such a save nothing to write under (a delete, a merge, a conversion) asks these
// inside its own transaction and refuses while one holds.
namespace opensheets {

// Whether a sheet of one of the shooters is open, on any station.
bool shooterSheetOpen(db::Connection& conn, const std::vector<qint64>& userIDs);

// Whether a sheet of one of the exercises is open on a station other than ownStation (while its
// main window acts, a station has no sheet of its own open).
bool exerciseSheetOpen(db::Connection& conn, const std::vector<qint64>& uebungIDs, const QString& ownStation);

// Whether a sheet open on a station other than ownStation may be saved with the weapon: its
// exercise admits it, so the sheet's weapon list offers it.
bool weaponSheetOpen(db::Connection& conn, qint64 gewehrID, const QString& ownStation);

} // namespace opensheets
