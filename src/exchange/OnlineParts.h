#pragma once

#include "exchange/OnlineImport.h"

#include <QString>
#include <vector>

namespace db {
class Connection;
}

// What the parts of the parameter database share: which festival file a part belongs to, and how its
// shooters and files are named.
namespace online {

// The festival file open at the station.
struct OpenFile {
    qint64 id = 0; // the database's own id, 0 for a file without one
    QString path;  // canonical where it exists
    QString shown; // as the person reads it
};
OpenFile openFileOf(db::Connection& main);
// The key of a copy's part of its own.
QString copyKey(const OpenFile& f);
// Whether the file under a path a part was read under still holds the database of the given id (the
// original beside a copy). Nothing there, or another database, is a file moved away; a file there that
// cannot be read is taken to hold it, so that nothing moves on a guess.
bool stillHolds(const QString& path, qint64 id);

// Whether Start asks about a part before the open one takes anything of it, so that the tick takes
// nothing of it on its own: an earlier version's part, the same database read under another path (a
// copy and its original), and a part whose festival file cannot be found.
bool askedAtStart(db::Connection& onlineDb, const OpenFile& open, qint64 part);
// Whether a part's festival file cannot be found where it was open last (moved or deleted).
bool lostFile(const QString& key, const QString& path);

// Where a part's database was open, as the log and Start name it.
QString partPath(db::Connection& onlineDb, qint64 part);
// Who a start number is in the open database: "Schütze" and his name, else the start number.
QString whoIs(db::Connection& main, const QString& barcode);
// The log line of a series whose start number no shooter of the database has.
QString notFoundLine(const QString& barcode);
// The passage map's exercises of a code, and the length of its series (the largest "Coupe" among them).
std::vector<const PassageRow*> rowsOfCode(const std::vector<PassageRow>& rows, const QString& code, int& length);

} // namespace online
