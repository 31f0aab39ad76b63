#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace db {
class Connection;
}

namespace testenv {

// Runs `act` once, in the middle of the connection's first write of a row into `table` (an insert,
// an update or a delete), before the statement goes on: whatever `act` does to the file falls
// between the start of that write and its commit. The hook goes with the object.
class OnFirstRowWritten {
public:
    OnFirstRowWritten(const std::shared_ptr<db::Connection>& conn, const QString& table, std::function<void()> act);
    ~OnFirstRowWritten();
    OnFirstRowWritten(const OnFirstRowWritten&) = delete;
    OnFirstRowWritten& operator=(const OnFirstRowWritten&) = delete;

    bool fired() const { return m_fired; }

private:
    static void onRow(void* self, int operation, const char* database, const char* table, long long rowid);

    std::weak_ptr<db::Connection> m_conn;
    void* m_handle = nullptr;
    QByteArray m_table;
    std::function<void()> m_act;
    bool m_fired = false;
};

} // namespace testenv
