#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace db {
class Connection;
}

// The online interface to an electronic scoring system: the scoring system appends every shot to
// its shot-data file; a tick reads the new lines into the parameter database and turns every
// complete series into result rows of the open database. Window-free, so that tests drive it.
namespace online {

inline const QString kParameterFile = QStringLiteral("Vantrel_Online.qxm");
inline const QString kLogFile = QStringLiteral("Online.log");
inline const QString kFormatSius = QStringLiteral("Sius 9003 CH");

// Field numbers (from 1) of the seven values of a shot-data line.
struct ColumnMap {
    int startnr = 1;
    int primary = 2;
    int matchshot = 3;
    int secondary = 5;
    int practice = 28;
    int insdel = 17;
    int logtype = 22;
    bool operator==(const ColumnMap&) const = default;
};

// One exercise of the passage map, as Start has read it.
struct PassageRow {
    qint64 uebungID = 0;
    QString description;
    QString code; // the scoring system's passage code, compared as text
    int du = 1;
    int au = 0;
    int basDu = 1;
    int basAu = 0;
    int coupe = 0;
};

// The exercises whose programme has shots, by description: the rows of the passage map.
struct ExerciseShots {
    qint64 uebungID = 0;
    QString description;
    int shots = 0;
};
std::vector<ExerciseShots> exercisesWithShots(db::Connection& main);

// The texts of the two grids as the window shows them.
struct MapTexts {
    QStringList spalten;                 // column 1 of the column map, rows 0 to 7
    std::vector<QStringList> stich;      // the passage map's data rows, nine texts each
    // By data row (from 0): the columns (3 to 6) kept as typed for a programme of another shot count
    // and not typed since (followProgramme).
    std::map<size_t, std::set<int>> carried = {};
};

// Start's rules, one line each, in the window's order; empty when the transfer may be armed.
QStringList startRuleLines(const MapTexts& maps, const QString& startliste, const QString& schussdatei);
// The maps as numbers; call after startRuleLines found nothing.
ColumnMap columnMapOf(const MapTexts& maps);
std::vector<PassageRow> passageRowsOf(const MapTexts& maps);

// Brings a parameter database made by an earlier version up to date; call once it is opened, with
// the database open at the station. What an earlier version kept for the whole station (the place in
// the shot-data file, the log, shots and waiting series that name no database) was read for the
// database open then: it becomes that one's part.
void upgradeParameterDatabase(db::Connection& onlineDb, db::Connection& main);

// An earlier version kept what it read for each database as parts of the shot-data file (table
// gelesen: byte ranges and their MD5). Where the given file still holds a part's bytes, each complete
// line of it becomes a line that database read (table altgelesen, its start number and passage code as
// the given column map reads them) and the part goes; a part the file does not hold stays, for another
// file. Nothing is read once no such part is left.
void convertEarlierReading(db::Connection& onlineDb, const QString& shotFile, const ColumnMap& columns);

// The open database's number in the parameter database (table datenbanken), made on first use: the
// shots, waiting series, kept lines, place in the shot-data file, maps and log of that number are
// its part and serve it alone. The database is known by its own id, which its copies and compactions
// keep; a file without one by its path. A copy that chose to keep apart has a part of its own. A file
// moved (the path its part was read under no longer holds it) takes its part along. Beside a copy's
// original the part keeps the path it was read under while something waits in it, so that Start can
// ask.
qint64 databaseNumber(db::Connection& onlineDb, db::Connection& main);

// A series of the scoring system whose shots lie in the open database and in others: in one that keeps
// apart from it (a copy and its original, both at hand), or in a file both read before the one the
// scoring system went on with it in. Neither transfers it, and the tick joins none of it; Start names it
// and asks whether the open one takes the other shots.
struct SplitSeries {
    QString barcode;
    qint64 stich = 0;
    QString key;      // its first line, as the parts name it
    QString shooter;  // "Weber Max (code de bar 2002)", or the start number
    QString exercise; // the open database's exercise of the code
    int here = 0;     // shots here
    struct There {
        qint64 part = 0;
        QString file; // where that database was open
        int shots = 0;
    };
    std::vector<There> there;
};
std::vector<SplitSeries> splitSeries(db::Connection& onlineDb, db::Connection& main, qint64 number, const QString& shotFile,
                                     const ColumnMap& columns, const std::vector<PassageRow>& rows);
// The question (Yes: the open database takes the other shots; No, the default: each stays split, asked
// again at the next Start).
QString splitQuestion(const std::vector<SplitSeries>& split, db::Connection& main);
class TickHost;
// Yes: each series is whole in the open database, for its next tick to transfer; the log (and the box,
// through the host) says so.
void takeSplit(db::Connection& onlineDb, db::Connection& main, qint64 number, const QString& shotFile,
               const ColumnMap& columns, const std::vector<PassageRow>& rows, const std::vector<SplitSeries>& split,
               const QString& logPath, TickHost& host);

// What waits in a part: series not transferred (complete or not) and lines kept for a passage code
// not mapped.
struct WaitingElsewhere {
    QString file;    // where that database was open when they were read; empty for an earlier version's
    int series = 0;
    int lines = 0;
    qint64 number = 0; // the part
    QStringList reasons = {}; // why its complete series wait, as its log named them (shooter and cause)
    int inProgress = 0;       // series not complete yet that the open database's tick may join
    int apart = 0;            // series not complete yet of a database that keeps apart from the open one
    bool lost = false;        // its database's file cannot be found: nothing waits for it to be opened
    QStringList split = {};   // its halves of series split with the open database, named
    int never = 0;            // of its series, those that lack shots: no Start transfers them
};
// What waits for other databases than the given one, by database (an earlier version's part aside);
// the halves of the series split with the open one apart. With the open database's maps, their series
// that shots let go left lacking are counted as such before their tick names them.
std::vector<WaitingElsewhere> waitingElsewhere(db::Connection& onlineDb, qint64 number,
                                               const std::vector<SplitSeries>& split = {},
                                               const ColumnMap& columns = {}, const std::vector<PassageRow>& rows = {});
// The message Start gives about it; empty when nothing waits elsewhere. It promises a transfer only of
// what one will bring.
QString waitingElsewhereText(const std::vector<WaitingElsewhere>& waiting);

// What another database's part holds that the open database can write: a complete series that database
// found no shooter for, lines of a passage code its map did not hold, and lines an earlier version read
// for it (which may have been written there), whose start number is a shooter of the open database and
// whose code its map (rows) holds. Start names them and asks. A part Start asks about as a whole (an
// earlier version's, a copy's original, one whose file cannot be found) is not among them.
struct Claimable {
    qint64 part = 0;
    QString file;     // where that database was open
    QString barcode;
    qint64 stich = 0;
    QString shooter;  // his name in the open database
    QString exercise; // the open database's exercise of the code
    int shots = 0;    // the waiting series' shots
    std::vector<qint64> lines = {}; // the kept lines
    std::vector<qint64> earlier = {}; // the lines an earlier version read there
};
std::vector<Claimable> claimable(db::Connection& onlineDb, db::Connection& main, qint64 number, const ColumnMap& columns,
                                 const std::vector<PassageRow>& rows);
// The question (Yes: the open database takes them; No, the default: they stay, asked again at the next Start).
QString claimQuestion(const std::vector<Claimable>& found, db::Connection& main);
// Yes: in one transaction each complete series comes into the open database's part as a series of its
// own, written as itself beside a series of the shooter in progress there; the lines, kept or read by an
// earlier version, become its kept lines, read by its next tick, each kind of them of a shooter and code
// as a series of its own.
void claim(db::Connection& onlineDb, qint64 number, const std::vector<PassageRow>& rows, const std::vector<Claimable>& found);

// What Start asks about before the open database takes it: its own part where it was read under
// another path that still holds the database (the file is a copy), and the part of an earlier
// version, which no database can be known for. Empty when neither holds anything waiting.
std::vector<WaitingElsewhere> unsettledParts(db::Connection& onlineDb, db::Connection& main, qint64 number);
// The question Start asks about them (Yes: the open database takes them).
QString unsettledQuestion(const std::vector<WaitingElsewhere>& parts, db::Connection& main);
// The answer, in one transaction. Taken: they become the open database's (its part takes this path).
// Not taken: a file under another path gets a part of its own, whose number is returned; the earlier
// version's part waits and is asked about again.
qint64 settleParts(db::Connection& onlineDb, db::Connection& main, qint64 number, const std::vector<WaitingElsewhere>& parts,
                   bool take);

// A part whose festival file cannot be found where it was open last (deleted, or moved and not opened
// since) keeps its lines of the shot-data file from every other festival. Start names them by shooter
// and asks whether the open database takes them (default No: they stay, asked again at the next Start).
struct LostPart {
    qint64 part = 0;
    QString file;       // where that database was open last
    QStringList named;  // by start number and code: the shooter (of the open database, else the start number), the exercise, the lines
    int lines = 0;
    bool written = false; // among them lines of a series that may be written into that database
};
std::vector<LostPart> lostParts(db::Connection& onlineDb, db::Connection& main, qint64 number, const QString& shotFile,
                                const ColumnMap& columns, const std::vector<PassageRow>& rows);
QString lostQuestion(const std::vector<LostPart>& lost, db::Connection& main);
// Yes: the lines become the open database's kept lines, read by its next tick, each series of them as
// one of its own; the lost part keeps them no more.
void takeLost(db::Connection& onlineDb, qint64 number, const QString& shotFile, const ColumnMap& columns,
              const std::vector<LostPart>& lost);

// The name of a part's log in the storage folder, given after its database's file on first use.
QString logFileName(db::Connection& onlineDb, qint64 number);
// The line of the shot-data file a part goes on from (1 = the first).
qint64 resumeLine(db::Connection& onlineDb, qint64 number);

// The maps as a part keeps them, as typed: the column map's seven field numbers (empty when it keeps
// none) and by exercise the passage map's columns 2 to 6 and, sixth, the shot count their ranges were
// kept for (empty when not known).
struct KeptMaps {
    QStringList spalten;
    std::map<qint64, QStringList> stich;
};
// A passage map row as the window builds it from the programme (nine texts), given what its part keeps
// for the exercise: the code as typed; of the shot ranges, what the window had derived from the
// programme when they were kept follows the programme now, and what the person typed is kept. Returns
// the typed columns (3 to 6) that no longer fit a programme whose shot count changed since.
std::set<int> followProgramme(QStringList& row, const QStringList& kept);
KeptMaps keptMaps(db::Connection& onlineDb, qint64 number);
// Keeps the maps as the window shows them for the part, in place of those it kept; the shot count a
// row's ranges are kept for is its programme's where they fit it, else the one kept before.
void keepMaps(db::Connection& onlineDb, qint64 number, const MapTexts& maps);

// What a start anew would let go for good: the open database's waiting shots and kept lines that the
// shot-data file it reads again does not hold (a series taken at Start from another file, one read
// from a file since replaced), named by shooter.
struct LetGo {
    std::vector<qint64> shots; // waiting shots
    std::vector<qint64> lines; // kept lines
    QStringList named;
    bool empty() const { return shots.empty() && lines.empty(); }
};
LetGo lettingGo(db::Connection& onlineDb, db::Connection& main, qint64 number, const QString& shotFile,
                const ColumnMap& columns, const std::vector<PassageRow>& rows);
// The question (Yes: they are let go; No, the default: they stay).
QString letGoQuestion(const LetGo& letGo, db::Connection& main);

// Start answered Yes: no shot waits for the open database's part (number), its reading starts at the
// first line, its log is emptied. Other parts keep what waits for them. The shots of the series the
// part took (written into its database) stay its own, as taken before this start, so that no other
// database reads their lines; the lines of what only waited there are let go, and another database
// may read them. So are the lines an earlier version read for it whose start number is no shooter of
// its database (main): it cannot have written them. What the file it reads again does not hold
// (notHeld) stays waiting where `keep` says so, the first shots of the series they begin, which go on
// from the files read before; otherwise it is let go, and a shot keeps its place as one let go, so that
// its series lacks it and takes none of the next, and the part's series run through the files it reads
// from now on only.
void startAnew(db::Connection& onlineDb, db::Connection& main, const QString& logPath, qint64 number,
               const LetGo& notHeld = {}, bool keep = false);

// One start-list line: ";" barcode ";" surname ";" first name ";;;0;0;;;0;0;;0;0;0".
QString startListLine(const QString& barcode, const QString& namen, const QString& vorname);
// Writes the start list of every shooter by barcode. Throws shell::FileError or db::DbError.
void writeStartList(db::Connection& main, const QString& path);

// What the tick tells the window while it runs.
class TickHost {
public:
    virtual ~TickHost() = default;
    // A line for the log box (it goes to the log file as well).
    virtual void boxLine(const QString& line) = 0;
    virtual void progress(int value) = 0;
    // The exercise of the passage map's row (index into the rows) is done for this tick.
    virtual void passed(int rowIndex) = 0;
    // Lets pending window events run.
    virtual void events() = 0;
};

// The steps before which a test can make the tick fail.
enum class TickStep { Resume, Mark };

struct TickSetup {
    // The open database's part (its number in the parameter database); 0: as databaseNumber finds it.
    qint64 database = 0;
    QString shotFile;
    int format = 0; // 0: "Sius 9003 CH"
    ColumnMap columns;
    std::vector<PassageRow> rows;
    QString logPath;
    // Runs before each step; a test makes a step fail by throwing from it.
    std::function<void(TickStep)> beforeStep;
};

struct TickResult {
    int linesRead = 0;    // complete lines read this tick
    int shotsStored = 0;  // rows added to table online
    int seriesWritten = 0;
};

// One tick: the new complete lines of the shot-data file into table online (with the resume point,
// in one transaction), then each complete series into punkte (one transaction per shooter, before
// the series is marked). A failing step is written to the log file and the tick goes on.
TickResult runTick(db::Connection& onlineDb, db::Connection& main, const TickSetup& setup, TickHost& host);

// The start and end lines of the log.
QString stampNow();

} // namespace online
