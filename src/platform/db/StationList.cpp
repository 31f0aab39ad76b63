/*
 * Keeps the stations table, in which a running program is a row known by station name and process
 * number and kept alive by a renewed lastseen stamp. join() writes the row, renew() refreshes it,
 * and leave() removes it and clears out stale ones. A row counts as gone when its stamp is too old
 * or, for rows of this computer, when its process has ended. Stamps are UTC text of fixed width,
 * so comparing them as text in SQL orders them by time. Tables with and without a machine column
 * are both served, the choice going through namesMachines().
 */
#include "platform/db/StationList.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimeZone>

#include <cerrno>
#include <signal.h>

namespace db {

// VANTREL_STATION takes the place of the host name unless it is unset or blank. Rows are matched
// by this name, so a run under another name does not recognise them as its own.
QString StationList::localName()
{
    const QString overridden = qEnvironmentVariable("VANTREL_STATION").trimmed();
    if (!overridden.isEmpty())
        return overridden;
    return QSysInfo::machineHostName();
}

StationId StationList::self()
{
    return {localName(), QCoreApplication::applicationPid()};
}

StationList::StationList(Connection& conn, Clock clock)
    : m_conn(conn)
    , m_clock(std::move(clock))
{
}

QDateTime StationList::now() const
{
    return (m_clock ? m_clock() : QDateTime::currentDateTimeUtc()).toUTC();
}

QString StationList::stamp(const QDateTime& utc) const
{
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A stamp equal to the limit still counts as live: live() takes >= and removeGone() deletes <. The
// two must stay complementary.
QString StationList::goneLimit() const
{
    return stamp(now().addSecs(-kGoneSeconds));
}

bool StationList::available()
{
    return m_conn.tableExists(QString::fromLatin1(kTable));
}

bool StationList::namesMachines()
{
    // Looked up once per object and then kept; a machine column added later is not noticed by this
    // StationList.
    if (!m_namesMachines)
        m_namesMachines = m_conn.columnNames(QString::fromLatin1(kTable)).contains(QStringLiteral("machine"), Qt::CaseInsensitive);
    return *m_namesMachines;
}

// Two computers may share a station name and process number, so a row naming another machine is
// left alone. A row with no machine is taken as ours.
void StationList::removeOwnRow(const StationId& id)
{
    if (namesMachines())
        m_conn.execute(QStringLiteral("DELETE FROM stations WHERE station = ? AND pid = ? AND (machine = ? OR machine IS NULL)"),
                       {id.name, id.pid, machineId()});
    else
        m_conn.execute(QStringLiteral("DELETE FROM stations WHERE station = ? AND pid = ?"), {id.name, id.pid});
}

void StationList::insertRow(const StationId& id, const QString& t)
{
    if (namesMachines())
        m_conn.execute(QStringLiteral("INSERT INTO stations (station, pid, opened, lastseen, machine) VALUES (?, ?, ?, ?, ?)"),
                       {id.name, id.pid, t, t, machineId()});
    else
        m_conn.execute(QStringLiteral("INSERT INTO stations (station, pid, opened, lastseen) VALUES (?, ?, ?, ?)"),
                       {id.name, id.pid, t, t});
}

// A leftover row with the same name and process number is removed first, in the same transaction,
// so joining twice does not leave two rows.
void StationList::join(const StationId& id)
{
    const QString t = stamp(now());
    Transaction tr(m_conn);
    removeOwnRow(id);
    insertRow(id, t);
    tr.commit();
}

void StationList::renew(const StationId& id)
{
    const QString t = stamp(now());
    // The update also fills in the machine of a row that had none, which from then on ties the row
    // to this computer.
    const int renewed = namesMachines()
                            ? m_conn.execute(QStringLiteral("UPDATE stations SET lastseen = ?, machine = ? WHERE station = ?"
                                                            " AND pid = ? AND (machine = ? OR machine IS NULL)"),
                                             {t, machineId(), id.name, id.pid, machineId()})
                            : m_conn.execute(QStringLiteral("UPDATE stations SET lastseen = ? WHERE station = ? AND pid = ?"),
                                             {t, id.name, id.pid});
    // The row may be missing because another station's removeGone() took it after a long pause;
    // the run then enters itself again, with a new opened time.
    if (renewed == 0)
        insertRow(id, t);
}

void StationList::leave(const StationId& id)
{
    Transaction tr(m_conn);
    removeOwnRow(id);
    // removeGone() opens a Transaction of its own inside this one, so the class has to allow
    // nesting.
    removeGone();
    tr.commit();
}

bool StationList::processRuns(qint64 pid)
{
    // Zero and negative numbers address process groups in kill(), not a single process.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only tests for existence. EPERM means the process exists but
    // belongs to another user, so it counts as running.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    // A process number taken again by another program is not our run.
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    const QString ours = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // When either link cannot be read, the process is taken to be running: a live station must not
    // lose its row on a guess.
    return exe.isEmpty() || ours.isEmpty() || exe == ours;
}

QString StationList::machineId()
{
    // The boot id is part of the hash, so the value changes at a restart. Rows from before it no
    // longer match this machine and go by their age, not by a process test against reused numbers.
    static const QString id = [] {
        const QByteArray machine = QSysInfo::machineUniqueId();
        const QByteArray boot = QSysInfo::bootUniqueId();
        if (machine.isEmpty() && boot.isEmpty())
            return QString();
        return QString::fromLatin1(QCryptographicHash::hash(machine + '/' + boot, QCryptographicHash::Sha1).toHex().left(20));
    }();
    return id;
}

// True only when the row surely belongs to this computer and its process has ended. An unknown
// machine gives false, leaving the row to the time limit.
bool StationList::deadHere(const StationId& id, const QString& machine)
{
    return id.name == localName() && !machine.isEmpty() && machine == machineId()
           && id.pid != QCoreApplication::applicationPid() && !processRuns(id.pid);
}

void StationList::removeGone()
{
    Transaction tr(m_conn);
    // A NULL lastseen fails every comparison, so it has to be named or such a row would stay for
    // good.
    m_conn.execute(QStringLiteral("DELETE FROM stations WHERE lastseen < ? OR lastseen IS NULL"), {goneLimit()});
    // Only this computer can tell that a process of its own has ended.
    if (namesMachines() && !machineId().isEmpty()) {
        for (const Row& r : m_conn.query(QStringLiteral("SELECT pid FROM stations WHERE station = ? AND machine = ?"),
                                         {localName(), machineId()})) {
            const StationId id{localName(), r.at(0).toInt()};
            if (deadHere(id, machineId()))
                m_conn.execute(QStringLiteral("DELETE FROM stations WHERE station = ? AND pid = ? AND machine = ?"),
                               {id.name, id.pid, machineId()});
        }
    }
    tr.commit();
}

// Reads without deleting: rows of ended local processes are skipped here and stay in the table
// until removeGone().
std::vector<StationEntry> StationList::live()
{
    std::vector<StationEntry> result;
    const auto parse = [](const Value& v) {
        QDateTime dt = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Sets the zone without shifting the digits: "12:00:00" stays 12:00:00 and now means UTC.
        dt.setTimeZone(QTimeZone::utc());
        return dt;
    };
    // Read as text: the stamps are UTC, not the local time the date columns stand for elsewhere.
    const QString machine = namesMachines() ? QStringLiteral("machine") : QStringLiteral("NULL");
    for (const Row& r : m_conn.query(QStringLiteral("SELECT station, pid, CAST(opened AS TEXT), CAST(lastseen AS TEXT), %1"
                                                    " FROM stations WHERE lastseen >= ? ORDER BY rowid")
                                         .arg(machine),
                                     {goneLimit()})) {
        const StationId id{r.at(0).toString(), r.at(1).toInt()};
        const QString rowMachine = r.at(4).toString();
        if (!deadHere(id, rowMachine))
            result.push_back({id, parse(r.at(2)), parse(r.at(3)), rowMachine});
    }
    return result;
}

// A name appears once per run, so two other runs on one computer list it twice.
QStringList StationList::othersLive(const StationId& id)
{
    QStringList names;
    // A run of the same name and process number on another computer is another run.
    for (const StationEntry& e : live())
        if (!(e.id == id && (e.machine.isEmpty() || e.machine == machineId())))
            names << e.id.name;
    return names;
}

} // namespace db
