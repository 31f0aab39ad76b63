#pragma once

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace db {

// Which program run a row of the station list belongs to.
struct StationId {
    QString name;
    qint64 pid = 0;
    bool operator==(const StationId&) const = default;
};

// A row of the station list.
struct StationEntry {
    StationId id;
    QDateTime opened;   // UTC
    QDateTime lastSeen; // UTC
    // The computer the run belongs to (machineId()); empty when the row does not say.
    QString machine;
};

// The stations that have a database open: table `stations` in the database itself (station name,
// process id, opened, last sign of life). A station renews its row every kRenewSeconds; a row whose
// last sign of life is older than kGoneSeconds belongs to a station that is gone (crashed or cut
// off), so it never blocks anything for long. Times are stored as UTC text, so stations in
// different time zones or across a daylight-saving change still agree. Each row names the computer
// of its run (column `machine`, where the file has it): a row of this station name and computer
// whose process has ended counts as gone at once, while a row of another computer counts as live
// until its timeout, whatever station name the two share (two computers may have one host name, or
// one VANTREL_STATION), as only that computer could tell whether its process runs.
class StationList {
public:
    static constexpr int kRenewSeconds = 30;
    static constexpr int kGoneSeconds = 120;
    static constexpr const char* kTable = "stations";

    using Clock = std::function<QDateTime()>;

    // The computer's host name; the environment variable VANTREL_STATION overrides it.
    static QString localName();
    // This program run: localName() and the process id.
    static StationId self();

    // clock: the current time; the system clock when empty.
    explicit StationList(Connection& conn, Clock clock = {});

    // False on a file without the table (an older database before its upgrade).
    bool available();

    // Enters this run (again) with opened = last sign of life = now.
    void join(const StationId& id);
    // A new sign of life; enters the run when its row has gone missing.
    void renew(const StationId& id);
    // Removes this run's row and the rows of stations that are gone.
    void leave(const StationId& id);
    // Removes the rows of stations that are gone.
    void removeGone();

    // Stations alive now, in the order in which they joined.
    std::vector<StationEntry> live();
    // Names of the live stations other than the given run.
    QStringList othersLive(const StationId& id);

    // Whether a process of this computer still runs (a row of this computer whose process has
    // ended belongs to a run that was killed: it counts as gone at once).
    static bool processRuns(qint64 pid);
    // This computer, as its rows name it: its machine id and the boot it runs in (a process number
    // means nothing on another computer, nor after a restart); empty where the system tells none.
    static QString machineId();

    QDateTime now() const;

private:
    QString stamp(const QDateTime& utc) const;
    QString goneLimit() const;
    // A row of this station name on this computer, not of this run, whose process has ended.
    static bool deadHere(const StationId& id, const QString& machine);
    // Whether the table names the computer of each row (a file before its upgrade does not).
    bool namesMachines();
    // Removes the rows of this run: of its station name and process on this computer (or on none
    // named, for a row written before the table named computers).
    void removeOwnRow(const StationId& id);
    void insertRow(const StationId& id, const QString& stamp);

    Connection& m_conn;
    Clock m_clock;
    std::optional<bool> m_namesMachines;
};

} // namespace db
