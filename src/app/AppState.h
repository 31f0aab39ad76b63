#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <memory>

// Program-wide state of the application core.

// The program-wide connection to the open database; null while none is open.
extern std::shared_ptr<db::Connection> gConnection;
// Path of the open database file; "" while none is open.
extern QString gDBPath;

// Set when frmAblageordner was left by Cancel; kept from one showing of the dialog to the next,
// so that closing it by its close box then stores nothing.
extern bool gAblageordnerCancelled;

// True only until the main window's first load has shown the splash window.
extern bool gShowSplash;

// Back to the state of a fresh start (tests).
void resetAppState();
