#pragma once

#include "evaluation/RunHost.h"
#include "platform/db/Connection.h"

namespace evaluation {

// The checks before a group ranking of a profile (CheckGruppen): every exercise of the profile
// has a field, every group of those fields has as many members as its field prescribes, and the
// profile has exercises at all. Each finding is one protocol line. Members without a result in
// the exercise of their field only bring one message box: the ranking is made anyway.
//
// Nothing is written to the database, so the callers run it before their write transaction and
// no lock is held while the message box waits. Returns the number of protocol lines added.
int CheckGruppen(db::Connection& conn, int auswID, Protocol& protocol);

} // namespace evaluation
