#pragma once

#include <QString>
#include <QWidget>

#include <memory>

// Seconds the Evaluate command takes for the profile on the database, storage folder and
// settings in the work folder; the main window is built offscreen around it. -1 when it could
// not run.
double commandSeconds(const QString& databasePath, int profile, const QString& workFolder);

// The report pane's engine started as the program starts it, with its main window and before any
// database is opened; kept until the returned pane goes, before the application. The engine starts
// its helper processes by forking this one, which write-protects every page of the process until
// its next write: a window first made after the festival was generated would leave the command a
// write fault on each page it touches, which the program never pays.
std::unique_ptr<QWidget> startReportEngine();
