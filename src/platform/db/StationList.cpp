#include "platform/db/StationList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimeZone>

#include <cerrno>
#include <signal.h>

namespace db {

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

QString StationList::goneLimit() const
{
    return stamp(now().addSecs(-kGoneSeconds));
}

bool StationList::available()
{
    return m_conn.tableExists(QString::fromLatin1(kTable));
}

void StationList::join(const StationId& id)
{
    const QString t = stamp(now());
    Transaction tr(m_conn);
    m_conn.execute(QStringLiteral("DELETE FROM stations WHERE station = ? AND pid = ?"), {id.name, id.pid});
    m_conn.execute(QStringLiteral("INSERT INTO stations (station, pid, opened, lastseen) VALUES (?, ?, ?, ?)"),
                   {id.name, id.pid, t, t});
    tr.commit();
}

void StationList::renew(const StationId& id)
{
    const QString t = stamp(now());
    if (m_conn.execute(QStringLiteral("UPDATE stations SET lastseen = ? WHERE station = ? AND pid = ?"),
                       {t, id.name, id.pid})
        == 0)
        m_conn.execute(QStringLiteral("INSERT INTO stations (station, pid, opened, lastseen) VALUES (?, ?, ?, ?)"),
                       {id.name, id.pid, t, t});
}

void StationList::leave(const StationId& id)
{
    Transaction tr(m_conn);
    m_conn.execute(QStringLiteral("DELETE FROM stations WHERE station = ? AND pid = ?"), {id.name, id.pid});
    removeGone();
    tr.commit();
}

bool StationList::processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    // A process number taken again by another program is not our run.
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    const QString ours = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return exe.isEmpty() || ours.isEmpty() || exe == ours;
}

bool StationList::deadHere(const StationId& id)
{
    return id.name == localName() && id.pid != QCoreApplication::applicationPid() && !processRuns(id.pid);
}

void StationList::removeGone()
{
    Transaction tr(m_conn);
    m_conn.execute(QStringLiteral("DELETE FROM stations WHERE lastseen < ? OR lastseen IS NULL"), {goneLimit()});
    for (const Row& r : m_conn.query(QStringLiteral("SELECT station, pid FROM stations WHERE station = ?"), {localName()})) {
        const StationId id{r.at(0).toString(), r.at(1).toInt()};
        if (deadHere(id))
            m_conn.execute(QStringLiteral("DELETE FROM stations WHERE station = ? AND pid = ?"), {id.name, id.pid});
    }
    tr.commit();
}

std::vector<StationEntry> StationList::live()
{
    std::vector<StationEntry> result;
    const auto parse = [](const Value& v) {
        QDateTime dt = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        dt.setTimeZone(QTimeZone::utc());
        return dt;
    };
    // Read as text: the stamps are UTC, not the local time the date columns stand for elsewhere.
    for (const Row& r : m_conn.query(QStringLiteral("SELECT station, pid, CAST(opened AS TEXT), CAST(lastseen AS TEXT)"
                                                    " FROM stations WHERE lastseen >= ? ORDER BY rowid"),
                                     {goneLimit()})) {
        const StationId id{r.at(0).toString(), r.at(1).toInt()};
        if (!deadHere(id))
            result.push_back({id, parse(r.at(2)), parse(r.at(3))});
    }
    return result;
}

QStringList StationList::othersLive(const StationId& id)
{
    QStringList names;
    for (const StationEntry& e : live())
        if (!(e.id == id))
            names << e.id.name;
    return names;
}

} // namespace db
