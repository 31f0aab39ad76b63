#pragma once

#include <QByteArray>
#include <QString>

class QLocale;

// The library as a loaded module: where it lies, its satellite of translated resources, the
// process-wide flags and the count of live objects that keeps it loaded.
//
// Resources are Qt resources at "<root>/<type>/<id>": the library's own under ":/sarvik2"; a
// satellite is a Qt binary resource file "QnDIntl.rcc" in "<library folder>/<language id>/" (for
// Japanese also beside the library) with the same layout: "STRING/table" (the string table, one
// "<id><tab><text>" a line in UTF-8), "DIALOG/<id>" (dialog templates), "240/<id>" (the list
// contents of a dialog), "RCDATA/<id>".
namespace sarvik2 {

// The library file's full path (the module that holds this code).
QString modulePath();

// The Windows language id of a locale (German of Germany 1031, Japanese 1041 ...); a language the
// table does not know takes its primary language's default, and one without an id 1033.
int languageId(const QLocale& locale);

// Attach: loads the satellite for the locale's language and sets the flags, then runs the
// initialisation of the library's parts. Runs once, at the first call of an export; tests attach
// themselves with a chosen locale (after a detach).
void attachLibrary(const QLocale& locale);
// Attaches with the user's locale unless attached already.
void ensureAttached();
// Detach: frees the satellite and runs the teardown of the library's parts.
void detachLibrary();
bool isAttached();

// The satellite file loaded at attach; empty when there is none.
QString satellitePath();
bool japaneseInterface();
bool guiFontAvailable();

// A resource (type "DIALOG", id 134): from the satellite when it has it and fromSatellite allows
// it, else from the library itself; false when neither has it.
bool findResource(const QString& type, int id, QByteArray* data, bool fromSatellite = true);
// True when the satellite holds that resource.
bool satelliteHas(const QString& type, int id);
// A string of the string table (satellite first); false when neither has the id.
bool loadResourceString(int id, QString* text);

// The count of live objects; the library may be unloaded while it is 0.
long objectCount();
void addObject();
void releaseObject();
// LockServer's plain changes of the same count.
void lockServer(bool lock);

} // namespace sarvik2
