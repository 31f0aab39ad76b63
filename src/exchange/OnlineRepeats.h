#pragma once

#include "exchange/OnlineImport.h"
#include "exchange/OnlineLines.h"
#include "platform/db/Value.h"

#include <vector>

namespace db {
class Connection;
}

// The lines a part took for a shot sent again, held back with their place (table wiederholt) while their
// file is read: a field that tells shots apart in the lines read so far may tell nothing once more lines
// are read, and then such a line is a shot after all.
namespace online {

struct ReadReport;

// Holds back a line taken for a shot sent again (earlier: an earlier version took it so).
void keepRepeat(db::Connection& onlineDb, qint64 number, const db::Value& datei, const db::Value& stelle,
                const db::Value& kette, bool earlier);

// Shots the part keeps waiting that an earlier version took from a line sent again, which it kept as one
// shot more, are taken once as a line read now is (where a repeat can be told in it): they go, and so does
// what was named of a series begun with them; the report names them.
void dropKeptRepeats(db::Connection& onlineDb, qint64 number, const ShotFile& file, const ColumnMap& columns,
                     ReadReport& report);

// An earlier version took every line with the bytes of a line before it in the file for that shot sent
// again, also where nothing in the lines tells a shot sent again from a second shot of that value. Of the
// lines the part had read with it (up to its place then, kept at the upgrade in altwiederholt), those
// with the bytes of a line before them that hold a shot and that no part keeps are held back as lines
// taken for a shot sent again, judged as every such line is. Once, at the part's first tick since; a file
// that no longer begins with what the part had read holds none of them. Whether there were such lines.
bool keepEarlierRepeats(db::Connection& onlineDb, qint64 number, const ShotFile& file, const ColumnMap& columns);

// A line held back as taken for a shot sent again that is a shot after all.
struct Retaken {
    size_t line = 0;
    size_t repeats = 0; // the line before it with its bytes
    LineShot shot;
    bool earlier = false; // an earlier version took it so
    // A series of its start number and code was taken after it: written without it.
    bool takenAfter = false;
    // Where it is put in: the record of the file of the part's shot read last before it, else of the file
    // read now; the reading of that shot, else the part's first reading of that file (null: none yet).
    db::Value datei = {};
    db::Value lesung = {};
};

// Of the lines the part holds back, those the file read now holds (it begins with the file they were
// read from) are judged as a line read now is: the shots among them, which it holds back no more. One
// that some part keeps now (by another part's reading) is no such line any more. All of them in one pass
// over what the tick holds: the taken series of their start numbers and codes, the part's shots before
// them and its readings, each read once. `datei`: the record of the file read now.
std::vector<Retaken> shotsAfterAll(db::Connection& onlineDb, qint64 number, const ShotFile& file,
                                   const ColumnMap& columns, qint64 datei);

} // namespace online
