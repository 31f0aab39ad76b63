#pragma once

#include "exchange/OnlineImport.h"
#include "exchange/OnlineLedger.h"
#include "exchange/OnlineLines.h"
#include "platform/db/Connection.h"
#include "platform/shell/TextFile.h"

#include <QFile>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// The phases of a tick: reading the shot-data file, and the transfer of complete series into the
// open database.
namespace online {

// The log file, opened for appending for one tick; the box gets its lines through the host.
class TickLog {
public:
    TickLog(const QString& path, TickHost& host);
    // Shown in the box and written to the file.
    void both(const QString& line);
    // The box only.
    void box(const QString& line);
    // The file only.
    void file(const QString& line);

private:
    QFile m_file;
    TickHost& m_host;
    bool m_open = false;
};

// Runs one step of the tick; a failure is shown and logged, and the tick goes on.
template <typename F>
bool guardedImport(TickLog& log, F&& step)
{
    try {
        step();
        return true;
    } catch (const db::DbError& e) {
        log.both(e.message());
    } catch (const shell::FileError& e) {
        log.both(e.message());
    } catch (const std::exception& e) {
        log.both(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// What the reading found that it could not take.
struct ReadReport {
    std::optional<ShotFile> file; // the shot-data file as the tick read it
    qint64 notShotData = 0;
    qint64 firstNotShotData = 0;  // its line number
    struct Withheld {
        qint64 place = 0; // in the file
        size_t line = 0;  // its index
        qint64 part = 0;  // who keeps it
    };
    std::vector<Withheld> withheld; // the lines another part keeps
    struct SentAgain {
        std::optional<std::pair<size_t, size_t>> lines; // its index and that of the line it repeats, where known
        QString startnr;
        QString code;
        QString value;
    };
    std::vector<SentAgain> sentAgain; // shots the scoring system sent again, taken once
    // Lines taken for a shot sent again that are shots after all (no field tells two shots apart any more
    // in the lines read, or an earlier version took them so): put in at their place, or named only where
    // a series of theirs was taken after them.
    std::vector<SentAgain> putIn;
    std::vector<SentAgain> takenWithout;
    std::vector<SentAgain> earlierPutIn;
    std::vector<SentAgain> earlierTakenWithout;
    std::map<QString, qint64> unknownCodes;
};

// The new complete lines of the shot-data file into the open part, with its place in the file, in one
// transaction.
void readPhase(db::Connection& onlineDb, qint64 number, const TickSetup& setup, TickLog& log, TickHost& host,
               TickResult& result, ReadReport& report);
// Tells what the reading could not take, the lines another part keeps by shooter; lines the join took
// in since are no other part's.
void tellRead(db::Connection& onlineDb, db::Connection& main, const ReadReport& report, const std::set<qint64>& joined,
              const TickSetup& setup, TickLog& log);
// Each series held whole in the open part (by exercise, as the ledger settled them) into punkte, one
// transaction per exercise, each series marked once it has committed.
void transferPhase(db::Connection& onlineDb, db::Connection& main, qint64 number, const TickSetup& setup, TickLog& log,
                   TickHost& host, TickResult& result, const std::map<qint64, std::vector<Ledger::Pile>>& whole);

} // namespace online
