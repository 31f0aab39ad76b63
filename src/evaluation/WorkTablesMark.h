#pragma once

#include "platform/db/Connection.h"

#include <QByteArray>

namespace evaluation {

// What the work tables of an evaluation hold, in short: the rankings of individuals, groups and
// sections that the readers after a run take from them (the press text). Taken inside the run's
// transaction, it tells later whether the tables still hold that run: another station's run
// empties and fills them anew under the same run key. Two marks are equal only for equal rows.
class WorkTablesMark {
public:
    // The mark of what the tables hold now (read inside the caller's transaction, if any).
    static WorkTablesMark take(db::Connection& conn);
    bool operator==(const WorkTablesMark&) const = default;

private:
    QByteArray m_digest;
};

} // namespace evaluation
