#pragma once

#include "platform/db/Connection.h"

#include <QtGlobal>
#include <optional>

namespace evaluation::competition {

// The multiple-distinction threshold: a kind of distinction reached at least this many times is a
// multiple one. With a competition given, that competition's own value; otherwise, or when it has
// none, the first competition's (lowest id); 3 when neither has a value. The cards and the
// competition report read it here, so a competition's report and its cards never disagree.
qint32 multipleAwardThreshold(db::Connection& conn, std::optional<qint64> wettkampfID = std::nullopt);

} // namespace evaluation::competition
