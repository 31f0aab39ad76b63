#pragma once

#include "platform/db/Connection.h"

#include <QString>

class frmmirel;

// The lock of a database: a password of its own in version.kennwort that hides the editing commands
// of the main window. The column holds a salted hash of the password in lower case, never the
// password; "" (or Null) means not locked. Every reader and writer of the column goes through
// ReadKennwort and WriteKennwort.

// The stored form of a password: "" for "", else a salted PBKDF2-SHA256 hash of its lower case.
QString KennwortToStored(const QString& password);
// True when the value is a hash made by KennwortToStored (an older database holds clear text).
bool IsKennwortHash(const QString& stored);
// Whether a typed password opens the stored value, without regard to case. A stored "" is opened by
// "" only. An older database's clear-text value is compared as text.
bool KennwortMatches(const QString& stored, const QString& typed);

// The stored value of version.kennwort ("" for Null or no row). A clear-text password of an older
// database is re-stored as its hash on the spot when the connection can write (it keeps opening
// with the same password); on a read-only connection the clear text is returned as it is.
QString ReadKennwort(db::Connection& conn);
// Stores the password as its hash ("" unlocks) and returns the stored value. Throws db::DbError.
QString WriteKennwort(db::Connection& conn, const QString& password);

// Brings the main window into the state gDBKennwort calls for: locked (it is not "") hides the
// editing commands, their tool bars and buttons, narrows three bands and shows the closed lock in
// the status bar; unlocked shows all of them again. Without a main window it does nothing.
void ApplyDBLock();
void ApplyDBLock(frmmirel& w);

// The File menu's lock command: frmKennwort over the main window.
void mnuDatSperren_Click();

// What the lock hides, by name (tests and the command state read it).
struct LockedItems {
    QStringList menuEntries;  // entries of the menus, separators included
    QStringList wholeMenus;   // top-level menus hidden as a whole (and the view command)
    QStringList toolBars;     // tool bars hidden as a whole
    // Buttons by tool bar and position (from 1, separators counted).
    std::vector<std::pair<QString, int>> buttons;
};
const LockedItems& lockedItems();
