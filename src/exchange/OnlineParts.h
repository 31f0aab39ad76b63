#pragma once

#include "exchange/OnlineImport.h"

#include <QString>
#include <map>
#include <tuple>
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

// How another part stands beside the open festival. Free: the tick may join its series in progress
// here. Start asks about the others before the open one takes anything of them, so that the tick takes
// nothing of them on its own: KeptApart, the same database read under another path while both files
// are at hand (a copy and its original), which Start asks about series by series; Asked, an earlier
// version's part and a part whose festival file cannot be found, which Start asks about as a whole.
enum class Standing { Free, KeptApart, Asked };
Standing standingAtStart(db::Connection& onlineDb, const OpenFile& open, qint64 part);
inline bool askedAtStart(db::Connection& onlineDb, const OpenFile& open, qint64 part)
{
    return standingAtStart(onlineDb, open, part) != Standing::Free;
}
// Whether a part's festival file cannot be found where it was open last (moved or deleted).
bool lostFile(const QString& key, const QString& path);

// How a part stands beside the open part, as standingAtStart tells it.
Standing standingBeside(db::Connection& onlineDb, qint64 open, qint64 part);

// Where a part's database was open, as the log and Start name it.
QString partPath(db::Connection& onlineDb, qint64 part);
// Who a start number is in the open database: "Schütze" and his name, else the start number.
QString whoIs(db::Connection& main, const QString& barcode);
// The log line of a series whose start number no shooter of the database has.
QString notFoundLine(const QString& barcode);
// The log lines of a series that lacks shots: some let go at a start anew (who, shots, exercise), or
// too few before a series taken (who, shots, exercise). No festival transfers such a series.
QString letGoLine(const QString& who, int shots, const QString& exercise);
QString brokenLine(const QString& who, int shots, const QString& exercise);
// The log line of a series that follows a split one: the exercise takes the shooter's first series.
QString afterLine(const QString& who, const QString& exercise);
// Whether a series named with that line is transferred into no festival.
bool writtenNowhere(const QString& line);
// Lines of the shot-data file named by shooter, as Start's questions and the log name them: by start
// number, code and what else the caller tells apart (`kind`), in the order they first come.
class LinesByShooter {
public:
    LinesByShooter(db::Connection& main, const std::vector<PassageRow>& rows);
    struct Entry {
        QString startnr;
        QString code;
        QString kind;
        int lines = 0;
        double points = 0; // the sum of their shot values
    };
    void add(const QString& startnr, const QString& code, const QString& kind = {}, double points = 0);
    const std::vector<Entry>& entries() const { return m_entries; }
    int lines() const { return m_lines; }
    // "Muster Hans (code de bar 1001), A Feld: 10 ligne(s)": the shooter of the open festival, else the
    // start number; the exercise of the code, else the code; the lines (or shots) counted.
    QString heading(const Entry& e, const QString& unit = QStringLiteral("ligne(s)"));
    // "Muster Hans (code de bar 1001)", or "code de bar 1001".
    QString who(const QString& startnr);

private:
    db::Connection& m_main;
    const std::vector<PassageRow>& m_rows;
    std::map<QString, QString> m_shooters;
    bool m_shootersRead = false;
    std::vector<Entry> m_entries;
    std::map<std::tuple<QString, QString, QString>, size_t> m_index;
    int m_lines = 0;
};
// At most so many lines name lines by shooter in a box; the log names them all.
inline constexpr int kNamedInBox = 10;

// The passage map's exercises of a code, and the length of its series (the largest "Coupe" among them).
std::vector<const PassageRow*> rowsOfCode(const std::vector<PassageRow>& rows, const QString& code, int& length);

} // namespace online
