#pragma once

#include "exchange/OnlineFiles.h"
#include "exchange/OnlineImport.h"
#include "platform/db/Value.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace db {
class Connection;
}

namespace online {

class ShotFile;

// Numbers (ids, places) as a list for json_each.
template <typename Numbers>
QString numberList(const Numbers& values)
{
    QStringList list;
    for (const qint64 v : values)
        list << QString::number(v);
    return QLatin1Char('[') + list.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Whose a line of the shot-data file is, and which shots form a series: the one place that answers
// both, from the lines' own evidence, for the reading, the transfer, Start's questions, the notices and
// the start anew.
//
// A part keeps a line while it holds a shot of it (waiting, taken, or taken before it started anew),
// keeps it for a passage code its map did not hold, an earlier version read it for the part, or (an
// earlier version's record) it was a line of a series the part took. A line kept with its place and
// chain is that very line of the file, where the file still holds it there with everything before it
// unchanged; one kept without them (from an earlier version) is known by its content alone: the n-th
// equal line of the file that no part keeps by its place is kept while the parts keep n of that
// content. A file that does not begin with the lines read of a file before is a next file: a line of
// that file is known in it, by its content, only where a field tells a shot sent again from a second
// shot of the same value in it (judged within the next file); where none does, each of its lines is a
// new line, whatever line read before it equals.
//
// Which shots form a series is cut from the lines, whichever part holds them (series, below).
class Ledger {
public:
    explicit Ledger(db::Connection& onlineDb)
        : m_db(onlineDb)
    {
    }

    // Who keeps a line.
    struct Owned {
        static constexpr qint64 kLetGo = -1; // a line let go at a start anew: no part reads it again
        qint64 part = 0;  // 0: no part
        qint64 group = 0; // within the part: the series (or kind of kept line) it belongs to
    };
    // The keeper of each line of the file from line `from` on (element 0 is line `from`). The open
    // part keeps its own shots and kept lines; what it took before starting anew and what an earlier
    // version read for it are not its own reading, and withhold nothing from it. A line no part keeps
    // that was let go stays let go, in the file it was read from.
    std::vector<Owned> owners(const ShotFile& file, size_t from, qint64 open, const ColumnMap& columns);
    // The keeper of each of the lines given (in their order in the file), as owners gives it.
    std::vector<Owned> ownersOf(const ShotFile& file, const std::vector<size_t>& lines, qint64 open,
                                const ColumnMap& columns);

    struct Shot {
        qint64 id = 0;
        db::Value punkte;
        db::Value tiefschuss;
        db::Value zeile;  // the line's fingerprint
        db::Value stelle; // its place in the file it was read from
        db::Value kette;  // and its chain there
        db::Value datei;  // the file it was read from
        db::Value lesung; // the reading that brought it
    };
    struct Pile {
        qint64 part = 0;
        QString barcode;
        qint64 stich = 0;
        db::Value serie; // null: the part's running series of the start number and code
        std::vector<Shot> shots;
        // As the cut hands a series to the transfer: its exercise, its key (see Series), its rows that
        // wait (the others are of the series taken before, read again), and whether it is such a series.
        qint64 exercise = 0;
        QString key = {};
        std::vector<qint64> waiting = {};
        bool taken = false;
    };
    // A part's series of a state (0 waiting, -1 taken, 2 taken before it started anew), each as its
    // exercise with the most of them holds its lines, in the order they came.
    std::vector<Pile> piles(qint64 part, int state = 0);
    // Whether the part took another series of the start number into the exercise than the one given
    // (whose equal rows there are then that series', not this one's): one with other lines.
    bool tookAnother(qint64 part, qint64 exercise, const Pile& series);

    // The one rule of what a series is. A part's shots of a start number and passage code run through
    // the files it read, one after another (the file that replaced its file under its path, a file moved,
    // another file chosen, since it last started anew or from before where it kept waiting shots then),
    // in the order the part read them (lines in file order, the files as the part read them, a file it
    // went back to after the file read in between); another part's shots join them only in a file both
    // read, so that shots of a file that has since been replaced, which this part never read, are no
    // part of its series. A series is the first shots up to the code's length (the largest "Coupe" of
    // its exercises) after the series before it, and the shots after it begin the next, whenever they
    // were read (a line the scoring system sent again is no shot: the reading keeps none of it); a series
    // taken somewhere stands as it was taken, and the count starts again after it. A part writes a
    // series where it holds every shot of it; one whose shots lie in several parts is
    // split, never completed with the shots of the series after it, and the series after it wait until
    // it is taken whole: an exercise takes the shooter's first series. Lines let go at a start anew are
    // no shots of any series: the series they fell in ends before them, lacking them, and the shots after
    // them begin a series, as the person was told when letting them go. Shots read without a place in a
    // file (an earlier version's) run as the part keeps them: its waiting shots of a start number, code
    // and exercise, in the order they came.
    struct Holding {
        qint64 part = 0;
        int lines = 0;
    };
    // A line of a series and who holds it: the open part, another part as a waiting shot (which the open
    // part may take in), or another part as a kept line or a shot of a series it took.
    struct Held {
        enum Kind { Here, Waiting, Kept };
        Kind kind = Here;
        qint64 part = 0;
        qint64 datei = 0; // its file and place; 0 for a line without one
        qint64 stelle = 0;
    };
    struct Series {
        QString barcode;
        qint64 stich = 0;
        // Its first line ("file:place"), the same in every part; without a place "serie:" and its number,
        // or empty.
        QString key;
        // What the cut makes of it: in progress; whole (every shot read, or a series taken before, read
        // again); or lacking shots for good, where lines let go at a start anew (so many of them) or a
        // series taken came before it had every shot.
        enum class Cut { InProgress, Whole, Lacking };
        Cut cut = Cut::InProgress;
        int letGo = 0;
        std::vector<Held> lines = {}; // in order
        // A series before it in its sequence is split: the exercise takes the shooter's first series, so
        // this one is not written until that one is taken whole.
        bool afterSplit = false;
        // By exercise of the open part, where it holds every line: its shots.
        std::vector<Pile> shots = {};
        // Every line another part holds is a waiting shot, one at least, in the file read now, of parts
        // that see no more of it than the open part (none read a file the open part did not that holds
        // shots of the start number and code waiting, where in its eyes the series may begin): the
        // scoring system went on with it here. So even where it follows a series written nowhere: its
        // lines are then where it goes on, and it is written once that series is settled.
        bool goesOnHere = false;
        // In progress here: other parts' series in progress of the start number and code that the cut
        // does not reach (in a file the open part did not read, or without a place).
        std::vector<Holding> stays = {};

        // Its lines the open part holds; by other part (in the order of their numbers), those it holds.
        int here() const;
        std::vector<Holding> there() const;
    };
    // The open part's series (those with a shot waiting here), in the order of their lines. The file,
    // where given, is the one read now.
    std::vector<Series> series(qint64 open, const ShotFile* file, const ColumnMap& columns,
                               const std::vector<PassageRow>& rows);

    // What the tick does with the open part's series before the transfer: a series another part holds
    // shots of, which the scoring system went on with here in the same file, takes them in where that
    // part is free (not kept apart, not lost); what is split, lacks a shot or stays is named once, by
    // shooter; the series held whole here are handed to the transfer by exercise. Without the file read
    // now (it could not be read) nothing is taken in.
    struct Settled {
        QStringList told;
        std::set<qint64> places; // of the lines taken in
        std::map<qint64, std::vector<Pile>> whole;
    };
    Settled settle(db::Connection& main, qint64 open, const ShotFile* file, const ColumnMap& columns,
                   const std::vector<PassageRow>& rows);

    // A series split between the open part and other parts that Start asks about: the tick joins
    // none of its shots (a festival kept apart, or another file under the path), nor does the lost-file
    // question cover them.
    struct Split {
        QString barcode;
        qint64 stich = 0;
        QString key;
        QString exercise;                // the open festival's exercise of the code
        int here = 0;                    // shots here
        std::vector<Holding> there = {}; // shots in each other part
    };
    std::vector<Split> splits(db::Connection& main, qint64 open, const ShotFile& file, const ColumnMap& columns,
                              const std::vector<PassageRow>& rows);
    // A part's start numbers and codes whose series waiting there lacks shots let go at a start anew (by
    // another part, its tick has not named it yet): no Start transfers it.
    std::set<std::pair<QString, qint64>> lackingLetGo(qint64 part, const ColumnMap& columns,
                                                      const std::vector<PassageRow>& rows);
    // Takes the other parts' shots of those series into the open part (Start's "Oui"); the lines to log.
    QStringList takeSplits(db::Connection& main, qint64 open, const ShotFile& file, const ColumnMap& columns,
                           const std::vector<PassageRow>& rows, const std::vector<Split>& split);

    // The lines an earlier version read for a part (altgelesen ids) that it keeps no other way: not as
    // a shot of it (by place where both have one, else by content), nor as a line of a series it took.
    std::set<qint64> earlierOnly(qint64 part);

    // A part's waiting shots and kept lines that the file does not hold, line by line: what a start
    // anew, which reads the file again from its first line, would let go for good.
    struct NotHeld {
        std::vector<qint64> shots; // online ids
        struct Named {
            QString barcode;
            qint64 stich = 0;
            int lines = 0;
        };
        std::vector<Named> named;  // by start number and code, their lines
        std::vector<qint64> lines; // ungelesen ids
    };
    NotHeld notHeld(qint64 part, const ShotFile& file);

    // Moves series into the open part as series of their own, one shot per exercise of its code, in
    // the order of their lines; the parts they leave no longer hold them, nor what waited for them.
    void takeOver(qint64 open, const std::vector<PassageRow>& rows, const std::vector<Pile>& series);

private:
    // owners, where `only` (lines from `from` on, in their order) are asked about: the rows at their
    // places alone are read, where no line is known by its content.
    std::vector<Owned> owners(const ShotFile& file, size_t from, qint64 open, const ColumnMap& columns,
                              const std::vector<size_t>* only);
    // Moves the lines other parts (from) hold as waiting shots of a series into the open part, one shot
    // per exercise of its code, in one transaction; what those parts named of the series goes with them.
    struct Taking {
        const Series* series;
        std::set<qint64> from;
    };
    void takeIn(qint64 open, const std::vector<PassageRow>& rows, const std::vector<Taking>& taking);
    db::Connection& m_db;
};

} // namespace online
