#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

class frmmirel;

// The Open command (File menu "&Ouvrir", tool bar "Open"). Interactive: the person picks a file.
// With gReopen set: gDBPath is opened again without a dialog and the recent-file entry stays.
// The database open before stays open, with its path and its lists, until the new file has passed
// every test (not in the program folder, not write-protected, openable or repaired, version
// "1.009"); a refused file is told and changes nothing. gReopen is clear afterwards on every path.
void mnuÖffnen_Click(frmmirel& w);

// The File menu's last-database entry (index 0): reopens its path unless the file is missing or
// lies in the program folder.
void mnuFile_Datei_Click(frmmirel& w, int index);

// Unless gReopen is set: the file name chosen in the dialog becomes the recent file (gMRU row 0,
// settings "File1" and "Path1").
void SaveRecentFile(const QString& dialogFileName);

// The menus without a database: only new, open, exit, the help entries, the last database and the
// three report-pane entries stay enabled (those whose command is built).
void MenuStateNoDB(frmmirel& w);

namespace mainwindow {

// The twenty menu entries that need a database.
const QStringList& databaseMenuEntries();

// The row of table `version` as the Open and New commands read it.
struct VersionRow {
    bool found = false;
    QString version;
    QString dbTemplate;
    QString kennwort; // the stored value (see ReadKennwort)
    bool printBarcode = false;
};
// Reads the row; the lock password through ReadKennwort.
VersionRow readVersionRow(db::Connection& conn);

// The owner's write permission of an existing file is clear.
bool isWriteProtected(const QString& path);
// Whether the folder of a database file cannot be written (its owner's write bit is clear, or this
// program may not write it): SQLite needs its journal there.
bool isFolderWriteProtected(const QString& path);
// Both paths name the same existing file.
bool sameFile(const QString& a, const QString& b);
// The initial folder of the database dialogs: "LastPathDB", else the storage folder on the desktop.
QString databaseDialogFolder();
// The filter of the database dialogs.
QString databaseFileFilter();

// What the schema upgrade told of the file it brought up to date (UpgradeSchema), in one message;
// nothing when it told nothing.
void tellUpgrade(const QStringList& told);

// Empties the lists, trees and filter combos of the main window (the views of a database).
void emptyViews(frmmirel& w);

// Takes over the version row that was read: kind, lock password (applied) and barcode flag.
void takeVersionRow(frmmirel& w, const VersionRow& row);

// The rest of a successful Open or New on gConnection: lists, recent file, the window's load
// steps, "LastPathDB", filters and report list, caption, the database menus, the shooting year,
// the age-category recount and the storage folder by database kind.
void ShowOpenedDatabase(frmmirel& w, const QString& dialogFileName);

// What opening the same file again shows, done on the live connection after a change of structure
// has been committed (an age category added or deleted, a scheme loaded): every list and tree read
// again, the shooting year, the age-category recount. The connection stays open, so no record set
// of a dialog still open loses it.
void showChangedStructure(frmmirel& w);

// The state without a database: no path, no connection, empty views, the caption of no database,
// unlocked, and MenuStateNoDB.
void ShowNoDatabase(frmmirel& w);

// The shooting year of the open database: the earliest year of the exercise dates, or the current
// year when there is none; several years are told.
qint64 findShootingYear(db::Connection& conn);

// The shooting year as the open database gives it now, kept in gSchiessjahr; nothing is told.
// Another station may have moved it since this one opened the database (an exercise saved or
// imported there): what counts ages counts them for this year, not for the one found at opening.
qint64 refreshShootingYear();

} // namespace mainwindow
