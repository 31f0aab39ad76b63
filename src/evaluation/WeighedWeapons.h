#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <unordered_set>

namespace evaluation {

// A result is weighed under its weapon: the weapon's factor and its category's limits and name. A
// result under a weapon that is gone, or that has no category (none named, or one that is gone),
// cannot be weighed and is no result in any output: the ranking keeps no row of it and gives no
// ranking row to a shooter who shot only under such weapons, so no list, press text, export or
// competition ranks or pays him; nor do the award window, the cards, the control list, the receipt,
// the competition's settlement, the statistics or the festival report count it or a distinction on
// it.
//
// The SQL condition that `gewehrColumn` names a weapon a result can be weighed under.
QString weighedWeapon(const QString& gewehrColumn);

// The weapons a result can be weighed under, for an output that counts shots itself.
std::unordered_set<int> weighedWeapons(db::Connection& conn);

} // namespace evaluation
