#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

// The program-wide connection (gConnection on gDBPath), its repair and compaction, and the count of
// the stations connected to the file.

// Opens gConnection on gDBPath and enters this run into the file's station list. When the file cannot
// be opened the person is told, the file is repaired once and opened once more; a connection that
// still fails leaves gConnection empty after a clear message. A template is opened read-only and is
// never repaired; nor is a file that a refused save left damaged (db::kFileHoldsRefusedSave) unless the
// person, told so, asks for it, nor one that could not be checked yet (db::kFileNotCheckedYet). A file
// that reads whole and may hold part of a refused save (db::kFileMayHoldRefusedSave) is opened only
// where the person, told what that means, keeps it as it is.
void OpenConnection();
// Repairs gDBPath and, when that worked, opens the connection once more (without a further repair).
void RepairAndReconnect();
// A damaged file may open and read well where nothing touches the damage. A quick check of the
// open connection, bounded in time, finds it before work goes into the file; the person is then
// offered the repair (RepairAndReconnect). No finding, or No: the connection stays as it is.
void OfferRepairOfDamage();
// Leaves the station list and releases gConnection.
void CloseConnection();

// The open connection set aside, with its path and its row in the station list, while another file
// is tried: the previous database stays open until the new one has passed every test.
struct HeldConnection {
    std::shared_ptr<db::Connection> connection;
    QString path;
    bool joined = false;
};
// Takes gConnection and gDBPath aside (both are empty afterwards); the station row stays.
HeldConnection HoldConnection();
// Closes whatever is connected now and puts the held connection back as gConnection and gDBPath.
void RestoreConnection(HeldConnection& held);
// Closes the held connection for good: its station row is left.
void ReleaseConnection(HeldConnection& held);

// File menu: "&Réparer banque de données" and "&Comprimer banque de données".
void mnuDateiRep_Click();
void mnuDateiKomp_Click();

// Shutdown: removes this station's stand-sheet marks and those of stations that are gone, closes the
// connection and compacts the file when no other station is connected. True when compacted.
bool CompactAtShutdown();

// Removes the stand-sheet marks (checknetwork) of this station and of stations that are gone; with
// keepOwn only those of stations that are gone.
void ReleaseStandSheets(db::Connection& conn, bool keepOwn = false);
// Removes the stand-sheet marks that name this station for sheets no entry window of this run shows
// (gHeldSheets): a copy of the file put back holds the marks it had when it was copied. Marks stay
// while another run of this station name is connected, which may show them. A station does this
// when it opens the file and at every renewal of its row.
void ReleaseSheetsNotHeld(db::Connection& conn);

// The connection count as the status bar shows it.
struct ConnectionCount {
    int count = 0;
    QString text;    // "2 Connection(s)"
    QString toolTip; // "PC1, PC2"
};
// Counts the live stations, one name per program run: two runs on one computer are two
// connections. The tooltip names each computer once, in the order they joined, with the number of
// its runs when there are several ("PC1 (2), PC2").
ConnectionCount countStationNames(const QStringList& names);
// A station name without trailing blanks.
QString TrimStationName(const QString& name);
// Counts the live stations of the open database, shows the count in the status bar and returns it.
int CountConnections();
// Whether a station other than this run has the connection's database open.
bool otherStationsConnected(db::Connection& conn);

// A template (a ".qxm" file, or any file in the program folder, where the templates lie) is only
// ever read: New copies it first.
bool isTemplateFile(const QString& path);
// The compaction copy "compactsh.mdb", beside the database so that one rename replaces it.
QString compactionCopyPath(const QString& dbPath);
