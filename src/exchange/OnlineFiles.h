#pragma once

#include "exchange/OnlineImport.h"
#include "exchange/OnlineLook.h"
#include "platform/db/Value.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace db {
class Connection;
}

// The shot-data files read (table dateien): each file's record, the lines read of it, the look kept over
// them, and a file rewritten under its path known for that file.
namespace online {

class ShotFile;

// The record of the shot-data file as read now: the one read before while the file still begins with what
// was read of it (extended to the file's end), wherever it lies now, else a new one; 0 for a file without a
// complete line. The record keeps the lines read (their place, chain and fingerprint) and the path the file
// was read under last. Called within a transaction.
qint64 fileRecord(db::Connection& onlineDb, const ShotFile& file);
// The records of the files read before that the file read now begins with (it grew from them, or was
// moved): their lines are its lines, known by their place. A file that begins with none of them is a file
// rewritten (recogniseRewritten), or a next file: none of its lines was read before.
std::set<qint64> recordsBegun(db::Connection& onlineDb, const ShotFile& file);
// The line of the file read now that a line kept with its place is: where the file begins with the
// record it was kept in (`begun`, as recordsBegun gives them) and holds it there; one an earlier version
// kept without a record, where the file holds it at its place with everything before it unchanged.
std::optional<size_t> heldIn(const ShotFile& file, const std::set<qint64>& begun, const db::Value& datei,
                             const db::Value& place, const db::Value& chain);

// A line read, as the record of its file keeps it.
struct ReadLine {
    qint64 place = 0;
    qint64 chain = 0;
    qint64 print = 0;
};
// The lines read of a file, in their order; none where its record does not keep them all (a file an
// earlier version read).
std::vector<ReadLine> readLines(db::Connection& onlineDb, qint64 datei);

// The file read now, where it begins with no file read before but is the file read last under its path
// written anew: where more than half of the lines read of it, and two at least, stand in it in their order
// (lines compared as lines, whatever their ends, the last one too while its end is not written), it is that
// file rewritten. The lines matched so are the lines read before, wherever they stand now: every line kept
// of them, and the place of each festival in the file, moves with its line; every other line of it is a new
// line (a line put in front, a restore without its last lines then grown, a line taken out or changed).
struct Rewritten {
    size_t read = 0;       // lines read of the file before
    size_t recognised = 0; // of them, those the file holds in their order
    // By line of the file read now: whether it is a line read before.
    std::vector<bool> readBefore;
};
std::optional<Rewritten> recogniseRewritten(db::Connection& onlineDb, const ShotFile& file);
// The lines of a file rewritten, into the record of the file before in place of those it kept.
void keepRewrittenLines(db::Connection& onlineDb, qint64 datei, const ShotFile& file);
// The shot-data file as Start and the tick read it: a file rewritten under its path is known as such.
ShotFile readShotFile(db::Connection& onlineDb, const QString& path);

// The look kept over the lines a file read now begins with goes on from them, over its new lines only.
void goOnLooking(db::Connection& onlineDb, const ShotFile& file, const ColumnMap& columns);
// The look over the file read now, kept with its record for the ticks after it and for a next file.
void keepLook(db::Connection& onlineDb, qint64 datei, const ShotFile& file, const ColumnMap& columns);
// The codes of the looks kept over the files given, by record.
std::map<qint64, std::vector<Look::Code>> looksKept(db::Connection& onlineDb, const std::vector<qint64>& records);

} // namespace online
