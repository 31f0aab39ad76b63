#include "platform/db/StationList.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QTimeZone>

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

void StationList::removeGone()
{
    m_conn.execute(QStringLiteral("DELETE FROM stations WHERE lastseen < ? OR lastseen IS NULL"), {goneLimit()});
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
                                     {goneLimit()}))
        result.push_back({{r.at(0).toString(), r.at(1).toInt()}, parse(r.at(2)), parse(r.at(3))});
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
