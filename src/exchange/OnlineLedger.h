#pragma once

#include "exchange/OnlineImport.h"
#include "platform/db/Value.h"

#include <QString>
#include <QStringList>
#include <set>
#include <vector>

namespace db {
class Connection;
}

namespace online {

class ShotFile;

// The record of the shot-data file as read now (table dateien): the one read before while the file
// still begins with what was read of it (extended to the file's end), else a new one; 0 for a file
// without a complete line.
qint64 fileRecord(db::Connection& onlineDb, const ShotFile& file);

// Whose a line of the shot-data file is, and which shots form a series: the one place that answers
// both, from the lines' own evidence, for the reading, the join, Start's questions, the notices and
// the start anew.
//
// A part keeps a line while it holds a shot of it (waiting, taken, or taken before it started anew),
// keeps it for a passage code its map did not hold, an earlier version read it for the part, or (an
// earlier version's record) it was a line of a series the part took. A line kept with its place and
// chain is that very line of the file, where the file still holds it there with everything before it
// unchanged; one kept without them (from an earlier version, or from a file since replaced) is known
// by its content alone: the n-th equal line of the file that no part keeps by its place is kept while
// the parts keep n of that content.
//
// A series is a part's waiting shots of one start number and passage code, in one exercise, in the
// order they came; shots taken over at Start (a complete series, or lines another part kept) stay a
// series of their own (`serie`), so that they are written as themselves.
class Ledger {
public:
    explicit Ledger(db::Connection& onlineDb)
        : m_db(onlineDb)
    {
    }

    // Who keeps a line.
    struct Owned {
        qint64 part = 0;  // 0: no part
        qint64 group = 0; // within the part: the series (or kind of kept line) it belongs to
    };
    // The keeper of each line of the file from line `from` on (element 0 is line `from`). The open
    // part keeps its own shots and kept lines; what it took before starting anew and what an earlier
    // version read for it are not its own reading, and withhold nothing from it.
    std::vector<Owned> owners(const ShotFile& file, size_t from, qint64 open);

    struct Shot {
        qint64 id = 0;
        db::Value punkte;
        db::Value tiefschuss;
        db::Value zeile;  // the line's fingerprint
        db::Value stelle; // its place in the file it was read from
        db::Value kette;  // and its chain there
        db::Value datei;  // the file it was read from
    };
    struct Pile {
        qint64 part = 0;
        QString barcode;
        qint64 stich = 0;
        db::Value serie; // null: the part's running series of the start number and code
        std::vector<Shot> shots;
    };
    // A part's series of a state (0 waiting, -1 taken, 2 taken before it started anew), each as its
    // exercise with the most of them holds its lines, in the order they came; or only those kept apart.
    std::vector<Pile> piles(qint64 part, int state = 0, bool keptApart = false);
    // The open part's waiting series of one exercise and code, by start number, the earlier first.
    std::vector<Pile> seriesOf(qint64 part, qint64 exercise, qint64 stich);
    // Whether the part took another series of the start number into the exercise than the one given
    // (whose equal rows there are then that series', not this one's): one with other lines.
    bool tookAnother(qint64 part, qint64 exercise, const Pile& series);

    // A series the scoring system went on with while another festival was open lies in two parts.
    // The open part's running series in progress takes in another part's series in progress whose
    // shots are lines of this file standing before its own first line, with no shot line of that
    // start number and code between, where together they make no more than its length; a series in
    // progress the open part took over at Start joins it alike on either side or between its lines.
    // Start's questions decide over the parts they cover: the half of such a series that a festival
    // kept apart (a copy and its original), on either side or between, is taken in only where Start's
    // question about it was answered "Oui" (`taking`: those parts); otherwise the series is split,
    // named as one in both festivals, and written in neither. What stays is named once, by shooter, and
    // not looked at again until a shot of the series here or there comes or goes. Returns the lines to
    // log and the places of the lines taken in.
    struct Joined {
        QStringList told;
        std::set<qint64> places;
    };
    Joined join(db::Connection& main, qint64 open, const ShotFile& file, const ColumnMap& columns,
                const std::vector<PassageRow>& rows, const std::set<qint64>& taking = {});

    // A series split between the open part and a festival that keeps apart from it: what Start asks
    // about.
    struct Split {
        QString barcode;
        qint64 stich = 0;
        QString exercise; // the open festival's exercise of the code
        qint64 part = 0;  // where the other half is
        db::Value serie;  // its series there
        int here = 0;     // shots here
        int there = 0;    // shots there
    };
    std::vector<Split> splits(db::Connection& main, qint64 open, const ShotFile& file, const ColumnMap& columns,
                              const std::vector<PassageRow>& rows);

    // The lines an earlier version read for a part (altgelesen ids) that it keeps no other way: not as
    // a shot of it (by place where both have one, else by content), nor as a line of a series it took.
    std::set<qint64> earlierOnly(qint64 part);

    // A part's waiting series and kept lines that the file does not hold, line by line: what a start
    // anew, which reads the file again from its first line, would let go for good.
    struct NotHeld {
        std::vector<Pile> series;
        std::vector<qint64> lines; // ungelesen ids
    };
    NotHeld notHeld(qint64 part, const ShotFile& file);

    // Moves series into the open part as series of their own, one shot per exercise of its code, in
    // the order of their lines; the parts they leave no longer hold them, nor what waited for them.
    void takeOver(qint64 open, const std::vector<PassageRow>& rows, const std::vector<Pile>& series);

private:
    struct Verdict;
    std::vector<Verdict> judge(db::Connection& main, qint64 open, const ShotFile& file, const ColumnMap& columns,
                               const std::vector<PassageRow>& rows, const std::set<qint64>& taking, bool remembered);
    db::Connection& m_db;
};

} // namespace online
