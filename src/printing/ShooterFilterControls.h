#pragma once

#include "printing/StandblattOptions.h"

namespace db {
class Connection;
}
class QCheckBox;
class QComboBox;

// The four controls with which the label and stand-sheet dialogs choose the shooters of a batch:
// the section, the shooter type, young shooters only and licensed shooters only.
namespace printing {

// "(Toutes les sections)" first, then the sections of the database by name (none without a
// connection); the first chosen.
void fillSectionChoice(db::Connection* conn, QComboBox& sektion);

// The filter the controls choose; the first entry of each list is no condition.
ShooterFilter shooterFilterOf(const QComboBox& sektion, const QComboBox& typ, const QCheckBox& jung,
                              const QCheckBox& lizenz);

} // namespace printing
