#pragma once

#include <QString>

// Seconds the Evaluate command takes for the profile on the database, storage folder and
// settings in the work folder; the main window is built offscreen around it. -1 when it could
// not run.
double commandSeconds(const QString& databasePath, int profile, const QString& workFolder);
